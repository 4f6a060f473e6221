/*
 * Backs each CWindowWnd with a frameless CSkinWidget kept in the host's map; the IWindowHost calls
 * create, show, move and destroy these widgets. Rectangles from the core are in device pixels and
 * are divided by the device pixel ratio for Qt, and values read back are multiplied by it. The
 * widget turns Qt input into InputEvents and sends the resulting messages to the window's handle.
 * It repaints by painting the dirty rectangles into a device-pixel backing image and then copying
 * them to the screen. Modal loops are nested QEventLoops that quit once their done predicate
 * holds; the predicate is checked when a window is destroyed and by a 50 ms timer.
 */
#include "ui/qt/qt_window_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <vector>

#include "platform/messages/window_messages.h"
#include "ui/menu_wnd.h"
#include "ui/paint_manager.h"
#include "ui/qt/qt_message_pump.h"
#include "ui/qt/qt_render_target.h"
#include "ui/window_wnd.h"

namespace lumvey::ui::qt {
namespace {

// Only Shift, Control and Alt are mapped; any other modifier, such as Meta, adds no bit.
unsigned Modifiers(Qt::KeyboardModifiers m) {
  unsigned out = 0;
  if (m & Qt::ShiftModifier) out |= kModShift;
  if (m & Qt::ControlModifier) out |= kModControl;
  if (m & Qt::AltModifier) out |= kModAlt;
  return out;
}

// Any button outside these five becomes kNone, and every mouse handler returns before sending
// anything for kNone.
MouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return MouseButton::kRight;
    case Qt::MiddleButton: return MouseButton::kMiddle;
    case Qt::BackButton: return MouseButton::kBack;
    case Qt::ForwardButton: return MouseButton::kForward;
    case Qt::LeftButton: return MouseButton::kLeft;
    default: return MouseButton::kNone;  // extra buttons of gaming mice: nothing of ours
  }
}

// The physical key as a Linux key code. On X11 and Wayland the native scan code is the
// evdev code + 8 (the X keycode); other platforms do not tell it.
int EvdevKeyOf(const QKeyEvent& e) {
  // Computed on the first call and reused for the rest of the process.
  static const bool evdevPlatform = [] {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
  }();
  // A scan code of 8 or less cannot be an evdev code plus 8, so 0 stands for "physical key
  // unknown". For example, X keycode 38 yields 30.
  if (!evdevPlatform || e.nativeScanCode() <= 8) return 0;
  return static_cast<int>(e.nativeScanCode() - 8);
}

// Qt keys to the virtual keys of the controls (letters and digits are their ASCII codes).
int VirtualKeyOf(int key) {
  // Tab and Backtab both map to kKeyTab; keyPressEvent adds Shift for Backtab.
  switch (key) {
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return kKeyPrior;
    case Qt::Key_PageDown: return kKeyNext;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    default: break;
  }
  // Qt's codes for A-Z and 0-9 equal their uppercase ASCII values, so they pass through unchanged.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  // Qt numbers the function keys consecutively, so F1 maps to 0x70 and F24 to 0x70 + 23 = 0x87.
  // Any other key returns 0, meaning no virtual key.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  return 0;
}

// Every shape not listed here falls back to the plain arrow.
Qt::CursorShape QtCursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::kHand: return Qt::PointingHandCursor;
    case CursorShape::kIBeam: return Qt::IBeamCursor;
    case CursorShape::kWait: return Qt::WaitCursor;
    case CursorShape::kCross: return Qt::CrossCursor;
    case CursorShape::kUpArrow: return Qt::UpArrowCursor;
    case CursorShape::kSizeAll: return Qt::SizeAllCursor;
    case CursorShape::kSizeWE: return Qt::SizeHorCursor;
    case CursorShape::kSizeNS: return Qt::SizeVerCursor;
    case CursorShape::kNo: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

// The primary screen's ratio, or 1.0 when there is no screen. Used where no widget is at hand to
// ask.
double PrimaryRatio() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->devicePixelRatio() : 1.0;
}

