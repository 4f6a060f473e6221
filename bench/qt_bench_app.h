#pragma once
// The offscreen Qt application of the toolkit benchmarks, with the program's skin loaded.
#include <QApplication>
#include <cstdlib>

#include "platform/text/utf8.h"
#include "ui/ui_lib.h"

namespace lumvey::bench {

inline QApplication& OffscreenSkinApp() {
  static int argc = 1;
  static char name[] = "lumvey_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto* a = new QApplication(argc, argv);
    ui::CPaintManagerUI::SetResourcePath(text::FromUtf8(LUMVEY_SOURCE_DIR "/skin/"));
    ui::CResourceManager::GetInstance()->LoadResource(L"res.xml");
    ui::CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
    return a;
  }();
  return *app;
}

}  // namespace lumvey::bench
