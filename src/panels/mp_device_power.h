#pragma once
// CMpDevicePowerUI: a device's power panel in "device_power_switch": battery level as text
// and as a bar, charging state, the wireless mark and, on the mouse pad, the kind of phone
// lying on its charger. Built from "XML\CustomControlXML\MpDevicePower.xml" (root tag
// "MpDevicePower").
//
// The power report is the start of a device answer: byte 0 battery level in percent,
// byte 1 charging state (0 full, 1 charging, 2 on battery), byte 2 the phone on the
// charger (mouse pad: 1 iPhone, 2 Samsung, 3 other, anything else none), byte 3 non-zero
// for a wireless link.
#include <cstdint>
#include <span>

#include "ui/layouts.h"
#include "ui/slider.h"

namespace lumvey::panels {

inline constexpr wchar_t kMpDevicePowerLayout[] = L"XML\\CustomControlXML\\MpDevicePower.xml";

class CMpDevicePowerUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr wchar_t kInterface[] = L"MpDevicePower";
  // Bytes a report needs; devices send 6 or more, at most 64 are looked at.
  static constexpr size_t kReportBytes = 4;

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // 1 keyboard, 2 mouse, 3 mouse pad, 7 headset. Only the mouse pad shows the phone.
  void SetFamily(int family);
  int GetFamily() const { return m_nFamily; }
  void SetOpen(bool open) { m_bOpen = open; }
  bool IsOpen() const { return m_bOpen; }

  // Shows a report. Does nothing for a report shorter than 4 bytes, or when a control of
  // the panel is missing from the layout. The level is bounded to 0..100.
  void Update(std::span<const uint8_t> report);

 private:
  // Looks the six controls up once; false when one is missing.
  bool FindParts();

  int m_nFamily = 0;
  bool m_bOpen = false;
  bool m_bLookedUp = false;
  bool m_bComplete = false;
  ui::CControlUI* m_pValue = nullptr;
  ui::CControlUI* m_pWireless = nullptr;
  ui::CProgressUI* m_pProgress = nullptr;
  ui::CControlUI* m_pStatus = nullptr;
  ui::CControlUI* m_pPhone = nullptr;
  ui::CControlUI* m_pLayout = nullptr;
};

}  // namespace lumvey::panels
