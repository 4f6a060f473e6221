// The key button paints, over its cap, the LED's light only once a colour was pushed, the
// key-set mark only while it is not hidden and the selection only while selected; pushing
// the colour it already shows asks for no repaint.
#include "panel_test_support.h"
#include "panels/widgets/device_key_button.h"

namespace lumvey::panels::testing {
namespace {

// Each test gets the keyboard layout with number 43's light button and key button. The light is
// its own control, and its glow is painted before the key's cap.
class DeviceKeyButtonTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    Show(L"XML\\DeviceXml\\keyboarddevice.xml", {800, 475});
    light = AsDeviceKeyButton(pm.FindControl(L"light_43"));
    key = AsDeviceKeyButton(pm.FindControl(L"key_43"));
    ASSERT_TRUE(light && key);
  }
  // The image calls drawn inside `button`'s rectangle whose file ends with `suffix`.
  std::vector<DrawCall> Images(const CDeviceKeyButtonUI* button, const wchar_t* suffix) {
    std::vector<DrawCall> found;
    CRecordingRenderTarget rt = Paint();
    // Only images whose destination lies wholly inside the button are kept, tested by the
    // intersection equalling the destination. An image that only overlaps it, such as a
    // neighbour's, is dropped.
    for (const DrawCall* c : rt.FindImages(suffix)) {
      if (c->image.dest.Intersect(button->GetPos()) == c->image.dest) found.push_back(*c);
    }
    return found;
  }

  CDeviceKeyButtonUI* light = nullptr;
  CDeviceKeyButtonUI* key = nullptr;
};

TEST_F(DeviceKeyButtonTest, TheLightIsPaintedOnlyAfterAColourWasPushed) {
  // By default the light is off, with colour 255 and alpha 200, and no glow is drawn until
  // SetLight is called with the light on.
  EXPECT_FALSE(light->IsLightOn());
  EXPECT_EQ(light->GetLightColor(), 255u);
  EXPECT_EQ(light->GetLightAlpha(), 200);
  EXPECT_TRUE(Images(light, L"key_glow.png").empty());

  // Colorref(0x10, 0x80, 0xF0) reaches the painter as tint 0x1080F0, and alpha 128 passes through
  // unchanged.
  light->SetLight(CDeviceKeyButtonUI::Colorref(0x10, 0x80, 0xF0), 128, true);
  std::vector<DrawCall> glow = Images(light, L"key_glow.png");
  ASSERT_EQ(glow.size(), 1u);
  EXPECT_TRUE(glow[0].image.tint);
  EXPECT_EQ(glow[0].image.tintColor, 0x1080F0u) << "red, green, blue for the painter";
  EXPECT_EQ(glow[0].image.tintAlpha, 128);
  EXPECT_EQ(glow[0].image.dest, light->GetPos());

  // The cap is drawn over the light, its caption over both.
  CRecordingRenderTarget rt = Paint();
  // Each index ends as the last matching call in the paint. The two comparisons then require glow,
  // then cap, then caption.
  size_t glowAt = 0, capAt = 0, captionAt = 0;
  for (size_t i = 0; i < rt.Calls().size(); ++i) {
    const DrawCall& c = rt.Calls()[i];
    if (c.kind == DrawCall::Kind::kImage && c.image.file.ends_with(L"key_glow.png") && c.image.dest == light->GetPos()) glowAt = i;
    if (c.kind == DrawCall::Kind::kImage && c.image.file.ends_with(L"key_cap.png") && c.image.dest == key->GetPos()) capAt = i;
    if (c.kind == DrawCall::Kind::kText && c.text == L"Q") captionAt = i;
  }
  EXPECT_LT(glowAt, capAt);
  EXPECT_LT(capAt, captionAt);

  // Passing false turns the light off, and the glow is no longer drawn even though the colour is
  // the same.
  light->SetLight(CDeviceKeyButtonUI::Colorref(0x10, 0x80, 0xF0), 128, false);
  EXPECT_TRUE(Images(light, L"key_glow.png").empty());
  // Brightness is bounded.
  light->SetLight(0xFFFFFFFF, 900, true);
  EXPECT_EQ(light->GetLightAlpha(), 255);
  EXPECT_EQ(light->GetLightColor(), 0xFFFFFFu);
}

TEST_F(DeviceKeyButtonTest, TheSameColourAgainAsksForNoRepaint) {
  // Painting first empties the invalid rectangle, so any later invalidation comes from SetLight
  // alone. A change to one component, blue from 3 to 4, is enough to invalidate.
  light->SetLight(CDeviceKeyButtonUI::Colorref(1, 2, 3), 100, true);
  Paint();
  ASSERT_TRUE(pm.GetInvalidRect().IsEmpty());
  light->SetLight(CDeviceKeyButtonUI::Colorref(1, 2, 3), 100, true);
  EXPECT_TRUE(pm.GetInvalidRect().IsEmpty());
  light->SetLight(CDeviceKeyButtonUI::Colorref(1, 2, 4), 100, true);
  EXPECT_FALSE(pm.GetInvalidRect().IsEmpty());
}

TEST_F(DeviceKeyButtonTest, KeySetMarkAndSelectionShowWhenSet) {
  // The key-set mark and the selection are independent flags, each shown only while set.
  EXPECT_TRUE(key->IsKeySetHidden());
  EXPECT_TRUE(Images(key, L"key_keyset.png").empty());
  EXPECT_TRUE(Images(key, L"key_selected.png").empty());
  key->SetKeySetHidden(false);
  key->SetSelected(true);
  EXPECT_EQ(Images(key, L"key_keyset.png").size(), 1u);
  EXPECT_EQ(Images(key, L"key_selected.png").size(), 1u);
  key->SetKeySetHidden(true);
  key->SetSelected(false);
  EXPECT_TRUE(Images(key, L"key_keyset.png").empty());
  EXPECT_TRUE(Images(key, L"key_selected.png").empty());
}

TEST_F(DeviceKeyButtonTest, AttributesOfOlderLayoutsAreAccepted) {
  CDialogBuilder builder;
  // The builder parses a single control from the string. Nothing else owns the result, so it is
  // held in a unique_ptr.
  std::unique_ptr<CControlUI> made(builder.Create(
      L"<DeviceKeyButton name=\"key_16\" textcolor=\"#FF102030\" gmnametextcolor=\"FFFF00\" "
      L"lightimage=\"common/key_glow.png\" keysetimage=\"file='common/key_keyset.png'\"/>",
      L"", &builder_, nullptr));
  auto* button = AsDeviceKeyButton(made.get());
  ASSERT_NE(button, nullptr);
  // The older attributes still apply: textcolor is parsed to ARGB, and the image attributes are
  // kept as their exact strings.
  EXPECT_EQ(button->GetTextColor(), 0xFF102030u);
  EXPECT_EQ(button->GetLightImage(), L"common/key_glow.png");
  EXPECT_EQ(button->GetKeySetImage(), L"file='common/key_keyset.png'");
}

}  // namespace
}  // namespace lumvey::panels::testing
