#pragma once
// The keyboard's thirty light modes as a plain state machine: settings in, one frame per
// DrawFrame out, key events and audio input fed in between. Single-threaded: the lighting
// engine (lighting_engine.h) guards an instance with its state lock; tests step it directly.
//
// Mode numbers are the light settings' SelectItem. Modes without a generator of their own
// (19, 0 and every number above 30) play the effect sequence attached with SetSequence.
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>

#include "devices/lighting/base_effects.h"
#include "devices/lighting/family_effects.h"
#include "devices/lighting/light_frame.h"
#include "devices/lighting/light_tables.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::lighting {

class EffectSequence;

inline constexpr size_t kAudioLevelCount = 25;
inline constexpr size_t kFedValueCount = 6;
inline constexpr size_t kMaskRows = 4;  // pressed-key masks: one byte per column, a bit per row

// Key events given to OnKeyEvent.
inline constexpr int kKeyPressed = 1;
inline constexpr int kKeyReleased = 2;

// Mode numbers with a meaning outside their generator.
inline constexpr int kModeSequence = 19;
inline constexpr int kModeCustomColours = 20;
inline constexpr int kModeAudio = 29;
inline constexpr int kModeFedColour = 30;

class KeyboardEffects final : public IFamilyEffects {
 public:
  explicit KeyboardEffects(uint32_t seed);

  void SetSettings(const LightInfoRecord& settings) override { m_settings = settings; }
  const LightInfoRecord& Settings() const override { return m_settings; }
  void SetAudioLight(const AudioLightRecord& audio) override { m_audio = audio; }
  // The sequence played by modes without a generator; null plays an empty sequence (dark).
  // The caller keeps it alive and, when it is shared, locks it around DrawFrame.
  void SetSequence(EffectSequence* sequence) override { m_sequence = sequence; }

  // Clears intensities, phases, colour indices, pressed-key masks, the frame counter and the
  // drawn frame (so no colour of the previous mode lingers on keys the new one leaves alone).
  void ResetEffectState() override;
  // The mode's priming step, then the colour indices spaced 33 apart. Mode 20 takes the custom
  // colours into the frame.
  void Prime(int mode) override;

  // Counter steps between two frames of a mode at a speed level (speed above 4 counts as 4).
  static int IntervalTicks(int mode, int speed);
  // True for the modes that draw the effect sequence.
  static bool DrawsSequence(int mode);
  int ModeInterval(int mode, int speed) const override { return IntervalTicks(mode, speed); }
  bool ModeDrawsSequence(int mode) const override { return DrawsSequence(mode); }

  // One frame of the current mode (Settings().SelectItem) into `frame`.
  void DrawFrame(Frame& frame, uint64_t nowMs) override;

  // A key at `position` pressed (kKeyPressed) or released (kKeyReleased): modes 7, 8, 9 and 25
  // react, the others ignore it, as they ignore positions outside the frame.
  void OnKeyEvent(int position, int event) override;
  // 25 audio levels; extra values are ignored, missing ones count as silence. In mode 29 with
  // audio style 2 each call also feeds the beat detection.
  void FeedAudioLevels(std::span<const int32_t> levels) override;
  // Six values; mode 30 shows the first three as red, green and blue.
  void FeedColour(std::span<const int32_t> values) override;

  void SetCustomColours(const std::array<Rgb, kFrameSize>& colours) override { m_custom = colours; }
  void SetCustomColour(int position, Rgb colour) override;
  Rgb CustomColour(int position) const override;

  // The frame as drawn so far (priming shows here before the first DrawFrame).
  const Frame& CurrentFrame() const override { return m_frame; }

  // Read-only views for tests and diagnostics.
  const FadeLevels& Fade() const { return m_fade; }
  int BeatTotal() const { return m_beatTotal; }
  uint32_t FrameCounter() const { return m_frameCounter; }
  uint8_t Phase() const { return m_base.phase; }
  uint8_t ColourIndex(int position) const;
  bool MasksEmpty() const;

