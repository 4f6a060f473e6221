#pragma once
// WindowImplBase: a skinned window. On WM_CREATE it builds the layout named by
// GetSkinFile on its own paint manager (the window's <Window> attributes give its size,
// caption, size box and fonts), calls InitWindow, and from then on routes the window's
// messages: HandleMessage dispatches the standard messages to the On... handlers, then
// HandleCustomMessage, then the paint manager (message filters and control timers), and
// finally turns input messages into the controls' events. Notifications of the controls
// arrive at Notify, which routes them through the notify pump and handles the title-bar
// buttons "closebtn", "minbtn", "maxbtn" and "restorebtn". Pressing the left button in the
// caption (outside a control that takes clicks) drags the window.
#include "ui/dialog_builder.h"
#include "ui/notify_pump.h"
#include "ui/paint_manager.h"
#include "ui/window_wnd.h"

namespace lumvey::ui {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
 public:
  WindowImplBase() = default;
  ~WindowImplBase() override;

  CPaintManagerUI* GetPaintManager() override { return &m_pm; }
  void Paint(IRenderTarget& rt, const UiRect& rect) override;

  // INotifyUI
  void Notify(TNotifyUI& msg) override;
  // IMessageFilterUI: sees the window's messages before the paint manager.
  msg::LResult MessageHandler(MessageId uMsg, WParam wParam, LParam lParam,
                              bool& bHandled) override;
  // IDialogBuilderCallback: the window's own tags (none by default).
  CControlUI* CreateControl(const CDuiString& className) override { return nullptr; }
  // IQueryControlText: no replacement by default.
  CDuiString QueryControlText(const CDuiString& key, const CDuiString& controlClass) override {
    return L"";
  }

  msg::LResult HandleMessage(MessageId uMsg, WParam wParam, LParam lParam) override;

 protected:
  // The layout: a file of the skin folder, an alias of res.xml or an absolute path.
  virtual CDuiString GetSkinFile() = 0;
  virtual CDuiString GetSkinFolder() { return L""; }
  // Called once the layout is built and attached, before the window is shown.
  virtual void InitWindow() {}
  virtual void OnClick(TNotifyUI& msg);

  virtual msg::LResult OnCreate(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnClose(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnDestroy(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnSize(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnSysCommand(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnKillFocus(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnSetFocus(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnLButtonDown(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnLButtonUp(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnMouseMove(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnKeyDown(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  virtual msg::LResult OnGetMinMaxInfo(MessageId uMsg, WParam wParam, LParam lParam, bool& bHandled);
  // Everything else the window wants to see before the paint manager.
  virtual msg::LResult HandleCustomMessage(MessageId uMsg, WParam wParam, LParam lParam,
                                           bool& bHandled);

  // True when a press at `point` (client pixels) should drag the window.
  bool IsCaptionPoint(UiPoint point) const;
  // Shows "maxbtn" or "restorebtn" for the window's state.
  void UpdateMaxRestoreButtons();

  CPaintManagerUI m_pm;
  CDialogBuilder m_builder;
};

}  // namespace lumvey::ui
