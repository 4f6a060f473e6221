// skinview LAYOUT.xml [--lang FILE] [--size WxH] [--dpi N] [--screenshot OUT.png]
//
// Opens any layout of the skin in a real window (for skin authors), or renders it
// offscreen to a PNG and exits (for documentation screenshots and tests). The skin folder
// is the nearest folder above the layout that holds "res.xml". Tags of the program's own
// controls are made by the panels library when the build has it (key buttons, select
// panels, device options, ...); any other tag of the program is shown as a plain container
// (or a button, for tags naming a button), so every layout of the skin opens.
// Notifications are printed to standard error.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/messages/message_loop.h"
#include "platform/text/utf8.h"
#include "ui/qt/qt_render_target.h"
#include "ui/qt/qt_ui_runtime.h"
#include "ui/ui_lib.h"
#ifdef LUMVEY_SKINVIEW_PANELS
#include "panels/panel_controls.h"
#endif

namespace {

using namespace lumvey::ui;

class CViewerWnd : public WindowImplBase {
 public:
  explicit CViewerWnd(CDuiString layout) : m_layout(std::move(layout)) {}
  void Notify(TNotifyUI& msg) override {
    if (msg.sType != notify::kTimer) {
      std::fprintf(stderr, "%s: %s\n", lumvey::text::ToUtf8(msg.sType).c_str(),
                   msg.pSender ? lumvey::text::ToUtf8(msg.pSender->GetName()).c_str() : "");
    }
    WindowImplBase::Notify(msg);
  }
  CControlUI* CreateControl(const CDuiString& tag) override {
#ifdef LUMVEY_SKINVIEW_PANELS
    if (CControlUI* control = lumvey::panels::CreatePanelControl(tag)) return control;
#endif
    if (ToLower(tag).find(L"button") != CDuiString::npos) return new CButtonUI;
    return new CVerticalLayoutUI;
  }

 protected:
  CDuiString GetWindowClassName() const override { return L"SkinView"; }
  CDuiString GetSkinFile() override { return m_layout; }
  lumvey::msg::LResult OnDestroy(MessageId m, WParam w, LParam l, bool& handled) override {
    lumvey::msg::PostQuitMessage(0);
    return WindowImplBase::OnDestroy(m, w, l, handled);
  }

 private:
  CDuiString m_layout;
};

int Usage() {
  std::fprintf(stderr,
               "usage: skinview LAYOUT.xml [--lang FILE] [--size WxH] [--dpi N] [--screenshot OUT.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QString layout, lang, screenshot;
  int width = 0, height = 0, dpi = 96;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--lang") {
      const char* v = next();
      if (!v) return Usage();
      lang = QString::fromLocal8Bit(v);
    } else if (a == "--screenshot") {
      const char* v = next();
      if (!v) return Usage();
      screenshot = QString::fromLocal8Bit(v);
    } else if (a == "--size") {
      const char* v = next();
      if (!v || std::sscanf(v, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
          width > 8192 || height > 8192) {
        std::fprintf(stderr, "skinview: --size wants WxH, for example 800x572\n");
        return 2;
      }
    } else if (a == "--dpi") {
      const char* v = next();
      dpi = v ? std::atoi(v) : 0;
      if (!CPaintManagerUI::IsValidDPI(dpi)) {
        std::fprintf(stderr, "skinview: --dpi is one of 48, 72, 96, 120, 144, 168, 192\n");
        return 2;
      }
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] != '-' && layout.isEmpty()) {
      layout = QString::fromLocal8Bit(argv[i]);
    } else {
      return Usage();
    }
  }
  if (layout.isEmpty()) return Usage();
  QFileInfo layoutInfo(layout);
  if (!layoutInfo.isFile()) {
    std::fprintf(stderr, "skinview: cannot read %s\n", qPrintable(layout));
    return 1;
  }

  QApplication app(argc, argv);
  lumvey::ui::qt::CQtUiRuntime runtime;

  // The skin folder: the nearest folder above the layout with res.xml.
  QDir dir = layoutInfo.absoluteDir();
  QDir skin = dir;
  while (!skin.exists(QStringLiteral("res.xml")) && skin.cdUp()) {
  }
  if (!skin.exists(QStringLiteral("res.xml"))) skin = dir;
  CPaintManagerUI::SetInstance();
  CPaintManagerUI::SetResourcePath(lumvey::ui::qt::FromQString(skin.absolutePath() + QLatin1Char('/')));
  CResourceManager* res = CResourceManager::GetInstance();
  if (skin.exists(QStringLiteral("res.xml")) && !res->LoadResource(L"res.xml")) {
    std::fprintf(stderr, "skinview: res.xml of %s is not readable\n", qPrintable(skin.absolutePath()));
  }
  if (!lang.isEmpty()) {
    QString langPath = QFileInfo(lang).isAbsolute() || QFileInfo::exists(lang)
                           ? QFileInfo(lang).absoluteFilePath()
                           : skin.absoluteFilePath(lang);
    if (!res->LoadLanguage(lumvey::ui::qt::FromQString(langPath))) {
      std::fprintf(stderr, "skinview: cannot read the language file %s\n", qPrintable(lang));
      return 1;
    }
  }

  auto* wnd = new CViewerWnd(lumvey::ui::qt::FromQString(layoutInfo.absoluteFilePath()));
  if (!wnd->Create({}, L"skinview", UI_WS_POPUP, 0, 0, 0, width, height)) {
    std::fprintf(stderr, "skinview: cannot build %s\n", qPrintable(layout));
    delete wnd;
    return 1;
  }
  if (dpi != 96) {
    wnd->GetPaintManager()->SetDPI(dpi);
    if (width <= 0) {
      UiSize s = wnd->GetPaintManager()->GetInitSize();
      if (s.cx > 0 && s.cy > 0) wnd->ResizeClient(s.cx, s.cy);
    }
  }

  if (!screenshot.isEmpty()) {
    QImage image = lumvey::ui::qt::RenderWindow(*wnd);
    delete wnd;
    if (!image.save(screenshot)) {
      std::fprintf(stderr, "skinview: cannot write %s\n", qPrintable(screenshot));
      return 1;
    }
    return 0;
  }
  wnd->CenterWindow();
  wnd->ShowWindow(true);
  int code = CPaintManagerUI::MessageLoop();
  delete wnd;  // still alive when the loop ended by a signal rather than closing
  return code;
}
