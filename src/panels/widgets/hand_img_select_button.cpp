/*
 * An option button that draws its hand image over the state image while it is enabled and either
 * hot or selected. SetAttribute adds "handimage", matched without regard to case, and passes every
 * other attribute to the option.
 */
#include "panels/widgets/hand_img_select_button.h"

#include "ui/attribute_values.h"

namespace lumvey::panels {

using namespace lumvey::ui;

CDuiString CHandImgSelectButtonUI::GetClass() const { return L"HandImgSelectButtonUI"; }

void* CHandImgSelectButtonUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return COptionUI::GetInterface(name);
}

void CHandImgSelectButtonUI::PaintStatusImage(IRenderTarget& rt) {
  COptionUI::PaintStatusImage(rt);
  // A selected option keeps its hand image after the mouse has left it.
  if (IsEnabled() && ((m_uButtonState & UISTATE_HOT) || IsSelected())) DrawImage(rt, m_sHandImage);
}

void CHandImgSelectButtonUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  if (EqualsNoCase(rawName, L"handimage")) {
    m_sHandImage = value;
    Invalidate();
  } else {
    COptionUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::panels
