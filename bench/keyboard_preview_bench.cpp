// One frame of the on-screen keyboard's live preview, as the window paints it: every light
// of the keyboard page takes a new colour, and the dirty region is rendered rectangle by
// rectangle into the backing image through QPainter (what the Qt host does on each paint
// event). The shown-window CPU figure of docs/performance.md is this cost times the preview
// rate, plus the frame sender.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "panels/widgets/device_key_button.h"
#include "panels/panel_controls.h"
#include "platform/text/utf8.h"
#include "qt_bench_app.h"
#include "ui/qt/qt_render_target.h"
#include "ui/qt/qt_ui_runtime.h"
#include "ui/ui_lib.h"

namespace {

using namespace lumvey::ui;

QApplication& App() { return lumvey::bench::OffscreenSkinApp(); }

// The page's own root tag is the program's; a plain container paints the same.
class PageTags : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(const CDuiString& tag) override {
    if (tag == L"OssiranKeyboardDevice") return new CHorizontalLayoutUI;
    return lumvey::panels::CreatePanelControl(tag);
  }
};

void BM_KeyboardPreviewFrame(benchmark::State& state) {
  const bool paced = state.range(0) != 0;
  App();
  CPaintManagerUI pm;
  PageTags tags;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(L"XML/DeviceXml/keyboarddevice.xml", L"", &tags, &pm);
  if (root == nullptr) {
    state.SkipWithError("keyboard layout not built");
    return;
  }
  pm.AttachDialog(root);
  pm.SetTextMeasurer(&lumvey::ui::qt::MeasureTextWithQt);
  pm.SetClientSize({800, 500});
  pm.UpdateLayout();
  std::vector<lumvey::panels::CDeviceKeyButtonUI*> lights;
  for (int n = 0; n < 128; ++n) {
    if (auto* b = lumvey::panels::AsDeviceKeyButton(pm.FindControl(L"light_" + std::to_wstring(n)))) lights.push_back(b);
  }
  QRegion dirty;
  pm.SetInvalidateHandler([&](const UiRect& r) { dirty += QRect(r.left, r.top, r.Width(), r.Height()); });
  QImage backing(800, 500, QImage::Format_ARGB32_Premultiplied);
  backing.fill(Qt::black);
  {
    QPainter painter(&backing);
    lumvey::ui::qt::CQtRenderTarget rt(painter);
    pm.Paint(rt, {0, 0, 800, 500});
  }
  int frame = 0;
  size_t rects = 0;
  for (auto _ : state) {
    if (paced) {
      // As in the program: one frame every 40 ms, the caches cold again in between.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      state.ResumeTiming();
    }
    ++frame;
    // A moving rainbow: every light changes every frame.
    for (size_t i = 0; i < lights.size(); ++i) {
      const int phase = static_cast<int>((i * 7 + frame * 5) % 256);
      lights[i]->SetLight(lumvey::panels::CDeviceKeyButtonUI::Colorref(phase, 255 - phase, (phase * 3) % 256), 220, true);
    }
    QPainter painter(&backing);
    lumvey::ui::qt::CQtRenderTarget rt(painter);
    for (const QRect& r : dirty) {
      painter.setClipRect(r);
      painter.fillRect(r, Qt::black);
      pm.Paint(rt, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    rects = dirty.rectCount();
    dirty = QRegion();
  }
  state.counters["lights"] = static_cast<double>(lights.size());
  state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_KeyboardPreviewFrame)->Arg(0)->Arg(1)->ArgName("paced")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
