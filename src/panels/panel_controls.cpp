/*
 * Makes the program's own controls by layout tag and builds the device option and power panels
 * from their layouts. CreatePanelControl scans kMakers for the tag, ignoring letter case, and
 * calls the matching factory; BuildAs runs the dialog builder over a layout and keeps the root
 * only when it answers to the panel's interface name.
 */
#include "panels/panel_controls.h"

#include "panels/widgets/audio_record.h"
#include "panels/widgets/chart_view.h"
#include "panels/widgets/circle_progress.h"
#include "panels/widgets/device_key_button.h"
#include "panels/device_option.h"
#include "panels/device_profile.h"
#include "panels/widgets/hand_img_button.h"
#include "panels/widgets/hand_img_select_button.h"
#include "panels/light_control.h"
#include "panels/keyset_control.h"
#include "panels/macro_control.h"
#include "panels/mp_device_power.h"
#include "panels/shoot_control.h"
#include "panels/widgets/redio_macro_button.h"
#include "panels/widgets/select_panel.h"
#include "panels/widgets/wnd_host.h"
#include "ui/attribute_values.h"

namespace lumvey::panels {
namespace {

using namespace lumvey::ui;

// One factory per control type, so kMakers can hold plain function pointers.
template <class T>
CControlUI* Make() {
  return new T;
}

struct Maker {
  std::wstring_view tag;
  CControlUI* (*make)();
};

// Tag to factory; the scan is linear, so the first row whose tag matches wins.
constexpr Maker kMakers[] = {
    {L"CircleProgress", Make<CCircleProgressUI>},
    {L"SelectPanel", Make<CSelectPanelUI>},
    {L"DeviceKeyButton", Make<CDeviceKeyButtonUI>},
    {L"HandImgButton", Make<CHandImgButtonUI>},
    {L"AudioRecord", Make<CAudioRecordUI>},
    {L"HandImgSelectButton", Make<CHandImgSelectButtonUI>},
    {L"RedioMacroButton", Make<CRedioMacroButtonUI>},
    {L"ChartView", Make<CChartViewUI>},
    {L"Wnd", Make<CWndUI>},
    {L"DeviceOption", Make<CDeviceOptionUI>},
    {L"MpDevicePower", Make<CMpDevicePowerUI>},
    {L"DeviceProfile", Make<CDeviceProfileUI>},
    {L"LightControl", Make<CLightControlUI>},
    {L"KeySetControl", Make<CKeySetControlUI>},
    {L"MacroControl", Make<CMacroControlUI>},
    {L"ShootControl", Make<CShootControlUI>},
};

// Builds `layout` and keeps the result only when it is a `T` (by its interface name).
template <class T>
T* BuildAs(const wchar_t* layout, CPaintManagerUI* manager, IDialogBuilderCallback* callback) {
  CPanelControlBuilder panels;
  CDialogBuilder builder;
  // Without a caller's callback the local panel builder makes the custom tags; it lives for the
  // whole Create call.
  CControlUI* root = builder.Create(layout, L"", callback ? callback : &panels, manager);
  if (!root) return nullptr;
  if (auto* built = static_cast<T*>(root->GetInterface(T::kInterface))) return built;
  // A root of another class is destroyed here, so the caller gets null and has nothing to free.
  delete root;
  return nullptr;
}

}  // namespace

CControlUI* CreatePanelControl(std::wstring_view tag) {
  for (const Maker& maker : kMakers) {
    if (EqualsNoCase(tag, maker.tag)) return maker.make();
  }
  return nullptr;
}

CDeviceOptionUI* BuildDeviceOption(CPaintManagerUI* manager, IDialogBuilderCallback* callback) {
  return BuildAs<CDeviceOptionUI>(kDeviceOptionLayout, manager, callback);
}

CMpDevicePowerUI* BuildMpDevicePower(CPaintManagerUI* manager, IDialogBuilderCallback* callback) {
  return BuildAs<CMpDevicePowerUI>(kMpDevicePowerLayout, manager, callback);
}

}  // namespace lumvey::panels
