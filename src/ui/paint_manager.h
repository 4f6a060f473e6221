#pragma once
// CPaintManagerUI: the heart of one skinned window. It owns the control tree built from
// the window's layout, lays it out for the window's size and DPI, paints it through an
// IRenderTarget, routes the host's input to controls (hover, capture, focus, tab order,
// the open drop-down), delivers notifications to the window's notifiers, runs control
// timers and answers FindControl by name or point.
//
// Process-wide settings (instance path, resource path, the list of live managers for
// SetAllDPI) are static. Everything else belongs to one window and its thread.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/messages/message_types.h"
#include "ui/control.h"
#include "ui/ui_event.h"

namespace lumvey::ui {

// Resource modes; only files in a folder are used by this program.
enum ResourceType { UILIB_FILE = 1, UILIB_ZIP, UILIB_RESOURCE, UILIB_ZIPRESOURCE };

// A control that shows a popup part inside the window (the combo's drop-down list). The
// paint manager paints it above everything and offers it the mouse first.
class IPopupOwnerUI {
 public:
  virtual ~IPopupOwnerUI() = default;
  virtual UiRect GetPopupRect() = 0;
  virtual void LayoutPopup() = 0;
  virtual void PaintPopup(IRenderTarget& rt) = 0;
  virtual CControlUI* FindPopupControl(UiPoint point) = 0;
  virtual CControlUI* GetPopupControl() = 0;  // the owner as a control
  virtual void OnPopupClosed() = 0;
};

class CPaintManagerUI {
 public:
  using Clock = std::chrono::steady_clock;

  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // ---- Process-wide ----
  // The program's folder (with a trailing separator). Without an argument it is the
  // folder of the running executable.
  static void SetInstance(const CDuiString& instancePath = L"");
  static CDuiString GetInstancePath();
  static void SetResourcePath(const CDuiString& path);
  static CDuiString GetResourcePath();
  static void SetResourceType(int type);
  static int GetResourceType();
  // A skin file name ("XML\\main.xml", an alias from res.xml, or an absolute path) as a
  // path to open.
  static CDuiString ResolveResourceFile(const CDuiString& name);
  // The host installs the loop that runs until the quit message; MessageLoop runs it.
  static void SetMessageLoopRunner(std::function<int()> runner);
  static int MessageLoop();
  // Records the library allocates for the program (menu commands) are made with NewPtr
  // and freed with DeletePtr. A pointer the library did not make is left alone.
  template <class T, class... Args>
  static T* NewPtr(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    RegisterPtr(p, [](void* q) { delete static_cast<T*>(q); });
    return p;
  }
  static void DeletePtr(void* p);
  // Applies a DPI to every live window. False (nothing changes) for a value outside
  // 48, 72, 96, 120, 144, 168, 192.
  static bool SetAllDPI(int dpi);
  static bool IsValidDPI(int dpi);
  static std::vector<CPaintManagerUI*> GetPaintManagers();

  // ---- The window ----
  void Init(msg::Hwnd hwnd, const CDuiString& name = L"");
  msg::Hwnd GetPaintWindow() const { return m_hWnd; }
  const CDuiString& GetName() const { return m_sName; }

  // ---- The tree ----
  // Takes ownership of `root` (the previous root is deleted).
  bool AttachDialog(CControlUI* root);
  CControlUI* GetRoot() const { return m_pRoot; }
  // Hooks a (sub)tree into this manager: names, option groups, DoInit.
  bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
  // Forgets every pointer to `control` and its children (they are being deleted).
  void ReapObjects(CControlUI* control);
  // Deletes `control` once the current event has been handled.
  void AddDelayedCleanup(CControlUI* control);
  void ProcessDelayedCleanup();
  CControlUI* FindControl(const CDuiString& name) const;
  CControlUI* FindControl(UiPoint point) const;
  CControlUI* FindSubControlByName(CControlUI* parent, const CDuiString& name) const;
  CControlUI* FindSubControlByPoint(CControlUI* parent, UiPoint point) const;
  CControlUI* FindSubControlByClass(CControlUI* parent, const CDuiString& className,
                                    int index = 0) const;
  std::vector<CControlUI*> FindSubControlsByClass(CControlUI* parent,
                                                  const CDuiString& className) const;
  // Name registry kept up to date by controls (first name wins, as the builder adds).
  void RegisterName(CControlUI* control);
  void UnregisterName(CControlUI* control);
  // Option groups: the options that deselect each other.
  void AddOptionGroup(const CDuiString& group, CControlUI* control);
  void RemoveOptionGroup(const CDuiString& group, CControlUI* control);
  const std::vector<CControlUI*>* GetOptionGroup(const CDuiString& group) const;

