/*
 * Serves org.lumvey.WindowMessages for one window. Handle routes each incoming method call by
 * member name to HandlePostOrSend or HandleCopyData, and OnBroadcast takes Broadcast signals.
 * Every path checks the wire data before touching a window: first the signature, then either the
 * message text through ParseWireMessage against the refused list or the block size. A failed check
 * is answered with a D-Bus error. Valid messages go to m_window through msg::PostMessage or
 * msg::SendMessageTimeout, and copy-data blocks go to the installed handler.
 */
#include "platform/ipc/detail/window_messages_interface.h"

#include <QByteArray>
#include <QDBusError>

#include "platform/ipc/detail/qt_bus.h"
#include "platform/messages/window_messages.h"
#include "platform/text/utf8.h"
#include "platform/trace/trace.h"

namespace lumvey::ipc::detail {
namespace {

// These are compared against call.member(). HasMember and Handle test the same three names, so
// every member HasMember accepts has a branch in Handle.
const QString kPost = QStringLiteral("PostMessage");
const QString kSend = QStringLiteral("SendMessage");
const QString kCopyData = QStringLiteral("CopyData");

}  // namespace

WindowMessagesInterface::WindowMessagesInterface(msg::Hwnd window, std::vector<msg::MessageId> refused,
                                                 std::chrono::milliseconds windowTimeout)
    : m_window(window), m_refused(std::move(refused)), m_windowTimeout(windowTimeout) {}

QString WindowMessagesInterface::Name() const { return ToQString(kWindowMessagesInterface); }

QString WindowMessagesInterface::Introspection() const {
  return QStringLiteral(
      "  <interface name=\"org.lumvey.WindowMessages\">\n"
      "    <method name=\"PostMessage\">\n"
      "      <arg name=\"message\" type=\"s\" direction=\"in\"/>\n"
      "      <arg name=\"wparam\" type=\"x\" direction=\"in\"/>\n"
      "      <arg name=\"lparam\" type=\"x\" direction=\"in\"/>\n"
      "    </method>\n"
      "    <method name=\"SendMessage\">\n"
      "      <arg name=\"message\" type=\"s\" direction=\"in\"/>\n"
      "      <arg name=\"wparam\" type=\"x\" direction=\"in\"/>\n"
      "      <arg name=\"lparam\" type=\"x\" direction=\"in\"/>\n"
      "      <arg name=\"result\" type=\"x\" direction=\"out\"/>\n"
      "    </method>\n"
      "    <method name=\"CopyData\">\n"
      "      <arg name=\"wparam\" type=\"x\" direction=\"in\"/>\n"
      "      <arg name=\"dwdata\" type=\"x\" direction=\"in\"/>\n"
      "      <arg name=\"data\" type=\"ay\" direction=\"in\"/>\n"
      "      <arg name=\"result\" type=\"x\" direction=\"out\"/>\n"
      "    </method>\n"
      "    <signal name=\"Broadcast\">\n"
      "      <arg name=\"message\" type=\"s\"/>\n"
      "      <arg name=\"wparam\" type=\"x\"/>\n"
      "      <arg name=\"lparam\" type=\"x\"/>\n"
      "    </signal>\n"
      "  </interface>\n");
}

// Broadcast is a signal, not a method, so it is not a member here. Signals reach OnBroadcast
// through the subscription that ProgramBus::Open makes instead.
bool WindowMessagesInterface::HasMember(const QString& member) const {
  return member == kPost || member == kSend || member == kCopyData;
}

void WindowMessagesInterface::Handle(const QDBusMessage& call, const QDBusConnection& connection) {
  const QString member = call.member();
  if (member == kPost || member == kSend) {
    HandlePostOrSend(call, connection, member == kSend);
  } else if (member == kCopyData) {
    HandleCopyData(call, connection);
  } else {
    // Reached only for a member outside the three. For example, a call of Broadcast as a method
    // gets UnknownMethod naming both the member and the interface.
    SendReply(call, connection,
              call.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("no method %1 in %2").arg(member, Name())));
  }
}

