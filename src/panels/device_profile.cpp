/*
 * Shows a profile list as a bar: a combo of profile names, a name edit, a fold-out menu and the
 * family's function tabs. List operations go to m_list and pass through Shown, which rebuilds the
 * combo and the name edit from the list whatever status comes back; export and a refused rename
 * skip the rebuild. Child controls are looked up on first use once a paint manager exists, and the
 * tabs are searched for in the enclosing device page. SetUpProfileBar sets the type and paths,
 * reads the list and selects the first tab when none is selected yet.
 */
#include "panels/device_profile.h"

#include "panels/device_page.h"
#include "panels/panel_controls.h"
#include "ui/combo.h"
#include "ui/control_lookup.h"
#include "ui/dialog_builder.h"
#include "ui/list.h"
#include "ui/option.h"
#include "platform/trace/trace.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {

using profiles::ProfileStatus;

namespace {

// Fixed height of each combo row.
constexpr int kComboItemHeight = 30;

// The device page the bar sits in: its tab buttons share names with other pages' tabs.
CDevicePageUI* PageOf(ui::CControlUI* control) {
  // Walks up the parent chain to the nearest device page.
  for (ui::CControlUI* c = control; c != nullptr; c = c->GetParent()) {
    if (auto* page = dynamic_cast<CDevicePageUI*>(c)) return page;
  }
  return nullptr;
}

}  // namespace

void* CDeviceProfileUI::GetInterface(const ui::CDuiString& name) {
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CDeviceProfileUI::FindParts() {
  // Without a manager this returns without setting the flag, so a later call tries the lookup
  // again.
  if (m_lookedUp || GetManager() == nullptr) return;
  m_lookedUp = true;
  ui::CPaintManagerUI* pm = GetManager();
  m_combo = ui::FindControlAs<ui::CComboUI>(pm, this, L"device_profile_combo");
  m_nameEdit = ui::FindControlAs(pm, this, L"device_profile_name_edit");
  m_menu = ui::FindControlAs(pm, this, L"profile_menu_layout");
  m_spreadButton = ui::FindControlAs(pm, this, L"profile_fun_spread_btn");
  if (CDevicePageUI* page = PageOf(GetParent())) {
    // The bar serves every family: a page has the function tabs of its own family only.
    for (size_t k = 0; k < m_tabs.size(); ++k) {
      // Optional lookup: a tab the page lacks leaves its slot null, and SelectTab and
      // ShowTabsForDeviceType skip null slots.
      m_tabs[k] = ui::FindOptionalControlAs<ui::COptionUI>(pm, page, profiles::kProfileTabNames[k]);
    }
  }
}

void CDeviceProfileUI::SetDeviceType(int type) { m_list.SetDeviceType(type); }

void CDeviceProfileUI::SetPaths(const std::wstring& dataFolder, const std::wstring& defaultProfilePath) {
  m_list.SetPaths(dataFolder, defaultProfilePath);
}

ProfileStatus CDeviceProfileUI::InitProfileList() {
  FindParts();
  // The list is read and shown first, then the tabs follow the device type and the fold state is
  // applied.
  const ProfileStatus status = Shown(m_list.InitProfileList());
  ShowTabsForDeviceType();
  ShowSpread();
  return status;
}

ProfileStatus CDeviceProfileUI::Shown(ProfileStatus status) {
  // Even a refused operation may have re-read the list (another program changed it).
  ShowList();
  return status;
}

void CDeviceProfileUI::ShowList() {
  FindParts();
  if (m_combo != nullptr) {
    // The combo is emptied and refilled; each row keeps its name as user data too.
    m_combo->RemoveAll();
    for (const std::wstring& name : m_list.Items()) {
      auto* item = new ui::CListLabelElementUI;
      item->SetFixedHeight(kComboItemHeight);
      item->SetTextLiteral(true);
      item->SetText(name);
      item->SetUserData(name);
      m_combo->Add(item);
    }
    const int selection = m_list.GetCurrentSelection();
    // A negative selection leaves no row selected.
    if (selection >= 0) m_combo->SelectItem(selection, false, false);
  }
  SetNameEditText(m_list.GetNameEditText());
}

ProfileStatus CDeviceProfileUI::SelectProfile(int index) { return Shown(m_list.SelectProfile(index)); }

int CDeviceProfileUI::GetComboSelection() const { return m_combo != nullptr ? m_combo->GetCurSel() : -1; }

ProfileStatus CDeviceProfileUI::NewProfile() { return Shown(m_list.NewProfile()); }
ProfileStatus CDeviceProfileUI::DeleteProfile() { return Shown(m_list.DeleteProfile()); }
ProfileStatus CDeviceProfileUI::CopyProfile() { return Shown(m_list.CopyProfile()); }
ProfileStatus CDeviceProfileUI::ResetProfile() { return Shown(m_list.ResetProfile()); }
ProfileStatus CDeviceProfileUI::ImportProfile(const std::wstring& path) { return Shown(m_list.ImportProfile(path)); }
// Export leaves the list unchanged, so nothing is redrawn.
ProfileStatus CDeviceProfileUI::ExportProfile(const std::wstring& path) { return m_list.ExportProfile(path); }

ProfileStatus CDeviceProfileUI::RenameProfile(const std::wstring& name) {
  const ProfileStatus status = m_list.RenameProfile(name);
  // A refused name stays in the edit for the user to correct.
  if (status != ProfileStatus::kDone) return status;
  return Shown(status);
}

void CDeviceProfileUI::SelectTab(int k) {
  FindParts();
  // An out-of-range index changes neither the tabs nor m_selectedTab.
  if (k < 0 || k >= static_cast<int>(m_tabs.size())) return;
  m_selectedTab = k;
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    if (m_tabs[i] != nullptr) m_tabs[i]->Selected(static_cast<int>(i) == k, false);
  }
}

