#pragma once
// CColorPaletteUI: a colour picker. The upper part shows hue (left to right) against
// saturation (top to bottom) at the current brightness, the bar below ("barheight")
// sets the brightness. Dragging in either picks a colour; releasing the button sends
// "colorchanged" when the colour changed.
#include <vector>

#include "ui/control.h"

namespace lumvey::ui {

class CColorPaletteUI : public CControlUI {
 public:
  CColorPaletteUI();
  CDuiString GetClass() const override;
  void* GetInterface(const CDuiString& name) override;

  // 0xFFRRGGBB.
  UiColor GetSelectColor() const;
  void SetSelectColor(UiColor color);
  void SetBarHeight(int height);

  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(IRenderTarget& rt) override;
  void SetAttribute(const CDuiString& name, const CDuiString& value) override;

 private:
  UiRect PaletteRect() const;
  UiRect BarRect() const;
  void PickAt(UiPoint point);
  void RebuildPixels();

  // Hue 0..359, saturation and brightness 0..1000.
  int m_nHue = 0;
  int m_nSaturation = 1000;
  int m_nBrightness = 1000;
  int m_nBarHeight = 12;  // skin pixels
  int m_nDrag = 0;        // 0 none, 1 palette, 2 bar
  UiColor m_dwPressColor = 0;
  std::vector<UiColor> m_pixels;
  int m_nPixelsBrightness = -1;
};

// Colour conversion used by the picker (hue 0..359, s and b 0..1000).
UiColor HsbToColor(int hue, int saturation, int brightness);
void ColorToHsb(UiColor color, int& hue, int& saturation, int& brightness);

}  // namespace lumvey::ui
