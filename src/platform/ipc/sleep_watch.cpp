/*
 * Turns logind's PrepareForSleep signal, on the system bus or on the bus named by the address,
 * into a WM_POWERBROADCAST posted to one window. The constructor opens the connection, builds a
 * receiver whose callback maps the signal's single boolean to suspend or resume, and subscribes
 * it. The destructor undoes these steps in reverse order: unsubscribe, drop the receiver, close
 * the connection. The listening flag records whether the subscription succeeded and decides both
 * the flush after subscribing and the disconnect at teardown.
 */
#include "platform/ipc/sleep_watch.h"

#include "platform/ipc/detail/qt_bus.h"
#include "platform/ipc/detail/signal_receiver.h"
#include "platform/messages/system_messages.h"
#include "platform/messages/window_messages.h"

namespace lumvey::ipc {
namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kLogin1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kPrepareForSleep = QStringLiteral("PrepareForSleep");

}  // namespace

struct SleepWatch::Impl {
  msg::Hwnd window;
  QDBusConnection connection{QString()};
  std::unique_ptr<detail::SignalReceiver> receiver;
  bool listening = false;
};

SleepWatch::SleepWatch(msg::Hwnd window, const std::string& busAddress) : m_impl(std::make_unique<Impl>()) {
  m_impl->window = window;
  m_impl->connection = detail::OpenConnection(busAddress, QDBusConnection::SystemBus);
  // On failure the receiver stays null and listening stays false, so the destructor skips the
  // disconnect and only closes the connection.
  if (!m_impl->connection.isConnected()) return;  // no system bus: nothing to watch
  // The callback captures a copy of the handle rather than Impl.
  const msg::Hwnd target = window;
  m_impl->receiver = std::make_unique<detail::SignalReceiver>([target](const QDBusMessage& signal) {
    const QVariantList args = signal.arguments();
    // A signal carrying any other number of arguments is dropped without posting.
    if (args.size() != 1) return;
    const msg::WParam event = args.front().toBool() ? msg::PBT_APMSUSPEND : msg::PBT_APMRESUMEAUTOMATIC;
    msg::PostMessage(target, msg::WM_POWERBROADCAST, event, 0);
  });
  // Only logind itself: Qt follows whoever owns its name.
  m_impl->listening = m_impl->connection.connect(kLogin1, kLogin1Path, kLogin1Manager, kPrepareForSleep,
                                                 QStringLiteral("b"), m_impl->receiver.get(),
                                                 detail::SignalReceiver::kSlot);
  if (m_impl->listening) detail::FlushThroughDaemon(m_impl->connection);
}

SleepWatch::~SleepWatch() {
  if (m_impl->listening) {
    m_impl->connection.disconnect(kLogin1, kLogin1Path, kLogin1Manager, kPrepareForSleep, QStringLiteral("b"),
                                  m_impl->receiver.get(), detail::SignalReceiver::kSlot);
  }
  // The receiver is destroyed only after the disconnect, so the connection no longer points at it
  // when it goes.
  m_impl->receiver.reset();
  detail::CloseConnection(m_impl->connection);
}

bool SleepWatch::Listening() const { return m_impl->listening; }

}  // namespace lumvey::ipc
