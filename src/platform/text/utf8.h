#pragma once
// UTF-8 <-> wide text at the edges of the program (paths, files, the terminal). Invalid
// UTF-8 becomes U+FFFD rather than failing.
#include <string>
#include <string_view>

namespace lumvey::text {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

}  // namespace lumvey::text
