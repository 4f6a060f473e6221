#pragma once
// The common base of the four device families: one object per physical peripheral. It owns
// the command transport and the event transport, the identity the device was attached
// with, the information block, the light settings, the paths of the device's data folders
// and the active profile's identifier, the notification listeners of the cable and the
// receiver, power polling and the link probe, the begin/write/end transaction, host-rendered
// frame streaming, and the worker thread that carries the transfers while a window shows the
// device. Over the virtual operations through which the window, the panels and the threads
// drive a device without knowing its family, it offers the verbs that change a setting and
// keep it (ChangeLight, SaveAndSendSettings, WriteKeysWithMacros, ApplySelectedProfile,
// RestoreDefaults): the device decides their order (set, write, save, push).
//
// The device shows itself only through its page (IDevicePage): without a window it runs
// with a page that shows nothing, and its transfers run on the caller's thread.
//
// Threads: the window thread (everything not noted otherwise), the worker (transfers), the
// family's lighting thread and its listener threads. The information block and the light
// settings are guarded by a short lock of their own; the flags are atomics.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device_link/command_transport.h"
#include "device_link/device_slots.h"
#include "device_link/link_switch.h"
#include "devices/page_interface.h"
#include "devices/device_worker.h"
#include "devices/lighting/light_frame.h"
#include "devices/notification_listener.h"
#include "platform/messages/message_types.h"
#include "platform/trace/trace.h"
#include "profiles/basic_profile.h"
#include "profiles/light_data.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::devices {

inline constexpr size_t kDeviceInfoBytes = 34;
// A failed frame send pauses the sender this long, which throttles it while a device does
// not answer.
inline constexpr std::chrono::milliseconds kFailedFramePause{200};
// A transfer that went to the device's worker: its outcome reaches the page later.
inline constexpr int kTransferQueued = 2;
// The macros grew past the device's memory between the check and the write: nothing sent.
inline constexpr int kMacrosNoLongerFit = -301;

// Which listener: the cable's notification interface or the receiver's.
enum class NotificationLink { kCable = 1, kReceiver = 9 };

// What a device made of one notification (for tools, tests and traces).
struct DeviceNotification {
  enum Kind { kResync, kProfileChanged, kProfileSwitched, kKeyPressed, kKeyReleased, kClick, kIgnored };
  uint16_t value = 0;
  Kind kind = kIgnored;
  NotificationLink link = NotificationLink::kCable;
  int activeProfile = -1;   // kProfileSwitched
  int settingsByte17 = -1;  // kProfileSwitched by 0x11xx (keyboard)
  int activeStage = -1;     // kProfileSwitched by 0x11xx (mouse: its DPI stage)
  int keyPosition = -1;     // key events; -1 when no position has that key slot
};
const char* NotificationKindName(DeviceNotification::Kind kind);

// Results of the transfers of one write: begin, the transfer itself, end.
struct TransferResults {
  int begin = 0, transfer = 0, end = 0;
  // The first step that failed, or kOk.
  int Worst() const;
};

// What a verb did: whether the profile file kept the change and what became of the transfer.
struct ChangeResult {
  bool saved = true;
  // link::kOk, the first failed transfer's result, kTransferQueued (the outcome reaches the
  // page later), or link::kNoAnswer when the device is not open.
  int transfer = link::kOk;
  // The macros the keys play need more than the device's macro memory: the image's length
  // (nothing was sent, the profile was not saved).
  size_t macroBytesTooMany = 0;
  size_t macroCapacity = 0;
  // The macro image could not be built from the macro files (the key table was still sent).
  bool macroImageFailed = false;
  bool Ok() const { return saved && macroBytesTooMany == 0 && (transfer == link::kOk || transfer == kTransferQueued); }
};

// Whether the macros a key table uses fit the device's macro memory.
struct MacroFit {
  size_t bytes = 0;     // the image's length
  size_t capacity = 0;  // the device's macro memory
  bool buildable = true;
  bool Fits() const { return bytes <= capacity; }
};

