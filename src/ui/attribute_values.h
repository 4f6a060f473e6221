#pragma once
// Parsing of the values skin authors write in layout attributes: colours, rectangles,
// sizes, numbers, flags and attribute lists. Bad values never throw; each parser says
// what it falls back to.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/ui_types.h"

namespace lumvey::ui {

// "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB" or a plain hexadecimal number.
std::optional<UiColor> ParseColor(std::wstring_view text);
// "l,t,r,b" (missing parts are 0).
UiRect ParseRect(std::wstring_view text);
// "cx,cy".
UiSize ParseSize(std::wstring_view text);
// A decimal integer; `fallback` for anything else. Values are clamped to ±1e9 so that
// scaling them can never overflow.
int ParseInt(std::wstring_view text, int fallback = 0);
// "true" or "1" (any case) is true.
bool ParseBool(std::wstring_view text);

// `name="value" other='value'` as used by styles and default attributes.
std::vector<std::pair<CDuiString, CDuiString>> ParseAttributeList(std::wstring_view text);

CDuiString ToLower(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool StartsWith(std::wstring_view text, std::wstring_view prefix);

// Skin paths are written with backslashes; the file system wants slashes.
CDuiString NormalizePath(std::wstring_view path);
// A path that starts at the root, e.g. "/usr/share/...".
bool IsAbsolutePath(std::wstring_view path);

}  // namespace lumvey::ui
