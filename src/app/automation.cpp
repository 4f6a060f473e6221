/*
 * Carries out automation requests on the main window the way a user's mouse and keyboard would.
 * Each action looks the control up by name with Find(). Reachable() then checks that the control
 * is visible, enabled, not behind a message box and actually under its own centre. Finally the
 * action feeds synthetic input to the paint manager that owns the control, or sets the value and
 * sends the notification the control itself would send. Queries such as Text, IsVisible,
 * IsSelected and Value only need the control to exist. Failures come back as an AutomationReply
 * whose text names the control and the reason.
 */
#include "app/automation.h"

#include <functional>
#include <map>

#include "app/main_window.h"
#include "app/msg_wnd.h"
#include "platform/input/low_level_input.h"
#include "platform/messages/window_messages.h"
#include "platform/text/utf8.h"
#include "ui/combo.h"
#include "ui/control_lookup.h"
#include "ui/file_dialog_answers.h"
#include "ui/list.h"
#include "ui/menu_wnd.h"
#include "ui/option.h"
#include "ui/paint_manager.h"
#include "ui/slider.h"
#include "ui/window_messages.h"

namespace lumvey::app {
namespace {

using ipc::AutomationReply;

// Not ok, the reason, and an empty payload.
AutomationReply Fail(std::string why) { return {false, std::move(why), {}}; }

// Integer midpoint: left 10 and right 31 give x 20.
ui::UiPoint Centre(const ui::CControlUI* c) {
  const ui::UiRect& r = c->GetPos();
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// One synthetic event for the paint manager; point and key default to the origin and 0.
void Input(ui::CPaintManagerUI& pm, ui::InputType type, ui::UiPoint point = {}, int key = 0) {
  ui::InputEvent e;
  e.type = type;
  e.point = point;
  e.key = key;
  pm.HandleInput(e);
}

// Linux input key names (as in linux/input-event-codes.h) to the virtual keys the controls
// take.
int VirtualKeyOf(const std::string& name) {
  static const std::map<std::string, int> keys = {
      {"KEY_BACKSPACE", ui::kKeyBack}, {"KEY_TAB", ui::kKeyTab},       {"KEY_ENTER", ui::kKeyReturn},
      {"KEY_ESC", ui::kKeyEscape},     {"KEY_SPACE", ui::kKeySpace},   {"KEY_PAGEUP", ui::kKeyPrior},
      {"KEY_PAGEDOWN", ui::kKeyNext},  {"KEY_END", ui::kKeyEnd},       {"KEY_HOME", ui::kKeyHome},
      {"KEY_LEFT", ui::kKeyLeft},      {"KEY_UP", ui::kKeyUp},         {"KEY_RIGHT", ui::kKeyRight},
      {"KEY_DOWN", ui::kKeyDown},      {"KEY_DELETE", ui::kKeyDelete},
  };
  if (const auto it = keys.find(name); it != keys.end()) return it->second;
  // A one-character suffix is taken as the virtual key itself: "KEY_A" gives 'A' and "KEY_7" gives
  // '7'. "KEY_F1" is six characters long and lower-case suffixes fail, so both give 0.
  if (name.size() == 5 && name.rfind("KEY_", 0) == 0) {
    const char c = name[4];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;  // letters and digits
  }
  return 0;
}

// Shown: the control and every container above it are visible.
bool Shown(const ui::CControlUI* c) {
  for (; c != nullptr; c = c->GetParent()) {
    if (!c->IsVisible()) return false;
  }
  return true;
}

// The control of that name a user would see: every device page has its own selector option
// and panels under the same names, of which at most one is on screen. The first shown one,
// else the first in the tree.
ui::CControlUI* FindShownByName(ui::CControlUI* root, const std::wstring& name) {
  ui::CControlUI* first = nullptr;
  ui::CControlUI* shown = nullptr;
  // Depth-first, parents before children; a std::function so that the lambda can call itself. The
  // walk stops at the first shown match, while first keeps the earliest match in that order.
  std::function<void(ui::CControlUI*)> walk = [&](ui::CControlUI* c) {
    if (shown != nullptr || c == nullptr) return;
    if (c->GetName() == name) {
      if (first == nullptr) first = c;
      if (Shown(c)) {
        shown = c;
        return;
      }
    }
    // Only containers answer to the IContainer interface; other controls end the descent.
    if (auto* container = static_cast<ui::IContainerUI*>(c->GetInterface(L"IContainer"))) {
      for (int i = 0; i < container->GetCount(); ++i) walk(container->GetItemAt(i));
    }
  };
  walk(root);
  return shown != nullptr ? shown : first;
}

}  // namespace

// Precedence runs open menu, then message box, then the selected device page, then the first shown
// control in the whole tree, then any control of that name. The paint manager is returned with the
// control so that input goes to the window that owns it. The last step may return a null control.
MainWindowAutomation::Found MainWindowAutomation::Find(const std::string& name) const {
  const std::wstring wide = text::FromUtf8(name);
  // An open menu is on top of everything and takes the click.
  if (ui::CMenuWnd* menu = ui::CMenuWnd::Shown()) {
    if (auto* c = menu->GetPaintManager()->FindControl(wide)) return {c, menu->GetPaintManager()};
  }
  if (CMsgWnd* box = CMsgWnd::Current()) {
    if (auto* c = box->GetPaintManager()->FindControl(wide)) return {c, box->GetPaintManager()};
  }
  ui::CPaintManagerUI* pm = m_window.GetPaintManager();
  if (panels::CDevicePageUI* page = m_window.SelectedPage()) {
    if (auto* c = pm->FindSubControlByName(page, wide)) return {c, pm};
  }
  if (auto* c = FindShownByName(pm->GetRoot(), wide)) return {c, pm};
  return {pm->FindControl(wide), pm};
}

AutomationReply MainWindowAutomation::Reachable(const Found& f, const std::string& name) const {
  if (f.control == nullptr) return Fail("no control named " + name);
  if (!f.control->IsVisible()) return Fail(name + " is hidden");
  if (!f.control->IsEnabled()) return Fail(name + " is disabled");
  // While a message box is open, only controls in the box's own paint manager can be reached.
  if (CMsgWnd::Current() != nullptr && f.manager != CMsgWnd::Current()->GetPaintManager()) {
    return Fail(name + " is behind a message box");
  }
  // First case: the hit test lands on the control or on something inside it, such as a label
  // inside a button; walking up from the hit reaches the control.
  for (ui::CControlUI* hit = f.manager->FindControl(Centre(f.control)); hit != nullptr; hit = hit->GetParent()) {
    if (hit == f.control) return {};
  }
  // A control that takes no mouse input itself (a label) counts as reached when the point
  // is inside it.
  const ui::CControlUI* hit = f.manager->FindControl(Centre(f.control));
  // Second case: the hit lands on a container of the control; walking up from the control reaches
  // the hit.
  for (const ui::CControlUI* c = f.control; hit != nullptr && c != nullptr; c = c->GetParent()) {
    if (c == hit) return {};
  }
  return Fail(name + " is covered by another control");
}

void MainWindowAutomation::ClickAt(const Found& f) const {
  const ui::UiPoint p = Centre(f.control);
  // The move comes first so the control is hovered before it is pressed and released at the same
  // point.
  Input(*f.manager, ui::InputType::kMouseMove, p);
  Input(*f.manager, ui::InputType::kButtonDown, p);
  Input(*f.manager, ui::InputType::kButtonUp, p);
}

AutomationReply MainWindowAutomation::Click(const std::string& control) {
  const Found f = Find(control);
  if (auto r = Reachable(f, control); !r.ok) return r;
  ClickAt(f);
  return {};
}

AutomationReply MainWindowAutomation::SelectItem(const std::string& control, int32_t index) {
  const Found f = Find(control);
  if (auto r = Reachable(f, control); !r.ok) return r;
  auto* combo = dynamic_cast<ui::CComboUI*>(f.control);
  // A control that casts to both a list and a combo is handled as a combo.
  if (auto* list = dynamic_cast<ui::CListUI*>(f.control); list != nullptr && combo == nullptr) {
    if (index < 0 || index >= list->GetCount()) return Fail(control + " has no item " + std::to_string(index));
    list->SelectItem(index, false, true);
    return {};
  }
  if (combo == nullptr) return Fail(control + " is not a combo box");
  if (index < 0 || index >= combo->GetCount()) return Fail(control + " has no item " + std::to_string(index));
  combo->SelectItem(index, false, true);
  return {};
}

AutomationReply MainWindowAutomation::SetSelected(const std::string& control, bool on) {
  const Found f = Find(control);
  if (auto r = Reachable(f, control); !r.ok) return r;
  auto* option = dynamic_cast<ui::COptionUI*>(f.control);
  if (option == nullptr) return Fail(control + " is not an option");
  // The click happens only when the state differs. The state is checked again afterwards because a
  // click may not change it, for example clearing an option; that case is reported rather than
  // forced.
  if (option->IsSelected() != on) ClickAt(f);
  if (option->IsSelected() != on) return Fail(control + " cannot be " + (on ? "selected" : "cleared") + " by a click");
  return {};
}

AutomationReply MainWindowAutomation::SetText(const std::string& control, const std::string& text) {
  const Found f = Find(control);
  if (auto r = Reachable(f, control); !r.ok) return r;
  // The order matters: click for focus, set the text, send the change notification, then drop the
  // focus as an edit would on leaving.
  ClickAt(f);  // takes the focus as a user's click does
  f.control->SetText(text::FromUtf8(text));
  f.manager->SendNotify(f.control, ui::notify::kTextChanged);
  f.manager->SetFocus(nullptr);  // the focus loss the edit then gets
  return {};
}

AutomationReply MainWindowAutomation::SetValue(const std::string& control, int32_t value) {
  const Found f = Find(control);
  if (auto r = Reachable(f, control); !r.ok) return r;
  auto* slider = dynamic_cast<ui::CProgressUI*>(f.control);
  if (slider == nullptr) return Fail(control + " is not a slider");
  // Both bounds are inclusive: with 0 to 100, 100 is taken and 101 fails.
  if (value < slider->GetMinValue() || value > slider->GetMaxValue()) {
    return Fail(control + " takes values from " + std::to_string(slider->GetMinValue()) + " to " +
                std::to_string(slider->GetMaxValue()));
  }
  // The value is set directly, with no drag, and then notified as a user change would be.
  slider->SetValue(value);
  f.manager->SendNotify(f.control, ui::notify::kValueChanged);
  return {};
}

AutomationReply MainWindowAutomation::Text(const std::string& control) {
  const Found f = Find(control);
  // No reachability check: hidden, disabled or covered controls can still be read.
  if (f.control == nullptr) return Fail("no control named " + control);
  return {true, {}, text::ToUtf8(f.control->GetText())};
}

AutomationReply MainWindowAutomation::IsVisible(const std::string& control) {
  const Found f = Find(control);
  if (f.control == nullptr) return Fail("no control named " + control);
  // Only the control's own flag and the window's are checked, not its parents', unlike Shown().
  return {true, {}, f.control->IsVisible() && m_window.IsWindowVisible()};
}

AutomationReply MainWindowAutomation::IsSelected(const std::string& control) {
  const Found f = Find(control);
  if (f.control == nullptr) return Fail("no control named " + control);
  auto* option = dynamic_cast<ui::COptionUI*>(f.control);
  if (option == nullptr) return Fail(control + " is not an option");
  return {true, {}, option->IsSelected()};
}

AutomationReply MainWindowAutomation::Value(const std::string& control) {
  const Found f = Find(control);
  if (f.control == nullptr) return Fail("no control named " + control);
  auto* slider = dynamic_cast<ui::CProgressUI*>(f.control);
  if (slider == nullptr) return Fail(control + " has no value");
  return {true, {}, static_cast<int32_t>(slider->GetValue())};
}

AutomationReply MainWindowAutomation::Screenshot(const std::string& path) {
  if (path.empty()) return Fail("no path");
  // The payload is false when no screenshot callback is set or it fails.
  return {true, {}, m_screenshot && m_screenshot(path)};
}

AutomationReply MainWindowAutomation::Key(const std::string& evdevKeyName, bool down) {
  // As the Qt host delivers a key: the controls' virtual key (0 when they have none) and
  // the physical key, as a key message to the window, where a key hook sees it first.
  const int key = VirtualKeyOf(evdevKeyName);
  const int native = input::EvdevCodeFromName(evdevKeyName).value_or(0);
  // One of the two codes is enough; only a name known to neither mapping fails.
  if (key == 0 && native == 0) return Fail("unknown key " + evdevKeyName);
  ui::InputEvent e;
  e.type = down ? ui::InputType::kKeyDown : ui::InputType::kKeyUp;
  e.key = key;
  e.nativeKey = native;
  const ui::WindowMessage m = ui::MessageFromInput(e);
  // An open message box gets the key instead of the main window.
  const msg::Hwnd window = CMsgWnd::Current() != nullptr ? CMsgWnd::Current()->GetHWND() : m_window.GetHWND();
  msg::SendMessage(window, m.message, m.wParam, m.lParam);
  return {};
}

AutomationReply MainWindowAutomation::AnswerFileDialog(const std::string& path) {
  // The path is queued for the next file dialog to open; this fails when the queue is full.
  if (!ui::QueueFileDialogAnswer(text::FromUtf8(path))) return Fail("too many file dialog answers wait");
  return {};
}

AutomationReply MainWindowAutomation::RightClick(const std::string& control) {
  const Found f = Find(control);
  if (auto r = Reachable(f, control); !r.ok) return r;
  // The same move, press and release as ClickAt() with the right button, reusing one event.
  ui::InputEvent e;
  e.point = Centre(f.control);
  e.button = ui::MouseButton::kRight;
  e.type = ui::InputType::kMouseMove;
  f.manager->HandleInput(e);
  e.type = ui::InputType::kButtonDown;
  f.manager->HandleInput(e);
  e.type = ui::InputType::kButtonUp;
  f.manager->HandleInput(e);
  return {};
}

AutomationReply MainWindowAutomation::ControlLookups() {
  return {true, {}, ui::FormatControlLookups(ui::ControlLookups())};
}

AutomationReply MainWindowAutomation::Quit() {
  // A message box open at the time is closed as cancelled before the window exits.
  if (CMsgWnd* box = CMsgWnd::Current()) box->Close(ui::IDCANCEL);
  m_window.Exit();
  return {};
}

}  // namespace lumvey::app