 private:
  using Masks = std::array<std::array<uint8_t, kColumns>, kMaskRows>;

  uint8_t Brightness() const { return BrightnessOf(m_settings.Light); }
  bool MultiColour() const { return m_settings.MultiColor != 0; }
  Rgb UserColour() const { return Rgb{m_settings.Red, m_settings.Green, m_settings.Blue}; }
  Rgb KeyColour(uint8_t position) const;  // its wheel colour with MultiColor, else the user's
  void Set(uint8_t position, Rgb colour, uint8_t alpha);
  void SetCell(size_t column, size_t row, Rgb colour, uint8_t alpha);
  void FadeAll(int mode);
  // Every position: its colour at brightness × fade level; the colour is KeyColour, or always
  // the key's wheel colour for the modes whose colours are the wheel's whatever MultiColor says.
  void PaintByIntensity(bool wheelOnly = false);
  uint8_t RandomWheelIndex();
  uint8_t RandomPosition();  // one of the 126 key positions

  // Ripples: mask 0 travels left, 1 right, 2 up, 3 down; each also widens by one cell across
  // its direction per step, so the four together draw a growing ring around the start.
  void SeedRipple(size_t column, uint8_t rowBits);
  void SpreadRipple(bool bounce);
  void LightMasks();  // every cell set in a mask gets full intensity

  // Generators (one frame each).
  void DrawColumnWave(int offsetPerColumn, int curveOffsetPerColumn);
  void DrawRowOrderWave();
  void DrawBreathingColumns();
  void DrawStaticRings();
  void DrawReactiveHold();
  void DrawRippleFrame(bool spreadNow, bool bounce);
  void DrawPressedKeys();
  void DrawSparkle();
  void DrawOwnWheel();
  void DrawRowBands();
  void DrawScript();
  void DrawTwinkle(bool intensityAlpha);
  void DrawColourTurns();
  void DrawRingWaves();
  void DrawCustomColours();
  void DrawSnake();
  void DrawGroups();
  void DrawFedColour();
  void DrawAudio();

  // Audio visualisers.
  static int Loudness(int64_t level);  // 600 for silence down to 0 at 2000; 500 above
  Rgb BarColour(int wheelOffset) const;
  void AudioFinish(const std::array<bool, kFrameSize>& lit);
  void AudioColumnBars(std::array<bool, kFrameSize>& lit, bool randomColumns);
  void AudioRowWalk(std::array<bool, kFrameSize>& lit);
  void AudioRings(std::array<bool, kFrameSize>& lit);
  void AudioRowBars(std::array<bool, kFrameSize>& lit, bool fromBothEnds);
  void RunBeatDetection();

  void ReactiveKey(uint8_t position, int event);

  LightInfoRecord m_settings{};
  AudioLightRecord m_audio{};
  EffectSequence* m_sequence = nullptr;

  Frame m_frame{};  // the frame as drawn so far: effects that keep a colour read it back
  BaseEffectState m_base;
  FadeLevels m_fade;
  std::array<uint8_t, kFrameSize> m_colourIndex{};
  std::array<uint8_t, kFrameSize> m_phase2{};
  std::array<uint8_t, kFrameSize> m_held{};  // modes 7/25: 1 while the key is down
  Masks m_masks{};
  uint32_t m_frameCounter = 0;
  bool m_direction = false;
  std::array<int32_t, kAudioLevelCount> m_levels{};
  std::array<int32_t, kFedValueCount> m_fed{};
  int m_beatTotal = 0;
  std::array<Rgb, kFrameSize> m_custom{};
  // Mode 14's script (stage: 0 sweep, 1 burst, 2 ripple), mode 21's snake head, mode 24's group.
  uint8_t m_scriptStage = 0;
  uint8_t m_scriptStep = 0;
  uint8_t m_snakeHead = 0;
  uint8_t m_group = 0;
  std::mt19937 m_random;
};

}  // namespace lumvey::lighting
