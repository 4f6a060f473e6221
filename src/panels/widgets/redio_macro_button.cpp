/*
 * A button that draws a pulsing image over itself. SetPulsing starts or stops a fade timer through
 * the paint manager; DoEvent moves the fade back and forth between its bounds on each tick;
 * PaintStatusImage draws "redioimage" with the current fade added to its image string.
 */
#include "panels/widgets/redio_macro_button.h"

#include <algorithm>
#include <string>

#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {

using namespace lumvey::ui;

CDuiString CRedioMacroButtonUI::GetClass() const { return L"RedioMacroButtonUI"; }

void* CRedioMacroButtonUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CButtonUI::GetInterface(name);
}

void CRedioMacroButtonUI::SetPulsing(bool pulsing) {
  if (pulsing == m_bPulsing) return;
  m_bPulsing = pulsing;
  // Every start or stop resets the fade to kFadeMax, heading down.
  m_nFade = kFadeMax;
  m_nFadeDirection = -1;
  // Without a manager only the flag is kept, and DoInit starts the timer once the button belongs
  // to a window.
  if (m_pManager) {
    if (pulsing) {
      m_pManager->SetTimer(this, kFadeTimer, kFadeStepMs);
    } else {
      m_pManager->KillTimer(this, kFadeTimer);
    }
  }
  Invalidate();
}

CDuiString CRedioMacroButtonUI::RedioImageString() const {
  if (m_sRedioImage.empty()) return {};
  // A bare file name becomes an image string; a full one keeps its own keys and gets the fade.
  const bool bare = m_sRedioImage.find(L'=') == CDuiString::npos;
  CDuiString image = bare ? L"res='" + m_sRedioImage + L"'" : m_sRedioImage;
  return image + L" fade='" + std::to_wstring(m_nFade) + L"'";
}

void CRedioMacroButtonUI::DoInit() {
  // Told to pulse before it belonged to a window.
  if (m_bPulsing && m_pManager) m_pManager->SetTimer(this, kFadeTimer, kFadeStepMs);
}

void CRedioMacroButtonUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kFadeTimer) {
    // A tick that arrives after pulsing stopped is swallowed without a repaint.
    if (!m_bPulsing) return;
    m_nFade += m_nFadeDirection * kFadeStep;
    // Reaching either bound clamps the fade to it and reverses the direction, so the fade bounces
    // between kFadeMin and kFadeMax.
    if (m_nFade <= kFadeMin || m_nFade >= kFadeMax) {
      m_nFade = std::clamp(m_nFade, kFadeMin, kFadeMax);
      m_nFadeDirection = -m_nFadeDirection;
    }
    Invalidate();
    return;
  }
  CButtonUI::DoEvent(event);
}

void CRedioMacroButtonUI::PaintStatusImage(IRenderTarget& rt) {
  CButtonUI::PaintStatusImage(rt);
  DrawImage(rt, RedioImageString());
}

void CRedioMacroButtonUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  if (EqualsNoCase(rawName, L"redioimage")) {
    m_sRedioImage = value;
    Invalidate();
  } else {
    CButtonUI::SetAttribute(rawName, value);
  }
}

}  // namespace lumvey::panels