void WindowMessagesInterface::HandlePostOrSend(const QDBusMessage& call, const QDBusConnection& connection,
                                               bool send) {
  if (!CheckSignature(call, connection, "sxx")) return;
  const QVariantList args = call.arguments();
  const std::string text = ToStdString(args.at(0).toString());
  // The text is parsed before the window is checked, so a bad or refused message gets
  // kBadMessageError even when this program has no window.
  const WireParse parse = ParseWireMessage(text, m_refused);
  if (parse.status != WireStatus::kOk) {
    SendError(call, connection, kBadMessageError, ToQString(DescribeWireStatus(parse.status, text)));
    return;
  }
  // The words keep their 64 bits: wParam is unsigned here, so a negative value arrives as
  // its two's complement, as it would have through a WPARAM.
  const auto wParam = static_cast<msg::WParam>(args.at(1).toLongLong());
  const auto lParam = static_cast<msg::LParam>(args.at(2).toLongLong());
  if (!m_window) {
    SendError(call, connection, kNoWindowError, QStringLiteral("this program has no window for messages"));
    return;
  }
  // The empty reply only tells a caller that waits that the message was queued. PostTo on the
  // sending side ignores it.
  if (!send) {
    if (!msg::PostMessage(m_window, parse.message, wParam, lParam)) {
      SendError(call, connection, kNoWindowError, QStringLiteral("the window is gone"));
      return;
    }
    SendReply(call, connection, call.createReply());
    return;
  }
  msg::LResult result = 0;
  // Blocks this thread up to m_windowTimeout (5000 ms by default) for the window's answer. A
  // window that is gone or too slow gets kNoWindowError, and no result is sent.
  if (!msg::SendMessageTimeout(m_window, parse.message, wParam, lParam, m_windowTimeout, &result)) {
    SendError(call, connection, kNoWindowError, QStringLiteral("the window did not answer"));
    return;
  }
  // The LResult goes back as a signed 64-bit x, the only reply signature that CallForInt64 on the
  // calling side accepts.
  SendReply(call, connection, call.createReply(QVariant::fromValue(static_cast<qlonglong>(result))));
}

void WindowMessagesInterface::HandleCopyData(const QDBusMessage& call, const QDBusConnection& connection) {
  if (!CheckSignature(call, connection, "xxay")) return;
  const QVariantList args = call.arguments();
  const QByteArray data = args.at(2).toByteArray();
  // Checked after the signature and before the handler runs. A block even one byte over
  // kMaxCopyDataBytes is refused with kTooLargeError, and the error text names both sizes.
  if (static_cast<std::size_t>(data.size()) > kMaxCopyDataBytes) {
    SendError(call, connection, kTooLargeError,
              QStringLiteral("copy-data block of %1 bytes; at most %2").arg(data.size()).arg(kMaxCopyDataBytes));
    return;
  }
  // Stays 0 when no handler is installed, which is the answer of a window that ignores
  // WM_COPYDATA.
  std::int64_t result = 0;
  if (m_copyData) {
    // A view into data, which lives until this function returns. The handler must not keep it past
    // its call.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                              static_cast<std::size_t>(data.size()));
    // Copied: the handler may replace itself while it runs.
    CopyDataHandler handler = m_copyData;
    result = handler(args.at(0).toLongLong(), args.at(1).toLongLong(), bytes);
  }
  SendReply(call, connection, call.createReply(QVariant::fromValue(static_cast<qlonglong>(result))));
}

void WindowMessagesInterface::OnBroadcast(const QDBusMessage& signal) {
  const QVariantList args = signal.arguments();
  // Signals get no reply, so every failed check here ends in a trace or in silence.
  if (args.size() != 3) return;  // the subscription already asks for (sxx)
  const std::string text = ToStdString(args.at(0).toString());
  const WireParse parse = ParseWireMessage(text, m_refused);
  if (parse.status != WireStatus::kOk) {
    trace::Write(L"ProgramBus: broadcast from " + text::FromUtf8(ToStdString(signal.service())) +
                 L" dropped: " + text::FromUtf8(DescribeWireStatus(parse.status, text)));
    return;
  }
  // Without a window, a valid broadcast is dropped silently. The result of PostMessage is not
  // checked because no one waits for it.
  if (m_window) {
    msg::PostMessage(m_window, parse.message, static_cast<msg::WParam>(args.at(1).toLongLong()),
                     static_cast<msg::LParam>(args.at(2).toLongLong()));
  }
}

}  // namespace lumvey::ipc::detail
