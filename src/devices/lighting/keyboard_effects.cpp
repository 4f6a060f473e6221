#include "devices/lighting/keyboard_effects.h"

#include <algorithm>

#include "devices/lighting/effect_sequence.h"

namespace lumvey::lighting {
namespace {

constexpr uint8_t kAllRows = (1u << kRows) - 1;
constexpr int kPrimeIndexSpacing = 33;

// Widens a column's row bits by one row up and down.
uint8_t WidenRows(uint8_t bits) { return static_cast<uint8_t>((bits | bits << 1 | bits >> 1) & kAllRows); }

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255)); }

// Mode 24: groups of this many keys of the row order light in turn, one every few frames.
constexpr size_t kGroupSize = 12;
constexpr uint32_t kFramesPerGroup = 8;
constexpr uint8_t kGroupFade = 5;
constexpr uint8_t kGroupIndexStep = 3;

// Mode 17: the wheel entries taken in turn, each shown for one rise and fall.
constexpr std::array<uint8_t, 5> kTurnColours = {0, 25, 70, 95, 174};

// Mode 14's script: a sweep of key pairs along the serpentine path, then a burst of 6 keys
// (3 columns × 2 rows) per step over 20 steps, then a ripple from key position 50.
constexpr uint8_t kSweepSteps = kSerpentinePath.size() / 2;
constexpr uint8_t kBurstSteps = 20;
constexpr uint8_t kScriptRippleKey = 50;

}  // namespace

KeyboardEffects::KeyboardEffects(uint32_t seed) : m_random(seed) {}

// ---- state ---------------------------------------------------------------------------------

void KeyboardEffects::ResetEffectState() {
  m_base = {};
  m_fade.Clear();
  m_colourIndex.fill(0);
  m_phase2.fill(0);
  m_held.fill(0);
  for (auto& mask : m_masks) mask.fill(0);
  m_frameCounter = 0;
  m_direction = false;
  m_beatTotal = 0;
  m_scriptStage = m_scriptStep = m_snakeHead = m_group = 0;
  m_frame = {};
}

void KeyboardEffects::Prime(int mode) {
  switch (mode) {
    case 13:
      SeedRipple(10, kAllRows);
      break;
    case 15:
      for (uint8_t p : kRowOrder) m_phase2[p] = static_cast<uint8_t>(m_random() % kWheelSize);
      break;
    case 16:  // one wave from each end, each heading for the other
      m_masks[1][0] = kAllRows;
      m_masks[0][kColumns - 1] = kAllRows;
      break;
    case 20:
      for (size_t i = 0; i < kFrameSize; ++i) m_frame[i] = WithAlpha(m_custom[i], Brightness());
      break;
    case 21:
      m_direction = m_settings.Fx != 0;
      m_snakeHead = m_direction ? 0 : kSerpentinePath.size() - 1;
      break;
    case 22:  // columns twinkle one after another
      for (size_t i = 0; i < kFrameSize; ++i)
        if (kPositionCells[i].Valid()) m_phase2[i] = static_cast<uint8_t>(kPositionCells[i].column * 8);
      break;
    default:
      break;
  }
  uint32_t index = 0;
  for (auto& c : m_colourIndex) {
    c = static_cast<uint8_t>(index);
    index = (index + kPrimeIndexSpacing) % kWheelSize;
  }
}

int KeyboardEffects::IntervalTicks(int mode, int speed) {
  if (mode == 16 || mode == 18) return 4;
  if (mode == kModeAudio) return 2;  // every pass in which the counter is past 1
  // Modes 26 and 27 take the intervals of modes 5 and 23, which are the common one.
  return 5 - std::clamp(speed, 0, 4);
}

bool KeyboardEffects::DrawsSequence(int mode) { return mode == kModeSequence || mode < 1 || mode > 30; }

void KeyboardEffects::SetCustomColour(int position, Rgb colour) {
  if (position >= 0 && static_cast<size_t>(position) < kFrameSize) m_custom[position] = colour;
}

