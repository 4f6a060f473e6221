/*
 * A stand-alone D-Bus client on its own named connection. Connect opens the connection and returns
 * null when it is not connected. Call sends a blocking method call and turns the answer into a
 * BusReply, and CallProgram derives the object path from a bus name first. EmitSignal,
 * RequestName, HasOwner and UniqueName work on the same connection, which Impl closes by name when
 * the client is destroyed.
 */
#include "platform/ipc/bus_client.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "platform/ipc/bus_names.h"
#include "platform/ipc/detail/qt_bus.h"

namespace lumvey::ipc {

using detail::ToQString;
using detail::ToStdString;

struct BusClient::Impl {
  QDBusConnection connection{QString()};
  // Each client has its own connection name, so closing it does not affect other connections.
  ~Impl() { detail::CloseConnection(connection); }
};

BusClient::BusClient(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
BusClient::~BusClient() = default;

std::unique_ptr<BusClient> BusClient::Connect(const std::string& busAddress) {
  auto impl = std::make_unique<Impl>();
  impl->connection = detail::OpenConnection(busAddress, QDBusConnection::SessionBus);
  if (!impl->connection.isConnected()) return nullptr;
  return std::unique_ptr<BusClient>(new BusClient(std::move(impl)));
}

BusReply BusClient::Call(std::string_view busName, std::string_view objectPath, std::string_view interface,
                         std::string_view method, const std::vector<BusValue>& args,
                         std::chrono::milliseconds timeout) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(ToQString(busName), ToQString(objectPath), ToQString(interface), ToQString(method));
  // Calling a name that has no owner then fails at once, instead of asking the bus daemon to start
  // a service for it.
  call.setAutoStartService(false);
  for (const BusValue& value : args) call << detail::ToVariant(value);
  const QDBusMessage answer = m_impl->connection.call(call, QDBus::Block, detail::TimeoutMs(timeout));
  BusReply reply;
  if (answer.type() != QDBusMessage::ReplyMessage) {
    reply.errorName = ToStdString(answer.errorName());
    reply.errorMessage = ToStdString(answer.errorMessage());
    // Every failure leaves errorName set, so callers can test it rather than ok alone.
    if (reply.errorName.empty()) reply.errorName = "org.freedesktop.DBus.Error.Failed";
    return reply;
  }
  reply.ok = true;
  for (const QVariant& argument : answer.arguments()) {
    BusValue value;
    // Arguments of types other than the five are dropped, which shifts the indexes of the values
    // after them.
    if (detail::FromVariant(argument, &value)) reply.values.push_back(std::move(value));
  }
  return reply;
}

BusReply BusClient::CallProgram(std::string_view busName, std::string_view interface, std::string_view method,
                                const std::vector<BusValue>& args, std::chrono::milliseconds timeout) {
  const std::string path = ObjectPathForBusName(busName);
  // An invalid name is answered locally with InvalidArgs, without any bus traffic.
  if (path.empty()) {
    BusReply reply;
    reply.errorName = "org.freedesktop.DBus.Error.InvalidArgs";
    reply.errorMessage = "not a valid bus name: " + std::string(busName);
    return reply;
  }
  return Call(busName, path, interface, method, args, timeout);
}

bool BusClient::EmitSignal(std::string_view objectPath, std::string_view interface, std::string_view name,
                           const std::vector<BusValue>& args) {
  QDBusMessage signal = QDBusMessage::createSignal(ToQString(objectPath), ToQString(interface), ToQString(name));
  for (const BusValue& value : args) signal << detail::ToVariant(value);
  // send only queues the signal. The GetId round trip returns after the daemon has read everything
  // sent before it on this connection, including the signal.
  return m_impl->connection.send(signal) && detail::FlushThroughDaemon(m_impl->connection);
}

bool BusClient::RequestName(std::string_view busName) {
  // DontQueueService means a taken name fails at once instead of leaving this client waiting in
  // line for it.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
      m_impl->connection.interface()->registerService(ToQString(busName), QDBusConnectionInterface::DontQueueService,
                                                      QDBusConnectionInterface::DontAllowReplacement);
  return claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered;
}

bool BusClient::HasOwner(std::string_view busName) {
  return detail::NameHasOwner(m_impl->connection, ToQString(busName));
}

std::string BusClient::UniqueName() const { return ToStdString(m_impl->connection.baseService()); }

}  // namespace lumvey::ipc
