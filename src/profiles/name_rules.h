#pragma once
// Naming helpers shared by the profile list and the macro library: names must be unique
// ignoring letter case, and new names are found by counting up.
#include <string>
#include <string_view>
#include <vector>

// Letter case is ignored for ASCII letters, as the names are compared in the C locale.
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
bool ContainsIgnoreCase(const std::vector<std::wstring>& items, std::wstring_view name);
// True when the text has nothing but white space.
bool IsBlank(std::wstring_view text);
// The file name of a path without folder and extension.
std::wstring FileStem(std::wstring_view path);
// The first name prefix + n (n = first, first + 1, ...) that no item has.
std::wstring FirstFreeNumberedName(const std::vector<std::wstring>& items, std::wstring_view prefix,
                                   int first);
