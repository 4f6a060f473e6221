#pragma once
// Everything a program needs to show skinned windows with Qt, in one object made after
// the QApplication: the message pump glue, the window host, the message loop runner
// (CPaintManagerUI::MessageLoop runs Qt's loop until the program posts the quit message)
// and the fonts. Plus offscreen rendering of a window or a paint manager to an image,
// for screenshots, tests and benchmarks.
#include <QImage>
#include <QStringList>
#include <memory>

#include "ui/qt/qt_message_pump.h"
#include "ui/qt/qt_window_host.h"

namespace lumvey::ui {
class CPaintManagerUI;
class CWindowWnd;
}  // namespace lumvey::ui

namespace lumvey::ui::qt {

class CQtUiRuntime {
 public:
  // A QApplication must exist. Installs the host for windows created from now on.
  CQtUiRuntime();
  ~CQtUiRuntime();
  CQtUiRuntime(const CQtUiRuntime&) = delete;
  CQtUiRuntime& operator=(const CQtUiRuntime&) = delete;

  CQtWindowHost& Host() { return m_host; }
  CQtMessagePump& Pump() { return m_pump; }

 private:
  CQtMessagePump m_pump;
  CQtWindowHost m_host;
};

// Adds a font for this process only (from a font file's bytes); the families it provides,
// empty when the data is not a font.
QStringList AddPrivateFontFromMemory(const QByteArray& data);
QStringList AddPrivateFontFile(const QString& path);

// The whole client area of `manager` at `size` (device pixels), laid out and painted.
QImage RenderToImage(CPaintManagerUI& manager, UiSize size);
// The window as it is now (its client size).
QImage RenderWindow(CWindowWnd& window);

}  // namespace lumvey::ui::qt
