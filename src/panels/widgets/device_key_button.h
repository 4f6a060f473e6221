#pragma once
// CDeviceKeyButtonUI: one key or LED of a device picture. Besides being a button it shows
// the LED's colour (a light image tinted with the colour at the LED's brightness), a key-set
// mark (an overlay for keys the user has remapped) and the selection a drag over the select
// panel made. The device objects push colours through SetLight many times a second, so every
// setter repaints only when its value really changed.
#include <cstdint>

#include "ui/button.h"

namespace lumvey::panels {

class CDeviceKeyButtonUI : public ui::CButtonUI {
 public:
  static constexpr wchar_t kInterface[] = L"DeviceKeyButton";
  // Light colours are 0x00BBGGRR (red in the low byte), as the devices hand them over.
  static constexpr uint32_t Colorref(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16);
  }

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // The LED's colour (0x00BBGGRR), its brightness 0..255 (clamped) and whether it shows.
  void SetLight(uint32_t colorref, int alpha, bool on);
  bool IsLightOn() const { return m_bLightOn; }
  uint32_t GetLightColor() const { return m_dwLightColor; }
  int GetLightAlpha() const { return m_nLightAlpha; }

  // Set by the select panel after a drag, and by the pages.
  void SetSelected(bool selected);
  bool IsSelected() const { return m_bSelected; }
  // The key-set mark starts hidden.
  void SetKeySetHidden(bool hidden);
  bool IsKeySetHidden() const { return m_bKeySetHidden; }

  void SetLightImage(const ui::CDuiString& image);
  const ui::CDuiString& GetLightImage() const { return m_sLightImage; }
  void SetKeySetImage(const ui::CDuiString& image);
  const ui::CDuiString& GetKeySetImage() const { return m_sKeySetImage; }
  // Drawn over the key while it is selected ("selectedimage").
  void SetSelectedImage(const ui::CDuiString& image);

  // State image, then the light, the key-set mark and the selection.
  void PaintStatusImage(ui::IRenderTarget& rt) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;

 private:
  ui::CDuiString m_sLightImage;
  ui::CDuiString m_sKeySetImage;
  ui::CDuiString m_sSelectedImage;
  bool m_bKeySetHidden = true;
  bool m_bLightOn = false;
  uint32_t m_dwLightColor = 255;  // pure red until the first push
  int m_nLightAlpha = 200;
  bool m_bSelected = false;
};

// The key button behind `control`, or null.
CDeviceKeyButtonUI* AsDeviceKeyButton(ui::CControlUI* control);

}  // namespace lumvey::panels
