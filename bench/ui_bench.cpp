// The skinned-window toolkit on a page the size of the keyboard page: 126 key buttons with
// light images over a keyboard picture, plus the side panels (about 700 controls).
// Build from XML, full relayout, full offscreen repaint at 800 x 572 through QPainter,
// and the repaint of one key button.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "platform/text/utf8.h"
#include "qt_bench_app.h"
#include "ui/qt/qt_render_target.h"
#include "ui/qt/qt_ui_runtime.h"
#include "ui/ui_lib.h"

namespace {

using namespace lumvey::ui;

QApplication& App() { return lumvey::bench::OffscreenSkinApp(); }

// 126 keys in six rows over the picture; left: device list, profile list and tabs;
// bottom: the lighting panel with its sliders, options, palette and edits.
std::wstring KeyboardPage() {
  std::wstring x =
      L"<Window size=\"800,572\"><VerticalLayout name=\"root\" bkcolor=\"#FF1A1C20\">"
      L"<HorizontalLayout height=\"44\" bkcolor=\"#FF202328\"><Label text=\"gallery_title\" padding=\"16,0,0,0\"/>";
  for (const wchar_t* b : {L"skinbtn", L"setbtn", L"minbtn", L"closebtn"}) x += std::wstring(L"<Button name=\"") + b + L"\" style=\"titlebtn\"/>";
  x += L"</HorizontalLayout><HorizontalLayout>";
  // Left panel: devices and profiles (about 150 controls).
  x += L"<VerticalLayout width=\"170\" bkcolor=\"#FF202328\" inset=\"8,8,8,8\" childpadding=\"4\">";
  for (int i = 0; i < 4; ++i) {
    x += L"<HorizontalLayout height=\"36\"><Option group=\"dev\" name=\"device_select\" text=\"Device\" width=\"120\"/>"
         L"<CheckBox width=\"20\"/><Label width=\"10\"/></HorizontalLayout>";
  }
  x += L"<List name=\"profiles\" height=\"200\" vscrollbar=\"true\">";
  for (int i = 0; i < 40; ++i) {
    x += L"<ListContainerElement height=\"28\"><Label text=\"Profile " + std::to_wstring(i) +
         L"\"/><Button width=\"20\"/><Button width=\"20\"/></ListContainerElement>";
  }
  x += L"</List>";
  for (int i = 0; i < 8; ++i) x += L"<Option group=\"tabs\" height=\"24\" style=\"tab\" text=\"Tab\"/>";
  x += L"</VerticalLayout>";
  // The picture with the key buttons.
  x += L"<VerticalLayout inset=\"10,10,10,10\" childpadding=\"6\">"
       L"<Container height=\"250\" bkimage=\"file='common/panel.png' corner='8,8,8,8'\">";
  for (int k = 0; k < 126; ++k) {
    const int row = k / 21, col = k % 21;
    const int left = 8 + col * 28, top = 10 + row * 38;
    x += L"<Button name=\"key_" + std::to_wstring(k) + L"\" float=\"true\" pos=\"" + std::to_wstring(left) + L"," +
         std::to_wstring(top) + L"," + std::to_wstring(left + 26) + L"," + std::to_wstring(top + 34) +
         L"\" normalimage=\"file='common/key_light.png' fade='200'\" hotimage=\"file='common/key_light.png'\" "
         L"bkcolor=\"#00000000\" text=\"K\" font=\"8\"/>";
  }
  x += L"</Container>";
  // The lighting panel (about 300 controls).
  x += L"<HorizontalLayout childpadding=\"8\"><VerticalLayout childpadding=\"4\">";
  for (int i = 0; i < 10; ++i) {
    x += L"<HorizontalLayout height=\"22\"><Label text=\"Speed\" width=\"60\"/><Slider value=\"40\"/>"
         L"<Edit text=\"40\" width=\"40\" numberonly=\"true\"/></HorizontalLayout>";
  }
  x += L"<Combo height=\"28\"><ListLabelElement text=\"Static\"/><ListLabelElement text=\"Wave\"/></Combo>";
  x += L"</VerticalLayout><TileLayout columns=\"12\" itemsize=\"20,20\" width=\"260\">";
  for (int i = 0; i < 300; ++i) x += L"<Option group=\"colors\" bkcolor=\"#FF3D8BFF\" borderround=\"4,4\"/>";
  x += L"</TileLayout><ColorPalette width=\"80\"/></HorizontalLayout></VerticalLayout></HorizontalLayout></VerticalLayout></Window>";
  return x;
}

int CountControls(CControlUI* c) {
  int n = 1;
  if (auto* box = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"))) {
    for (int i = 0; i < box->GetCount(); ++i) n += CountControls(box->GetItemAt(i));
  }
  return n;
}

void BM_BuildFromXml(benchmark::State& state) {
  App();
  const std::wstring xml = KeyboardPage();
  int controls = 0;
  for (auto _ : state) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, L"", nullptr, &pm);
    pm.AttachDialog(root);
    controls = CountControls(root);
    benchmark::DoNotOptimize(root);
  }
  state.counters["controls"] = controls;
}
BENCHMARK(BM_BuildFromXml)->Unit(benchmark::kMillisecond);

struct Page {
  Page() {
    App();
    CDialogBuilder builder;
    pm.AttachDialog(builder.Create(KeyboardPage(), L"", nullptr, &pm));
    pm.SetTextMeasurer(&lumvey::ui::qt::MeasureTextWithQt);
    pm.SetClientSize({800, 572});
    pm.UpdateLayout();
  }
  CPaintManagerUI pm;
  QImage image{800, 572, QImage::Format_ARGB32_Premultiplied};
};

// The window's width changes by one pixel each time, so every stretching control really
// gets a new rectangle (an unchanged size could let the layout stop early).
void BM_FullLayout(benchmark::State& state) {
  Page page;
  int width = 800;
  for (auto _ : state) {
    width = width == 800 ? 801 : 800;
    page.pm.SetClientSize({width, 572});
    page.pm.GetRoot()->NeedUpdate();
    page.pm.UpdateLayout();
  }
}
BENCHMARK(BM_FullLayout)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    QPainter painter(&page.image);
    lumvey::ui::qt::CQtRenderTarget rt(painter);
    page.pm.Paint(rt, {0, 0, 800, 572});
  }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_OneKeyRepaint(benchmark::State& state) {
  Page page;
  CControlUI* key = page.pm.FindControl(L"key_60");
  const UiRect rc = key->GetPos();
  for (auto _ : state) {
    key->Invalidate();
    QPainter painter(&page.image);
    painter.setClipRect(rc.left, rc.top, rc.Width(), rc.Height());
    lumvey::ui::qt::CQtRenderTarget rt(painter);
    page.pm.Paint(rt, rc);
  }
}
BENCHMARK(BM_OneKeyRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