// Reports a left click (Trigger) as WM_LBUTTONUP and a context request as WM_RBUTTONUP. Double and
// middle clicks send nothing.
class CQtTrayIcon : public ITrayIconHost {
 public:
  explicit CQtTrayIcon(std::function<void(msg::MessageId)> onMouse) {
    // The icon itself is the connection's context, so the callback is disconnected when the icon
    // is destroyed.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                     [cb = std::move(onMouse)](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::Trigger) cb(WM_LBUTTONUP);
                       if (reason == QSystemTrayIcon::Context) cb(WM_RBUTTONUP);
                     });
  }
  void SetIcon(const CDuiString& file) override { icon_.setIcon(QIcon(ToQString(file))); }
  void SetToolTip(const CDuiString& text) override { icon_.setToolTip(ToQString(text)); }
  void SetVisible(bool visible) override { icon_.setVisible(visible); }
  bool IsVisible() const override { return icon_.isVisible(); }

 private:
  QSystemTrayIcon icon_;
};

}  // namespace

// ---- The widget ----

CSkinWidget::CSkinWidget(CWindowWnd* window, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), m_pWindow(window) {
  // Every pixel comes from the backing image, so Qt does not need to clear the background before
  // paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Closing never deletes the widget; only the host deletes it, in DestroyNativeWindow or its own
  // destructor.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Move events arrive even with no button pressed, so hover tracking keeps working.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

// Afterwards Send, painting, tooltips and close handling all skip the window, since each checks
// m_pWindow.
void CSkinWidget::Detach() { m_pWindow = nullptr; }

double CSkinWidget::Ratio() const { return devicePixelRatioF(); }

// The logical size times the ratio, rounded. A 101x50 widget at ratio 1.5 is 152x75 device pixels,
// because 151.5 rounds up.
QSize CSkinWidget::DeviceSize() const {
  const double r = Ratio();
  return QSize(static_cast<int>(std::lround(width() * r)), static_cast<int>(std::lround(height() * r)));
}

// Floors each coordinate, so at ratio 2 the point (10.4, 3.9) becomes (20, 7).
UiPoint CSkinWidget::DevicePoint(const QPointF& p) const {
  const double r = Ratio();
  return {static_cast<int>(std::floor(p.x() * r)), static_cast<int>(std::floor(p.y() * r))};
}

// Silently drops the message when the window is detached or its handle is null.
void CSkinWidget::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (m_pWindow && m_pWindow->GetHWND()) msg::SendMessage(m_pWindow->GetHWND(), message, wParam, lParam);
}

// m_lastClientSize starts at -1x-1, so the first call always sends WM_SIZE; later calls send it
// only when the size changes.
void CSkinWidget::SyncClientSize() {
  const QSize s = DeviceSize();
  const UiSize size{s.width(), s.height()};
  if (size == m_lastClientSize) return;
  m_lastClientSize = size;
  Send(WM_SIZE, 0, MakeSizeLParam(size.cx, size.cy));
}

// The image is reallocated and blackened only when the device size changes. Otherwise pixels
// outside this call's rectangles keep their earlier contents.
void CSkinWidget::RenderBacking(const std::vector<QRect>& deviceRects) {
  const QSize size = DeviceSize();
  if (m_backing.size() != size) {
    m_backing = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_backing.fill(Qt::black);
  }
  // A detached window or a zero-size widget gets a resized image but no painting.
  if (!m_pWindow || size.isEmpty()) return;
  QPainter painter(&m_backing);
  CQtRenderTarget rt(painter);
  for (const QRect& deviceRect : deviceRects) {
    // Each rectangle is clipped and filled black first, so transparent control pixels do not blend
    // with the previous frame.
    painter.setClipRect(deviceRect);
    painter.fillRect(deviceRect, Qt::black);
    // Converts QRect's x, y, width and height into the core's left, top, right, bottom form, where
    // right and bottom are exclusive.
    m_pWindow->Paint(rt, {deviceRect.left(), deviceRect.top(), deviceRect.left() + deviceRect.width(),
                          deviceRect.top() + deviceRect.height()});
  }
}

