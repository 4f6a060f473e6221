/*
 * Builds a skinned window's layout and routes its messages. HandleMessage first lets a keyboard
 * hook take keys and typed characters. It then tries the On... handlers, then HandleCustomMessage,
 * then the paint manager's filters and timers, and finally turns any remaining input message into
 * a control event; the first step that claims a message ends the chain. OnCreate must run first,
 * because it initializes m_pm, attaches the root, registers this window as notifier and message
 * filter, and sizes the window. The destructor unregisters both.
 */
#include "ui/window_impl_base.h"

#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"
#include "ui/keyboard_hook.h"
#include "ui/resource_manager.h"

namespace lumvey::ui {

WindowImplBase::~WindowImplBase() {
  m_pm.RemoveNotifier(this);
  m_pm.RemoveMessageFilter(this);
}

void WindowImplBase::Paint(IRenderTarget& rt, const UiRect& rect) { m_pm.Paint(rt, rect); }

void WindowImplBase::Notify(TNotifyUI& msg) {
  NotifyPump(msg);
  if (msg.sType == notify::kClick) OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const CDuiString& name = msg.pSender->GetName();
  if (name == L"closebtn") {
    // The close button gives the same IDCANCEL result as Escape in a tool window.
    Close(IDCANCEL);
  } else if (name == L"minbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == L"restorebtn") {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

msg::LResult WindowImplBase::MessageHandler(MessageId uMsg, WParam wParam, LParam lParam,
                                            bool& bHandled) {
  // Escape closes a dialog-like window, as the message boxes expect.
  if (uMsg == WM_KEYDOWN && wParam == kKeyEscape && (m_dwExStyle & UI_WS_EX_TOOLWINDOW)) {
    Close(IDCANCEL);
    bHandled = true;
  }
  return 0;
}

msg::LResult WindowImplBase::OnCreate(MessageId, WParam, LParam, bool& bHandled) {
  // This is claimed even when the build fails, so the base never sees WM_CREATE here.
  bHandled = true;
  m_pm.Init(m_hWnd, GetWindowClassName());
  IWindowHost& host = GetWindowHost();
  if (auto measurer = host.TextMeasurer()) m_pm.SetTextMeasurer(std::move(measurer));
  m_pm.SetInvalidateHandler([this](const UiRect& rc) {
    // Repaints requested while m_hWnd is unset are dropped.
    if (m_hWnd) GetWindowHost().Invalidate(this, rc);
  });
  CDuiString folder = GetSkinFolder();
  // An empty folder leaves the shared resource path as it was.
  if (!folder.empty()) CPaintManagerUI::SetResourcePath(folder);

  CControlUI* root = m_builder.Create(GetSkinFile(), L"", this, &m_pm);
  if (!root) {
    trace::Write(L"WindowImplBase: cannot build " + GetSkinFile() + L": " + m_builder.GetLastError());
    // Returning -1 skips InitWindow, and the paint manager gets no root, no notifier and no
    // filter.
    return -1;
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  m_pm.AddMessageFilter(this);

  // The layout's size unless the creator gave one.
  UiSize size = m_szClient;
  // Example: m_szClient {0,0} with a layout size of 600x400 gives 600x400. {800,0} with a 600x400
  // layout also gives 600x400. {800,0} with no layout size falls back to 400x300. {800,600} is
  // kept whatever the layout says.
  UiSize init = m_pm.GetInitSize();
  if ((size.cx <= 0 || size.cy <= 0) && init.cx > 0 && init.cy > 0) size = init;
  if (size.cx <= 0 || size.cy <= 0) size = {400, 300};
  UiRect rc = host.GetWindowRect(this);
  // Keeps the host's current top-left corner and changes only the size.
  host.SetWindowRect(this, {rc.left, rc.top, rc.left + size.cx, rc.top + size.cy});
  // This covers the case where SetWindowRect did not already deliver the new size through WM_SIZE
  // and OnSize.
  if (m_pm.GetClientSize() != size) {
    m_szClient = size;
    m_pm.SetClientSize(size);
  }
  InitWindow();
  return 0;
}

msg::LResult WindowImplBase::OnClose(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;  // the base destroys the window
  return 0;
}

msg::LResult WindowImplBase::OnDestroy(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  // Removing the timers here keeps control timers from outliving the window.
  m_pm.RemoveAllTimers();
  return 0;
}

msg::LResult WindowImplBase::OnSize(MessageId, WParam, LParam lParam, bool& bHandled) {
  bHandled = false;
  // bHandled stays false, so the message still reaches the paint manager and the base after the
  // size is stored.
  m_pm.SetClientSize(SizeFromLParam(lParam));
  return 0;
}

msg::LResult WindowImplBase::OnSysCommand(MessageId uMsg, WParam wParam, LParam lParam,
                                          bool& bHandled) {
  bHandled = true;
  // The base applies the minimize, maximize or restore first, so the button swap below reads the
  // new show state.
  msg::LResult r = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  UpdateMaxRestoreButtons();
  return r;
}

void WindowImplBase::UpdateMaxRestoreButtons() {
  if (!m_hWnd) return;
  const bool maximized = GetWindowHost().GetShowState(this) == WindowShowState::kMaximized;
  CControlUI* maxBtn = m_pm.FindControl(L"maxbtn");
  CControlUI* restoreBtn = m_pm.FindControl(L"restorebtn");
  // Both buttons must exist. A layout with only one of them is left as it is.
  if (maxBtn && restoreBtn) {
    maxBtn->SetVisible(!maximized);
    restoreBtn->SetVisible(maximized);
  }
}

msg::LResult WindowImplBase::OnKillFocus(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

msg::LResult WindowImplBase::OnSetFocus(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

bool WindowImplBase::IsCaptionPoint(UiPoint pt) const {
  const UiRect caption = m_pm.GetCaptionRect();
  const UiSize client = m_pm.GetClientSize();
  // caption="l,t,r,b": the band from l to the width minus r, from t down to b.
  if (caption.bottom <= 0) return false;
  // Example: caption 0,0,0,32 on a client 400 pixels wide accepts x in [0,400) and y in [0,32). A
  // press at (50,10) drags over a label but not over a button.
  if (pt.x < caption.left || pt.x >= client.cx - caption.right || pt.y < caption.top ||
      pt.y >= caption.bottom) {
    return false;
  }
  CControlUI* control = m_pm.FindControl(pt);
  if (!control) return true;
  // Controls that take clicks keep them; plain labels, layouts and text do not.
  for (const wchar_t* iface : {L"Button", L"Edit", L"Combo", L"Slider", L"List", L"ColorPalette"}) {
    if (control->GetInterface(iface)) return false;
  }
  return true;
}

msg::LResult WindowImplBase::OnLButtonDown(MessageId, WParam, LParam lParam, bool& bHandled) {
  bHandled = false;
  // The press is claimed, so the controls never see a press that starts a drag.
  if (IsCaptionPoint(PointFromLParam(lParam))) {
    GetWindowHost().BeginMoveDrag(this);
    bHandled = true;
  }
  return 0;
}

msg::LResult WindowImplBase::OnLButtonUp(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

msg::LResult WindowImplBase::OnMouseMove(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

msg::LResult WindowImplBase::OnKeyDown(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

msg::LResult WindowImplBase::OnGetMinMaxInfo(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

msg::LResult WindowImplBase::HandleCustomMessage(MessageId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

msg::LResult WindowImplBase::HandleMessage(MessageId uMsg, WParam wParam, LParam lParam) {
  bool bHandled = false;
  msg::LResult r = 0;
  if (uMsg == WM_KEYDOWN || uMsg == WM_KEYUP) {
    const std::optional<InputEvent> key = InputFromMessage(uMsg, wParam, lParam);
    // A key hook takes keys before any window sees them; a key the controls have no code
    // for (it came only for the hook) goes no further.
    if (key && OfferToKeyboardHook(*key)) return 0;
    // A key with no code for the controls stops here, before the handlers or the paint manager see
    // it.
    if (key && key->key == 0) return 0;
  }
  // While a key hook holds the keyboard, typed characters are the hook's too.
  if (uMsg == WM_CHAR && KeyboardHookSet()) return 0;
  switch (uMsg) {
    case WM_CREATE: r = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: r = OnClose(uMsg, wParam, lParam, bHandled); break;
    case msg::WM_DESTROY: r = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: r = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: r = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: r = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: r = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: r = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: r = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: r = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: r = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    default: break;
  }
  if (bHandled) return r;
  r = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return r;
  // WM_CREATE gets here only if an overriding OnCreate leaves bHandled false, and even then it is
  // kept from the paint manager.
  if (uMsg != WM_CREATE && m_pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
  // Input that no filter or timer took becomes one event for the controls and ends here. The base
  // class sees only messages that are not input.
  if (std::optional<InputEvent> input = InputFromMessage(uMsg, wParam, lParam)) {
    m_pm.HandleInput(*input);
    return 0;
  }
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace lumvey::ui
