#pragma once
// Which groups of the lighting panel a light mode allows, per device kind: the layout tables
// of the lighting panel as pure functions, so every row can be checked without a window.
// Kinds: 1 keyboard, 2 mouse, 3 mouse pad, 4 and 7 headset, 5 (a light bar table).
#include <cstdint>
#include <string>
#include <string_view>

namespace lumvey::panels {

struct LightLayout {
  // Enabled (true) or disabled.
  bool effect = true;      // "lighteffect_layout"
  bool seven = false;      // "deng_7color_check"
  bool colour = false;     // "deng_color_layout"
  bool palette = false;    // "colorpallet_layout"
  bool bright = false;     // "deng_light_layout"
  bool speed = false;      // "deng_speed_layout"
  bool dir = true;         // "deng_fx_layout"
  bool colourRow = true;   // "light_color_layout"
  // Shown (true) or hidden.
  bool speedShown = true;  // "deng_speed_layout"
  bool custom = false;     // "lightcustom_layout"
  bool list2 = false;      // "light_combo_ZZCCmodeSelectLayout"
  bool audio = false;      // "light_combo_AudiomodeSelectLayout"
  bool sync = false;       // "deng_same_mode" (before the device's own synchronisation flag)
  int tab = 0;             // "light_color_tablayout"
  // Language keys of the two direction choices ("deng_FXL_check", "deng_FXR_check").
  std::wstring_view firstDirectionText = L"light_set_right_to_left_text";
  std::wstring_view secondDirectionText = L"light_set_left_to_right_text";
  bool operator==(const LightLayout&) const = default;
};

// The layout for (kind, mode). Kind 5 leaves Dir and Sync as `previous` had them; an unknown
// kind gets every mode group disabled.
LightLayout LightLayoutFor(int kind, int mode, const LightLayout& previous = {});

// An RGB edit's text as a colour byte: decimal, above 255 is 255, empty, negative or not a
// number is 0. `shown` gets the text the edit should show afterwards when it must change.
uint8_t ParseColourEdit(std::wstring_view text, std::wstring* shown = nullptr);

}  // namespace lumvey::panels
