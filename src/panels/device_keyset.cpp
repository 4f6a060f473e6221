#include "panels/device_keyset.h"

#include <string>

#include "devices/macro_image.h"
#include "families/device_families.h"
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

void DeviceKeySet::Attach(ui::CControlUI* holder) {
  m_panel = nullptr;
  if (holder == nullptr || holder->GetManager() == nullptr) return;
  for (ui::CControlUI* c : holder->GetManager()->FindSubControlsByClass(holder, L"KeySetControlUI")) {
    if ((m_panel = dynamic_cast<CKeySetControlUI*>(c)) != nullptr) break;
  }
  if (m_panel == nullptr) return;
  m_panel->SetDeviceKind(m_device.DeviceType() == families::kTypeMouse ? CKeySetControlUI::kMouse
                                                                       : CKeySetControlUI::kKeyboard);
  FillMacros();
  m_panel->EnableButtons(false);
}

void DeviceKeySet::FillMacros() {
  if (m_panel == nullptr) return;
  m_device.LoadNameLists();
  m_panel->FillMacroList(m_device.MacroNames());
}

void DeviceKeySet::FollowMacroNames() {
  if (m_panel == nullptr) return;
  const std::vector<std::wstring> names = m_device.MacroNames();
  if (names == m_panel->MacroNames()) return;
  // A macro was made, renamed or deleted on the macro tab while a key is open here: keys that
  // used a deleted macro went back to their default and the others were renumbered, so the
  // key is shown again as the device now has it.
  if (m_panel->Editing()) {
    OpenKeyForEditing(m_panel->EditedKey());
  } else {
    m_panel->FillMacroList(names);
  }
}

void DeviceKeySet::OpenKeyForEditing(int position) {
  if (m_panel == nullptr) return;
  const auto keys = m_device.Keys();
  if (position < 0 || static_cast<size_t>(position) >= keys.size()) return;
  FillMacros();
  const KeyAssignmentRecord& key = keys[static_cast<size_t>(position)];
  m_panel->EditKey(static_cast<uint16_t>(position), CurrentOf(key), DefaultOf(key));
  m_panel->EnableButtons(false);
}

void DeviceKeySet::ApplyKeyAssignment() {
  if (m_panel == nullptr || !m_panel->Editing()) return;
  const keyset::KeyRecord record = m_panel->BuildRecord();
  auto keys = m_device.Keys();
  if (record.key >= keys.size()) return;
  KeyAssignmentRecord& key = keys[record.key];
  key.Type = record.type;
  key.Code1 = record.p1;
  key.Code2 = record.p2;
  m_device.SetKeys(std::move(keys));
  if (m_refresh) m_refresh();
  m_panel->EnableButtons(true);
}

void DeviceKeySet::SaveKeyTable() {
  // The device decides the order: the macros the keys use, the key table, the profile.
  const devices::ChangeResult r = m_device.WriteKeysWithMacros();
  if (r.macroBytesTooMany == 0) {
    if (r.macroImageFailed && m_panel != nullptr) m_panel->ShowMessage(L"message_text_7");
    if (!r.saved) trace::Write(L"key assignment: the profile could not be saved");
    return;
  }
  if (m_panel == nullptr) return;
  // Too many macro events for the device's macro memory: nothing was sent or kept.
  const int tooMany = devices::EventsTooMany(r.macroBytesTooMany, r.macroCapacity);
  m_panel->ShowMessage(m_panel->FormatMessage(L"message_text_16", tooMany));
  if (m_panel->Editing()) {
    m_panel->ShowDefault();
    ApplyKeyAssignment();
  }
}

bool DeviceKeySet::HandleRoute(const Route& route, ui::TNotifyUI& msg) {
  if (m_panel == nullptr || msg.pSender == nullptr) return false;
  const std::wstring name = msg.pSender->GetName();
  if (route.target == RouteTarget::kKeySetPanel) {
    if (msg.sType == ui::notify::kClick) {
      if (name == L"key_butt_keysave") ApplyKeyAssignment();
      else if (name == L"key_butt_keydefalut") m_panel->ShowDefault();
      else if (name == L"key_butt_keycancel") m_panel->ShowCurrent();
      else if (name == L"key_butt_prosave") SaveKeyTable();
      else return false;
      return true;
    }
    if (msg.sType == ui::notify::kSelectChanged && route.prefix && route.index >= 0 && route.index <= 4) {
      // The group also reports the option that lost its selection: only the new one applies.
      auto* option = dynamic_cast<ui::COptionUI*>(msg.pSender);
      if (option == nullptr || !option->IsSelected()) return true;
      m_panel->OnModifierChosen(route.index);
      ApplyKeyAssignment();
      return true;
    }
    return false;
  }
  // A choice that applies at once (combo item, number edit left).
  if (msg.sType == ui::notify::kItemSelect) {
    if (name == L"keyset_function_combo") m_panel->OnFunctionChosen();
    if (name == L"keyset_macro_over_combo") m_panel->OnRunModeChosen();
  }
  ApplyKeyAssignment();
  return true;
}

bool DeviceKeySet::OnKeyCapture(ui::WParam keyMessage, ui::LParam record) {
  if (m_panel == nullptr || record == 0) return false;
  // A key is taken when it goes down; its release changes nothing.
  if (keyMessage != kKeyDown && keyMessage != kSysKeyDown) return true;
  const auto* key = reinterpret_cast<const input::KeyboardHookRecord*>(record);
  m_panel->TakeCapturedKey(key->scanCode, (key->flags & input::kExtendedKeyFlag) != 0);
  return true;
}

}  // namespace lumvey::panels
