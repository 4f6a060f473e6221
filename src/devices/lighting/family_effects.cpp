/*
 * Plays a table-described family's lighting: the constructor copies the mode rows and caps the LED
 * count at the frame size. Each DrawFrame picks the row for the selected mode and runs its
 * generator on the shared frame, else plays the attached sequence, else goes dark, then blanks
 * LEDs past the count and copies the frame out. Prime runs a row's optional setup.
 */
#include "devices/lighting/family_effects.h"

#include <algorithm>

#include "devices/lighting/effect_sequence.h"
#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {

// The cap keeps the tail fill in DrawFrame from starting past the frame's end.
ModeTableEffects::ModeTableEffects(std::span<const ModeRow> table, size_t ledCount)
    : m_table(table.begin(), table.end()), m_ledCount(std::min(ledCount, kFrameSize)) {}

const ModeRow* ModeTableEffects::Row(int mode) const {
  for (const ModeRow& row : m_table) {
    // A row without a generator counts as absent, so its mode plays the sequence; with duplicate
    // modes the first usable row wins.
    if (row.mode == mode && row.draw != nullptr) return &row;
  }
  return nullptr;
}

void ModeTableEffects::ResetEffectState() {
  m_frame = {};
  m_colourIndex.fill(0);
  m_phase.fill(0);
  m_step = 0;
}

void ModeTableEffects::Prime(int mode) {
  if (const ModeRow* row = Row(mode); row != nullptr && row->prime != nullptr) row->prime(*this);
}

int ModeTableEffects::ModeInterval(int mode, int speed) const {
  const ModeRow* row = Row(mode);
  // The sequence runs on its own clock: a frame every counter step.
  if (row == nullptr) return 1;
  // Speed 7 reads entry 4; an interval of 0 becomes 1.
  return std::max<int>(1, row->intervalBySpeed[static_cast<size_t>(std::clamp(speed, 0, 4))]);
}

uint8_t ModeTableEffects::Alpha() const { return BrightnessOf(m_settings.Light); }

void ModeTableEffects::DrawFrame(Frame& frame, uint64_t nowMs) {
  if (const ModeRow* row = Row(m_settings.SelectItem)) {
    row->draw(*this, nowMs);
  } else if (m_sequence != nullptr) {
    m_sequence->Draw(m_frame, m_ledCount, m_settings.Speed, nowMs);
  } else {
    std::fill(m_frame.begin(), m_frame.end(), Rgba{});
  }
  // LEDs past the family's count stay dark whatever a generator wrote.
  std::fill(m_frame.begin() + static_cast<std::ptrdiff_t>(m_ledCount), m_frame.end(), Rgba{});
  frame = m_frame;
}

}  // namespace lumvey::lighting
