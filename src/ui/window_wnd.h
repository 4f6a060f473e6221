#pragma once
// CWindowWnd: one top-level window of the program. It owns a window of the message layer
// (so posted, sent and timer messages reach HandleMessage on the window's thread) and a
// native window of the host. Close(result) asks the window to close with a result; the
// window is destroyed when WM_CLOSE is handled, and OnFinalMessage is the last call it
// gets (a window that deletes itself does it there). ShowModal runs a nested loop that
// ends when the window is gone and returns the result it was closed with.
#include <optional>

#include "platform/messages/message_types.h"
#include "ui/control.h"
#include "ui/window_host.h"
#include "ui/window_messages.h"

namespace lumvey::ui {

class CPaintManagerUI;

class CWindowWnd {
 public:
  CWindowWnd() = default;
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  msg::Hwnd GetHWND() const { return m_hWnd; }
  operator msg::Hwnd() const { return m_hWnd; }
  // The live window with this handle, or null (on the window's own thread only).
  static CWindowWnd* FromHandle(msg::Hwnd hwnd);

  // Creates the window (hidden unless `style` has UI_WS_VISIBLE), then sends it WM_CREATE.
  // A size of 0 lets the window choose (its layout's size). Null handle on failure.
  msg::Hwnd Create(msg::Hwnd parent, const CDuiString& name, unsigned style, unsigned exStyle,
                   int x = 0, int y = 0, int cx = 0, int cy = 0);
  msg::Hwnd Create(msg::Hwnd parent, const CDuiString& name, unsigned style, unsigned exStyle,
                   const UiRect& rect);
  msg::Hwnd GetParent() const { return m_hParent; }

  void ShowWindow(bool show = true, bool takeFocus = true);
  bool IsWindowVisible() const;
  // Shows the window and runs a nested loop until it is closed; the owner window takes no
  // input meanwhile. Returns the result given to Close (IDCANCEL when the window was
  // destroyed without one, or the program is quitting).
  unsigned ShowModal();
  // Asks the window to close with `result` (posted: the window closes once the current
  // message is handled).
  void Close(unsigned result = IDOK);
  // Centres the window over its owner, or on the screen without one.
  void CenterWindow();
  // The icon of the window: an icon resource of the skin ("icon/<id>.png") or a file.
  void SetIcon(unsigned resourceId);
  void SetIcon(const CDuiString& file);
  void SetWindowText(const CDuiString& text);
  // Resizes the client area (-1 keeps a side).
  void ResizeClient(int cx = -1, int cy = -1);
  void MoveWindow(const UiRect& rect);
  UiRect GetWindowRect() const;
  UiSize GetClientSize() const { return m_szClient; }
  void SetShowState(WindowShowState state);

  msg::LResult SendMessage(MessageId message, WParam wParam = 0, LParam lParam = 0);
  bool PostMessage(MessageId message, WParam wParam = 0, LParam lParam = 0);

  // The window's procedure. The base closes on WM_CLOSE and keeps the client size.
  virtual msg::LResult HandleMessage(MessageId message, WParam wParam, LParam lParam);

  // ---- What the host asks of the window ----
  virtual CPaintManagerUI* GetPaintManager() { return nullptr; }
  // Paints the part of the client area inside `rect`.
  virtual void Paint(IRenderTarget& rt, const UiRect& rect) {}

  static CDuiString IconResourceFile(unsigned resourceId);

 protected:
  virtual CDuiString GetWindowClassName() const { return L"UIWindow"; }
  virtual unsigned GetClassStyle() const { return 0; }
  // The window is gone; `this` may be deleted here.
  virtual void OnFinalMessage(msg::Hwnd hWnd) {}

  msg::Hwnd m_hWnd;
  msg::Hwnd m_hParent;
  unsigned m_dwStyle = 0;
  unsigned m_dwExStyle = 0;
  UiSize m_szClient;

 private:
  msg::LResult WindowProc(msg::Hwnd hwnd, MessageId message, WParam wParam, LParam lParam);

  unsigned* m_pModalResult = nullptr;  // where ShowModal waits for the result
  bool m_bNativeCreated = false;
  bool m_bObjectGone = false;  // the object is being deleted: the procedure does nothing
};

}  // namespace lumvey::ui
