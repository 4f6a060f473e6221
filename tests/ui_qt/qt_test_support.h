#pragma once
// The Qt tests run without a display: the offscreen platform, one QApplication for the
// whole test program, the skin's resources loaded fresh for each test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "platform/text/utf8.h"
#include "ui/qt/qt_ui_runtime.h"
#include "ui/ui_lib.h"

namespace lumvey::ui::qt::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_ui_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

class QtFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    CPaintManagerUI::SetResourcePath(text::FromUtf8(LUMVEY_SOURCE_DIR "/skin/"));
    CResourceManager::GetInstance()->Release();
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
  }
  void TearDown() override {
    CResourceManager::GetInstance()->Release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace lumvey::ui::qt::testing
