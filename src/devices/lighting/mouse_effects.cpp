/*
 * Builds the mouse's mode table and supplies the generators that its rows point to. The table has
 * ten rows, and each row pairs a mode with the shared interval list, a generator and, for the flow
 * only, a priming step. Generators receive the table as ModeTableEffects and cast it back to
 * MouseEffects, which gives them the wave phase, the flow's ring and levels, and the per-LED flash
 * state and level. The base modes go through DrawBase, which hands the mouse's frame, LED count,
 * settings and base state to a shared effect function. ResetEffectState clears this mouse state
 * after the table's own, and a click seeds the flash that RenderClickFlash then steps frame by
 * frame.
 */
#include "devices/lighting/mouse_effects.h"

#include <algorithm>

#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {
namespace {

// The table's generators run only for MouseEffects (its constructor hands them the table).
MouseEffects& Mouse(ModeTableEffects& effects) { return static_cast<MouseEffects&>(effects); }

// Each instantiation wraps one base effect, so every table row holds a plain function pointer with
// the generator signature.
template <void (*Effect)(Frame&, size_t, const LightInfoRecord&, BaseEffectState&, uint64_t)>
void DrawBase(ModeTableEffects& effects, uint64_t nowMs) {
  MouseEffects& mouse = Mouse(effects);
  Effect(mouse.FrameRef(), mouse.LedCount(), mouse.Settings(), mouse.Base(), nowMs);
}

// The flow's ring starts with one lit byte, at the group the pulse enters by (the first with
// Fx set, the last without): one pulse per turn of the ring (23 frames), of which it spends
// seven in the groups. An empty ring would keep the mode dark for ever.
void PrimeMouseFlow(ModeTableEffects& effects) {
  FadeLevels& flow = Mouse(effects).Flow();
  flow.Clear();
  // With Fx set the lit byte sits at index 0, the first group; without Fx it sits at index 6, the
  // last group.
  flow.ring[effects.Settings().Fx != 0 ? 0 : kMouseGroupCount - 1] = 1;
}

// Every LED of group g that the mouse has.
template <typename Fn>
void ForGroupLeds(const ModeTableEffects& effects, size_t group, Fn&& fn) {
  const MouseLedGroup& members = kMouseLedGroups[group];
  // Members at or past the LED count are skipped. For example, with a LED count of 7, group 0
  // lights only LED 0 (13 is skipped), and the last group lights only LED 6.
  for (size_t k = 0; k < members.size; ++k)
    if (members.leds[k] < effects.LedCount()) fn(size_t{members.leds[k]});
}

// Every mouse mode shares this list. The engine's counter steps once per 2 ms, so an interval of
// 28 draws a frame about every 56 ms and an interval of 7 about every 14 ms.
constexpr std::array<uint8_t, 5> kMouseIntervals = {28, 23, 18, 13, 7};

// Rows follow the MouseMode order 0..9. Only the flow has a prime step, so each reset of the flow
// relights its pulse.
constexpr std::array<ModeRow, 10> kMouseModes = {{
    {kMouseWave, kMouseIntervals, &RenderMouseWave, nullptr},
    {kMouseSpectrum, kMouseIntervals, &DrawBase<EffectSpectrum>, nullptr},
    {kMouseBreathing, kMouseIntervals, &DrawBase<EffectBreathing>, nullptr},
    {kMouseStatic, kMouseIntervals, &DrawBase<EffectStatic>, nullptr},
    {kMouseBlink, kMouseIntervals, &DrawBase<EffectBlink>, nullptr},
    {kMouseFlow, kMouseIntervals, &RenderMouseFlow, &PrimeMouseFlow},
    {kMouseClickFlash, kMouseIntervals, &RenderClickFlash, nullptr},
    {kMousePaletteBreathing, kMouseIntervals, &DrawBase<EffectPaletteBreathing>, nullptr},
    {kMousePaletteBlink, kMouseIntervals, &DrawBase<EffectPaletteBlink>, nullptr},
    {kMouseOff, kMouseIntervals, &DrawBase<EffectOff>, nullptr},
}};

}  // namespace

MouseEffects::MouseEffects(size_t ledCount, uint32_t seed)
    : ModeTableEffects(kMouseModes, ledCount), m_random(seed) {}

void MouseEffects::ResetEffectState() {
  // The table's reset runs first. Then the mouse's own state is cleared: the base phase and colour
  // index, the flow's levels and ring, and every LED's flash back to idle at level 0.
  ModeTableEffects::ResetEffectState();
  m_base = {};
  m_flow.Clear();
  m_flashState.fill(kFlashIdle);
  m_flashLevel.fill(0);
}

