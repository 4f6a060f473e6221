#pragma once
// The main window's side of the profile bar: its buttons ("device_add_btn", ...,
// "profile_fun_spread_btn"), the profile switch when timer 1055 fires after a choice in
// "device_profile_combo", and the steps that bring the device in line with the profile the
// bar selected (load and apply it, macros, key table, settings block), with their message
// boxes.
#include <string>

#include "platform/messages/message_types.h"

namespace lumvey::panels {
class CDevicePageUI;
class CDeviceProfileUI;
}  // namespace lumvey::panels

namespace lumvey::devices {
class COssiranUSBDevice;
}

namespace lumvey::app {

// The owner of the message boxes and file dialogs, and their scale.
struct ProfileActionOwner {
  msg::Hwnd window{};
  int dpi = 96;
};

// The profile bar of a device page (null when the page has none).
panels::CDeviceProfileUI* ProfileBarOf(panels::CDevicePageUI& page);

// A click on one of the bar's buttons (the routes of the profile panel).
void RunProfileButton(const ProfileActionOwner& owner, panels::CDevicePageUI& page, const std::wstring& button);

// Timer 1055: the combo's current item becomes the selected profile and the device loads it.
void SwitchToChosenProfile(const ProfileActionOwner& owner, panels::CDevicePageUI& page);

// The text of "message_text_16" (a format with one number) for that many events too many.
std::wstring TooManyMacroEventsText(int tooMany);

}  // namespace lumvey::app
