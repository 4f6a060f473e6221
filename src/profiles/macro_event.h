#pragma once
// One event of a macro or shoot pattern as the ".mac" and ".Shoot" files carry it
// ({"Action", "Button", "Type", "Delay"}), and its 4-byte form in the device's macro
// image: 16-bit delay (little-endian), the type with bit 7 set for "down", the button.
#include <json/json.h>

#include <array>
#include <cstdint>
#include <optional>

namespace lumvey::profiles {

namespace macro_event_type {
inline constexpr int kMouseButton = 1;
inline constexpr int kHorizontalMove = 4;  // "down" = to the left
inline constexpr int kVerticalMove = 5;    // "down" = up
inline constexpr int kModifierKey = 9;
inline constexpr int kKeyboardKey = 10;
}  // namespace macro_event_type

inline constexpr uint16_t kMaxMacroDelay = 65535;
inline constexpr size_t kMaxMacroEvents = 4000;

struct MacroEvent {
  bool down = false;
  uint8_t button = 0;
  uint8_t type = 0;
  uint16_t delay = 0;  // milliseconds to wait after the event
  bool operator==(const MacroEvent&) const = default;
};

// "Delay" as decimal text or as a number; above 65534 reads as 65535, negative or not a
// number as 0.
uint16_t ParseMacroDelay(const Json::Value& delay);

// An event object of a file; nullopt when it is not an object or its type is not one
// that the program knows (1..5 mouse, 9 modifier, 10 key).
std::optional<MacroEvent> ParseMacroEvent(const Json::Value& event);

// The event object with "Delay" as decimal text (macro files) or as a number (shoot
// files).
Json::Value MacroEventToJson(const MacroEvent& event, bool delayAsText);

std::array<uint8_t, 4> EncodeMacroEventForDevice(const MacroEvent& event);

// The events of a file's "Events" array, at most kMaxMacroEvents; events that cannot be
// read are skipped when skipUnreadable, else read as all-zero events (keeping the
// positions of the others).
std::vector<MacroEvent> ParseMacroEvents(const Json::Value& root, bool skipUnreadable);

}  // namespace lumvey::profiles
