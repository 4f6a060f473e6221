#pragma once
// The Qt window host: every CWindowWnd gets a frameless top-level QWidget that paints the
// window's controls into a backing image in device pixels (so the core's own DPI scaling
// is the only scaling: on a screen with a device pixel ratio of 2 the image has twice the
// widget's logical size and is shown 1:1 on the physical pixels), turns Qt's input into
// the window's messages, and offers the tray icon and the native file dialogs.
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "ui/window_host.h"

class QEventLoop;

namespace lumvey::ui::qt {

class CQtMessagePump;

// The widget of one window.
class CSkinWidget : public QWidget {
 public:
  CSkinWidget(CWindowWnd* window, Qt::WindowFlags flags);
  // The window is gone: the widget no longer calls it and is deleted later.
  void Detach();
  CWindowWnd* Window() const { return m_pWindow; }
  double Ratio() const;
  // Device size of the client area.
  QSize DeviceSize() const;
  // Tells the window its client size if it changed.
  void SyncClientSize();
  // Paints `rect` (device pixels) of the window into the backing image.
  void RenderBacking(const std::vector<QRect>& deviceRects);
  const QImage& Backing() const { return m_backing; }
  void BeginDrag();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab belongs to the controls

 private:
  void Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  UiPoint DevicePoint(const QPointF& logical) const;

  CWindowWnd* m_pWindow;
  QImage m_backing;
  UiSize m_lastClientSize{-1, -1};
  bool m_bManualDrag = false;
  QPoint m_dragOffset;
};

class CQtWindowHost : public IWindowHost {
 public:
  explicit CQtWindowHost(CQtMessagePump* pump = nullptr) : m_pPump(pump) {}
  ~CQtWindowHost() override;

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
  void BeginMoveDrag(CWindowWnd* window) override;
  UiRect GetWorkArea(const CWindowWnd* window) const override;
  UiSize GetPrimaryScreenSize() const override;
  UiPoint GetCursorPos() const override;
  int GetWindowDpi(const CWindowWnd* window) const override;
  void RunModalLoop(const std::function<bool()>& done) override;
  std::unique_ptr<ITrayIconHost> CreateTrayIcon(std::function<void(msg::MessageId)> onMouse) override;
  std::optional<CDuiString> RunFileDialog(bool save, const FileDialogRequest& request,
                                          const std::vector<FileFilter>& filters) override;
  std::function<UiSize(const CDuiString&, const FontSpec&, int, unsigned)> TextMeasurer() override;

  CSkinWidget* WidgetOf(const CWindowWnd* window) const;

 private:
  void CheckModalLoops();

  CQtMessagePump* m_pPump;
  QHash<const CWindowWnd*, QPointer<CSkinWidget>> m_widgets;
  struct Modal {
    QEventLoop* loop;
    const std::function<bool()>* done;
  };
  std::vector<Modal> m_modals;
};

// The Qt filter text for our filters ("Profile Files (*.json);;All (*.*)").
QString ToQtFilter(const std::vector<FileFilter>& filters);

}  // namespace lumvey::ui::qt
