#pragma once
// CRedioMacroButtonUI: the macro recorder's record button. Over its ordinary look it draws
// the "redioimage" (a red dot); while recording the dot pulses: a control timer steps its
// fade between a dim and a full value.
#include "ui/button.h"

namespace lumvey::panels {

class CRedioMacroButtonUI : public ui::CButtonUI {
 public:
  static constexpr wchar_t kInterface[] = L"RedioMacroButton";
  static constexpr unsigned kFadeTimer = 1;
  static constexpr unsigned kFadeStepMs = 40;
  static constexpr int kFadeMin = 40;
  static constexpr int kFadeMax = 255;
  static constexpr int kFadeStep = 15;

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // Starts or stops the pulse; stopped, the dot is drawn at full strength.
  void SetPulsing(bool pulsing);
  bool IsPulsing() const { return m_bPulsing; }
  int GetFade() const { return m_nFade; }
  // The image string drawn for the dot now (empty without "redioimage").
  ui::CDuiString RedioImageString() const;

  void DoInit() override;
  void DoEvent(ui::TEventUI& event) override;
  void PaintStatusImage(ui::IRenderTarget& rt) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;

 private:
  ui::CDuiString m_sRedioImage;
  bool m_bPulsing = false;
  int m_nFade = kFadeMax;
  int m_nFadeDirection = -1;
};

}  // namespace lumvey::panels
