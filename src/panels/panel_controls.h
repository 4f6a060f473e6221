#pragma once
// The program's own control types, made by layout tag. The main window's builder callback
// asks CreatePanelControl for every tag the toolkit does not know; tools that show the
// skin (skinview) do the same.
#include <string_view>

#include "ui/control.h"
#include "ui/dialog_builder.h"

namespace lumvey::ui {
class CPaintManagerUI;
}

namespace lumvey::panels {

class CDeviceOptionUI;
class CMpDevicePowerUI;

// A new control for `tag` (letter case ignored): "CircleProgress", "SelectPanel",
// "DeviceKeyButton", "HandImgButton", "AudioRecord", "HandImgSelectButton",
// "RedioMacroButton", "ChartView", "Wnd", "DeviceOption", "MpDevicePower", "DeviceProfile",
// "LightControl", "KeySetControl", "MacroControl" and "ShootControl". Null for any other tag.
// The caller owns the control (the builder puts it into the tree).
ui::CControlUI* CreatePanelControl(std::wstring_view tag);

// A builder callback that makes the panel controls (and nothing else).
class CPanelControlBuilder : public ui::IDialogBuilderCallback {
 public:
  ui::CControlUI* CreateControl(const ui::CDuiString& className) override {
    return CreatePanelControl(className);
  }
};

// A panel built from its layout for `manager` (not yet in any container), the panel controls
// made by their maker: the layout's root must be the panel class T. Null when the layout is
// missing or has another root.
template <typename T>
T* BuildPanelLayout(ui::CPaintManagerUI* manager, const wchar_t* layout) {
  CPanelControlBuilder panels;
  ui::CDialogBuilder builder;
  ui::CControlUI* root = builder.Create(layout, L"", &panels, manager);
  if (root == nullptr) return nullptr;
  if (auto* panel = static_cast<T*>(root->GetInterface(T::kInterface))) return panel;
  delete root;
  return nullptr;
}

// The selector option and the power panel of a device page, built from their layouts for
// `manager` (not yet in any container). `callback` makes the tags of the layouts; without
// one the panel controls are made. Null when the layout is missing or has another root.
CDeviceOptionUI* BuildDeviceOption(ui::CPaintManagerUI* manager,
                                   ui::IDialogBuilderCallback* callback = nullptr);
CMpDevicePowerUI* BuildMpDevicePower(ui::CPaintManagerUI* manager,
                                     ui::IDialogBuilderCallback* callback = nullptr);

}  // namespace lumvey::panels
