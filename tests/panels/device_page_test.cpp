// What the base device page does for every family, without a window: each page's option
// groups are its own. Every page builds the same panels, whose layouts carry fixed group
// names, and a group spans the window: without this, choosing an option on one page cleared
// the same option on another.
#include <gtest/gtest.h>

#include <memory>

#include "devices/usb_device.h"
#include "panels/device_page.h"
#include "ui/option.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {
namespace {

class FamilyPage final : public CDevicePageUI {
 public:
  explicit FamilyPage(families::DeviceType family)
      : m_family(family), m_device(family, family == families::kTypeMouse ? L"mouse" : L"keyboard") {}
  devices::COssiranUSBDevice& Device() override { return m_device; }
  families::DeviceType Family() const override { return m_family; }
  using CDevicePageUI::ScopeOptionGroups;

 private:
  families::DeviceType m_family;
  devices::COssiranUSBDevice m_device;
};

// A page holding the lighting panel's direction pair, as every page's copy of the panel does.
ui::COptionUI* AddDirections(FamilyPage& page, ui::COptionUI** second) {
  auto* first = new ui::COptionUI;
  *second = new ui::COptionUI;
  for (ui::COptionUI* o : {first, *second}) {
    o->SetGroup(L"kb_light_fx");
    page.Add(o);
  }
  return first;
}

TEST(DevicePage, EachPagesOptionGroupsAreItsOwn) {
  ui::CPaintManagerUI pm;
  auto* root = new ui::CHorizontalLayoutUI;
  auto* keyboard = new FamilyPage(families::kTypeKeyboard);
  auto* mouse = new FamilyPage(families::kTypeMouse);
  root->Add(keyboard);
  root->Add(mouse);
  ui::COptionUI *keyboardRight = nullptr, *mouseRight = nullptr;
  ui::COptionUI* keyboardLeft = AddDirections(*keyboard, &keyboardRight);
  ui::COptionUI* mouseLeft = AddDirections(*mouse, &mouseRight);
  pm.AttachDialog(root);
  keyboard->ScopeOptionGroups();
  mouse->ScopeOptionGroups();
  mouse->ScopeOptionGroups();  // a second attach changes nothing

  keyboardLeft->Selected(true, false);
  mouseRight->Selected(true, false);
  EXPECT_TRUE(keyboardLeft->IsSelected()) << "the mouse's choice cleared the keyboard's";
  EXPECT_FALSE(keyboardRight->IsSelected());
  EXPECT_TRUE(mouseRight->IsSelected());
  EXPECT_FALSE(mouseLeft->IsSelected());
  // Within a page the pair still excludes each other.
  mouseLeft->Selected(true, false);
  EXPECT_FALSE(mouseRight->IsSelected());
  EXPECT_TRUE(keyboardLeft->IsSelected());
  EXPECT_EQ(mouseLeft->GetGroup(), L"mouse:kb_light_fx");
}

}  // namespace
}  // namespace lumvey::panels