Rgb KeyboardEffects::CustomColour(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= kFrameSize) return Rgb{};
  return m_custom[position];
}

uint8_t KeyboardEffects::ColourIndex(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= kFrameSize) return 0;
  return m_colourIndex[position];
}

bool KeyboardEffects::MasksEmpty() const {
  for (const auto& mask : m_masks)
    for (uint8_t bits : mask)
      if (bits) return false;
  return true;
}

// ---- helpers -------------------------------------------------------------------------------

Rgb KeyboardEffects::KeyColour(uint8_t position) const {
  return MultiColour() ? Wheel(m_colourIndex[position]) : UserColour();
}

void KeyboardEffects::Set(uint8_t position, Rgb colour, uint8_t alpha) {
  if (position < kFrameSize) m_frame[position] = WithAlpha(colour, alpha);
}

void KeyboardEffects::SetCell(size_t column, size_t row, Rgb colour, uint8_t alpha) {
  Set(kColumnTable[column][row], colour, alpha);
}

void KeyboardEffects::FadeAll(int mode) {
  for (auto& level : m_fade.levels) level = FadeKeyLevel(level, mode);
}

void KeyboardEffects::PaintByIntensity(bool wheelOnly) {
  const uint8_t brightness = Brightness();
  // Two plain loops rather than a colour choice inside one: GCC 12 at -O2 vectorises the
  // combined loop wrongly (every entry came out 0, 0, 0, 0).
  if (wheelOnly || MultiColour()) {
    for (size_t i = 0; i < kFrameSize; ++i)
      m_frame[i] = WithAlpha(Wheel(m_colourIndex[i]), ScaleLevel(m_fade.levels[i], brightness));
  } else {
    const Rgb colour = UserColour();
    for (size_t i = 0; i < kFrameSize; ++i) m_frame[i] = WithAlpha(colour, ScaleLevel(m_fade.levels[i], brightness));
  }
}

uint8_t KeyboardEffects::RandomWheelIndex() { return static_cast<uint8_t>(m_random() % kWheelSize); }

uint8_t KeyboardEffects::RandomPosition() { return kRowOrder[m_random() % kRowOrder.size()]; }

void KeyboardEffects::SeedRipple(size_t column, uint8_t rowBits) {
  if (column >= kColumns) return;
  for (auto& mask : m_masks) mask[column] |= rowBits & kAllRows;
}

void KeyboardEffects::SpreadRipple(bool bounce) {
  Masks next{};
  constexpr size_t last = kColumns - 1;
  for (size_t c = 0; c < kColumns; ++c) {
    // Left and right: one column on, one row wider. At an edge a bouncing wave turns round.
    if (const uint8_t left = m_masks[0][c]) {
      if (c > 0)
        next[0][c - 1] |= WidenRows(left);
      else if (bounce)
        next[1][1] |= WidenRows(left);
    }
    if (const uint8_t right = m_masks[1][c]) {
      if (c < last)
        next[1][c + 1] |= WidenRows(right);
      else if (bounce)
        next[0][last - 1] |= WidenRows(right);
    }
    // Up and down: one row on (bits leave past the top and bottom rows), one column wider.
    const uint8_t up = static_cast<uint8_t>(m_masks[2][c] >> 1);
    const uint8_t down = static_cast<uint8_t>((m_masks[3][c] << 1) & kAllRows);
    for (size_t k = (c > 0 ? c - 1 : c); k <= std::min(c + 1, last); ++k) {
      next[2][k] |= up;
      next[3][k] |= down;
    }
  }
  m_masks = next;
}

void KeyboardEffects::LightMasks() {
  for (size_t c = 0; c < kColumns; ++c) {
    uint8_t bits = 0;
    for (const auto& mask : m_masks) bits |= mask[c];
    for (size_t r = 0; r < kRows; ++r)
      if (bits & (1u << r)) {
        const uint8_t p = kColumnTable[c][r];
        if (p < kFrameSize) m_fade.levels[p] = 255;
      }
  }
}

