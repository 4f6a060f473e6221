#pragma once
// The host used when no window system is installed: each window is a record in memory
// (visible, rectangle, state, title, icon), modal loops run the thread's message queue,
// tray icons remember what they show and file dialogs answer what a test queued (or
// "cancelled"). Tests reach it through GetHeadlessWindowHost to click a tray icon or
// answer a dialog.
#include <deque>
#include <map>

#include "ui/window_host.h"

namespace lumvey::ui {

class CHeadlessWindowHost : public IWindowHost {
 public:
  struct WindowState {
    msg::Hwnd parent;
    CDuiString title;
    CDuiString icon;
    unsigned style = 0;
    unsigned exStyle = 0;
    UiRect rect;
    bool visible = false;
    bool enabled = true;
    WindowShowState showState = WindowShowState::kNormal;
    UiRect invalid;
  };

  class Tray : public ITrayIconHost {
   public:
    explicit Tray(std::function<void(msg::MessageId)> onMouse) : onMouse_(std::move(onMouse)) {}
    void SetIcon(const CDuiString& file) override { icon = file; }
    void SetToolTip(const CDuiString& text) override { tip = text; }
    void SetVisible(bool v) override { visible = v; }
    bool IsVisible() const override { return visible; }
    // What the window system does when the user clicks the icon.
    void Click(msg::MessageId mouseMessage) { onMouse_(mouseMessage); }
    CDuiString icon;
    CDuiString tip;
    bool visible = false;

   private:
    std::function<void(msg::MessageId)> onMouse_;
  };

  void CreateNativeWindow(CWindowWnd* window, msg::Hwnd parent, const CDuiString& title,
                          unsigned style, unsigned exStyle, const UiRect& rect) override;
  void DestroyNativeWindow(CWindowWnd* window) override;
  void ShowWindow(CWindowWnd* window, bool show, bool activate) override;
  bool IsWindowVisible(const CWindowWnd* window) const override;
  void SetWindowRect(CWindowWnd* window, const UiRect& rect) override;
  UiRect GetWindowRect(const CWindowWnd* window) const override;
  void SetShowState(CWindowWnd* window, WindowShowState state) override;
  WindowShowState GetShowState(const CWindowWnd* window) const override;
  void SetEnabled(CWindowWnd* window, bool enabled) override;
  void SetTitle(CWindowWnd* window, const CDuiString& title) override;
  void SetIcon(CWindowWnd* window, const CDuiString& file) override;
  void Invalidate(CWindowWnd* window, const UiRect& rect) override;
  void BeginMoveDrag(CWindowWnd* window) override { ++moveDrags; }
  UiRect GetWorkArea(const CWindowWnd* window) const override { return workArea; }
  UiSize GetPrimaryScreenSize() const override { return primaryScreen; }
  UiPoint GetCursorPos() const override { return cursor; }
  int GetWindowDpi(const CWindowWnd* window) const override { return 96; }
  void RunModalLoop(const std::function<bool()>& done) override;
  std::unique_ptr<ITrayIconHost> CreateTrayIcon(std::function<void(msg::MessageId)> onMouse) override;
  std::optional<CDuiString> RunFileDialog(bool save, const FileDialogRequest& request,
                                          const std::vector<FileFilter>& filters) override;

  // The state of a live window, or null.
  const WindowState* Find(const CWindowWnd* window) const;
  // The most recently created tray icon that still exists, or null.
  Tray* LastTray() const { return trays_.empty() ? nullptr : trays_.back(); }

  UiRect workArea{0, 0, 1920, 1040};
  UiSize primaryScreen{1920, 1080};
  UiPoint cursor;
  int moveDrags = 0;
  // Answers for the next file dialogs (nothing = cancelled), and what they were asked.
  std::deque<std::optional<CDuiString>> dialogAnswers;
  struct DialogSeen {
    bool save;
    FileDialogRequest request;
    std::vector<FileFilter> filters;
  };
  std::vector<DialogSeen> dialogsSeen;

 private:
  std::map<const CWindowWnd*, WindowState> windows_;
  std::vector<Tray*> trays_;
};

// The process's headless host (the one in use while no other host is installed).
CHeadlessWindowHost& GetHeadlessWindowHost();

}  // namespace lumvey::ui
