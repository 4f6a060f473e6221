#pragma once
// CMacroControlUI: the macro editor of the keyboard page (the root of
// "XML\CustomControlXML\MacroControl.xml"). On the left the device's macro library
// ("macro_name_list") with new, delete, rename, import and export; on the right the events
// of the selected macro ("macro_action_list", one "macro_action" row per event) with live
// recording, hand-made mouse rows, reordering, and save / cancel.
//
// The editor does not know the window it lives in: the page gives it an IMacroHost (the
// device's data, key list and profiles) and the main window gives it MacroWindowServices
// (message boxes, file dialogs, the device hook). Everything runs on the window thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panels/macro_recording.h"
#include "panels/notification_routes.h"
#include "profiles/macro_library.h"
#include "profiles/profile_records.h"
#include "ui/control_lookup.h"
#include "ui/layouts.h"
#include "ui/ui_event.h"

namespace lumvey::ui {
class CListUI;
class CPaintManagerUI;
}  // namespace lumvey::ui

namespace lumvey::profiles {
class CBasicProfiledata;
}

namespace lumvey::panels {

inline constexpr wchar_t kMacroControlLayout[] = L"XML\\CustomControlXML\\MacroControl.xml";
inline constexpr wchar_t kMacroActionMenu[] = L"XML\\Menus\\macro_action_menu.xml";
inline constexpr wchar_t kMacroFileFilter[] = L"Macro Files(*.mac)";

// What the editor needs from the device it edits macros for.
class IMacroHost {
 public:
  virtual ~IMacroHost() = default;
  // The device's data folder (ending in '/'): "macro.config" and the ".mac" files.
  virtual std::wstring MacroFolder() const = 0;
  // The key list of the profile in use, and taking a changed one back.
  virtual std::vector<profiles::KeyAssignmentRecord> CurrentKeys() const = 0;
  virtual void SetCurrentKeys(std::vector<profiles::KeyAssignmentRecord> keys) = 0;
  // Every profile file of the device in list order and the position of the one in use
  // (-1 when the list cannot be read).
  virtual std::vector<std::wstring> ProfilePaths(int* selected) const = 0;
  // The profile object whose second entry loads and saves the other profiles.
  virtual profiles::CBasicProfiledata& ProfileObject() = 0;
  // The library changed: the device reloads its name lists, the key assignment panel
  // its macro list.
  virtual void MacroListChanged() = 0;
  // The current key list changed: the key table goes to the device and the profile is saved.
  virtual void WriteKeysAndSave() = 0;
};

// What the editor needs from the main window.
struct MacroWindowServices {
  // Shows the message of a text key; true for OK.
  std::function<bool(const std::wstring& textKey, bool withCancel)> confirm;
  // File dialogs with a filter such as "Macro Files(*.mac)"; nothing when cancelled.
  std::function<std::optional<std::wstring>(const std::wstring& filter)> openFile;
  std::function<std::optional<std::wstring>(const std::wstring& filter, const std::wstring& proposedName)> saveFile;
  // Installs the device hook in a recording mode (4, 8, 16, 32), removes it; while it is
  // installed device switching and the profile bar are disabled.
  std::function<bool(int mode)> installHook;
  std::function<void()> removeHook;
  // A millisecond clock for the pauses between recorded events.
  std::function<uint64_t()> nowMs;
  // The hook reports mouse points on the screen; the editor's controls are in client pixels.
  std::function<ui::UiPoint(ui::UiPoint)> screenToClient;
};

class CMacroControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr wchar_t kInterface[] = L"MacroControl";

  CMacroControlUI();
  ~CMacroControlUI() override;
  ui::CDuiString GetClass() const override { return L"MacroControlUI"; }
  void* GetInterface(const ui::CDuiString& name) override;

  void SetServices(MacroWindowServices services) { m_services = std::move(services); }
  // Connects the editor to its device and fills the macro list from the library.
  void Attach(IMacroHost* host);

  // A notification the main window routed to the macro editor; false when not the editor's.
  bool HandleRoute(const Route& route, ui::TNotifyUI& msg);
  // A command of the action menu ("redio_previous_record_time", "left_click", ...).
  bool OnMenuCommand(const std::wstring& command);

  // The device hook's reports while recording (window thread): a key press or release with
  // its scan code and extended bit, a mouse button (window message, screen point, X-button
  // number).
  void OnHookKey(int mode, bool down, uint16_t scanCode, bool extended);
  void OnHookMouse(int mode, uint32_t message, ui::UiPoint screenPoint, int xButton);

  void StartRecording(RecordMode mode, TimeMode time);
  // Ends a recording (if one runs) and saves the selected macro.
  void StopRecording();
  bool Recording() const { return m_recorder.Recording(); }

  // ---- state for tests ----
  const profiles::CMacroLibrary& Library() const { return m_library; }
  std::vector<ActionRow> Rows() const;
  int SelectedRow() const;

  // ---- the library operations of the buttons ----
  void NewMacro();
  void DeleteMacro();
  void RenameMacro();
  void ImportMacro();
  void ExportMacro();
  void SaveMacro();
  void LoadSelectedMacro();

 private:
  class ListRows;
  // A control of the panel by name (ui::FindControlAs: a miss is traced and recorded).
  template <typename T>
  T* FindAs(const std::wstring& name) const {
    return ui::FindControlAs<T>(GetManager(), const_cast<CMacroControlUI*>(this), name);
  }
  ui::CControlUI* Find(const std::wstring& name) const { return FindAs<ui::CControlUI>(name); }
  void ShowMacroList();
  void OnMacroSelected();
  void EnableActions(bool enabled);
  void ShowRecordingState(bool recording);
  ui::CControlUI* MakeRow(const ActionRow& row) const;
  void ShowRow(ui::CControlUI* rowControl, const ActionRow& row) const;
  void MoveSelectedRow(int to);
  void InsertManual(const profiles::MacroEvent& event);
  void InsertCursorMove(CursorMove direction, const wchar_t* edit);
  uint16_t ReadConstantDelay();
  void OnDelayEdited(ui::CControlUI* edit);
  void ShowActionMenu(ui::UiPoint clientPoint);
  uint64_t Now() const;

  IMacroHost* m_host = nullptr;
  MacroWindowServices m_services;
  profiles::CMacroLibrary m_library;
  CMacroRecorder m_recorder;
  ui::CListUI* m_names = nullptr;
  ui::CListUI* m_actions = nullptr;
};

// Builds the editor from its layout for `manager` (the main window's paint manager, no
// parent); null when the layout is missing or has another root.
CMacroControlUI* BuildMacroControl(ui::CPaintManagerUI* manager);

}  // namespace lumvey::panels
