/*
 * Implements the profile bar's naming and selection rules as pure functions over the combo's item
 * names, using ContainsIgnoreCase, EqualsIgnoreCase, IsBlank and FirstFreeNumberedName for the
 * comparisons. Nothing here touches files or the folder lock, so the profile list calls them on
 * items it has just read under that lock.
 */
#include "profiles/profile_naming.h"

#include "profiles/name_rules.h"
#include "profiles/profile_list.h"

namespace lumvey::profiles {

std::optional<std::wstring> NameForNewProfile(const std::vector<std::wstring>& items) {
  // The limit counts every item, including those made by copy or import, so 50 items of any origin
  // stop the new button.
  if (static_cast<int>(items.size()) >= kMaxProfilesByNew) return std::nullopt;
  return FirstFreeNumberedName(items, L"profile", 1);
}

std::wstring NameForCopy(const std::vector<std::wstring>& items, std::wstring_view source) {
  std::wstring name = std::wstring(source) + L" copy";
  while (ContainsIgnoreCase(items, name)) name += L" copy";
  return name;
}

std::wstring NameForImport(const std::vector<std::wstring>& items, std::wstring_view stem) {
  std::wstring name(stem);
  // n counts rounds, not taken names, and every round lengthens the name, so the loop ends at the
  // first name that no item has.
  for (int n = 1; ContainsIgnoreCase(items, name); ++n) name += L"(" + std::to_wstring(n) + L")";
  return name;
}

// Deleting item 0 (or a negative index) selects 0, the item that moved into its place; deleting
// item 3 selects 2.
int SelectionAfterDelete(int deleted) { return deleted <= 0 ? 0 : deleted - 1; }

RenameCheck CheckRename(const std::vector<std::wstring>& items, int selected, std::wstring_view name) {
  if (IsBlank(name)) return RenameCheck::kBlank;
  for (size_t i = 0; i < items.size(); ++i) {
    // With selected at -1 no index is skipped, so every item's name counts as taken.
    if (static_cast<int>(i) != selected && EqualsIgnoreCase(items[i], name)) return RenameCheck::kTaken;
  }
  return RenameCheck::kAccepted;
}

}  // namespace lumvey::profiles
