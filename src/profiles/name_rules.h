#pragma once
// Naming helpers shared by the profile list and the macro library: names must be unique
// ignoring letter case, and new names are found by counting up.
#include <string>
#include <string_view>
#include <vector>

namespace lumvey::profiles {

// Longest name a user may give a profile or macro, in characters: the combo box and the
// device's own name fields show far less.
inline constexpr size_t kMaxNameLength = 64;

// Letter case is ignored for every letter Unicode gives a case ("Ä" equals "ä"), not only
// for ASCII.
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
bool ContainsIgnoreCase(const std::vector<std::wstring>& items, std::wstring_view name);
// True when the text has nothing but white space.
bool IsBlank(std::wstring_view text);

enum class NameCheck { kOk, kBlank, kControlCharacter, kTooLong };
// Whether a name typed by a user may be stored: not blank, no control characters (a line
// end would break every list that shows names one per line) and not longer than
// kMaxNameLength. Bytes that are not UTF-8 count as control characters: a name is text.
NameCheck CheckName(std::wstring_view name);
// A name made from something else (a file name): control characters and bytes that are
// not UTF-8 become '_' and the text is cut to kMaxNameLength.
std::wstring MakeStorableName(std::wstring_view text);

// The file name of a path without folder and extension.
std::wstring FileStem(std::wstring_view path);
// The first name prefix + n (n = first, first + 1, ...) that no item has.
std::wstring FirstFreeNumberedName(const std::vector<std::wstring>& items, std::wstring_view prefix,
                                   int first);

}  // namespace lumvey::profiles
