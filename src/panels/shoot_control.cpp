/*
 * Runs the shoot panel, where a gun's pattern is edited bullet by bullet: the user picks a gun and
 * a bullet, sees its left/up directions, distances and delay, and edits to these are written back
 * through m_data. InitShootPanel must come first: it looks up every named control, and until that
 * succeeds m_ready stays false and the actions and HandleRoute return without effect. HandleRoute
 * turns the notifications routed to the shoot panel into SelectGun, SelectBullet, SaveBullet and
 * the reset, import, export and download actions, which redraw through ShowBullet where the shown
 * data may have changed.
 */
#include "panels/shoot_control.h"

#include <algorithm>

#include "panels/panel_controls.h"
#include "platform/trace/trace.h"
#include "ui/button.h"
#include "ui/control_lookup.h"
#include "ui/edit.h"
#include "ui/option.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"

namespace lumvey::panels {

using profiles::kShootBulletCount;
using profiles::kShootGunCount;

namespace {

// Control names the layout must hold; the gun and bullet options get their index appended, e.g.
// "shoot_gun_op_0".
constexpr wchar_t kGunPrefix[] = L"shoot_gun_op_";
constexpr wchar_t kBulletPrefix[] = L"bullet_op_";
constexpr wchar_t kIndexText[] = L"bullet_select_index";
constexpr wchar_t kPrevButton[] = L"bullet_selected_prev";
constexpr wchar_t kNextButton[] = L"bullet_selected_next";
constexpr wchar_t kXCheck[] = L"bullet_x_check";
constexpr wchar_t kYCheck[] = L"bullet_y_check";
constexpr wchar_t kXEdit[] = L"bullet_x_eidt";
constexpr wchar_t kYEdit[] = L"bullet_y_eidt";
constexpr wchar_t kDelayEdit[] = L"bullet_delay_eidt";
constexpr wchar_t kDownloadButton[] = L"shootdate_save_btn";
constexpr wchar_t kResetButton[] = L"shootdate_reset_btn";
constexpr wchar_t kImportButton[] = L"shootdate_import_btn";
constexpr wchar_t kExportButton[] = L"shootdate_export_btn";
constexpr wchar_t kDisplaySwitch[] = L"shoot_image_display_switch";
constexpr wchar_t kEditLayout[] = L"bullet_edit_layout";

std::wstring Text(const std::wstring& key) {
  const auto* text = ui::CResourceManager::GetInstance()->FindText(key);
  return text != nullptr ? *text : key;
}

// The position of a control among the options, -1 when it is none of them.
template <size_t N>
int IndexOf(const std::array<ui::COptionUI*, N>& options, const ui::CControlUI* control) {
  for (size_t i = 0; i < N; ++i) {
    if (options[i] == control) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Reads a non-negative decimal edit text: spaces at either end are dropped, an empty or non-digit
// text gives 0 (so "-5" and "1.5" give 0), and the value is held at max while digits are read.
// Example with max 65535: "  70000 " gives 7, 70, 700, 7000, then min(70000, 65535) = 65535. Since
// the value never exceeds max before the next step, value * 10 stays in range while max * 10 + 9
// fits an int.
int ParseShootEdit(std::wstring_view text, int max) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == L' ') ++begin;
  while (end > begin && text[end - 1] == L' ') --end;
  if (begin == end) return 0;
  int value = 0;
  for (wchar_t c : text.substr(begin, end - begin)) {
    if (c < L'0' || c > L'9') return 0;
    value = std::min(value * 10 + (c - L'0'), max);  // stops growing at max
  }
  return value;
}

void* CShootControlUI::GetInterface(const ui::CDuiString& name) {
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

// Looks up every part under this panel and records each missing name instead of stopping at the
// first, so the trace lists all of them; the six buttons are only checked for presence, not kept,
// since HandleRoute tells them apart by name.
bool CShootControlUI::FindParts() {
  ui::CPaintManagerUI* pm = GetManager();
  // Lookups go through the paint manager, so a panel not yet attached to one finds nothing.
  if (pm == nullptr) {
    trace::Write(L"shoot panel: not in a window yet");
    return false;
  }
  std::vector<std::wstring> missing;
  auto need = [&](auto* control, const std::wstring& name) {
    if (control == nullptr) missing.push_back(name);
    return control;
  };
  auto option = [&](const std::wstring& name) { return need(ui::FindControlAs<ui::COptionUI>(pm, this, name), name); };
  auto control = [&](const std::wstring& name) { return need(ui::FindControlAs(pm, this, name), name); };

  for (int g = 0; g < kShootGunCount; ++g) m_guns[g] = option(kGunPrefix + std::to_wstring(g));
  for (int b = 0; b < kShootBulletCount; ++b) m_bullets[b] = option(kBulletPrefix + std::to_wstring(b));
  m_index = control(kIndexText);
  m_xCheck = option(kXCheck);
  m_yCheck = option(kYCheck);
  m_xEdit = need(ui::FindControlAs<ui::CEditUI>(pm, this, kXEdit), kXEdit);
  m_yEdit = need(ui::FindControlAs<ui::CEditUI>(pm, this, kYEdit), kYEdit);
  m_delayEdit = need(ui::FindControlAs<ui::CEditUI>(pm, this, kDelayEdit), kDelayEdit);
  m_display = need(ui::FindControlAs<ui::CTabLayoutUI>(pm, this, kDisplaySwitch), kDisplaySwitch);
  m_editLayout = control(kEditLayout);
  for (const wchar_t* button :
       {kPrevButton, kNextButton, kDownloadButton, kResetButton, kImportButton, kExportButton}) {
    need(ui::FindControlAs<ui::CButtonUI>(pm, this, button), button);
  }
  for (const std::wstring& name : missing) trace::Write(L"shoot panel: the layout has no " + name);
  return missing.empty();
}

bool CShootControlUI::InitShootPanel(std::wstring_view dataFolder, std::wstring_view defaultFolder) {
  m_ready = FindParts();
  if (!m_ready) {
    trace::Write(L"shoot panel: a control is missing, the panel does nothing");
    return false;
  }
  // The paths are set before the slots are filled from the factory folder.
  m_data.SetPaths(dataFolder, defaultFolder);
  // A slot without a factory copy stays empty and shows zeros.
  if (!m_data.InitShootSlots()) trace::Write(L"shoot panel: a gun slot could not be given its factory pattern");
  for (int b = 0; b < kShootBulletCount; ++b) {
    m_bullets[b]->SetTextLiteral(true);
    m_bullets[b]->SetText(std::to_wstring(b + 1));
  }
  m_index->SetTextLiteral(true);
  // Shows the current gun and its bullet now that all parts are known.
  SelectGun(m_gun);
  return true;
}

// True for the panel itself or any control below it, found by walking up the parent chain.
bool CShootControlUI::Contains(const ui::CControlUI* control) const {
  for (const ui::CControlUI* c = control; c != nullptr; c = c->GetParent()) {
    if (c == this) return true;
  }
  return false;
}

void CShootControlUI::SelectGun(int gun) {
  // A gun out of range is ignored and the current gun stays.
  if (!m_ready || gun < 0 || gun >= kShootGunCount) return;
  m_gun = gun;
  m_guns[gun]->Selected(true, false);
  ShowBullet();
}

void CShootControlUI::SelectBullet(int bullet) {
  if (!m_ready) return;
  // The bullet goes through ClampBullet, so prev and next past either end land where it puts them;
  // each option's selection is then set to match.
  m_bullet = profiles::ClampBullet(bullet);
  for (int b = 0; b < kShootBulletCount; ++b) m_bullets[b]->Selected(b == m_bullet, false);
  ShowBullet();
}

void CShootControlUI::ShowBullet() {
  // A negative m_bullet means no bullet is chosen: the display tab goes to item 0, the edit parts
  // are disabled, the index text is cleared and a default-built ShootBullet is shown.
  const bool chosen = m_bullet >= 0;
  if (chosen) {
    m_display->SelectItem(m_editLayout, false);
  } else {
    m_display->SelectItem(0, false);
  }
  for (ui::CControlUI* c : {m_editLayout, static_cast<ui::CControlUI*>(m_xCheck),
                            static_cast<ui::CControlUI*>(m_yCheck), m_xEdit, m_yEdit, m_delayEdit}) {
    c->SetEnabled(chosen);
  }
  m_index->SetText(chosen ? std::to_wstring(m_bullet + 1) : std::wstring());
  const profiles::ShootBullet b = chosen ? m_data.ReadBullet(m_gun, m_bullet) : profiles::ShootBullet{};
  m_xCheck->Selected(b.left, false);
  m_yCheck->Selected(b.up, false);
  // What a file holds beyond what the mouse can carry shows as what it will get.
  m_xEdit->SetText(std::to_wstring(std::clamp(b.x, 0, kMaxShootDistance)));
  m_yEdit->SetText(std::to_wstring(std::clamp(b.y, 0, kMaxShootDistance)));
  m_delayEdit->SetText(std::to_wstring(std::clamp(b.delay, 0, kMaxShootDelay)));
  ShowDirectionTexts();
}

void CShootControlUI::ShowDirectionTexts() {
  m_xCheck->SetText(m_xCheck->IsSelected() ? L"mouse_move_to_left_text" : L"mouse_move_to_right_text");
  m_yCheck->SetText(m_yCheck->IsSelected() ? L"mouse_move_to_up_text" : L"mouse_move_to_down_text");
}

// Parses the edit and writes the parsed value back only when its text differs, e.g. " 012" becomes
// "12" and "abc" becomes "0", so the edit shows what is saved.
int CShootControlUI::TakeEdit(ui::CControlUI* edit, int max) {
  const int value = ParseShootEdit(edit->GetText(), max);
  const std::wstring shown = std::to_wstring(value);
  if (shown != edit->GetText()) edit->SetText(shown);
  return value;
}

void CShootControlUI::SaveBullet() {
  // Nothing is saved without a chosen bullet; on a failed write the edits keep the new values and
  // the message tells the user.
  if (!m_ready || m_bullet < 0) return;
  profiles::ShootBullet b;
  b.left = m_xCheck->IsSelected();
  b.x = TakeEdit(m_xEdit, kMaxShootDistance);
  b.up = m_yCheck->IsSelected();
  b.y = TakeEdit(m_yEdit, kMaxShootDistance);
  b.delay = TakeEdit(m_delayEdit, kMaxShootDelay);
  if (!m_data.SaveBullet(m_gun, m_bullet, b)) {
    trace::Write(L"shoot panel: the pattern could not be written: " + m_data.GunPath(m_gun));
    ShowMessage(L"shoot_msg_cannot_save");
  }
}

void CShootControlUI::ShowMessage(const std::wstring& textKey) {
  if (m_services.message) m_services.message(textKey);
}

ui::FileDialogRequest CShootControlUI::Dialog(const std::wstring& titleKey) const {
  ui::FileDialogRequest request{};
  if (GetManager() != nullptr) request.owner = GetManager()->GetPaintWindow();
  request.title = Text(titleKey);
  // One description and pattern pair, each closed by a null, with the string's own end closing the
  // list.
  request.filter = std::wstring(kShootFileDescription) + L'\0' + kShootFilePattern + L'\0';
  request.defaultExt = L"shoot";
  return request;
}

void CShootControlUI::ResetGun() {
  if (!m_ready) return;
  // The view is redrawn even when the copy fails.
  if (!m_data.ResetGun(m_gun)) {
    trace::Write(L"shoot panel: the factory pattern could not be copied: " + m_data.DefaultGunPath(m_gun));
    ShowMessage(L"shoot_msg_cannot_reset");
  }
  ShowBullet();
}

void CShootControlUI::ImportGun() {
  if (!m_ready) return;
  const ui::FileDialogRequest request = Dialog(L"shoot_import_title");
  // A supplied openFile service replaces the system dialog; a cancelled or empty choice changes
  // nothing.
  const auto path = m_services.openFile ? m_services.openFile(request) : ui::ShowOpenFileDialog(request);
  if (!path || path->empty()) return;
  if (!m_data.ImportGun(m_gun, *path)) {
    trace::Write(L"shoot panel: the pattern could not be imported from " + *path);
    ShowMessage(L"shoot_msg_cannot_import");
  }
  ShowBullet();
}

void CShootControlUI::ExportGun() {
  if (!m_ready) return;
  ui::FileDialogRequest request = Dialog(L"shoot_export_title");
  // The suggested name uses the gun's 0-based index, e.g. gun 2 gives "ShootData_2.shoot".
  request.fileName = L"ShootData_" + std::to_wstring(m_gun) + L".shoot";
  const auto path = m_services.saveFile ? m_services.saveFile(request) : ui::ShowSaveFileDialog(request);
  if (!path || path->empty()) return;
  if (!m_data.ExportGun(m_gun, *path)) {
    trace::Write(L"shoot panel: the pattern could not be exported to " + *path);
    ShowMessage(L"shoot_msg_cannot_export");
  }
}

void CShootControlUI::Download() {
  if (!m_ready) return;
  // The transfer to the mouse is left to whichever page set onDownload.
  if (onDownload) {
    onDownload();
  } else {
    trace::Write(L"shoot panel: no page takes the patterns to a mouse");
  }
}

bool CShootControlUI::HandleRoute(const Route& route, ui::TNotifyUI& msg) {
  // False, so the caller may look elsewhere, for routes to another target, a null sender or a
  // sender outside this panel.
  if (!m_ready || route.target != RouteTarget::kShootPanel || msg.pSender == nullptr || !Contains(msg.pSender)) {
    return false;
  }
  ui::CControlUI* sender = msg.pSender;
  if (msg.sType == ui::notify::kSelectChanged) {
    // A group sends this for the option it deselected too: only the chosen one counts.
    if (const int g = IndexOf(m_guns, sender); g >= 0) {
      if (m_guns[g]->IsSelected()) SelectGun(g);
      return true;
    }
    if (const int b = IndexOf(m_bullets, sender); b >= 0) {
      if (m_bullets[b]->IsSelected()) SelectBullet(b);
      return true;
    }
    // Toggling a direction check swaps its text and saves the bullet at once.
    if (sender == m_xCheck || sender == m_yCheck) {
      ShowDirectionTexts();
      SaveBullet();
      return true;
    }
    return false;
  }
  if (msg.sType == ui::notify::kKillFocus) {
    if (sender != m_xEdit && sender != m_yEdit && sender != m_delayEdit) return false;
    SaveBullet();
    return true;
  }
  if (msg.sType != ui::notify::kClick) return false;
  const std::wstring name = sender->GetName();
  // Prev and next step m_bullet by one and leave the bounds to SelectBullet.
  if (name == kPrevButton) SelectBullet(m_bullet - 1);
  else if (name == kNextButton) SelectBullet(m_bullet + 1);
  else if (name == kDownloadButton) Download();
  else if (name == kResetButton) ResetGun();
  else if (name == kImportButton) ImportGun();
  else if (name == kExportButton) ExportGun();
  else return false;
  return true;
}

// Null when the layout is missing or its root is not a shoot panel; InitShootPanel still has to
// run, once the panel has a paint manager.
CShootControlUI* BuildShootControl(ui::CPaintManagerUI* manager) {
  return BuildPanelLayout<CShootControlUI>(manager, kShootControlLayout);
}

}  // namespace lumvey::panels
