#pragma once
// What the lighting engine asks of a family's effects: settings in, one frame of the current
// mode out, at the mode's interval in counter steps. The keyboard has thirty modes of its own
// (KeyboardEffects); the mouse, the mouse pad and the headset have a few each, which they
// describe as a table (ModeTableEffects): one row per mode with its intervals by speed and
// its generator. A mode no row names plays the effect sequence.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/lighting/light_frame.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::lighting {

class EffectSequence;

class IFamilyEffects {
 public:
  virtual ~IFamilyEffects() = default;
  virtual void SetSettings(const LightInfoRecord& settings) = 0;
  virtual const LightInfoRecord& Settings() const = 0;
  virtual void SetAudioLight(const AudioLightRecord& audio) {}
  // The sequence played by modes without a generator (kept alive and locked by the caller).
  virtual void SetSequence(EffectSequence* sequence) = 0;
  virtual void ResetEffectState() = 0;
  virtual void Prime(int mode) = 0;
  // Counter steps between two frames of a mode at a speed level.
  virtual int ModeInterval(int mode, int speed) const = 0;
  virtual bool ModeDrawsSequence(int mode) const = 0;
  // One frame of the current mode into `frame`.
  virtual void DrawFrame(Frame& frame, uint64_t nowMs) = 0;
  virtual const Frame& CurrentFrame() const = 0;
  // Families without keys, audio modes or custom colours ignore these.
  virtual void OnKeyEvent(int position, int event) {}
  virtual void FeedAudioLevels(std::span<const int32_t> levels) {}
  virtual void FeedColour(std::span<const int32_t> values) {}
  virtual void SetCustomColours(const std::array<Rgb, kFrameSize>& colours) {}
  virtual void SetCustomColour(int position, Rgb colour) {}
  virtual Rgb CustomColour(int position) const { return {}; }
};

class ModeTableEffects;

// One mode of a short family table.
struct ModeRow {
  int mode = 0;
  // Counter steps between frames for Speed 0..4 (a speed above 4 counts as 4).
  std::array<uint8_t, 5> intervalBySpeed{};
  // Draws one frame into the effects' frame (Frame() of the effects) from their state.
  void (*draw)(ModeTableEffects& effects, uint64_t nowMs) = nullptr;
  // Optional: sets up the mode's state after a reset.
  void (*prime)(ModeTableEffects& effects) = nullptr;
};

// The effects of a family described by a table: the LEDs it has, a colour index and a phase
// per LED that generators step, the frame they draw, and the sequence for the modes no row
// names.
class ModeTableEffects : public IFamilyEffects {
 public:
  ModeTableEffects(std::span<const ModeRow> table, size_t ledCount);

  void SetSettings(const LightInfoRecord& settings) override { m_settings = settings; }
  const LightInfoRecord& Settings() const override { return m_settings; }
  void SetSequence(EffectSequence* sequence) override { m_sequence = sequence; }
  void ResetEffectState() override;
  void Prime(int mode) override;
  int ModeInterval(int mode, int speed) const override;
  bool ModeDrawsSequence(int mode) const override { return Row(mode) == nullptr; }
  void DrawFrame(Frame& frame, uint64_t nowMs) override;
  const Frame& CurrentFrame() const override { return m_frame; }

  // ---- for generators ----
  size_t LedCount() const { return m_ledCount; }
  Frame& FrameRef() { return m_frame; }
  uint8_t& ColourIndex(size_t led) { return m_colourIndex[led < kFrameSize ? led : 0]; }
  uint8_t& Phase(size_t led) { return m_phase[led < kFrameSize ? led : 0]; }
  uint32_t& Step() { return m_step; }
  // Brightness 0..4 as an alpha (0, 64, 128, 192, 255).
  uint8_t Alpha() const;
  Rgb UserColour() const { return {m_settings.Red, m_settings.Green, m_settings.Blue}; }

 private:
  const ModeRow* Row(int mode) const;

  std::vector<ModeRow> m_table;
  size_t m_ledCount;
  LightInfoRecord m_settings;
  EffectSequence* m_sequence = nullptr;
  Frame m_frame{};
  std::array<uint8_t, kFrameSize> m_colourIndex{};
  std::array<uint8_t, kFrameSize> m_phase{};
  uint32_t m_step = 0;
};

}  // namespace lumvey::lighting
