/*
 * Keeps a fixed row of sound levels and draws them as thin vertical bars. SetLevels clamps the
 * incoming levels into the array and repaints only when one of them changed; PaintForeColor draws
 * one bar per level, every second pixel, scaled so that a full-scale level fills the control's
 * height.
 */
#include "panels/widgets/audio_record.h"

#include <algorithm>

namespace lumvey::panels {

using namespace lumvey::ui;

CDuiString CAudioRecordUI::GetClass() const { return L"AudioRecordUI"; }

void* CAudioRecordUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CLabelUI::GetInterface(name);
}

void CAudioRecordUI::SetLevels(std::span<const int32_t> levels) {
  // Only the first n slots are written; slots beyond a shorter span keep their earlier levels.
  const size_t n = std::min(levels.size(), kLevelCount);
  bool changed = false;
  for (size_t i = 0; i < n; ++i) {
    const int32_t level = std::clamp<int32_t>(levels[i], 0, kFullScale);
    changed |= level != m_levels[i];
    m_levels[i] = level;
  }
  if (changed) Invalidate();
}

void CAudioRecordUI::PaintForeColor(IRenderTarget& rt) {
  const UiColor color = ColorAlpha(m_dwForeColor) ? m_dwForeColor : 0xFF000000;
  const int width = m_rcItem.Width();
  const int height = m_rcItem.Height();
  if (height <= 0) return;
  // Bars stop at the control's width, so a control 300 pixels wide shows only the first 150
  // levels.
  for (size_t p = 0; p < kLevelCount && static_cast<int>(2 * p) < width; ++p) {
    const int x = m_rcItem.left + static_cast<int>(2 * p);
    // Height 40 and level 2048 give 2048 * 40 / 8192 = 10, so the bar starts 30 pixels below the
    // top; level 0 puts top on the bottom edge, which the next line skips.
    const int top = m_rcItem.top + (height - m_levels[p] * height / kFullScale);
    if (top > m_rcItem.bottom - 1) continue;  // silence: no bar
    rt.DrawLine({x, top}, {x, m_rcItem.bottom - 1}, 1, color);
  }
}

}  // namespace lumvey::panels
