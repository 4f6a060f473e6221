#pragma once
// Internal to platform/ipc: the Qt D-Bus pieces the services share. Only files of this
// library include it; the public headers stay free of Qt.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipc/bus_client.h"

namespace lumvey::ipc::detail {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStdString(const QString& text) { return text.toUtf8().toStdString(); }

// A private connection of its own (never the process-wide shared one), so that each owner
// is a peer of its own on the bus and closes only what it opened. `address` empty: the bus
// of `type`. The connection may come back unconnected; the caller checks.
QDBusConnection OpenConnection(const std::string& address, QDBusConnection::BusType type);

// Drops the connection (after the caller let go of every object and signal on it).
void CloseConnection(const QDBusConnection& connection);

// A round trip to the bus daemon: everything this connection sent before has reached the
// daemon, which routes in order. False when the daemon did not answer.
bool FlushThroughDaemon(const QDBusConnection& connection);

// Whether a name has an owner now (a question to the daemon).
bool NameHasOwner(const QDBusConnection& connection, const QString& busName);

int TimeoutMs(std::chrono::milliseconds timeout);

// Arguments of the five simple types between BusValue and Qt's variants.
QVariant ToVariant(const BusValue& value);
// False for a type other than b, i, x, s, ay.
bool FromVariant(const QVariant& variant, BusValue* out);

}  // namespace lumvey::ipc::detail