// ---- frames --------------------------------------------------------------------------------

void KeyboardEffects::DrawFrame(Frame& frame, uint64_t nowMs) {
  const int mode = m_settings.SelectItem;
  switch (mode) {
    case 1: DrawColumnWave(7, 7); break;
    case 2: DrawColumnWave(2, 4); break;
    case 3: DrawRowOrderWave(); break;
    case 4: EffectSpectrum(m_frame, kFrameSize, m_settings, m_base, nowMs); break;
    case 5: DrawBreathingColumns(); break;
    case 6: DrawStaticRings(); break;
    case 7:
    case 25: DrawReactiveHold(); break;
    case 8: DrawRippleFrame(true, false); break;
    case 9: DrawPressedKeys(); break;
    case 10: DrawSparkle(); break;
    case 11: DrawOwnWheel(); break;
    case 12: DrawRowBands(); break;
    case 13: DrawRippleFrame(m_frameCounter % 2 == 0, false); break;
    case 14: DrawScript(); break;
    case 15: DrawTwinkle(true); break;
    case 16: DrawRippleFrame(true, true); break;
    case 17: DrawColourTurns(); break;
    case 18: DrawRingWaves(); break;
    case 20: DrawCustomColours(); break;
    case 21: DrawSnake(); break;
    case 22: DrawTwinkle(false); break;
    case 23: EffectBlink(m_frame, kFrameSize, m_settings, m_base, nowMs); break;
    case 24: DrawGroups(); break;
    case 26: EffectPaletteBreathing(m_frame, kFrameSize, m_settings, m_base, nowMs); break;
    case 27: EffectPaletteBlink(m_frame, kFrameSize, m_settings, m_base, nowMs); break;
    case 28: EffectOff(m_frame, kFrameSize, m_settings, m_base, nowMs); break;
    case kModeAudio: DrawAudio(); break;
    case kModeFedColour: DrawFedColour(); break;
    default:  // 19 and every number without a generator
      if (m_sequence)
        m_sequence->Draw(m_frame, kFrameSize, m_settings.Speed, nowMs);
      else
        std::fill(m_frame.begin(), m_frame.end(), Rgba{});
      break;
  }
  ++m_frameCounter;
  frame = m_frame;
}

// Modes 1 and 2: each column takes the wheel at phase + offset × column (MultiColor), or the
// user colour under the rise-and-fall curve at phase + curveOffset × column. The phase moves
// one step per frame in the direction of Fx, over the wheel or over the curve.
void KeyboardEffects::DrawColumnWave(int offsetPerColumn, int curveOffsetPerColumn) {
  m_base.phase = StepWavePhase(m_settings, m_base.phase);
  const int offset = MultiColour() ? offsetPerColumn : curveOffsetPerColumn;
  for (size_t c = 0; c < kColumns; ++c) {
    const Rgba value = WaveColour(m_settings, static_cast<uint32_t>(m_base.phase + offset * static_cast<int>(c)));
    for (size_t r = 0; r < kRows; ++r) {
      const uint8_t p = kColumnTable[c][r];
      if (p < kFrameSize) m_frame[p] = value;
    }
  }
}

// Mode 3: the wave of mode 1 along the 126 positions row by row, 5 steps per key.
void KeyboardEffects::DrawRowOrderWave() {
  m_base.phase = StepWavePhase(m_settings, m_base.phase);
  for (size_t k = 0; k < kRowOrder.size(); ++k)
    if (kRowOrder[k] < kFrameSize) m_frame[kRowOrder[k]] = WaveColour(m_settings, static_cast<uint32_t>(m_base.phase + 5 * k));
}

