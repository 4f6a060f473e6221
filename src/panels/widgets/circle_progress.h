#pragma once
// CCircleProgressUI: a progress shown as a ring. The background colour fills a disc, the
// fore colour a pie from twelve o'clock clockwise for the value's share of the range, and
// a disc of the inner colour (white unless "innercolor" says otherwise), inset by 10 skin
// pixels, covers the middle of both so that a ring remains. The text is drawn in the middle.
#include "ui/slider.h"

namespace lumvey::panels {

class CCircleProgressUI : public ui::CProgressUI {
 public:
  static constexpr wchar_t kInterface[] = L"CircleProgress";
  static constexpr int kRingWidth = 10;

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // The sweep of the value's pie in degrees (0..360, clockwise).
  double SweepDegrees() const;

  void PaintBkColor(ui::IRenderTarget& rt) override;
  void PaintForeColor(ui::IRenderTarget& rt) override;
  void PaintForeImage(ui::IRenderTarget& rt) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;

 private:
  ui::UiColor m_dwInnerColor = 0xFFFFFFFF;
};

}  // namespace lumvey::panels
