// The report descriptor parser on ordinary devices' descriptors and on malformed ones.
#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include "tests/platform/hid/hid_test_support.h"

namespace {

using lumvey::hidtest::kBootKeyboard;
using lumvey::hidtest::kScaledPad;
using lumvey::hidtest::kVendorMulti;
using lumvey::hidtest::kWheelMouse;

// Parses one top-level collection, the first by default. A null result fails the calling test with
// the parser's own reason, and the caller's ASSERT then stops before any dereference.
std::unique_ptr<HidReportDescriptor> ParseOne(const std::vector<uint8_t>& bytes, size_t collection = 0) {
  std::string why;
  auto d = HidReportDescriptor::Parse(bytes.data(), bytes.size(), collection, &why);
  EXPECT_NE(d, nullptr) << why;
  return d;
}

TEST(ReportDescriptor, BootKeyboardCaps) {
  auto d = ParseOne(kBootKeyboard);
  ASSERT_TRUE(d);
  const HidCaps& caps = d->Caps();
  EXPECT_EQ(caps.UsagePage, 0x01);
  EXPECT_EQ(caps.Usage, 0x06);
  EXPECT_EQ(caps.InputReportByteLength, 9);   // id byte + modifiers + reserved + 6 keys
  EXPECT_EQ(caps.OutputReportByteLength, 2);  // id byte + LEDs
  EXPECT_EQ(caps.FeatureReportByteLength, 0);
  EXPECT_EQ(caps.NumberInputButtonCaps, 2);
  EXPECT_EQ(caps.NumberInputValueCaps, 0);
  // Eight modifier bits plus the key array's usages 0x00 to 0x65, which makes 101 + 1 = 102
  // indices.
  EXPECT_EQ(caps.NumberInputDataIndices, 8 + 102);
  EXPECT_EQ(caps.NumberOutputButtonCaps, 1);
  EXPECT_EQ(caps.NumberLinkCollectionNodes, 1);
  EXPECT_FALSE(d->UsesReportIds());

  std::vector<HidButtonCaps> buttons;
  // Zero for page, link collection and usage acts as a wildcard here: both input button caps come
  // back, though their page is 0x07.
  ASSERT_EQ(d->GetSpecificButtonCaps(kHidInput, 0, 0, 0, &buttons), kHidStatusSuccess);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(buttons[0].IsRange);
  EXPECT_EQ(buttons[0].UsagePage, 0x07);
  EXPECT_EQ(buttons[0].Range.UsageMin, 0xE0);
  EXPECT_EQ(buttons[0].Range.UsageMax, 0xE7);
  // Bit 1 of the main item flags marks a variable field, one bit per usage. The key array below
  // has it clear.
  EXPECT_EQ(buttons[0].BitField, 0x02);
  EXPECT_EQ(buttons[1].Range.UsageMin, 0x00);
  EXPECT_EQ(buttons[1].Range.UsageMax, 0x65);
  EXPECT_EQ(buttons[1].BitField, 0x00);  // array
  // Data indices are numbered across caps in order: the modifiers take 0 to 7, so the key array
  // starts at 8 and ends at 8 + 101 = 109.
  EXPECT_EQ(buttons[1].Range.DataIndexMin, 8);
  EXPECT_EQ(buttons[1].Range.DataIndexMax, 8 + 101);
  // All eight modifier bits can be set at once, and the six key bytes add up to six more usages,
  // so the longest list is 14.
  EXPECT_EQ(d->MaxUsageListLength(kHidInput, 0x07), 8u + 6u);
  // The output report's LED page can list at most five usages at once.
  EXPECT_EQ(d->MaxUsageListLength(kHidOutput, 0x08), 5u);

  // Left shift and right alt with keys A, B: one list, modifiers first in report order.
  const uint8_t report[9] = {0x00, 0x42, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00};
  uint16_t usages[14] = {};
  uint32_t length = 14;
  // Byte 1 is 0x42 = 0100 0010. Bit 1 gives 0xE0 + 1 = 0xE1 and bit 6 gives 0xE6. The key bytes at
  // offsets 3 and 4 follow in report order.
  ASSERT_EQ(d->GetUsages(kHidInput, 0x07, 0, usages, &length, report, sizeof report), kHidStatusSuccess);
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(usages[0], 0xE1);
  EXPECT_EQ(usages[1], 0xE6);
  EXPECT_EQ(usages[2], 0x04);
  EXPECT_EQ(usages[3], 0x05);

  length = 2;  // too short a list: the status says so and the length says what is needed
  EXPECT_EQ(d->GetUsages(kHidInput, 0x07, 0, usages, &length, report, sizeof report), kHidStatusBufferTooSmall);
  EXPECT_EQ(length, 4u);
  length = 14;
  // Five bytes is shorter than the 9-byte input report, so the length is refused before any field
  // is read.
  EXPECT_EQ(d->GetUsages(kHidInput, 0x07, 0, usages, &length, report, 5), kHidStatusInvalidReportLength);
  // The keyboard's input report carries no usages of page 0x09.
  EXPECT_EQ(d->GetUsages(kHidInput, 0x09, 0, usages, &length, report, sizeof report), kHidStatusUsageNotFound);
}

TEST(ReportDescriptor, WheelMouseCapsAndValues) {
  auto d = ParseOne(kWheelMouse);
  ASSERT_TRUE(d);
  const HidCaps& caps = d->Caps();
  EXPECT_EQ(caps.UsagePage, 0x01);
  EXPECT_EQ(caps.Usage, 0x02);
  EXPECT_EQ(caps.InputReportByteLength, 5);
  EXPECT_EQ(caps.OutputReportByteLength, 0);
  EXPECT_EQ(caps.NumberInputButtonCaps, 1);
  EXPECT_EQ(caps.NumberInputValueCaps, 3);
  // Node 0 is the top collection, and node 1 is the pointer collection nested in it.
  EXPECT_EQ(caps.NumberLinkCollectionNodes, 2);
  EXPECT_EQ(d->LinkCollectionNodes()[1].LinkUsage, 0x01);  // the pointer collection
  EXPECT_EQ(d->LinkCollectionNodes()[1].Parent, 0);

  std::vector<HidValueCaps> values;
  ASSERT_EQ(d->GetSpecificValueCaps(kHidInput, 0, 0, 0, &values), kHidStatusSuccess);
  ASSERT_EQ(values.size(), 3u);
  const uint16_t expected[3] = {0x30, 0x31, 0x38};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(values[i].IsRange);
    EXPECT_EQ(values[i].NotRange.Usage, expected[i]);
    EXPECT_EQ(values[i].BitSize, 8);
    EXPECT_EQ(values[i].ReportCount, 1);
    EXPECT_EQ(values[i].LogicalMin, -127);
    EXPECT_EQ(values[i].LogicalMax, 127);
    EXPECT_FALSE(values[i].IsAbsolute);
    EXPECT_EQ(values[i].LinkCollection, 1);
    EXPECT_EQ(values[i].LinkUsage, 0x01);
  }

