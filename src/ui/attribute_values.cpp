/*
 * Parses the attribute text of skin layouts. The parsers trim whitespace, accept only their own
 * syntax and return a fixed fallback (nullopt, 0 or the caller's value) rather than throwing.
 * ParseRect and ParseSize split on commas and hand each part to ParseInt. ParseAttributeList scans
 * quoted name="value" pairs, and the remaining helpers compare text, lower-case it and normalise
 * paths.
 */
#include "ui/attribute_values.h"

#include <cwctype>

namespace lumvey::ui {
namespace {

std::wstring_view Trim(std::wstring_view t) {
  while (!t.empty() && std::iswspace(t.front())) t.remove_prefix(1);
  while (!t.empty() && std::iswspace(t.back())) t.remove_suffix(1);
  return t;
}

// Splits "a,b,c" and parses each part as an integer.
std::vector<int> ParseInts(std::wstring_view text) {
  std::vector<int> values;
  while (true) {
    size_t comma = text.find(L',');
    // A part that does not parse becomes 0, and the part after the last comma is always pushed, so
    // "1,,3" gives 1,0,3 and an empty text gives a single 0.
    values.push_back(ParseInt(text.substr(0, comma)));
    if (comma == std::wstring_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return values;
}

}  // namespace

std::optional<UiColor> ParseColor(std::wstring_view text) {
  text = Trim(text);
  if (StartsWith(text, L"#")) {
    text.remove_prefix(1);
  } else if (StartsWith(text, L"0x") || StartsWith(text, L"0X")) {
    text.remove_prefix(2);
  }
  // More than eight hex digits are refused.
  if (text.empty() || text.size() > 8) return std::nullopt;
  UiColor value = 0;
  for (wchar_t c : text) {
    int digit;
    if (c >= L'0' && c <= L'9') {
      digit = c - L'0';
    } else if (c >= L'a' && c <= L'f') {
      digit = c - L'a' + 10;
    } else if (c >= L'A' && c <= L'F') {
      digit = c - L'A' + 10;
    } else {
      return std::nullopt;
    }
    // Each digit shifts in four bits, so "FF8000" builds 0xFF8000.
    value = value << 4 | static_cast<UiColor>(digit);
  }
  // Up to six digits get alpha 0xFF: "#FF8000" becomes 0xFFFF8000 and "F" becomes 0xFF00000F,
  // while "#00FF8000" keeps alpha 00 and seven digits get no alpha added.
  if (text.size() <= 6) value |= 0xFF000000u;
  return value;
}

UiRect ParseRect(std::wstring_view text) {
  std::vector<int> v = ParseInts(text);
  // Missing parts are padded with 0 and parts beyond the fourth are dropped, so "1,2" gives
  // 1,2,0,0.
  v.resize(4, 0);
  return {v[0], v[1], v[2], v[3]};
}

UiSize ParseSize(std::wstring_view text) {
  std::vector<int> v = ParseInts(text);
  v.resize(2, 0);
  return {v[0], v[1]};
}

int ParseInt(std::wstring_view text, int fallback) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return fallback;
  long long value = 0;
  for (wchar_t c : text) {
    // Any non-digit, such as an inner space or a second sign, sends the whole text to fallback.
    if (c < L'0' || c > L'9') return fallback;
    // Capping while accumulating keeps the long long from overflowing on long digit strings:
    // "99999999999" gives 1000000000 and "-99999999999" gives -1000000000.
    value = std::min<long long>(value * 10 + (c - L'0'), 1000000000LL);
  }
  return static_cast<int>(negative ? -value : value);
}

bool ParseBool(std::wstring_view text) {
  text = Trim(text);
  return EqualsNoCase(text, L"true") || text == L"1";
}

std::vector<std::pair<CDuiString, CDuiString>> ParseAttributeList(std::wstring_view text) {
  std::vector<std::pair<CDuiString, CDuiString>> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::iswspace(text[i])) ++i;
    size_t nameStart = i;
    while (i < text.size() && text[i] != L'=' && !std::iswspace(text[i])) ++i;
    CDuiString name(text.substr(nameStart, i - nameStart));
    while (i < text.size() && std::iswspace(text[i])) ++i;
    if (i >= text.size() || text[i] != L'=') break;  // malformed tail: stop quietly
    ++i;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    if (i >= text.size() || (text[i] != L'"' && text[i] != L'\'')) break;
    wchar_t quote = text[i++];
    // The value runs to the next quote of the same kind, with no escapes, so a single-quoted value
    // may hold double quotes but never its own quote.
    size_t valueEnd = text.find(quote, i);
    if (valueEnd == std::wstring_view::npos) break;
    // A pair with an empty name, such as ="x", is dropped, but its value is still consumed.
    if (!name.empty()) out.emplace_back(std::move(name), CDuiString(text.substr(i, valueEnd - i)));
    i = valueEnd + 1;
  }
  return out;
}

CDuiString ToLower(std::wstring_view text) {
  CDuiString out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  // substr stops at the end of text, so a prefix longer than text compares unequal instead of
  // throwing.
  return text.substr(0, prefix.size()) == prefix;
}

CDuiString NormalizePath(std::wstring_view path) {
  CDuiString out(path);
  for (wchar_t& c : out) {
    if (c == L'\\') c = L'/';
  }
  return out;
}

// A leading backslash counts as well, for skin paths that have not been through NormalizePath.
bool IsAbsolutePath(std::wstring_view path) { return !path.empty() && (path[0] == L'/' || path[0] == L'\\'); }

}  // namespace lumvey::ui