  // ---- Size, window attributes, DPI ----
  void SetClientSize(UiSize size);
  UiSize GetClientSize() const { return m_szClient; }
  // Window attributes from the layout's <Window> (skin pixels in, device pixels out).
  void SetInitSize(int cx, int cy) { m_szInitWindowSize = {cx, cy}; }
  UiSize GetInitSize() const;
  void SetCaptionRect(const UiRect& rect) { m_rcCaption = rect; }
  UiRect GetCaptionRect() const;
  void SetSizeBox(const UiRect& rect) { m_rcSizeBox = rect; }
  UiRect GetSizeBox() const;
  void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
  UiSize GetMinInfo() const;
  void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
  UiSize GetMaxInfo() const;
  void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
  UiSize GetRoundCorner() const;
  void SetWindowAttribute(const CDuiString& name, const CDuiString& value);
  int GetDPI() const { return m_nDPI; }
  bool SetDPI(int dpi);
  int ScaleValue(int value) const;
  UiRect ScaleRect(const UiRect& rect) const;

  // ---- Fonts, default attributes and styles of this window (then the shared ones) ----
  void AddFont(int id, const FontSpec& font);
  void RemoveAllFonts() { m_fonts.clear(); }
  // The font for `id` with its size scaled; the default font for an unknown id or -1.
  FontSpec GetFont(int id) const;
  FontSpec GetDefaultFont() const;
  void AddDefaultAttributeList(const CDuiString& controlClass, const CDuiString& list);
  CDuiString GetDefaultAttributeList(const CDuiString& controlClass) const;
  void AddStyle(const CDuiString& name, const CDuiString& list);
  CDuiString GetStyle(const CDuiString& name) const;
  UiColor GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(UiColor color) { m_dwDefaultFontColor = color; }
  UiColor GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
  void SetDefaultDisabledColor(UiColor color) { m_dwDefaultDisabledColor = color; }
  // An image string's file as a path to open (image aliases of res.xml resolved).
  CDuiString GetImagePath(const CDuiString& file) const;

  // ---- Layout and painting ----
  void NeedUpdate() { m_bUpdateNeeded = true; Invalidate(); }
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void Invalidate();
  void Invalidate(const UiRect& rect);
  // The region that needs painting since the last Paint.
  UiRect GetInvalidRect() const { return m_rcInvalid; }
  // Called whenever something asks to be repainted (the host schedules a paint).
  void SetInvalidateHandler(std::function<void(const UiRect&)> handler);
  // Lays out the tree if anything changed; the first time it sends "windowinit".
  void UpdateLayout();
  // Lays out if needed, then paints the part of the window inside `paint`.
  void Paint(IRenderTarget& rt, const UiRect& paint);
  // The host's text measurer (for automatic sizes and the edit caret); an estimate until
  // one is installed.
  void SetTextMeasurer(std::function<UiSize(const CDuiString&, const FontSpec&, int, unsigned)> measurer);
  UiSize MeasureText(const CDuiString& text, const FontSpec& font, int maxWidth = 0,
                     unsigned format = kTextSingleLine) const;

  // ---- Input ----
  // One event from the host. True when a control used it.
  bool HandleInput(const InputEvent& input);
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* control);
  // Moves the focus to the next (or previous) control that takes the keyboard.
  bool SetNextTabControl(bool forward = true);
  CControlUI* GetHoverControl() const { return m_pEventHover; }
  // The control that gets the mouse until the button is released.
  CControlUI* GetCaptureControl() const { return m_pEventClick; }
  void SetCapture(CControlUI* control) { m_pEventClick = control; }
  void ReleaseCapture() { m_pEventClick = nullptr; }
  UiPoint GetMousePos() const { return m_ptLastMouse; }
  // What the host shows for the pointer at `point`.
  CDuiString GetToolTipAt(UiPoint point) const;
  CursorShape GetCursorAt(UiPoint point) const;
  // The drop-down of a combo (one at a time).
  void OpenPopup(IPopupOwnerUI* owner);
  void ClosePopup();
  IPopupOwnerUI* GetPopup() const { return m_pPopup; }

