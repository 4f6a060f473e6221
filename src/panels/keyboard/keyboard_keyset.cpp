// The keyboard page's side of the key assignment panel: a key clicked on the picture opens
// for editing with its current and factory records, every apply hands the built record to
// the keyboard's key list, and "key_butt_prosave" writes the macros, then the key table,
// and saves the profile.
#include <string>

#include "devices/macro_image.h"
#include "panels/keyboard/keyboard_page.h"
#include "panels/keyset_control.h"
#include "platform/input/low_level_input.h"
#include "platform/trace/trace.h"
#include "ui/option.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {

using namespace lumvey::profiles;
namespace {

keyset::KeyRecord CurrentOf(const KeyAssignmentRecord& k) { return {k.KeyPosition, k.Type, k.Code1, k.Code2, k.Spare}; }
keyset::KeyRecord DefaultOf(const KeyAssignmentRecord& k) {
  return {k.DefaultKeyPosition, k.DefaultType, k.DefaultCode1, k.DefaultCode2, k.DefaultSpare};
}

// The hook's key-down messages (plain and with Alt held).
constexpr ui::WParam kKeyDown = 0x100;
constexpr ui::WParam kSysKeyDown = 0x104;

}  // namespace

void CKeyboardPageUI::AttachKeySetPanel() {
  ui::CControlUI* holder = FindPageControl(L"KeySetControlItem");
  m_keySet = nullptr;
  if (holder == nullptr || GetManager() == nullptr) return;
  for (ui::CControlUI* c : GetManager()->FindSubControlsByClass(holder, L"KeySetControlUI")) {
    if ((m_keySet = dynamic_cast<CKeySetControlUI*>(c)) != nullptr) break;
  }
  if (m_keySet == nullptr) return;
  m_keySet->SetDeviceKind(CKeySetControlUI::kKeyboard);
  FillKeySetMacros();
  m_keySet->EnableButtons(false);
}

void CKeyboardPageUI::FillKeySetMacros() {
  if (m_keySet == nullptr) return;
  m_device.LoadNameLists();
  m_keySet->FillMacroList(m_device.MacroNames());
}

void CKeyboardPageUI::FollowMacroNames() {
  if (m_keySet == nullptr) return;
  const std::vector<std::wstring> names = m_device.MacroNames();
  if (names == m_keySet->MacroNames()) return;
  // A macro was made, renamed or deleted on the macro tab while a key is open here: keys that
  // used a deleted macro went back to their default and the others were renumbered, so the
  // key is shown again as the keyboard now has it.
  if (m_keySet->Editing()) {
    OpenKeyForEditing(m_keySet->EditedKey());
  } else {
    m_keySet->FillMacroList(names);
  }
}

void CKeyboardPageUI::OpenKeyForEditing(int position) {
  if (m_keySet == nullptr) return;
  const auto keys = m_device.Keys();
  if (position < 0 || static_cast<size_t>(position) >= keys.size()) return;
  FillKeySetMacros();
  const KeyAssignmentRecord& key = keys[static_cast<size_t>(position)];
  m_keySet->EditKey(static_cast<uint16_t>(position), CurrentOf(key), DefaultOf(key));
  m_keySet->EnableButtons(false);
}

void CKeyboardPageUI::ApplyKeyAssignment() {
  if (m_keySet == nullptr || !m_keySet->Editing()) return;
  const keyset::KeyRecord record = m_keySet->BuildRecord();
  auto keys = m_device.Keys();
  if (record.key >= keys.size()) return;
  KeyAssignmentRecord& key = keys[record.key];
  key.Type = record.type;
  key.Code1 = record.p1;
  key.Code2 = record.p2;
  m_device.SetKeys(std::move(keys));
  RefreshOnWindowThread();
  m_keySet->EnableButtons(true);
}

void CKeyboardPageUI::SaveKeyTable() {
  // The keyboard decides the order: the macros the keys use, the key table, the profile.
  const devices::ChangeResult r = m_device.WriteKeysWithMacros();
  if (r.macroBytesTooMany == 0) {
    if (r.macroImageFailed && m_keySet != nullptr) m_keySet->ShowMessage(L"message_text_7");
    if (!r.saved) trace::Write(L"keyboard page: the profile could not be saved");
    return;
  }
  if (m_keySet == nullptr) return;
  // Too many macro events for the keyboard's macro memory: nothing was sent or kept.
  const int tooMany = devices::EventsTooMany(r.macroBytesTooMany, r.macroCapacity);
  m_keySet->ShowMessage(m_keySet->FormatMessage(L"message_text_16", tooMany));
  if (m_keySet->Editing()) {
    m_keySet->ShowDefault();
    ApplyKeyAssignment();
  }
}

bool CKeyboardPageUI::HandleKeySetRoute(const Route& route, ui::TNotifyUI& msg) {
  if (m_keySet == nullptr || msg.pSender == nullptr) return false;
  const std::wstring name = msg.pSender->GetName();
  if (route.target == RouteTarget::kKeySetPanel) {
    if (msg.sType == ui::notify::kClick) {
      if (name == L"key_butt_keysave") ApplyKeyAssignment();
      else if (name == L"key_butt_keydefalut") m_keySet->ShowDefault();
      else if (name == L"key_butt_keycancel") m_keySet->ShowCurrent();
      else if (name == L"key_butt_prosave") SaveKeyTable();
      else return false;
      return true;
    }
    if (msg.sType == ui::notify::kSelectChanged && route.prefix && route.index >= 0 && route.index <= 4) {
      // The group also reports the option that lost its selection: only the new one applies.
      auto* option = dynamic_cast<ui::COptionUI*>(msg.pSender);
      if (option == nullptr || !option->IsSelected()) return true;
      m_keySet->OnModifierChosen(route.index);
      ApplyKeyAssignment();
      return true;
    }
    return false;
  }
  // A choice that applies at once (combo item, number edit left).
  if (msg.sType == ui::notify::kItemSelect) {
    if (name == L"keyset_function_combo") m_keySet->OnFunctionChosen();
    if (name == L"keyset_macro_over_combo") m_keySet->OnRunModeChosen();
  }
  ApplyKeyAssignment();
  return true;
}

bool CKeyboardPageUI::OnKeyCapture(ui::WParam keyMessage, ui::LParam record) {
  if (m_keySet == nullptr || record == 0) return false;
  // A key is taken when it goes down; its release changes nothing.
  if (keyMessage != kKeyDown && keyMessage != kSysKeyDown) return true;
  const auto* key = reinterpret_cast<const input::KeyboardHookRecord*>(record);
  m_keySet->TakeCapturedKey(key->scanCode, (key->flags & input::kExtendedKeyFlag) != 0);
  return true;
}

}  // namespace lumvey::panels