// What a family's page offers beside the lighting: the panels a page builds and how the
// lighting panel is set up for it.
struct DeviceCapabilities {
  bool lighting = false;
  // Audio-reactive modes with their own panel group ("light_combo_audiomodeSelect").
  bool audioLighting = false;
  bool keyAssignment = false;
  bool macros = false;
  bool system = false;
  // The device takes part in synchronised lighting.
  bool lightSync = false;
  // Brightness and speed levels run 0..lightLevelMax.
  int lightLevelMax = 4;
  // Colour maps of the custom (per-key) mode, and that mode's number (-1: none).
  int customGroups = 0;
  int perKeyColourMode = -1;
};

class COssiranUSBDevice : public link::ILinkedDevice {
 public:
  // deviceType: 1 keyboard, 2 mouse, 3 mouse pad, 7 headset. modelFolder names the device's
  // folder under the data folder ("keyboard", "mouse", "MousePad", "HD").
  COssiranUSBDevice(uint16_t deviceType, std::wstring modelFolder);
  ~COssiranUSBDevice() override;
  COssiranUSBDevice(const COssiranUSBDevice&) = delete;
  COssiranUSBDevice& operator=(const COssiranUSBDevice&) = delete;

  // ---- the virtual operations ----
  // Connects the page that shows the device (nullptr: none).
  virtual void AttachPage(IDevicePage* page);
  // The profile object's light, audio light and lists into the device's state (no transfer).
  virtual int ApplyProfile() { return 0; }
  // Shows the light frame on the page and, where the mode streams, sends it to the device.
  virtual void PushLightFrame() {}
  // Reads the device after it opened; with the worker running the transfers run there and
  // the result is applied on the window thread later. Result: the active profile, or -1.
  virtual int ReadDevice() { return 0; }
  virtual int ResyncDevice() { return 0; }
  // Reads the power status for the page (on the worker while it runs).
  void PollPower() override;
  // Through a receiver: 1 when the peripheral behind it answers.
  virtual int IsLinkAlive();
  virtual int LoadProfile() { return 0; }
  virtual void RefreshPage() {}
  virtual void PurgeMissingMacros() {}
  // The shipped default profile into the active profile's file (no transfer).
  virtual void RestoreDefaultProfile() {}
  virtual std::vector<int> CollectUsedMacros() { return {}; }
  virtual int WriteKeyTable(int profile, std::span<const KeyAssignmentRecord> keys) { return 0; }
  virtual int WriteCurrentKeyTable() { return 0; }
  // 0 written (or nothing to write), -1 the image could not be built, or the image's length
  // when it does not fit the device's macro memory (nothing is sent then).
  virtual int WriteMacros(std::span<const int> used) { return 0; }
  // What WriteMacros would send for these macros, without sending it.
  virtual MacroFit CheckMacros(std::span<const int> used) const { return {}; }
  virtual int WriteSettings(int profile, uint8_t byte0) { return 0; }
  // The settings block with these light settings in place of the device's own.
  virtual int WriteSettingsWithLight(int profile, uint8_t byte0, const LightInfoRecord& light) { return 0; }
  virtual void LoadNameLists() {}
  virtual void SetFunctionPage(int pageType);
  virtual int GetFunctionPage() const { return m_functionPage.load(); }
  virtual void SetProfilePaths() {}
  virtual std::wstring GetProfileName() const { return ProfileId(); }
  virtual bool CommitProfile() { return true; }
  virtual void SetProfileFlag(int flag) { m_profileFlag.store(flag); }
  virtual int GetProfileFlag() const { return m_profileFlag.load(); }
  virtual void SetLightSettings(const LightInfoRecord& light);
  virtual void SetAudioLight(const AudioLightRecord& audio);
  virtual AudioLightRecord GetAudioLight() const;
  virtual void SelectKey(int index) { m_selectedKey.store(index); }
  // Audio levels and fed colours for the audio-reactive modes.
  virtual void FeedAudioLevels(std::span<const int32_t> levels) {}
  virtual void FeedColour(std::span<const int32_t> values) {}
  // Listener thread: acts on one notification value.
  virtual DeviceNotification OnNotification(uint16_t value, NotificationLink link);

