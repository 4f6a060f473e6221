#pragma once
// The mouse: five DPI stages, the polling rate, the screen size and a movement correction in a
// 128-byte settings record per profile; buttons in a key table and macros in a macro image as
// the keyboard has them; four recoil sequences in a shoot image; lighting rendered on the host
// and streamed by cable in every mode (three bytes per LED). Through its 2.4 GHz receiver every
// step of a transfer first asks the receiver whether the mouse answers (link probe 0xAA); a
// silent mouse ends the operation there and the device's mirror stays as it was.
//
// The owner (the device page, or lumveyctl) calls Shutdown() before the object goes; the
// destructor does it too. Threads: the window thread for every operation not noted otherwise;
// the lighting engine's thread; one listener thread per notification interface, which calls
// OnNotification.
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/keyboard_key_table.h"
#include "devices/lighting/lighting_engine.h"
#include "devices/lighting/mouse_effects.h"
#include "devices/mouse_dpi.h"
#include "devices/mouse_settings_block.h"
#include "devices/profile_names.h"
#include "devices/usb_device.h"
#include "profiles/light_data.h"
#include "profiles/mouse_profile.h"

namespace lumvey::devices {

// The mouse's on-screen buttons ("key_" + n), each with the factory function it is matched
// against in the mouse's layout table: left, right, middle, back, forward, DPI up, DPI down,
// DPI cycle, wheel up, wheel down, fire.
inline constexpr int kMouseKeyPositions = 11;
const std::array<KeyFunction, kMouseKeyPositions>& MousePositionTable();

inline constexpr uint16_t kDefaultScreenWidth = 1920;
inline constexpr uint16_t kDefaultScreenHeight = 1080;
inline constexpr int kShootSequences = 4;

// The mouse's system settings ("SystemStages", and the polling rate in "ReportStages").
struct MouseSystemStages {
  uint16_t DoubleClickTime = 0;
  uint16_t MouseSpeed = 0;
  uint16_t PointerPrecision = 0;
  uint16_t ScorllPage = 0;
  uint16_t WheelScorlllinse = 0;
  uint16_t PollingIndex = 0;  // 0..3: 125, 250, 500, 1000 Hz
  bool operator==(const MouseSystemStages&) const = default;
};

// The shoot image: laid out as the macro image, always four sequences (a missing or empty
// pattern file is a sequence of no events). Nothing when it would not fit the 16-bit fields.
std::optional<std::vector<uint8_t>> BuildShootImage(const std::wstring& dataFolder);

class COssiranMouseDevice : public COssiranUSBDevice, private lighting::ILightingHost {
 public:
  COssiranMouseDevice();
  ~COssiranMouseDevice() override;

  // ---- base operations the mouse implements ----
  void AttachPage(IDevicePage* page) override;
  int ApplyProfile() override;
  void PushLightFrame() override;
  // Identity, layout and DPI limits, LoadProfile, RefreshPage, then the lighting thread starts.
  // Result: the active profile number, or -1 when the mouse is not open.
  int ReadDevice() override;
  // The settings read (active profile, its record), then RefreshPage. Result: the active
  // profile; 0 when the mouse did not answer (nothing changes then).
  int ResyncDevice() override;
  int LoadProfile() override;
  void RefreshPage() override;
  void PurgeMissingMacros() override;
  void RestoreDefaultProfile() override;
  std::vector<int> CollectUsedMacros() override;
  // 1 written, 0 not started (closed, no layout, or a silent mouse behind the receiver).
  int WriteKeyTable(int profile, std::span<const KeyAssignmentRecord> keys) override;
  int WriteCurrentKeyTable() override;
  // 0 written (or nothing to write, or the mouse unreachable at the start), -1 the image
  // could not be built or the mouse fell silent during the write, or the image's length when
  // it does not fit the mouse's macro memory (nothing is sent then).
  int WriteMacros(std::span<const int> used) override;
  MacroFit CheckMacros(std::span<const int> used) const override;
  // 1 written, 0 when the mouse behind the receiver did not answer (mirror unchanged).
  int WriteSettings(int profile, uint8_t byte0) override;
  int WriteSettingsWithLight(int profile, uint8_t byte0, const LightInfoRecord& light) override;
  void LoadNameLists() override;
  void SetProfilePaths() override;
  bool CommitProfile() override;
  void SetLightSettings(const LightInfoRecord& light) override;
  void SelectKey(int index) override;
  DeviceNotification OnNotification(uint16_t value, NotificationLink link) override;
  void BuildPage() override;
  // 5 ms by cable (every mode streams); through the receiver 500 ms while the page shows the
  // preview, else 1 s.
  std::chrono::milliseconds FramePushPeriod() const override;

