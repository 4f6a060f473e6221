/*
 * Qt glue shared by the IPC code: opening and closing uniquely named connections, blocking round
 * trips to the bus daemon, timeout clamping, and conversion between BusValue and QVariant in both
 * directions.
 */
#include "platform/ipc/detail/qt_bus.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <atomic>
#include <limits>

namespace lumvey::ipc::detail {

QDBusConnection OpenConnection(const std::string& address, QDBusConnection::BusType type) {
  // The counter is atomic, so connections opened on different threads still get distinct names
  // ("lumvey-ipc-1", "lumvey-ipc-2", ...). Qt hands out an existing connection again when a name
  // is reused.
  static std::atomic<unsigned> counter{0};
  const QString name = QStringLiteral("lumvey-ipc-%1").arg(counter.fetch_add(1) + 1);
  if (!QCoreApplication::instance()) return QDBusConnection(name);  // not connected
  return address.empty() ? QDBusConnection::connectToBus(type, name)
                         : QDBusConnection::connectToBus(ToQString(address), name);
}

void CloseConnection(const QDBusConnection& connection) {
  const QString name = connection.name();
  if (!name.isEmpty()) QDBusConnection::disconnectFromBus(name);
}

// Any reply from the daemon means it has already read every message sent before this call on the
// same connection.
bool FlushThroughDaemon(const QDBusConnection& connection) {
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
  const QDBusMessage reply = connection.call(ask, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool NameHasOwner(const QDBusConnection& connection, const QString& busName) {
  // An unconnected connection reports "no owner" without blocking.
  if (!connection.isConnected()) return false;
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  ask << busName;
  const QDBusMessage reply = connection.call(ask, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
         reply.arguments().front().toBool();
}

// Clamps to the int range that Qt takes: 10000 ms stays 10000, and zero or negative becomes 1.
int TimeoutMs(std::chrono::milliseconds timeout) {
  const auto ms = timeout.count();
  if (ms < 1) return 1;
  return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

// Each alternative maps to the Qt type that marshals as b, i, x, s or ay respectively.
QVariant ToVariant(const BusValue& value) {
  struct Visitor {
    QVariant operator()(bool v) const { return QVariant::fromValue(v); }
    QVariant operator()(std::int32_t v) const { return QVariant::fromValue(static_cast<qint32>(v)); }
    QVariant operator()(std::int64_t v) const { return QVariant::fromValue(static_cast<qlonglong>(v)); }
    QVariant operator()(const std::string& v) const { return QVariant::fromValue(ToQString(v)); }
    QVariant operator()(const std::vector<std::uint8_t>& v) const {
      return QVariant::fromValue(
          QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size())));
    }
  };
  return std::visit(Visitor{}, value);
}

// Mirror of ToVariant; for any other type it returns false and leaves *out unchanged.
bool FromVariant(const QVariant& variant, BusValue* out) {
  switch (variant.metaType().id()) {
    case QMetaType::Bool:
      *out = variant.toBool();
      return true;
    case QMetaType::Int:
      *out = static_cast<std::int32_t>(variant.toInt());
      return true;
    case QMetaType::LongLong:
      *out = static_cast<std::int64_t>(variant.toLongLong());
      return true;
    case QMetaType::QString:
      *out = ToStdString(variant.toString());
      return true;
    case QMetaType::QByteArray: {
      const QByteArray bytes = variant.toByteArray();
      *out = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace lumvey::ipc::detail