  // ---- what the panels ask of any family ----
  virtual DeviceCapabilities Capabilities() const { return {}; }
  // The light-mode lists of the device's name lists (copies: a listener thread may reload
  // them while the window reads).
  virtual LightModeLists LightModes() const { return {}; }
  virtual std::vector<std::wstring> MacroNames() const { return {}; }
  // The key list of the profile in use, one record per key position.
  virtual std::vector<KeyAssignmentRecord> Keys() const { return {}; }
  virtual void SetKeys(std::vector<KeyAssignmentRecord> keys) {}
  // The profile object in use (window thread); null for a family without profiles.
  virtual profiles::CBasicProfiledata* ProfileObject() { return nullptr; }
  // The per-key colour mode: which colour map the profile uses, what a clicked key takes
  // (1 the current colour, 0 off), and keys taking it (stored and sent only while the
  // lighting panel has a group selected).
  virtual void SelectCustomLightGroup(int group) {}
  virtual void SetCustomColourChoice(int choice) {}
  virtual void StoreCustomKeyColours(std::span<const int> positions, bool groupSelected) {}

  // ---- the family's own operations ----
  // Stops the worker, the listeners and the lighting thread before the object goes.
  // Idempotent.
  virtual void Shutdown() {}
  // Recomputes whether anybody needs the lighting thread's frames (the page shows them, or
  // the device streams them) and tells the thread.
  virtual void UpdateLightingDemand() {}
  virtual void BuildPage() {}
  // How often the selector pushes frames (PushLightFrame): every 5 ms by cable, 500 ms
  // through a receiver. A family may ask for less while nobody sees or receives its frames.
  virtual std::chrono::milliseconds FramePushPeriod() const;
  LightInfoRecord GetLightSettings() const;

  // ---- verbs: change, keep, send ----
  // The light settings: set, sent with the settings block, saved, shown.
  [[nodiscard]] ChangeResult ChangeLight(const LightInfoRecord& light);
  [[nodiscard]] ChangeResult ChangeAudioLight(const AudioLightRecord& audio);
  // The settings block as the device's state now stands (system options changed through the
  // family's setters, a restored profile): sent, and the profile saved.
  [[nodiscard]] ChangeResult SaveAndSendSettings();
  // The macros the keys play, then the key table, then the profile saved. Macros too large
  // for the device's memory: nothing is sent and nothing saved.
  [[nodiscard]] ChangeResult WriteKeysWithMacros();
  // After the profile bar chose a profile (UseProfile): loads it, then keys with macros,
  // settings, and the page shows it.
  [[nodiscard]] ChangeResult ApplySelectedProfile();
  // The shipped defaults into the active profile, sent.
  [[nodiscard]] ChangeResult RestoreDefaults();
  // A passing effect other programs ask for: the settings with another mode, sent, never kept.
  [[nodiscard]] int SendPassingLightMode(uint8_t mode);
  // The settings block as the device's state stands, sent again (after a passing effect).
  [[nodiscard]] int SendSettings();

  // ---- ILinkedDevice (attaching and switching) ----
  link::CCommandTransport& Transport() override { return m_transport; }
  bool OnReceiver() const override { return m_onReceiver.load(); }
  void SetOnReceiver(bool onReceiver) override { m_onReceiver.store(onReceiver); }
  bool Wireless() const override { return m_wireless; }
  size_t ModelIndex() const override { return m_modelIndex; }

