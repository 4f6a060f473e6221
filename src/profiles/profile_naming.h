#pragma once
// The naming and selection rules of the profile bar, as pure functions of the combo's item
// names: the profile list applies them under its folder lock, the tests check them as tables.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumvey::profiles {

// The new-profile button: "profile" + the smallest n from 1 that no item has (ignoring
// letter case); nothing once the combo holds kMaxProfilesByNew items. Copy and import have
// no such limit.
std::optional<std::wstring> NameForNewProfile(const std::vector<std::wstring>& items);

// A copy of `source`: " copy" appended until no item has the name ("Gaming copy copy").
std::wstring NameForCopy(const std::vector<std::wstring>& items, std::wstring_view source);

// An imported file named `stem`: "(1)", "(2)", ... appended one after another while an item
// has the name, so a third import of Game gives "Game(1)(2)".
std::wstring NameForImport(const std::vector<std::wstring>& items, std::wstring_view stem);

// The item selected after the item at `deleted` goes: its predecessor, or the new first item.
int SelectionAfterDelete(int deleted);

enum class RenameCheck { kAccepted, kBlank, kTaken };
// Whether the selected item may take `name`: blank names are refused, and so is a name that
// another item has ignoring letter case; the item's own name in other letters is accepted.
RenameCheck CheckRename(const std::vector<std::wstring>& items, int selected, std::wstring_view name);

}  // namespace lumvey::profiles
