// The mouse's pure pieces: DPI conversion both ways, the settings block written and read, the
// shoot image, and the key-slot map over the mouse's positions.
#include <gtest/gtest.h>

#include <climits>

#include "devices/mouse_device.h"
#include "devices/mouse_dpi.h"
#include "devices/mouse_settings_block.h"

namespace lumvey::test {
namespace {

using namespace lumvey::devices;
using namespace lumvey::profiles;

constexpr DpiInfo kCoarse{0x3325, 100, 74, 0};    // sensor 0x3325, step 100, smallest 0
constexpr DpiInfo kOther{0x3360, 50, 100, 100};  // another sensor, step 50, smallest 100

TEST(MouseDpi, StageShowsDpi) {
  struct Case {
    DpiInfo info;
    int stage;
    int dpi;
  } const cases[] = {
      {kCoarse, 0, 0},       {kCoarse, 48, 4800},  {kCoarse, 49, 5000}, {kCoarse, 50, 5200},
      {kCoarse, 74, 10000},  {kCoarse, 500, 10000},  // bounded to the largest stage
      {kCoarse, -3, 0},      {kOther, 10, 600},     {kOther, 0, 100},   {kOther, 60, 3100},
      {{0x3360, 0, 20, 400}, 7, 400},                  // a step of 0 shows the smallest DPI
  };
  for (const auto& c : cases) EXPECT_EQ(StageToDpi(c.info, c.stage), c.dpi) << c.info.sensor << " v=" << c.stage;
}

TEST(MouseDpi, TypedDpiGivesStage) {
  struct Case {
    DpiInfo info;
    const char* text;
    int stage;
  } const cases[] = {
      // Past step 48 (4800 DPI) the coarse steps: what the mouse shows comes back as typed,
      // and a value between two steps takes the lower.
      {kCoarse, "5200", 50}, {kCoarse, "5000", 49}, {kCoarse, "5100", 49}, {kCoarse, "4900", 48},
      {kCoarse, "4800", 48}, {kCoarse, "99999999999", 74},  // saturates, then the largest stage
      {kCoarse, "", 0},      {kCoarse, "abc", 0},    {kCoarse, "-400", 0},
      {kOther, "50", 0},     {kOther, "600", 10},    {kOther, "649", 10},  {kOther, "", 0},
      {kOther, " 700dpi", 12},
      {{0x3360, 0, 20, 400}, "3000", 0},  // a step of 0 divides nothing
      {{0x3360, 50, 0, 100}, "3000", 0},  // a mouse without stages
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DpiTextToStage(c.info, std::string_view(c.text)), c.stage) << c.info.sensor << " '" << c.text << "'";
  }
  EXPECT_EQ(DpiTextToStage(kCoarse, std::wstring_view(L"5200")), 50);
  // Every stage's DPI, typed, gives that stage back, with either rule and any smallest DPI.
  for (const DpiInfo& info : {kCoarse, kOther, DpiInfo{0x3325, 50, 90, 200}}) {
    for (int v = 0; v <= info.largestStage; ++v) {
      EXPECT_EQ(DpiToStage(info, StageToDpi(info, v)), v) << info.sensor << " step " << int(info.step) << " v=" << v;
    }
  }
  EXPECT_EQ(DpiToStage(kOther, INT_MIN), 0);
}

TEST(MouseDpi, ReadFromTheInformationBlock) {
  uint8_t block[34] = {};
  block[9] = 0x25;
  block[10] = 0x33;
  block[11] = 100;
  block[12] = 74;
  block[14] = 0x64;
  EXPECT_EQ(DpiInfoFromBlock(block), (DpiInfo{0x3325, 100, 74, 100}));
  EXPECT_EQ(DpiInfoFromBlock(std::span<const uint8_t>(block, 12)), (DpiInfo{0x3325, 100, 0, 0}));
  EXPECT_EQ(LargestDpi(kCoarse), 10000);
}

MouseSettingsInput Input() {
  MouseSettingsInput in;
  in.profileNumber = 0;
  in.light.SelectItem = 2;
  in.light.Light = 3;
  in.light.Speed = 4;
  in.light.Fx = 1;
  in.light.MultiColor = 1;
  in.light.Red = 10;
  in.light.Green = 20;
  in.light.Blue = 30;
  in.activeStage = 2;
  in.pollingIndex = 3;
  in.screenWidth = 2560;
  in.screenHeight = 1440;
  for (int i = 0; i < 3; ++i) {
    in.stages.push_back({1, 0, static_cast<uint16_t>(300 + i), static_cast<uint16_t>(10 + i), 1, 2, 3});
  }
  in.correction = {{4, 2, 0, L"low"}, {8, 4, 1, L"high"}, {9, 9, 1, L"later"}};
  return in;
}

TEST(MouseSettingsBlock, EncodesEveryField) {
  const std::vector<int> codes = {0x20, 0x21, 0x22, 0x23};
  const auto b = EncodeMouseSettings(Input(), codes);
  const std::vector<uint8_t> head(b.begin(), b.begin() + 14);
  EXPECT_EQ(head, (std::vector<uint8_t>{0, 0x22, 3, 0, 1, 1, 10, 20, 30, 0, 0, 3, 2, 0}));
  // Stage i at 14 + 9i: active, XY, X and Y little-endian, colour.
  const std::vector<uint8_t> stage1(b.begin() + 23, b.begin() + 32);
  EXPECT_EQ(stage1, (std::vector<uint8_t>{1, 0, 0x2D, 0x01, 11, 0, 1, 2, 3}));
  // Three stages: stages 3 and 4 are zeros.
  for (size_t i = 14 + 27; i < 59; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
  EXPECT_EQ(b[59], 1);
  EXPECT_EQ(b[60] | b[61] << 8, 2560);
  EXPECT_EQ(b[62] | b[63] << 8, 1440);
  // The first selected correction entry: CorrectMinSq, then CorrectPixThresh.
  EXPECT_EQ(b[64], 4);
  EXPECT_EQ(b[65], 8);
}

TEST(MouseSettingsBlock, ModeCodes) {
  const std::vector<int> codes = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    uint8_t selectItem;
    uint8_t code;
  } const cases[] = {{0, 7}, {3, 3}, {9, 9}, {10, 7}, {12, 7}, {255, 7}};
  for (const auto& c : cases) {
    MouseSettingsInput in = Input();
    in.light.SelectItem = c.selectItem;
    EXPECT_EQ(EncodeMouseSettings(in, codes)[1], c.code) << int(c.selectItem);
  }
  // A mode past a short list sends its own number.
  MouseSettingsInput in = Input();
  in.light.SelectItem = 5;
  EXPECT_EQ(EncodeMouseSettings(in, {0, 1})[1], 5);
  // No correction entry selected: zeros.
  in.correction = {{4, 2, 0, L"off"}};
  const auto b = EncodeMouseSettings(in, codes);
  EXPECT_EQ(b[64], 0);
  EXPECT_EQ(b[65], 0);
  // More than five stages: the sixth is not sent (byte 59 stays the constant).
  in.stages.assign(6, {1, 1, 0xFFFF, 0xFFFF, 9, 9, 9});
  EXPECT_EQ(EncodeMouseSettings(in, codes)[59], 1);
}

TEST(MouseSettingsBlock, DecodesAndBoundsWhatTheMouseSends) {
  MouseSettingsBlock block{};
  block[0] = 3;
  block[1] = 0x23;
  block[2] = 9;  // brightness past 4
  block[3] = 7;  // 4 - speed past 4
  block[4] = 1;
  block[5] = 1;
  block[6] = 1;
  block[7] = 2;
  block[8] = 3;
  block[11] = 9;
  block[12] = 12;
  block[14] = 1;
  block[16] = 0x34;
  block[17] = 0x12;
  LightInfoRecord current;
  current.Fx = 0;
  current.CustomGroup = 5;
  const auto d = DecodeMouseSettings(block, {0x20, 0x21, 0x22, 0x23}, current);
  EXPECT_EQ(d.profileNumber, 3);
  EXPECT_EQ(d.light.SelectItem, 3);
  EXPECT_EQ(d.light.Light, 4);
  EXPECT_EQ(d.light.Speed, 0);
  EXPECT_EQ(d.light.Fx, 0);  // not read back
  EXPECT_EQ(d.light.CustomGroup, 5);
  EXPECT_EQ(d.light.MultiColor, 1);
  EXPECT_EQ(d.light.Blue, 3);
  EXPECT_EQ(d.activeStage, 4);
  EXPECT_EQ(d.pollingIndex, 3);
  EXPECT_EQ(+d.stages[0].StageDPIX, 0x1234);  // + copies the packed field
  // A code not in the list stays as it is.
  block[1] = 0x77;
  EXPECT_EQ(DecodeMouseSettings(block, {0x20}, current).light.SelectItem, 0x77);
}

TEST(MouseKeySlots, PositionsMatchTheLayout) {
  // Slots in another order than the positions, one position absent, one slot unknown.
  const std::vector<uint8_t> layout = {0x10, 0x02, 0x00, 0x10, 0x01, 0x00, 0x77, 0x77, 0x77, 0x13, 0x03, 0x00};
  const auto map = BuildKeySlotMap(MousePositionTable(), layout, 4);
  EXPECT_EQ(map[0], 1);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[2], kNoSlot);
  EXPECT_EQ(map[7], 3);
  for (size_t j = kMouseKeyPositions; j < map.size(); ++j) EXPECT_EQ(map[j], kNoSlot) << j;
  // A layout shorter than the slot count it came with.
  EXPECT_EQ(BuildKeySlotMap(MousePositionTable(), std::span(layout).first(3), 4)[7], kNoSlot);
}

}  // namespace
}  // namespace lumvey::test