  // ---- the worker ----
  // Starts the thread that carries the transfers (a window shows the device): from now on
  // the verbs and the reads return before the device answers. Without it (tools, tests)
  // every transfer runs on the caller's thread.
  void StartWorker() { m_worker.Start(); }
  void StopWorker() { m_worker.Stop(); }
  bool WorkerRunning() const { return m_worker.Running(); }
  const DeviceWorker& Worker() const { return m_worker; }

  // ---- notifications ----
  // Opens a notification interface and starts its listener (a running one is stopped first).
  bool StartListener(NotificationLink link, const std::wstring& path);
  void StopListener(NotificationLink link);
  void StopListeners();
  // Called after every notification on the listener's thread (tools print them).
  void SetNotificationObserver(std::function<void(const DeviceNotification&)> observer);

  // ---- plain operations ----
  bool IsOpen() const { return m_transport.IsOpen(); }
  link::CCommandTransport& EventTransport() { return m_eventTransport; }
  // While set the program drives the lighting; setting it on a keyboard hands light
  // control back to the program (Resume light control).
  void SetLightingActive(bool active);
  bool LightingActive() const { return m_lightingActive.load(); }
  void SetActive(bool active) { m_active.store(active); }
  // Synchronised lighting: while on, the light synchronisation thread hands the device every
  // step of the shared effect (ApplySyncColour, its thread); a direct light change turns it off.
  void SetLightSync(bool on) { m_lightSync.store(on); }
  bool LightSync() const { return m_lightSync.load(); }
  // One shared step: red bits 0-7, green 8-15, blue 16-23, level 24-31.
  virtual void ApplySyncColour(uint32_t value) { m_syncColour.store(value); }
  uint32_t SyncColour() const { return m_syncColour.load(); }
  bool Active() const { return m_active.load(); }
  void SetIdentity(const link::DeviceSlot& slot, size_t modelIndex, bool wireless);
  const link::DeviceSlot& Identity() const { return m_identity; }
  void SetMainWindow(msg::Hwnd window) { m_mainWindow = window; }
  uint16_t DeviceType() const { return m_deviceType; }
  int SelectedKey() const { return m_selectedKey.load(); }
  std::array<uint8_t, kDeviceInfoBytes> DeviceInfo() const;
  size_t LedCount() const { return m_ledCount.load(); }
  void SetLedCount(size_t count);
  const std::wstring& ModelFolder() const { return m_modelFolder; }
  // The results of the last write's transfers.
  TransferResults LastWrite() const;
  // Told every write's results with its step ("macros", "key table", "settings", "colours")
  // on the thread that wrote (lumveyctl prints them).
  using WriteObserver = std::function<void(const char* step, const TransferResults& results)>;
  void SetWriteObserver(WriteObserver observer);
  // Frames pushed to the device, dropped while the transport or the worker was busy, and
  // failed (each failure paused the sender).
  uint64_t FramesSent() const { return m_framesSent.load(); }
  uint64_t FramesDropped() const { return m_framesDropped.load(); }
  uint64_t FramesFailed() const { return m_framesFailed.load(); }

  // The profile whose file LoadProfile reads ("<id>.Json" in the data folder).
  void SetProfileId(std::wstring id);
  std::wstring ProfileId() const;

  // The device's folder under the data folder and the folder of the shipped defaults, both
  // ending in '/'; the first is created when missing.
  std::wstring DeviceDataFolder() const;
  static std::wstring DefaultDataFolder();
  // The family's shipped profile in the default data folder (empty for a device of no family).
  std::wstring DefaultProfilePath() const;

 protected:
  IDevicePage& Page() const { return *m_page.load(); }
  msg::Hwnd MainWindow() const { return m_mainWindow; }
  void SetDeviceInfo(std::span<const uint8_t> info);
  // The light settings under their lock (the lighting thread reads them).
  void StoreLightSettings(const LightInfoRecord& light);
  void StoreAudioLight(const AudioLightRecord& audio);

