/*
 * Converts macro events between the JSON object form, the MacroEvent struct and the 4-byte device
 * form, and reads a file's event list. Numeric fields are clamped to their width rather than
 * refused; only a non-object or an unknown type makes an event unreadable.
 */
#include "profiles/macro_event.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "profiles/json_access.h"

namespace lumvey::profiles {

using namespace json_access;

uint16_t ParseMacroDelay(const Json::Value& delay) {
  int64_t v = 0;
  if (delay.isString()) {
    const std::string text = delay.asString();
    errno = 0;
    // strtoll stops at the first non-digit, so "abc" gives 0 and "12ms" gives 12; on overflow the
    // sign picks the end, so a huge negative text reads 0 and a huge positive one 65535.
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    v = errno == ERANGE ? (parsed < 0 ? -1 : INT64_MAX) : parsed;
  } else {
    v = ToInt64(delay);
  }
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, kMaxMacroDelay));
}

std::optional<MacroEvent> ParseMacroEvent(const Json::Value& event) {
  if (!event.isObject()) return std::nullopt;
  const int64_t type = IntMember(event, "Type");
  // Types 6, 7 and 8 are refused, as is anything outside 1..10.
  const bool known = (type >= 1 && type <= 5) || type == macro_event_type::kModifierKey ||
                     type == macro_event_type::kKeyboardKey;
  if (!known) return std::nullopt;
  MacroEvent e;
  e.type = static_cast<uint8_t>(type);
  // Any action text other than exactly "down" reads as up.
  e.down = ToUtf8String(Member(event, "Action")) == "down";
  e.button = static_cast<uint8_t>(std::clamp<int64_t>(IntMember(event, "Button"), 0, 255));
  e.delay = ParseMacroDelay(Member(event, "Delay"));
  return e;
}

Json::Value MacroEventToJson(const MacroEvent& event, bool delayAsText) {
  Json::Value v(Json::objectValue);
  v["Action"] = event.down ? "down" : "up";
  v["Button"] = event.button;
  v["Type"] = event.type;
  if (delayAsText) {
    v["Delay"] = std::to_string(event.delay);
  } else {
    v["Delay"] = event.delay;
  }
  return v;
}

std::array<uint8_t, 4> EncodeMacroEventForDevice(const MacroEvent& event) {
  // A delay of 300 (0x012C) with type 10 pressed encodes as 2C 01 8A, then the button byte.
  return {static_cast<uint8_t>(event.delay & 0xFF), static_cast<uint8_t>(event.delay >> 8),
          static_cast<uint8_t>((event.type & 0x7F) | (event.down ? 0x80 : 0x00)), event.button};
}

std::vector<MacroEvent> ParseMacroEvents(const Json::Value& root, bool skipUnreadable) {
  const Json::Value& list = Member(root, "Events");
  const Json::ArrayIndex n = std::min<Json::ArrayIndex>(ArraySize(list), kMaxMacroEvents);
  std::vector<MacroEvent> out;
  out.reserve(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    if (auto e = ParseMacroEvent(list[i])) {
      out.push_back(*e);
    } else if (!skipUnreadable) {
      out.push_back(MacroEvent{});
    }
  }
  return out;
}

}  // namespace lumvey::profiles
