#pragma once
// CShootControlUI: the mouse page's recoil panel (root tag "ShootControl" of
// "XML\CustomControlXML\ShootControl.xml"). Four gun slots ("shoot_gun_op_0".."3"), each a
// pattern of 30 bullets ("bullet_op_0".."29", "bullet_selected_prev" / "_next" and the
// index text "bullet_select_index"); for the chosen bullet the horizontal and vertical
// correction ("bullet_x_check" selected = left, "bullet_y_check" selected = up, distances in
// "bullet_x_eidt" / "bullet_y_eidt") and the pause before the next shot
// ("bullet_delay_eidt"). Every edit is written to the gun's file at once; reset, import and
// export copy whole files; "shootdate_save_btn" asks the page to send the patterns to the
// mouse (onDownload).
//
// The files are the shoot data's (profiles/shoot_data.h); this control holds only the
// current gun and bullet. Until a bullet is chosen the editors are not shown
// ("shoot_image_display_switch" shows its hint page, "bullet_edit_layout" is disabled).
// The panel works only when every one of its controls is in the layout; without one it
// does nothing. Everything runs on the window thread.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "panels/notification_routes.h"
#include "profiles/shoot_data.h"
#include "ui/file_dialog.h"
#include "ui/layouts.h"
#include "ui/ui_event.h"

namespace lumvey::ui {
class CPaintManagerUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace lumvey::ui

namespace lumvey::panels {

inline constexpr wchar_t kShootControlLayout[] = L"XML\\CustomControlXML\\ShootControl.xml";
// The subtree tag a device layout names to get the panel built from kShootControlLayout.
inline constexpr wchar_t kShootControlSubtreeTag[] = L"ShootKeySetControlUI";
// The description and pattern of the import and export dialogs.
inline constexpr wchar_t kShootFileDescription[] = L"Shoot Files(*.shoot)";
inline constexpr wchar_t kShootFilePattern[] = L"*.shoot;";

// The largest values the editors take: a distance is the button byte of a move event, a
// pause its 16-bit delay.
inline constexpr int kMaxShootDistance = 255;
inline constexpr int kMaxShootDelay = profiles::kMaxMacroDelay;

// The number an editor stands for: decimal digits (spaces around them allowed) up to `max`,
// more is `max`; empty or anything else is 0.
int ParseShootEdit(std::wstring_view text, int max);

// What the panel needs from the window it lives in. Without a dialog function the panel
// shows the toolkit's own file dialogs over its window; without a message box it only traces.
struct ShootPanelServices {
  // Shows the message of a language key (confirm only).
  std::function<void(const std::wstring& textKey)> message;
  // The chosen path, nothing when cancelled.
  std::function<std::optional<std::wstring>(const ui::FileDialogRequest&)> openFile;
  std::function<std::optional<std::wstring>(const ui::FileDialogRequest&)> saveFile;
};

class CShootControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr wchar_t kInterface[] = L"ShootControl";

  ui::CDuiString GetClass() const override { return L"ShootControlUI"; }
  void* GetInterface(const ui::CDuiString& name) override;

  void SetServices(ShootPanelServices services) { m_services = std::move(services); }
  // "shootdate_save_btn": the page sends the guns' patterns to its mouse.
  std::function<void()> onDownload;

  // Set-up by the mouse page once the panel is in its window: looks up every control of the
  // panel and gives each gun slot that is missing or unreadable its factory copy. The data
  // folder holds "ShootData_<g>.Shoot", the defaults folder their factory copies. False
  // (and nothing touched) when a control is missing: the trace names it.
  [[nodiscard]] bool InitShootPanel(std::wstring_view dataFolder, std::wstring_view defaultFolder);
  bool Ready() const { return m_ready; }

  // Marks gun g (0..3; other numbers are ignored) and shows its current bullet.
  void SelectGun(int gun);
  // Clamps b to 0..29, marks only that bullet option, shows b + 1 in "bullet_select_index"
  // and the bullet's values in the editors.
  void SelectBullet(int bullet);
  // Writes the editors' values (bounded, and shown as bounded) into the current bullet of
  // the current gun; a write that fails says so.
  void SaveBullet();
  // The buttons: the factory pattern over the gun's, a chosen file over it, the gun's file
  // to a chosen path, the patterns to the mouse.
  void ResetGun();
  void ImportGun();
  void ExportGun();
  void Download();

  // A notification the window routed to the shoot panel; false when it is not the panel's
  // (or the panel does not work).
  bool HandleRoute(const Route& route, ui::TNotifyUI& msg);

  int CurrentGun() const { return m_gun; }
  int CurrentBullet() const { return m_bullet; }  // -1 until one is chosen
  const profiles::CShootData& Data() const { return m_data; }

 private:
  // Looks up every control; false when one is missing.
  bool FindParts();
  bool Contains(const ui::CControlUI* control) const;
  void ShowBullet();
  void ShowDirectionTexts();
  void ShowMessage(const std::wstring& textKey);
  ui::FileDialogRequest Dialog(const std::wstring& titleKey) const;
  int TakeEdit(ui::CControlUI* edit, int max);

  profiles::CShootData m_data;
  ShootPanelServices m_services;
  bool m_ready = false;
  int m_gun = 0;
  int m_bullet = -1;

  std::array<ui::COptionUI*, profiles::kShootGunCount> m_guns{};
  std::array<ui::COptionUI*, profiles::kShootBulletCount> m_bullets{};
  ui::CControlUI* m_index = nullptr;
  ui::COptionUI* m_xCheck = nullptr;
  ui::COptionUI* m_yCheck = nullptr;
  ui::CControlUI* m_xEdit = nullptr;
  ui::CControlUI* m_yEdit = nullptr;
  ui::CControlUI* m_delayEdit = nullptr;
  ui::CTabLayoutUI* m_display = nullptr;
  ui::CControlUI* m_editLayout = nullptr;
};

// Builds the panel from its layout for `manager` (the main window's paint manager, no
// parent); null when the layout is missing or has another root.
CShootControlUI* BuildShootControl(ui::CPaintManagerUI* manager);

}  // namespace lumvey::panels
