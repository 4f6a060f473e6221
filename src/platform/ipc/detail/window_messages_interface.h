#pragma once
// Internal to platform/ipc: org.lumvey.WindowMessages as served by a ProgramBus. Turns
// calls and broadcasts from other programs into window messages for one window, after
// checking every value that came over the bus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <chrono>
#include <vector>

#include "platform/ipc/detail/bus_object.h"
#include "platform/ipc/program_bus.h"

namespace lumvey::ipc::detail {

class WindowMessagesInterface final : public BusInterface {
 public:
  WindowMessagesInterface(msg::Hwnd window, std::vector<msg::MessageId> refused,
                          std::chrono::milliseconds windowTimeout);

  void SetCopyDataHandler(CopyDataHandler handler) { m_copyData = std::move(handler); }

  QString Name() const override;
  QString Introspection() const override;
  bool HasMember(const QString& member) const override;
  void Handle(const QDBusMessage& call, const QDBusConnection& connection) override;

  // A Broadcast signal from another peer: posted to the window when valid, dropped (with
  // a trace) otherwise.
  void OnBroadcast(const QDBusMessage& signal);

 private:
  void HandlePostOrSend(const QDBusMessage& call, const QDBusConnection& connection, bool send);
  void HandleCopyData(const QDBusMessage& call, const QDBusConnection& connection);

  msg::Hwnd m_window;
  std::vector<msg::MessageId> m_refused;
  std::chrono::milliseconds m_windowTimeout;
  CopyDataHandler m_copyData;
};

}  // namespace lumvey::ipc::detail
