/*
 * Computes whole-frame colours for the shared light effects; each effect is called once per step
 * with the frame, the LED count, the light settings, its own BaseEffectState and the time in
 * milliseconds. Breathing and spectrum advance a phase through StepPhase, in the direction that Fx
 * gives, and index the light tables with it. The blink effects toggle on elapsed time instead.
 * Brightness goes either into the alpha of a full colour or into a curve value scaled by
 * ScaleLevel. FadeLevels holds the decaying per-position intensities and the ring of the reactive
 * and wave effects, and FadeKeyLevel gives one decay step.
 */
#include "devices/lighting/base_effects.h"

#include <algorithm>

#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {
namespace {

// No write goes past the frame, whatever LED count a device reports.
size_t Bound(size_t ledCount) { return std::min(ledCount, kFrameSize); }

void Fill(Frame& frame, size_t ledCount, Rgba value) {
  std::fill_n(frame.begin(), Bound(ledCount), value);
}

Rgb UserColour(const LightInfoRecord& s) { return Rgb{s.Red, s.Green, s.Blue}; }

// Shared by the two breathing effects: one phase step, and on each return to phase 0 the
// colour index moves on, wrapping once it has passed `lastIndex`.
void BreathingStep(const LightInfoRecord& settings, BaseEffectState& state, uint8_t indexStep,
                   uint8_t lastIndex) {
  // The breathing phase runs over 128 steps, and the colour changes only when the phase comes back
  // to 0.
  state.phase = StepPhase(settings.Fx != 0, 128, state.phase, 1);
  if (state.phase == 0) {
    const unsigned next = unsigned{state.colourIndex} + indexStep;
    // With step 16 and last index 192, the index runs 0, 16, …, 192 and then returns to 0; with
    // step 1 and last index 3, it runs 0, 1, 2, 3, 0.
    state.colourIndex = next > lastIndex ? 0 : static_cast<uint8_t>(next);
  }
}

// Shared by the two blink effects: true when the light toggled at this call.
bool BlinkStep(const LightInfoRecord& settings, BaseEffectState& state, uint64_t nowMs) {
  if (nowMs < state.lastToggleMs) state.lastToggleMs = nowMs;  // the clock went back
  // A state that has never toggled (time 0 and off) turns on at once instead of waiting one
  // interval.
  const bool firstCall = state.lastToggleMs == 0 && !state.blinkOn;
  // The subtraction cannot wrap because the clamp above keeps nowMs at or after lastToggleMs.
  if (!firstCall && nowMs - state.lastToggleMs < BlinkIntervalMs(settings.Speed)) return false;
  state.blinkOn = !state.blinkOn;
  state.lastToggleMs = nowMs;
  return true;
}

}  // namespace

uint8_t StepPhase(bool forward, uint8_t limit, uint8_t phase, uint8_t increment) {
  if (limit == 0) return 0;
  // A backward wrap lands on limit - increment, or on 0 when the increment exceeds the limit.
  const uint8_t wrapBack = limit >= increment ? static_cast<uint8_t>(limit - increment) : 0;
  if (forward) {
    // With limit 128, phase 127 and increment 1, the sum is 128, which wraps to 0.
    const unsigned next = unsigned{phase} + increment;
    return next >= limit ? 0 : static_cast<uint8_t>(next);
  }
  // With limit 128 and increment 1, phase 0 wraps to 127. A phase of 200 becomes 199, which is
  // also past the limit and so wraps to 127.
  if (phase < increment) return wrapBack;
  const uint8_t next = static_cast<uint8_t>(phase - increment);
  return next >= limit ? wrapBack : next;  // a phase left over from a longer cycle
}

uint8_t ScaleLevel(unsigned value, uint8_t brightness) {
  // 200 at brightness 128 gives 200 × 128 / 256 = 100, and 255 at brightness 255 gives 254.
  return static_cast<uint8_t>(std::min(value, 255u) * brightness / 256);
}

uint8_t StepWavePhase(const LightInfoRecord& settings, uint8_t phase) {
  // The cycle length depends on MultiColor.
  const uint8_t limit = settings.MultiColor ? kWheelSize : kRiseFallCurve.size();
  return StepPhase(settings.Fx != 0, limit, phase, 1);
}

Rgba WaveColour(const LightInfoRecord& settings, uint32_t at) {
  const uint8_t brightness = BrightnessOf(settings.Light);
  if (settings.MultiColor) return WithAlpha(Wheel(at), brightness);
  // The curve index wraps modulo the curve size, so `at` may run past one cycle.
  return WithAlpha(UserColour(settings), ScaleLevel(kRiseFallCurve[at % kRiseFallCurve.size()], brightness));
}

