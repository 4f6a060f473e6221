#pragma once
// UTF-8 <-> wide text at the edges of the program (paths, files, the terminal).
//
// Paths on Linux are bytes and need not be valid UTF-8, so the conversion is lossless: a
// byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF (its
// value + 0xDC00) and turns back into that very byte, so a folder named in Latin-1 is
// still that folder after a round trip, not a new one with U+FFFD in its name. Other
// lone surrogates and values beyond U+10FFFF have no UTF-8 form and become U+FFFD.
#include <string>
#include <string_view>

namespace lumvey::text {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// True when the text holds a byte that was not valid UTF-8 (see above): it is fine for a
// path but is not text to show or to store as a name.
bool HasInvalidBytes(std::wstring_view text);

}  // namespace lumvey::text
