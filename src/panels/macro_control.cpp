/*
 * Runs the macro editor panel. It has a list of macro names kept by m_library and a list of action
 * rows for the selected macro; each row holds its event as JSON text in its user data, plus a name
 * label, an action label and a delay edit. Attach must be called first: it finds both lists, loads
 * the library and leaves the actions disabled until a macro is selected, and most later methods
 * check for the lists. Clicks and menus arrive through HandleRoute and OnMenuCommand, while hook
 * events reach m_recorder through OnHookKey and OnHookMouse, and the recorder edits rows only
 * through the ListRows adapter. The host supplies the macro folder, key assignments and profiles;
 * m_services supplies confirmations, file dialogs, the hook and the clock.
 */
#include "panels/macro_control.h"

#include <algorithm>
#include <chrono>

#include "panels/panel_controls.h"
#include "platform/trace/trace.h"
#include "profiles/json_file.h"
#include "ui/dialog_builder.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/list.h"
#include "ui/menu_wnd.h"
#include "ui/option.h"
#include "ui/paint_manager.h"
#include "ui/window_host.h"

namespace lumvey::panels {

using profiles::MacroEvent;

namespace {

// Name given to every action row, which HandleRoute uses to recognise a row's context menu.
constexpr wchar_t kRowName[] = L"macro_action";
// Name of each row's delay edit, matched on kill focus.
constexpr wchar_t kDelayEdit[] = L"macro_delay";
constexpr int kRowHeight = 30;
constexpr int kNameItemHeight = 30;

// The kept event of a row as JSON text ("Delay" as text, as the file has it).
std::wstring EventText(const MacroEvent& e) {
  return profiles::Utf8ToWide(profiles::RenderJsonText(profiles::MacroEventToJson(e, true)));
}

std::optional<MacroEvent> EventOf(const ui::CControlUI* row) {
  // nullopt for a null row or empty user data; otherwise whatever ParseMacroEvent makes of the
  // stored JSON.
  if (row == nullptr || row->GetUserData().empty()) return std::nullopt;
  return profiles::ParseMacroEvent(profiles::ParseJsonText(profiles::WideToUtf8(row->GetUserData())));
}

ui::CControlUI* ChildAt(ui::CControlUI* row, int index) {
  // A row's children are the name label at 0, the action label at 1 and the delay edit at 2, in
  // the order MakeRow adds them; a non-container gives nullptr.
  auto* box = dynamic_cast<ui::CContainerUI*>(row);
  return box != nullptr ? box->GetItemAt(index) : nullptr;
}

const wchar_t* NameStyle(const MacroEvent& e) {
  // Keyboard and modifier keys use the keyboard label style; every other event type, moves
  // included, uses the mouse style.
  return e.type == profiles::macro_event_type::kKeyboardKey || e.type == profiles::macro_event_type::kModifierKey
             ? L"macro_label_keyboard_style"
             : L"macro_label_mouse_style";
}

bool IsMove(const MacroEvent& e) {
  return e.type == profiles::macro_event_type::kHorizontalMove || e.type == profiles::macro_event_type::kVerticalMove;
}

// A distance edit of the cursor-move buttons: 1..255 pixels (one byte on the device).
uint8_t DistanceOf(const std::wstring& text) {
  // Reads leading digits only, capping at 255 at each step, then raises 0 to 1: "" gives 1, "12px"
  // gives 12 and "300" gives 255.
  int value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    value = std::min(value * 10 + (c - L'0'), 255);
  }
  return static_cast<uint8_t>(std::max(value, 1));
}

}  // namespace

