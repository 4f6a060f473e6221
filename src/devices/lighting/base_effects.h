#pragma once
// The effects every device family can show (breathing, palette breathing, static, spectrum,
// blink, palette blink, off), the phase stepping they share, and the per-position fade levels
// and ring buffer of the reactive effects. Each effect computes one frame over the first
// ledCount entries (at most the frame size) from the light settings and its own small state.
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/lighting/light_frame.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::lighting {

// Steps a phase by `increment`: forward it wraps to 0 on reaching `limit`; backward it wraps to
// limit - increment when it would go below 0. 8-bit arithmetic, as the effects keep phases.
uint8_t StepPhase(bool forward, uint8_t limit, uint8_t phase, uint8_t increment);

// An intensity (0..255, more counts as 255) shown at a brightness: value × brightness / 256.
uint8_t ScaleLevel(unsigned value, uint8_t brightness);

// The waves of the keyboard's columns and rows and of the mouse's LED groups. The phase moves
// one step in the direction of Fx, over the wheel (192) with MultiColor, else over the 96-step
// rise-and-fall curve.
uint8_t StepWavePhase(const LightInfoRecord& settings, uint8_t phase);
// The wave at `at` steps along: the wheel colour at the brightness level with MultiColor, else
// the user colour at the rise-and-fall curve's value there × the brightness level.
Rgba WaveColour(const LightInfoRecord& settings, uint32_t at);

struct BaseEffectState {
  uint8_t phase = 0;
  uint8_t colourIndex = 0;
  bool blinkOn = false;
  uint64_t lastToggleMs = 0;  // 0 with blinkOn false: the first call turns the light on
};

// Each effect writes entries 0..min(ledCount, kFrameSize)-1 of the frame.
void EffectBreathing(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                     BaseEffectState& state, uint64_t nowMs);
void EffectPaletteBreathing(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                            BaseEffectState& state, uint64_t nowMs);
void EffectStatic(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                  BaseEffectState& state, uint64_t nowMs);
void EffectSpectrum(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                    BaseEffectState& state, uint64_t nowMs);
void EffectBlink(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                 BaseEffectState& state, uint64_t nowMs);
void EffectPaletteBlink(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
                        BaseEffectState& state, uint64_t nowMs);
void EffectOff(Frame& frame, size_t ledCount, const LightInfoRecord& settings,
               BaseEffectState& state, uint64_t nowMs);

// One decay step of a fade level; mode 0 and mode 29 (the audio visualisers) have their own
// steps, every other mode shares one.
uint8_t FadeKeyLevel(uint8_t level, int mode);

inline constexpr size_t kRingSize = 23;

// Per-position intensities of the reactive effects and the rotating ring of the wave effects.
struct FadeLevels {
  std::array<uint8_t, kFrameSize> levels{};
  std::array<uint8_t, kRingSize> ring{};

  // Every non-zero byte among the first 9 of the ring sets the fade level at its index to 255.
  void RingToLevels();
  // Non-zero direction: every byte moves one place up and the last becomes the first;
  // zero: one place down and the first becomes the last.
  void RotateRing(int direction);
  // All levels and ring bytes to 0.
  void Clear();
};

}  // namespace lumvey::lighting
