// The main window's side of the macro editor: building the editor where a layout names it,
// the services it needs from the window (message boxes, file dialogs, the device hook), the
// action menu's commands, and ending a recording when the user leaves the page.
#include <chrono>

#include "app/main_window.h"
#include "app/msg_wnd.h"
#include "panels/macro_control.h"
#include "platform/input/low_level_input.h"
#include "ui/control_lookup.h"
#include "ui/file_dialog.h"
#include "ui/paint_manager.h"

namespace lumvey::app {

// Builds the editor on the window's paint manager and hands it callbacks that all capture this
// window, so the window must outlive the editor's use of them. A failed build returns null and
// installs no services.
ui::CControlUI* CMainWnd::CreateMacroEditor() {
  panels::CMacroControlUI* editor = panels::BuildMacroControl(&m_pm);
  if (editor == nullptr) return nullptr;
  panels::MacroWindowServices services;
  // True only when the box answers 1 (confirm); withCancel picks the two-button layout.
  services.confirm = [this](const std::wstring& textKey, bool withCancel) {
    return CMsgWnd::Show(GetHWND(), textKey, withCancel ? MsgButtons::kConfirmCancel : MsgButtons::kConfirm,
                         m_pm.GetDPI()) == 1;
  };
  services.openFile = [this](const std::wstring& filter) -> std::optional<std::wstring> {
    ui::FileDialogRequest request{};
    request.owner = GetHWND();
    request.filter = filter;
    return ui::ShowOpenFileDialog(request);
  };
  services.saveFile = [this](const std::wstring& filter, const std::wstring& name) -> std::optional<std::wstring> {
    ui::FileDialogRequest request{};
    request.owner = GetHWND();
    request.filter = filter;
    // The save dialog adds the "mac" extension by default and pre-fills the name the editor
    // suggests.
    request.defaultExt = L"mac";
    request.fileName = name;
    return ui::ShowSaveFileDialog(request);
  };
  services.installHook = [this](int mode) { return InstallMacroHook(mode); };
  services.removeHook = [this] { RemoveMacroHook(); };
  // steady_clock does not jump when the wall clock is changed, so recorded delays stay right; the
  // values only mean something as differences.
  services.nowMs = [] {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  };
  // Subtracts the window rectangle's top-left corner: screen (500,300) with the window at
  // (200,100) gives (300,200).
  services.screenToClient = [this](ui::UiPoint p) {
    const ui::UiRect window = GetWindowRect();
    return ui::UiPoint{p.x - window.left, p.y - window.top};
  };
  editor->SetServices(std::move(services));
  return editor;
}

panels::CMacroControlUI* CMainWnd::SelectedMacroEditor() const {
  panels::CDevicePageUI* page = SelectedPage();
  return page != nullptr ? page->MacroEditor() : nullptr;
}

// Goes over every page, not only the selected one, finds controls by the class name
// "MacroControlUI" and stops each one that casts to the editor type.
void CMainWnd::StopMacroRecording() {
  for (const auto& p : m_pages) {
    for (ui::CControlUI* c : m_pm.FindSubControlsByClass(p.page, L"MacroControlUI")) {
      if (auto* editor = dynamic_cast<panels::CMacroControlUI*>(c)) editor->StopRecording();
    }
  }
}

// False when no page is selected or the page has no editor, so the command is left to other
// handlers.
bool CMainWnd::OnMacroMenuCommand(const std::wstring& name) {
  panels::CMacroControlUI* editor = SelectedMacroEditor();
  return editor != nullptr && editor->OnMenuCommand(name);
}

bool CMainWnd::InstallMacroHook(int mode) {
  // Device switching and the profile bar wait until the recording ends.
  if (auto* options = ui::FindControlAs(m_pm, L"device_select_layout")) options->SetEnabled(false);
  if (auto* profiles = ui::FindControlAs(m_pm, L"DeviceProfileItem")) profiles->SetEnabled(false);
  // The hook counts as installed only when SetHook returns exactly 1.
  return m_hook.SetHook(mode, GetHWND(), true, true) == 1;
}

void CMainWnd::RemoveMacroHook() {
  // Hooks are removed only outside kSingleKey mode; the two controls are enabled again either way.
  if (m_hook.Mode() != CDeviceHook::kSingleKey) m_hook.RemoveHooks();
  if (auto* options = ui::FindControlAs(m_pm, L"device_select_layout")) options->SetEnabled(true);
  if (auto* profiles = ui::FindControlAs(m_pm, L"DeviceProfileItem")) profiles->SetEnabled(true);
}

}  // namespace lumvey::app

namespace lumvey::app {

// Messages of no record mode return false so other handlers see them. Recording messages are
// always consumed, even with no editor or a zero l.
bool CMainWnd::OnMacroHookMessage(MessageId m, WParam w, LParam l) {
  const int mode = HookModeOfMacroMessage(m);
  if (mode == 0) return false;
  panels::CMacroControlUI* editor = SelectedMacroEditor();
  if (editor == nullptr || l == 0) return true;
  if (IsMacroMouseMessage(m)) {
    // l carries a pointer to the hook's mouse record; w, the mouse message id, is passed on as it
    // is.
    const auto* record = reinterpret_cast<const input::MouseHookRecord*>(l);
    // The X button number rides in the high 16 bits of the mouse data.
    editor->OnHookMouse(mode, static_cast<uint32_t>(w), {record->x, record->y},
                        static_cast<int>(record->mouseData >> 16));
  } else {
    const auto* record = reinterpret_cast<const input::KeyboardHookRecord*>(l);
    // Key and system-key downs are presses; every other keyboard message counts as a release.
    const bool down = w == CDeviceHook::kKeyDown || w == CDeviceHook::kSysKeyDown;
    // Only the low 16 bits of the scan code are passed on, with the extended-key flag taken from
    // the record's flags.
    editor->OnHookKey(mode, down, static_cast<uint16_t>(record->scanCode & 0xFFFF),
                      (record->flags & input::kExtendedKeyFlag) != 0);
  }
  return true;
}

// Matches the message against each record mode's keyboard and mouse message; 0 means none matched,
// which OnMacroHookMessage takes as not a macro message.
int CMainWnd::HookModeOfMacroMessage(MessageId m) {
  for (int mode : {CDeviceHook::kRecordAppend, CDeviceHook::kRecordBefore, CDeviceHook::kRecordAfter,
                   CDeviceHook::kRecordReplace}) {
    if (m == CDeviceHook::KeyboardMessageFor(mode) || m == CDeviceHook::MouseMessageFor(mode)) return mode;
  }
  return 0;
}

// True only for the mouse message of one of the four record modes; their keyboard messages return
// false.
bool CMainWnd::IsMacroMouseMessage(MessageId m) {
  for (int mode : {CDeviceHook::kRecordAppend, CDeviceHook::kRecordBefore, CDeviceHook::kRecordAfter,
                   CDeviceHook::kRecordReplace}) {
    if (m == CDeviceHook::MouseMessageFor(mode)) return true;
  }
  return false;
}

}  // namespace lumvey::app