// The list "macro_action_list" as the recorder sees it.
class CMacroControlUI::ListRows final : public IActionRows {
 public:
  explicit ListRows(CMacroControlUI& editor) : m_editor(editor) {}
  int Count() const override { return m_editor.m_actions->GetCount(); }
  int Selected() const override { return m_editor.m_actions->GetCurSel(); }
  void Select(int index) override {
    m_editor.m_actions->SelectItem(index, false, false);
    m_editor.m_actions->EnsureVisible(index);
  }
  ActionRow Row(int index) const override {
    // Rebuilds a row from its stored event and the current delay text; a row whose JSON does not
    // parse gives a default event.
    ui::CControlUI* row = m_editor.m_actions->GetItemAt(index);
    ActionRow r;
    if (auto e = EventOf(row)) r.event = *e;
    if (auto* edit = ChildAt(row, 2)) r.delayText = edit->GetText();
    return r;
  }
  void Insert(int index, const ActionRow& row) override {
    ui::CControlUI* control = m_editor.MakeRow(row);
    // When the list refuses the new row, it is deleted here, since nothing else holds it.
    if (!m_editor.m_actions->AddAt(control, index)) delete control;
  }
  void Replace(int index, const ActionRow& row) override {
    // Updates the existing row in place, so it keeps its position in the list.
    if (ui::CControlUI* control = m_editor.m_actions->GetItemAt(index)) m_editor.ShowRow(control, row);
  }

 private:
  CMacroControlUI& m_editor;
};

CMacroControlUI::CMacroControlUI() = default;

// The window removes the device hook itself when it closes; the editor goes with the
// window's controls, when the window's services may be gone already.
CMacroControlUI::~CMacroControlUI() = default;