// Mode 5: all keys breathe together; with MultiColor column c shows wheel entry 7c.
void KeyboardEffects::DrawBreathingColumns() {
  m_base.phase = StepPhase(true, 128, m_base.phase, 1);
  const uint8_t alpha = ScaleLevel(kBreathingCurve[m_base.phase], Brightness());
  for (size_t c = 0; c < kColumns; ++c) {
    const Rgb colour = MultiColour() ? Wheel(static_cast<uint32_t>(7 * c)) : UserColour();
    for (size_t r = 0; r < kRows; ++r) SetCell(c, r, colour, alpha);
  }
}

// Mode 6: with MultiColor the rings take wheel entries 138, 126, ... from the centre out.
void KeyboardEffects::DrawStaticRings() {
  const uint8_t brightness = Brightness();
  if (!MultiColour()) {
    for (auto& e : m_frame) e = WithAlpha(UserColour(), brightness);
    return;
  }
  for (size_t k = 0; k < kRingCount; ++k) {
    const Rgb colour = Wheel(static_cast<uint32_t>(138 - 12 * k));
    for (size_t i = 0; i < kRings[k].size; ++i) Set(kRings[k].positions[i], colour, brightness);
  }
}

// Modes 7 and 25: a held key brightens by 15 per frame, a released one dims by 20.
void KeyboardEffects::DrawReactiveHold() {
  for (size_t i = 0; i < kFrameSize; ++i) {
    uint8_t& level = m_fade.levels[i];
    level = m_held[i] ? static_cast<uint8_t>(std::min(255, level + 15))
                      : static_cast<uint8_t>(std::max(0, level - 20));
  }
  PaintByIntensity();
}

// Modes 8, 13 and 16: lit cells of the masks get full intensity, then the masks move on.
void KeyboardEffects::DrawRippleFrame(bool spreadNow, bool bounce) {
  const int mode = m_settings.SelectItem;
  FadeAll(mode);
  LightMasks();
  if (spreadNow) SpreadRipple(bounce);
  // Mode 13's ripple starts again from column 10 once the last one has left the board.
  if (mode == 13 && MasksEmpty()) SeedRipple(10, kAllRows);
  PaintByIntensity();
}

// Mode 9: keys pressed since the last frame light up and then fade.
void KeyboardEffects::DrawPressedKeys() {
  FadeAll(9);
  LightMasks();
  for (auto& mask : m_masks) mask.fill(0);
  PaintByIntensity();
}

// Mode 10: six random keys flare in a random wheel colour each frame (whatever MultiColor
// says); all fade.
void KeyboardEffects::DrawSparkle() {
  FadeAll(10);
  for (int i = 0; i < 6; ++i) {
    const uint8_t p = RandomPosition();
    m_fade.levels[p] = 255;
    m_colourIndex[p] = RandomWheelIndex();
  }
  PaintByIntensity(true);
}

// Mode 11: every key walks the wheel from its own index.
void KeyboardEffects::DrawOwnWheel() {
  const uint8_t brightness = Brightness();
  for (size_t i = 0; i < kFrameSize; ++i) {
    m_colourIndex[i] = static_cast<uint8_t>((m_colourIndex[i] + 1) % kWheelSize);
    m_frame[i] = WithAlpha(Wheel(m_colourIndex[i]), brightness);
  }
}

// Mode 12: row r shows the wheel at phase + 24r.
void KeyboardEffects::DrawRowBands() {
  m_base.phase = StepPhase(m_settings.Fx != 0, kWheelSize, m_base.phase, 1);
  const uint8_t brightness = Brightness();
  for (size_t r = 0; r < kRows; ++r) {
    const Rgb colour = Wheel(static_cast<uint32_t>(m_base.phase + 24 * r));
    for (size_t c = 0; c < kColumns; ++c) SetCell(c, r, colour, brightness);
  }
}

