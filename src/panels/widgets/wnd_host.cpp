/*
 * Keeps a carried window in step with this control. Attach, SetPos, SetVisible and
 * SetInternVisible each call the base class first and then SyncCarriedWindow, which moves the
 * carried window over the control's rectangle and shows or hides it with the control. Detach only
 * forgets the handle and leaves the window as it is.
 */
#include "panels/widgets/wnd_host.h"

#include "ui/paint_manager.h"
#include "ui/window_wnd.h"

namespace lumvey::panels {

using namespace lumvey::ui;

CDuiString CWndUI::GetClass() const { return L"WndUI"; }

void* CWndUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CControlUI::GetInterface(name);
}

void CWndUI::Attach(msg::Hwnd window) {
  m_hCarried = window;
  SyncCarriedWindow();
}

msg::Hwnd CWndUI::Detach() {
  const msg::Hwnd window = m_hCarried;
  m_hCarried = {};
  return window;
}

void CWndUI::SetPos(const UiRect& rect, bool needInvalidate) {
  // The base call runs first so that m_rcItem and the visibility are already updated when the sync
  // reads them.
  CControlUI::SetPos(rect, needInvalidate);
  SyncCarriedWindow();
}

void CWndUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  SyncCarriedWindow();
}

void CWndUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  SyncCarriedWindow();
}

void CWndUI::SyncCarriedWindow() {
  if (!m_hCarried || !m_pManager) return;
  const msg::Hwnd owner = m_pManager->GetPaintWindow();
  CWindowWnd* carried = CWindowWnd::FromHandle(m_hCarried);
  CWindowWnd* ownerWnd = owner ? CWindowWnd::FromHandle(owner) : nullptr;
  // Only a live child of this control's window is moved: a stale handle or a foreign
  // window is left alone.
  if (!carried || !ownerWnd || carried->GetParent() != owner) return;
  const UiRect origin = ownerWnd->GetWindowRect();
  // m_rcItem is relative to the owner window, so its origin is added: a control at (10,20) in an
  // owner at (100,200) puts the window at (110,220).
  carried->MoveWindow(m_rcItem.Offset(origin.left, origin.top));
  carried->ShowWindow(IsVisible(), false);
}

}  // namespace lumvey::panels
