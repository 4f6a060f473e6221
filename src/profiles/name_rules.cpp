#include "profiles/name_rules.h"

#include <locale.h>

#include <cwctype>

#include "platform/text/utf8.h"

namespace lumvey::profiles {

namespace {

// The C locale gives case only to ASCII letters; the built-in UTF-8 locale knows them all.
// Held for the whole run: newlocale is not cheap.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

wchar_t Fold(wchar_t c) {
  const locale_t locale = CaseLocale();
  if (locale == static_cast<locale_t>(0)) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  }
  // Upper then lower, so letters with two lower-case forms (final sigma) meet.
  const auto upper = towupper_l(static_cast<wint_t>(c), locale);
  return static_cast<wchar_t>(towlower_l(upper, locale));
}

bool IsControl(wchar_t c) {
  // C0, DEL and C1 controls, and the line and paragraph separators.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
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

NameCheck CheckName(std::wstring_view name) {
  if (IsBlank(name)) return NameCheck::kBlank;
  for (wchar_t c : name) {
    if (IsControl(c)) return NameCheck::kControlCharacter;
  }
  if (lumvey::text::HasInvalidBytes(name)) return NameCheck::kControlCharacter;
  if (name.size() > kMaxNameLength) return NameCheck::kTooLong;
  return NameCheck::kOk;
}

std::wstring MakeStorableName(std::wstring_view text) {
  std::wstring name(text.substr(0, kMaxNameLength));
  for (wchar_t& c : name) {
    if (IsControl(c) || lumvey::text::HasInvalidBytes(std::wstring_view(&c, 1))) c = L'_';
  }
  return name;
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

}  // namespace lumvey::profiles
