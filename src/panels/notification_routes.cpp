/*
 * Maps a notification's type and sender name to the route that says which part of the program
 * handles it. TableFor picks one static table per notification type; RouteNotification looks for
 * an exact name in it first, then for the first prefix entry, in table order, that the sender's
 * name starts with and extends, and reads the number after that prefix with NumberAfter. Each
 * table is built once, on first use, and lives for the rest of the program. RouteTargetName gives
 * a readable name of a target for messages.
 */
#include "panels/notification_routes.h"

#include <array>
#include <charconv>
#include <vector>

namespace lumvey::panels {
namespace {

// One routing row: `name` is compared whole, or as the start of the sender's name when `prefix` is
// set; `index` is handed on unchanged for exact entries (function tab numbers, audio capture
// slider numbers) and is unused for prefix entries, whose index comes from the sender's name.
struct Entry {
  std::wstring_view name;
  RouteTarget target;
  bool prefix = false;
  int index = -1;
};

using T = RouteTarget;

// Click routes. Order matters only among prefix entries: "key_butt_keysave" starts with both
// "key_butt_" and "key_", and the earlier row wins, so it goes to the key assignment panel with
// index -1 (no digits follow) rather than to the picture.
const std::vector<Entry>& Clicks() {
  static const std::vector<Entry> table = {
      {L"closebtn", T::kWindow},
      {L"nodevice_ok_btn", T::kWindow},
      {L"minbtn", T::kWindow},
      {L"maxbtn", T::kWindow},
      {L"restorebtn", T::kWindow},
      {L"skinbtn", T::kWindow},
      {L"setbtn", T::kWindow},
      {L"control_light_status", T::kWindow},
      {L"music_setting_btn", T::kWindow},
      {L"windowdeviceset_", T::kWindow, true},
      {L"key_butt_", T::kKeySetPanel, true},  // before "key_": the panel's own buttons
      {L"key_", T::kPicture, true},
      {L"color_option_", T::kLightingPanel, true},
      {L"audiocolor_option_", T::kAudioLighting, true},
      {L"DPI_color_option_", T::kMousePage, true},
      {L"default_btn", T::kDefaults},
      {L"reset_repeat_btn", T::kKeyboardPage},
      {L"device_add_btn", T::kProfilePanel},
      {L"device_sub_btn", T::kProfilePanel},
      {L"device_copy_btn", T::kProfilePanel},
      {L"device_import_btn", T::kProfilePanel},
      {L"device_export_btn", T::kProfilePanel},
      {L"device_reset_btn", T::kProfilePanel},
      {L"device_profile_edit_save_btn", T::kProfilePanel},
      {L"profile_fun_spread_btn", T::kProfilePanel},
      {L"macro_btn_", T::kMacroEditor, true},
      {L"macro_inset_move", T::kMacroEditor, true},
      {L"shootdate_", T::kShootPanel, true},
      {L"bullet_selected_prev", T::kShootPanel},
      {L"bullet_selected_next", T::kShootPanel},
      {L"custom_bright_color_btn", T::kLightingPanel},
      {L"custom_off_color_btn", T::kLightingPanel},
      {L"deng_same_mode", T::kLightingPanel},
      {L"Close_bkColor_btn", T::kLightingPanel},
      {L"hs_EQ_btn_save", T::kHeadsetPanel},
      {L"hs_EQ_btn_delete", T::kHeadsetPanel},
      {L"device_select_prev", T::kDeviceSelector},
      {L"device_select_next", T::kDeviceSelector},
  };
  return table;
}

// Selection changes of options and checks. The function tabs are exact entries whose index carries
// the function number, 1 for "deng_Op_tab" up to 8 for "Virtual7.1_Op_tab".
const std::vector<Entry>& Selections() {
  static const std::vector<Entry> table = {
      {L"DPI_enable_check_", T::kMousePage, true},
      {L"DPI_select_check_", T::kMousePage, true},
      {L"polling_rate_option_", T::kMousePage, true},  // the keyboard page takes it for its own rate
      {L"mouse_device_seting_option_", T::kMousePage, true},
      {L"pointer_precision_check", T::kMousePage},
      {L"scrolls_page_check", T::kMousePage},
      {L"repeat_delay_check_", T::kKeyboardPage, true},
      {L"winlockflag_option", T::kKeyboardPage},
      {L"wflag_option", T::kKeyboardPage},
      {L"6flag_option", T::kKeyboardPage},
      {L"shoot_gun_op_", T::kShootPanel, true},
      {L"bullet_op_", T::kShootPanel, true},
      {L"bullet_x_check", T::kShootPanel},
      {L"bullet_y_check", T::kShootPanel},
      {L"magic_option_", T::kMagicPanel, true},
      {L"magic_enable_option", T::kMagicPanel},
      {L"6533_eq_option_", T::kHeadsetPanel, true},
      {L"6533_MicIn_option", T::kHeadsetPanel},
      {L"6533_MicMoniter_option", T::kHeadsetPanel},
      {L"key_ComBox_check_", T::kKeySetPanel, true},
      {L"deng_FXL_check", T::kLightingPanel},
      {L"deng_FXR_check", T::kLightingPanel},
      {L"deng_7color_check", T::kLightingPanel},
      {L"deng_7audiocolor_check", T::kLightingPanel},
      {L"audio_BkColor_check", T::kLightingPanel},
      {L"audio_FgColor_check", T::kLightingPanel},
      {L"device_select", T::kDeviceSelector},
      {L"synchro_device_select", T::kDeviceSelector},
      {L"deng_Op_tab", T::kFunctionTab, false, 1},
      {L"key_Op_tab", T::kFunctionTab, false, 2},
      {L"macro_Op_tab", T::kFunctionTab, false, 3},
      {L"system_Op_tab", T::kFunctionTab, false, 4},
      {L"cursor_Op_tab", T::kFunctionTab, false, 5},
      {L"6533_voice_Op_tab", T::kFunctionTab, false, 6},
      {L"magic_Op_tab", T::kFunctionTab, false, 7},
      {L"Virtual7.1_Op_tab", T::kFunctionTab, false, 8},
  };
  return table;
}

// Combo and list choices; all rows are exact names, so every route from this table has index -1
// and prefix false.
const std::vector<Entry>& ItemSelects() {
  static const std::vector<Entry> table = {
      {L"device_profile_combo", T::kWindow},  // timer 1055
      {L"light_combo_modeSelect", T::kLightingPanel},
      {L"light_combo_custommodeSelect", T::kLightingPanel},
      {L"light_combo_ZZCCmodeSelect", T::kLightingPanel},
      {L"light_combo_audiomodeSelect", T::kLightingPanel},
      {L"macro_name_list", T::kMacroEditor},
      {L"custom_eq_name_combo", T::kHeadsetPanel},
      {L"keyset_function_combo", T::kKeySetApplyNow},
      {L"keyset_mousekey_combo", T::kKeySetApplyNow},
      {L"keyset_mouseswing_combo", T::kKeySetApplyNow},
      {L"keyset_mousewheel_combo", T::kKeySetApplyNow},
      {L"keyset_mousedpi_combo", T::kKeySetApplyNow},
      {L"keyset_media_combo", T::kKeySetApplyNow},
      {L"keyset_system_combo", T::kKeySetApplyNow},
      {L"keyset_macro_combo", T::kKeySetApplyNow},
      {L"keyset_macro_over_combo", T::kKeySetApplyNow},
      {L"keyset_gunkey_combo", T::kKeySetApplyNow},
      {L"keyset_combokey_combo", T::kKeySetApplyNow},
  };
  return table;
}

// Slider values once set; the R, G and B sliders carry 6, 7 and 8 as their index for the audio
// capture target.
const std::vector<Entry>& ValueChanges() {
  static const std::vector<Entry> table = {
      {L"DPI_slider_", T::kMousePage, true},
      {L"pointer_speed_slider", T::kMousePage},
      {L"scroll_speed_slider", T::kMousePage},
      {L"double_click_slider", T::kMousePage},
      {L"repeat_rate_slider", T::kKeyboardPage},
      {L"deng_light_slider", T::kLightingPanel},
      {L"deng_speed_slider", T::kLightingPanel},
      {L"6533_eq_hz_slider_", T::kHeadsetPanel, true},
      {L"6533_MicIn_slider", T::kHeadsetPanel},
      {L"6533_MicMoniter_slider", T::kHeadsetPanel},
      {L"R_light_slider", T::kAudioCapture, false, 6},
      {L"G_light_slider", T::kAudioCapture, false, 7},
      {L"B_light_slider", T::kAudioCapture, false, 8},
  };
  return table;
}

// Slider values while dragging. The two prefixes do not overlap, since a name beginning
// "vemra_DPI_slider_" does not begin "DPI_slider_".
const std::vector<Entry>& MoveValueChanges() {
  static const std::vector<Entry> table = {
      {L"vemra_DPI_slider_", T::kWindow, true},
      {L"DPI_slider_", T::kMousePage, true},
  };
  return table;
}

// Edits that lose focus, where typed values are taken.
const std::vector<Entry>& KillFocuses() {
  static const std::vector<Entry> table = {
      {L"vemra_DPI_edit_", T::kWindow, true},
      {L"DPI_edit_", T::kMousePage, true},
      {L"deng_edit_R", T::kLightingPanel},
      {L"deng_edit_G", T::kLightingPanel},
      {L"deng_edit_B", T::kLightingPanel},
      {L"deng_audioedit_R", T::kAudioLighting},
      {L"deng_audioedit_G", T::kAudioLighting},
      {L"deng_audioedit_B", T::kAudioLighting},
      {L"bullet_x_eidt", T::kShootPanel},
      {L"bullet_y_eidt", T::kShootPanel},
      {L"bullet_delay_eidt", T::kShootPanel},
      {L"macro_delay", T::kMacroEditor},
      {L"macro_fixed_time_edit", T::kMacroEditor},  // the constant delay's 65535 rule
      {L"keyset_keyboard_text_edit", T::kWindow},  // stops key capture (1054 with 0)
      {L"keyset_mouseswing_num_edit", T::kKeySetApplyNow},
      {L"keyset_mouseswing_delay_edit", T::kKeySetApplyNow},
      {L"keyset_mouseswing_speed_edit", T::kKeySetApplyNow},
      {L"keyset_mousewheel_num_edit", T::kKeySetApplyNow},
      {L"keyset_mousewheel_delay_edit", T::kKeySetApplyNow},
      {L"keyset_mousewheel_speed_edit", T::kKeySetApplyNow},
      {L"keyset_mousefire_interval_edit", T::kKeySetApplyNow},
      {L"keyset_mousefire_num_edit", T::kKeySetApplyNow},
      {L"keyset_macro_cycle_edit", T::kKeySetApplyNow},
  };
  return table;
}

// The end of a drag selection on one of the device pictures.
const std::vector<Entry>& ClickSelectEnds() {
  static const std::vector<Entry> table = {
      {L"device_key_light", T::kPicture},
      {L"mouse_device_key_light", T::kPicture},
      {L"keyboard_device_key_light", T::kPicture},
  };
  return table;
}

// A colour picked on a palette, for the plain and the audio lighting colours.
const std::vector<Entry>& ColourChanges() {
  static const std::vector<Entry> table = {
      {L"deng_Color_Pallet", T::kLightingPanel},
      {L"deng_audioColor_Pallet", T::kAudioLighting},
  };
  return table;
}

// Right clicks on a row of the macro editor's action list open its menu.
const std::vector<Entry>& Menus() {
  static const std::vector<Entry> table = {{L"macro_action", T::kMacroEditor}};
  return table;
}

// The table for a notification type, matched by its exact spelling and letter case; null for any
// other type, which RouteNotification turns into no route.
const std::vector<Entry>* TableFor(std::wstring_view type) {
  if (type == L"click") return &Clicks();
  if (type == L"selectchanged") return &Selections();
  if (type == L"itemselect") return &ItemSelects();
  if (type == L"valuechanged") return &ValueChanges();
  if (type == L"movevaluechanged") return &MoveValueChanges();
  if (type == L"killfocus") return &KillFocuses();
  if (type == L"click_select_end") return &ClickSelectEnds();
  if (type == L"colorchanged") return &ColourChanges();
  if (type == L"menu") return &Menus();
  return nullptr;
}

// Reads the digits after a prefix as a decimal number; -1 when the text holds a non-digit or no
// digits at all. The guard stops growth before int overflow: once the value passes 100000 the next
// digit gives -1, so the largest result is 1000009. Example: "12" gives 1 then 12; "3a" gives -1.
int NumberAfter(std::wstring_view text) {
  int value = 0;
  bool any = false;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9' || value > 100000) return -1;
    value = value * 10 + (c - L'0');
    any = true;
  }
  return any ? value : -1;
}

}  // namespace

