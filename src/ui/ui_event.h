#pragma once
// Events: what the host hands to the paint manager (InputEvent, plain data filled from
// the window system), what the paint manager hands to controls (TEventUI) and what
// controls tell the window (TNotifyUI, by name).
#include <cstdint>

#include "platform/messages/message_types.h"
#include "ui/ui_types.h"

namespace lumvey::ui {

class CControlUI;

using msg::LParam;
using msg::WParam;

// ---- From the host ----

enum class InputType {
  kMouseMove,
  kMouseLeave,   // the pointer left the window
  kButtonDown,
  kButtonUp,
  kDoubleClick,
  kWheel,
  kKeyDown,
  kKeyUp,
  kChar,         // one typed character (after the keyboard layout)
  kFocusIn,      // the window got the keyboard focus
  kFocusOut,     // the window lost it
};

// kBack and kForward are the side buttons (X buttons 1 and 2); controls do not react to them,
// the macro recorder's mouse hook does.
enum class MouseButton { kNone, kLeft, kRight, kMiddle, kBack, kForward };

// Modifier flags of InputEvent::modifiers.
enum : unsigned { kModShift = 1, kModControl = 2, kModAlt = 4 };

// Virtual key codes the controls react to (the values Windows uses, so a host can pass
// its native codes through where they agree).
enum VirtualKey : int {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyReturn = 0x0D,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPrior = 0x21,
  kKeyNext = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
};

struct InputEvent {
  InputType type = InputType::kMouseMove;
  UiPoint point;                       // client pixels
  MouseButton button = MouseButton::kLeft;
  int wheelDelta = 0;                  // 120 per notch, positive away from the user
  int key = 0;                         // VirtualKey for key events (0: none the controls know)
  wchar_t character = 0;               // kChar
  unsigned modifiers = 0;
  // Key events: the physical key as a Linux key code (linux/input-event-codes.h), 0 when the
  // host cannot tell. Key capture and macro recording go by it, whatever the layout.
  int nativeKey = 0;
};

// ---- To controls ----

enum EventType {
  UIEVENT_MOUSEMOVE = 1,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_RBUTTONUP,
  UIEVENT_DBLCLICK,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,
  UIEVENT_KEYDOWN,
  UIEVENT_KEYUP,
  UIEVENT_CHAR,
  UIEVENT_SETFOCUS,
  UIEVENT_KILLFOCUS,
  UIEVENT_TIMER,
  UIEVENT_SETCURSOR,
};

struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  std::uint64_t dwTimestamp = 0;  // milliseconds of the paint manager's clock
  UiPoint ptMouse;
  wchar_t chKey = 0;              // character, or the virtual key for key events
  unsigned wKeyState = 0;         // modifier flags
  WParam wParam = 0;              // timer id; wheel: 1 = towards the user (scroll down)
  LParam lParam = 0;              // wheel: the raw delta
};

// ---- To the window ----

// The names of the notifications the controls send (a notification is routed by name).
namespace notify {
inline constexpr wchar_t kWindowInit[] = L"windowinit";
inline constexpr wchar_t kWindowSize[] = L"windowsize";
inline constexpr wchar_t kClick[] = L"click";
inline constexpr wchar_t kSelectChanged[] = L"selectchanged";
inline constexpr wchar_t kValueChanged[] = L"valuechanged";
inline constexpr wchar_t kMoveValueChanged[] = L"movevaluechanged";
inline constexpr wchar_t kItemSelect[] = L"itemselect";
inline constexpr wchar_t kItemClick[] = L"itemclick";
inline constexpr wchar_t kItemActivate[] = L"itemactivate";
inline constexpr wchar_t kDropDown[] = L"dropdown";
inline constexpr wchar_t kSetFocus[] = L"setfocus";
inline constexpr wchar_t kKillFocus[] = L"killfocus";
inline constexpr wchar_t kTextChanged[] = L"textchanged";
inline constexpr wchar_t kReturn[] = L"return";
inline constexpr wchar_t kTimer[] = L"timer";
inline constexpr wchar_t kMenu[] = L"menu";
inline constexpr wchar_t kTabSelect[] = L"tabselect";
inline constexpr wchar_t kColorChanged[] = L"colorchanged";
inline constexpr wchar_t kScroll[] = L"scroll";
}  // namespace notify

struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;   // the sender's virtual window (see CNotifyPump)
  CControlUI* pSender = nullptr;
  std::uint64_t dwTimestamp = 0;
  UiPoint ptMouse;
  WParam wParam = 0;
  LParam lParam = 0;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees the window's messages before the paint manager does; setting `bHandled` stops them.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual msg::LResult MessageHandler(msg::MessageId uMsg, WParam wParam, LParam lParam,
                                      bool& bHandled) = 0;
};

// Offered the text of every control before the language table is asked; an empty answer
// means "no replacement".
class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  virtual CDuiString QueryControlText(const CDuiString& key, const CDuiString& controlClass) = 0;
};

}  // namespace lumvey::ui
