// Offscreen rendering through QPainter: the pixels a layout turns into.
#include <QPainter>
#include <QTemporaryDir>

#include "qt_test_support.h"
#include "ui/qt/qt_render_target.h"

namespace lumvey::ui::qt::testing {
namespace {

// A control that shows its image tinted, as the key buttons show their LED colour.
class TintBox : public CControlUI {
 public:
  void PaintStatusImage(IRenderTarget& rt) override { DrawImage(rt, GetForeImage(), 0x00FF00, 255, true); }
  void PaintForeImage(IRenderTarget&) override {}
};

class Tags : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(const CDuiString& tag) override {
    return tag == L"TintBox" ? new TintBox : nullptr;
  }
};

class RenderTest : public QtFixture {
 protected:
  QImage Render(const QString& xml, UiSize size) {
    CDialogBuilder builder;
    Tags tags;
    CControlUI* root = builder.Create(FromQString(xml), L"", &tags, &pm_);
    EXPECT_NE(root, nullptr);
    if (!root) return {};
    pm_.AttachDialog(root);
    return RenderToImage(pm_, size);
  }
  // Writes a test image to the temporary folder and returns its path.
  QString Save(const QImage& image, const QString& name) {
    QString path = tmp_.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

  QTemporaryDir tmp_;
  CPaintManagerUI pm_;
};

TEST_F(RenderTest, BackgroundColourFillsItsControlAndNothingElse) {
  QImage image = Render(
      "<Window><Container bkcolor=\"#FF102030\">"
      "<Control float=\"true\" pos=\"20,10,60,40\" bkcolor=\"#FFFF0000\"/>"
      "<Control float=\"true\" pos=\"80,10,120,40\" bkcolor=\"#FF00FF00\" borderround=\"10,10\"/>"
      "</Container></Window>",
      {160, 60});
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(At(image, 20, 10), 0xFF0000u);
  EXPECT_EQ(At(image, 59, 39), 0xFF0000u);
  EXPECT_EQ(At(image, 60, 39), 0x102030u);
  EXPECT_EQ(At(image, 19, 20), 0x102030u);
  EXPECT_EQ(At(image, 100, 25), 0x00FF00u);
  EXPECT_EQ(At(image, 80, 10), 0x102030u);  // a rounded corner leaves the background
}

TEST_F(RenderTest, NineSliceImageKeepsItsCornersAndStretchesTheRest) {
  // 30 x 30: red 10-pixel corners, green edges, blue centre.
  QImage source(30, 30, QImage::Format_ARGB32);
  source.fill(Qt::green);
  QPainter p(&source);
  p.fillRect(10, 10, 10, 10, Qt::blue);
  for (QPoint c : {QPoint(0, 0), QPoint(20, 0), QPoint(0, 20), QPoint(20, 20)}) p.fillRect(QRect(c, QSize(10, 10)), Qt::red);
  p.end();
  const QString file = Save(source, "nine.png");

  QImage image = Render(QString("<Window><Container bkcolor=\"#FF000000\">"
                                "<Control float=\"true\" pos=\"0,0,200,100\" bkimage=\"file='%1' corner='10,10,10,10'\"/>"
                                "</Container></Window>").arg(file),
                        {200, 100});
  for (QPoint c : {QPoint(1, 1), QPoint(8, 8), QPoint(198, 1), QPoint(191, 98), QPoint(1, 91)}) {
    EXPECT_EQ(At(image, c.x(), c.y()), 0xFF0000u) << c.x() << "," << c.y();
  }
  // Just past a corner the edge begins: the corner did not grow with the control.
  EXPECT_EQ(At(image, 12, 2), 0x00FF00u);
  EXPECT_EQ(At(image, 2, 12), 0x00FF00u);
  EXPECT_EQ(At(image, 100, 95), 0x00FF00u);
  EXPECT_EQ(At(image, 100, 50), 0x0000FFu);

  // Only a part of the image (its source) is drawn.
  image = Render(QString("<Window><Container><Control float=\"true\" pos=\"0,0,40,40\" "
                         "bkimage=\"file='%1' source='10,10,20,20'\"/></Container></Window>").arg(file),
                 {40, 40});
  EXPECT_EQ(At(image, 1, 1), 0x0000FFu);
  EXPECT_EQ(At(image, 38, 38), 0x0000FFu);
}

TEST_F(RenderTest, TintedImageTakesTheColourInItsShapeOnly) {
  // A white square with a transparent 5-pixel frame.
  QImage source(20, 20, QImage::Format_ARGB32);
  source.fill(Qt::transparent);
  QPainter p(&source);
  p.fillRect(5, 5, 10, 10, Qt::white);
  p.end();
  const QString file = Save(source, "light.png");
  QImage image = Render(QString("<Window><Container bkcolor=\"#FF202020\">"
                                "<TintBox float=\"true\" pos=\"0,0,40,40\" foreimage=\"%1\"/>"
                                "</Container></Window>").arg(file),
                        {40, 40});
  EXPECT_EQ(At(image, 20, 20), 0x00FF00u);
  EXPECT_EQ(At(image, 2, 2), 0x202020u);
  EXPECT_EQ(At(image, 38, 20), 0x202020u);
}

// Images are kept as drawn at their destination size and text as laid out: what comes from
// those caches must follow every size, colour and clip as a fresh draw would.
TEST_F(RenderTest, KeptImagesAndTextFollowSizeColourAndClip) {
  QImage source(30, 30, QImage::Format_ARGB32);
  source.fill(Qt::transparent);
  QPainter p(&source);
  p.fillRect(5, 5, 20, 20, Qt::white);
  p.end();
  const QString file = Save(source, "glow.png");

  QImage canvas(120, 60, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::black);
  QPainter painter(&canvas);
  CQtRenderTarget rt(painter);
  ImageDrawSpec spec;
  spec.file = FromQString(file);
  spec.corner = {5, 5, 5, 5};
  spec.destCorner = spec.corner;
  spec.tint = true;
  // The same image at two sizes and in two colours; the second drawn only inside a clip.
  spec.dest = {0, 0, 40, 40};
  spec.tintColor = 0xFF0000;
  rt.DrawImage(spec);
  spec.dest = {50, 0, 110, 60};
  spec.tintColor = 0x0000FF;
  rt.PushClip({80, 0, 120, 60}, 0, 0);
  rt.DrawImage(spec);
  rt.PopClip();
  const FontSpec font{L"", 14, true, false, false};
  rt.DrawText({0, 42, 40, 60}, L"MM", 0xFFFFFFFF, font, kTextSingleLine);
  rt.DrawText({60, 42, 100, 60}, L"MM", 0xFF00FF00, font, kTextSingleLine);
  painter.end();

  EXPECT_EQ(At(canvas, 20, 20), 0xFF0000u);
  EXPECT_EQ(At(canvas, 36, 20), 0x000000u);   // the 5-pixel transparent frame at the first size
  EXPECT_EQ(At(canvas, 100, 30), 0x0000FFu);  // the larger copy in its own colour
  EXPECT_EQ(At(canvas, 106, 30), 0x000000u);  // its frame kept 5 pixels wide
  EXPECT_EQ(At(canvas, 70, 30), 0x000000u);   // outside the clip nothing was drawn
  int white = 0, green = 0;
  for (int y = 42; y < 60; ++y) {
    for (int x = 0; x < 120; ++x) {
      const QRgb c = canvas.pixel(x, y);
      if (x < 40 && qRed(c) > 128 && qGreen(c) > 128) ++white;
      if (x >= 60 && qGreen(c) > 128 && qRed(c) < 64) ++green;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(green, 10);  // the same text in another colour is not the kept white copy
}

TEST_F(RenderTest, TextIsDrawnInsideItsRectangle) {
  QImage image = Render(
      "<Window><Container bkcolor=\"#FFFFFFFF\">"
      "<Label float=\"true\" pos=\"20,20,120,50\" text=\"WWWWWWWWWWWWWWWWWWWWWWWW\" textcolor=\"#FF000000\" font=\"5\"/>"
      "</Container></Window>",
      {200, 80});
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool dark = qGray(image.pixel(x, y)) < 128;
      const bool in = x >= 20 && x < 120 && y >= 20 && y < 50;
      (in ? inside : outside) += dark ? 1 : 0;
    }
  }
  EXPECT_GT(inside, 100);   // the text is there
  EXPECT_EQ(outside, 0);    // and never spills out, however long it is
}

}  // namespace
}  // namespace lumvey::ui::qt::testing