void KeyboardEffects::DrawScript() {
  FadeAll(14);
  auto light = [this](uint8_t p, uint32_t wheelIndex) {
    if (p >= kFrameSize) return;
    m_fade.levels[p] = 255;
    m_colourIndex[p] = static_cast<uint8_t>(wheelIndex % kWheelSize);
  };
  switch (m_scriptStage) {
    case 0:  // pairs from both ends of the path, meeting in the middle
      light(kSerpentinePath[m_scriptStep], m_scriptStep * 3u);
      light(kSerpentinePath[kSerpentinePath.size() - 1 - m_scriptStep], m_scriptStep * 3u + 96);
      if (++m_scriptStep >= kSweepSteps) m_scriptStage = 1, m_scriptStep = 0;
      break;
    case 1: {  // a 3 × 2 block moving right, alternating between the upper and lower rows
      const size_t column = 1 + m_scriptStep;
      const size_t row = (m_scriptStep % 2 == 0) ? 1 : 3;
      for (size_t c = column; c < std::min(column + 3, kColumns); ++c)
        for (size_t r = row; r < row + 2; ++r) light(kColumnTable[c][r], m_scriptStep * 9u);
      if (++m_scriptStep >= kBurstSteps) {
        m_scriptStage = 2;
        m_scriptStep = 0;
        const Cell start = kPositionCells[kScriptRippleKey];
        SeedRipple(start.column, static_cast<uint8_t>(1u << start.row));
      }
      break;
    }
    default:  // the ripple runs until it has left the board, then the script repeats
      LightMasks();
      SpreadRipple(false);
      if (MasksEmpty()) m_scriptStage = 0, m_scriptStep = 0;
      break;
  }
  PaintByIntensity();
}

// Modes 15 and 22: every key's phase runs over 192 steps of a rise and fall; at the end of a
// round the key takes a new random wheel index, whose colour it shows. Mode 15 keeps the curve
// value as the key's intensity.
void KeyboardEffects::DrawTwinkle(bool intensityAlpha) {
  const uint8_t brightness = Brightness();
  for (uint8_t p : kRowOrder) {
    uint8_t& phase = m_phase2[p];
    if (++phase >= kWheelSize) {
      phase = 0;
      m_colourIndex[p] = RandomWheelIndex();
    }
    const uint8_t curve = kRiseFallCurve[phase / 2];
    if (intensityAlpha) {
      m_fade.levels[p] = curve;
      m_frame[p] = WithAlpha(Wheel(m_colourIndex[p]), ScaleLevel(m_fade.levels[p], brightness));
    } else {
      m_frame[p] = WithAlpha(Wheel(m_colourIndex[p]), ScaleLevel(curve, brightness));
    }
  }
}

// Mode 17: all keys one colour, rising and falling once per colour of the turn list.
void KeyboardEffects::DrawColourTurns() {
  const uint32_t steps = kRiseFallCurve.size();
  const uint8_t colour = kTurnColours[(m_frameCounter / steps) % kTurnColours.size()];
  const uint8_t alpha = ScaleLevel(kRiseFallCurve[m_frameCounter % steps], Brightness());
  for (auto& e : m_frame) e = WithAlpha(Wheel(colour), alpha);
}

// Mode 18: ring k shows what the centre ring showed 16 frames per ring earlier.
void KeyboardEffects::DrawRingWaves() {
  m_base.phase = StepPhase(true, kWheelSize, m_base.phase, 1);
  const uint8_t brightness = Brightness();
  for (size_t k = 0; k < kRingCount; ++k) {
    const Rgb colour = Wheel(static_cast<uint32_t>(m_base.phase + kWheelSize * 2 - 16 * k));
    for (size_t i = 0; i < kRings[k].size; ++i) Set(kRings[k].positions[i], colour, brightness);
  }
}

void KeyboardEffects::DrawCustomColours() {
  const uint8_t brightness = Brightness();
  for (size_t i = 0; i < kFrameSize; ++i) m_frame[i] = WithAlpha(m_custom[i], brightness);
}

