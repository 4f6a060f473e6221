/*
 * Manages a program's connection on the D-Bus session bus. Open builds an Impl step by step: a
 * private connection, the WindowMessagesInterface, then optionally the registered object and the
 * claimed name, then the Broadcast subscription. It hands the Impl to a new ProgramBus only when
 * every step worked. Any early return destroys the partial Impl, whose destructor undoes only the
 * steps that were recorded. The outgoing methods send on the same connection: Broadcast and PostTo
 * do not wait for the target, while SendTo and CopyDataTo block in CallForInt64 for a single
 * 64-bit result.
 */
#include "platform/ipc/program_bus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "platform/ipc/detail/program_bus_impl.h"
#include "platform/ipc/detail/qt_bus.h"

namespace lumvey::ipc {

using detail::ToQString;
using detail::ToStdString;

namespace {

const QString kBroadcast = QStringLiteral("Broadcast");

// Builds a failed result with no bus, so each early exit of Open is a single return statement.
ProgramBusResult Fail(BusStatus status, std::string error) {
  ProgramBusResult result;
  result.status = status;
  result.error = std::move(error);
  return result;
}

// The defaults come first; the program's own additions only extend the list and never remove a
// default.
std::vector<msg::MessageId> RefusedMessages(const ProgramBusOptions& options) {
  std::vector<msg::MessageId> refused = DefaultRefusedMessages();
  refused.insert(refused.end(), options.alsoRefused.begin(), options.alsoRefused.end());
  return refused;
}

}  // namespace

// Teardown in the reverse order of Open: first nobody can find us, then nothing can reach
// the object, then the connection goes.
ProgramBus::Impl::~Impl() {
  // Each step is guarded by state that Open recorded, so an Impl left half-built by a failed Open
  // undoes only what was done.
  if (nameOwned) connection.interface()->unregisterService(ToQString(options.busName));
  if (broadcasts) {
    // The arguments match those of the connect in Open exactly, which the disconnect needs in
    // order to remove that subscription.
    connection.disconnect(QString(), QString(), ToQString(kWindowMessagesInterface), kBroadcast,
                          QStringLiteral("sxx"), broadcasts.get(), detail::SignalReceiver::kSlot);
  }
  if (!objectPath.isEmpty()) connection.unregisterObject(objectPath);
  // The receiver's function holds a raw pointer to windowMessages, so the receiver is destroyed
  // first. The object, to which the interface was added, goes next, and the interface last.
  broadcasts.reset();
  object.reset();
  windowMessages.reset();
  detail::CloseConnection(connection);
}

ProgramBus::ProgramBus(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ProgramBus::~ProgramBus() = default;

ProgramBusResult ProgramBus::Open(ProgramBusOptions options) {
  // An empty name is allowed and means serving nothing; any other name must pass IsValidBusName.
  if (!options.busName.empty() && !IsValidBusName(options.busName)) {
    return Fail(BusStatus::kInvalidName, "not a valid bus name: " + options.busName);
  }
  if (!QCoreApplication::instance()) return Fail(BusStatus::kNoBus, "no QCoreApplication");

  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  // options was moved into impl, so the later steps read this reference and never the parameter.
  const ProgramBusOptions& o = impl->options;
  impl->connection = detail::OpenConnection(o.busAddress, QDBusConnection::SessionBus);
  // An unconnected connection is still closed before Open reports kNoBus.
  if (!impl->connection.isConnected()) {
    std::string why = ToStdString(impl->connection.lastError().message());
    detail::CloseConnection(impl->connection);
    return Fail(BusStatus::kNoBus, "cannot reach the session bus: " + why);
  }
  // Created even when no name is owned, because OnBroadcast needs it whenever there is a window.
  impl->windowMessages =
      std::make_unique<detail::WindowMessagesInterface>(o.window, RefusedMessages(o), o.windowTimeout);

  if (!o.busName.empty()) {
    // The object answers before anybody can find the name.
    impl->object = std::make_unique<detail::BusObject>();
    impl->object->Add(impl->windowMessages.get());
    const QString path = ToQString(ObjectPathForBusName(o.busName));
    // Registered before the name is claimed. objectPath is recorded only on success, so the
    // destructor unregisters only a path that was actually registered.
    if (!impl->connection.registerVirtualObject(path, impl->object.get())) {
      return Fail(BusStatus::kFailed, "cannot register the object " + ToStdString(path));
    }
    impl->objectPath = path;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
        impl->connection.interface()->registerService(ToQString(o.busName), QDBusConnectionInterface::DontQueueService,
                                                      QDBusConnectionInterface::DontAllowReplacement);
    // DontQueueService means a name that is already held fails at once with something other than
    // ServiceRegistered. DontAllowReplacement means no later program can take the name away.
    if (!claimed.isValid() || claimed.value() != QDBusConnectionInterface::ServiceRegistered) {
      return Fail(BusStatus::kNameTaken, o.busName + " is owned by another program");
    }
    impl->nameOwned = true;
  }

  if (o.window) {
    detail::WindowMessagesInterface* iface = impl->windowMessages.get();
    // The unique name the daemon gave this connection, e.g. ":1.42". A signal whose sender matches
    // it is our own Broadcast.
    const QString ownName = impl->connection.baseService();
    impl->broadcasts = std::make_unique<detail::SignalReceiver>([iface, ownName](const QDBusMessage& signal) {
      if (signal.service() == ownName) return;  // our own broadcast: never back to our window
      iface->OnBroadcast(signal);
    });
    // Any sender, any object path: other programs broadcast from their own objects.
    if (!impl->connection.connect(QString(), QString(), ToQString(kWindowMessagesInterface), kBroadcast,
                                  QStringLiteral("sxx"), impl->broadcasts.get(), detail::SignalReceiver::kSlot)) {
      return Fail(BusStatus::kFailed, "cannot listen for broadcasts");
    }
    // The subscription reaches the daemon before Open returns, so no broadcast sent
    // after Open is missed.
    detail::FlushThroughDaemon(impl->connection);
  }

  ProgramBusResult result;
  result.status = BusStatus::kOk;
  // Uses reset with new because the constructor is private, so std::make_unique could not call it.
  result.bus.reset(new ProgramBus(std::move(impl)));
  return result;
}

void ProgramBus::SetCopyDataHandler(CopyDataHandler handler) {
  m_impl->windowMessages->SetCopyDataHandler(std::move(handler));
}

bool ProgramBus::Broadcast(const BusMessage& message, std::int64_t wParam, std::int64_t lParam) {
  // Without a wire form there is nothing to send, and the daemon is never asked.
  if (message.Wire().empty()) return false;
  // Sent from our own object path, or the main program's when we serve none.
  const std::string path =
      ObjectPathForBusName(m_impl->options.busName.empty() ? kProgramBusName : m_impl->options.busName);
  QDBusMessage signal =
      QDBusMessage::createSignal(ToQString(path), ToQString(kWindowMessagesInterface), kBroadcast);
  signal << ToQString(message.Wire()) << QVariant::fromValue(static_cast<qlonglong>(wParam))
         << QVariant::fromValue(static_cast<qlonglong>(lParam));
  // send only queues the signal; the flush that follows is what makes a true result mean the
  // daemon has it.
  if (!m_impl->connection.send(signal)) return false;
  return detail::FlushThroughDaemon(m_impl->connection);
}

bool ProgramBus::PostTo(std::string_view busName, const BusMessage& message, std::int64_t wParam,
                        std::int64_t lParam) {
  const std::string path = ObjectPathForBusName(busName);
  if (path.empty() || message.Wire().empty()) return false;
  // The owner is checked here because the asynchronous call reports nothing back. SendTo and
  // CopyDataTo detect a missing owner through the failed call instead.
  if (!HasOwner(busName)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(ToQString(busName), ToQString(path),
                                                     ToQString(kWindowMessagesInterface), QStringLiteral("PostMessage"));
  // Tells the daemon not to start a program to own the name, so a call to an absent owner simply
  // fails.
  call.setAutoStartService(false);
  call << ToQString(message.Wire()) << QVariant::fromValue(static_cast<qlonglong>(wParam))
       << QVariant::fromValue(static_cast<qlonglong>(lParam));
  // The reply (or error) is not waited for, as PostMessage does not wait for the window.
  m_impl->connection.asyncCall(call, detail::TimeoutMs(m_impl->options.callTimeout));
  return true;
}

namespace {

std::optional<std::int64_t> CallForInt64(const QDBusConnection& connection, QDBusMessage call,
                                         std::chrono::milliseconds timeout) {
  call.setAutoStartService(false);
  // Blocks the calling thread for up to the time-out. An error reply, a time-out or any answer
  // other than one x (e.g. an empty reply) gives nullopt. Because the signature must be "x",
  // front() always has an element.
  const QDBusMessage reply = connection.call(call, QDBus::Block, detail::TimeoutMs(timeout));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("x")) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(reply.arguments().front().toLongLong());
}

}  // namespace

std::optional<std::int64_t> ProgramBus::SendTo(std::string_view busName, const BusMessage& message,
                                                std::int64_t wParam, std::int64_t lParam,
                                                std::optional<std::chrono::milliseconds> timeout) {
  const std::string path = ObjectPathForBusName(busName);
  if (path.empty() || message.Wire().empty()) return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(ToQString(busName), ToQString(path),
                                                     ToQString(kWindowMessagesInterface), QStringLiteral("SendMessage"));
  call << ToQString(message.Wire()) << QVariant::fromValue(static_cast<qlonglong>(wParam))
       << QVariant::fromValue(static_cast<qlonglong>(lParam));
  // A per-call time-out wins; otherwise options.callTimeout applies, 2000 ms by default.
  return CallForInt64(m_impl->connection, std::move(call), timeout.value_or(m_impl->options.callTimeout));
}

std::optional<std::int64_t> ProgramBus::CopyDataTo(std::string_view busName, std::int64_t wParam,
                                                    std::int64_t dwData, std::span<const std::uint8_t> bytes,
                                                    std::optional<std::chrono::milliseconds> timeout) {
  const std::string path = ObjectPathForBusName(busName);
  // An oversized block is refused here and never goes on the wire; the receiver would answer
  // kTooLargeError.
  if (path.empty() || bytes.size() > kMaxCopyDataBytes) return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(ToQString(busName), ToQString(path),
                                                     ToQString(kWindowMessagesInterface), QStringLiteral("CopyData"));
  call << QVariant::fromValue(static_cast<qlonglong>(wParam)) << QVariant::fromValue(static_cast<qlonglong>(dwData))
       << QVariant::fromValue(
              QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  return CallForInt64(m_impl->connection, std::move(call), timeout.value_or(m_impl->options.callTimeout));
}

bool ProgramBus::HasOwner(std::string_view busName) {
  // A malformed name is rejected locally, without a round trip to the daemon.
  if (!IsValidBusName(busName)) return false;
  return detail::NameHasOwner(m_impl->connection, ToQString(busName));
}

const std::string& ProgramBus::BusName() const {
  // A static empty string, so the returned reference stays valid whatever state the bus is in.
  static const std::string kNone;
  return m_impl->nameOwned ? m_impl->options.busName : kNone;
}

std::string ProgramBus::UniqueName() const { return ToStdString(m_impl->connection.baseService()); }

}  // namespace lumvey::ipc