  // ---- Notifications and messages ----
  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);
  void SendNotify(TNotifyUI& msg, bool async = false);
  void SendNotify(CControlUI* control, const CDuiString& type, WParam wParam = 0,
                  LParam lParam = 0, bool async = false);
  // Delivers the notifications sent with async = true.
  void FlushAsyncNotify();
  bool AddMessageFilter(IMessageFilterUI* filter);
  bool RemoveMessageFilter(IMessageFilterUI* filter);
  // A window message for this window: the filters see it first; WM_TIMER of a control
  // timer is dispatched here. True when handled (`result` holds the answer).
  bool MessageHandler(msg::MessageId message, WParam wParam, LParam lParam,
                      msg::LResult& result);

  // ---- Control timers ----
  // Every `elapseMs` the control gets UIEVENT_TIMER with wParam = id. With a window they
  // run on the window's message queue; without one the host (or a test) calls
  // ProcessTimers with the manager's clock.
  bool SetTimer(CControlUI* control, unsigned id, unsigned elapseMs);
  bool KillTimer(CControlUI* control, unsigned id);
  void KillTimer(CControlUI* control);
  void RemoveAllTimers();
  void SetClock(std::function<Clock::time_point()> clock);
  Clock::time_point Now() const;
  // Fires every timer that is due by the clock (each at most once per call).
  void ProcessTimers();
  std::optional<Clock::time_point> NextTimerDue() const;

 private:
  struct TimerInfo {
    CControlUI* control;
    unsigned id;
    unsigned internalId;
    Clock::duration interval;
    Clock::time_point due;
  };

  static void RegisterPtr(void* p, void (*deleter)(void*));
  void FireTimer(const TimerInfo& timer);
  void DispatchMouse(CControlUI* target, int type, const InputEvent& input);
  void UpdateHover(UiPoint point);
  CControlUI* HitTest(UiPoint point) const;
  void AfterEvent();
  std::uint64_t Timestamp() const;

  msg::Hwnd m_hWnd;
  CDuiString m_sName;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  IPopupOwnerUI* m_pPopup = nullptr;
  UiPoint m_ptLastMouse{-1, -1};
  bool m_bMouseDown = false;

  UiSize m_szClient;
  UiSize m_szInitWindowSize;
  UiRect m_rcCaption;
  UiRect m_rcSizeBox;
  UiSize m_szMinWindow;
  UiSize m_szMaxWindow;
  UiSize m_szRoundCorner;
  int m_nDPI = 96;

  bool m_bUpdateNeeded = true;
  bool m_bFirstLayout = true;
  bool m_bLayoutRunning = false;
  UiRect m_rcInvalid;
  std::function<void(const UiRect&)> m_invalidateHandler;
  std::function<UiSize(const CDuiString&, const FontSpec&, int, unsigned)> m_measurer;

  std::map<int, FontSpec> m_fonts;
  std::unordered_map<CDuiString, CDuiString> m_defaultAttributes;  // lower-case class
  std::unordered_map<CDuiString, CDuiString> m_styles;
  UiColor m_dwDefaultFontColor = 0xFF000000;
  UiColor m_dwDefaultDisabledColor = 0xFFA7A6AA;

  std::unordered_map<CDuiString, CControlUI*> m_names;
  std::unordered_map<CDuiString, std::vector<CControlUI*>> m_optionGroups;
  std::vector<CControlUI*> m_delayedCleanup;

  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_filters;
  std::vector<TNotifyUI> m_asyncNotify;
  bool m_bNotifiersChanged = false;

  std::vector<TimerInfo> m_timers;
  unsigned m_nextTimerId = 0;
  std::function<Clock::time_point()> m_clock;
};

}  // namespace lumvey::ui