// Mode 21: the head runs along the serpentine path and turns round at its ends.
void KeyboardEffects::DrawSnake() {
  FadeAll(21);
  constexpr uint8_t last = kSerpentinePath.size() - 1;
  if (m_snakeHead > last) m_snakeHead = last;
  const uint8_t p = kSerpentinePath[m_snakeHead];
  m_fade.levels[p] = 255;
  m_colourIndex[p] = static_cast<uint8_t>((m_frameCounter * 2) % kWheelSize);
  if (m_direction) {
    if (m_snakeHead == last) m_direction = false, --m_snakeHead;
    else ++m_snakeHead;
  } else {
    if (m_snakeHead == 0) m_direction = true, ++m_snakeHead;
    else --m_snakeHead;
  }
  PaintByIntensity();
}

// Mode 24: a new group of 12 keys (row order) lights every few frames; lit keys fade by 5
// per frame while their wheel index moves on by 3.
void KeyboardEffects::DrawGroups() {
  constexpr size_t groups = (kRowOrder.size() + kGroupSize - 1) / kGroupSize;
  if (m_frameCounter % kFramesPerGroup == 0) {
    const size_t first = (m_group % groups) * kGroupSize;
    for (size_t k = first; k < std::min(first + kGroupSize, kRowOrder.size()); ++k)
      m_fade.levels[kRowOrder[k]] = 255;
    m_group = static_cast<uint8_t>((m_group + 1) % groups);
  }
  for (size_t i = 0; i < kFrameSize; ++i) {
    uint8_t& level = m_fade.levels[i];
    if (level == 0) continue;
    level = level > kGroupFade ? level - kGroupFade : 0;
    m_colourIndex[i] = static_cast<uint8_t>((m_colourIndex[i] + kGroupIndexStep) % kWheelSize);
  }
  PaintByIntensity(true);
}

void KeyboardEffects::DrawFedColour() {
  const Rgb colour{ClampByte(m_fed[0]), ClampByte(m_fed[1]), ClampByte(m_fed[2])};
  for (auto& e : m_frame) e = WithAlpha(colour, Brightness());
}

// ---- key events and feeds ------------------------------------------------------------------

void KeyboardEffects::OnKeyEvent(int position, int event) {
  if (position < 0 || static_cast<size_t>(position) >= kFrameSize) return;
  if (event != kKeyPressed && event != kKeyReleased) return;
  const auto p = static_cast<uint8_t>(position);
  const Cell cell = kPositionCells[p];
  switch (m_settings.SelectItem) {
    case 7:
      ReactiveKey(p, event);
      break;
    case 25: {
      ReactiveKey(p, event);
      if (!cell.Valid()) break;
      const int dc[4] = {-1, 1, 0, 0};
      const int dr[4] = {0, 0, -1, 1};
      for (int n = 0; n < 4; ++n) {
        const int c = cell.column + dc[n];
        const int r = cell.row + dr[n];
        if (c < 0 || c >= static_cast<int>(kColumns) || r < 0 || r >= static_cast<int>(kRows)) continue;
        const uint8_t q = kColumnTable[c][r];
        if (q >= kFrameSize) continue;
        ReactiveKey(q, event);
        if (event == kKeyPressed) m_colourIndex[q] = m_colourIndex[p];  // one splash, one colour
      }
      break;
    }
    case 8:
      if (event == kKeyPressed && cell.Valid()) SeedRipple(cell.column, static_cast<uint8_t>(1u << cell.row));
      break;
    case 9:
      if (event == kKeyPressed && cell.Valid()) m_masks[0][cell.column] |= static_cast<uint8_t>(1u << cell.row);
      break;
    default:
      break;
  }
}

void KeyboardEffects::ReactiveKey(uint8_t position, int event) {
  if (event == kKeyPressed) {
    m_fade.levels[position] = 255;
    m_colourIndex[position] = RandomWheelIndex();
    m_held[position] = 1;
  } else {
    m_held[position] = 0;
  }
}

void KeyboardEffects::FeedColour(std::span<const int32_t> values) {
  m_fed.fill(0);
  std::copy_n(values.begin(), std::min(values.size(), m_fed.size()), m_fed.begin());
}

}  // namespace lumvey::lighting
