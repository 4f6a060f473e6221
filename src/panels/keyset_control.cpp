/*
 * Shows one key's assignment record in the panel's controls and builds a record back from them,
 * using the plain rules in keyset_rules. A record goes through keyset::ShowRecord into a
 * PanelState, which WriteState puts into the controls. ReadState takes the controls back into a
 * PanelState, and keyset::BuildRecord turns it into a record. The panel keeps the edited record,
 * its default record, the macro names and the key shown in the keyboard edit. EditKey must run
 * before ShowDefault and ShowCurrent do anything. The macro list should be filled before a record
 * is shown, since its item count bounds the macro index.
 */
#include "panels/keyset_control.h"

#include "panels/panel_controls.h"
#include "ui/combo.h"
#include "ui/dialog_builder.h"
#include "ui/list.h"
#include "ui/option.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {
namespace {

using namespace keyset;

// The prefix with 0..4 appended names the five modifier options.
constexpr wchar_t kModifierPrefix[] = L"key_ComBox_check_";

// The function item's user data holds its page as decimal text. A null item or empty user data
// gives kNoPage, and text that is not a number gives 0, the default page.
int PageOf(ui::CControlUI* item) {
  if (item == nullptr || item->GetUserData().empty()) return kNoPage;
  const int page = NumberOf(item->GetUserData());
  return page;
}

}  // namespace

// Answers "KeySetControl" with this panel and leaves any other interface name to the layout base.
void* CKeySetControlUI::GetInterface(const ui::CDuiString& name) {
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

// Caches the function area, combo and tab pointers. While the panel has no manager, m_found stays
// false, so every call looks the controls up again.
void CKeySetControlUI::FindControls() {
  if (m_found && GetManager() != nullptr) return;
  m_area = Find(L"keyset_layout");
  m_function = FindAs<ui::CComboUI>(L"keyset_function_combo");
  m_pages = FindAs<ui::CTabLayoutUI>(L"function_switch_tablayout");
  m_found = GetManager() != nullptr;
}

std::wstring CKeySetControlUI::Resolve(const std::wstring& nameKey) {
  if (nameKey.empty()) return {};
  // The hidden label turns a name key into the text of the current language.
  if (ui::CControlUI* label = Find(L"text_test")) {
    label->SetText(nameKey);
    // With no "text_test" label the key itself is returned as the text.
    return label->GetText();
  }
  return nameKey;
}

// Any kind other than kMouse counts as a keyboard. For a keyboard, the function items for the DPI
// and gun key pages are hidden. The kind is stored even when the function combo is missing.
void CKeySetControlUI::SetDeviceKind(int kind) {
  FindControls();
  m_kind = kind == kMouse ? kMouse : kKeyboard;
  if (m_function == nullptr) return;
  for (int i = 0; i < m_function->GetCount(); ++i) {
    ui::CControlUI* item = m_function->GetItemAt(i);
    const int page = PageOf(item);
    if (page == kPageDpi || page == kPageGunKey) item->SetVisible(m_kind == kMouse);
  }
}

void CKeySetControlUI::FillMacroList(const std::vector<std::wstring>& names) {
  auto* combo = FindAs<ui::CComboUI>(L"keyset_macro_combo");
  if (combo == nullptr) return;
  // The same list again keeps the user's choice.
  if (names == m_macroNames && combo->GetCount() == static_cast<int>(names.size())) return;
  m_macroNames = names;
  // The selection is cleared first, so the refilled list ends with no macro selected.
  combo->SelectItem(-1, false, false);
  combo->RemoveAll();
  for (const std::wstring& name : names) {
    auto* item = new ui::CListLabelElementUI;
    item->SetTextLiteral(true);
    item->SetText(name);
    item->SetFixedHeight(30);
    combo->Add(item);
  }
}

// The combo's item count, or 0 without the combo. ShowRecord and BuildRecord accept a macro index
// only below it.
int CKeySetControlUI::MacroCount() {
  auto* combo = FindAs<ui::CComboUI>(L"keyset_macro_combo");
  return combo != nullptr ? combo->GetCount() : 0;
}

// The edited key overrides the key field of both records, so every record built later carries it.
// Showing the current record may replace it with the record as the panel holds it.
void CKeySetControlUI::EditKey(uint16_t key, const KeyRecord& current, const KeyRecord& defaults) {
  m_current = current;
  m_current.key = key;
  m_default = defaults;
  m_default.key = key;
  m_editing = true;
  Show(m_current, true);
}

// Shows the default record without changing the current one and enables the save, cancel and
// profile-save buttons. ShowCurrent shows the current record again and disables them.
void CKeySetControlUI::ShowDefault() {
  if (!m_editing) return;
  Show(m_default, false);
  EnableButtons(true);
}

void CKeySetControlUI::ShowCurrent() {
  if (!m_editing) return;
  Show(m_current, true);
  EnableButtons(false);
}

// When asCurrent is set, the normalised record replaces m_current; a keyboard key that no name
// matches loses its parameters.
void CKeySetControlUI::Show(const KeyRecord& record, bool asCurrent) {
  const Shown shown = ShowRecord(record, m_default, MacroCount());
  if (asCurrent) m_current = shown.record;
  WriteState(shown.state);
}

// Builds on m_current, so its key and extra byte stay, as do type and parameters when the page has
// no item chosen.
KeyRecord CKeySetControlUI::BuildRecord() {
  m_current = keyset::BuildRecord(ReadState(), m_current, m_default, MacroCount());
  return m_current;
}

// Without a message box given, nothing is shown.
void CKeySetControlUI::ShowMessage(const std::wstring& text) {
  if (m_messageBox) m_messageBox(text);
}

std::wstring CKeySetControlUI::FormatMessage(const std::wstring& key, int number) {
  // The language file's text is not used as a printf format: only its "%d" is replaced.
  std::wstring text = Resolve(key);
  // A text like "A %d B" with number 3 becomes "A 3 B". Only the first "%d" is replaced, and a
  // text without one is returned unchanged.
  const size_t at = text.find(L"%d");
  if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(number));
  return text;
}