void CSkinWidget::paintEvent(QPaintEvent* event) {
  const double r = Ratio();
  // Each dirty rectangle on its own: a lit keyboard dirties a hundred small key rectangles
  // many times a second, and rendering (and copying) their bounding box instead costs several
  // times the pixels. A region of very many pieces is rendered as its bounding box.
  constexpr int kMaxSeparateRects = 256;
  const QRegion& region = event->region();
  std::vector<QRect> dirty;
  if (region.rectCount() <= kMaxSeparateRects) {
    dirty.assign(region.begin(), region.end());
  } else {
    dirty.push_back(region.boundingRect());
  }
  std::vector<QRect> rendered;
  for (const QRect& logical : dirty) {
    // Rounds outward: the origin is floored and the size is ceiled plus one, so a fractional ratio
    // leaves no uncovered edge row or column. At ratio 1.5, logical (3,3,5,5) becomes device
    // (4,4,9,9) before it is clamped to the image.
    const QRect device =
        QRect(static_cast<int>(std::floor(logical.x() * r)), static_cast<int>(std::floor(logical.y() * r)),
              static_cast<int>(std::ceil(logical.width() * r)) + 1, static_cast<int>(std::ceil(logical.height() * r)) + 1)
            .intersected(QRect(QPoint(0, 0), DeviceSize()));
    if (!device.isEmpty()) rendered.push_back(device);
  }
  // Every rectangle is painted before any is copied, so the copies read a finished image.
  RenderBacking(rendered);
  // Copied with explicit rectangles (device pixels to logical ones), so the backing image is
  // neither shared nor copied.
  QPainter painter(this);
  // The backing image is opaque (every rectangle starts black): a plain copy, not a blend.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& device : rendered) {
    // Dividing by r gives fractional logical rectangles that land on exactly the device pixels
    // that were just rendered.
    painter.drawImage(QRectF(device.x() / r, device.y() / r, device.width() / r, device.height() / r), m_backing,
                      QRectF(device));
  }
}

void CSkinWidget::resizeEvent(QResizeEvent*) { SyncClientSize(); }

void CSkinWidget::mousePressEvent(QMouseEvent* e) {
  InputEvent in;
  in.type = InputType::kButtonDown;
  in.point = DevicePoint(e->position());
  in.button = ButtonOf(e->button());
  // Unmapped buttons are dropped before the modifiers are even read.
  if (in.button == MouseButton::kNone) return;
  in.modifiers = Modifiers(e->modifiers());
  const WindowMessage m = MessageFromInput(in);
  Send(m.message, m.wParam, m.lParam);
}

void CSkinWidget::mouseReleaseEvent(QMouseEvent* e) {
  // A left release ends a manual drag, but the release itself is still sent to the window.
  if (m_bManualDrag && e->button() == Qt::LeftButton) m_bManualDrag = false;
  InputEvent in;
  in.type = InputType::kButtonUp;
  in.point = DevicePoint(e->position());
  in.button = ButtonOf(e->button());
  if (in.button == MouseButton::kNone) return;
  in.modifiers = Modifiers(e->modifiers());
  const WindowMessage m = MessageFromInput(in);
  Send(m.message, m.wParam, m.lParam);
}

void CSkinWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  InputEvent in;
  in.type = InputType::kDoubleClick;
  in.point = DevicePoint(e->position());
  in.button = ButtonOf(e->button());
  if (in.button == MouseButton::kNone) return;
  // Windows has no double click of the middle and side buttons: their second press is a press.
  if (in.button != MouseButton::kLeft && in.button != MouseButton::kRight) in.type = InputType::kButtonDown;
  in.modifiers = Modifiers(e->modifiers());
  const WindowMessage m = MessageFromInput(in);
  Send(m.message, m.wParam, m.lParam);
}

void CSkinWidget::mouseMoveEvent(QMouseEvent* e) {
  if (m_bManualDrag) {
    // During a manual drag the window follows the cursor at the offset taken in BeginDrag, and the
    // controls receive no move messages.
    move(e->globalPosition().toPoint() - m_dragOffset);
    return;
  }
  InputEvent in;
  in.type = InputType::kMouseMove;
  in.point = DevicePoint(e->position());
  in.modifiers = Modifiers(e->modifiers());
  const WindowMessage m = MessageFromInput(in);
  Send(m.message, m.wParam, m.lParam);
  if (m_pWindow) {
    // The cursor shape is queried after the move message has been sent, for the same device point.
    if (CPaintManagerUI* pm = m_pWindow->GetPaintManager()) setCursor(QtCursor(pm->GetCursorAt(in.point)));
  }
}

