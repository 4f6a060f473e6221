// libFuzzer target: the report descriptor parser and the usage accessors on what it accepts.
// The first byte picks how much of the input is a report; the rest is the descriptor.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t reportBytes = data[0] % 65;
  ++data;
  --size;
  const size_t descriptorBytes = size > reportBytes ? size - reportBytes : size;
  auto views = HidReportDescriptor::ParseAll(data, descriptorBytes);
  std::vector<uint8_t> report(data + descriptorBytes, data + size);
  for (const auto& view : views) {
    const HidCaps& caps = view->Caps();
    for (int t = 0; t < 3; ++t) {
      const HidReportType type = HidReportType(t);
      std::vector<HidButtonCaps> buttons;
      std::vector<HidValueCaps> values;
      view->GetSpecificButtonCaps(type, 0, 0, 0, &buttons);
      view->GetSpecificValueCaps(type, 0, 0, 0, &values);
      const uint16_t lengths[3] = {caps.InputReportByteLength, caps.OutputReportByteLength,
                                   caps.FeatureReportByteLength};
      // Reports as long as the caps say, with the fuzzer's bytes at the front.
      std::vector<uint8_t> buffer(report);
      buffer.resize(std::max<size_t>(lengths[t], 1), 0);
      for (const HidButtonCaps& b : buttons) {
        uint32_t length = view->MaxUsageListLength(type, b.UsagePage);
        std::vector<uint16_t> usages(length);
        view->GetUsages(type, b.UsagePage, 0, usages.data(), &length, buffer.data(), uint32_t(buffer.size()));
      }
      for (const HidValueCaps& v : values) {
        uint32_t raw;
        int32_t scaled;
        const uint16_t usage = v.IsRange ? v.Range.UsageMax : v.NotRange.Usage;
        view->GetUsageValue(type, v.UsagePage, v.LinkCollection, usage, &raw, buffer.data(), uint32_t(buffer.size()));
        view->GetScaledUsageValue(type, v.UsagePage, 0, usage, &scaled, buffer.data(), uint32_t(buffer.size()));
      }
    }
  }
  return 0;
}
