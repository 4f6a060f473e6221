// The power panel built from its real layout: the level as bar and text, the charging
// image, the wireless mark and the mouse pad's phone; reports too short, out of range or
// for a panel missing a control change nothing they should not.
#include <array>

#include "families/device_families.h"
#include "panel_test_support.h"
#include "panels/mp_device_power.h"

namespace lumvey::panels::testing {
namespace {

// Hosts the power panel as the program's window does: a 300 by 44 window holding an empty tab
// layout named device_power_switch, into which the panel is added after being built for the
// fixture's paint manager.
class PowerPanelTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    Show(L"<Window size=\"300,44\"><TabLayout name=\"device_power_switch\"/></Window>", {300, 44});
    power = BuildMpDevicePower(&pm);
    ASSERT_NE(power, nullptr);
    Find<CTabLayoutUI>(L"device_power_switch")->Add(power);
    // Show's own layout pass ran before the panel was added, so this second pass gives the panel's
    // parts their positions.
    pm.UpdateLayout();
  }
  // Searches only inside the panel, so every lookup in these tests sees the panel's own controls.
  CControlUI* Part(const wchar_t* name) { return power->FindSubControl(name); }
  // Reaches the bar through its "Progress" interface; the tests expect it to hold the drained
  // share, 100 minus the level, so a 30% level reads 70.
  int Progress() { return static_cast<CProgressUI*>(Part(L"device_Power_progress")->GetInterface(L"Progress"))->GetValue(); }

  CMpDevicePowerUI* power = nullptr;
};

TEST_F(PowerPanelTest, ThirtyPercentWhileChargingShowsSeventyDrainedAndTheChargingImage) {
  power->SetFamily(families::kTypeMouse);
  // The tests read the level from byte 0, the charging state from byte 1, the phone from byte 2
  // and the wireless flag from byte 3.
  const std::array<uint8_t, 6> report{30, 1, 0, 1, 30, 0};
  power->Update(report);
  EXPECT_EQ(Progress(), 70);
  EXPECT_EQ(Part(L"device_power_value")->GetText(), L"30%");
  EXPECT_EQ(Part(L"device_power_status")->GetBkImage(), L"file='power/powering.png'");
  EXPECT_TRUE(Part(L"device_wuxian_logo")->IsVisible());
  EXPECT_FALSE(Part(L"device_phone_type")->IsVisible()) << "only the mouse pad shows a phone";
}

// State 0 shows powered.png, 1 powering.png and 2 power.png; any nonzero wireless byte, 2
// included, shows the mark.
TEST_F(PowerPanelTest, ChargingStatesAndTheWirelessMark) {
  power->SetFamily(families::kTypeMouse);
  struct Case {
    uint8_t state, wireless;
    const wchar_t* image;
    bool mark;
  };
  // The cases run in order on one panel, so the unknown state 7 is checked right after state 1 and
  // must still show state 1's image.
  for (const Case& c : {Case{0, 0, L"file='power/powered.png'", false}, Case{2, 1, L"file='power/power.png'", true},
                        Case{1, 0, L"file='power/powering.png'", false},
                        // A state the panel does not know keeps the last image.
                        Case{7, 2, L"file='power/powering.png'", true}}) {
    // Four bytes are enough here; three are rejected in the test below.
    const std::array<uint8_t, 4> report{50, c.state, 0, c.wireless};
    power->Update(report);
    EXPECT_EQ(Part(L"device_power_status")->GetBkImage(), c.image) << int(c.state);
    EXPECT_EQ(Part(L"device_wuxian_logo")->IsVisible(), c.mark) << int(c.state);
  }
}

TEST_F(PowerPanelTest, TheMousePadShowsThePhoneOnItsCharger) {
  // Setting the family alone shows the phone label, before any report arrives.
  power->SetFamily(families::kTypeMousePad);
  EXPECT_TRUE(Part(L"device_phone_type")->IsVisible());
  struct Case {
    uint8_t phone;
    const wchar_t* key;
    const wchar_t* image;
  };
  for (const Case& c : {Case{0, L"Phone_type_no_device", L"file='power/Phone_type_no_device.png'"},
                        Case{1, L"Phone_type_iphone", L"file='power/Phone_type_iphone.png'"},
                        Case{2, L"Phone_type_samsung", L"file='power/Phone_type_samsung.png'"},
                        Case{3, L"Phone_type_other", L"file='power/Phone_type_other.png'"},
                        Case{9, L"Phone_type_no_device", L"file='power/Phone_type_no_device.png'"}}) {
    // Phone byte 9 is outside 0 to 3 and falls back to the no-device key and image.
    const std::array<uint8_t, 6> report{80, 2, c.phone, 0, 0, 0};
    power->Update(report);
    EXPECT_EQ(Part(L"device_phone_type")->GetRawText(), c.key) << int(c.phone);
    EXPECT_EQ(Part(L"device_phone_type")->GetBkImage(), c.image) << int(c.phone);
  }
  // The last case left the raw key Phone_type_no_device, which the English texts loaded in SetUp
  // turn into "No phone".
  EXPECT_EQ(Part(L"device_phone_type")->GetText(), L"No phone");  // the key, resolved
}

// A three-byte report after a good 40% one is dropped whole: the bar stays at 100 - 40 = 60 and
// the text at 40%.
TEST_F(PowerPanelTest, BadReportsAreBoundedOrIgnored) {
  power->SetFamily(families::kTypeMouse);
  const std::array<uint8_t, 4> first{40, 2, 0, 0};
  power->Update(first);
  const std::array<uint8_t, 3> tooShort{90, 1, 0};
  power->Update(tooShort);
  EXPECT_EQ(Progress(), 60);
  EXPECT_EQ(Part(L"device_power_value")->GetText(), L"40%");

  // A level of 250 is bounded to 100, so the text reads 100% and the bar 100 - 100 = 0.
  const std::array<uint8_t, 4> overFull{250, 0, 0, 0};
  power->Update(overFull);
  EXPECT_EQ(Progress(), 0);
  EXPECT_EQ(Part(L"device_power_value")->GetText(), L"100%");
}

TEST_F(PowerPanelTest, APanelMissingAControlShowsNothing) {
  // The same layout without the phone label.
  CDialogBuilder builder;
  // Built without a paint manager and owned here, since no window holds it.
  std::unique_ptr<CControlUI> partial(builder.Create(
      L"<MpDevicePower><Label name=\"device_power_value\" text=\"-\"/><Control name=\"device_wuxian_logo\"/>"
      L"<HorizontalLayout name=\"device_power_Layout\"><Progress name=\"device_Power_progress\"/></HorizontalLayout>"
      L"<Control name=\"device_power_status\"/></MpDevicePower>",
      L"", &builder_, nullptr));
  // The root is the panel itself, reached through its interface name.
  auto* panel = static_cast<CMpDevicePowerUI*>(partial->GetInterface(CMpDevicePowerUI::kInterface));
  ASSERT_NE(panel, nullptr);
  const std::array<uint8_t, 4> report{30, 1, 0, 1};
  // With the phone label missing, even the parts that exist keep their layout values.
  panel->Update(report);
  EXPECT_EQ(panel->FindSubControl(L"device_power_value")->GetText(), L"-");
  EXPECT_TRUE(panel->FindSubControl(L"device_power_status")->GetBkImage().empty());
}

}  // namespace
}  // namespace lumvey::panels::testing
