/*
 * Implements COptionUI's selected state and its ties to the paint manager. An option with a group
 * registers itself in the manager's option-group list, and Selected uses that list to deselect the
 * other members. SetManager, SetGroup and the destructor keep the registration in step with the
 * current manager and group. Activate turns a click into select (grouped) or toggle (ungrouped),
 * and selecting also shows the bound tab page. The paint overrides swap in the selected colours
 * and images where they are set.
 */
#include "ui/option.h"

#include "ui/attribute_values.h"
#include "ui/layouts.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

COptionUI::~COptionUI() {
  // Leaving the group here keeps the manager's group list from holding a pointer to a deleted
  // option.
  if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

CDuiString COptionUI::GetClass() const { return L"OptionUI"; }

void* COptionUI::GetInterface(const CDuiString& name) {
  if (name == L"Option") return this;
  return CButtonUI::GetInterface(name);
}

void COptionUI::SetGroup(const CDuiString& group) {
  if (group == m_sGroupName) return;
  // The option leaves the old group before joining the new one, and an empty name means no group
  // at all.
  if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = group;
  if (m_pManager && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // Leaving happens only when the manager changes. Re-adding to the same manager does nothing,
  // because AddOptionGroup skips duplicates.
  if (m_pManager && m_pManager != manager && !m_sGroupName.empty()) {
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
  }
  CButtonUI::SetManager(manager, parent, init);
  if (m_pManager && !m_sGroupName.empty()) {
    m_pManager->AddOptionGroup(m_sGroupName, this);
    // Two options of a group selected in the layout: the later one wins, quietly.
    if (m_bSelected) {
      if (const auto* group = m_pManager->GetOptionGroup(m_sGroupName)) {
        for (CControlUI* other : std::vector<CControlUI*>(*group)) {
          auto* option = static_cast<COptionUI*>(other->GetInterface(L"Option"));
          if (option && option != this && option->IsSelected()) option->Selected(false, false);
        }
      }
    }
  }
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  if (selected) {
    // UISTATE_SELECTED in the button state mirrors m_bSelected.
    m_uButtonState |= UISTATE_SELECTED;
  } else {
    m_uButtonState &= ~UISTATE_SELECTED;
  }
  // Deselecting never touches the others. Selecting a grouped option deselects every other member,
  // and each of them sends its own notification when triggerEvent is set.
  if (m_pManager && selected && !m_sGroupName.empty()) {
    if (const auto* group = m_pManager->GetOptionGroup(m_sGroupName)) {
      // A copy: a handler of the others' notifications may change the group.
      for (CControlUI* other : std::vector<CControlUI*>(*group)) {
        auto* option = static_cast<COptionUI*>(other->GetInterface(L"Option"));
        if (option && option != this) option->Selected(false, triggerEvent);
      }
    }
  }
  if (selected) ShowBoundTab();
  Invalidate();
  // The notification comes last, after the others are deselected and the tab page is shown, so
  // handlers see the final state.
  if (triggerEvent) SendNotify(notify::kSelectChanged);
}

bool COptionUI::Activate() {
  if (!CButtonUI::Activate()) return false;
  if (!m_sGroupName.empty()) {
    // For a grouped option, a click on the already selected option keeps it selected; Selected
    // returns early and nothing is sent.
    Selected(true);
  } else {
    Selected(!m_bSelected);
  }
  return true;
}

void COptionUI::ShowBoundTab() {
  // Both a tab layout name and an index of 0 or more are needed, and the named control must be a
  // TabLayout.
  if (!m_pManager || m_sBindTabName.empty() || m_iBindTabIndex < 0) return;
  CControlUI* control = m_pManager->FindControl(m_sBindTabName);
  if (auto* tab = control ? static_cast<CTabLayoutUI*>(control->GetInterface(L"TabLayout")) : nullptr) {
    tab->SelectItem(m_iBindTabIndex);
  }
}

void COptionUI::SetSelectedImage(const CDuiString& image) { m_sSelectedImage = image; Invalidate(); }
void COptionUI::SetSelectedHotImage(const CDuiString& image) { m_sSelectedHotImage = image; Invalidate(); }
void COptionUI::SetSelectedPushedImage(const CDuiString& image) { m_sSelectedPushedImage = image; Invalidate(); }
void COptionUI::SetSelectedTextColor(UiColor color) { m_dwSelectedTextColor = color; Invalidate(); }
void COptionUI::SetSelectedBkColor(UiColor color) { m_dwSelectedBkColor = color; Invalidate(); }
void COptionUI::SetBindTab(const CDuiString& tabLayoutName, int index) {
  m_sBindTabName = tabLayoutName;
  m_iBindTabIndex = index;
}

UiColor COptionUI::CurrentTextColor() const {
  // The selected text colour applies only while the option is enabled and only if its alpha is
  // nonzero; otherwise the button's colour rules apply.
  if (m_bSelected && IsEnabled() && ColorAlpha(m_dwSelectedTextColor)) return m_dwSelectedTextColor;
  return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(IRenderTarget& rt) {
  if (m_bSelected && ColorAlpha(m_dwSelectedBkColor)) {
    // The background colour is swapped for the duration of the label's painting and restored
    // afterwards. The label's painting is called directly, not the button's.
    UiColor saved = m_dwBackColor;
    m_dwBackColor = m_dwSelectedBkColor;
    CLabelUI::PaintBkColor(rt);
    m_dwBackColor = saved;
    return;
  }
  CButtonUI::PaintBkColor(rt);
}

void COptionUI::PaintStatusImage(IRenderTarget& rt) {
  if (m_bSelected) {
    const CDuiString* image = &m_sSelectedImage;
    // Priority: the disabled image when disabled, then the pushed image, then the hot image (also
    // when pushed with no pushed image), else the plain selected image. If the chosen image is
    // empty, the button's own images are drawn. For example, a selected, hot option with no hot
    // image draws m_sSelectedImage.
    if (!IsEnabled() && !m_sSelectedDisabledImage.empty()) {
      image = &m_sSelectedDisabledImage;
    } else if (IsEnabled() && (m_uButtonState & UISTATE_PUSHED) && !m_sSelectedPushedImage.empty()) {
      image = &m_sSelectedPushedImage;
    } else if (IsEnabled() && (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) &&
               !m_sSelectedHotImage.empty()) {
      image = &m_sSelectedHotImage;
    }
    if (!image->empty()) {
      DrawImage(rt, *image);
      return;
    }
  }
  CButtonUI::PaintStatusImage(rt);
}

void COptionUI::PaintForeImage(IRenderTarget& rt) {
  if (m_bSelected && !m_sSelectedForeImage.empty()) {
    DrawImage(rt, m_sSelectedForeImage);
    return;
  }
  CButtonUI::PaintForeImage(rt);
}

void COptionUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"group") {
    SetGroup(value);
  } else if (name == L"selected") {
    // Setting "selected" from a layout sends no notification, but it still deselects group members
    // already registered and shows the bound tab.
    Selected(ParseBool(value), false);
  } else if (name == L"selectedimage") {
    SetSelectedImage(value);
  } else if (name == L"selectedhotimage") {
    SetSelectedHotImage(value);
  } else if (name == L"selectedpushedimage") {
    SetSelectedPushedImage(value);
  } else if (name == L"selecteddisabledimage") {
    m_sSelectedDisabledImage = value;
  } else if (name == L"selectedforeimage") {
    m_sSelectedForeImage = value;
  } else if (name == L"selectedtextcolor") {
    // An unparsable colour becomes 0, whose zero alpha means "not set" to the paint code.
    SetSelectedTextColor(ParseColor(value).value_or(0));
  } else if (name == L"selectedbkcolor") {
    SetSelectedBkColor(ParseColor(value).value_or(0));
  } else if (name == L"bindtablayoutname") {
    // These two only store the binding, which takes effect at the next selection; the tab is not
    // switched now.
    m_sBindTabName = value;
  } else if (name == L"bindtabindex") {
    m_iBindTabIndex = ParseInt(value, -1);
  } else {
    // The original-case name is passed on, so the base class does its own matching.
    CButtonUI::SetAttribute(rawName, value);
  }
}

CDuiString CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

void* CCheckBoxUI::GetInterface(const CDuiString& name) {
  if (name == L"CheckBox") return this;
  return COptionUI::GetInterface(name);
}

}  // namespace lumvey::ui
