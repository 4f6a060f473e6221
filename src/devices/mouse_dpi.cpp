#include "devices/mouse_dpi.h"

#include <algorithm>
#include <cstdint>

namespace lumvey::devices {
namespace {

uint16_t Le16(std::span<const uint8_t> b, size_t at) {
  return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}

// Leading sign and digits, as the edit's conversion reads them; saturates far above any DPI.
template <typename Char>
int ParseLeadingNumber(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1'000'000'000);
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

DpiInfo DpiInfoFromBlock(std::span<const uint8_t> info) {
  DpiInfo d;
  d.sensor = Le16(info, 9);
  d.step = info.size() > 11 ? info[11] : 0;
  d.largestStage = Le16(info, 12);
  d.smallestDpi = Le16(info, 14);
  return d;
}

int StageToDpi(const DpiInfo& info, int stage) {
  const int v = std::clamp(stage, 0, int{info.largestStage});
  if (info.sensor == kSensorCoarseAbove5000 && v > kCoarseFromStep) {
    return info.step * kCoarseFromStep + v * kCoarseStepDpi + info.smallestDpi - kCoarseFromStep * kCoarseStepDpi;
  }
  return v * info.step + info.smallestDpi;
}

int DpiToStage(const DpiInfo& info, int dpi) {
  const int d = std::max(dpi, int{info.smallestDpi});
  int v = 0;
  // Sensor 0x3325 past its 48th step counts 200 DPI a step: the inverse of StageToDpi, so a
  // typed DPI the mouse can show comes back as typed (5000 is step 49, 5200 step 50).
  const int coarseFrom = info.step * kCoarseFromStep + info.smallestDpi;
  if (info.sensor == kSensorCoarseAbove5000 && d > coarseFrom) {
    v = (d - coarseFrom) / kCoarseStepDpi + kCoarseFromStep;
  } else if (info.step != 0) {
    v = (d - info.smallestDpi) / info.step;
  }
  return std::clamp(v, 0, int{info.largestStage});
}

int DpiTextToStage(const DpiInfo& info, std::string_view text) {
  return DpiToStage(info, ParseLeadingNumber(text));
}

int DpiTextToStage(const DpiInfo& info, std::wstring_view text) {
  return DpiToStage(info, ParseLeadingNumber(text));
}

int LargestDpi(const DpiInfo& info) { return StageToDpi(info, info.largestStage); }

}  // namespace lumvey::devices
