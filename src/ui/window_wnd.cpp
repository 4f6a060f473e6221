/*
 * Ties a CWindowWnd object to a message-layer window and to a native window of the host. Create
 * builds both, registers the object by handle in a mutex-guarded map and sends WM_CREATE. Every
 * message then passes through WindowProc, which records the client size and the modal result
 * before calling the virtual HandleMessage. On WM_NCDESTROY the object is unregistered, the native
 * window destroyed and OnFinalMessage called last, because it may delete the object.
 */
#include "ui/window_wnd.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/messages/window_messages.h"
#include "ui/paint_manager.h"
#include "ui/window_host.h"

namespace lumvey::ui {
namespace {

// Live windows by handle, for the host and for owners found by handle.
struct Registry {
  std::mutex mutex;
  std::unordered_map<msg::Hwnd, CWindowWnd*> windows;
};
Registry& Windows() {
  static Registry r;
  return r;
}

}  // namespace

CWindowWnd::~CWindowWnd() {
  // A window object deleted while its window lives (not through OnFinalMessage): the
  // window must not call back into a dead object.
  if (m_hWnd && msg::IsWindowOnCurrentThread(m_hWnd)) {
    msg::Hwnd hwnd = m_hWnd;
    // Set first so that any message the destroy below sends into WindowProc returns 0 without
    // using this object.
    m_bObjectGone = true;
    {
      std::lock_guard lock(Windows().mutex);
      Windows().windows.erase(hwnd);
    }
    if (m_bNativeCreated) GetWindowHost().DestroyNativeWindow(this);
    m_hWnd = {};
    msg::DestroyWindow(hwnd);
  }
}

CWindowWnd* CWindowWnd::FromHandle(msg::Hwnd hwnd) {
  std::lock_guard lock(Windows().mutex);
  auto it = Windows().windows.find(hwnd);
  return it == Windows().windows.end() ? nullptr : it->second;
}

msg::Hwnd CWindowWnd::Create(msg::Hwnd parent, const CDuiString& name, unsigned style,
                             unsigned exStyle, const UiRect& rect) {
  return Create(parent, name, style, exStyle, rect.left, rect.top, rect.Width(), rect.Height());
}

msg::Hwnd CWindowWnd::Create(msg::Hwnd parent, const CDuiString& name, unsigned style,
                             unsigned exStyle, int x, int y, int cx, int cy) {
  // A second Create on a live object fails with a null handle instead of replacing the window.
  if (m_hWnd) return {};
  m_hParent = parent;
  m_dwStyle = style;
  m_dwExStyle = exStyle;
  m_hWnd = msg::CreateWindow([this](msg::Hwnd h, MessageId m, WParam w, LParam l) {
    return WindowProc(h, m, w, l);
  });
  if (!m_hWnd) return {};
  {
    std::lock_guard lock(Windows().mutex);
    // Registered before WM_CREATE, so FromHandle already finds the window while its handler runs.
    Windows().windows[m_hWnd] = this;
  }
  // Negative sizes are clamped to 0, the size that lets the window choose its own.
  m_szClient = {std::max(0, cx), std::max(0, cy)};
  // The native window always starts hidden; it is shown only after WM_CREATE succeeds.
  GetWindowHost().CreateNativeWindow(this, parent, name, style & ~UI_WS_VISIBLE, exStyle,
                                     {x, y, x + std::max(0, cx), y + std::max(0, cy)});
  m_bNativeCreated = true;
  // Kept in a local because a WM_CREATE handler may destroy the window, which clears m_hWnd and
  // may delete the object.
  msg::Hwnd self = m_hWnd;
  // A handler returning -1 refuses creation. The window is then destroyed if it still exists, and
  // Create returns a null handle.
  if (SendMessage(WM_CREATE, 0, 0) == -1) {
    if (msg::IsWindow(self)) msg::DestroyWindow(self);
    return {};
  }
  if (!msg::IsWindow(self)) return {};
  if (style & UI_WS_VISIBLE) ShowWindow(true, !(exStyle & UI_WS_EX_NOACTIVATE));
  return m_hWnd;
}

msg::LResult CWindowWnd::WindowProc(msg::Hwnd hwnd, MessageId message, WParam wParam,
                                    LParam lParam) {
  // Once the destructor has begun, every message is answered with 0 and nothing else runs.
  if (m_bObjectGone) return 0;
  // The result is stored before HandleMessage runs, so ShowModal gets it even when a subclass
  // handles WM_CLOSE itself.
  if (message == WM_CLOSE && m_pModalResult) *m_pModalResult = static_cast<unsigned>(wParam);
  if (message == WM_SIZE) m_szClient = SizeFromLParam(lParam);
  // HandleMessage sees the final message while the object is still registered. OnFinalMessage
  // comes last because it may delete this, which is why r is held in a local.
  if (message == msg::WM_NCDESTROY) {
    msg::LResult r = HandleMessage(message, wParam, lParam);
    {
      std::lock_guard lock(Windows().mutex);
      Windows().windows.erase(hwnd);
    }
    if (m_bNativeCreated) GetWindowHost().DestroyNativeWindow(this);
    m_bNativeCreated = false;
    m_hWnd = {};
    OnFinalMessage(hwnd);
    return r;
  }
  return HandleMessage(message, wParam, lParam);
}

msg::LResult CWindowWnd::HandleMessage(MessageId message, WParam wParam, LParam lParam) {
  if (message == WM_CLOSE) {
    msg::DestroyWindow(m_hWnd);
    return 0;
  }
  if (message == WM_SYSCOMMAND) {
    IWindowHost& host = GetWindowHost();
    // The low four bits of a system command are masked off, so 0xF061 still counts as SC_CLOSE.
    switch (wParam & 0xFFF0) {
      case SC_MINIMIZE: host.SetShowState(this, WindowShowState::kMinimized); return 0;
      case SC_MAXIMIZE: host.SetShowState(this, WindowShowState::kMaximized); return 0;
      case SC_RESTORE:
        if (!host.IsWindowVisible(this)) host.ShowWindow(this, true, true);
        host.SetShowState(this, WindowShowState::kNormal);
        return 0;
      // Posted with IDCANCEL, so a modal window closed from its system menu returns IDCANCEL.
      case SC_CLOSE: PostMessage(WM_CLOSE, IDCANCEL); return 0;
      default: return 0;
    }
  }
  return 0;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (!m_hWnd) return;
  GetWindowHost().ShowWindow(this, show, takeFocus);
}

bool CWindowWnd::IsWindowVisible() const { return m_hWnd && GetWindowHost().IsWindowVisible(this); }

unsigned CWindowWnd::ShowModal() {
  // A window that is already inside ShowModal, or has no handle, returns IDCANCEL at once.
  if (!m_hWnd || m_pModalResult) return IDCANCEL;
  unsigned result = IDCANCEL;
  // The result lives on this stack frame, and WindowProc writes WM_CLOSE's wParam into it.
  m_pModalResult = &result;
  const msg::Hwnd self = m_hWnd;
  CWindowWnd* owner = m_hParent ? FromHandle(m_hParent) : nullptr;
  // The owner's handle is kept so that the owner can be looked up again after the loop.
  const msg::Hwnd ownerHandle = owner ? owner->GetHWND() : msg::Hwnd{};
  IWindowHost& host = GetWindowHost();
  if (owner) host.SetEnabled(owner, false);
  ShowWindow(true, true);
  // The loop ends once the handle no longer names a window, that is, after the window is
  // destroyed.
  host.RunModalLoop([self] { return !msg::IsWindow(self); });
  // The window object may be gone by now (deleted in OnFinalMessage): use locals only.
  if (CWindowWnd* alive = FromHandle(self)) alive->m_pModalResult = nullptr;
  if (ownerHandle) {
    if (CWindowWnd* o = FromHandle(ownerHandle)) {
      host.SetEnabled(o, true);
      host.ShowWindow(o, o->IsWindowVisible(), true);
    }
  }
  return result;
}

void CWindowWnd::Close(unsigned result) {
  // Posted, not sent, so the window closes after the current message; WindowProc turns this wParam
  // into ShowModal's result.
  if (m_hWnd) msg::PostMessage(m_hWnd, WM_CLOSE, result, 0);
}

void CWindowWnd::CenterWindow() {
  if (!m_hWnd) return;
  IWindowHost& host = GetWindowHost();
  UiRect rc = host.GetWindowRect(this);
  UiRect area = host.GetWorkArea(this);
  if (CWindowWnd* owner = m_hParent ? FromHandle(m_hParent) : nullptr) {
    if (owner->IsWindowVisible()) area = host.GetWindowRect(owner);
  }
  // Example: a 1920-wide area at left 0 and a 400-wide window give x = (1920 - 400) / 2 = 760.
  int x = area.left + (area.Width() - rc.Width()) / 2;
  int y = area.top + (area.Height() - rc.Height()) / 2;
  // Keep the window on the screen it is centred on.
  const UiRect screen = host.GetWorkArea(this);
  // The max keeps clamp's range valid when the window is wider than the work area. With right 1920
  // and width 2000, the upper bound is max(0, -80) = 0, so x becomes the left edge.
  x = std::clamp(x, screen.left, std::max(screen.left, screen.right - rc.Width()));
  y = std::clamp(y, screen.top, std::max(screen.top, screen.bottom - rc.Height()));
  host.SetWindowRect(this, {x, y, x + rc.Width(), y + rc.Height()});
}

CDuiString CWindowWnd::IconResourceFile(unsigned resourceId) {
  return CPaintManagerUI::GetResourcePath() + L"icon/" + std::to_wstring(resourceId) + L".png";
}

void CWindowWnd::SetIcon(unsigned resourceId) { SetIcon(IconResourceFile(resourceId)); }

void CWindowWnd::SetIcon(const CDuiString& file) {
  if (m_hWnd) GetWindowHost().SetIcon(this, file);
}

void CWindowWnd::SetWindowText(const CDuiString& text) {
  if (m_hWnd) GetWindowHost().SetTitle(this, text);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!m_hWnd) return;
  IWindowHost& host = GetWindowHost();
  UiRect rc = host.GetWindowRect(this);
  // A negative size keeps the current width or height, and the top-left corner stays in place.
  if (cx < 0) cx = rc.Width();
  if (cy < 0) cy = rc.Height();
  host.SetWindowRect(this, {rc.left, rc.top, rc.left + cx, rc.top + cy});
}

void CWindowWnd::MoveWindow(const UiRect& rect) {
  if (m_hWnd) GetWindowHost().SetWindowRect(this, rect);
}

UiRect CWindowWnd::GetWindowRect() const {
  return m_hWnd ? GetWindowHost().GetWindowRect(this) : UiRect{};
}

void CWindowWnd::SetShowState(WindowShowState state) {
  if (m_hWnd) GetWindowHost().SetShowState(this, state);
}

msg::LResult CWindowWnd::SendMessage(MessageId message, WParam wParam, LParam lParam) {
  return msg::SendMessage(m_hWnd, message, wParam, lParam);
}

bool CWindowWnd::PostMessage(MessageId message, WParam wParam, LParam lParam) {
  return msg::PostMessage(m_hWnd, message, wParam, lParam);
}

}  // namespace lumvey::ui