void MouseEffects::OnKeyEvent(int /*position*/, int event) {
  // The position is ignored because the flash always covers the whole mouse. Non-click events, and
  // clicks in any mode but click flash, leave the state untouched.
  if (event != kMouseClickEvent || Settings().SelectItem != kMouseClickFlash) return;
  for (size_t led = 0; led < LedCount(); ++led) {
    FlashState(led) = kFlashRising;
    FlashLevel(led) = 255;
    // Each LED draws its own random wheel index, so with MultiColor the LEDs flash in different
    // colours.
    ColourIndex(led) = static_cast<uint8_t>(m_random() % kWheelSize);
  }
}

void RenderMouseWave(ModeTableEffects& effects, uint64_t /*nowMs*/) {
  MouseEffects& mouse = Mouse(effects);
  BaseEffectState& base = mouse.Base();
  // Group g reads the wave 7 phase steps after group g-1, so group 3 sits at phase + 21.
  base.phase = StepWavePhase(mouse.Settings(), base.phase);
  for (size_t g = 0; g < kMouseGroupCount; ++g) {
    const Rgba value = WaveColour(mouse.Settings(), base.phase + kMouseWaveGroupOffset * g);
    ForGroupLeds(mouse, g, [&](size_t led) { mouse.FrameRef()[led] = value; });
  }
}

void RenderMouseFlow(ModeTableEffects& effects, uint64_t /*nowMs*/) {
  MouseEffects& mouse = Mouse(effects);
  const LightInfoRecord& settings = mouse.Settings();
  const bool forward = settings.Fx != 0;
  BaseEffectState& base = mouse.Base();
  base.phase = StepPhase(forward, kWheelSize, base.phase, 1);

  FadeLevels& flow = mouse.Flow();
  // The decay runs before the ring relights its groups. The group under the pulse therefore shows
  // full intensity this frame, while the groups it left keep fading.
  for (size_t g = 0; g < kMouseGroupCount; ++g) flow.levels[g] = FadeKeyLevel(flow.levels[g], kMouseFlow);
  flow.RingToLevels();

  const uint8_t brightness = mouse.Alpha();
  for (size_t g = 0; g < kMouseGroupCount; ++g) {
    // A group's colour index is kept in the slot of its first LED. For example, group 2 hit by the
    // pulse at phase 10 takes (10 + 24) % kWheelSize = 34, and the loop below copies that index to
    // every member.
    uint8_t& index = mouse.ColourIndex(kMouseLedGroups[g].leds[0]);
    if (flow.ring[g] != 0)  // the pulse is in the group: it takes the colour it keeps while it fades
      index = static_cast<uint8_t>((base.phase + kMouseFlowGroupOffset * g) % kWheelSize);
    const Rgb colour = settings.MultiColor ? Wheel(index) : mouse.UserColour();
    const Rgba value = WithAlpha(colour, ScaleLevel(flow.levels[g], brightness));
    ForGroupLeds(mouse, g, [&](size_t led) {
      mouse.ColourIndex(led) = index;
      mouse.FrameRef()[led] = value;
    });
  }
  flow.RotateRing(forward ? 1 : 0);
}

void RenderClickFlash(ModeTableEffects& effects, uint64_t /*nowMs*/) {
  MouseEffects& mouse = Mouse(effects);
  const LightInfoRecord& settings = mouse.Settings();
  const uint8_t brightness = mouse.Alpha();
  for (size_t led = 0; led < mouse.LedCount(); ++led) {
    uint8_t& state = mouse.FlashState(led);
    uint8_t& level = mouse.FlashLevel(led);
    if (state == kFlashRising) {
      // A click sets the level to 255, so the first frame stays at 255 and turns falling at once.
      // The level then drops 240, 225, and so on, reaching idle after 17 more frames (255 / 15).
      level = static_cast<uint8_t>(std::min(255, level + kFlashStep));
      if (level == 255) state = kFlashFalling;
    } else if (state == kFlashFalling) {
      level = static_cast<uint8_t>(std::max(0, level - kFlashStep));
      if (level == 0) state = kFlashIdle;
    } else {
      // An idle LED is held at 0 even if its level still holds a value, so it stays dark until the
      // next click.
      level = 0;
    }
    // The wheel colour is the index drawn at the click, and it stays fixed for the whole flash.
    const Rgb colour = settings.MultiColor ? Wheel(mouse.ColourIndex(led)) : mouse.UserColour();
    mouse.FrameRef()[led] = WithAlpha(colour, ScaleLevel(level, brightness));
  }
}

}  // namespace lumvey::lighting
