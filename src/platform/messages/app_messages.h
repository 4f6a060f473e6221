#pragma once
// The program's own window messages: the private numbers that travel inside the process and
// the names registered at run time (some of them shared with other programs). This is the
// one place that fixes them; senders and receivers refer to these constants.
#include <array>
#include <string_view>

#include "platform/messages/message_types.h"

namespace lumvey::msg {

// ---- Private numbers (above WM_USER; WM_APP is not used) ----

// Tray icon callback; lParam = the mouse message (0x202 toggles the window, 0x205 opens
// the tray menu).
inline constexpr MessageId kTrayIconMessage = 1025;           // WM_USER + 1
// Key capture hook: wParam 1 installs the keyboard/mouse hook aimed at the main window,
// 0 removes it.
inline constexpr MessageId kKeyHookMessage = 1054;            // WM_USER + 30
// A menu item was chosen; wParam points to the UI library's menu-command record, which the
// receiver frees.
inline constexpr MessageId kMenuCommandMessage = 1145;        // WM_USER + 121
// Sent by nobody here; the main window only writes a DPI trace.
inline constexpr MessageId kDpiNoticeMessage = 1224;          // 0x4C8
// Sent by nobody here; shows "setting_progress".
inline constexpr MessageId kShowSettingProgressMessage = 3072;  // 0xC00
// Language chosen: settings window → main window with the language index; then main
// window → settings window (0, 0) so it reloads its texts.
inline constexpr MessageId kLanguageChangedMessage = 3089;    // 0xC11
// Device watch thread → main window (SendMessage): wParam = slot index of a new device.
inline constexpr MessageId kDeviceArrivedMessage = 3090;      // 0xC12
// Device watch thread → main window (SendMessage): wParam = slot index of a device gone.
inline constexpr MessageId kDeviceRemovedMessage = 3091;      // 0xC13
// Settings window to itself, for its update page.
inline constexpr MessageId kUpdatePageMessage = 3092;         // 0xC14
// Sent by nobody here; opens the settings window over the main window.
inline constexpr MessageId kOpenSettingsMessage = 3093;       // 0xC15
// Settings window → main window when the program is up to date: clears the update badge.
inline constexpr MessageId kUpToDateMessage = 3094;           // 0xC16
// Device object → main window after a resync: wParam = the device's active profile.
inline constexpr MessageId kActiveProfileMessage = 3328;      // 0xD00
// Device object → main window with the power report: wParam = battery level.
inline constexpr MessageId kBatteryLevelMessage = 3329;       // 0xD01
// Sent by nobody here; the main window takes no action.
inline constexpr MessageId kIdleNoticeMessage = 3330;         // 0xD02
// Selector option / device page → main window when a receiver's link changes:
// wParam = option index in "device_select_layout", lParam 0 = link lost, 1 = link up.
inline constexpr MessageId kReceiverLinkMessage = 3331;       // 0xD03
// Keyboard device object → main window: wParam = product id, lParam = version number.
inline constexpr MessageId kKeyboardIdentityMessage = 3332;   // 0xD04
// Ours: a device page asks its window's thread to run one of its jobs (a listener thread
// found work for the page): wParam = the job, lParam = the page.
inline constexpr MessageId kDevicePageJobMessage = 3400;      // 0xD48

// ---- Registered names: the entry point's messages ----

// Second copy → first copy (broadcast, lParam 1) and device watch thread → main window
// after its first pass (posted, lParam 0): show and raise the main window.
inline constexpr std::wstring_view kSoftwareIdMessageName = L"LumveyQT512";
// Outside program → main window, passed on to the settings window while it is open.
inline constexpr std::wstring_view kRelayToSettingsMessageName =
    L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
// Main window → every program: wParam 1, lParam 1 = this program drives the lighting, 0 = not.
inline constexpr std::wstring_view kLightControlAnnounceMessageName =
    L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
// Outside program → main window: wParam must be 1, lParam 0 = stop, 1 = drive the lighting.
inline constexpr std::wstring_view kLightControlRequestMessageName =
    L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
// Outside program → main window: answer the "WorkTool" window with the device table.
inline constexpr std::wstring_view kWorkToolQueryMessageName =
    L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
// Main window → audio capture program: wParam = command code, lParam = value.
// (The group differs from the four above: "EBE19", not "EBF19".)
inline constexpr std::wstring_view kAudioCaptureMessageName =
    L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";

// ---- Registered names: keyboard/mouse hook messages ----

inline constexpr std::wstring_view kHookKeySingleKeyName = L"WM_HOOK_KEY_SINGLEKEY_MSG";
inline constexpr std::wstring_view kHookKeyHitKeyName = L"WM_HOOK_KEY_HITKEY_MSG";
inline constexpr std::wstring_view kHookKeyKbMacroName = L"WM_HOOK_KEY_KBMACRO_MSG";
inline constexpr std::wstring_view kHookKeyMsMacroName = L"WM_HOOK_KEY_MSMACRO_MSG";
inline constexpr std::wstring_view kHookKeyKbMacroSingleName = L"WM_HOOK_KEY_KBMACROSINGLE_MSG";
inline constexpr std::wstring_view kHookKeyKbMacroPreviousName =
    L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG";
inline constexpr std::wstring_view kHookKeyKbMacroLaterName = L"WM_HOOK_KEY_KBMACROLATER_MSG";
inline constexpr std::wstring_view kHookMouSingleKeyName = L"WM_HOOK_MOU_SINGLEKEY_MSG";
inline constexpr std::wstring_view kHookMouHitKeyName = L"WM_HOOK_MOU_HITKEY_MSG";
inline constexpr std::wstring_view kHookMouKbMacroName = L"WM_HOOK_MOU_KBMACRO_MSG";
inline constexpr std::wstring_view kHookMouMsMacroName = L"WM_HOOK_MOU_MSMACRO_MSG";
inline constexpr std::wstring_view kHookKeyMsMacroSingleName = L"WM_HOOK_KEY_MSMACROSINGLE_MSG";
inline constexpr std::wstring_view kHookKeyMsMacroPreviousName =
    L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG";
inline constexpr std::wstring_view kHookKeyMsMacroLaterName = L"WM_HOOK_KEY_MSMACROLATER_MSG";

// ---- Registered names: mouse messages of the hook component ----

inline constexpr std::wstring_view kMouseRButtonDownName = L"UWM_MOUSERBUTTONDOWN_USER_MSG";
inline constexpr std::wstring_view kMouseLButtonUpName = L"UWM_MOUSELBUTTONUP_USER_MSG";
inline constexpr std::wstring_view kMouseLButtonDownName = L"UWM_MOUSELBUTTONDOWN_USER_MSG";
inline constexpr std::wstring_view kMouseRButtonUpName = L"UWM_MOUSERBUTTONUP_USER_MSG";
inline constexpr std::wstring_view kMouseMoveName = L"UWM_MOUSEMOVE_USER_MSG";

// ---- Registered names: game messages (all four share one handler) ----

inline constexpr std::wstring_view kGameStartName = L"Game_Start";
inline constexpr std::wstring_view kGameEndName = L"Game_End";
inline constexpr std::wstring_view kGameKillName = L"Game_Kill";
inline constexpr std::wstring_view kGameDeathName = L"Game_Death";

inline constexpr std::array<std::wstring_view, 4> kGameMessageNames = {
    kGameStartName, kGameEndName, kGameKillName, kGameDeathName};

// The messages the main window lets in from other programs, in the order it admits them:
// the four entry-point messages other programs send, then the 20 hook and mouse entries
// (the right-button-down name appears twice; the list keeps both).
inline constexpr std::array<std::wstring_view, 24> kCrossProcessMessageNames = {
    kSoftwareIdMessageName,      kRelayToSettingsMessageName,  kLightControlAnnounceMessageName,
    kWorkToolQueryMessageName,   kHookKeySingleKeyName,        kHookKeyHitKeyName,
    kHookKeyKbMacroName,         kHookKeyMsMacroName,          kHookKeyKbMacroSingleName,
    kHookKeyKbMacroPreviousName, kHookKeyKbMacroLaterName,     kHookMouSingleKeyName,
    kHookMouHitKeyName,          kHookMouKbMacroName,          kHookMouMsMacroName,
    kHookKeyMsMacroSingleName,   kHookKeyMsMacroPreviousName,  kHookKeyMsMacroLaterName,
    kMouseRButtonDownName,       kMouseLButtonUpName,          kMouseLButtonDownName,
    kMouseRButtonUpName,         kMouseRButtonDownName,        kMouseMoveName};

// The numbers of every registered message above, for this process.
struct AppMessageNumbers {
  MessageId softwareId = 0;
  MessageId relayToSettings = 0;
  MessageId lightControlAnnounce = 0;
  MessageId lightControlRequest = 0;
  MessageId workToolQuery = 0;
  MessageId audioCapture = 0;

  MessageId hookKeySingleKey = 0;
  MessageId hookKeyHitKey = 0;
  MessageId hookKeyKbMacro = 0;
  MessageId hookKeyMsMacro = 0;
  MessageId hookKeyKbMacroSingle = 0;
  MessageId hookKeyKbMacroPrevious = 0;
  MessageId hookKeyKbMacroLater = 0;
  MessageId hookMouSingleKey = 0;
  MessageId hookMouHitKey = 0;
  MessageId hookMouKbMacro = 0;
  MessageId hookMouMsMacro = 0;
  MessageId hookKeyMsMacroSingle = 0;
  MessageId hookKeyMsMacroPrevious = 0;
  MessageId hookKeyMsMacroLater = 0;

  MessageId mouseRButtonDown = 0;
  MessageId mouseLButtonUp = 0;
  MessageId mouseLButtonDown = 0;
  MessageId mouseRButtonUp = 0;
  MessageId mouseMove = 0;

  std::array<MessageId, 4> game{};  // in the order of kGameMessageNames
};

// Registers every name above (once per process; later calls return the same numbers).
const AppMessageNumbers& AppMessages();

}  // namespace lumvey::msg
