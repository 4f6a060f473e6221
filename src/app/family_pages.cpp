/*
 * Maps a family's device type to a function that allocates its page. A layout tag becomes a page
 * in two steps: first the family row for the tag is found, then that family's factory is called.
 */
#include "app/family_pages.h"

#include "panels/keyboard/keyboard_page.h"
#include "panels/mouse/mouse_page.h"

namespace lumvey::app {
namespace {

struct FamilyPage {
  families::DeviceType family;
  PageFactory create;
};

// The mouse pad and the headset get their pages with their families.
constexpr FamilyPage kPages[] = {
    {families::kTypeKeyboard, []() -> panels::CDevicePageUI* { return new panels::CKeyboardPageUI; }},
    {families::kTypeMouse, []() -> panels::CDevicePageUI* { return new panels::CMousePageUI; }},
};

}  // namespace

PageFactory PageFactoryOf(families::DeviceType family) {
  // This is a linear search in which the first entry for a type wins; a type absent from kPages
  // yields nullptr.
  for (const FamilyPage& page : kPages) {
    if (page.family == family) return page.create;
  }
  return nullptr;
}

panels::CDevicePageUI* CreateFamilyPage(const wchar_t* tag) {
  const families::FamilyRow* row = families::FindFamilyByPageTag(tag);
  if (row == nullptr) return nullptr;
  const PageFactory create = PageFactoryOf(row->deviceType);
  // Each call allocates a new page with new; nullptr comes back for an unknown tag or a family
  // without a factory.
  return create != nullptr ? create() : nullptr;
}

}  // namespace lumvey::app
