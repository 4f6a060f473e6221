/*
 * Converts window messages to and from the text form that crosses process boundaries. On the
 * sending side, BusMessage turns a registered number into its name and a private number into
 * decimal digits, and leaves the text empty for anything else. ParseWireMessage reverses this in a
 * fixed order: the empty and length checks, then either digits parsed as a private number or other
 * text matched case-insensitively against names already registered, then the refused list.
 * DescribeWireStatus turns a status into the caller's error text, and DefaultRefusedMessages
 * builds the usual refused list.
 */
#include "platform/ipc/wire_message.h"

#include <algorithm>

#include "platform/ipc/bus_names.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/registered_messages.h"
#include "platform/messages/system_messages.h"
#include "platform/text/utf8.h"

namespace lumvey::ipc {
namespace {

// Private numbers that may come from outside: above the system messages, below the
// registered range (registered numbers mean nothing outside the process that handed them
// out; system messages carry pointers or belong to the window host).
constexpr msg::MessageId kFirstPrivateNumber = msg::WM_USER;
// The private range ends just below the first registered number, so the two ranges never overlap.
constexpr msg::MessageId kLastPrivateNumber = msg::kFirstRegisteredMessage - 1;

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only ASCII A to Z are folded, so any other character, including a non-ASCII letter, must match
// exactly.
bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The table hands out numbers in order from 0xC000, so the first number without a name
// ends the search.
msg::MessageId FindRegistered(std::wstring_view name) {
  for (msg::MessageId id = msg::kFirstRegisteredMessage; id <= msg::kLastRegisteredMessage; ++id) {
    const std::wstring known = msg::RegisteredMessageName(id);
    if (known.empty()) break;
    if (SameNameIgnoringCase(known, name)) return id;
  }
  // Zero means not found; ParseWireMessage reports it as an unknown name.
  return 0;
}

}  // namespace

BusMessage::BusMessage(msg::MessageId message) {
  // A registered number that has no name in this process yields an empty name, and so empty wire
  // text.
  if (message >= msg::kFirstRegisteredMessage && message <= msg::kLastRegisteredMessage) {
    m_wire = text::ToUtf8(msg::RegisteredMessageName(message));
  } else if (message >= kFirstPrivateNumber && message <= kLastPrivateNumber) {
    // Example: 3093 becomes the text "3093".
    m_wire = std::to_string(message);
  }
}

// The name is sent as given, without checking that it is registered here; the receiver's lookup
// decides.
BusMessage::BusMessage(std::wstring_view name) : m_wire(text::ToUtf8(name)) {}

WireParse ParseWireMessage(std::string_view text, std::span<const msg::MessageId> refused) {
  WireParse parse;
  if (text.empty()) {
    parse.status = WireStatus::kEmpty;
    return parse;
  }
  if (text.size() > kMaxMessageTextLength) {
    parse.status = WireStatus::kTooLong;
    return parse;
  }
  if (AllDigits(text)) {
    // Past leading zeros, six digits are more than the message space needs; a longer
    // text is out of range without being converted (it cannot overflow).
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    if (digits.size() > 6) {
      parse.status = WireStatus::kBadNumber;
      return parse;
    }
    std::uint32_t number = 0;
    // With at most six digits the value stays below 1,000,000, so the 32-bit sum cannot overflow.
    // Example: "0003093" strips to "3093" and parses to 3093.
    for (char c : digits) number = number * 10 + static_cast<std::uint32_t>(c - '0');
    if (number < kFirstPrivateNumber || number > kLastPrivateNumber) {
      parse.status = WireStatus::kBadNumber;
      return parse;
    }
    parse.message = number;
  } else {
    // Any text that is not all digits, such as "-5" or "12a", is treated as a name.
    parse.message = FindRegistered(text::FromUtf8(text));
    if (parse.message == 0) {
      parse.status = WireStatus::kUnknownName;
      return parse;
    }
  }
  // The refused check comes after decoding, so a refused message is caught whether it arrived by
  // number or by name.
  if (std::find(refused.begin(), refused.end(), parse.message) != refused.end()) {
    parse.status = WireStatus::kRefused;
    // The message is cleared so that a caller who ignores the status gets no usable number.
    parse.message = 0;
    return parse;
  }
  parse.status = WireStatus::kOk;
  return parse;
}

std::string DescribeWireStatus(WireStatus status, std::string_view text) {
  // At most the first 64 bytes of the text are echoed back in the error.
  const std::string shown(text.substr(0, 64));
  switch (status) {
    case WireStatus::kOk:
      return "ok";
    case WireStatus::kEmpty:
      return "empty message name";
    case WireStatus::kTooLong:
      return "message name longer than " + std::to_string(kMaxMessageTextLength) + " bytes";
    case WireStatus::kBadNumber:
      return "message number " + shown + " is outside " + std::to_string(kFirstPrivateNumber) + ".." +
             std::to_string(kLastPrivateNumber) + " (registered messages travel by name)";
    case WireStatus::kUnknownName:
      return "unknown message name \"" + shown + "\"";
    case WireStatus::kRefused:
      return "message \"" + shown + "\" is not accepted from other programs";
  }
  // Reached only for a status value that none of the cases above name.
  return "bad message";
}

// Calling AppMessages registers every program name on first use. The list starts with the two
// private numbers and continues with this process's hook and mouse numbers.
std::vector<msg::MessageId> DefaultRefusedMessages() {
  const msg::AppMessageNumbers& m = msg::AppMessages();
  return {msg::kMenuCommandMessage,      msg::kDevicePageJobMessage,
          m.hookKeySingleKey,       m.hookKeyHitKey,        m.hookKeyKbMacro,
          m.hookKeyMsMacro,         m.hookKeyKbMacroSingle, m.hookKeyKbMacroPrevious,
          m.hookKeyKbMacroLater,    m.hookMouSingleKey,     m.hookMouHitKey,
          m.hookMouKbMacro,         m.hookMouMsMacro,       m.hookKeyMsMacroSingle,
          m.hookKeyMsMacroPrevious, m.hookKeyMsMacroLater,  m.mouseRButtonDown,
          m.mouseLButtonUp,         m.mouseLButtonDown,     m.mouseRButtonUp,
          m.mouseMove};
}

}  // namespace lumvey::ipc