void EffectBreathing(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                     BaseEffectState& state, uint64_t) {
  BreathingStep(settings, state, 16, kWheelSize);
  const Rgb colour = settings.MultiColor ? kSpectrum[std::min<size_t>(state.colourIndex, kWheelSize)]
                                         : UserColour(settings);
  // The breathing curve value scaled by the brightness becomes the alpha, so the alpha carries
  // both the breath and the brightness.
  Fill(frame, ledCount, WithAlpha(colour, ScaleLevel(kBreathingCurve[state.phase], BrightnessOf(settings.Light))));
}

void EffectPaletteBreathing(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                            BaseEffectState& state, uint64_t) {
  BreathingStep(settings, state, 1, 3);
  const Rgb colour = kPalette[state.colourIndex % kPalette.size()];
  Fill(frame, ledCount, WithAlpha(colour, ScaleLevel(kBreathingCurve[state.phase], BrightnessOf(settings.Light))));
}

void EffectStatic(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                  BaseEffectState&, uint64_t) {
  Fill(frame, ledCount, WithAlpha(UserColour(settings), BrightnessOf(settings.Light)));
}

void EffectSpectrum(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                    BaseEffectState& state, uint64_t) {
  state.phase = StepPhase(settings.Fx != 0, kWheelSize, state.phase, 1);
  // Spectrum moves one wheel entry per step, and its alpha is the plain brightness.
  Fill(frame, ledCount, WithAlpha(kSpectrum[state.phase], BrightnessOf(settings.Light)));
}

void EffectBlink(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                 BaseEffectState& state, uint64_t nowMs) {
  if (BlinkStep(settings, state, nowMs)) {
    // Each toggle, whether on or off, moves the multicolour wheel position on by 16, wrapping to 0
    // at kWheelSize.
    const unsigned next = unsigned{state.phase} + 16;
    state.phase = next >= kWheelSize ? 0 : static_cast<uint8_t>(next);
  }
  if (!state.blinkOn) {
    Fill(frame, ledCount, Rgba{});
    return;
  }
  const Rgb colour = settings.MultiColor ? Wheel(state.phase) : UserColour(settings);
  Fill(frame, ledCount, WithAlpha(colour, BrightnessOf(settings.Light)));
}

void EffectPaletteBlink(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                        BaseEffectState& state, uint64_t nowMs) {
  // Each toggle moves the palette phase through 0..3, and the modulo below keeps the index inside
  // the palette.
  if (BlinkStep(settings, state, nowMs)) state.phase = state.phase >= 3 ? 0 : state.phase + 1;
  if (!state.blinkOn) {
    Fill(frame, ledCount, Rgba{});
    return;
  }
  Fill(frame, ledCount, WithAlpha(kPalette[state.phase % kPalette.size()], BrightnessOf(settings.Light)));
}

void EffectOff(Frame& frame, size_t ledCount, const LightInfoRecord&, BaseEffectState&, uint64_t) {
  Fill(frame, ledCount, Rgba{});
}

uint8_t FadeKeyLevel(uint8_t level, int mode) {
  struct Step {
    uint8_t from;  // the step applies to levels >= from
    uint8_t minus;
  };
  // Each table runs from the highest band down; level 0 stays 0 in every mode.
  static constexpr Step kMode0[] = {{128, 40}, {64, 30}, {32, 15}, {17, 8}, {1, 1}};
  static constexpr Step kMode29[] = {{144, 45}, {128, 40}, {112, 35}, {96, 30}, {80, 25},
                                     {64, 20},  {32, 10},  {17, 5},   {1, 1}};
  static constexpr Step kOther[] = {{128, 40}, {64, 30}, {32, 10}, {17, 8}, {1, 1}};
  // Bands are tested from the top, and the first band the level reaches gives the decrement. In
  // mode 0, 200 becomes 160, 20 becomes 12 and 5 becomes 4. The last band subtracts 1, so every
  // level ends at 0.
  auto apply = [level](const auto& table) -> uint8_t {
    for (const Step& s : table)
      if (level >= s.from) return static_cast<uint8_t>(level - s.minus);
    return 0;
  };
  if (mode == 0) return apply(kMode0);
  // In mode 29, 150 becomes 105 and 100 becomes 70.
  if (mode == 29) return apply(kMode29);
  return apply(kOther);
}

void FadeLevels::RingToLevels() {
  // Only the first 9 ring bytes seed levels; a zero byte leaves its level to go on decaying.
  for (size_t i = 0; i < 9; ++i)
    if (ring[i] != 0) levels[i] = 255;
}

void FadeLevels::RotateRing(int direction) {
  // Rotating the reverse range by one moves the last byte to the front, so {a, b, …, w} becomes
  // {w, a, b, …}.
  if (direction != 0)
    std::rotate(ring.rbegin(), ring.rbegin() + 1, ring.rend());
  else
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
}

void FadeLevels::Clear() {
  levels.fill(0);
  ring.fill(0);
}

}  // namespace lumvey::lighting
