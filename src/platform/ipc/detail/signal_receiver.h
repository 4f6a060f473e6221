#pragma once
// Internal to platform/ipc: Qt delivers subscribed D-Bus signals to a slot of a QObject;
// this one forwards them to a function, on the thread the receiver lives on.
#include <QDBusMessage>
#include <QObject>
#include <functional>

namespace lumvey::ipc::detail {

class SignalReceiver : public QObject {
  Q_OBJECT

 public:
  explicit SignalReceiver(std::function<void(const QDBusMessage&)> onSignal)
      : m_onSignal(std::move(onSignal)) {}

  // The slot's name, for QDBusConnection::connect.
  static constexpr const char* kSlot = "1OnSignal(QDBusMessage)";

 public Q_SLOTS:
  void OnSignal(const QDBusMessage& message) {
    if (m_onSignal) m_onSignal(message);
  }

 private:
  std::function<void(const QDBusMessage&)> m_onSignal;
};

}  // namespace lumvey::ipc::detail
