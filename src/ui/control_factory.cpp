/*
 * Keeps one process-wide table from lower-cased class names to constructors, and turns a layout
 * tag into a new control. Creators are stored lower-cased and CreateControl lower-cases the tag
 * before trying three spellings, so registration and lookup agree in any letter case.
 */
#include "ui/control_factory.h"
#include "ui/menu_wnd.h"

#include "ui/attribute_values.h"
#include "ui/color_palette.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/layouts.h"
#include "ui/list.h"
#include "ui/option.h"
#include "ui/slider.h"

namespace lumvey::ui {
namespace {

template <class T>
CreateControlFn Make() {
  // Each call of the returned function allocates a new T and hands the raw pointer to the caller.
  return [] { return static_cast<CControlUI*>(new T); };
}

}  // namespace

CControlFactory* CControlFactory::GetInstance() {
  // Function-local static: built on the first call, with every toolkit class registered by the
  // constructor before any caller can use it.
  static CControlFactory factory;
  return &factory;
}

CControlFactory::CControlFactory() {
  RegistControl(L"Control", Make<CControlUI>());
  RegistControl(L"Container", Make<CContainerUI>());
  RegistControl(L"VerticalLayout", Make<CVerticalLayoutUI>());
  RegistControl(L"HorizontalLayout", Make<CHorizontalLayoutUI>());
  RegistControl(L"TabLayout", Make<CTabLayoutUI>());
  RegistControl(L"TileLayout", Make<CTileLayoutUI>());
  RegistControl(L"Label", Make<CLabelUI>());
  // "Text" and "Label" both make a CLabelUI, as "ListElement" and "ListLabelElement" do below.
  RegistControl(L"Text", Make<CLabelUI>());
  RegistControl(L"Button", Make<CButtonUI>());
  RegistControl(L"Option", Make<COptionUI>());
  RegistControl(L"Menu", Make<CMenuUI>());
  RegistControl(L"MenuElement", Make<CMenuElementUI>());
  RegistControl(L"CheckBox", Make<CCheckBoxUI>());
  RegistControl(L"Edit", Make<CEditUI>());
  RegistControl(L"RichEdit", Make<CRichEditUI>());
  RegistControl(L"Combo", Make<CComboUI>());
  RegistControl(L"Progress", Make<CProgressUI>());
  RegistControl(L"Slider", Make<CSliderUI>());
  RegistControl(L"List", Make<CListUI>());
  RegistControl(L"ListEx", Make<CListExUI>());
  RegistControl(L"ListHeader", Make<CListHeaderUI>());
  RegistControl(L"ListHeaderItem", Make<CListHeaderItemUI>());
  RegistControl(L"ListElement", Make<CListLabelElementUI>());
  RegistControl(L"ListLabelElement", Make<CListLabelElementUI>());
  RegistControl(L"ListTextElement", Make<CListTextElementUI>());
  RegistControl(L"ListContainerElement", Make<CListContainerElementUI>());
  RegistControl(L"ColorPalette", Make<CColorPaletteUI>());
}

void CControlFactory::RegistControl(const CDuiString& className, CreateControlFn create) {
  if (className.empty() || !create) return;
  // A later registration under the same name, in any case, replaces the earlier creator; an empty
  // name or an empty function is ignored.
  m_creators[ToLower(className)] = std::move(create);
}

CControlUI* CControlFactory::CreateControl(const CDuiString& tag) const {
  if (tag.empty()) return nullptr;
  const CDuiString lower = ToLower(tag);
  // Tried in order; for tag "DeviceKeyButton" the keys are "devicekeybutton", "cdevicekeybuttonui"
  // and "devicekeybuttonui", and the first key registered wins. Toolkit classes match the first
  // form, program classes registered as "C…UI" the second.
  for (const CDuiString& key : {lower, L"c" + lower + L"ui", lower + L"ui"}) {
    auto it = m_creators.find(key);
    if (it != m_creators.end()) return it->second();
  }
  return nullptr;
}

}  // namespace lumvey::ui
