#pragma once
// The lighting engine a device owns: its family's effects (the keyboard's thirty modes, or a
// short mode table), the per-key effect list and effect sequence behind their locks, the
// thread that renders them, and the last frame it published for the page and the frame
// sender.
//
// Scheduling. The lighting loop of the design passes every millisecond; a pass advances the
// tick counter only when the clock has moved by more than 1 ms since the counter last
// advanced, so the counter steps once per 2 ms; a frame is drawn whenever the counter reaches
// the mode's interval, and the per-key list is stepped every pass. This thread instead wakes
// once per publish period (5 ms by default), and only while someone wants frames (SetDemand),
// and catches up: CatchUp runs every millisecond that elapsed since the last catch-up as one
// pass of that loop (the counter rule included), each at the pass's own time. So every frame it
// publishes is the frame the loop would have had at that moment, at a fraction of the wake-ups. After a long pause (demand off, transport closed)
// only the last kMaxCatchUpTicks ticks are stepped: nobody saw the frames in between, and the
// time-based effects (blinks, sequence steps) still read the real clock.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "devices/lighting/effect_sequence.h"
#include "devices/lighting/family_effects.h"
#include "devices/lighting/keyboard_effects.h"
#include "devices/lighting/light_frame.h"
#include "devices/lighting/per_key_overlay.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::lighting {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint64_t NowMs() const = 0;
};

// Monotonic milliseconds.
class SteadyClock final : public IClock {
 public:
  uint64_t NowMs() const override;
};

// What the thread asks of its device before each pass.
class ILightingHost {
 public:
  virtual ~ILightingHost() = default;
  virtual bool TransportOpen() const = 0;
  virtual bool TransportBusy() const = 0;
};

inline constexpr uint32_t kMaxCatchUpTicks = 1000;
inline constexpr std::chrono::milliseconds kDefaultPublishPeriod{5};
inline constexpr std::chrono::milliseconds kClosedTransportPause{100};

class LightingEngine {
 public:
  LightingEngine(const IClock& clock, std::unique_ptr<IFamilyEffects> effects);
  virtual ~LightingEngine();  // stops the thread if the owner forgot
  LightingEngine(const LightingEngine&) = delete;
  LightingEngine& operator=(const LightingEngine&) = delete;

  // Takes the light and audio-light settings. Resets the effect state and primes the new mode
  // when the mode changed, when `reprime` is set (mode 20 reloading its colours), and always on
  // the first call; returns true when it did. A change of brightness, speed or colour alone
  // keeps the effect state.
  bool ApplySettings(const LightInfoRecord& light, const AudioLightRecord& audio, bool reprime = false);
  void ResetAndPrime();
  void LoadPerKeyList(std::vector<LightListRecord> list);
  void LoadSequence(std::vector<CustomLightStep> steps);
  void SetCustomColours(const std::array<Rgb, kFrameSize>& colours);
  void SetCustomColour(int position, Rgb colour);
  Rgb CustomColour(int position) const;
  LightInfoRecord Settings() const;

  void OnKeyEvent(int position, int event);
  void FeedAudioLevels(std::span<const int32_t> levels);
  void FeedColour(std::span<const int32_t> values);

  // Catches up with the clock (see above) and publishes the frame with the per-key list over
  // it. Returns the frames drawn. Called by the thread; tests call it with a manual clock.
  uint32_t CatchUp();
  Frame CurrentFrame() const;  // the last published frame
  // The time of the last published frame, in milliseconds since the loop started (the first
  // catch-up): the loop's frame at that time is CurrentFrame().
  uint64_t PublishedLoopMs() const;
  // CatchUp() on the caller's thread, then the frame: for a consumer with a timer of its own
  // (the frame sender), which then needs no demand and so no wake-ups of the lighting thread.
  Frame TakeFrame();
  uint64_t FramesDrawn() const { return m_framesDrawn.load(std::memory_order_relaxed); }
  uint64_t Wakeups() const { return m_wakeups.load(std::memory_order_relaxed); }

  // The thread. The host must outlive Stop(). While demand is off the thread waits without a
  // time-out; while on, it wakes every publish period, skips the pass while the host's
  // transport is busy, pauses 100 ms while it is closed, and otherwise runs CatchUp().
  void Start(ILightingHost& host);
  void Stop();
  bool Running() const;
  // True while the thread waits for demand (or stop) with no time-out.
  bool WaitingForDemand() const;
  void SetDemand(bool on);
  void SetPublishPeriod(std::chrono::milliseconds period);
  // The thread's CPU clock (for the benchmark); false while no thread runs.
  [[nodiscard]] bool ThreadCpuClock(clockid_t* clock) const;

 private:
  void Run(ILightingHost& host);

  const IClock& m_clock;

  // Lock rules. m_catchUpLock serialises whole catch-ups (the thread's and TakeFrame's), so
  // ticks, the per-key list's passes and the published frames stay in time order; it is taken
  // first and held across the locks below. Then four locks, each held briefly:
  //  - m_stateLock: m_effects, m_tickCounter, m_lastTickMs, m_countedMs, m_clockStarted, m_primed
  //    (m_startMs too, though only catch-ups touch it). Taken by the
  //    thread's catch-up, settings, key events and audio/colour feeds.
  //  - m_sequenceLock: m_sequence. Taken by LoadSequence and, inside the state lock, by a
  //    catch-up that draws a sequence mode. The only nesting: state lock, then sequence lock.
  //  - m_listLock: m_overlay. Taken by LoadPerKeyList and by the catch-up after it released the
  //    state lock; never together with another lock.
  //  - m_frameLock: m_published, m_publishedLoopMs. Taken alone, to publish and to copy them.
  //  The thread's own control (m_stop, m_demand, m_period) is under m_threadLock, which is never
  //  held while any of the above is taken.
  std::mutex m_catchUpLock;
  mutable std::mutex m_stateLock;
  std::unique_ptr<IFamilyEffects> m_effectsOwned;
  IFamilyEffects& m_effects;
  uint32_t m_tickCounter = 0;
  uint64_t m_lastTickMs = 0;     // the time of the last pass run
  uint64_t m_countedMs = 0;      // the time the counter last advanced
  uint64_t m_startMs = 0;        // the time the loop started (written only inside a catch-up)
  bool m_clockStarted = false;  // m_lastTickMs holds a time
  bool m_primed = false;        // ApplySettings ran once

  std::mutex m_sequenceLock;
  EffectSequence m_sequence;

  std::mutex m_listLock;
  PerKeyOverlay m_overlay;

  mutable std::mutex m_frameLock;
  Frame m_published{};
  uint64_t m_publishedLoopMs = 0;

  std::atomic<uint64_t> m_framesDrawn{0};
  std::atomic<uint64_t> m_wakeups{0};

  mutable std::mutex m_threadLock;
  std::condition_variable m_wake;
  bool m_stop = false;
  bool m_demand = false;
  bool m_waitingForDemand = false;
  std::chrono::milliseconds m_period = kDefaultPublishPeriod;
  std::thread m_thread;
};

// The keyboard's engine: the engine over the keyboard's thirty modes.
class KeyboardLightingEngine final : public LightingEngine {
 public:
  explicit KeyboardLightingEngine(const IClock& clock, uint32_t seed = std::random_device{}())
      : LightingEngine(clock, std::make_unique<KeyboardEffects>(seed)) {}
};

}  // namespace lumvey::lighting
