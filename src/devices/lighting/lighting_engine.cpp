/*
 * Runs the keyboard's light effects against a millisecond clock and publishes finished frames.
 * Settings and input reach the owned effects object under the state lock. CatchUp replays the
 * milliseconds since its last call as 1 ms passes, draws whenever the tick counter reaches the
 * mode's interval, then paints the per-key overlay onto a copy and publishes it under the frame
 * lock. A background thread runs CatchUp once per publish period while there is demand and the
 * host's transport is open and not busy.
 */
#include "devices/lighting/lighting_engine.h"

#include <algorithm>

namespace lumvey::lighting {

uint64_t SteadyClock::NowMs() const {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// m_effects refers to the object m_effectsOwned holds, so that object must be in place before the
// reference is bound; the engine's own sequence is handed over once, and CatchUp locks it while a
// sequence mode draws.
LightingEngine::LightingEngine(const IClock& clock, std::unique_ptr<IFamilyEffects> effects)
    : m_clock(clock), m_effectsOwned(std::move(effects)), m_effects(*m_effectsOwned) {
  m_effects.SetSequence(&m_sequence);
}

// Joins the thread before the members that Run and CatchUp use are destroyed.
LightingEngine::~LightingEngine() { Stop(); }

// ---- settings and input --------------------------------------------------------------------

bool LightingEngine::ApplySettings(const LightInfoRecord& light, const AudioLightRecord& audio, bool reprime) {
  std::lock_guard lock(m_stateLock);
  // Checked before SetSettings, because afterwards Settings() already returns the new mode.
  // Example: SelectItem 3 to 7 resets and primes; changing only Speed keeps the running effect
  // state.
  const bool prime = !m_primed || reprime || light.SelectItem != m_effects.Settings().SelectItem;
  m_effects.SetSettings(light);
  m_effects.SetAudioLight(audio);
  if (prime) {
    m_effects.ResetEffectState();
    m_effects.Prime(light.SelectItem);
    m_primed = true;
  }
  return prime;
}

void LightingEngine::ResetAndPrime() {
  std::lock_guard lock(m_stateLock);
  m_effects.ResetEffectState();
  m_effects.Prime(m_effects.Settings().SelectItem);
}

LightInfoRecord LightingEngine::Settings() const {
  std::lock_guard lock(m_stateLock);
  return m_effects.Settings();
}

void LightingEngine::LoadPerKeyList(std::vector<LightListRecord> list) {
  std::lock_guard lock(m_listLock);
  m_overlay.Load(std::move(list));
}

void LightingEngine::LoadSequence(std::vector<CustomLightStep> steps) {
  std::lock_guard lock(m_sequenceLock);
  m_sequence.Load(std::move(steps));
}

void LightingEngine::SetCustomColours(const std::array<Rgb, kFrameSize>& colours) {
  std::lock_guard lock(m_stateLock);
  m_effects.SetCustomColours(colours);
}

void LightingEngine::SetCustomColour(int position, Rgb colour) {
  std::lock_guard lock(m_stateLock);
  m_effects.SetCustomColour(position, colour);
}

Rgb LightingEngine::CustomColour(int position) const {
  std::lock_guard lock(m_stateLock);
  return m_effects.CustomColour(position);
}

void LightingEngine::OnKeyEvent(int position, int event) {
  std::lock_guard lock(m_stateLock);
  m_effects.OnKeyEvent(position, event);
}

void LightingEngine::FeedAudioLevels(std::span<const int32_t> levels) {
  std::lock_guard lock(m_stateLock);
  m_effects.FeedAudioLevels(levels);
}

void LightingEngine::FeedColour(std::span<const int32_t> values) {
  std::lock_guard lock(m_stateLock);
  m_effects.FeedColour(values);
}

// ---- catching up ---------------------------------------------------------------------------

uint32_t LightingEngine::CatchUp() {
  // Serialises whole catch-ups between the thread and TakeFrame, so the same milliseconds are
  // never replayed twice.
  std::lock_guard catchUp(m_catchUpLock);
  const uint64_t now = m_clock.NowMs();
  uint32_t ticks = 0;
  uint32_t drawn = 0;
  Frame frame;
  {
    std::lock_guard lock(m_stateLock);
    if (!m_clockStarted || now < m_lastTickMs) {
      // The first catch-up (and one after the clock went back) only notes the time: the loop
      // starts here.
      m_clockStarted = true;
      m_startMs = now;
      m_countedMs = now;
    } else {
      // After a long gap only the last kMaxCatchUpTicks milliseconds are replayed; the rest are
      // dropped.
      ticks = static_cast<uint32_t>(std::min<uint64_t>(now - m_lastTickMs, kMaxCatchUpTicks));
    }
    m_lastTickMs = now;

    const LightInfoRecord& settings = m_effects.Settings();
    const int interval = m_effects.ModeInterval(settings.SelectItem, settings.Speed);
    std::unique_lock sequenceLock(m_sequenceLock, std::defer_lock);
    // Held across every pass and taken after the state lock, so LoadSequence waits instead of
    // swapping steps during a draw.
    if (m_effects.ModeDrawsSequence(settings.SelectItem)) sequenceLock.lock();
    for (uint32_t i = 0; i < ticks; ++i) {
      // Passes fall on now-ticks+1 through now, all after m_countedMs. Example: now 100, ticks 3,
      // m_countedMs 97: pass 98 differs by 1 and does not count, 99 by 2 and counts, 100 by 1 and
      // does not.
      const uint64_t passMs = now - (ticks - 1 - i);  // the pass's own time
      // The counter advances only in a pass that finds the clock more than 1 ms past the
      // last counted time: with passes 1 ms apart, one step per 2 ms.
      if (passMs - m_countedMs > 1) {
        ++m_tickCounter;
        m_countedMs = passMs;
      }
      // The counter carries over between catch-ups; with interval 4 a frame comes about every 8
      // ms.
      if (m_tickCounter < static_cast<uint32_t>(interval)) continue;
      m_tickCounter = 0;
      m_effects.DrawFrame(frame, passMs);
      ++drawn;
    }
    // Copied even when no pass drew, so a primed or previously drawn frame still gets published.
    frame = m_effects.CurrentFrame();
  }
  {
    std::lock_guard lock(m_listLock);
    // Painted on the local copy, so the effects' own frame, which effects read back, never holds
    // overlay colours.
    m_overlay.Advance(ticks, now);
    m_overlay.Paint(frame);
  }
  {
    std::lock_guard lock(m_frameLock);
    m_published = frame;
    m_publishedLoopMs = now - m_startMs;
  }
  m_framesDrawn.fetch_add(drawn, std::memory_order_relaxed);
  return drawn;
}

Frame LightingEngine::TakeFrame() {
  CatchUp();
  return CurrentFrame();
}

Frame LightingEngine::CurrentFrame() const {
  std::lock_guard lock(m_frameLock);
  return m_published;
}

uint64_t LightingEngine::PublishedLoopMs() const {
  std::lock_guard lock(m_frameLock);
  return m_publishedLoopMs;
}

// ---- the thread ----------------------------------------------------------------------------

void LightingEngine::Start(ILightingHost& host) {
  std::lock_guard lock(m_threadLock);
  if (m_thread.joinable()) return;
  m_stop = false;
  m_thread = std::thread([this, &host] { Run(host); });
}

void LightingEngine::Stop() {
  std::thread thread;
  {
    std::lock_guard lock(m_threadLock);
    m_stop = true;
    // Moved out under the lock but joined outside it, since Run needs m_threadLock to leave its
    // waits.
    thread = std::move(m_thread);
  }
  m_wake.notify_all();
  if (thread.joinable()) thread.join();
}

bool LightingEngine::Running() const {
  std::lock_guard lock(m_threadLock);
  return m_thread.joinable();
}

bool LightingEngine::WaitingForDemand() const {
  std::lock_guard lock(m_threadLock);
  return m_waitingForDemand;
}

void LightingEngine::SetDemand(bool on) {
  {
    std::lock_guard lock(m_threadLock);
    m_demand = on;
  }
  m_wake.notify_all();
}

void LightingEngine::SetPublishPeriod(std::chrono::milliseconds period) {
  {
    std::lock_guard lock(m_threadLock);
    // Raised to at least 1 ms so each pass moves the deadline forward.
    m_period = std::max(period, std::chrono::milliseconds{1});
  }
  m_wake.notify_all();
}

bool LightingEngine::ThreadCpuClock(clockid_t* clock) const {
  std::lock_guard lock(m_threadLock);
  if (!m_thread.joinable() || clock == nullptr) return false;
  return pthread_getcpuclockid(const_cast<std::thread&>(m_thread).native_handle(), clock) == 0;
}

void LightingEngine::Run(ILightingHost& host) {
  using Clock = std::chrono::steady_clock;
  // Held except around the transport checks and CatchUp; the waits release it so setters can take
  // it.
  std::unique_lock lock(m_threadLock);
  // Wake-ups keep a fixed beat (deadline after deadline), so a consumer on its own 5 ms timer
  // finds a fresh frame each time instead of drifting by the time each pass takes.
  Clock::time_point deadline = Clock::now();
  while (!m_stop) {
    if (!m_demand) {
      // Nobody looks at the frames: sleep until demand or stop, with no time-out at all.
      m_waitingForDemand = true;
      m_wake.wait(lock, [this] { return m_stop || m_demand; });
      m_waitingForDemand = false;
      deadline = Clock::now();
    } else {
      deadline += m_period;
      const auto now = Clock::now();
      // Example: period 5, previous deadline 10, woken late at 23: the next deadline is 28, not 15
      // and 20 back to back.
      if (deadline < now) deadline = now + m_period;  // fell behind: no burst to catch up
      m_wake.wait_until(lock, deadline, [this] { return m_stop || !m_demand; });
    }
    m_wakeups.fetch_add(1, std::memory_order_relaxed);
    if (m_stop) break;
    if (!m_demand) continue;

    lock.unlock();
    if (!host.TransportOpen()) {
      lock.lock();
      // A demand change does not end this pause; only Stop does.
      m_wake.wait_for(lock, kClosedTransportPause, [this] { return m_stop; });
      continue;
    }
    if (!host.TransportBusy()) CatchUp();  // a busy transport drops this pass; the next catches up
    lock.lock();
  }
}

}  // namespace lumvey::lighting