  // 0x05 sets bits 0 and 2, which are buttons 1 and 3. Read as signed 8-bit fields, 0xFF is -1 and
  // 0x81 is -127.
  const uint8_t report[5] = {0x00, 0x05, 0xFF, 0x10, 0x81};  // buttons 1 and 3, X -1, Y 16, wheel -127
  uint16_t usages[3] = {};
  uint32_t length = 3;
  ASSERT_EQ(d->GetUsages(kHidInput, 0x09, 0, usages, &length, report, sizeof report), kHidStatusSuccess);
  ASSERT_EQ(length, 2u);
  EXPECT_EQ(usages[0], 1);
  EXPECT_EQ(usages[1], 3);
  uint32_t raw = 0;
  int32_t scaled = 0;
  // The plain value is the field's raw bits with no sign extension, so X stays 0xFF here, while
  // the scaled call below yields -1.
  ASSERT_EQ(d->GetUsageValue(kHidInput, 0x01, 0, 0x30, &raw, report, sizeof report), kHidStatusSuccess);
  EXPECT_EQ(raw, 0xFFu);
  ASSERT_EQ(d->GetScaledUsageValue(kHidInput, 0x01, 0, 0x30, &scaled, report, sizeof report), kHidStatusSuccess);
  EXPECT_EQ(scaled, -1);
  ASSERT_EQ(d->GetScaledUsageValue(kHidInput, 0x01, 0, 0x31, &scaled, report, sizeof report), kHidStatusSuccess);
  EXPECT_EQ(scaled, 16);
  ASSERT_EQ(d->GetScaledUsageValue(kHidInput, 0x01, 0, 0x38, &scaled, report, sizeof report), kHidStatusSuccess);
  EXPECT_EQ(scaled, -127);
  // 0x80 as a signed byte is -128, one below the logical minimum of -127. The scaled read reports
  // this as a status rather than clamping the value.
  const uint8_t outOfRange[5] = {0x00, 0x00, 0x80, 0x00, 0x00};  // X -128 is below the logical minimum
  EXPECT_EQ(d->GetScaledUsageValue(kHidInput, 0x01, 0, 0x30, &scaled, outOfRange, 5), kHidStatusValueOutOfRange);
  // The mouse has no usage 0x32, so the lookup fails rather than returning zero.
  EXPECT_EQ(d->GetUsageValue(kHidInput, 0x01, 0, 0x32, &raw, report, sizeof report), kHidStatusUsageNotFound);
}

