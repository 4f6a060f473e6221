#include "devices/lighting/effect_sequence.h"

#include <algorithm>

#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {
namespace {

// Step kinds.
constexpr uint8_t kKindBreathing = 0;
constexpr uint8_t kKindStatic = 1;
constexpr uint8_t kKindBlink = 2;
constexpr uint8_t kKindWave = 4;
constexpr uint8_t kKindSpectrum = 5;

constexpr int kWaveSpacing = 12;  // wheel entries (or curve steps) between neighbouring LEDs

// A step's direction byte set means backwards, for every kind; the base effects step forward
// when Fx is set.
LightInfoRecord SettingsOf(const CustomLightStep& step) {
  LightInfoRecord s{};
  s.Light = step.LEDBrightness;
  s.Speed = step.LEDSpeed;
  s.Fx = step.LEDDirection == 0 ? 1 : 0;
  s.MultiColor = step.LEDMultiColor;
  s.Red = step.red;
  s.Green = step.green;
  s.Blue = step.blue;
  return s;
}

// With MultiColor the LEDs show wheel colours 12 entries apart; otherwise the step's colour
// under the rise-and-fall curve, 12 steps apart. The pattern moves one entry per frame,
// backwards when the step's direction byte is set.
void DrawWave(Frame& frame, size_t count, const CustomLightStep& step, BaseEffectState& state) {
  const bool multi = step.LEDMultiColor != 0;
  const uint8_t limit = multi ? kWheelSize : kRiseFallCurve.size();
  state.phase = StepPhase(step.LEDDirection == 0, limit, state.phase, 1);
  const uint8_t brightness = BrightnessOf(step.LEDBrightness);
  const Rgb colour{step.red, step.green, step.blue};
  for (size_t i = 0; i < count; ++i) {
    const size_t at = state.phase + kWaveSpacing * i;
    frame[i] = multi ? WithAlpha(Wheel(static_cast<uint32_t>(at)), brightness)
                     : WithAlpha(colour, static_cast<uint8_t>(
                                             kRiseFallCurve[at % kRiseFallCurve.size()] * brightness / 256));
  }
}

}  // namespace

void EffectSequence::Load(std::vector<CustomLightStep> steps) {
  m_steps = std::move(steps);
  m_step = 0;
  m_started = false;
  m_drawn = false;
  m_state = {};
}

void EffectSequence::StartStep(size_t index, uint64_t nowMs) {
  m_step = index;
  m_stepStartMs = nowMs;
  m_drawn = false;
  m_state = {};
}

void EffectSequence::Draw(Frame& frame, size_t ledCount, uint8_t deviceSpeed, uint64_t nowMs) {
  const size_t count = std::min(ledCount, kFrameSize);
  if (m_steps.empty()) {
    std::fill_n(frame.begin(), count, Rgba{});
    return;
  }
  if (!m_started) {
    StartStep(0, nowMs);
    m_started = true;
  } else {
    // One step further at most per draw, so a list of zero-length steps cannot spin here.
    const int64_t duration = std::max<int32_t>(m_steps[m_step].Time, 0);
    if (nowMs < m_stepStartMs) m_stepStartMs = nowMs;
    if (nowMs - m_stepStartMs >= static_cast<uint64_t>(duration))
      StartStep((m_step + 1) % m_steps.size(), nowMs);
  }

  const CustomLightStep& step = m_steps[m_step];
  if (m_drawn && nowMs >= m_lastDrawMs && nowMs - m_lastDrawMs < SlowPasses(step.LEDSpeed)) return;
  m_drawn = true;
  m_lastDrawMs = nowMs;

  LightInfoRecord settings = SettingsOf(step);
  switch (step.LEDREGMode) {
    case kKindBreathing:
      EffectBreathing(frame, count, settings, m_state, nowMs);
      break;
    case kKindStatic:
      EffectStatic(frame, count, settings, m_state, nowMs);
      break;
    case kKindBlink:
      settings.Speed = deviceSpeed;  // the blink keeps the device's pace, not the step's
      EffectBlink(frame, count, settings, m_state, nowMs);
      break;
    case kKindWave:
      DrawWave(frame, count, step, m_state);
      break;
    case kKindSpectrum:
      EffectSpectrum(frame, count, settings, m_state, nowMs);
      break;
    default:  // a kind this program does not know: dark rather than a stale picture
      EffectOff(frame, count, settings, m_state, nowMs);
      break;
  }
}

}  // namespace lumvey::lighting
