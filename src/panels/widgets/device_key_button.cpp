/*
 * A button that layers an LED light, a key-set mark and a selection image over its state image.
 * Each setter stores its value and repaints only when that value changed, and SetLight also skips
 * the repaint while the light stays off. PaintStatusImage draws the layers in that order, and
 * AsDeviceKeyButton finds the key button behind any control through its interface name.
 */
#include "panels/widgets/device_key_button.h"

#include <algorithm>

#include "ui/attribute_values.h"

namespace lumvey::panels {

using namespace lumvey::ui;

CDuiString CDeviceKeyButtonUI::GetClass() const { return L"DeviceKeyButtonUI"; }

void* CDeviceKeyButtonUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CButtonUI::GetInterface(name);
}

void CDeviceKeyButtonUI::SetLight(uint32_t colorref, int alpha, bool on) {
  // The top byte is dropped, so two colours that differ only there count as equal and cause no
  // repaint.
  colorref &= 0x00FFFFFF;
  alpha = std::clamp(alpha, 0, 255);
  // A push that changes nothing returns here, so frequent identical pushes cost no repaint.
  if (colorref == m_dwLightColor && alpha == m_nLightAlpha && on == m_bLightOn) return;
  // An overlay that stays off does not change what is on screen.
  const bool visibleChange = on || m_bLightOn;
  m_dwLightColor = colorref;
  m_nLightAlpha = alpha;
  m_bLightOn = on;
  if (visibleChange) Invalidate();
}

void CDeviceKeyButtonUI::SetSelected(bool selected) {
  if (selected == m_bSelected) return;
  m_bSelected = selected;
  Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetHidden(bool hidden) {
  if (hidden == m_bKeySetHidden) return;
  m_bKeySetHidden = hidden;
  Invalidate();
}

void CDeviceKeyButtonUI::SetLightImage(const CDuiString& image) {
  m_sLightImage = image;
  Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImage(const CDuiString& image) {
  m_sKeySetImage = image;
  Invalidate();
}

void CDeviceKeyButtonUI::SetSelectedImage(const CDuiString& image) {
  m_sSelectedImage = image;
  Invalidate();
}

void CDeviceKeyButtonUI::PaintStatusImage(IRenderTarget& rt) {
  CButtonUI::PaintStatusImage(rt);
  if (m_bLightOn) {
    // The light image's shape filled with the LED colour (0xRRGGBB for the painter) at the
    // LED's brightness.
    const UiColor rgb = (UiColor{m_dwLightColor & 0xFF} << 16) | (m_dwLightColor & 0xFF00) |
                        ((m_dwLightColor >> 16) & 0xFF);
    // The bytes swap: Colorref(0x12, 0x34, 0x56) is 0x00563412, and the painter gets 0x00123456.
    DrawImage(rt, m_sLightImage, rgb, m_nLightAlpha, true);
  }
  // The key-set mark and the selection are drawn after the light, so both stay on top of the LED
  // colour.
  if (!m_bKeySetHidden) DrawImage(rt, m_sKeySetImage);
  if (m_bSelected) DrawImage(rt, m_sSelectedImage);
}

void CDeviceKeyButtonUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"lightimage") {
    SetLightImage(value);
  } else if (name == L"keysetimage") {
    SetKeySetImage(value);
  } else if (name == L"selectedimage") {
    SetSelectedImage(value);
  } else if (name == L"gmnametextcolor") {
    // Older layouts give the game-mode key's caption a colour; the caption keeps the
    // button's text colour.
  } else {
    // Any other attribute goes to the plain button.
    CButtonUI::SetAttribute(rawName, value);
  }
}

CDeviceKeyButtonUI* AsDeviceKeyButton(CControlUI* control) {
  // The static_cast only restores the type of the pointer that GetInterface returns for
  // kInterface, which this class answers with itself; a null control gives null.
  return control ? static_cast<CDeviceKeyButtonUI*>(
                       control->GetInterface(CDeviceKeyButtonUI::kInterface))
                 : nullptr;
}

}  // namespace lumvey::panels
