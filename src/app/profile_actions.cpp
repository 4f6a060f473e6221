/*
 * Carries out the profile bar's actions for a device page. RunProfileButton maps a button name to
 * a bar operation, and SwitchToChosenProfile selects the combo's current item. Each bar operation
 * returns a ProfileStatus, which ShowFailure turns into a message box or into silence. After a
 * select, delete or reset succeeds, LoadAndApplySelected makes the page use the bar's current
 * profile and applies it to the device, reporting macro problems.
 */
#include "app/profile_actions.h"

#include <iterator>
#include <vector>

#include "app/msg_wnd.h"
#include "devices/macro_image.h"
#include "devices/usb_device.h"
#include "panels/device_page.h"
#include "panels/device_profile.h"
#include "platform/trace/trace.h"
#include "profiles/profile_list.h"
#include "ui/file_dialog.h"
#include "ui/resource_manager.h"

namespace lumvey::app {

using profiles::ProfileStatus;

namespace {

// Description and pattern, as the profile dialogs show them.
constexpr wchar_t kProfileFilterText[] = L"Profile Files(*.json)\0*.json;\0";
// Built with the array's full size, so the inner null and both final nulls stay in the string: the
// description/pattern pairs end in a double null.
const std::wstring kProfileFilter(kProfileFilterText, std::size(kProfileFilterText));

// A key with no language text comes back unchanged.
std::wstring Text(const std::wstring& key) {
  const auto* text = ui::CResourceManager::GetInstance()->FindText(key);
  return text != nullptr ? *text : key;
}

void Show(const ProfileActionOwner& owner, const std::wstring& textKey) {
  CMsgWnd::Show(owner.window, textKey, MsgButtons::kConfirm, owner.dpi);
}

// A failure the user should hear about; the statuses the bar answers by doing nothing
// (the limits of new and delete, no selection) stay silent.
void ShowFailure(const ProfileActionOwner& owner, const panels::CDeviceProfileUI& bar, ProfileStatus status) {
  switch (status) {
    case ProfileStatus::kDone:
    case ProfileStatus::kLimitReached:
    case ProfileStatus::kLastProfile:
    case ProfileStatus::kNoSelection: return;
    case ProfileStatus::kNameTaken:
    case ProfileStatus::kNameInvalid:
    case ProfileStatus::kNameTooLong: return Show(owner, L"message_text_5");
    case ProfileStatus::kNameBlank: return Show(owner, L"message_text_25");
    case ProfileStatus::kNotAProfile:
    case ProfileStatus::kOtherFamily: return Show(owner, L"profile_msg_not_a_profile");
    case ProfileStatus::kFileNotFound:
    case ProfileStatus::kFileTooLarge:
    case ProfileStatus::kIsADirectory:
    case ProfileStatus::kNotARegularFile:
    case ProfileStatus::kCannotRead:
      // Read failures write the bar's own failure detail to the trace before the general message.
      trace::Write(L"profile bar: " + bar.LastFailure());
      return Show(owner, L"profile_msg_cannot_read");
    case ProfileStatus::kCannotWrite:
      trace::Write(L"profile bar: " + bar.LastFailure());
      return Show(owner, L"profile_msg_cannot_write");
  }
}

ui::FileDialogRequest ProfileDialog(const ProfileActionOwner& owner, const std::wstring& titleKey) {
  ui::FileDialogRequest request;
  request.owner = owner.window;
  request.title = Text(titleKey);
  request.filter = kProfileFilter;
  request.defaultExt = L"json";
  return request;
}

// The device loads the bar's selected profile and the device gets all of it.
void LoadAndApplySelected(const ProfileActionOwner& owner, panels::CDevicePageUI& page,
                          panels::CDeviceProfileUI& bar) {
  page.UseProfile(bar.GetCurrentProfileId());
  const devices::ChangeResult r = page.Device().ApplySelectedProfile();
  // A macro image failure takes precedence, and then the event overflow is not reported.
  if (r.macroImageFailed) {
    Show(owner, L"message_text_7");
  } else if (r.macroBytesTooMany > 0) {
    // EventsTooMany turns the excess macro bytes into a count of events, given the device's
    // capacity.
    const int tooMany = devices::EventsTooMany(r.macroBytesTooMany, r.macroCapacity);
    CMsgWnd::Show(owner.window, TooManyMacroEventsText(tooMany), MsgButtons::kConfirm, owner.dpi);
  }
  // A failed save is only traced, and not at all when the macros overflowed.
  if (!r.saved && r.macroBytesTooMany == 0) trace::Write(L"profile: the profile could not be saved");
}

}  // namespace

panels::CDeviceProfileUI* ProfileBarOf(panels::CDevicePageUI& page) {
  return page.FindPageControlAs<panels::CDeviceProfileUI>(L"device_profile_bar");
}

std::wstring TooManyMacroEventsText(int tooMany) {
  // The language file's text is data: its "%d" is replaced, never handed to a printf (a
  // stray "%s" in a translation would read memory that is not there).
  std::wstring text = Text(L"message_text_16");
  // Only the first "%d" is replaced: "Too many by %d" with 3 gives "Too many by 3"; a text without
  // it gets the number added after a space.
  const size_t at = text.find(L"%d");
  const std::wstring number = std::to_wstring(tooMany);
  if (at == std::wstring::npos) return text + L" " + number;
  return text.replace(at, 2, number);
}

void SwitchToChosenProfile(const ProfileActionOwner& owner, panels::CDevicePageUI& page) {
  panels::CDeviceProfileUI* bar = ProfileBarOf(page);
  if (bar == nullptr) return;
  const ProfileStatus status = bar->SelectProfile(bar->GetComboSelection());
  // A failed selection is reported and the device keeps its current profile.
  if (status != ProfileStatus::kDone) return ShowFailure(owner, *bar, status);
  LoadAndApplySelected(owner, page, *bar);
}

void RunProfileButton(const ProfileActionOwner& owner, panels::CDevicePageUI& page, const std::wstring& button) {
  panels::CDeviceProfileUI* bar = ProfileBarOf(page);
  if (bar == nullptr) return;
  if (button == L"profile_fun_spread_btn") return bar->ToggleSpread();
  if (button == L"device_add_btn") return ShowFailure(owner, *bar, bar->NewProfile());
  if (button == L"device_copy_btn") return ShowFailure(owner, *bar, bar->CopyProfile());
  if (button == L"device_sub_btn") {
    const ProfileStatus status = bar->DeleteProfile();
    if (status != ProfileStatus::kDone) return ShowFailure(owner, *bar, status);
    // The deleted profile may be the one the device works with: it takes the neighbour the
    // bar selected, so no later save brings the deleted file back.
    return LoadAndApplySelected(owner, page, *bar);
  }
  if (button == L"device_profile_edit_save_btn") {
    const std::wstring name = bar->GetNameEditText();
    // An empty name is ignored without a message.
    if (name.empty()) return;
    return ShowFailure(owner, *bar, bar->RenameProfile(name));
  }
  if (button == L"device_reset_btn") {
    // Reset, import and export do nothing while no profile is selected (a negative index).
    if (bar->GetCurrentSelection() < 0) return;
    // The reset runs only when the user confirms.
    if (CMsgWnd::Show(owner.window, L"message_text_22", MsgButtons::kConfirmCancel, owner.dpi) != 1) return;
    const ProfileStatus status = bar->ResetProfile();
    if (status != ProfileStatus::kDone) return ShowFailure(owner, *bar, status);
    return LoadAndApplySelected(owner, page, *bar);
  }
  if (button == L"device_import_btn") {
    if (bar->GetCurrentSelection() < 0) return;
    const auto path = ui::ShowOpenFileDialog(ProfileDialog(owner, L"profile_import_title"));
    if (!path) return;
    return ShowFailure(owner, *bar, bar->ImportProfile(*path));
  }
  if (button == L"device_export_btn") {
    if (bar->GetCurrentSelection() < 0) return;
    ui::FileDialogRequest request = ProfileDialog(owner, L"profile_export_title");
    // The suggested file name is the selected item's name plus ".json", used only when the index
    // lies inside Items.
    if (const auto at = static_cast<size_t>(bar->GetCurrentSelection()); at < bar->Items().size()) {
      request.fileName = bar->Items()[at] + L".json";
    }
    const auto path = ui::ShowSaveFileDialog(request);
    // An empty path is treated like a cancelled dialog.
    if (!path || path->empty()) return;
    return ShowFailure(owner, *bar, bar->ExportProfile(*path));
  }
}

}  // namespace lumvey::app
