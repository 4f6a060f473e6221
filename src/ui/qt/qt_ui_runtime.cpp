/*
 * Wires Qt into the core and renders offscreen. The constructor installs the window host and a
 * message loop runner, and the destructor clears them in the opposite order. If quit was already
 * requested, the runner returns the pump's quit code without entering Qt's loop. Both render
 * helpers paint into a black premultiplied image of at least 1x1 pixels, through a CQtRenderTarget
 * on a stack QPainter that is ended before the image is returned.
 */
#include "ui/qt/qt_ui_runtime.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>

#include "ui/paint_manager.h"
#include "ui/qt/qt_render_target.h"
#include "ui/window_wnd.h"

namespace lumvey::ui::qt {

CQtUiRuntime::CQtUiRuntime() : m_host(&m_pump) {
  SetWindowHost(&m_host);
  CPaintManagerUI::SetMessageLoopRunner([this] {
    if (m_pump.QuitRequested()) return m_pump.QuitCode();
    return QCoreApplication::exec();
  });
}

CQtUiRuntime::~CQtUiRuntime() {
  CPaintManagerUI::SetMessageLoopRunner({});
  SetWindowHost(nullptr);
}

QStringList AddPrivateFontFromMemory(const QByteArray& data) {
  const int id = QFontDatabase::addApplicationFontFromData(data);
  if (id < 0) return {};
  return QFontDatabase::applicationFontFamilies(id);
}

QStringList AddPrivateFontFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return AddPrivateFontFromMemory(file.readAll());
}

QImage RenderToImage(CPaintManagerUI& manager, UiSize size) {
  QImage image(std::max(1, size.cx), std::max(1, size.cy), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  // The manager is resized only on a real change. It is then given the Qt measurer, so that layout
  // measures text the same way it will be painted.
  if (!(manager.GetClientSize() == size)) manager.SetClientSize(size);
  manager.SetTextMeasurer(&MeasureTextWithQt);
  QPainter painter(&image);
  CQtRenderTarget rt(painter);
  manager.Paint(rt, {0, 0, size.cx, size.cy});
  painter.end();
  return image;
}

QImage RenderWindow(CWindowWnd& window) {
  const UiSize size = window.GetClientSize();
  QImage image(std::max(1, size.cx), std::max(1, size.cy), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  CQtRenderTarget rt(painter);
  window.Paint(rt, {0, 0, size.cx, size.cy});
  painter.end();
  return image;
}

}  // namespace lumvey::ui::qt
