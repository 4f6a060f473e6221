/*
 * Routes calls on one object path to whichever registered BusInterface claims them, and merges
 * their introspection. It also provides the reply, error and signature helpers that each interface
 * uses to answer calls itself.
 */
#include "platform/ipc/detail/bus_object.h"

#include <QDBusError>
#include <algorithm>

#include "platform/ipc/detail/qt_bus.h"

namespace lumvey::ipc::detail {

void BusObject::Add(BusInterface* iface) {
  // Adding twice is harmless, so the object never hands a call to the same interface twice.
  if (std::find(m_interfaces.begin(), m_interfaces.end(), iface) == m_interfaces.end()) {
    m_interfaces.push_back(iface);
  }
}

void BusObject::Remove(BusInterface* iface) {
  m_interfaces.erase(std::remove(m_interfaces.begin(), m_interfaces.end(), iface), m_interfaces.end());
}

QString BusObject::introspect(const QString&) const {
  QString xml;
  // Only the interfaces' <interface> elements are returned here; for the standard interfaces the
  // object returns false from handleMessage and Qt answers.
  for (const BusInterface* iface : m_interfaces) xml += iface->Introspection();
  return xml;
}

bool BusObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  const QString iface = message.interface();
  for (BusInterface* candidate : m_interfaces) {
    // A call without an interface goes to the first interface with such a member.
    const bool match = iface.isEmpty() ? candidate->HasMember(message.member()) : candidate->Name() == iface;
    if (match) {
      candidate->Handle(message, connection);
      return true;
    }
  }
  return false;  // Introspect, Peer and unknown interfaces: Qt answers
}

void SendReply(const QDBusMessage& call, const QDBusConnection& connection, const QDBusMessage& reply) {
  // When the caller asked for no reply, both replies and errors are dropped.
  if (call.isReplyRequired()) connection.send(reply);
}

void SendError(const QDBusMessage& call, const QDBusConnection& connection, std::string_view name,
               const QString& text) {
  SendReply(call, connection, call.createErrorReply(ToQString(name), text));
}

bool CheckSignature(const QDBusMessage& call, const QDBusConnection& connection, const char* signature) {
  // An exact comparison: SelectItem called with ("x", "3") is answered "SelectItem takes (si), not
  // (ss)".
  if (call.signature() == QLatin1String(signature)) return true;
  SendReply(call, connection,
            call.createErrorReply(QDBusError::InvalidArgs,
                                  QStringLiteral("%1 takes (%2), not (%3)")
                                      .arg(call.member(), QLatin1String(signature), call.signature())));
  return false;
}

}  // namespace lumvey::ipc::detail
