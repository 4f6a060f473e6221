#include "devices/lighting/mouse_effects.h"

#include <algorithm>
#include <span>

#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {
namespace {

MouseEffects& Mouse(ModeTableEffects& effects) { return static_cast<MouseEffects&>(effects); }

template <void (*Effect)(Frame&, size_t, const LightInfoRecord&, BaseEffectState&, uint64_t)>
void DrawBase(ModeTableEffects& effects, uint64_t nowMs) {
  MouseEffects& mouse = Mouse(effects);
  Effect(mouse.FrameRef(), mouse.LedCount(), mouse.Settings(), mouse.Base(), nowMs);
}

constexpr std::array<ModeRow, 10> kMouseModes = {{
    {kMouseWave, {28, 23, 18, 13, 7}, &RenderMouseWave, nullptr},
    {kMouseSpectrum, {28, 23, 18, 13, 7}, &DrawBase<EffectSpectrum>, nullptr},
    {kMouseBreathing, {28, 23, 18, 13, 7}, &DrawBase<EffectBreathing>, nullptr},
    {kMouseStatic, {28, 23, 18, 13, 7}, &DrawBase<EffectStatic>, nullptr},
    {kMouseBlink, {28, 23, 18, 13, 7}, &DrawBase<EffectBlink>, nullptr},
    {kMouseFlow, {28, 23, 18, 13, 7}, &RenderMouseFlow, nullptr},
    {kMouseClickFlash, {28, 23, 18, 13, 7}, &RenderClickFlash, nullptr},
    {kMousePaletteBreathing, {28, 23, 18, 13, 7}, &DrawBase<EffectPaletteBreathing>, nullptr},
    {kMousePaletteBlink, {28, 23, 18, 13, 7}, &DrawBase<EffectPaletteBlink>, nullptr},
    {kMouseOff, {28, 23, 18, 13, 7}, &DrawBase<EffectOff>, nullptr},
}};

}  // namespace

MouseEffects::MouseEffects(size_t ledCount, uint32_t seed)
    : ModeTableEffects(kMouseModes, ledCount), m_random(seed) {}

void MouseEffects::ResetEffectState() {
  ModeTableEffects::ResetEffectState();
  m_base = {};
  m_flashState.fill(0);
  m_flashLevel.fill(0);
}

void MouseEffects::OnKeyEvent(int /*position*/, int event) {
  if (event != kMouseClickEvent || Settings().SelectItem != kMouseClickFlash) return;
  for (size_t led = 0; led < LedCount(); ++led) {
    FlashState(led) = 1;
    FlashLevel(led) = 255;
    ColourIndex(led) = static_cast<uint8_t>(NextRandom() % kWheelSize);
  }
}

void RenderMouseWave(ModeTableEffects& effects, uint64_t /*nowMs*/) {
  std::fill(effects.FrameRef().begin(), effects.FrameRef().end(), Rgba{});
}

void RenderMouseFlow(ModeTableEffects& effects, uint64_t /*nowMs*/) {
  std::fill(effects.FrameRef().begin(), effects.FrameRef().end(), Rgba{});
}

void RenderClickFlash(ModeTableEffects& effects, uint64_t /*nowMs*/) {
  std::fill(effects.FrameRef().begin(), effects.FrameRef().end(), Rgba{});
}

}  // namespace lumvey::lighting
