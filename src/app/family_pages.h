#pragma once
// What builds each family's device page: the program's half of the family registry. The
// registry (families/device_families.h) names a family's page layout and the root tag of
// that layout; this table, keyed by the registry's family numbers, holds the control class
// the tag makes. It lives here because page classes are controls (panels/) that the rooms
// under them may not see. A family without an entry has no page yet: its tag is reported
// as not created and the window builds no page for it.
#include "families/device_families.h"
#include "panels/device_page.h"

namespace lumvey::app {

using PageFactory = panels::CDevicePageUI* (*)();

// The factory of a family's page; nullptr while the family has none.
PageFactory PageFactoryOf(families::DeviceType family);

// The page a layout tag names (compared without regard to case), or nullptr when the tag is
// no family's page tag or its family has no page yet.
panels::CDevicePageUI* CreateFamilyPage(const wchar_t* tag);

}  // namespace lumvey::app
