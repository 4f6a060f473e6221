#pragma once
// IWindowHost: what a skinned window needs from the window system. The Qt host (ui/qt)
// gives every CWindowWnd a real top-level window; without one, a headless host keeps the
// state of each window in memory, so windows, modal loops, menus and the tray icon work
// in tests and tools without a display.
//
// Rectangles are screen positions in device pixels. A host calls the window back only
// through window messages (msg::SendMessage on the window's thread): WM_SIZE when the
// client size changes, WM_CLOSE when the user closes it, the input messages of
// window_messages.h, WM_ACTIVATE when a popup loses the focus.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/messages/message_types.h"
#include "ui/file_dialog.h"
#include "ui/render_target.h"

namespace lumvey::ui {

class CWindowWnd;

enum class WindowShowState { kNormal, kMinimized, kMaximized };

// One notification-area icon.
class ITrayIconHost {
 public:
  virtual ~ITrayIconHost() = default;
  virtual void SetIcon(const CDuiString& file) = 0;
  virtual void SetToolTip(const CDuiString& text) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
};

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;

  virtual void CreateNativeWindow(CWindowWnd* window, msg::Hwnd parent, const CDuiString& title,
                                  unsigned style, unsigned exStyle, const UiRect& rect) = 0;
  virtual void DestroyNativeWindow(CWindowWnd* window) = 0;
  virtual void ShowWindow(CWindowWnd* window, bool show, bool activate) = 0;
  virtual bool IsWindowVisible(const CWindowWnd* window) const = 0;
  virtual void SetWindowRect(CWindowWnd* window, const UiRect& rect) = 0;
  virtual UiRect GetWindowRect(const CWindowWnd* window) const = 0;
  virtual void SetShowState(CWindowWnd* window, WindowShowState state) = 0;
  virtual WindowShowState GetShowState(const CWindowWnd* window) const = 0;
  // A disabled window takes no input (the owner of a modal window).
  virtual void SetEnabled(CWindowWnd* window, bool enabled) = 0;
  virtual void SetTitle(CWindowWnd* window, const CDuiString& title) = 0;
  virtual void SetIcon(CWindowWnd* window, const CDuiString& file) = 0;
  // Schedules a repaint of part of the client area (client device pixels).
  virtual void Invalidate(CWindowWnd* window, const UiRect& rect) = 0;
  // Lets the user drag the window by the pressed mouse button (the caption).
  virtual void BeginMoveDrag(CWindowWnd* window) = 0;
  // The usable part of the screen the window is on (or of the primary screen).
  virtual UiRect GetWorkArea(const CWindowWnd* window) const = 0;
  // The primary screen's size in device pixels.
  virtual UiSize GetPrimaryScreenSize() const = 0;
  virtual UiPoint GetCursorPos() const = 0;
  // The DPI of the screen under the window (96 × the screen's scale).
  virtual int GetWindowDpi(const CWindowWnd* window) const = 0;
  // Runs the host's events (and this thread's window messages) until `done` answers true
  // or the program is asked to quit. A quit request stays pending for the outer loop.
  virtual void RunModalLoop(const std::function<bool()>& done) = 0;
  // `onMouse` gets WM_LBUTTONUP / WM_RBUTTONUP when the icon is clicked.
  virtual std::unique_ptr<ITrayIconHost> CreateTrayIcon(std::function<void(msg::MessageId)> onMouse) = 0;
  virtual std::optional<CDuiString> RunFileDialog(bool save, const FileDialogRequest& request,
                                                  const std::vector<FileFilter>& filters) = 0;
  // The host's text measurer for the paint managers of its windows (empty: estimates).
  virtual std::function<UiSize(const CDuiString&, const FontSpec&, int, unsigned)> TextMeasurer() {
    return {};
  }
};

// The host windows are created with. Until a host is installed it is the headless one.
IWindowHost& GetWindowHost();
// Installs `host` (not owned; null goes back to the headless host). Install it before
// creating windows and keep it until they are gone.
void SetWindowHost(IWindowHost* host);

}  // namespace lumvey::ui