void CSkinWidget::wheelEvent(QWheelEvent* e) {
  InputEvent in;
  in.type = InputType::kWheel;
  in.point = DevicePoint(e->position());
  // Only vertical rotation is used. angleDelta is in eighths of a degree, 120 per standard notch,
  // so a purely horizontal scroll gives 0 and is dropped.
  in.wheelDelta = e->angleDelta().y();
  in.modifiers = Modifiers(e->modifiers());
  if (in.wheelDelta == 0) return;
  const WindowMessage m = MessageFromInput(in);
  Send(m.message, m.wParam, m.lParam);
}

void CSkinWidget::keyPressEvent(QKeyEvent* e) {
  const unsigned mods = Modifiers(e->modifiers());
  InputEvent in;
  in.type = InputType::kKeyDown;
  // Backtab is sent as Tab with Shift forced into the modifiers, whatever modifiers Qt reported.
  in.key = e->key() == Qt::Key_Backtab ? int{kKeyTab} : VirtualKeyOf(e->key());
  in.modifiers = mods | (e->key() == Qt::Key_Backtab ? unsigned{kModShift} : 0u);
  in.nativeKey = EvdevKeyOf(*e);
  // A key the controls have no code for still goes to the window for a key hook.
  if (in.key != 0 || in.nativeKey != 0) {
    const WindowMessage m = MessageFromInput(in);
    Send(m.message, m.wParam, m.lParam);
  }
  // Printable text follows the key-down as WM_CHAR, one message per UTF-16 unit, with the
  // modifiers in lParam. Characters below 0x20 and DEL are skipped, so Enter and Backspace arrive
  // only as key messages.
  for (QChar c : e->text()) {
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) Send(WM_CHAR, c.unicode(), mods);
  }
}

void CSkinWidget::keyReleaseEvent(QKeyEvent* e) {
  InputEvent in;
  in.type = InputType::kKeyUp;
  in.key = VirtualKeyOf(e->key());
  in.modifiers = Modifiers(e->modifiers());
  in.nativeKey = EvdevKeyOf(*e);
  if (in.key == 0 && in.nativeKey == 0) return;
  const WindowMessage m = MessageFromInput(in);
  Send(m.message, m.wParam, m.lParam);
}

void CSkinWidget::focusInEvent(QFocusEvent*) { Send(WM_SETFOCUS, 0, 0); }

void CSkinWidget::focusOutEvent(QFocusEvent*) { Send(WM_KILLFOCUS, 0, 0); }

// Pairs with the WM_MOUSEHOVER that event() sends on Enter.
void CSkinWidget::leaveEvent(QEvent*) { Send(WM_MOUSELEAVE, 0, 0); }

void CSkinWidget::closeEvent(QCloseEvent* e) {
  // A detached widget just closes normally.
  if (!m_pWindow) {
    e->accept();
    return;
  }
  if (windowFlags().testFlag(Qt::Popup)) {
    // A popup closed by a click outside: the window decides (a menu closes itself).
    Send(WM_ACTIVATE, WA_INACTIVE, 0);
    e->accept();
    return;
  }
  // The user closed the window: it closes itself (or not) when it handles WM_CLOSE.
  if (m_pWindow) m_pWindow->PostMessage(WM_CLOSE, IDCANCEL, 0);
  // Ignoring the event keeps the widget open for now; what happens next is up to the window's
  // WM_CLOSE handling.
  e->ignore();
}

bool CSkinWidget::event(QEvent* e) {
  // The tooltip text comes from the paint manager at the device point. An empty tip hides any
  // tooltip that is showing. Both paths return true, so QWidget does not show a tooltip of its
  // own.
  if (e->type() == QEvent::ToolTip && m_pWindow) {
    auto* help = static_cast<QHelpEvent*>(e);
    CDuiString tip;
    if (CPaintManagerUI* pm = m_pWindow->GetPaintManager()) tip = pm->GetToolTipAt(DevicePoint(help->pos()));
    if (tip.empty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(help->globalPos(), ToQString(tip), this);
    }
    return true;
  }
  // A popup that loses activation is told the same way as one closed by an outside click.
  if (e->type() == QEvent::WindowDeactivate && windowFlags().testFlag(Qt::Popup)) {
    Send(WM_ACTIVATE, WA_INACTIVE, 0);
  }
  // The pointer came in (the window tells its devices it is hovered), and the window moved to
  // another screen (its resolution and scale may differ).
  if (e->type() == QEvent::Enter) Send(msg::WM_MOUSEHOVER, 0, 0);
  if (e->type() == QEvent::ScreenChangeInternal) Send(msg::WM_DISPLAYCHANGE, 0, 0);
  return QWidget::event(e);
}

