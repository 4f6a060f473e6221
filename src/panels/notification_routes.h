#pragma once
// Who gets which notification of the main window: the routing tables of clicks,
// selections, slider values, combo choices and edits, by sender name or name prefix. The
// main window acts on the window's own entries and hands every other route to the selected
// device's page, which passes it to the panel named by the target (or ignores a route its
// family has no panel for).
#include <optional>
#include <string_view>

namespace lumvey::panels {

enum class RouteTarget {
  kWindow,          // the main window itself (title bar, tray, overlay, light control)
  kDeviceSelector,  // selection of the device option, previous / next
  kFunctionTab,     // a function tab: the function number is the route's index
  kProfilePanel,    // profile list and profile bar
  kKeySetPanel,     // key assignment panel
  kKeySetApplyNow,  // a key assignment choice that applies at once (as "key_butt_keysave")
  kLightingPanel,
  kAudioLighting,   // audio light colours
  kMacroEditor,
  kShootPanel,
  kMousePage,       // mouse settings
  kKeyboardPage,    // keyboard system settings
  kHeadsetPanel,
  kMagicPanel,      // voice magic
  kPicture,         // the device picture (key clicks, drag selection)
  kDefaults,        // restore the selected device's defaults (after a confirmation)
  kAudioCapture,    // R/G/B sliders sent to the audio capture program
};

struct Route {
  RouteTarget target;
  // For a prefix entry, the number after the prefix (-1 when none); for a function tab, the
  // function number 1..8.
  int index = -1;
  bool prefix = false;
};

// The route of a notification; nothing when no table names the sender (no action).
std::optional<Route> RouteNotification(std::wstring_view type, std::wstring_view sender);

const char* RouteTargetName(RouteTarget target);

}  // namespace lumvey::panels
