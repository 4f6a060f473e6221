#pragma once
// The keyboard: turns the active profile (key assignments, lighting, macros, system flags)
// into the keyboard's command sequences, reads its identity, layout and settings back,
// listens to its notification interfaces, and renders the light preview with the lighting
// engine (streamed to the keyboard itself in the two host-rendered modes, by cable only).
//
// The owner (the device page, or lumveyctl) calls Shutdown() before the object goes; the
// destructor does it too. Threads: the window thread for every operation not noted
// otherwise; the lighting engine's thread; one listener thread per notification interface,
// which calls OnNotification.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/keyboard_key_table.h"
#include "devices/keyboard_positions.h"
#include "devices/keyboard_settings_block.h"
#include "devices/lighting/lighting_engine.h"
#include "devices/notification_listener.h"
#include "devices/usb_device.h"
#include "profiles/keyboard_profile.h"
#include "profiles/light_data.h"
#include "devices/profile_names.h"

namespace lumvey::devices {

// Light modes whose frames the host streams to the keyboard (cable only).
inline constexpr int kAudioLightMode = 29;
inline constexpr int kFedColourMode = 30;
inline constexpr int kPerKeyColourMode = 20;
// The keyboard holds eight custom colour maps; brightness and speed are levels 0..4.
inline constexpr int kKeyboardCustomGroups = 8;
inline constexpr int kKeyboardLevelMax = 4;
// The on-screen preview's frame period when no frame goes to the keyboard (25 per second).
inline constexpr std::chrono::milliseconds kPreviewPeriod{40};

// The keyboard's notifications are the base's (kept under the name tools and tests use).
using KeyboardNotification = DeviceNotification;

class COssiranKeyboardDevice : public COssiranUSBDevice, private lighting::ILightingHost {
 public:
  COssiranKeyboardDevice();
  ~COssiranKeyboardDevice() override;

  // ---- base operations the keyboard implements ----
  void AttachPage(IDevicePage* page) override;
  int ApplyProfile() override;
  void PushLightFrame() override;
  // Identity and layout, LoadProfile, the settings block, RefreshPage, then the lighting
  // thread starts. Result: the active profile number, or -1 when the keyboard is not open.
  int ReadDevice() override;
  // After a notification: the settings again; after the keyboard switched profile (0x402)
  // first the profile bar selects the keyboard's active profile and it is loaded.
  int ResyncDevice() override;
  int LoadProfile() override;
  void RefreshPage() override;
  void PurgeMissingMacros() override;
  void RestoreDefaultProfile() override;
  std::vector<int> CollectUsedMacros() override;
  int WriteKeyTable(int profile, std::span<const KeyAssignmentRecord> keys) override;
  int WriteCurrentKeyTable() override;
  // 0 written (or nothing to write), -1 the image could not be built, or the image's length
  // when it does not fit the keyboard's macro memory (nothing is sent then).
  int WriteMacros(std::span<const int> used) override;
  MacroFit CheckMacros(std::span<const int> used) const override;
  int WriteSettings(int profile, uint8_t byte0) override;
  int WriteSettingsWithLight(int profile, uint8_t byte0, const LightInfoRecord& light) override;
  void LoadNameLists() override;
  void SetFunctionPage(int pageType) override;
  void SetProfilePaths() override;
  bool CommitProfile() override;
  void SetProfileFlag(int flag) override;
  void SetLightSettings(const LightInfoRecord& light) override;
  void SetAudioLight(const AudioLightRecord& audio) override;
  void SelectKey(int index) override;
  void FeedAudioLevels(std::span<const int32_t> levels) override;
  void FeedColour(std::span<const int32_t> values) override;
  // Listener thread: acts on one notification value.
  DeviceNotification OnNotification(uint16_t value, NotificationLink link) override;
  void BuildPage() override;
  // 5 ms while the keyboard shows streamed frames; for the preview alone 40 ms (the screen
  // needs no more; through the receiver the 500 ms of the design); 1 s while nobody sees or
  // receives the frames, so a hidden window costs next to nothing.
  std::chrono::milliseconds FramePushPeriod() const override;