void CSkinWidget::BeginDrag() {
  // startSystemMove hands the move to the window manager and returns false when that is
  // unsupported.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  // No window manager help (a bare X server): move the window ourselves.
  m_bManualDrag = true;
  // The offset in global logical coordinates from the window origin to the cursor; mouseMoveEvent
  // keeps it constant.
  m_dragOffset = QCursor::pos() - pos();
}

// ---- The host ----

CQtWindowHost::~CQtWindowHost() {
  // Live widgets are detached before deletion so they call into no window. QPointer skips any that
  // Qt has already deleted.
  for (auto& w : m_widgets) {
    if (w) {
      w->Detach();
      delete w.data();
    }
  }
}

CSkinWidget* CQtWindowHost::WidgetOf(const CWindowWnd* window) const {
  auto it = m_widgets.find(window);
  return it == m_widgets.end() ? nullptr : it->data();
}

void CQtWindowHost::CreateNativeWindow(CWindowWnd* window, msg::Hwnd parent, const CDuiString& title,
                                       unsigned style, unsigned exStyle, const UiRect& rect) {
  // The style bits are not consulted; only the extended bits choose the flags, and popup menu wins
  // over tool window.
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (exStyle & UI_WS_EX_POPUPMENU) flags = Qt::Popup | Qt::FramelessWindowHint;
  else if (exStyle & UI_WS_EX_TOOLWINDOW) flags = Qt::Tool | Qt::FramelessWindowHint;
  if (exStyle & UI_WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (exStyle & UI_WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  auto* w = new CSkinWidget(window, flags);
  w->setWindowTitle(ToQString(title));
  if (exStyle & UI_WS_EX_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
  // The primary screen's ratio is used, not the widget's. The origin is truncated and the size
  // rounded to at least 1: at ratio 2, (301,0,601,200) gives position 150,0 and size 150x100.
  const double r = PrimaryRatio();
  w->setGeometry(QRect(static_cast<int>(rect.left / r), static_cast<int>(rect.top / r),
                       std::max(1, static_cast<int>(std::lround(rect.Width() / r))),
                       std::max(1, static_cast<int>(std::lround(rect.Height() / r)))));
  if (CWindowWnd* owner = parent ? CWindowWnd::FromHandle(parent) : nullptr) {
    if (CSkinWidget* ow = WidgetOf(owner)) {
      // winId creates both native windows so windowHandle is non-null. The owned window can then
      // be given its owner as transient parent.
      w->winId();
      ow->winId();
      if (w->windowHandle() && ow->windowHandle()) w->windowHandle()->setTransientParent(ow->windowHandle());
    }
  }
  // The map holds QPointers, so WidgetOf returns null once Qt has deleted a widget.
  m_widgets.insert(window, w);
}

void CQtWindowHost::DestroyNativeWindow(CWindowWnd* window) {
  auto it = m_widgets.find(window);
  if (it == m_widgets.end()) return;
  // Copied out before the erase, which invalidates the iterator.
  QPointer<CSkinWidget> w = *it;
  m_widgets.erase(it);
  if (w) {
    w->Detach();
    w->hide();
    // Deletion is deferred to the event loop, so a caller still running on the widget's stack is
    // not left holding a deleted object.
    w->deleteLater();
  }
  // Waiting modal loops recheck their predicates now instead of at their next 50 ms poll.
  CheckModalLoops();
}

void CQtWindowHost::ShowWindow(CWindowWnd* window, bool show, bool activate) {
  CSkinWidget* w = WidgetOf(window);
  if (!w) return;
  // WM_SHOWWINDOW is sent only on a real visibility change: wParam 0 on hide, 1 on show.
  if (!show) {
    if (w->isVisible()) {
      w->hide();
      msg::SendMessage(window->GetHWND(), WM_SHOWWINDOW, 0, 0);
    }
    return;
  }
  const bool was = w->isVisible();
  // A minimized window is restored rather than merely shown.
  if (w->isMinimized()) w->showNormal();
  else w->show();
  // Showing can change the widget's size, so the client size is synced afterwards.
  w->SyncClientSize();
  if (activate) {
    w->raise();
    w->activateWindow();
  }
  if (!was) msg::SendMessage(window->GetHWND(), WM_SHOWWINDOW, 1, 0);
}

bool CQtWindowHost::IsWindowVisible(const CWindowWnd* window) const {
  CSkinWidget* w = WidgetOf(window);
  // A minimized window counts as not visible.
  return w && w->isVisible() && !w->isMinimized();
}

void CQtWindowHost::SetWindowRect(CWindowWnd* window, const UiRect& rect) {
  CSkinWidget* w = WidgetOf(window);
  if (!w) return;
  // Uses the widget's own ratio and rounds all four values, unlike CreateNativeWindow, which
  // truncates the origin.
  const double r = w->Ratio();
  w->setGeometry(QRect(static_cast<int>(std::lround(rect.left / r)), static_cast<int>(std::lround(rect.top / r)),
                       std::max(1, static_cast<int>(std::lround(rect.Width() / r))),
                       std::max(1, static_cast<int>(std::lround(rect.Height() / r)))));
  w->SyncClientSize();
}

UiRect CQtWindowHost::GetWindowRect(const CWindowWnd* window) const {
  CSkinWidget* w = WidgetOf(window);
  if (!w) return {};
  const double r = w->Ratio();
  const QRect g = w->geometry();
  const QSize s = w->DeviceSize();
  // The origin is scaled from the logical geometry. The size comes from DeviceSize, so right minus
  // left equals the width reported in WM_SIZE.
  const int x = static_cast<int>(std::lround(g.x() * r));
  const int y = static_cast<int>(std::lround(g.y() * r));
  return {x, y, x + s.width(), y + s.height()};
}

void CQtWindowHost::SetShowState(CWindowWnd* window, WindowShowState state) {
  CSkinWidget* w = WidgetOf(window);
  if (!w) return;
  switch (state) {
    case WindowShowState::kMinimized: w->showMinimized(); break;
    case WindowShowState::kMaximized: w->showMaximized(); break;
    case WindowShowState::kNormal: w->showNormal(); break;
  }
  w->SyncClientSize();
}

WindowShowState CQtWindowHost::GetShowState(const CWindowWnd* window) const {
  CSkinWidget* w = WidgetOf(window);
  if (!w) return WindowShowState::kNormal;
  if (w->isMinimized()) return WindowShowState::kMinimized;
  if (w->isMaximized()) return WindowShowState::kMaximized;
  return WindowShowState::kNormal;
}

void CQtWindowHost::SetEnabled(CWindowWnd* window, bool enabled) {
  if (CSkinWidget* w = WidgetOf(window)) w->setEnabled(enabled);
}

void CQtWindowHost::SetTitle(CWindowWnd* window, const CDuiString& title) {
  if (CSkinWidget* w = WidgetOf(window)) w->setWindowTitle(ToQString(title));
}

void CQtWindowHost::SetIcon(CWindowWnd* window, const CDuiString& file) {
  if (CSkinWidget* w = WidgetOf(window)) w->setWindowIcon(QIcon(ToQString(file)));
}

void CQtWindowHost::Invalidate(CWindowWnd* window, const UiRect& rect) {
  CSkinWidget* w = WidgetOf(window);
  if (!w || rect.IsEmpty()) return;
  const double r = w->Ratio();
  // Uses the same outward rounding as paintEvent: left and top floored, size ceiled plus one.
  w->update(QRect(static_cast<int>(std::floor(rect.left / r)), static_cast<int>(std::floor(rect.top / r)),
                  static_cast<int>(std::ceil(rect.Width() / r)) + 1,
                  static_cast<int>(std::ceil(rect.Height() / r)) + 1));
}

void CQtWindowHost::BeginMoveDrag(CWindowWnd* window) {
  if (CSkinWidget* w = WidgetOf(window)) w->BeginDrag();
}

UiRect CQtWindowHost::GetWorkArea(const CWindowWnd* window) const {
  CSkinWidget* w = WidgetOf(window);
  // Uses the widget's screen, else the primary screen. With no screen at all, a fixed 1920x1080
  // area is returned.
  QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 1920, 1080};
  const QRect a = screen->availableGeometry();
  const double r = screen->devicePixelRatio();
  return {static_cast<int>(a.x() * r), static_cast<int>(a.y() * r),
          static_cast<int>((a.x() + a.width()) * r), static_cast<int>((a.y() + a.height()) * r)};
}

UiSize CQtWindowHost::GetPrimaryScreenSize() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {1920, 1080};
  const QRect g = screen->geometry();
  const double r = screen->devicePixelRatio();
  return {static_cast<int>(g.width() * r), static_cast<int>(g.height() * r)};
}

UiPoint CQtWindowHost::GetCursorPos() const {
  const QPoint p = QCursor::pos();
  // Scaled by the primary screen's ratio, whichever screen the cursor is on.
  const double r = PrimaryRatio();
  return {static_cast<int>(p.x() * r), static_cast<int>(p.y() * r)};
}

int CQtWindowHost::GetWindowDpi(const CWindowWnd* window) const {
  CSkinWidget* w = WidgetOf(window);
  const double r = w ? w->Ratio() : PrimaryRatio();
  // 96 per unit of ratio, so a ratio of 1.25 gives 120.
  return static_cast<int>(std::lround(96 * r));
}

// Quits every loop whose predicate already holds. Entries are removed only by their own
// RunModalLoop, after exec returns.
void CQtWindowHost::CheckModalLoops() {
  for (const Modal& m : m_modals) {
    if ((*m.done)()) m.loop->quit();
  }
}

void CQtWindowHost::RunModalLoop(const std::function<bool()>& done) {
  // Returns at once if done already holds or the pump has been asked to quit.
  if (done() || (m_pPump && m_pPump->QuitRequested())) return;
  QEventLoop loop;
  // Stores addresses of this frame's locals; the entry is removed below before they go out of
  // scope.
  m_modals.push_back({&loop, &done});
  // The window normally ends the loop when it is destroyed; the timer is a safety net.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(50);
  // The pump processes once more before the final check, so done() is tested after that.
  if (m_pPump) m_pPump->ProcessNow();
  if (!done()) loop.exec();
  // Removal is by loop address, so a nested modal loop removes only its own entry and leaves the
  // outer ones in place.
  m_modals.erase(std::remove_if(m_modals.begin(), m_modals.end(),
                                [&](const Modal& m) { return m.loop == &loop; }),
                 m_modals.end());
}

std::unique_ptr<ITrayIconHost> CQtWindowHost::CreateTrayIcon(std::function<void(msg::MessageId)> onMouse) {
  return std::make_unique<CQtTrayIcon>(std::move(onMouse));
}

// Builds one entry per filter. "Profiles (*.json)" with pattern *.json becomes "Profiles
// (*.json)", and an empty description becomes "*.json (*.json)". Entries are joined with ";;".
QString ToQtFilter(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& f : filters) {
    QString description = ToQString(f.description);
    // Qt reads the patterns from the brackets: keep only the words before them.
    int bracket = description.indexOf(QLatin1Char('('));
    if (bracket >= 0) description = description.left(bracket).trimmed();
    QStringList patterns;
    for (const CDuiString& p : f.patterns) patterns << ToQString(p);
    if (description.isEmpty()) description = patterns.join(QLatin1Char(' '));
    parts << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return parts.join(QStringLiteral(";;"));
}

std::optional<CDuiString> CQtWindowHost::RunFileDialog(bool save, const FileDialogRequest& request,
                                                       const std::vector<FileFilter>& filters) {
  QWidget* owner = nullptr;
  // Without a resolvable owner, the dialog opens without a parent widget.
  if (CWindowWnd* o = request.owner ? CWindowWnd::FromHandle(request.owner) : nullptr) owner = WidgetOf(o);
  QString start = ToQString(request.initialDir);
  // The file name is appended to the directory with '/', or used alone when no directory is given.
  if (!request.fileName.empty()) {
    start = start.isEmpty() ? ToQString(request.fileName) : start + QLatin1Char('/') + ToQString(request.fileName);
  }
  const QString title = ToQString(request.title);
  const QString filter = ToQtFilter(filters);
  QString chosen = save ? QFileDialog::getSaveFileName(owner, title, start, filter)
                        : QFileDialog::getOpenFileName(owner, title, start, filter);
  // A cancelled dialog returns an empty string, which becomes no value here.
  if (chosen.isEmpty()) return std::nullopt;
  return FromQString(chosen);
}

std::function<UiSize(const CDuiString&, const FontSpec&, int, unsigned)> CQtWindowHost::TextMeasurer() {
  // The same measurer that RenderToImage installs on a paint manager.
  return &MeasureTextWithQt;
}

}  // namespace lumvey::ui::qt
