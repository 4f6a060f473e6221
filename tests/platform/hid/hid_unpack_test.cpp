// UnpackReport: a report read from an open interface decoded into its input data table.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/hid/hid_interface.h"
#include "platform/text/utf8.h"
#include "sim/hidraw_endpoint.h"
#include "tests/platform/hid/hid_test_support.h"

namespace {

using lumvey::sim::HidrawEndpoint;

class UnpackTest : public ::testing::Test {
 protected:
  void Open(const std::vector<uint8_t>& descriptor) {
    lumvey::sim::HidrawInterfaceSpec spec;
    spec.vendorId = 0x1234;
    spec.productId = 0x5678;
    spec.reportDescriptor = descriptor;
    device_ = HidrawEndpoint::Create(tree_.root(), spec, nullptr);
    ASSERT_TRUE(device_);
    const std::wstring path = lumvey::text::FromUtf8(device_->Devnode()) + L"#vid_1234&pid_5678&mi_00";
    ASSERT_EQ(hid_.Open(path.c_str(), true, false, true, false), 1);
    table_ = hid_.InputData();
  }

  // Decodes into the fixture's own copy of the input table, as a listener keeps one.
  bool Unpack(const std::vector<uint8_t>& report) {
    return CHidInterface::UnpackReport(report.data(), uint32_t(report.size()), kHidInput, table_.data(),
                                       uint32_t(table_.size()), hid_.Descriptor().get());
  }

  static std::vector<uint16_t> Usages(const HidData& entry) { return entry.ButtonData.Usages; }

  lumvey::hidtest::TempHidTree tree_;
  std::unique_ptr<HidrawEndpoint> device_;
  CHidInterface hid_;
  std::vector<HidData> table_;
};

TEST_F(UnpackTest, KeyboardUsagesArePackedToTheFrontOfEachEntry) {
  Open(lumvey::hidtest::kBootKeyboard);
  auto& table = table_;
  ASSERT_EQ(table.size(), 2u);  // modifiers, key array; no values
  EXPECT_TRUE(table[0].IsButtonData);
  EXPECT_EQ(table[0].ButtonData.UsageMin, 0xE0u);
  EXPECT_EQ(table[0].ButtonData.UsageMax, 0xE7u);
  EXPECT_EQ(table[0].ButtonData.MaxUsageLength, 14u);
  EXPECT_EQ(table[1].ButtonData.UsageMin, 0x00u);
  EXPECT_EQ(table[1].ButtonData.UsageMax, 0x65u);

  // Right shift with B and C down; the page lists all three, each entry keeps its own.
  ASSERT_TRUE(Unpack({0x00, 0x20, 0x00, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00}));
  std::vector<uint16_t> modifiers(14, 0), keys(14, 0);
  modifiers[0] = 0xE5;
  keys[0] = 0x05;
  keys[1] = 0x06;
  EXPECT_EQ(Usages(table[0]), modifiers);
  EXPECT_EQ(Usages(table[1]), keys);
  EXPECT_TRUE(table[0].IsDataSet && table[1].IsDataSet);
  EXPECT_EQ(table[1].Status, kHidStatusSuccess);

  // Keys released: nothing of the earlier report stays in the lists.
  ASSERT_TRUE(Unpack({0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}));
  std::fill(modifiers.begin(), modifiers.end(), 0);
  std::fill(keys.begin(), keys.end(), 0);
  keys[0] = 0x04;
  EXPECT_EQ(Usages(table[0]), modifiers);
  EXPECT_EQ(Usages(table[1]), keys);
}

TEST_F(UnpackTest, MouseValuesAndScaledValues) {
  Open(lumvey::hidtest::kWheelMouse);
  auto& table = table_;
  ASSERT_EQ(table.size(), 4u);  // buttons, then X, Y, wheel
  EXPECT_FALSE(table[1].IsButtonData);
  EXPECT_EQ(table[1].ValueData.Usage, 0x30);
  EXPECT_EQ(table[3].ValueData.Usage, 0x38);

  ASSERT_TRUE(Unpack({0x00, 0x02, 0xFE, 0x05, 0x01}));  // right button, X -2, Y 5, wheel 1
  EXPECT_EQ(table[0].ButtonData.Usages[0], 2);
  EXPECT_EQ(table[0].ButtonData.Usages[1], 0);
  EXPECT_EQ(table[1].ValueData.Value, 0xFEu);
  EXPECT_EQ(table[1].ValueData.ScaledValue, -2);
  EXPECT_EQ(table[2].ValueData.ScaledValue, 5);
  EXPECT_EQ(table[3].ValueData.ScaledValue, 1);
  EXPECT_EQ(table[3].Status, kHidStatusSuccess);

  // A value outside its logical range still unpacks; its status says what went wrong.
  ASSERT_TRUE(Unpack({0x00, 0x00, 0x80, 0x00, 0x00}));
  EXPECT_EQ(table[1].ValueData.Value, 0x80u);
  EXPECT_EQ(table[1].Status, kHidStatusValueOutOfRange);

  // A report too short for its fields cannot be read: the value entry fails the unpack.
  EXPECT_FALSE(Unpack({0x00, 0x01}));
}

TEST_F(UnpackTest, ScaledToPhysicalRangeAndUnknownReportIdChangesNothing) {
  Open(lumvey::hidtest::kScaledPad);
  auto& table = table_;
  ASSERT_EQ(table.size(), 3u);  // buttons 1..8, X, Y
  ASSERT_TRUE(Unpack({0x01, 0xFF, 0x00, 0x81}));
  EXPECT_EQ(table[1].ValueData.ScaledValue, 1000);
  EXPECT_EQ(table[2].ValueData.ScaledValue, 0);
  EXPECT_EQ(table[0].ButtonData.Usages[0], 1);
  EXPECT_EQ(table[0].ButtonData.Usages[1], 8);

  const std::vector<HidData> before = table;
  ASSERT_TRUE(Unpack({0x07, 0x00, 0xFF, 0x00}));
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].ValueData.Value, before[i].ValueData.Value);
    EXPECT_EQ(table[i].ValueData.ScaledValue, before[i].ValueData.ScaledValue);
    EXPECT_EQ(table[i].ButtonData.Usages, before[i].ButtonData.Usages);
    EXPECT_EQ(table[i].Status, before[i].Status);
  }
}

}  // namespace