  // ---- the keyboard's own operations ----
  // The first half of ReadDevice: information block, layout table, light order, the maps.
  // False when the keyboard is not open or refused a step (the maps keep what they had).
  bool ReadIdentityAndLayout() { return ReadIdentity(); }
  // Starts the lighting thread (ReadDevice does this); Shutdown stops it.
  void StartLighting();
  void ResetEffectState();
  // Given a key slot and an event (1 pressed, 2 released), the reactive effect of the mode.
  void OnDeviceKeyEvent(int slot, int event);
  void DispatchKeyEvent(int position, int event);
  // Mode 20: the current colour onto one key; stored in the profile and sent to the keyboard
  // only while the lighting panel has a custom group selected (groupSelected).
  void StoreCustomKeyColour(int position, bool groupSelected);
  // The same for several keys at once (a drag selection): one save, one map sent.
  void StoreCustomKeyColours(std::span<const int> positions, bool groupSelected) override;
  void SendCustomColourMap();
  // Mode 20: what StoreCustomKeyColour gives a key: 1 the current colour, 0 off (black).
  void SetCustomColourChoice(int choice) override { m_customColourChoice.store(choice != 0 ? 1 : 0); }
  void SelectCustomLightGroup(int group) override { m_profile.SetCustomLightGroup(group); }
  int CustomColourChoice() const { return m_customColourChoice.load(); }

  // Stops the worker, the listeners and the lighting thread. Idempotent.
  void Shutdown() override;
  // Recomputes whether anybody needs frames (page on screen, or a host-rendered mode by
  // cable) and tells the lighting thread.
  void UpdateLightingDemand() override;

  // ---- state for pages, tools and tests ----
  int KeyCount() const;
  KeySlotMap KeySlots() const;
  KeySlotMap LightMap() const;
  std::vector<uint8_t> LayoutTable() const;
  SettingsBlock SettingsMirror() const;
  int ActiveProfile() const { return m_activeProfile.load(); }
  SystemStages System() const;
  // The system settings chosen on the page, into the device and the profile object.
  void SetSystemStages(const SystemStages& system) { StoreSystemStages(system); }
  std::vector<KeyAssignmentRecord> Keys() const override;
  void SetKeys(std::vector<KeyAssignmentRecord> keys) override;
  // Copies: a listener thread may reload the lists (RefreshPage) while the window reads them.
  LightModeLists LightModes() const override;
  std::vector<std::wstring> MacroNames() const override;
  std::vector<std::wstring> LightFileNames() const;
  CKeyboardProfiledata& Profile() { return m_profile; }
  profiles::CBasicProfiledata* ProfileObject() override { return &m_profile; }
  DeviceCapabilities Capabilities() const override;
  lighting::KeyboardLightingEngine& Lighting() { return m_engine; }
  // The mode's frames reach the keyboard (host-rendered mode, by cable).
  bool StreamsFrames() const;

 private:
  bool TransportOpen() const override { return m_transport.IsOpen(); }
  bool TransportBusy() const override { return m_transport.Busy(); }

  // The active profile number and its settings block as the keyboard has them.
  struct SettingsRead {
    int profile = 0;
    SettingsBlock block{};
  };
  bool ReadIdentity();
  std::optional<SettingsRead> ReadSettingsFromDevice();
  // The settings read into the mirror, the light settings and the profile (window thread).
  int ApplySettingsRead(const std::optional<SettingsRead>& read);
  void BuildMaps(std::span<const uint8_t> layout, std::span<const uint8_t> lightOrder, int slots);
  // Re-primes the preview when the mode changed. Mode 20 reloads its group's colours and sends
  // its map when entered, when the group changed, and always with reloadCustomColours (profile
  // apply, settings read); not for a change of brightness, speed or colour.
  void ApplyLightToEngine(const LightInfoRecord& light, const AudioLightRecord& audio,
                          bool reloadCustomColours = true);
  std::vector<KeyAssignmentRecord> CompleteKeyList(std::vector<KeyAssignmentRecord> keys) const;
  void StoreSystemStages(const SystemStages& system);
  int MacroCount() const;

  CKeyboardProfiledata m_profile;
  std::wstring m_lightConfigName = L"vemra_light";

  // Guards the maps, tables, key list, settings mirror and system stages: the listener
  // threads read them while the window thread writes. Never held across a transfer.
  mutable std::mutex m_stateLock;
  std::vector<KeyAssignmentRecord> m_keys;
  std::vector<uint8_t> m_layout;      // L x 3 bytes from the keyboard
  std::vector<uint8_t> m_lightOrder;  // L bytes
  KeySlotMap m_keySlots{};
  KeySlotMap m_lightMap{};
  SettingsBlock m_settings{};
  SystemStages m_system;
  AudioLightRecord m_audio;

  std::atomic<int> m_activeProfile{0};
  std::atomic<bool> m_profileChangePending{false};
  // Under m_stateLock, like the tables above.
  LightModeLists m_lightModes;
  std::vector<std::wstring> m_macroNames;
  std::vector<std::wstring> m_lightFileNames;

  lighting::SteadyClock m_clock;
  lighting::KeyboardLightingEngine m_engine;
  bool m_lightingStarted = false;
  std::atomic<int> m_customColourChoice{1};
};

}  // namespace lumvey::devices
