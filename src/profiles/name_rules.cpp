#include "profiles/name_rules.h"

#include <cwctype>

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool ContainsIgnoreCase(const std::vector<std::wstring>& items, std::wstring_view name) {
  for (const auto& item : items) {
    if (EqualsIgnoreCase(item, name)) return true;
  }
  return false;
}

bool IsBlank(std::wstring_view text) {
  for (wchar_t c : text) {
    if (!std::iswspace(static_cast<wint_t>(c))) return false;
  }
  return true;
}

std::wstring FileStem(std::wstring_view path) {
  const auto slash = path.find_last_of(L"/\\");
  std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of(L'.');
  if (dot != std::wstring_view::npos && dot > 0) name = name.substr(0, dot);
  return std::wstring(name);
}

std::wstring FirstFreeNumberedName(const std::vector<std::wstring>& items, std::wstring_view prefix,
                                   int first) {
  // items.size() + 1 candidates always contain a free one.
  for (int n = first;; ++n) {
    std::wstring name = std::wstring(prefix) + std::to_wstring(n);
    if (!ContainsIgnoreCase(items, name)) return name;
  }
}
