#pragma once
// The key assignment panel ("KeySetControl" in the layouts): shows one key's assignment in
// its controls and builds the assignment record back from them. The device page tells it
// which key is edited and hands the record it builds to the device; the panel owns no
// device traffic. The rules themselves are in keyset_rules.h.
#include <functional>
#include <string>
#include <vector>

#include "panels/keyset_rules.h"
#include "ui/control_lookup.h"
#include "ui/layouts.h"

namespace lumvey::ui {
class CComboUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace lumvey::ui

namespace lumvey::ui {
class CPaintManagerUI;
}  // namespace lumvey::ui

namespace lumvey::panels {

inline constexpr wchar_t kKeySetControlLayout[] = L"XML\\CustomControlXML\\KeySetControl.xml";

class CKeySetControlUI final : public ui::CHorizontalLayoutUI {
 public:
  static constexpr wchar_t kInterface[] = L"KeySetControl";
  static constexpr int kKeyboard = 1;
  static constexpr int kMouse = 2;

  ui::CDuiString GetClass() const override { return L"KeySetControlUI"; }
  void* GetInterface(const ui::CDuiString& name) override;

  // 1 keyboard (no DPI and gun key functions), 2 mouse.
  void SetDeviceKind(int kind);
  int DeviceKind() const { return m_kind; }
  // Replaces the macro list (nothing selected).
  void FillMacroList(const std::vector<std::wstring>& names);
  const std::vector<std::wstring>& MacroNames() const { return m_macroNames; }
  // Opens a key: shows `current`, remembering `defaults` for Show default.
  void EditKey(uint16_t key, const keyset::KeyRecord& current, const keyset::KeyRecord& defaults);
  bool Editing() const { return m_editing; }
  uint16_t EditedKey() const { return m_current.key; }
  void ShowDefault();
  void ShowCurrent();
  // Builds the record from the controls and keeps it as the current record.
  keyset::KeyRecord BuildRecord();
  const keyset::KeyRecord& CurrentRecord() const { return m_current; }
  const keyset::KeyRecord& DefaultRecord() const { return m_default; }
  void EnableButtons(bool enabled);

  // "keyset_function_combo" chose a function: its page shows (the keyboard-key page starts
  // empty).
  void OnFunctionChosen();
  // "keyset_macro_over_combo" chose a run mode: the repeat count shows for item 4 only.
  void OnRunModeChosen();
  // A modifier option was selected: it becomes the only selected one.
  void OnModifierChosen(int option);
  // A captured key (scan code and extended flag of the low-level keyboard record). False
  // when the key cannot be assigned (it is ignored). The record is built, not sent.
  bool TakeCapturedKey(uint32_t scanCode, bool extended);

  // Message boxes over the main window (confirm only): the window gives the panel the way
  // to show one; the text is a language key or a text already resolved.
  using MessageBox = std::function<void(const std::wstring& text)>;
  void SetMessageBox(MessageBox box) { m_messageBox = std::move(box); }
  void ShowMessage(const std::wstring& text);
  // The language text of `key` with its "%d" replaced by `number`.
  std::wstring FormatMessage(const std::wstring& key, int number);

  // The controls as plain state, and back (tests and the device page use them too).
  keyset::PanelState ReadState();
  void WriteState(const keyset::PanelState& state);

 private:
  void FindControls();
  // A control of the panel by name (ui::FindControlAs: a miss is traced and recorded).
  template <typename T>
  T* FindAs(const std::wstring& name) {
    return ui::FindControlAs<T>(GetManager(), const_cast<CKeySetControlUI*>(this), name);
  }
  ui::CControlUI* Find(const std::wstring& name) { return FindAs<ui::CControlUI>(name); }
  void Show(const keyset::KeyRecord& record, bool asCurrent);
  void ShowPage(int page);
  void WriteKeyFields(const keyset::PanelState& state);
  int MacroCount();
  std::wstring Resolve(const std::wstring& nameKey);

  MessageBox m_messageBox;
  std::vector<std::wstring> m_macroNames;
  bool m_found = false;
  bool m_editing = false;
  int m_kind = kKeyboard;
  keyset::KeyRecord m_current;
  keyset::KeyRecord m_default;
  // The key shown in "keyset_keyboard_text_edit" (its language key and usage).
  std::wstring m_keyNameKey;
  uint8_t m_keyUsage = 0;

  ui::CControlUI* m_area = nullptr;  // "keyset_layout": the function area
  ui::CComboUI* m_function = nullptr;
  ui::CTabLayoutUI* m_pages = nullptr;
};

// Builds the panel from its layout on `manager` (no parent); null when the layout is missing
// or its root is not the panel.
CKeySetControlUI* BuildKeySetControl(ui::CPaintManagerUI* manager);

}  // namespace lumvey::panels
