#pragma once
// Internal to platform/ipc: the one object a program serves on its path. D-Bus allows one
// object per path, and the program serves two interfaces on the same one (window messages
// always, automation on request), so the object hands each call to the interface that
// owns it. Calls arrive on the thread that created the object.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <string_view>
#include <vector>

namespace lumvey::ipc::detail {

class BusInterface {
 public:
  virtual ~BusInterface() = default;
  virtual QString Name() const = 0;
  // The <interface> element for Introspect.
  virtual QString Introspection() const = 0;
  virtual bool HasMember(const QString& member) const = 0;
  // Answers the call: a reply or an error, sent through `connection`.
  virtual void Handle(const QDBusMessage& call, const QDBusConnection& connection) = 0;
};

class BusObject final : public QDBusVirtualObject {
 public:
  void Add(BusInterface* iface);
  void Remove(BusInterface* iface);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  std::vector<BusInterface*> m_interfaces;
};

// Sends `reply` unless the caller asked for none.
void SendReply(const QDBusMessage& call, const QDBusConnection& connection, const QDBusMessage& reply);
void SendError(const QDBusMessage& call, const QDBusConnection& connection, std::string_view name,
               const QString& text);
// True when the call's signature is `signature`; otherwise answers InvalidArgs.
bool CheckSignature(const QDBusMessage& call, const QDBusConnection& connection, const char* signature);

}  // namespace lumvey::ipc::detail
