#pragma once
// CControlFactory: makes a control for a layout tag. The toolkit's own classes are
// registered from the start; the program registers its classes with RegistControl under
// their class names ("CDeviceKeyButtonUI"), and a tag finds a class written as the tag
// itself ("DeviceKeyButton"), as "C" + tag + "UI" or as tag + "UI", in any letter case.
#include <functional>
#include <unordered_map>

#include "ui/control.h"

namespace lumvey::ui {

using CreateControlFn = std::function<CControlUI*()>;

class CControlFactory {
 public:
  static CControlFactory* GetInstance();

  // Null for an unknown tag.
  CControlUI* CreateControl(const CDuiString& tag) const;
  void RegistControl(const CDuiString& className, CreateControlFn create);

 private:
  CControlFactory();
  std::unordered_map<CDuiString, CreateControlFn> m_creators;  // lower-case names
};

}  // namespace lumvey::ui
