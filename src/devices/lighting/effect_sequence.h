#pragma once
// The custom effect steps of the selected light, played one after another over all LEDs: the
// keyboard's mode 19 and every mode number without a generator of its own. The owner guards an
// instance with its sequence lock; the class itself is single-threaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/lighting/base_effects.h"
#include "devices/lighting/light_frame.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::lighting {

class EffectSequence {
 public:
  // Replaces the steps; the first step starts at the next draw.
  void Load(std::vector<CustomLightStep> steps);
  bool Empty() const { return m_steps.empty(); }
  size_t StepIndex() const { return m_step; }

  // Draws the current step over the first ledCount entries. A step redraws at most once every
  // (28, 23, 18, 13, 7) ms for its speed 0..4 (one pass of the lighting loop is a millisecond);
  // between redraws the frame is left as the step last drew it. deviceSpeed times the blink
  // kind. When the step's duration has passed since it began the next one starts (after the
  // last, the first). An empty list draws every LED dark.
  void Draw(Frame& frame, size_t ledCount, uint8_t deviceSpeed, uint64_t nowMs);

 private:
  void StartStep(size_t index, uint64_t nowMs);

  std::vector<CustomLightStep> m_steps;
  size_t m_step = 0;
  bool m_started = false;        // false until the first draw after Load
  uint64_t m_stepStartMs = 0;
  bool m_drawn = false;          // the current step has drawn at least once
  uint64_t m_lastDrawMs = 0;
  BaseEffectState m_state;       // phase, wheel index and blink timer of the current step
};

}  // namespace lumvey::lighting
