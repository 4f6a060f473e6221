/*
 * Implements skinned popup menus. CMenuUI and CMenuElementUI answer GetInterface so the menu
 * window can recognise them, and CMenuElementUI adds a checked state with its own image. CMenuWnd
 * builds the menu from a layout, sizes it from its items in InitWindow, places it and shows it. A
 * click on an element posts one MenuCmd to the owner and closes the window. Deactivation or Escape
 * closes it without a command, and OnFinalMessage deletes the window and clears the file-level
 * record of the shown menu.
 */
#include "ui/menu_wnd.h"

#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "ui/attribute_values.h"

namespace lumvey::ui {

void* CMenuUI::GetInterface(const CDuiString& name) {
  if (name == L"Menu") return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void* CMenuElementUI::GetInterface(const CDuiString& name) {
  if (name == L"MenuElement") return this;
  return CButtonUI::GetInterface(name);
}

void CMenuElementUI::SetChecked(bool checked) {
  // Setting the same state again does not repaint.
  if (m_bChecked == checked) return;
  m_bChecked = checked;
  Invalidate();
}

void CMenuElementUI::PaintStatusImage(IRenderTarget& rt) {
  CButtonUI::PaintStatusImage(rt);
  // The check image is drawn over the button's own status image, and only while checked.
  if (m_bChecked && !m_sCheckImage.empty()) DrawImage(rt, m_sCheckImage);
}

void CMenuElementUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
  if (name == L"checked") {
    SetChecked(ParseBool(value));
  } else if (name == L"checkimage") {
    m_sCheckImage = value;
    Invalidate();
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

CMenuWnd* CMenuWnd::CreateMenu(msg::Hwnd owner, const CDuiString& xml, UiPoint point) {
  // The window owns itself. On failure it is deleted here; after a successful Create,
  // OnFinalMessage deletes it.
  auto* menu = new CMenuWnd(owner, xml);
  if (!menu->Create(owner, L"", UI_WS_POPUP,
                    UI_WS_EX_TOOLWINDOW | UI_WS_EX_TOPMOST | UI_WS_EX_POPUPMENU, point.x, point.y,
                    0, 0)) {
    delete menu;
    return nullptr;
  }
  // Keep it on the screen: open to the left or upwards where it would not fit.
  IWindowHost& host = GetWindowHost();
  const UiRect area = host.GetWorkArea(menu);
  const UiSize size = menu->GetClientSize();
  // Each axis flips independently. For example, point.x 1800, width 180 and area.right 1920 give
  // 1980 > 1920, so x becomes 1800 - 180 = 1620.
  int x = point.x + size.cx > area.right ? point.x - size.cx : point.x;
  int y = point.y + size.cy > area.bottom ? point.y - size.cy : point.y;
  // After flipping, the corner is clamped to the left and top of the work area, so a flip past the
  // left edge stops at area.left.
  x = std::max(x, area.left);
  y = std::max(y, area.top);
  menu->MoveWindow({x, y, x + size.cx, y + size.cy});
  menu->ShowWindow(true, true);
  return menu;
}

UiSize CMenuWnd::MeasureMenu() {
  CControlUI* root = m_pm.GetRoot();
  // Without a root the menu falls back to 160x40.
  if (!root) return {160, 40};
  auto* container = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
  // The width comes from the root's fixed width, or else 180 scaled for the DPI.
  int width = root->GetFixedWidth() > 0 ? root->GetFixedWidth() : m_pm.ScaleValue(180);
  int height = root->GetFixedHeight();
  // The height is summed only when the root has no fixed height. It adds the inset, then each
  // visible non-floating child's height (its fixed height, or 30 scaled) plus its padding, then
  // child padding between the shown children. For example, inset 4/4, children of 30, 1 and 30,
  // and child padding 2 give 8 + 61 + 2*2 = 73.
  if (height <= 0 && container) {
    const UiRect inset = container->GetInset();
    height = inset.top + inset.bottom;
    int shown = 0;
    for (int i = 0; i < container->GetCount(); ++i) {
      CControlUI* item = container->GetItemAt(i);
      if (!item->IsOwnVisible() || item->IsFloat()) continue;
      int h = item->GetFixedHeight() > 0 ? item->GetFixedHeight() : m_pm.ScaleValue(30);
      const UiRect pad = item->GetPadding();
      height += h + pad.top + pad.bottom;
      ++shown;
    }
    if (shown > 1) height += container->GetChildPadding() * (shown - 1);
  }
  return {width, std::max(height, 1)};
}

namespace {
CMenuWnd* g_shownMenu = nullptr;  // window thread only
}  // namespace

CMenuWnd* CMenuWnd::Shown() { return g_shownMenu; }

void CMenuWnd::InitWindow() {
  // Each new menu overwrites the record, so Shown returns the last one initialised.
  g_shownMenu = this;
  const UiSize size = MeasureMenu();
  ResizeClient(size.cx, size.cy);
}

CMenuElementUI* CMenuWnd::FindItem(const CDuiString& name) {
  CControlUI* c = m_pm.FindControl(name);
  // The result is also null for a named control that is not a MenuElement.
  return c ? static_cast<CMenuElementUI*>(c->GetInterface(L"MenuElement")) : nullptr;
}

void CMenuWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == notify::kClick && msg.pSender && msg.pSender->GetInterface(L"MenuElement")) {
    // Only the first element click sends a command; further clicks before the window is gone are
    // ignored.
    if (m_bCommandSent) return;
    auto* item = static_cast<CMenuElementUI*>(msg.pSender->GetInterface(L"MenuElement"));
    MenuCmd* cmd = CPaintManagerUI::NewPtr<MenuCmd>();
    cmd->szName = item->GetName();
    cmd->szUserData = item->GetUserData();
    cmd->szText = item->GetText();
    cmd->bChecked = item->IsChecked();
    // The flag is set before posting, so a click handled while Close runs cannot post a second
    // record.
    m_bCommandSent = true;
    if (!msg::PostMessage(m_hOwner, msg::kMenuCommandMessage, reinterpret_cast<WParam>(cmd), 0)) {
      // If the post fails, the owner never receives the record, so it is freed here.
      CPaintManagerUI::DeletePtr(cmd);  // nobody is left to free it
    }
    Close(IDOK);
    return;
  }
  WindowImplBase::Notify(msg);
}

msg::LResult CMenuWnd::HandleMessage(MessageId uMsg, WParam wParam, LParam lParam) {
  // The menu losing activation is how a click outside it arrives, so it is treated like Escape.
  if ((uMsg == WM_ACTIVATE && wParam == WA_INACTIVE) ||
      (uMsg == WM_KEYDOWN && wParam == kKeyEscape)) {
    Close(IDCANCEL);
    return 0;
  }
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMenuWnd::OnFinalMessage(msg::Hwnd) {
  // The record is cleared only if it still points here, so a newer menu shown meanwhile stays
  // recorded.
  if (g_shownMenu == this) g_shownMenu = nullptr;
  delete this;
}

}  // namespace lumvey::ui
