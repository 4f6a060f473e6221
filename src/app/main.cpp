// lumvey: the configuration program. One copy runs per user: a second copy asks the first to
// come to the front and exits. The window finds the devices, shows their pages and lives in
// the notification area until "exit" in the tray menu.
//   lumvey [--automation]   (--automation also serves org.lumvey.Automation for tests)
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/automation.h"
#include "app/control_registration.h"
#include "app/main_window.h"
#include "platform/files/data_folders.h"
#include "platform/ipc/automation_service.h"
#include "platform/ipc/named_mutex.h"
#include "platform/ipc/program_bus.h"
#include "platform/ipc/sleep_watch.h"
#include "platform/messages/app_messages.h"
#include "platform/text/utf8.h"
#include "platform/trace/trace.h"
#include "ui/qt/qt_render_target.h"
#include "ui/qt/qt_ui_runtime.h"
#include "ui/ui_lib.h"

namespace {

using namespace lumvey;

constexpr const char* kFonts[] = {"Font/Simplified_Chinese.ttf", "Font/Daverevo-Regular.otf",
                                  "Font/NotoSansThai-Regular.ttf", "Font/NotoSansCJKtc-Regular.otf"};

// A font that is missing or not a font is skipped silently.
void LoadPrivateFonts() {
  const std::string folder = text::ToUtf8(files::ProgramFolder());
  for (const char* font : kFonts) ui::qt::AddPrivateFontFile(QString::fromStdString(folder + font));
}

// A second copy: ask the running one to come to the front.
void WakeFirstCopy() {
  ipc::ProgramBusOptions options;
  options.busName.clear();  // owns nothing, serves nothing
  auto opened = ipc::ProgramBus::Open(options);
  if (opened.status == ipc::BusStatus::kOk) {
    opened.bus->Broadcast(msg::AppMessages().softwareId, 0, 1);
  } else {
    trace::Write(L"no session bus: the running copy cannot be asked to come to the front");
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool automation = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) {
      automation = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: lumvey [--automation]\n");
      return 0;
    }
  }
  QApplication app(argc, argv);
  ui::qt::CQtUiRuntime runtime;
  LoadPrivateFonts();

  const auto& messages = msg::AppMessages();
  trace::Write(L"软件标示：" + std::to_wstring(messages.softwareId));
  auto instance = ipc::TryAcquireNamedMutex("LumveyQT512");
  if (instance.status == ipc::MutexStatus::kHeld) {
    WakeFirstCopy();
    return 0;
  }

  ui::CPaintManagerUI::SetInstance();
  ui::CPaintManagerUI::SetResourcePath(files::ProgramFolder() + L"skin/");
  if (!ui::CResourceManager::GetInstance()->LoadResource(L"res.xml")) trace::Write(L"skin/res.xml is not readable");
  app::RegisterProgramControls();

  auto window = std::make_unique<app::CMainWnd>();
  // Created visible: its first layout initialises it, and it hides itself until the first
  // device scan is done.
  if (!window->Create({}, app::kMainWindowTitle, ui::UI_WS_POPUP | ui::UI_WS_VISIBLE | ui::UI_WS_CAPTION |
                                                     ui::UI_WS_SYSMENU | ui::UI_WS_MINIMIZEBOX,
                      0, 0, 0, app::kMainWindowWidth, app::kMainWindowHeight)) {
    std::fprintf(stderr, "lumvey: the main window cannot be built (is the skin beside the program?)\n");
    return 0;
  }
  window->CenterWindow();

  ipc::ProgramBusOptions busOptions;
  busOptions.window = window->GetHWND();
  // Arrivals and removals come from the detection thread only: another program must not be
  // able to make the window open a device that is not there.
  busOptions.alsoRefused = {msg::kDeviceArrivedMessage, msg::kDeviceRemovedMessage};
  auto bus = ipc::ProgramBus::Open(busOptions);
  if (bus.status != ipc::BusStatus::kOk) trace::Write(text::FromUtf8("no bus: " + bus.error));
  window->SetBus(bus.bus.get());
  ipc::SleepWatch sleep(window->GetHWND());

  std::unique_ptr<app::MainWindowAutomation> target;
  std::unique_ptr<ipc::AutomationService> service;
  if (automation && bus.bus) {
    target = std::make_unique<app::MainWindowAutomation>(*window, [&window](const std::string& path) {
      const QImage image = ui::qt::RenderWindow(*window);
      return !image.isNull() && image.save(QString::fromStdString(path));
    });
    service = std::make_unique<ipc::AutomationService>(*bus.bus, *target);
    // Tests answer the file dialogs through a file (nobody can click an offscreen dialog).
  }

  ui::CPaintManagerUI::MessageLoop();

  service.reset();
  target.reset();
  window->SetBus(nullptr);
  bus.bus.reset();
  window.reset();
  ui::CResourceManager::GetInstance()->Release();
  return 0;
}
