// The profile bar's naming and selection rules as tables of cases.
#include <gtest/gtest.h>

#include "profiles/profile_list.h"
#include "profiles/profile_naming.h"

using namespace lumvey::profiles;

namespace {

using Items = std::vector<std::wstring>;

Items Numbered(int count) {
  Items items;
  for (int i = 1; i <= count; ++i) items.push_back(L"p" + std::to_wstring(i));
  return items;
}

}  // namespace

TEST(ProfileNaming, NewProfileTakesTheFirstFreeNumberUpToFiftyItems) {
  struct Case {
    Items items;
    std::optional<std::wstring> expected;
  };
  const Case cases[] = {
      {{}, L"profile1"},
      {{L"profile1", L"Profile2"}, L"profile3"},        // letter case is ignored
      {{L"PROFILE1", L"profile3"}, L"profile2"},        // the smallest free number
      {{L"profile 1", L"profile01"}, L"profile1"},      // only the exact name counts
      {Numbered(49), L"profile1"},
      {Numbered(50), std::nullopt},                     // the 51st is refused
  };
  for (const Case& c : cases) EXPECT_EQ(NameForNewProfile(c.items), c.expected) << c.items.size() << " items";
}

TEST(ProfileNaming, CopyAndImportNamesAvoidEveryItemAndHaveNoLimit) {
  EXPECT_EQ(NameForCopy({L"Gaming"}, L"Gaming"), L"Gaming copy");
  EXPECT_EQ(NameForCopy({L"Gaming", L"Gaming copy"}, L"Gaming"), L"Gaming copy copy");
  EXPECT_EQ(NameForCopy({L"Gaming", L"GAMING COPY", L"gaming copy copy"}, L"Gaming"), L"Gaming copy copy copy");

  Items items;
  for (int i = 0; i < 3; ++i) items.push_back(NameForImport(items, L"Game"));
  EXPECT_EQ(items, (Items{L"Game", L"Game(1)", L"Game(1)(2)"}));
  EXPECT_EQ(NameForImport({L"game"}, L"Game"), L"Game(1)");

  // Copy and import still name a profile when fifty exist.
  Items full = Numbered(50);
  EXPECT_EQ(NameForCopy(full, L"p1"), L"p1 copy");
  EXPECT_EQ(NameForImport(full, L"p50"), L"p50(1)");
}

TEST(ProfileNaming, DeleteSelectsThePredecessorOrTheFirst) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {10, 9}};
  for (const auto& [deleted, selected] : cases) EXPECT_EQ(SelectionAfterDelete(deleted), selected) << deleted;
}

TEST(ProfileNaming, RenameRefusesBlankNamesAndOtherItemsNames) {
  const Items items = {L"profile1", L"Gaming", L"Work"};
  struct Case {
    int selected;
    std::wstring name;
    RenameCheck expected;
  };
  const Case cases[] = {
      {0, L"gaming", RenameCheck::kTaken},      // another item, other letter case
      {0, L"WORK", RenameCheck::kTaken},
      {1, L"GAMING", RenameCheck::kAccepted},   // its own name in other letters
      {0, L"Office", RenameCheck::kAccepted},
      {0, L"", RenameCheck::kBlank},
      {2, L" \t ", RenameCheck::kBlank},
      {-1, L"Work", RenameCheck::kTaken},       // without a selection every item counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckRename(items, c.selected, c.name), c.expected) << c.selected << " " << c.name.size();
  }
}
