// The program's page factory against the family registry: a family's page tag builds the
// page of that family (in any letter case), a family whose page comes later builds nothing,
// and no other tag builds a page.
#include <gtest/gtest.h>

#include <cwctype>
#include <memory>
#include <string>

#include "app/family_pages.h"
#include "families/device_families.h"

namespace lumvey::app {
namespace {

TEST(FamilyPages, AFamilysTagBuildsThatFamilysPageOrNothingYet) {
  int built = 0;
  for (const families::FamilyRow& family : families::Families()) {
    SCOPED_TRACE(family.word);
    std::wstring lower = family.pageTag;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    for (const std::wstring& tag : {std::wstring(family.pageTag), lower}) {
      std::unique_ptr<panels::CDevicePageUI> page(CreateFamilyPage(tag.c_str()));
      if (PageFactoryOf(family.deviceType) == nullptr) {
        EXPECT_EQ(page, nullptr);
        continue;
      }
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->Family(), family.deviceType);
      ++built;
    }
  }
  EXPECT_EQ(built, 4) << "the keyboard's and the mouse's pages, by their tags in both cases";
  EXPECT_EQ(CreateFamilyPage(L"KeySetControlUI"), nullptr);
  EXPECT_EQ(CreateFamilyPage(L""), nullptr);
  EXPECT_EQ(PageFactoryOf(families::kTypeKeyboardReceiver), nullptr) << "pages are per family, not per link";
}

}  // namespace
}  // namespace lumvey::app
