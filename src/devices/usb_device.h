#pragma once
// The common base of the four device families: one object per physical peripheral. It owns
// the command transport and the event transport, the identity the device was attached
// with, the information block, an LED frame with the software lighting effects every family
// can use, the fade levels and ring buffer of the reactive effects, the light settings and
// the paths of the device's data folders, and the virtual operations through which the
// window, the panels and the threads drive a device without knowing its family.
//
// The device shows itself only through its page (IDevicePage): without a window it runs
// with a page that shows nothing.
//
// Threads: the window thread (everything not noted otherwise), the family's lighting thread
// and its listener threads. The LED frame is guarded by a short lock of its own; the flags
// are atomics.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device_link/command_transport.h"
#include "device_link/device_slots.h"
#include "device_link/link_switch.h"
#include "devices/device_page.h"
#include "devices/lighting/base_effects.h"
#include "devices/lighting/light_frame.h"
#include "platform/messages/message_types.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::devices {

inline constexpr size_t kDeviceInfoBytes = 34;
inline constexpr size_t kRingBytes = lighting::kRingSize;
inline constexpr size_t kAudioLevelCount = 25;
inline constexpr size_t kFedColourValues = 6;
// A failed frame send pauses the sender this long, which throttles it while a device does
// not answer.
inline constexpr std::chrono::milliseconds kFailedFramePause{200};

class COssiranUSBDevice : public link::ILinkedDevice {
 public:
  // deviceType: 1 keyboard, 2 mouse, 3 mouse pad, 7 headset. modelFolder names the device's
  // folder under the data folder ("keyboard", "mouse", "MousePad", "HD").
  COssiranUSBDevice(uint16_t deviceType, std::wstring modelFolder);
  ~COssiranUSBDevice() override;
  COssiranUSBDevice(const COssiranUSBDevice&) = delete;
  COssiranUSBDevice& operator=(const COssiranUSBDevice&) = delete;

  // ---- the virtual operations, in their fixed order ----
  // 1. Connects the page that shows the device (nullptr: none).
  virtual void AttachPage(IDevicePage* page);
  virtual int ApplyProfile() { return 0; }
  virtual void EffectBreathing();
  virtual void EffectPaletteBreathing();
  virtual void EffectStatic();
  virtual void EffectSpectrum();
  virtual void EffectBlink();
  virtual void EffectPaletteBlink();
  virtual void EffectOff();
  // 10. Shows the LED frame on the page and, by cable, sends it to the device.
  virtual void PushLightFrame();
  virtual void SetLedColour(size_t index, lighting::Rgba colour);
  virtual lighting::Rgba GetLedColour(size_t index) const;
  virtual int ReadDevice() { return 0; }
  virtual int ResyncDevice() { return 0; }
  // 15, 16 are reserved slots and do nothing.
  void PollPower() override {}
  virtual int IsLinkAlive() { return 1; }
  virtual int LoadProfile() { return 0; }
  virtual void RefreshPage() {}
  virtual void PurgeMissingMacros() {}
  virtual void RestoreDefaultProfile() {}
  virtual std::vector<int> CollectUsedMacros() { return {}; }
  virtual int WriteKeyTable(int profile, std::span<const KeyAssignmentRecord> keys) { return 0; }
  virtual int WriteCurrentKeyTable() { return 0; }
  virtual int WriteMacros(std::span<const int> used) { return 0; }
  virtual int WriteSettings(int profile, uint8_t byte0) { return 0; }
  virtual void LoadNameLists() {}
  virtual void SetThirdKeyMap(std::map<int, int> map);
  // 30. One decay step of a fade level for the given effect mode.
  virtual void FadeKeyLevel(size_t position, int mode);
  virtual void RingToLevels();
  virtual void RotateRing(int direction);
  virtual void ClearFadeLevels();
  virtual void SetFunctionPage(int pageType);
  virtual int GetFunctionPage() const { return m_functionPage.load(); }
  virtual void SetProfilePaths() {}
  virtual std::wstring GetProfileName() const { return {}; }
  virtual bool CommitProfile() { return true; }
  virtual void SetProfileFlag(int flag) { m_profileFlag.store(flag); }
  virtual int GetProfileFlag() const { return m_profileFlag.load(); }
  virtual void SetLightSettings(const LightInfoRecord& light);
  virtual void SetAudioLight(const AudioLightRecord& audio);
  virtual AudioLightRecord GetAudioLight() const;
  virtual void SelectKey(int index) { m_selectedKey.store(index); }
  // 45, 46. Audio levels and fed colours for the audio-reactive modes.
  virtual void FeedAudioLevels(std::span<const int32_t> levels) {}
  virtual void FeedColour(std::span<const int32_t> values) {}

  // ---- the family's own operations ----
  virtual void BuildPage() {}
  // How often the selector pushes frames (PushLightFrame): every 5 ms by cable, 500 ms
  // through a receiver. A family may ask for less while nobody sees or receives its frames.
  virtual std::chrono::milliseconds FramePushPeriod() const;
  LightInfoRecord GetLightSettings() const;

  // ---- ILinkedDevice (attaching and switching) ----
  link::CCommandTransport& Transport() override { return m_transport; }
  bool OnReceiver() const override { return m_onReceiver.load(); }
  void SetOnReceiver(bool onReceiver) override { m_onReceiver.store(onReceiver); }
  bool Wireless() const override { return m_wireless; }
  size_t ModelIndex() const override { return m_modelIndex; }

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
  uint8_t FadeLevel(size_t position) const;
  void SetFadeLevel(size_t position, uint8_t level);
  std::array<uint8_t, kRingBytes> Ring() const;
  void SetRing(const std::array<uint8_t, kRingBytes>& ring);
  const std::wstring& ModelFolder() const { return m_modelFolder; }

  // The device's folder under the data folder and the folder of the shipped defaults, both
  // ending in '/'; the first is created when missing.
  std::wstring DeviceDataFolder() const;
  static std::wstring DefaultDataFolder();

 protected:
  IDevicePage& Page() const { return *m_page.load(); }
  msg::Hwnd MainWindow() const { return m_mainWindow; }
  void SetDeviceInfo(std::span<const uint8_t> info);
  // The light settings under their lock (the lighting thread reads them).
  void StoreLightSettings(const LightInfoRecord& light);
  // Runs one base effect over the LED frame under the frame lock.
  template <typename Effect>
  void RunEffect(Effect effect);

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

  // Guards the information block, the LED frame, the effect state, the fade levels, the ring,
  // the light settings and the third key map. Held for one effect frame at most.
  mutable std::mutex m_frameLock;
  std::array<uint8_t, kDeviceInfoBytes> m_info{};
  lighting::Frame m_frame{};
  lighting::BaseEffectState m_effectState;
  lighting::FadeLevels m_fade;
  LightInfoRecord m_light;
  AudioLightRecord m_audioLight;
  std::map<int, int> m_thirdKeyMap;
};

}  // namespace lumvey::devices
