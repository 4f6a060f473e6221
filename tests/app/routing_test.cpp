// The main window's routing tables: which panel gets a notification, by sender name or
// prefix, for every kind of notification that is routed.
#include <gtest/gtest.h>

#include "panels/notification_routes.h"

namespace lumvey::panels {
namespace {

// One expected route: the notification type and sender name given to RouteNotification, and the
// panel and index it must return; index is -1 where the route carries none, and for some names,
// such as macro_Op_tab with 3, it is a fixed number rather than one read from the name.
struct Case {
  const wchar_t* type;
  const wchar_t* sender;
  RouteTarget target;
  int index;
};

TEST(Routing, EveryTableSendsItsSendersToTheirPanels) {
  using T = RouteTarget;
  // Each routed notification type appears here, with names matched whole and names matched by
  // prefix; a number after a prefix becomes the index, as key_27 gives 27 and DPI_slider_3 gives
  // 3.
  const Case cases[] = {
      {L"click", L"closebtn", T::kWindow, -1},
      {L"click", L"control_light_status", T::kWindow, -1},
      {L"click", L"key_27", T::kPicture, 27},
      {L"click", L"key_butt_prosave", T::kKeySetPanel, -1},
      {L"click", L"color_option_3", T::kLightingPanel, 3},
      {L"click", L"audiocolor_option_1", T::kAudioLighting, 1},
      {L"click", L"DPI_color_option_2", T::kMousePage, 2},
      {L"click", L"default_btn", T::kDefaults, -1},
      {L"click", L"device_import_btn", T::kProfilePanel, -1},
      {L"click", L"macro_btn_deleteall", T::kMacroEditor, -1},
      {L"click", L"macro_inset_moveupkey_btn", T::kMacroEditor, -1},
      {L"click", L"shootdate_export_btn", T::kShootPanel, -1},
      {L"click", L"hs_EQ_btn_save", T::kHeadsetPanel, -1},
      {L"click", L"device_select_next", T::kDeviceSelector, -1},
      {L"click", L"windowdeviceset_1", T::kWindow, 1},
      {L"selectchanged", L"device_select", T::kDeviceSelector, -1},
      {L"selectchanged", L"repeat_delay_check_2", T::kKeyboardPage, 2},
      {L"selectchanged", L"6flag_option", T::kKeyboardPage, -1},
      {L"selectchanged", L"polling_rate_option_1", T::kMousePage, 1},
      {L"selectchanged", L"key_ComBox_check_4", T::kKeySetPanel, 4},
      {L"selectchanged", L"deng_7color_check", T::kLightingPanel, -1},
      {L"selectchanged", L"6533_eq_option_9", T::kHeadsetPanel, 9},
      {L"selectchanged", L"macro_Op_tab", T::kFunctionTab, 3},
      {L"selectchanged", L"Virtual7.1_Op_tab", T::kFunctionTab, 8},
      {L"itemselect", L"device_profile_combo", T::kWindow, -1},
      {L"itemselect", L"light_combo_modeSelect", T::kLightingPanel, -1},
      {L"itemselect", L"keyset_media_combo", T::kKeySetApplyNow, -1},
      {L"valuechanged", L"DPI_slider_3", T::kMousePage, 3},
      {L"valuechanged", L"repeat_rate_slider", T::kKeyboardPage, -1},
      {L"valuechanged", L"G_light_slider", T::kAudioCapture, 7},
      {L"movevaluechanged", L"vemra_DPI_slider_1", T::kWindow, 1},
      {L"killfocus", L"keyset_keyboard_text_edit", T::kWindow, -1},
      {L"killfocus", L"keyset_macro_cycle_edit", T::kKeySetApplyNow, -1},
      {L"killfocus", L"deng_audioedit_B", T::kAudioLighting, -1},
      {L"click_select_end", L"device_key_light", T::kPicture, -1},
  };
  for (const Case& c : cases) {
    const auto route = RouteNotification(c.type, c.sender);
    // The wide sender is narrowed one character at a time into a std::string for the message,
    // which reads correctly for these ASCII names; the assertion stops the test before the
    // dereferences below.
    ASSERT_TRUE(route.has_value()) << std::wstring(c.type).size() << " " << std::string(c.sender, c.sender + wcslen(c.sender));
    EXPECT_EQ(route->target, c.target) << std::string(c.sender, c.sender + wcslen(c.sender));
    EXPECT_EQ(route->index, c.index) << std::string(c.sender, c.sender + wcslen(c.sender));
  }
}

TEST(Routing, UnroutedNotificationsAndNamesDoNothing) {
  // A name that no table holds gives no route, whatever the type.
  EXPECT_FALSE(RouteNotification(L"click", L"no_such_button"));
  // keyset_keyboard_text_edit is routed for killfocus, so here the unrouted type alone refuses it.
  EXPECT_FALSE(RouteNotification(L"textchanged", L"keyset_keyboard_text_edit"));
  // closebtn routes on click but not on msenter.
  EXPECT_FALSE(RouteNotification(L"msenter", L"closebtn"));
  // A prefix alone, or a prefix with more than a number after it, is no key.
  EXPECT_FALSE(RouteNotification(L"click", L"key_"));
  // key_x1 still finds a route by its prefix, so the dereference holds, but with more than a
  // number after the prefix its index stays -1.
  EXPECT_EQ(RouteNotification(L"click", L"key_x1")->index, -1);
  // "device_select" must not swallow longer names of another table.
  EXPECT_FALSE(RouteNotification(L"selectchanged", L"device_select_prev"));
}

}  // namespace
}  // namespace lumvey::panels
