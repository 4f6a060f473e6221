#include "app/control_registration.h"

#include <string>

#include "app/family_pages.h"
#include "families/device_families.h"
#include "panels/panel_controls.h"
#include "ui/control_factory.h"

namespace lumvey::app {

void RegisterProgramControls() {
  auto* factory = ui::CControlFactory::GetInstance();
  // Class name, and the tag the panel factory knows it by. The classes of the panels and
  // families still to come (key assignment, lighting, macros, profiles, voice,
  // mouse pad, headset) are registered with them.
  static constexpr std::pair<const wchar_t*, const wchar_t*> kPanelClasses[] = {
      {L"CCircleProgressUI", L"CircleProgress"},   {L"CChartViewUI", L"ChartView"},
      {L"CWndUI", L"Wnd"},                         {L"CSelectPanelUI", L"SelectPanel"},
      {L"CDeviceKeyButtonUI", L"DeviceKeyButton"}, {L"CDeviceOptionUI", L"DeviceOption"},
      {L"CMpDevicePowerUI", L"MpDevicePower"},     {L"CHandImgButtonUI", L"HandImgButton"},
      {L"CHandImgSelectButtonUI", L"HandImgSelectButton"}, {L"CRedioMacroButtonUI", L"RedioMacroButton"},
      {L"CAudioRecordUI", L"AudioRecord"},
      {L"CDeviceProfileUI", L"DeviceProfile"},
      {L"CLightControlUI", L"LightControl"},
      {L"CKeySetControlUI", L"KeySetControl"},
      {L"CMacroControlUI", L"MacroControl"},
      {L"CShootControlUI", L"ShootControl"},
  };
  for (const auto& [className, tag] : kPanelClasses) {
    const std::wstring t = tag;
    factory->RegistControl(className, [t] { return panels::CreatePanelControl(t); });
  }
  // Each family's page under its class name ("C" and its page tag) once it has one.
  for (const families::FamilyRow& family : families::Families()) {
    if (const PageFactory create = PageFactoryOf(family.deviceType)) {
      factory->RegistControl(std::wstring(L"C") + family.pageTag, [create] { return static_cast<ui::CControlUI*>(create()); });
    }
  }
}

}  // namespace lumvey::app
