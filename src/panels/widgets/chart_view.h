#pragma once
// CChartViewUI: a small chart of named values, as a pie ("view" = "pie") or as columns
// ("view" = "histpgram"). Columns are drawn with "pillarimage" (or the fore colour) at
// "pillarimagewidth" pixels, standing on "shadowimage" of "shadowimageheight" pixels; each
// column's name is written under it. Pie slices take colours from a fixed palette.
#include <vector>

#include "ui/control.h"

namespace lumvey::panels {

class CChartViewUI : public ui::CControlUI {
 public:
  static constexpr wchar_t kInterface[] = L"ChartView";
  enum class View { kPie, kHistogram };
  struct Item {
    ui::CDuiString name;
    double value = 0;
  };

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // Negative values count as 0.
  void Add(const ui::CDuiString& name, double value);
  void RemoveAll();
  const std::vector<Item>& Items() const { return m_items; }
  View GetView() const { return m_view; }

  void PaintForeColor(ui::IRenderTarget& rt) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;

 private:
  void PaintPie(ui::IRenderTarget& rt);
  void PaintHistogram(ui::IRenderTarget& rt);

  std::vector<Item> m_items;
  View m_view = View::kPie;
  ui::CDuiString m_sShadowImage;
  int m_nShadowImageHeight = 0;   // skin pixels
  ui::CDuiString m_sPillarImage;
  int m_nPillarImageWidth = 24;   // skin pixels
  ui::UiColor m_dwTextColor = 0xFFC9CDD3;
};

}  // namespace lumvey::panels