void CKeySetControlUI::EnableButtons(bool enabled) {
  // Buttons that are missing from the layout are skipped.
  for (const wchar_t* name : {L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave"}) {
    if (ui::CControlUI* button = Find(name)) button->SetEnabled(enabled);
  }
}

// Selects the first function item whose page is `page` and shows that page. A page that no item
// carries, or kNoPage, hides the whole function area.
void CKeySetControlUI::ShowPage(int page) {
  FindControls();
  int item = -1;
  if (m_function != nullptr && page != kNoPage) {
    for (int i = 0; i < m_function->GetCount(); ++i) {
      if (PageOf(m_function->GetItemAt(i)) == page) {
        item = i;
        break;
      }
    }
  }
  // A page no visible function item carries hides the function area.
  const bool shown = item >= 0 && m_function->SelectItem(item, false, false);
  if (m_area != nullptr) m_area->SetVisible(shown);
  // The tab layout is selected by the page number itself, so its tab order must follow the Page
  // values.
  if (shown && m_pages != nullptr) m_pages->SelectItem(page);
}

void CKeySetControlUI::OnFunctionChosen() {
  FindControls();
  if (m_function == nullptr) return;
  // PageOf treats a null item as kNoPage, which hides the function area.
  const int page = PageOf(m_function->GetItemAt(m_function->GetCurSel()));
  if (page == kNoPage) {
    if (m_area != nullptr) m_area->SetVisible(false);
    return;
  }
  if (m_pages != nullptr) m_pages->SelectItem(page);
  // Choosing the keyboard-key page empties the key and deselects every modifier.
  if (page == kPageKeyboardKey) {
    PanelState state = ReadState();
    ClearKeyboardKey(state);
    WriteKeyFields(state);
  }
}

void CKeySetControlUI::OnRunModeChosen() {
  auto* runMode = FindAs<ui::CComboUI>(L"keyset_macro_over_combo");
  if (ui::CControlUI* layout = Find(L"keyset_macro_cycle_layout")) {
    // The repeat count layout shows only for run mode item 4 (kRunModeRepeat); it is hidden when
    // the combo is missing.
    layout->SetVisible(runMode != nullptr && runMode->GetCurSel() == kRunModeRepeat);
  }
}

void CKeySetControlUI::OnModifierChosen(int option) {
  PanelState state = ReadState();
  state.modifier = option;
  // Rewriting the key fields leaves exactly the chosen option selected and keeps the key shown.
  WriteKeyFields(state);
}

bool CKeySetControlUI::TakeCapturedKey(uint32_t scanCode, bool extended) {
  const std::optional<int> row = CaptureRow(scanCode, extended);
  // A scan code and flag pair that is not in the capture table is rejected, and the controls stay
  // as they were.
  if (!row) return false;
  PanelState state = ReadState();
  if (!keyset::TakeCapturedKey(state, *row)) return false;
  WriteKeyFields(state);
  // The controls are read again after writing, so the record is built from the page the function
  // combo shows.
  m_current = keyset::BuildRecord(ReadState(), m_current, m_default, MacroCount());
  return true;
}

// Selects the option whose number equals the state's modifier; -1 deselects all five. The key's
// language key and usage are kept in members, because the edit only holds the resolved text.
void CKeySetControlUI::WriteKeyFields(const PanelState& state) {
  for (int i = 0; i <= 4; ++i) {
    auto* option = FindAs<ui::COptionUI>(kModifierPrefix + std::to_wstring(i));
    if (option != nullptr) option->Selected(i == state.modifier, false);
  }
  m_keyNameKey = state.keyNameKey;
  m_keyUsage = state.keyUsage;
  if (ui::CControlUI* edit = Find(L"keyset_keyboard_text_edit")) edit->SetText(Resolve(state.keyNameKey));
}

PanelState CKeySetControlUI::ReadState() {
  FindControls();
  PanelState s;
  // A missing combo reads as -1, no item.
  auto sel = [this](const wchar_t* name) {
    auto* combo = FindAs<ui::CComboUI>(name);
    return combo != nullptr ? combo->GetCurSel() : -1;
  };
  // A missing edit reads as empty text.
  auto text = [this](const wchar_t* name) {
    ui::CControlUI* c = Find(name);
    return c != nullptr ? std::wstring(c->GetText()) : std::wstring();
  };
  s.page = m_function != nullptr ? PageOf(m_function->GetItemAt(m_function->GetCurSel())) : kNoPage;
  s.mouseButton = sel(L"keyset_mousekey_combo");
  s.dpi = sel(L"keyset_mousedpi_combo");
  s.media = sel(L"keyset_media_combo");
  s.system = sel(L"keyset_system_combo");
  s.combination = sel(L"keyset_combokey_combo");
  s.gunKey = sel(L"keyset_gunkey_combo");
  s.swingDirection = sel(L"keyset_mouseswing_combo");
  s.swingCount = text(L"keyset_mouseswing_num_edit");
  s.swingDelay = text(L"keyset_mouseswing_delay_edit");
  s.swingSpeed = text(L"keyset_mouseswing_speed_edit");
  s.wheelDirection = sel(L"keyset_mousewheel_combo");
  s.wheelCount = text(L"keyset_mousewheel_num_edit");
  s.wheelDelay = text(L"keyset_mousewheel_delay_edit");
  s.wheelSpeed = text(L"keyset_mousewheel_speed_edit");
  s.fireInterval = text(L"keyset_mousefire_interval_edit");
  s.fireCount = text(L"keyset_mousefire_num_edit");
  // When several options are selected the last one wins; with none selected, modifier stays -1.
  for (int i = 0; i <= 4; ++i) {
    auto* option = FindAs<ui::COptionUI>(kModifierPrefix + std::to_wstring(i));
    if (option != nullptr && option->IsSelected()) s.modifier = i;
  }
  // The remembered key counts only while the edit shows text, so an emptied edit yields no key.
  if (!text(L"keyset_keyboard_text_edit").empty()) {
    s.keyNameKey = m_keyNameKey;
    s.keyUsage = m_keyUsage;
  }
  s.macro = sel(L"keyset_macro_combo");
  s.runMode = sel(L"keyset_macro_over_combo");
  // Without the layout, repeatShown stays false.
  if (ui::CControlUI* layout = Find(L"keyset_macro_cycle_layout")) s.repeatShown = layout->IsVisible();
  s.repeatCount = text(L"keyset_macro_cycle_edit");
  return s;
}

// Writes every field of the state into its control, then shows the state's page last, so the
// area's visibility follows that page.
void CKeySetControlUI::WriteState(const PanelState& s) {
  auto select = [this](const wchar_t* name, int index) {
    if (auto* combo = FindAs<ui::CComboUI>(name)) {
      // An index the combo refuses, such as -1 or one past its items, leaves the combo with
      // nothing selected.
      if (!combo->SelectItem(index, false, false)) combo->SelectItem(-1, false, false);
    }
  };
  auto setText = [this](const wchar_t* name, const std::wstring& value) {
    if (ui::CControlUI* c = Find(name)) c->SetText(value);
  };
  select(L"keyset_mousekey_combo", s.mouseButton);
  select(L"keyset_mousedpi_combo", s.dpi);
  select(L"keyset_media_combo", s.media);
  select(L"keyset_system_combo", s.system);
  select(L"keyset_combokey_combo", s.combination);
  select(L"keyset_gunkey_combo", s.gunKey);
  select(L"keyset_mouseswing_combo", s.swingDirection);
  setText(L"keyset_mouseswing_num_edit", s.swingCount);
  setText(L"keyset_mouseswing_delay_edit", s.swingDelay);
  setText(L"keyset_mouseswing_speed_edit", s.swingSpeed);
  select(L"keyset_mousewheel_combo", s.wheelDirection);
  setText(L"keyset_mousewheel_num_edit", s.wheelCount);
  setText(L"keyset_mousewheel_delay_edit", s.wheelDelay);
  setText(L"keyset_mousewheel_speed_edit", s.wheelSpeed);
  setText(L"keyset_mousefire_interval_edit", s.fireInterval);
  setText(L"keyset_mousefire_num_edit", s.fireCount);
  WriteKeyFields(s);
  select(L"keyset_macro_combo", s.macro);
  select(L"keyset_macro_over_combo", s.runMode);
  // The repeat layout's visibility comes from the state, not from the run mode combo.
  if (ui::CControlUI* layout = Find(L"keyset_macro_cycle_layout")) layout->SetVisible(s.repeatShown);
  setText(L"keyset_macro_cycle_edit", s.repeatCount);
  ShowPage(s.page);
}

// Builds the panel from its layout file on the given manager.
CKeySetControlUI* BuildKeySetControl(ui::CPaintManagerUI* manager) {
  return BuildPanelLayout<CKeySetControlUI>(manager, kKeySetControlLayout);
}

}  // namespace lumvey::panels
