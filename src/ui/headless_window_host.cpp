/*
 * Provides the window host used when none is installed, keeping each window's state in a map keyed
 * by the window pointer. GetWindowHost returns the installed host or this singleton. Showing a
 * window and resizing it send WM_SHOWWINDOW and WM_SIZE through the message layer only when
 * something actually changes. Tray icons register in trays_ for tests, and file dialogs record
 * each request and answer from dialogAnswers.
 */
#include "ui/headless_window_host.h"

#include <algorithm>
#include <atomic>

#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"
#include "ui/window_wnd.h"

namespace lumvey::ui {
namespace {
// Null means no host is installed, so GetWindowHost falls back to the headless singleton.
std::atomic<IWindowHost*> g_host{nullptr};
}  // namespace

CHeadlessWindowHost& GetHeadlessWindowHost() {
  static CHeadlessWindowHost host;
  return host;
}

IWindowHost& GetWindowHost() {
  IWindowHost* host = g_host.load();
  return host ? *host : GetHeadlessWindowHost();
}

// Stored as given and not owned; passing null reinstates the headless host.
void SetWindowHost(IWindowHost* host) { g_host.store(host); }

void CHeadlessWindowHost::CreateNativeWindow(CWindowWnd* window, msg::Hwnd parent,
                                             const CDuiString& title, unsigned style,
                                             unsigned exStyle, const UiRect& rect) {
  WindowState& s = windows_[window];
  // Reset so a window created again under the same pointer starts hidden and normal.
  s = WindowState{};
  s.parent = parent;
  s.title = title;
  s.style = style;
  s.exStyle = exStyle;
  s.rect = rect;
}

void CHeadlessWindowHost::DestroyNativeWindow(CWindowWnd* window) { windows_.erase(window); }

void CHeadlessWindowHost::ShowWindow(CWindowWnd* window, bool show, bool) {
  auto it = windows_.find(window);
  // Unknown windows and unchanged visibility send nothing, so showing twice sends one
  // WM_SHOWWINDOW.
  if (it == windows_.end() || it->second.visible == show) return;
  it->second.visible = show;
  msg::SendMessage(window->GetHWND(), WM_SHOWWINDOW, show ? 1 : 0, 0);
}

bool CHeadlessWindowHost::IsWindowVisible(const CWindowWnd* window) const {
  const WindowState* s = Find(window);
  // A minimized window counts as invisible even while shown.
  return s && s->visible && s->showState != WindowShowState::kMinimized;
}

void CHeadlessWindowHost::SetWindowRect(CWindowWnd* window, const UiRect& rect) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  const bool resized = it->second.rect.Width() != rect.Width() ||
                       it->second.rect.Height() != rect.Height();
  it->second.rect = rect;
  // Only a size change sends WM_SIZE: moving {0,0,100,50} to {10,10,110,60} is stored silently.
  if (resized) {
    msg::SendMessage(window->GetHWND(), WM_SIZE, 0, MakeSizeLParam(rect.Width(), rect.Height()));
  }
}

UiRect CHeadlessWindowHost::GetWindowRect(const CWindowWnd* window) const {
  const WindowState* s = Find(window);
  return s ? s->rect : UiRect{};
}

void CHeadlessWindowHost::SetShowState(CWindowWnd* window, WindowShowState state) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.showState = state;
}

WindowShowState CHeadlessWindowHost::GetShowState(const CWindowWnd* window) const {
  const WindowState* s = Find(window);
  return s ? s->showState : WindowShowState::kNormal;
}

void CHeadlessWindowHost::SetEnabled(CWindowWnd* window, bool enabled) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.enabled = enabled;
}

void CHeadlessWindowHost::SetTitle(CWindowWnd* window, const CDuiString& title) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.title = title;
}

void CHeadlessWindowHost::SetIcon(CWindowWnd* window, const CDuiString& file) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.icon = file;
}

void CHeadlessWindowHost::Invalidate(CWindowWnd* window, const UiRect& rect) {
  auto it = windows_.find(window);
  // Grows to cover each invalidated rectangle; only re-creating the window resets it.
  if (it != windows_.end()) it->second.invalid = it->second.invalid.Union(rect);
}

void CHeadlessWindowHost::RunModalLoop(const std::function<bool()>& done) {
  msg::Message m;
  while (!done()) {
    if (!msg::GetMessage(&m)) {
      // Quitting: leave the request for the outer loop.
      msg::PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    msg::DispatchMessage(m);
  }
}

std::unique_ptr<ITrayIconHost> CHeadlessWindowHost::CreateTrayIcon(
    std::function<void(msg::MessageId)> onMouse) {
  // Each icon adds itself to trays_ when built and removes itself when destroyed, so LastTray sees
  // only live icons.
  struct Owned : Tray {
    Owned(std::function<void(msg::MessageId)> f, std::vector<Tray*>* list)
        : Tray(std::move(f)), list_(list) {
      list_->push_back(this);
    }
    ~Owned() override { list_->erase(std::remove(list_->begin(), list_->end(), this), list_->end()); }
    std::vector<Tray*>* list_;
  };
  return std::make_unique<Owned>(std::move(onMouse), &trays_);
}

std::optional<CDuiString> CHeadlessWindowHost::RunFileDialog(bool save,
                                                             const FileDialogRequest& request,
                                                             const std::vector<FileFilter>& filters) {
  // Recorded before answering, so cancelled dialogs are listed too; an empty deque answers
  // cancelled.
  dialogsSeen.push_back({save, request, filters});
  if (dialogAnswers.empty()) return std::nullopt;
  std::optional<CDuiString> answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

const CHeadlessWindowHost::WindowState* CHeadlessWindowHost::Find(const CWindowWnd* window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

}  // namespace lumvey::ui