// A prefix entry needs the sender to be strictly longer than the prefix, so a sender named just
// "key_" matches nothing; a route is still returned with index -1 when the rest is not a number,
// as "shootdate_save_btn" gives the shoot panel with -1.
std::optional<Route> RouteNotification(std::wstring_view type, std::wstring_view sender) {
  const auto* table = TableFor(type);
  if (table == nullptr) return std::nullopt;
  // Exact names win over prefixes, so "device_select" is not taken for a longer name.
  for (const Entry& e : *table) {
    // An exact route keeps the row's own index, -1 unless the row sets one.
    if (!e.prefix && e.name == sender) return Route{e.target, e.index, false};
  }
  for (const Entry& e : *table) {
    if (e.prefix && sender.size() > e.name.size() && sender.substr(0, e.name.size()) == e.name) {
      const int n = NumberAfter(sender.substr(e.name.size()));
      // The first matching prefix ends the search even when its number is -1; later prefix rows
      // are not tried.
      return Route{e.target, n, true};
    }
  }
  return std::nullopt;
}

// Every enumerator has its text; "?" is reached only for a value outside the enumeration.
const char* RouteTargetName(RouteTarget target) {
  switch (target) {
    case T::kWindow: return "window";
    case T::kDeviceSelector: return "device selector";
    case T::kFunctionTab: return "function tab";
    case T::kProfilePanel: return "profile panel";
    case T::kKeySetPanel: return "key assignment panel";
    case T::kKeySetApplyNow: return "key assignment (apply at once)";
    case T::kLightingPanel: return "lighting panel";
    case T::kAudioLighting: return "audio lighting";
    case T::kMacroEditor: return "macro editor";
    case T::kShootPanel: return "shoot panel";
    case T::kMousePage: return "mouse page";
    case T::kKeyboardPage: return "keyboard page";
    case T::kHeadsetPanel: return "headset panel";
    case T::kMagicPanel: return "voice magic panel";
    case T::kPicture: return "device picture";
    case T::kDefaults: return "defaults";
    case T::kAudioCapture: return "audio capture";
  }
  return "?";
}

}  // namespace lumvey::panels
