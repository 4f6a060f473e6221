/*
 * Helpers that turn language keys, key assignments and control names into what the device pages
 * show or index by; LanguageText falls back to the key itself.
 */
#include "panels/page_captions.h"

#include <cstdio>

#include "devices/key_function_table.h"
#include "ui/resource_manager.h"

namespace lumvey::panels {

std::wstring LanguageText(const std::wstring& key) {
  const auto* text = ui::CResourceManager::GetInstance()->FindText(key);
  return text != nullptr ? *text : key;
}

std::wstring AssignmentName(uint8_t type, uint8_t code1, uint8_t code2) {
  if (const auto entry = devices::FindKeyFunction({type, code1, code2})) {
    return LanguageText(std::wstring(entry->textKey));
  }
  wchar_t raw[24];
  // An unknown triple shows as hex, e.g. 1, 0x2A, 0 gives "01 2A 00"; its eight characters fit the
  // buffer.
  std::swprintf(raw, 24, L"%02X %02X %02X", type, code1, code2);
  return raw;
}

int NumberAfter(const std::wstring& name, const std::wstring& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    // Past 1000 the next digit gives -1, so the result is at most 10009.
    if (name[i] < L'0' || name[i] > L'9' || n > 1000) return -1;
    n = n * 10 + (name[i] - L'0');
  }
  return n;
}

}  // namespace lumvey::panels
