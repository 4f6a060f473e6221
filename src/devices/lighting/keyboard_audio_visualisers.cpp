// Light mode 29: the seven audio visualisers and the beat detection of style 2, part of
// KeyboardEffects (keyboard_effects.h).
#include <algorithm>
#include <numeric>

#include "devices/lighting/keyboard_effects.h"

namespace lumvey::lighting {
namespace {

// The levels of the row-bar visualisers are taken in groups, row 5 (bottom) the first.
constexpr std::array<uint8_t, kRows> kRowGroupsStyle5 = {2, 3, 3, 4, 5, 7};
constexpr std::array<uint8_t, kRows> kRowGroupsStyle6 = {2, 2, 3, 4, 5, 5};
constexpr int kBeatThreshold = 71;
constexpr uint8_t kBeatKey = 51;

}  // namespace

void KeyboardEffects::FeedAudioLevels(std::span<const int32_t> levels) {
  m_levels.fill(0);
  std::copy_n(levels.begin(), std::min(levels.size(), m_levels.size()), m_levels.begin());
  if (m_settings.SelectItem == kModeAudio && m_audio.AudioMode == 2) RunBeatDetection();
}

int KeyboardEffects::Loudness(int64_t level) {
  const int64_t p = std::max<int64_t>(level, 0) * 600 / 2000;
  return p > 600 ? 500 : static_cast<int>(600 - p);
}

// The sound's loudness over one block, 0 (silence) to 25: a running total that reaches 71
// starts a ripple at the centre of the board, as if the key there had been pressed.
void KeyboardEffects::RunBeatDetection() {
  int64_t sum = 0;
  for (int32_t v : m_levels) sum += Loudness(v);
  const int64_t average = sum / static_cast<int64_t>(m_levels.size());
  m_beatTotal += static_cast<int>(25 - average * 25 / 600);
  if (m_beatTotal >= kBeatThreshold) {
    m_beatTotal = 0;
    const Cell cell = kPositionCells[kBeatKey];
    SeedRipple(cell.column, static_cast<uint8_t>(1u << cell.row));
  }
}

Rgb KeyboardEffects::BarColour(int wheelOffset) const {
  if (m_audio.SevenColorFlags) return Wheel(static_cast<uint32_t>(m_base.phase + wheelOffset));
  return Rgb{m_audio.FgColorR, m_audio.FgColorG, m_audio.FgColorB};
}

void KeyboardEffects::DrawAudio() {
  std::array<bool, kFrameSize> lit{};
  switch (m_audio.AudioMode) {
    case 1: AudioRowWalk(lit); break;
    case 2: {
      m_base.phase = StepPhase(true, kWheelSize, m_base.phase, 1);
      for (size_t c = 0; c < kColumns; ++c) {
        uint8_t bits = 0;
        for (const auto& mask : m_masks) bits |= mask[c];
        for (size_t r = 0; r < kRows; ++r) {
          const uint8_t p = kColumnTable[c][r];
          if ((bits & (1u << r)) && p < kFrameSize) {
            lit[p] = true;
            m_frame[p] = WithAlpha(BarColour(static_cast<int>(10 * c)), Brightness());
          }
        }
      }
      SpreadRipple(false);
      break;
    }
    case 3: AudioRings(lit); break;
    case 4: AudioColumnBars(lit, true); break;
    case 5: AudioRowBars(lit, false); break;
    case 6: AudioRowBars(lit, true); break;
    default: AudioColumnBars(lit, false); break;  // style 0, and any unknown style
  }
  AudioFinish(lit);
  m_levels.fill(0);  // each block is drawn once
}

void KeyboardEffects::AudioFinish(const std::array<bool, kFrameSize>& lit) {
  const uint8_t brightness = Brightness();
  const Rgb background{m_audio.BkColorR, m_audio.BkColorG, m_audio.BkColorB};
  for (size_t i = 0; i < kFrameSize; ++i) {
    uint8_t& level = m_fade.levels[i];
    if (lit[i]) {
      level = 255;
      continue;
    }
    level = FadeKeyLevel(level, kModeAudio);
    if (level <= 9)
      m_frame[i] = WithAlpha(background, brightness);
    else
      m_frame[i].a = ScaleLevel(level, brightness);
  }
}

// Style 0: column c shows level c as a bar from the bottom row up (rows r with
// r >= (L + 100) × 6 / 600). Style 4 gives the levels to the columns in a random order.
void KeyboardEffects::AudioColumnBars(std::array<bool, kFrameSize>& lit, bool randomColumns) {
  m_base.phase = StepPhase(true, kWheelSize, m_base.phase, 1);
  std::array<uint8_t, kColumns> columns{};
  std::iota(columns.begin(), columns.end(), 0);
  if (randomColumns) std::shuffle(columns.begin(), columns.end(), m_random);
  const int spacing = randomColumns ? 7 : 10;
  for (size_t i = 0; i < kColumns; ++i) {
    const size_t c = columns[i];
    const int top = (Loudness(m_levels[i]) + 100) * 6 / 600;
    const Rgb colour = BarColour(static_cast<int>(spacing * i));
    for (size_t r = static_cast<size_t>(std::max(top, 0)); r < kRows; ++r) {
      const uint8_t p = kColumnTable[c][r];
      if (p >= kFrameSize) continue;
      lit[p] = true;
      m_frame[p] = WithAlpha(colour, Brightness());
    }
  }
}

// Style 1: the keys walked row by row take the 25 levels in turn, each lit when its row is
// within the bar of its level.
void KeyboardEffects::AudioRowWalk(std::array<bool, kFrameSize>& lit) {
  m_base.phase = StepPhase(true, kWheelSize, m_base.phase, 1);
  size_t k = 0;
  for (size_t r = 0; r < kRows; ++r)
    for (size_t c = 0; c < kColumns; ++c) {
      const uint8_t p = kColumnTable[c][r];
      if (p >= kFrameSize) continue;
      const size_t level = k++ % kAudioLevelCount;
      const int top = (Loudness(m_levels[level]) + 100) * 6 / 600;
      if (static_cast<int>(r) < top) continue;
      lit[p] = true;
      m_frame[p] = WithAlpha(BarColour(static_cast<int>(8 * level)), Brightness());
    }
}

// Style 3: the louder, the more rings from the centre out; the wheel turns faster when quiet.
void KeyboardEffects::AudioRings(std::array<bool, kFrameSize>& lit) {
  int64_t sum = 0;
  for (int32_t v : m_levels) sum += Loudness(v);
  const int average = static_cast<int>(sum / static_cast<int64_t>(kAudioLevelCount));
  const int k = average * 20 / 600;
  m_base.phase = static_cast<uint8_t>((m_base.phase + k) % kWheelSize);
  const int lastRing = std::min<int>(19 - k, kRingCount - 1);
  for (int ring = 0; ring <= lastRing; ++ring) {
    const Rgb colour = Wheel(static_cast<uint32_t>(m_base.phase + 9 * ring));
    for (size_t i = 0; i < kRings[ring].size; ++i) {
      const uint8_t p = kRings[ring].positions[i];
      lit[p] = true;
      m_frame[p] = WithAlpha(colour, Brightness());
    }
  }
}

// Styles 5 and 6: one bar per row from a group of levels (row 5 the first group, row 0 the
// last). Style 5 grows every bar from the left; style 6 grows odd rows from the left and even
// rows from the right.
void KeyboardEffects::AudioRowBars(std::array<bool, kFrameSize>& lit, bool fromBothEnds) {
  m_base.phase = StepPhase(true, kWheelSize, m_base.phase, 1);
  const auto& sizes = fromBothEnds ? kRowGroupsStyle6 : kRowGroupsStyle5;
  size_t start = 0;
  for (size_t g = 0; g < kRows; ++g) {
    int64_t sum = 0;
    for (size_t i = start; i < start + sizes[g] && i < kAudioLevelCount; ++i) sum += m_levels[i];
    start += sizes[g];
    const int loudness = Loudness(sum / 3);
    const size_t row = kRows - 1 - g;
    int first = 0, last = -1;
    if (!fromBothEnds) {
      last = 23 - (loudness * 23 + 2300) / 600;
    } else {
      const int e = loudness * 23 / 600;
      if (row % 2 == 1) {
        last = 23 - e;
      } else {
        first = e;
        last = kColumns - 1;
      }
    }
    last = std::min<int>(last, kColumns - 1);
    for (int c = std::max(first, 0); c <= last; ++c) {
      const uint8_t p = kColumnTable[c][row];
      if (p >= kFrameSize) continue;
      lit[p] = true;
      m_frame[p] = WithAlpha(BarColour(3 * c), Brightness());
    }
  }
}

}  // namespace lumvey::lighting
