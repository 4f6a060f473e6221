/*
 * Shows a device's power report in one power panel: the battery level as text and on a progress
 * bar, a wireless logo, a charge-state image, and for the mouse pad family a phone type label and
 * image. The panel's controls are looked up inside it once and cached; SetFamily and Update touch
 * them only when all six are found, and Update also ignores a report shorter than kReportBytes.
 */
#include "panels/mp_device_power.h"

#include <algorithm>
#include <string>

#include "families/device_families.h"
#include "ui/control_lookup.h"
#include "ui/label.h"
#include "ui/slider.h"

namespace lumvey::panels {
namespace {

using namespace lumvey::ui;

struct PhoneLook {
  const wchar_t* textKey;
  const wchar_t* image;
};

// Phone types 1 to 3 have their own text and image; any other byte, 0 included, shows no device.
PhoneLook PhoneFor(uint8_t type) {
  switch (type) {
    case 1: return {L"Phone_type_iphone", L"file='power/Phone_type_iphone.png'"};
    case 2: return {L"Phone_type_samsung", L"file='power/Phone_type_samsung.png'"};
    case 3: return {L"Phone_type_other", L"file='power/Phone_type_other.png'"};
    default: return {L"Phone_type_no_device", L"file='power/Phone_type_no_device.png'"};
  }
}

const wchar_t* ChargeImage(uint8_t state) {
  switch (state) {
    case 0: return L"file='power/powered.png'";
    case 1: return L"file='power/powering.png'";
    case 2: return L"file='power/power.png'";
    default: return nullptr;  // a state the panel does not know keeps the last image
  }
}

}  // namespace

CDuiString CMpDevicePowerUI::GetClass() const { return L"MpDevicePowerUI"; }

void* CMpDevicePowerUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CMpDevicePowerUI::SetFamily(int family) {
  m_nFamily = family;
  if (FindParts()) m_pPhone->SetVisible(family == families::kTypeMousePad);
}

bool CMpDevicePowerUI::FindParts() {
  // The lookup runs once: a part missing then leaves the panel incomplete for good.
  if (m_bLookedUp) return m_bComplete;
  m_bLookedUp = true;
  // Several devices have power panels in one window: each looks inside itself.
  m_pValue = ui::FindControlAs<CLabelUI>(*this, L"device_power_value");
  m_pWireless = ui::FindControlAs(*this, L"device_wuxian_logo");
  m_pProgress = ui::FindControlAs<CProgressUI>(*this, L"device_Power_progress");
  m_pStatus = ui::FindControlAs(*this, L"device_power_status");
  m_pPhone = ui::FindControlAs<CLabelUI>(*this, L"device_phone_type");
  m_pLayout = ui::FindControlAs<CContainerUI>(*this, L"device_power_Layout");
  m_bComplete = m_pValue && m_pWireless && m_pProgress && m_pStatus && m_pPhone && m_pLayout;
  return m_bComplete;
}

void CMpDevicePowerUI::Update(std::span<const uint8_t> report) {
  if (report.size() < kReportBytes || !FindParts()) return;
  // Byte 0 is the level, clamped to 100; the bar takes the rest, so 70 shows "70%" and a bar value
  // of 30. Byte 1 picks the charge image, byte 2 the phone and byte 3 the wireless logo.
  const int level = std::min<int>(report[0], 100);
  m_pProgress->SetValue(100 - level);
  m_pValue->SetText(std::to_wstring(level) + L"%");
  m_pWireless->SetVisible(report[3] != 0);
  if (const wchar_t* image = ChargeImage(report[1])) m_pStatus->SetBkImage(image);
  if (m_nFamily == families::kTypeMousePad) {
    const PhoneLook phone = PhoneFor(report[2]);
    m_pPhone->SetText(phone.textKey);
    m_pPhone->SetBkImage(phone.image);
  }
}

}  // namespace lumvey::panels
