#pragma once
// CHandImgButtonUI: an image button (a light file, a macro, a profile picture) with a delete
// corner near its bottom right. While the mouse is over the button the "hand" image and the
// delete image are shown; the delete image is the hot one while the mouse is inside the
// corner. Releasing a press inside the corner sends "click_handdelete" (unless the delete
// lock is set); elsewhere on the button it clicks as any button. Entering and leaving send
// "msenter" and "msleave".
#include "ui/button.h"

namespace lumvey::panels {

inline constexpr wchar_t kClickHandDelete[] = L"click_handdelete";
inline constexpr wchar_t kMouseEnter[] = L"msenter";
inline constexpr wchar_t kMouseLeave[] = L"msleave";

class CHandImgButtonUI : public ui::CButtonUI {
 public:
  static constexpr wchar_t kInterface[] = L"HandImgButton";

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // The delete corner: 20 × 20 skin pixels, its top 29 above the bottom edge and its left
  // 30 left of the right edge (device pixels, scaled with the window).
  ui::UiRect DeleteRect() const;
  // While set, a press in the corner clicks the button instead of deleting.
  void SetDeleteLock(bool locked) { m_bDeleteLock = locked; }
  bool IsDeleteLocked() const { return m_bDeleteLock; }
  // The delete image shown now: the hot one while the mouse is in the corner.
  const ui::CDuiString& GetShownDeleteImage() const;

  void DoEvent(ui::TEventUI& event) override;
  void PaintStatusImage(ui::IRenderTarget& rt) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;

 private:
  void SetDeleteHot(bool hot);

  ui::CDuiString m_sHandImage;
  ui::CDuiString m_sDeleteNormalImage;
  ui::CDuiString m_sDeleteHotImage;
  bool m_bDeleteHot = false;
  bool m_bDeleteLock = false;
};

}  // namespace lumvey::panels
