/*
 * Implements the family-independent part of a peripheral. Transfers run on the caller's thread, or
 * are queued on the worker with their outcome shown later on the page's window thread.
 * Begin/transfer/end results are kept under m_stateLock and passed to an optional observer. The
 * file also covers frame streaming that sends or drops, the verbs that set state then send, save
 * and show, power polling, the receiver probe, notification listeners and the state accessors.
 * Families override the virtual operations the verbs call, and the page falls back to a null page,
 * so Page() needs no null check.
 */
#include "devices/usb_device.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device_link/commands.h"
#include "families/device_families.h"
#include "platform/files/data_folders.h"

namespace lumvey::devices {

// A value outside the enum gets the same text as kIgnored.
const char* NotificationKindName(DeviceNotification::Kind kind) {
  switch (kind) {
    case DeviceNotification::kResync: return "resync";
    case DeviceNotification::kProfileChanged: return "profile-changed";
    case DeviceNotification::kProfileSwitched: return "profile-switched";
    case DeviceNotification::kKeyPressed: return "key-pressed";
    case DeviceNotification::kKeyReleased: return "key-released";
    case DeviceNotification::kClick: return "click";
    case DeviceNotification::kIgnored: return "ignored";
  }
  return "ignored";
}

// Steps are checked in the order begin, transfer, end, so the earliest failure is reported: begin
// kOk, transfer failing with a, end failing with b gives a.
int TransferResults::Worst() const {
  for (const int r : {begin, transfer, end}) {
    if (r != link::kOk) return r;
  }
  return link::kOk;
}

// m_page starts at the device's own null page, so Page() is usable before AttachPage; an unknown
// device type keeps the default identity, model index size_t(-1) and no wireless flag.
COssiranUSBDevice::COssiranUSBDevice(uint16_t deviceType, std::wstring modelFolder)
    : m_page(&m_nullPage), m_deviceType(deviceType), m_modelFolder(std::move(modelFolder)) {
  // Until it is attached the device carries its family's row.
  if (const auto model = families::ModelIndexOf(deviceType)) {
    m_identity.deviceType = deviceType;
    m_modelIndex = *model;
    m_wireless = families::Families()[*model].wireless;
  }
}

COssiranUSBDevice::~COssiranUSBDevice() {
  // A family stops these in its own destructor (their jobs and handlers call its overrides);
  // this only makes sure nothing outlives the object.
  m_worker.Stop();
  StopListeners();
  // Closing the interfaces releases any read still blocked on them.
  m_eventTransport.CloseAll();
  m_transport.CloseAll();
}

// A null page is replaced by m_nullPage so Page() can always be dereferenced; the atomic store
// lets worker and listener threads read the page while the window thread swaps it.
void COssiranUSBDevice::AttachPage(IDevicePage* page) { m_page.store(page != nullptr ? page : &m_nullPage); }

std::chrono::milliseconds COssiranUSBDevice::FramePushPeriod() const {
  // Chosen from OnReceiver at each call, so a device that switches between cable and receiver
  // changes period at the next push.
  return OnReceiver() ? std::chrono::milliseconds(500) : std::chrono::milliseconds(5);
}

// ---------------------------------------------------------------------------------------
// Transfers

int COssiranUSBDevice::Transfer(DeviceJob kind, std::function<int()> work) {
  // Without a worker the caller gets the work's real result, never kTransferQueued.
  if (!m_worker.Running()) return work();
  // A job that replaces a waiting one of its kind brings one outcome for both.
  bool replaces = false;
  const bool posted = m_worker.Post(kind, [this, kind, work = std::move(work)] {
    const int result = work();
    Page().RunOnWindowThread([this, kind, result] {
      // The pending count only falls while positive, and the busy display clears at zero: two
      // queued writes make it 2, the first outcome leaves 1 with busy still shown, the second
      // brings it to 0 and clears it.
      if (m_writesPending > 0 && --m_writesPending == 0) Page().ShowBusy(false);
      Page().ShowTransferOutcome(static_cast<int>(kind), result);
    });
  }, &replaces);
  // Only a worker stopping with its device refuses: the device is going.
  if (!posted) return link::kNoAnswer;
  // Counts replacements too, so a read that noted the count when it was queued can tell a newer
  // settings write came after it.
  if (kind == DeviceJob::kSettings) ++m_settingsWrites;
  // A replacing job adds nothing to the pending count, because only one outcome will come back;
  // the first pending write turns the busy display on.
  if (!replaces && m_writesPending++ == 0) Page().ShowBusy(true);
  return kTransferQueued;
}

TransferResults COssiranUSBDevice::RunTransaction(const char* step, const std::function<int()>& transfer) {
  TransferResults r;
  // A closed transport records default (all-zero) results as the last write and tells no observer.
  if (!IsOpen()) {
    SetLastWrite(r);
    return r;
  }
  r.begin = link::BeginTransaction(m_transport);
  r.transfer = transfer();
  // End runs even when begin or the transfer failed, so the device is taken out of the
  // transaction; Worst then reports the first failure.
  r.end = link::EndTransaction(m_transport);
  SetLastWrite(r);
  // The observer is copied under the lock and called outside it, so it may call LastWrite or
  // SetWriteObserver without deadlocking.
  WriteObserver observer;
  {
    std::lock_guard lock(m_stateLock);
    observer = m_writeObserver;
  }
  if (observer) observer(step, r);
  return r;
}

std::optional<TransferResults> COssiranUSBDevice::RunProbedTransaction(const char* step,
                                                                      const std::function<int()>& transfer) {
  TransferResults r;
  if (!IsOpen()) {
    SetLastWrite(r);
    return std::nullopt;
  }
  bool reached = true;
  // Each step runs only while the peripheral answers; once it does not, the rest is not sent.
  auto probed = [&](int& result, const std::function<int()>& run) {
    // Once a probe fails, reached stays false and no further probe or step is sent.
    if (reached && !link::ProbeLink(m_transport)) reached = false;
    // If the probe before the transfer fails, begin keeps its real result while transfer and end
    // read kPeripheralUnreachable.
    result = reached ? run() : static_cast<int>(link::kPeripheralUnreachable);
  };
  probed(r.begin, [this] { return link::BeginTransaction(m_transport); });
  probed(r.transfer, transfer);
  probed(r.end, [this] { return link::EndTransaction(m_transport); });
  SetLastWrite(r);
  WriteObserver observer;
  {
    std::lock_guard lock(m_stateLock);
    observer = m_writeObserver;
  }
  if (observer) observer(step, r);
  // The partial results are still stored and observed before the empty return.
  if (!reached) return std::nullopt;
  return r;
}

void COssiranUSBDevice::SetWriteObserver(WriteObserver observer) {
  std::lock_guard lock(m_stateLock);
  m_writeObserver = std::move(observer);
}

void COssiranUSBDevice::SetLastWrite(const TransferResults& results) {
  std::lock_guard lock(m_stateLock);
  m_lastWrite = results;
}

TransferResults COssiranUSBDevice::LastWrite() const {
  std::lock_guard lock(m_stateLock);
  return m_lastWrite;
}

void COssiranUSBDevice::StreamFrame(std::function<int()> send) {
  // A frame that meets a busy transport, or one still waiting, is dropped: the next one is
  // a push period away and carries the newer picture.
  if (m_transport.Busy() || m_worker.Pending(DeviceJob::kFrame)) {
    m_framesDropped.fetch_add(1);
    return;
  }
  auto job = [this, send = std::move(send)] {
    if (send() == link::kOk) {
      m_framesSent.fetch_add(1);
    } else {
      m_framesFailed.fetch_add(1);
      // The pause runs on the thread that sent, so that thread sends nothing further for
      // kFailedFramePause.
      std::this_thread::sleep_for(kFailedFramePause);
    }
  };
  // With no worker, or a refused post, the frame and any failure pause run on the caller's thread.
  if (!m_worker.Running() || !m_worker.Post(DeviceJob::kFrame, job)) job();
}

// ---------------------------------------------------------------------------------------
// Verbs

ChangeResult COssiranUSBDevice::ChangeLight(const LightInfoRecord& light) {
  ChangeResult r;
  // The state is set before SendSettings so the written block carries it; the profile is saved
  // even when the send failed or was queued, and r.saved reflects only CommitProfile.
  SetLightSettings(light);
  r.transfer = SendSettings();
  r.saved = CommitProfile();
  PushLightFrame();  // the picture shows the change at once
  return r;
}

ChangeResult COssiranUSBDevice::ChangeAudioLight(const AudioLightRecord& audio) {
  ChangeResult r;
  SetAudioLight(audio);
  r.transfer = SendSettings();
  r.saved = CommitProfile();
  PushLightFrame();
  return r;
}

// Unlike ChangeLight there is no set step and no frame push.
ChangeResult COssiranUSBDevice::SaveAndSendSettings() {
  ChangeResult r;
  r.transfer = SendSettings();
  r.saved = CommitProfile();
  return r;
}

ChangeResult COssiranUSBDevice::WriteKeysWithMacros() {
  ChangeResult r;
  // The macros go first: a key table naming macros the device does not hold would play
  // the wrong ones. Whether they fit is known before anything is sent.
  const std::vector<int> used = CollectUsedMacros();
  const MacroFit fit = CheckMacros(used);
  r.macroCapacity = fit.capacity;
  // Too large: the result carries the image length and capacity, saved is false, and neither
  // macros nor keys are sent nor the profile committed.
  if (!fit.Fits()) {
    r.macroBytesTooMany = fit.bytes;
    r.saved = false;
    return r;
  }
  r.macroImageFailed = !fit.buildable;
  // A zero-length image skips the macro write entirely.
  const bool macrosToSend = fit.bytes > 0;
  r.transfer = Transfer(DeviceJob::kKeys, [this, used, macrosToSend] {
    int worst = link::kOk;
    if (macrosToSend) {
      // Returns 0 when sent, -1 when unbuildable (worst stays kOk and the key table still goes),
      // or a positive length that no longer fits.
      const int macros = WriteMacros(used);
      // The macro files grew past the memory since the check: nothing was sent.
      if (macros > 0) return kMacrosNoLongerFit;
      // Taken now because the key table's own transaction replaces LastWrite.
      if (macros == 0) worst = LastWrite().Worst();
    }
    if (!IsOpen()) return static_cast<int>(link::kNoAnswer);
    if (WriteCurrentKeyTable() == 0) return static_cast<int>(link::kNoAnswer);
    // A macro failure outranks the key table's; otherwise the key table's results are the outcome.
    return worst != link::kOk ? worst : LastWrite().Worst();
  });
  // Committed at once, before a queued job has run.
  r.saved = CommitProfile();
  return r;
}

ChangeResult COssiranUSBDevice::ApplySelectedProfile() {
  LoadProfile();
  ChangeResult keys = WriteKeysWithMacros();
  const ChangeResult settings = SaveAndSendSettings();
  RefreshPage();
  keys.saved = keys.saved && settings.saved;
  // The key result keeps its macro fields; settings decide the transfer only when keys went
  // through or were queued. Keys queued and settings kNoAnswer give kNoAnswer; a failed key
  // transfer keeps its own error.
  if (keys.transfer == link::kOk || keys.transfer == kTransferQueued) keys.transfer = settings.transfer;
  return keys;
}

ChangeResult COssiranUSBDevice::RestoreDefaults() {
  // Defaults are written into the active profile first, so the send, save and redraw all use them.
  RestoreDefaultProfile();
  const ChangeResult r = SaveAndSendSettings();
  RefreshPage();
  return r;
}

int COssiranUSBDevice::SendPassingLightMode(uint8_t mode) {
  LightInfoRecord passing = GetLightSettings();
  passing.SelectItem = mode;
  // Written with the passing mode; the device's own settings stay what they were.
  return Transfer(DeviceJob::kSettings, [this, passing] {
    WriteSettingsWithLight(0, 0, passing);
    // A transport closed during the write reports kNoAnswer rather than stale LastWrite results.
    return IsOpen() ? LastWrite().Worst() : static_cast<int>(link::kNoAnswer);
  });
}

int COssiranUSBDevice::SendSettings() {
  return Transfer(DeviceJob::kSettings, [this] {
    WriteSettings(0, 0);
    return IsOpen() ? LastWrite().Worst() : static_cast<int>(link::kNoAnswer);
  });
}

// ---------------------------------------------------------------------------------------
// Power and link

void COssiranUSBDevice::PollPower() {
  // Skipped while closed, busy or while a power read is still queued, so slow answers do not pile
  // up power jobs.
  if (!IsOpen() || m_transport.Busy() || m_worker.Pending(DeviceJob::kPower)) return;
  ReadThenApply<std::optional<std::array<uint8_t, link::kPowerStatusSize>>>(
      DeviceJob::kPower,
      [this]() -> std::optional<std::array<uint8_t, link::kPowerStatusSize>> {
        if (!IsOpen()) return std::nullopt;
        const bool receiver = OnReceiver();
        // Through a receiver the peripheral must answer the probe first; any failure yields
        // nothing, and the page keeps its last power display.
        if (receiver && !link::ProbeLink(m_transport)) return std::nullopt;
        std::array<uint8_t, link::kPowerStatusSize> status{};
        if (link::ReadPowerStatus(m_transport, status) != link::kOk) return std::nullopt;
        // Byte 3 is overwritten with the receiver flag (1 receiver, 0 cable) before the page sees
        // it.
        status[3] = receiver ? 1 : 0;
        return status;
      },
      [this](std::optional<std::array<uint8_t, link::kPowerStatusSize>> status) {
        if (status) Page().ShowPower(*status);
      });
}

int COssiranUSBDevice::IsLinkAlive() {
  // Only receiver links are probed; a closed device or cable link reports 0.
  if (!IsOpen() || !m_transport.ReceiverMode()) return 0;
  // The probe runs on the window's timer: while the worker or another program has the
  // device, the last answer stands rather than the window waiting for its turn.
  if (m_transport.Busy()) return m_linkAlive.load() ? 1 : 0;
  const bool alive = link::ProbeLink(m_transport);
  // Kept for the busy case above; it starts true.
  m_linkAlive.store(alive);
  return alive ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Notifications

bool COssiranUSBDevice::StartListener(NotificationLink link, const std::wstring& path) {
  NotificationListener& listener = link == NotificationLink::kCable ? m_cableListener : m_receiverListener;
  // Runs on the listener's thread: the family's OnNotification interprets the value, then the
  // observer, copied under m_observerLock, is called outside the lock.
  return listener.Start(path, [this, link](uint16_t value) {
    const DeviceNotification n = OnNotification(value, link);
    std::function<void(const DeviceNotification&)> observer;
    {
      std::lock_guard lock(m_observerLock);
      observer = m_observer;
    }
    if (observer) observer(n);
  });
}

void COssiranUSBDevice::StopListener(NotificationLink link) {
  (link == NotificationLink::kCable ? m_cableListener : m_receiverListener).Stop();
}

void COssiranUSBDevice::StopListeners() {
  m_cableListener.Stop();
  m_receiverListener.Stop();
}

void COssiranUSBDevice::SetNotificationObserver(std::function<void(const DeviceNotification&)> observer) {
  std::lock_guard lock(m_observerLock);
  m_observer = std::move(observer);
}

DeviceNotification COssiranUSBDevice::OnNotification(uint16_t value, NotificationLink link) {
  // The base records only value and link; kind stays kIgnored and the other fields -1 unless a
  // family overrides this.
  DeviceNotification n;
  n.value = value;
  n.link = link;
  return n;
}

// ---------------------------------------------------------------------------------------
// State

void COssiranUSBDevice::SetFunctionPage(int pageType) {
  // Stored before the tabs are chosen. Types 2 and 6, 3 and 8 share tab pairs; 4 depends on the
  // device being a keyboard or mouse, otherwise matching 7; any other value, including the initial
  // 1, selects (0, 0).
  m_functionPage.store(pageType);
  const bool keyboardOrMouse = m_deviceType == link::kTypeKeyboard || m_deviceType == link::kTypeMouse;
  switch (pageType) {
    case 2:
    case 6: Page().SelectFunctionTabs(0, 1); break;
    case 3:
    case 8: Page().SelectFunctionTabs(1, -1); break;
    case 4:
      if (keyboardOrMouse) {
        Page().SelectFunctionTabs(3, -1);
      } else {
        Page().SelectFunctionTabs(0, 2);
      }
      break;
    case 7: Page().SelectFunctionTabs(0, 2); break;
    case 5: Page().SelectFunctionTabs(2, -1); break;
    default: Page().SelectFunctionTabs(0, 0); break;
  }
}

// The virtual entry families may override; StoreLightSettings is the locked store behind it.
void COssiranUSBDevice::SetLightSettings(const LightInfoRecord& light) { StoreLightSettings(light); }

void COssiranUSBDevice::StoreLightSettings(const LightInfoRecord& light) {
  std::lock_guard lock(m_stateLock);
  m_light = light;
}

LightInfoRecord COssiranUSBDevice::GetLightSettings() const {
  std::lock_guard lock(m_stateLock);
  return m_light;
}

void COssiranUSBDevice::SetAudioLight(const AudioLightRecord& audio) { StoreAudioLight(audio); }

void COssiranUSBDevice::StoreAudioLight(const AudioLightRecord& audio) {
  std::lock_guard lock(m_stateLock);
  m_audioLight = audio;
}

AudioLightRecord COssiranUSBDevice::GetAudioLight() const {
  std::lock_guard lock(m_stateLock);
  return m_audioLight;
}

void COssiranUSBDevice::SetLightingActive(bool active) {
  m_lightingActive.store(active);
  // Only keyboards get the resume command, queued as a settings job with its result discarded;
  // turning lighting off sends nothing.
  if (active && m_deviceType == link::kTypeKeyboard) {
    static_cast<void>(Transfer(DeviceJob::kSettings, [this] { return link::ResumeLightControl(m_transport); }));
  }
}

void COssiranUSBDevice::SetIdentity(const link::DeviceSlot& slot, size_t modelIndex, bool wireless) {
  // Replaces the family row the constructor set with the attached slot.
  m_identity = slot;
  m_modelIndex = modelIndex;
  m_wireless = wireless;
}

std::array<uint8_t, kDeviceInfoBytes> COssiranUSBDevice::DeviceInfo() const {
  std::lock_guard lock(m_stateLock);
  return m_info;
}

void COssiranUSBDevice::SetDeviceInfo(std::span<const uint8_t> info) {
  std::lock_guard lock(m_stateLock);
  // At most kDeviceInfoBytes are copied: 40 bytes give the first 34, and a shorter span leaves the
  // remaining bytes as they were.
  std::copy_n(info.begin(), std::min(info.size(), m_info.size()), m_info.begin());
}

// Clamped so the count never exceeds lighting::kFrameSize.
void COssiranUSBDevice::SetLedCount(size_t count) { m_ledCount.store(std::min(count, lighting::kFrameSize)); }

void COssiranUSBDevice::SetProfileId(std::wstring id) {
  std::lock_guard lock(m_stateLock);
  m_profileId = std::move(id);
}

std::wstring COssiranUSBDevice::ProfileId() const {
  std::lock_guard lock(m_stateLock);
  return m_profileId;
}

std::wstring COssiranUSBDevice::DeviceDataFolder() const { return files::DeviceDataFolder(m_modelFolder); }

std::wstring COssiranUSBDevice::DefaultDataFolder() { return files::DefaultDataFolder(); }

std::wstring COssiranUSBDevice::DefaultProfilePath() const {
  const auto* row = families::FindFamily(families::FamilyOf(m_deviceType));
  // A device type with no family row gives an empty path, not the bare default folder.
  return row != nullptr ? DefaultDataFolder() + row->defaultProfile : std::wstring();
}

}  // namespace lumvey::devices