TEST(ReportDescriptor, PhysicalScalingAndReportIds) {
  auto d = ParseOne(kScaledPad);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->UsesReportIds());
  EXPECT_EQ(d->Caps().InputReportByteLength, 4);
  // Byte 0 is the report ID 0x01, which UsesReportIds demands here. A raw 255 scales to 1000 and a
  // raw 128 to 128000 / 255 = 501 after integer division.
  const uint8_t report[4] = {0x01, 0xFF, 0x80, 0x00};
  int32_t scaled = 0;
  ASSERT_EQ(d->GetScaledUsageValue(kHidInput, 0x01, 0, 0x30, &scaled, report, 4), kHidStatusSuccess);
  EXPECT_EQ(scaled, 1000);
  ASSERT_EQ(d->GetScaledUsageValue(kHidInput, 0x01, 0, 0x31, &scaled, report, 4), kHidStatusSuccess);
  EXPECT_EQ(scaled, 128 * 1000 / 255);
  const uint8_t otherId[4] = {0x07, 0xFF, 0x80, 0x00};
  uint32_t raw = 0;
  // The same bytes under an ID the descriptor never declares are refused as a whole, not decoded
  // as report 1.
  EXPECT_EQ(d->GetUsageValue(kHidInput, 0x01, 0, 0x30, &raw, otherId, 4), kHidStatusIncompatibleReportId);
}

TEST(ReportDescriptor, MultiCollectionVendorDescriptor) {
  std::string why;
  // ParseAll yields one view per top-level collection, in descriptor order. On failure it yields
  // none and fills the reason.
  auto views = HidReportDescriptor::ParseAll(kVendorMulti.data(), kVendorMulti.size(), &why);
  ASSERT_EQ(views.size(), 3u) << why;
  EXPECT_EQ(views[0]->Caps().UsagePage, 0x0C);
  EXPECT_EQ(views[0]->Caps().Usage, 0x01);
  EXPECT_EQ(views[0]->Caps().InputReportByteLength, 3);
  EXPECT_EQ(views[0]->Caps().OutputReportByteLength, 0);
  EXPECT_EQ(views[1]->Caps().UsagePage, 0x01);
  EXPECT_EQ(views[1]->Caps().Usage, 0x80);
  EXPECT_EQ(views[1]->Caps().InputReportByteLength, 2);
  const HidCaps& vendor = views[2]->Caps();
  EXPECT_EQ(vendor.UsagePage, 0xFF1C);
  EXPECT_EQ(vendor.Usage, 0x92);
  // The vendor collection's reports are 64 bytes: the ID byte plus 63 data bytes.
  EXPECT_EQ(vendor.InputReportByteLength, 64);
  EXPECT_EQ(vendor.OutputReportByteLength, 64);
  EXPECT_EQ(vendor.FeatureReportByteLength, 8);
  EXPECT_EQ(vendor.NumberInputValueCaps, 1);
  EXPECT_EQ(vendor.NumberInputButtonCaps, 0);
  // Each collection owns its reports.
  EXPECT_TRUE(views[0]->HasReport(kHidInput, 2));
  // HasReport answers per collection, so report 4 belongs to the vendor view alone and report 2 to
  // the consumer view alone.
  EXPECT_FALSE(views[0]->HasReport(kHidInput, 4));
  EXPECT_TRUE(views[2]->HasReport(kHidInput, 4));
  EXPECT_TRUE(views[2]->HasReport(kHidFeature, 5));
  EXPECT_FALSE(views[2]->HasReport(kHidInput, 2));

  // A consumer key arrives as an array index; 63 vendor bytes are an array, not one value.
  const uint8_t consumer[3] = {0x02, 0xE9, 0x00};  // Volume Increment
  uint16_t usages[1] = {};
  uint32_t length = 1;
  // The consumer key comes through as an array index: the byte 0xE9 after the ID becomes usage
  // 0xE9.
  ASSERT_EQ(views[0]->GetUsages(kHidInput, 0x0C, 0, usages, &length, consumer, 3), kHidStatusSuccess);
  ASSERT_EQ(length, 1u);
  EXPECT_EQ(usages[0], 0xE9);
  std::vector<uint8_t> command(64, 0);
  command[0] = 0x04;
  uint32_t raw = 0;
  // The 63 vendor bytes form one multi-count field, so a single-value read of it is refused with a
  // distinct status.
  EXPECT_EQ(views[2]->GetUsageValue(kHidInput, 0xFF1C, 0, 0x01, &raw, command.data(), 64), kHidStatusNotValueArray);
  // Only indices 0 to 2 exist, so index 3 yields null.
  EXPECT_EQ(HidReportDescriptor::Parse(kVendorMulti.data(), kVendorMulti.size(), 3), nullptr);
}

