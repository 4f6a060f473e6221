#pragma once
// CHandImgSelectButtonUI: the selectable image button (an option): the "hand" image is
// drawn over it while the mouse is over it or while it is selected. "cursor" takes the
// toolkit's cursor names ("arrow", "hand", "ibeam", "wait", "cross", "uparrow", "size", ...).
#include "ui/option.h"

namespace lumvey::panels {

class CHandImgSelectButtonUI : public ui::COptionUI {
 public:
  static constexpr wchar_t kInterface[] = L"HandImgSelectButton";

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;
  void PaintStatusImage(ui::IRenderTarget& rt) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;

 private:
  ui::CDuiString m_sHandImage;
};

}  // namespace lumvey::panels