void CDeviceProfileUI::ShowTabsForDeviceType() {
  const auto changes = profiles::TabVisibilityForDeviceType(m_list.DeviceType());
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    // kUnchanged leaves a tab's visibility as the layout set it.
    if (m_tabs[i] == nullptr || changes[i] == profiles::TabChange::kUnchanged) continue;
    m_tabs[i]->SetVisible(changes[i] == profiles::TabChange::kShow);
  }
}

std::wstring CDeviceProfileUI::GetNameEditText() const {
  // The edit's live text wins; without an edit, the text stored in the list is returned.
  return m_nameEdit != nullptr ? m_nameEdit->GetText() : m_list.GetNameEditText();
}

void CDeviceProfileUI::SetNameEditText(const std::wstring& text) {
  // The list keeps the text even when the bar has no edit control.
  m_list.SetNameEditText(text);
  if (m_nameEdit != nullptr) m_nameEdit->SetText(text);
}

void CDeviceProfileUI::ToggleSpread() {
  m_spread = !m_spread;
  ShowSpread();
}

void CDeviceProfileUI::ShowSpread() {
  FindParts();
  // Menu and combo alternate: unfolded shows the menu and hides the combo.
  if (m_menu != nullptr) m_menu->SetVisible(m_spread);
  if (m_combo != nullptr) m_combo->SetVisible(!m_spread);
  if (m_spreadButton != nullptr) {
    // While unfolded the button shows the fold image, otherwise the spread image.
    m_spreadButton->SetAttribute(L"foreimage", m_spread ? L"file='profile/fold.png' dest='6,8,20,22'"
                                                        : L"file='profile/spread.png' dest='6,8,20,22'");
  }
}

ui::CControlUI* CDeviceProfileUI::ComboItem(int index) const {
  // Null without a combo; index checks are left to the combo.
  return m_combo != nullptr ? m_combo->GetItemAt(index) : nullptr;
}

bool SetUpProfileBar(CDeviceProfileUI& bar, int deviceType, const std::wstring& dataFolder,
                     const std::wstring& defaultProfilePath) {
  bar.SetDeviceType(deviceType);
  bar.SetPaths(dataFolder, defaultProfilePath);
  const ProfileStatus status = bar.InitProfileList();
  // The first setup selects tab 0 even if the list fails; later setups keep the user's tab.
  if (bar.SelectedTab() < 0) bar.SelectTab(0);
  // An empty current id counts as a failure, just as a status other than kDone does.
  if (status != ProfileStatus::kDone || bar.GetCurrentProfileId().empty()) {
    trace::Write(L"profile bar: the profile list cannot be read: " + bar.LastFailure());
    return false;
  }
  return true;
}

CDeviceProfileUI* BuildDeviceProfile(ui::CPaintManagerUI* manager) {
  // Builds the bar from its layout file in the given manager.
  return BuildPanelLayout<CDeviceProfileUI>(manager, kDeviceProfileLayout);
}

}  // namespace lumvey::panels
