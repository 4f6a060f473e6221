#pragma once
// The process-wide table of registered message names. Each distinct name gets the next
// number from 0xC000 up; registering it again (from any module or thread) returns the same
// number, which is how separately written modules agree on a message without sharing a
// header. Names compare without regard to ASCII letter case.
#include <string>
#include <string_view>

#include "platform/messages/message_types.h"

namespace lumvey::msg {

// Returns the name's number (0xC000..0xFFFF), or 0 for an empty name or a full table.
MessageId RegisterWindowMessage(std::wstring_view name);

// The name a registered number stands for (as first registered), or an empty text when the
// number was never handed out. Messages that cross to other programs travel by name.
std::wstring RegisteredMessageName(MessageId message);

}  // namespace lumvey::msg