// A valid single-collection wrapper around the item bytes under test.
std::vector<uint8_t> Wrapped(const std::vector<uint8_t>& body) {
  // Every case body is placed between this fixed prefix and the closing byte added below, so only
  // the body can make a difference.
  std::vector<uint8_t> d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};
  d.reserve(d.size() + body.size() + 1);
  for (const uint8_t b : body) d.push_back(b);
  d.push_back(0xC0);
  return d;
}

TEST(ReportDescriptor, MalformedDescriptorsAreRefused) {
  // One more opening than the depth limit, plus the wrapper's own collection. Each one is closed,
  // so only the depth limit can refuse it.
  std::vector<uint8_t> deep;
  for (int i = 0; i < kHidMaxCollectionDepth + 1; ++i) deep.insert(deep.end(), {0x09, 0x01, 0xA1, 0x02});
  deep.insert(deep.end(), size_t(kHidMaxCollectionDepth + 1), 0xC0);
  // One push more than the global stack holds, with no pops.
  std::vector<uint8_t> pushes;
  for (int i = 0; i < kHidMaxGlobalStackDepth + 1; ++i) pushes.push_back(0xA4);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated item", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x26, 0xFF}},
      {"long item", Wrapped({0xFE, 0x02, 0x10, 0x00, 0x00})},
      {"collection not closed", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0}},
      {"end without collection", {0x05, 0x01, 0x09, 0x02, 0xC0}},
      {"nested too deeply", Wrapped(deep)},
      {"report count absurd", Wrapped({0x75, 0x08, 0x97, 0x00, 0x00, 0x01, 0x00, 0x09, 0x01, 0x81, 0x02})},
      {"report size absurd", Wrapped({0x76, 0x01, 0x01, 0x95, 0x01, 0x09, 0x01, 0x81, 0x02})},
      {"report too large", Wrapped({0x75, 0x08, 0x96, 0x01, 0x10, 0x09, 0x01, 0x81, 0x02})},
      {"usage range inverted", Wrapped({0x19, 0x05, 0x29, 0x01, 0x75, 0x01, 0x95, 0x05, 0x81, 0x02})},
      {"usage minimum alone", Wrapped({0x19, 0x01, 0x75, 0x01, 0x95, 0x05, 0x81, 0x02})},
      {"data outside collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
      {"pop without push", Wrapped({0xB4})},
      {"push too deep", Wrapped(pushes)},
      {"report id 0", Wrapped({0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x09, 0x01, 0x81, 0x02})},
      {"unnumbered then numbered",
       Wrapped({0x75, 0x08, 0x95, 0x01, 0x09, 0x01, 0x81, 0x02, 0x85, 0x01, 0x09, 0x02, 0x81, 0x02})},
      {"no collection at all", {0x05, 0x01, 0x09, 0x02}},
  };
  // A refusal must both yield no views and leave a non-empty reason, so no case may fail silently.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_TRUE(HidReportDescriptor::ParseAll(c.bytes.data(), c.bytes.size(), &why).empty()) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  // The same wrapper with a sane body parses, so the refusals above are the body's doing.
  const auto sane = Wrapped({0x75, 0x08, 0x96, 0x00, 0x10, 0x09, 0x01, 0x81, 0x02});
  // This body differs from the "report too large" case only in the count's low byte. ParseAll also
  // works without a reason pointer.
  EXPECT_EQ(HidReportDescriptor::ParseAll(sane.data(), sane.size()).size(), 1u);
}

TEST(ReportDescriptor, ExtendedUsageAndOneByteLogicalMaximum) {
  // A 4-byte usage carries its page; Logical Maximum 255 in one byte means 255 when the
  // minimum is not negative.
  const std::vector<uint8_t> bytes = Wrapped({0x0B, 0x38, 0x02, 0x0C, 0x00,  // Usage 0x000C0238 (AC Pan)
                                              0x15, 0x00, 0x25, 0xFF, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02});
  auto d = ParseOne(bytes);
  ASSERT_TRUE(d);
  std::vector<HidValueCaps> values;
  // The lookup succeeds under page 0x0C and usage 0x238, so the usage's upper 16 bits overrode the
  // wrapper's usage page for this field.
  ASSERT_EQ(d->GetSpecificValueCaps(kHidInput, 0x0C, 0, 0x238, &values), kHidStatusSuccess);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].LogicalMax, 255);
}

}  // namespace