void* CMacroControlUI::GetInterface(const ui::CDuiString& name) {
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

uint64_t CMacroControlUI::Now() const {
  // The injected clock, when set, replaces the steady clock; both count milliseconds.
  if (m_services.nowMs) return m_services.nowMs();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void CMacroControlUI::Attach(IMacroHost* host) {
  m_host = host;
  m_names = FindAs<ui::CListUI>(L"macro_name_list");
  m_actions = FindAs<ui::CListUI>(L"macro_action_list");
  // Without both lists the editor stays unattached: the library is not loaded and the
  // list-dependent methods return early.
  if (m_names == nullptr || m_actions == nullptr) {
    trace::Write(L"macro editor: the layout has no macro_name_list or macro_action_list");
    return;
  }
  // A null host gives an empty data folder.
  m_library.SetDataFolder(host != nullptr ? host->MacroFolder() : L"");
  m_library.LoadMacroList();
  ShowMacroList();
  // The action rows start empty and disabled until a macro is selected.
  m_actions->RemoveAll();
  EnableActions(false);
  ShowRecordingState(false);
}

// ---------------------------------------------------------------------------------------
// The macro list

void CMacroControlUI::ShowMacroList() {
  if (m_names == nullptr) return;
  m_names->RemoveAll();
  for (const auto& item : m_library.Items()) {
    auto* element = new ui::CListLabelElementUI;
    // The macro name is shown literally, as stored; the item's user data is the macro's guid.
    element->SetTextLiteral(true);
    element->SetText(item.name);
    element->SetUserData(item.guid);
    element->SetFixedHeight(kNameItemHeight);
    m_names->Add(element);
  }
  // Selecting here does not reload: the callers load the rows they need.
  m_names->SelectItem(m_library.Selection(), false, false);
  if (m_library.Selection() >= 0) m_names->EnsureVisible(m_library.Selection());
}

void CMacroControlUI::OnMacroSelected() {
  if (m_names == nullptr) return;
  // Recording is stopped first because StopRecording saves into the library's current selection,
  // which must still be the recorded macro when it does.
  if (m_recorder.Recording()) StopRecording();
  m_library.Select(m_names->GetCurSel());
  LoadSelectedMacro();
}

void CMacroControlUI::LoadSelectedMacro() {
  if (m_actions == nullptr) return;
  m_actions->RemoveAll();
  const int selected = m_library.Selection();
  // The action controls are enabled only when a macro is selected.
  EnableActions(selected >= 0);
  if (selected < 0) return;
  ListRows rows(*this);
  // The file's events become rows, appended in order at the end of the list.
  for (const ActionRow& row : RowsFromEvents(profiles::LoadMacroFile(m_library.MacroFilePath(selected)))) {
    rows.Insert(rows.Count(), row);
  }
}

void CMacroControlUI::EnableActions(bool enabled) {
  for (const wchar_t* name : {L"macro_action_layout", L"mouse_move_layout", L"macro_btn_export", L"macro_btn_name_sub",
                              L"macro_btn_name_edit"}) {
    if (auto* c = Find(name)) c->SetEnabled(enabled);
  }
}

void CMacroControlUI::NewMacro() {
  if (m_recorder.Recording()) return;
  // An empty result means no macro was created.
  if (m_library.NewMacro().empty()) return;
  ShowMacroList();
  LoadSelectedMacro();  // no file yet: an empty list
  if (m_host != nullptr) m_host->MacroListChanged();
}

void CMacroControlUI::DeleteMacro() {
  // The macro number is taken before anything changes, because the later steps look for this
  // number in keys and profiles.
  const int m = m_library.Selection();
  if (m < 0 || m_recorder.Recording()) return;
  // Each confirmation is asked only when the service exists; without it, the deletion goes ahead.
  if (m_services.confirm && !m_services.confirm(L"message_text_4", true)) return;
  std::vector<profiles::KeyAssignmentRecord> keys;
  if (m_host != nullptr) {
    keys = m_host->CurrentKeys();
    // Asked before anything is touched: declining leaves every profile as it was.
    if (profiles::UsesMacro(keys, m) && m_services.confirm && !m_services.confirm(L"message_text_2", true)) return;
  }
  // The library entry goes first; when it cannot be written nothing else changes and the
  // keys keep their macro numbers.
  if (!m_library.DeleteMacro()) {
    trace::Write(L"macro editor: the macro library could not be written");
    return;
  }
  bool currentChanged = false;
  if (m_host != nullptr) {
    int selectedProfile = -1;
    const std::vector<std::wstring> paths = m_host->ProfilePaths(&selectedProfile);
    // The other profiles are handled by path, with the selected profile's index passed alongside;
    // the current keys follow through the host.
    profiles::RemoveMacroFromOtherProfiles(m_host->ProfileObject(), paths, selectedProfile, m);
    currentChanged = profiles::RemoveMacroReferences(keys, m);
    // The host's keys are replaced only when a reference to the macro was removed.
    if (currentChanged) m_host->SetCurrentKeys(keys);
  }
  ShowMacroList();
  LoadSelectedMacro();
  if (m_host != nullptr) {
    m_host->MacroListChanged();
    // Keys are written and saved only after the lists are refreshed and the host is notified, and
    // only when they changed.
    if (currentChanged) m_host->WriteKeysAndSave();
  }
}

void CMacroControlUI::RenameMacro() {
  if (m_library.Selection() < 0 || m_recorder.Recording()) return;
  auto* edit = Find(L"macro_edit_macroname");
  const std::wstring wanted = edit != nullptr ? edit->GetText() : L"";
  // An empty result means the rename was refused: message_text_5 is shown and the edit keeps the
  // wanted name.
  if (m_library.RenameMacro(wanted).empty()) {
    if (m_services.confirm) m_services.confirm(L"message_text_5", false);
    return;
  }
  if (edit != nullptr) edit->SetText(L"");
  // Only the renamed item's text changes, so the list and its selection stay as they were.
  if (auto* item = m_names != nullptr ? m_names->GetItemAt(m_library.Selection()) : nullptr) {
    item->SetText(m_library.Items()[static_cast<size_t>(m_library.Selection())].name);
  }
  if (m_host != nullptr) m_host->MacroListChanged();
}

void CMacroControlUI::ImportMacro() {
  if (m_recorder.Recording() || !m_services.openFile) return;
  const auto path = m_services.openFile(kMacroFileFilter);
  // A cancelled dialog (no value) or an empty path does nothing.
  if (!path || path->empty()) return;
  if (m_library.ImportMacro(*path).empty()) return;
  ShowMacroList();
  LoadSelectedMacro();
  if (m_host != nullptr) m_host->MacroListChanged();
}

void CMacroControlUI::ExportMacro() {
  const int selected = m_library.Selection();
  if (selected < 0 || !m_services.saveFile) return;
  // The suggested file name is the macro name with .mac appended.
  const auto path = m_services.saveFile(kMacroFileFilter, m_library.Items()[static_cast<size_t>(selected)].name + L".mac");
  if (!path || path->empty()) return;
  if (!m_library.ExportMacro(*path)) trace::Write(L"macro editor: the macro could not be exported");
}

std::vector<ActionRow> CMacroControlUI::Rows() const {
  std::vector<ActionRow> out;
  if (m_actions == nullptr) return out;
  // ListRows only reads here; the cast lets a const method reuse it.
  ListRows rows(const_cast<CMacroControlUI&>(*this));
  for (int i = 0; i < rows.Count(); ++i) out.push_back(rows.Row(i));
  return out;
}

int CMacroControlUI::SelectedRow() const { return m_actions != nullptr ? m_actions->GetCurSel() : -1; }

void CMacroControlUI::SaveMacro() {
  if (m_actions == nullptr || m_library.Selection() < 0) return;
  std::vector<profiles::MacroRow> rows;
  for (int i = 0; i < m_actions->GetCount(); ++i) {
    ui::CControlUI* row = m_actions->GetItemAt(i);
    auto* edit = ChildAt(row, 2);
    // The delay text is saved as typed, together with the row's event, or nullopt when its JSON
    // does not parse.
    rows.push_back({edit != nullptr ? edit->GetText() : L"", EventOf(row)});
  }
  if (!m_library.SaveMacroFile(rows)) trace::Write(L"macro editor: the macro file could not be written");
}

// ---------------------------------------------------------------------------------------
// Rows

ui::CControlUI* CMacroControlUI::MakeRow(const ActionRow& row) const {
  // Builds a row whose three children come in the fixed order ChildAt relies on, then fills it
  // through ShowRow.
  auto* element = new ui::CListContainerElementUI;
  element->SetName(kRowName);
  element->SetFixedHeight(kRowHeight);
  element->SetChildVAlign(ui::kTextVCenter);
  element->SetContextMenuUsed(true);
  auto* name = new ui::CLabelUI;
  auto* action = new ui::CLabelUI;
  auto* delay = new ui::CEditUI;
  delay->SetName(kDelayEdit);
  element->Add(name);
  element->Add(action);
  element->Add(delay);
  element->SetManager(m_pManager, nullptr, false);
  delay->SetAttribute(L"style", L"macro_label_text_style");
  delay->SetBkColor(0xFF444444);
  delay->SetFixedHeight(25);
  delay->SetMaxChar(kDelayEditMaxChars);
  // The delay edit accepts digits only, up to kDelayEditMaxChars characters.
  delay->SetNumberOnly(true);
  ShowRow(element, row);
  return element;
}

void CMacroControlUI::ShowRow(ui::CControlUI* control, const ActionRow& row) const {
  const MacroEvent& e = row.event;
  // The stored JSON is rewritten on every show, so the user data matches the event that is drawn.
  control->SetUserData(EventText(e));
  if (auto* name = ChildAt(control, 0)) {
    name->SetAttribute(L"style", NameStyle(e));
    name->SetAttribute(L"textpadding", L"3,0,0,0");
    name->SetText(EventNameKey(e));
  }
  if (auto* action = ChildAt(control, 1)) {
    // For cursor moves, the action label shows the event's button field as a number; other events
    // show no text here, only an up or down style.
    if (IsMove(e)) {
      action->SetAttribute(L"style", L"macro_label_text_style");
      action->SetText(std::to_wstring(e.button));
    } else {
      action->SetAttribute(L"style", e.down ? L"macro_label_down_style" : L"macro_label_up_style");
    }
  }
  if (auto* delay = ChildAt(control, 2)) delay->SetText(row.delayText);
}

void CMacroControlUI::OnDelayEdited(ui::CControlUI* edit) {
  if (edit == nullptr) return;
  // The bounded text is written back only when it differs, then parsed into the 16-bit delay of
  // the stored event.
  const std::wstring bounded = BoundedDelayText(edit->GetText());
  if (bounded != edit->GetText()) edit->SetText(bounded);
  // The kept event follows its edit.
  ui::CControlUI* row = edit->GetParent();
  if (auto e = EventOf(row)) {
    e->delay = static_cast<uint16_t>(std::stoi(bounded));
    row->SetUserData(EventText(*e));
  }
}

void CMacroControlUI::MoveSelectedRow(int to) {
  const int from = SelectedRow();
  const int count = m_actions != nullptr ? m_actions->GetCount() : 0;
  if (from < 0 || from >= count) return;
  // The target is clamped into the list. With 5 rows and row 0 selected, moving up gives -1, which
  // clamps to 0, equals from, and nothing moves.
  to = std::clamp(to, 0, count - 1);
  if (to == from) return;
  // SetItemIndex moves the row object itself; the selection is then set to its new index.
  m_actions->SetItemIndex(m_actions->GetItemAt(from), to);
  m_actions->SelectItem(to, false, false);
  m_actions->EnsureVisible(to);
}

void CMacroControlUI::InsertManual(const MacroEvent& event) {
  if (m_actions == nullptr || m_library.Selection() < 0 || m_recorder.Recording()) return;
  ListRows rows(*this);
  m_recorder.InsertManual(rows, event);
  // Every manual insert is saved at once.
  SaveMacro();
}

void CMacroControlUI::InsertCursorMove(CursorMove direction, const wchar_t* editName) {
  const auto* edit = Find(editName);
  // A missing distance edit reads as empty text, which DistanceOf turns into 1 pixel.
  InsertManual(CursorMoveEvent(direction, DistanceOf(edit != nullptr ? edit->GetText() : L"")));
}

uint16_t CMacroControlUI::ReadConstantDelay() {
  auto* edit = Find(L"macro_fixed_time_edit");
  // 0 for a missing edit; otherwise the edit is corrected in place in the same way as a row's
  // delay.
  if (edit == nullptr) return 0;
  const std::wstring bounded = BoundedDelayText(edit->GetText());
  if (bounded != edit->GetText()) edit->SetText(bounded);
  return static_cast<uint16_t>(std::stoi(bounded));
}

// ---------------------------------------------------------------------------------------
// Recording

void CMacroControlUI::ShowRecordingState(bool recording) {
  // While recording, the name tab, the two edit tabs and mouse input on the action list are
  // disabled, and the stop button replaces the start button.
  for (const wchar_t* name : {L"macro_name_tab", L"macro_tab_macroaction_edit", L"macro_tab_macrodelay_edit"}) {
    if (auto* c = Find(name)) c->SetEnabled(!recording);
  }
  if (m_actions != nullptr) {
    m_actions->SetMouseEnabled(!recording);
    m_actions->SetMouseChildEnabled(!recording);
  }
  if (auto* start = Find(L"macro_btn_starredio")) start->SetVisible(!recording);
  if (auto* stop = Find(L"macro_btn_stopredio")) stop->SetVisible(recording);
}

void CMacroControlUI::StartRecording(RecordMode mode, TimeMode time) {
  if (m_actions == nullptr || m_library.Selection() < 0 || m_recorder.Recording()) return;
  // The constant-delay edit is read only for constant-time recording.
  const uint16_t constant = time == TimeMode::kConstant ? ReadConstantDelay() : 0;
  // The recorder starts before the hook is installed, so OnHookKey and OnHookMouse find it
  // recording for the first event.
  m_recorder.Start(mode, time, constant, Now());
  ShowRecordingState(true);
  // A hook that cannot be installed leaves the editor recording with nothing arriving.
  if (m_services.installHook && !m_services.installHook(static_cast<int>(mode))) {
    trace::Write(L"macro editor: the device hook could not be installed");
  }
}

void CMacroControlUI::StopRecording() {
  if (!m_recorder.Recording()) return;
  // After stopping, the controls come back, the hook is removed and the rows are saved to the
  // selected macro.
  m_recorder.Stop();
  ShowRecordingState(false);
  if (m_services.removeHook) m_services.removeHook();
  SaveMacro();
}

void CMacroControlUI::OnHookKey(int mode, bool down, uint16_t scanCode, bool extended) {
  // Ignores events that arrive when not recording or that come from a hook installed for another
  // record mode.
  if (!m_recorder.Recording() || mode != static_cast<int>(m_recorder.Mode()) || m_actions == nullptr) return;
  ListRows rows(*this);
  m_recorder.OnKey(rows, down, scanCode, extended, Now());
}

void CMacroControlUI::OnHookMouse(int mode, uint32_t message, ui::UiPoint screenPoint, int xButton) {
  if (!m_recorder.Recording() || mode != static_cast<int>(m_recorder.Mode()) || m_actions == nullptr) return;
  bool onStop = false;
  // The stop button's position is compared in client coordinates, so the screen point is converted
  // first when the service exists; the recorder is told whether the click landed on the button.
  if (auto* stop = Find(L"macro_btn_stopredio"); stop != nullptr && stop->IsVisible()) {
    const ui::UiPoint p = m_services.screenToClient ? m_services.screenToClient(screenPoint) : screenPoint;
    onStop = stop->GetPos().Contains(p);
  }
  ListRows rows(*this);
  m_recorder.OnMouseButton(rows, message, xButton, onStop, Now());
}

// ---------------------------------------------------------------------------------------
// Notifications

void CMacroControlUI::ShowActionMenu(ui::UiPoint) {
  if (m_pManager == nullptr || m_recorder.Recording()) return;
  // The passed point is not used; the menu opens at the current cursor position.
  ui::CMenuWnd::CreateMenu(m_pManager->GetPaintWindow(), kMacroActionMenu, ui::GetWindowHost().GetCursorPos());
}

bool CMacroControlUI::HandleRoute(const Route&, ui::TNotifyUI& msg) {
  // Returns true when the notification belonged to this panel, and false to leave it to other
  // handlers.
  if (msg.pSender == nullptr || m_names == nullptr) return false;
  const std::wstring name = msg.pSender->GetName();
  if (msg.sType == ui::notify::kItemSelect && name == L"macro_name_list") {
    // An item select from another control that shares the name is not handled.
    if (msg.pSender != m_names) return false;
    OnMacroSelected();
    return true;
  }
  if (msg.sType == ui::notify::kKillFocus) {
    if (name == kDelayEdit) OnDelayEdited(msg.pSender);
    else if (name == L"macro_fixed_time_edit") ReadConstantDelay();
    else return false;
    return true;
  }
  if (msg.sType == ui::notify::kMenu) {
    // The menu acts on the selected row (a right click does not change the selection).
    if (name != kRowName) return false;
    ShowActionMenu({static_cast<int>(msg.wParam), static_cast<int>(msg.lParam)});
    return true;
  }
  if (msg.sType != ui::notify::kClick) return false;
  // The time option is read once per click and decides real or constant time for the start button.
  const bool timeOption = [&] {
    auto* check = FindAs<ui::COptionUI>(L"macro_check_time");
    return check != nullptr && check->IsSelected();
  }();
  const int selected = SelectedRow();
  const int count = m_actions != nullptr ? m_actions->GetCount() : 0;
  if (name == L"macro_btn_name_add") NewMacro();
  else if (name == L"macro_btn_name_sub") DeleteMacro();
  else if (name == L"macro_btn_name_edit") RenameMacro();
  else if (name == L"macro_btn_import") ImportMacro();
  else if (name == L"macro_btn_export") ExportMacro();
  else if (name == L"macro_btn_save") SaveMacro();
  else if (name == L"macro_btn_cancel") LoadSelectedMacro();
  else if (name == L"macro_btn_starredio") {
    StartRecording(RecordMode::kAppend, timeOption ? TimeMode::kConstant : TimeMode::kRealTime);
  } else if (name == L"macro_btn_stopredio") StopRecording();
  else if (name == L"macro_btn_up") MoveSelectedRow(selected - 1);
  else if (name == L"macro_btn_down") MoveSelectedRow(selected + 1);
  else if (name == L"macro_btn_uptop") MoveSelectedRow(0);
  else if (name == L"macro_btn_downbottom") MoveSelectedRow(count - 1);
  else if (name == L"macro_btn_delete") {
    // Removing rows does not save; the save button writes them and cancel reloads the file.
    if (selected >= 0 && selected < count) m_actions->RemoveAt(selected);
  } else if (name == L"macro_btn_deleteall") {
    if (m_actions != nullptr) m_actions->RemoveAll();
  } else if (name == L"macro_inset_moveleftkey_btn") InsertCursorMove(CursorMove::kLeft, L"mouse_x_left_edit");
  else if (name == L"macro_inset_moverightkey_btn") InsertCursorMove(CursorMove::kRight, L"mouse_x_right_edit");
  else if (name == L"macro_inset_moveupkey_btn") InsertCursorMove(CursorMove::kUp, L"mouse_y_up_edit");
  else if (name == L"macro_inset_movedownkey_btn") InsertCursorMove(CursorMove::kDown, L"mouse_y_down_edit");
  else return false;
  return true;
}

bool CMacroControlUI::OnMenuCommand(const std::wstring& command) {
  auto* check = FindAs<ui::COptionUI>(L"macro_check_time");
  // Menu entries with no time of their own follow the same checkbox as the start button.
  const TimeMode recorded = check != nullptr && check->IsSelected() ? TimeMode::kConstant : TimeMode::kRealTime;
  struct Start {
    const wchar_t* name;
    RecordMode mode;
    std::optional<TimeMode> time;  // none: the real time or the constant, by "macro_check_time"
  };
  static const Start kStarts[] = {
      {L"redio_previous_record_time", RecordMode::kInsertBefore, std::nullopt},
      {L"redio_previous_constant_time", RecordMode::kInsertBefore, TimeMode::kConstant},
      {L"redio_previous_ignore_time", RecordMode::kInsertBefore, TimeMode::kIgnore},
      {L"redio_later_record_time", RecordMode::kInsertAfter, std::nullopt},
      {L"redio_later_constant_time", RecordMode::kInsertAfter, TimeMode::kConstant},
      {L"redio_later_ignore_time", RecordMode::kInsertAfter, TimeMode::kIgnore},
      {L"macro_action_edit", RecordMode::kReplace, TimeMode::kIgnore},
  };
  for (const Start& s : kStarts) {
    if (command == s.name) {
      // value_or fills in the entries whose time is nullopt.
      StartRecording(s.mode, s.time.value_or(recorded));
      return true;
    }
  }
  struct Button {
    const wchar_t* prefix;
    ManualMouse button;
  };
  static const Button kButtons[] = {
      {L"left_", ManualMouse::kLeft},        {L"middle_", ManualMouse::kMiddle}, {L"right_", ManualMouse::kRight},
      {L"forward_", ManualMouse::kForward}, {L"back_", ManualMouse::kBack},
  };
  for (const Button& b : kButtons) {
    const std::wstring prefix = b.prefix;
    // Only commands that start with one of the prefixes are considered; the rest of the text
    // chooses down, up or click.
    if (command.rfind(prefix, 0) != 0) continue;
    const std::wstring what = command.substr(prefix.size());
    if (what == L"down") {
      InsertManual(ManualButtonEvent(b.button, true));
    } else if (what == L"up") {
      InsertManual(ManualButtonEvent(b.button, false));
    } else if (what == L"click") {
      // A click is a down event followed by an up event, each inserted and saved in turn.
      InsertManual(ManualButtonEvent(b.button, true));
      InsertManual(ManualButtonEvent(b.button, false));
    } else {
      // A matching prefix with an unknown suffix returns false without trying the other prefixes.
      return false;
    }
    return true;
  }
  return false;
}

CMacroControlUI* BuildMacroControl(ui::CPaintManagerUI* manager) {
  // Builds the panel from kMacroControlLayout; Attach is not called here.
  return BuildPanelLayout<CMacroControlUI>(manager, kMacroControlLayout);
}

}  // namespace lumvey::panels
