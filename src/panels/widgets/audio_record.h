#pragma once
// CAudioRecordUI: the audio level strip. It keeps the last 500 sound levels of the audio
// capture program (0..8192) and draws one bar of one pixel every second pixel, as high as
// its level is loud, over its background colour.
#include <array>
#include <cstdint>
#include <span>

#include "ui/label.h"

namespace lumvey::panels {

class CAudioRecordUI : public ui::CLabelUI {
 public:
  static constexpr wchar_t kInterface[] = L"AudioRecord";
  static constexpr size_t kLevelCount = 500;
  static constexpr int kFullScale = 8192;

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // Takes up to 500 levels (more are ignored); each is clamped to 0..8192.
  void SetLevels(std::span<const int32_t> levels);
  int32_t GetLevel(size_t index) const { return index < kLevelCount ? m_levels[index] : 0; }

  // The background, then the bars in the fore colour (black when the skin sets none).
  void PaintForeColor(ui::IRenderTarget& rt) override;

 private:
  std::array<int32_t, kLevelCount> m_levels{};
};

}  // namespace lumvey::panels
