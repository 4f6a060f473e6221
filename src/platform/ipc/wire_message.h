#pragma once
// A window message as it travels between programs. Registered numbers differ from process
// to process, so a registered message travels by its NAME ("LumveyQT512",
// "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}"); a private message travels as its number in
// decimal ("3093"). The receiver turns the text back into its own number and refuses
// anything it cannot trust.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages/message_types.h"

namespace lumvey::ipc {

// A message to send: built from a number (a registered one turns into its name) or from a
// registered name.
class BusMessage {
 public:
  BusMessage(msg::MessageId message);  // NOLINT: implicit on purpose
  BusMessage(std::wstring_view name);  // NOLINT
  BusMessage(const wchar_t* name) : BusMessage(std::wstring_view(name)) {}  // NOLINT

  // The text on the wire (UTF-8); empty when the number is registered but unknown here,
  // or outside the message space.
  const std::string& Wire() const { return m_wire; }

 private:
  std::string m_wire;
};

enum class WireStatus {
  kOk,
  kEmpty,
  kTooLong,        // more than kMaxMessageTextLength bytes
  kBadNumber,      // digits, but outside WM_USER..0xBFFF (system messages and registered
                   // numbers never come from outside)
  kUnknownName,    // a name nobody in this process registered
  kRefused,        // a message whose parameters are pointers in this process
};

struct WireParse {
  WireStatus status = WireStatus::kEmpty;
  msg::MessageId message = 0;
};

// Turns the wire text back into this process's number. A name is looked up in the
// process's table of registered messages (case-insensitively) without registering it: a
// stranger cannot fill the table. Messages listed in `refused` are refused.
WireParse ParseWireMessage(std::string_view text, std::span<const msg::MessageId> refused);

// Why a text was refused, for the error a caller gets back.
std::string DescribeWireStatus(WireStatus status, std::string_view text);

// The messages no other program may send: their wParam or lParam is a pointer in this
// process (the menu-command record of 1145, the page of 3400, the hook records of the
// keyboard and mouse hook messages). Registers the program's message names as a side
// effect.
std::vector<msg::MessageId> DefaultRefusedMessages();

}  // namespace lumvey::ipc