  // Runs a transfer: queued on the worker while it runs (result kTransferQueued; the page
  // learns the outcome on the window thread), else at once (its result).
  [[nodiscard]] int Transfer(DeviceJob kind, std::function<int()> work);
  // Runs work on the worker while it runs, then `apply` with its result on the window
  // thread; without the worker both at once. For reads whose answers change what the page
  // shows (the profile object belongs to the window thread).
  template <typename T>
  void ReadThenApply(DeviceJob kind, std::function<T()> work, std::function<void(T)> apply);
  // Window thread: how many settings writes were queued so far. A read queued before a write
  // must not bring the settings it read back over the user's newer change.
  uint64_t SettingsWritesQueued() const { return m_settingsWrites; }
  // One write between begin and end; the results are kept for LastWrite and told to the
  // write observer under the step's name. Closed: nothing sent.
  TransferResults RunTransaction(const char* step, const std::function<int()>& transfer);
  // The same through a receiver that must find its peripheral before each step: the link
  // probe (0xAA) goes before begin, before the transfer and before end, and a silent
  // peripheral ends the write there (its step and those after it read
  // kPeripheralUnreachable). Nothing when a probe failed; by cable the probe costs nothing.
  std::optional<TransferResults> RunProbedTransaction(const char* step, const std::function<int()>& transfer);
  void SetLastWrite(const TransferResults& results);
  // Sends a host-rendered frame (a busy transport or a frame still waiting drops it).
  // `send` runs on the worker when it runs.
  void StreamFrame(std::function<int()> send);

  link::CCommandTransport m_transport;
  link::CCommandTransport m_eventTransport;

 private:
  NullDevicePage m_nullPage;
  std::atomic<IDevicePage*> m_page;
  link::DeviceSlot m_identity;
  msg::Hwnd m_mainWindow{};
  const uint16_t m_deviceType;
  const std::wstring m_modelFolder;
  size_t m_modelIndex = static_cast<size_t>(-1);
  bool m_wireless = false;
  std::atomic<bool> m_onReceiver{false};
  std::atomic<bool> m_lightingActive{true};
  std::atomic<bool> m_active{true};
  std::atomic<bool> m_lightSync{false};
  std::atomic<uint32_t> m_syncColour{0};
  std::atomic<int> m_selectedKey{-1};
  std::atomic<int> m_functionPage{1};
  std::atomic<int> m_profileFlag{0};
  std::atomic<size_t> m_ledCount{0};
  std::atomic<bool> m_linkAlive{true};
  int m_writesPending = 0;  // window thread: writes queued whose outcome has not come back
  uint64_t m_settingsWrites = 0;  // window thread: settings writes queued so far
  std::atomic<uint64_t> m_framesSent{0}, m_framesDropped{0}, m_framesFailed{0};

  // Guards the information block, the light settings, the profile id and the last write's
  // results. Never held across a transfer.
  mutable std::mutex m_stateLock;
  std::array<uint8_t, kDeviceInfoBytes> m_info{};
  LightInfoRecord m_light;
  AudioLightRecord m_audioLight;
  std::wstring m_profileId;
  TransferResults m_lastWrite;
  WriteObserver m_writeObserver;

  NotificationListener m_cableListener;
  NotificationListener m_receiverListener;
  std::mutex m_observerLock;
  std::function<void(const DeviceNotification&)> m_observer;

  // Last: it stops (joins) before the state its jobs use goes.
  DeviceWorker m_worker;
};

template <typename T>
void COssiranUSBDevice::ReadThenApply(DeviceJob kind, std::function<T()> work, std::function<void(T)> apply) {
  if (!m_worker.Running()) {
    apply(work());
    return;
  }
  const bool posted = m_worker.Post(kind, [this, work = std::move(work), apply = std::move(apply)]() mutable {
    T value = work();
    Page().RunOnWindowThread([apply = std::move(apply), value = std::move(value)]() mutable { apply(std::move(value)); });
  });
  if (!posted) trace::Write(L"device: the worker stopped; a read was not queued");
}

}  // namespace lumvey::devices
