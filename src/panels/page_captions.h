#pragma once
// What the device pages write on their pictures: language texts, the name of a key
// assignment, the number in a control's name, and a frame colour for a light button.
#include <cstdint>
#include <string>

#include "devices/lighting/light_frame.h"

namespace lumvey::panels {

// The text of a language key; the key itself when the language has none.
std::wstring LanguageText(const std::wstring& key);
// The name of an assignment: its key function's text, or its raw triple.
std::wstring AssignmentName(uint8_t type, uint8_t code1, uint8_t code2);
// The decimal number after `prefix` in a control's name ("key_12" → 12); -1 when the name is
// not the prefix and a number.
int NumberAfter(const std::wstring& name, const std::wstring& prefix);
// A frame entry's colour as the light buttons take it (red in the low byte).
inline uint32_t PackColour(const lighting::Rgba& c) { return c.r | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16); }

}  // namespace lumvey::panels