  // ---- the mouse's own operations ----
  // The first half of ReadDevice: information block, layout, key-slot map. False when the
  // mouse is not open, does not answer behind its receiver, or refused a step.
  bool ReadIdentityAndLayout();
  // The four recoil sequences: information read, begin, shoot write (0x17), end. 1 written,
  // 0 not (closed, a silent mouse behind the receiver, or an image too large to build).
  int WriteShootData();
  // The settings read and applied on the caller's thread: the active profile, or nothing when
  // the mouse did not answer (nothing changes then). For tools; ResyncDevice uses it without
  // the worker.
  std::optional<int> ReadSettingsNow();
  // The same on the worker while it runs (kTransferQueued), as the page's download asks.
  [[nodiscard]] int SendShootData();
  void StartLighting();
  void Shutdown() override;

  // The screen size written into the settings block (bytes 60..63).
  void SetScreenSize(uint16_t width, uint16_t height);
  std::pair<uint16_t, uint16_t> ScreenSize() const;

  // ---- state for pages, tools and tests ----
  DpiInfo Dpi() const { return DpiInfoFromBlock(DeviceInfo()); }
  // The profile's stages (at most five), values in sensor steps.
  std::vector<DpiStageRecord> Stages() const;
  // Stage i set (appended up to five), into the profile object; not sent.
  void SetStage(int index, const DpiStageRecord& stage);
  int ActiveStage() const { return m_activeStage.load(); }
  void SetActiveStage(int stage);
  int PollingIndex() const;
  void SetPollingIndex(int index);
  MouseSystemStages System() const;
  void SetSystemStages(const MouseSystemStages& system);
  std::vector<CorrectInfoRecord> Correction() const;
  int ActiveProfile() const { return m_activeProfile.load(); }
  int KeyCount() const;
  KeySlotMap KeySlots() const;
  std::vector<uint8_t> LayoutTable() const;
  MouseSettingsBlock SettingsMirror() const;
  std::vector<KeyAssignmentRecord> Keys() const override;
  void SetKeys(std::vector<KeyAssignmentRecord> keys) override;
  LightModeLists LightModes() const override;
  std::vector<std::wstring> MacroNames() const override;
  std::vector<std::wstring> LightFileNames() const;
  CMouseProfiledata& Profile() { return m_profile; }
  profiles::CBasicProfiledata* ProfileObject() override { return &m_profile; }
  // Lighting (no audio modes, no per-key colours), buttons, macros and its settings.
  DeviceCapabilities Capabilities() const override;
  lighting::MouseLightingEngine& Lighting() { return m_engine; }
  // Frames reach the mouse: by cable, in every mode.
  bool StreamsFrames() const { return !OnReceiver(); }

 private:
  bool TransportOpen() const override { return m_transport.IsOpen(); }
  bool TransportBusy() const override { return m_transport.Busy(); }

  struct SettingsRead {
    int profile = 0;
    MouseSettingsBlock block{};
  };
  // Open and, through the receiver, the mouse answers the probe.
  bool Reachable();
  std::optional<SettingsRead> ReadSettingsFromDevice();
  int ApplySettingsRead(const SettingsRead& read);
  MouseSettingsInput SettingsInput(uint8_t byte0, const LightInfoRecord& light) const;
  int WriteSettingsBlock(int profile, const MouseSettingsWrite& block, bool keepMirror);
  void StoreStages(std::vector<DpiStageRecord> stages);
  void StoreSystemStages(const MouseSystemStages& system);
  void TakeProfileState();
  int MacroCount() const;

  CMouseProfiledata m_profile;
  std::wstring m_lightConfigName = L"vemra_light";

  // Guards the key list, layout, key-slot map, settings mirror, stages, system stages,
  // correction list and name lists: the listener threads read them while the window thread
  // writes. Never held across a transfer.
  mutable std::mutex m_stateLock;
  std::vector<KeyAssignmentRecord> m_keys;
  std::vector<uint8_t> m_layout;
  KeySlotMap m_keySlots{};
  MouseSettingsBlock m_settings{};
  std::vector<DpiStageRecord> m_stages;
  MouseSystemStages m_system;
  std::vector<CorrectInfoRecord> m_correction;
  LightModeLists m_lightModes;
  std::vector<std::wstring> m_macroNames;
  std::vector<std::wstring> m_lightFileNames;

  std::atomic<int> m_activeProfile{0};
  std::atomic<int> m_activeStage{0};
  std::atomic<uint32_t> m_screen{PackHalves(kDefaultScreenHeight, kDefaultScreenWidth)};

  lighting::SteadyClock m_clock;
  lighting::MouseLightingEngine m_engine;
  bool m_lightingStarted = false;
};

}  // namespace lumvey::devices
