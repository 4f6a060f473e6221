#pragma once
// CDeviceProfileUI: a device page's profile bar ("DeviceProfile" in
// "XML\CustomControlXML\DeviceProfile.xml"): the combo "device_profile_combo" with the
// device's profiles, the name edit "device_profile_name_edit", the buttons of the menu
// "profile_menu_layout" (new, delete, copy, import, export, reset, save the name) that
// "profile_fun_spread_btn" unfolds, and the page's eight function tab buttons, which it
// selects and shows by device type.
//
// The files ("ProfileList.ini" and one "<id>.Json" per profile) are the profile list's
// (profiles/profile_list.h); this control shows its items after every operation. Nothing
// here loads a profile into the device: the main window does that after a choice.
#include <array>
#include <string>

#include "profiles/profile_list.h"
#include "ui/layouts.h"

namespace lumvey::ui {
class CComboUI;
class COptionUI;
class CPaintManagerUI;
}  // namespace lumvey::ui

namespace lumvey::panels {

inline constexpr wchar_t kDeviceProfileLayout[] = L"XML\\CustomControlXML\\DeviceProfile.xml";
// The subtree tag a device layout names to get the bar built from kDeviceProfileLayout.
inline constexpr wchar_t kDeviceProfileSubtreeTag[] = L"DeviceProfileUI";

class CDeviceProfileUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr wchar_t kInterface[] = L"DeviceProfile";

  ui::CDuiString GetClass() const override { return L"DeviceProfileUI"; }
  void* GetInterface(const ui::CDuiString& name) override;

  // Set-up by the device page, in this order: type, paths, InitProfileList, SelectTab(1).
  void SetDeviceType(int type);
  void SetPaths(const std::wstring& dataFolder, const std::wstring& defaultProfilePath);
  [[nodiscard]] profiles::ProfileStatus InitProfileList();

  // Selects the combo item without its notification and records the choice in the list.
  [[nodiscard]] profiles::ProfileStatus SelectProfile(int index);
  // The combo's current item (-1 when none): after a user's choice, the profile to select.
  int GetComboSelection() const;
  int GetCurrentSelection() const { return m_list.GetCurrentSelection(); }
  const std::wstring& GetCurrentProfileId() const { return m_list.GetCurrentProfileId(); }
  int GetProfileCount() const { return m_list.GetProfileCount(); }
  std::wstring GetProfilePathAt(int index) const { return m_list.GetProfilePathAt(index); }

  [[nodiscard]] profiles::ProfileStatus NewProfile();
  // Deleting selects the neighbour, which the device then has to load.
  [[nodiscard]] profiles::ProfileStatus DeleteProfile();
  [[nodiscard]] profiles::ProfileStatus CopyProfile();
  [[nodiscard]] profiles::ProfileStatus RenameProfile(const std::wstring& name);
  [[nodiscard]] profiles::ProfileStatus ResetProfile();
  [[nodiscard]] profiles::ProfileStatus ImportProfile(const std::wstring& path);
  [[nodiscard]] profiles::ProfileStatus ExportProfile(const std::wstring& path);
  const std::wstring& LastFailure() const { return m_list.LastFailure(); }

  // Marks tab button k (0..7, kProfileTabNames) selected and the others not, without their
  // notifications; tabs the page does not have are skipped.
  void SelectTab(int k);
  int SelectedTab() const { return m_selectedTab; }

  std::wstring GetNameEditText() const;
  void SetNameEditText(const std::wstring& text);

  // "profile_fun_spread_btn": the menu unfolds in place of the combo, and folds back.
  void ToggleSpread();
  bool IsSpread() const { return m_spread; }

  const std::vector<std::wstring>& Items() const { return m_list.Items(); }
  // The item that shows profile `index` in the combo (null when there is none).
  ui::CControlUI* ComboItem(int index) const;

 private:
  // Looks up the combo, the edit, the menu and the page's tab buttons once the bar is in a
  // page (tab buttons live in the page, beside the bar).
  void FindParts();
  // The combo and the name edit show the list's items and selection.
  void ShowList();
  void ShowTabsForDeviceType();
  void ShowSpread();
  profiles::ProfileStatus Shown(profiles::ProfileStatus status);

  profiles::CProfileList m_list;
  bool m_lookedUp = false;
  ui::CComboUI* m_combo = nullptr;
  ui::CControlUI* m_nameEdit = nullptr;
  ui::CControlUI* m_menu = nullptr;
  ui::CControlUI* m_spreadButton = nullptr;
  std::array<ui::COptionUI*, profiles::kProfileTabNames.size()> m_tabs{};
  int m_selectedTab = -1;
  bool m_spread = false;
};

// A device page's set-up of its bar: type, paths, the list read (or made), and on the first
// set-up the tab of the page's first panel (lighting) selected. False when the list could not
// be read: the device then keeps the profile it has.
bool SetUpProfileBar(CDeviceProfileUI& bar, int deviceType, const std::wstring& dataFolder,
                     const std::wstring& defaultProfilePath);

// The bar built from kDeviceProfileLayout for `manager` (not yet in any container); null
// when the layout is missing or its root is not a "DeviceProfile".
CDeviceProfileUI* BuildDeviceProfile(ui::CPaintManagerUI* manager);

}  // namespace lumvey::panels
