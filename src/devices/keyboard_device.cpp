/*
 * Implements the keyboard's device object on top of the shared USB device base. It reads the
 * keyboard's identity, key layout and light order, and builds from them maps between the program's
 * key positions and the slots the keyboard reports. It reads and writes the per-profile settings
 * block, the key table, macros and colour maps, and it drives a lighting engine whose frames it
 * previews and, by cable, streams. Transfers run on the worker, and what they read is applied on
 * the window thread. m_stateLock guards the mirrors those threads share: layout, maps, settings,
 * system stages, name lists and keys.
 */
#include "devices/keyboard_device.h"

#include <algorithm>
#include <thread>

#include "device_link/commands.h"
#include "devices/device_name_lists.h"
#include "devices/macro_image.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"
#include "profiles/macro_library.h"
#include "devices/profile_names.h"

namespace lumvey::devices {
namespace {

constexpr const wchar_t* kModelFolder = L"keyboard";
// Offset of the active profile number in the settings memory.
constexpr uint16_t kActiveProfileAddress = 0;

// These are the modes whose frames the host renders; only they can make StreamsFrames true.
bool IsHostRenderedMode(int mode) { return mode == kAudioLightMode || mode == kFedColourMode; }

// Splits each of the three words into its low and then its high 16-bit half, giving six stages in
// aggregate order; StoreSystemStages packs them back in pairs.
SystemStages FromWords(const SystemWords& w) {
  return {static_cast<uint16_t>(w.w0 & 0xFFFF), static_cast<uint16_t>(w.w0 >> 16), static_cast<uint16_t>(w.w1 & 0xFFFF),
          static_cast<uint16_t>(w.w1 >> 16),    static_cast<uint16_t>(w.w2 & 0xFFFF), static_cast<uint16_t>(w.w2 >> 16)};
}

}  // namespace

COssiranKeyboardDevice::COssiranKeyboardDevice()
    : COssiranUSBDevice(link::kTypeKeyboard, kModelFolder), m_engine(m_clock) {
  // Until a layout is read, no position has a key slot or a light slot.
  m_keySlots.fill(kNoSlot);
  m_lightMap.fill(kNoSlot);
  // Starts with every position's factory function.
  m_keys = CompleteKeyList({});
}

COssiranKeyboardDevice::~COssiranKeyboardDevice() { Shutdown(); }

void COssiranKeyboardDevice::Shutdown() {
  // The worker first: its jobs use the state below and may wait on a transfer.
  StopWorker();
  StopListeners();
  m_engine.Stop();
  m_lightingStarted = false;
}

void COssiranKeyboardDevice::AttachPage(IDevicePage* page) {
  COssiranUSBDevice::AttachPage(page);
  BuildPage();
}

// The page finds its own key and light buttons; the device has nothing to look up.
void COssiranKeyboardDevice::BuildPage() { UpdateLightingDemand(); }

// ---------------------------------------------------------------------------------------
// Reading

bool COssiranKeyboardDevice::ReadIdentity() {
  if (!IsOpen()) return false;
  // The reads below decide whether the keyboard answered; begin and end are only traced.
  auto end = [this] {
    if (link::EndTransaction(m_transport) != link::kOk) trace::Write(L"keyboard: end of the identity read not answered");
  };
  if (link::BeginTransaction(m_transport) != link::kOk) trace::Write(L"keyboard: begin of the identity read not answered");
  std::array<uint8_t, kDeviceInfoBytes> info{};
  if (link::ReadDeviceInfo(m_transport, info) != link::kOk) {
    end();
    return false;
  }
  SetDeviceInfo(info);
  // The keyboard says how many key slots (and LEDs) it has; never more than the frame holds.
  const int slots = std::min<int>(info[5], kKeyPositionCount);
  // A zero count or a refused block size ends the read as failed, after the transaction is closed.
  if (slots == 0 || m_transport.SetBlockSize(static_cast<uint32_t>(slots) * 3) != link::kOk) {
    end();
    return false;
  }
  const auto& attributes = m_transport.Active().Attributes();
  const uint16_t productId = attributes.ProductID, version = attributes.VersionNumber;
  // The page is used only on the window thread, so the identity is captured by value and posted
  // there.
  Page().RunOnWindowThread([this, productId, version] { Page().ShowIdentity(productId, version); });
  std::vector<uint8_t> layout(static_cast<size_t>(slots) * 3, 0);
  std::vector<uint8_t> lightOrder(static_cast<size_t>(slots), kNoSlot);
  const int layoutResult = link::ReadKeyTable(m_transport, layout);
  const int orderResult = link::ReadKeyAttributes(m_transport, lightOrder);
  end();
  if (layoutResult != link::kOk) return false;
  // A failed light-order read is not fatal: the order is left all kNoSlot, and the key layout
  // still counts.
  if (orderResult != link::kOk) std::fill(lightOrder.begin(), lightOrder.end(), kNoSlot);
  BuildMaps(layout, lightOrder, slots);
  // The LED count follows the slot count.
  SetLedCount(static_cast<size_t>(slots));
  return true;
}

void COssiranKeyboardDevice::BuildMaps(std::span<const uint8_t> layout, std::span<const uint8_t> lightOrder, int slots) {
  // The maps are built outside the lock and swapped in together with the tables they came from, so
  // readers never see a layout and maps from different reads.
  const KeyboardMaps maps = BuildKeyboardMaps(layout, lightOrder, slots);
  std::lock_guard lock(m_stateLock);
  m_layout.assign(layout.begin(), layout.end());
  m_lightOrder.assign(lightOrder.begin(), lightOrder.end());
  m_keySlots = maps.keySlots;
  m_lightMap = maps.lightMap;
}

int COssiranKeyboardDevice::ReadDevice() {
  if (!IsOpen()) return -1;
  LoadNameLists();  // the settings block carries mode codes from the light-mode list
  // The transfers run on the worker while a window shows the keyboard; what they read is
  // applied on the window thread, which owns the profile object. A change the user made
  // meanwhile was saved and written after the read: it stands.
  const uint64_t writes = SettingsWritesQueued();
  ReadThenApply<std::optional<SettingsRead>>(
      DeviceJob::kRead,
      [this] {
        // The identity result is not checked here. The settings read still runs, and when it fails
        // the nullopt is handled by ApplySettingsRead from the mirror.
        ReadIdentity();
        return ReadSettingsFromDevice();
      },
      [this, writes](std::optional<SettingsRead> read) {
        LoadProfile();
        if (SettingsWritesQueued() == writes) ApplySettingsRead(read);
        RefreshPage();
        StartLighting();
        trace::Write(L"keyboard: read and applied");
      });
  // Returns the profile number as it stands now, before the queued read is applied.
  return ActiveProfile();
}

void COssiranKeyboardDevice::StartLighting() {
  // The engine is started once; only Shutdown clears the flag.
  if (!m_lightingStarted) {
    m_engine.Start(*this);
    m_lightingStarted = true;
  }
  UpdateLightingDemand();
}

std::optional<COssiranKeyboardDevice::SettingsRead> COssiranKeyboardDevice::ReadSettingsFromDevice() {
  if (!IsOpen()) return std::nullopt;
  std::array<uint8_t, 1> active{};
  SettingsRead read;
  // Two reads: the active profile byte at address 0, then that profile's record at profile ×
  // kSettingsRecordStride (profile 2 reads at 2 × stride). If either read fails, the result is
  // nullopt.
  if (link::ReadSettings(m_transport, active, kActiveProfileAddress) != link::kOk ||
      link::ReadSettings(m_transport, read.block, static_cast<uint16_t>(active[0] * kSettingsRecordStride)) !=
          link::kOk) {
    return std::nullopt;
  }
  read.profile = active[0];
  return read;
}

int COssiranKeyboardDevice::ApplySettingsRead(const std::optional<SettingsRead>& read) {
  SettingsBlock block;
  {
    std::lock_guard lock(m_stateLock);
    block = m_settings;
  }
  int profile = block[settings_byte::kProfile];
  // Without a read, the mirror's own block and its profile byte are applied again, so the engine
  // and the profile file still get the decoded state.
  if (read) {
    profile = read->profile;
    block = read->block;
  }
  block[settings_byte::kProfile] = static_cast<uint8_t>(profile);
  block[settings_byte::kByte16] = 0;
  const LightInfoRecord before = GetLightSettings();
  // Decoding needs the light-mode codes, which ReadDevice loaded just before with LoadNameLists.
  const DecodedSettings d = DecodeSettingsBlock(block, LightModes().codes, before.SelectItem);
  // Translated back: byte 1 holds the mode number from now on.
  block[settings_byte::kModeCode] = d.light.SelectItem;
  // Only the light fields the block carries are copied; the rest of the record keeps its current
  // values.
  LightInfoRecord light = before;
  light.SelectItem = d.light.SelectItem;
  light.Light = d.light.Light;
  light.Speed = d.light.Speed;
  light.Fx = d.light.Fx;
  light.MultiColor = d.light.MultiColor;
  light.Red = d.light.Red;
  light.Green = d.light.Green;
  light.Blue = d.light.Blue;
  light.ZZCCLedMode = d.light.ZZCCLedMode;
  light.CustomGroup = d.light.CustomGroup;
  SystemStages system;
  {
    std::lock_guard lock(m_stateLock);
    m_settings = block;
    // Polling rate and repeat values are not read back.
    m_system.WFlag = d.WFlag;
    m_system.Key6Flag = d.Key6Flag;
    m_system.WinFlag = d.WinFlag;
    system = m_system;
  }
  m_activeProfile.store(profile);
  StoreLightSettings(light);
  AudioLightRecord audio;
  {
    std::lock_guard lock(m_stateLock);
    audio = m_audio;
  }
  ApplyLightToEngine(light, audio);
  // The decoded light goes to the profile object and is saved, so the file matches what the
  // keyboard holds.
  m_profile.SetLightInfo(light);
  StoreSystemStages(system);
  if (!m_profile.Save()) trace::Write(L"keyboard: the profile could not be saved after the settings read");
  return profile;
}

int COssiranKeyboardDevice::ResyncDevice() {
  // exchange clears the flag, so one profile-change notification causes at most one profile
  // reload.
  const bool profileChanged = m_profileChangePending.exchange(false);
  const uint64_t writes = SettingsWritesQueued();
  ReadThenApply<std::optional<SettingsRead>>(
      DeviceJob::kResync, [this] { return ReadSettingsFromDevice(); },
      [this, profileChanged, writes](std::optional<SettingsRead> read) {
        // The keyboard switched profile itself: its profile number chooses the profile the
        // bar shows and the file the settings go to, before they are read in.
        if (profileChanged && read) {
          Page().SelectDeviceProfile(read->profile);
          LoadProfile();
        }
        // The same queued-writes check as in ReadDevice: a user change made during the read wins
        // over the read.
        if (SettingsWritesQueued() == writes) ApplySettingsRead(read);
        RefreshPage();
      });
  return ActiveProfile();
}

// ---------------------------------------------------------------------------------------
// Profile

void COssiranKeyboardDevice::SetProfilePaths() {
  const std::wstring folder = DeviceDataFolder();
  // The profile file is named by the profile id with ".Json". The fallback is the model's file in
  // the defaults folder.
  m_profile.SetProfilePath(folder + ProfileId() + L".Json");
  m_profile.SetLightConfigPath(folder + m_lightConfigName + L".config");
  m_profile.SetFallbackProfilePath(DefaultDataFolder() + ModelFolder() + L".Json");
}

std::vector<KeyAssignmentRecord> COssiranKeyboardDevice::CompleteKeyList(std::vector<KeyAssignmentRecord> keys) const {
  // A profile with fewer keys than positions gives the rest their factory function.
  return devices::CompleteKeyList(std::move(keys), KeyPositionTable());
}

int COssiranKeyboardDevice::LoadProfile() {
  SetProfilePaths();
  // A null entry means neither file could be read. The method then returns 0, but still applies
  // what the profile object holds, with missing keys completed from the factory table.
  const Json::Value& entry = m_profile.LoadProfile(m_profile.GetProfilePath());
  if (entry.isNull()) trace::Write(L"keyboard: neither the profile nor the default profile could be read");
  auto keys = CompleteKeyList(m_profile.GetKeyList());
  {
    std::lock_guard lock(m_stateLock);
    m_keys = std::move(keys);
  }
  ApplyProfile();
  // The system stages come from the profile as three packed words.
  StoreSystemStages(FromWords(m_profile.GetSystemStages()));
  return entry.isNull() ? 0 : 1;
}

void COssiranKeyboardDevice::StoreSystemStages(const SystemStages& s) {
  {
    std::lock_guard lock(m_stateLock);
    m_system = s;
  }
  m_profile.SetSystemStages(PackHalves(s.RepeatDelay, s.Repeat), PackHalves(s.PollingRate, s.Key6Flag),
                            PackHalves(s.WinFlag, s.WFlag));
}

int COssiranKeyboardDevice::ApplyProfile() {
  const LightInfoRecord light = m_profile.GetLightInfo();
  const AudioLightRecord audio = m_profile.GetAudioLightInfo();
  StoreLightSettings(light);
  COssiranUSBDevice::SetAudioLight(audio);
  {
    std::lock_guard lock(m_stateLock);
    m_audio = audio;
  }
  ApplyLightToEngine(light, audio);
  m_engine.LoadPerKeyList(m_profile.GetLightList());
  // The light config must be loaded before its custom steps are handed to the engine on the next
  // line.
  m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
  m_engine.LoadSequence(m_profile.GetCustomLightSteps());
  UpdateLightingDemand();
  return 1;
}

void COssiranKeyboardDevice::ApplyLightToEngine(const LightInfoRecord& light, const AudioLightRecord& audio,
                                               bool reloadCustomColours) {
  // Mode 20 loads the group's stored colours, re-primes and sends the map when a profile is
  // applied or the settings read, when the mode is entered and when the group changes; the
  // lighting panel's sliders and colours change the record only.
  const LightInfoRecord previous = m_engine.Settings();
  // For example, entering kPerKeyColourMode from another mode, or changing CustomGroup from 1 to 2
  // within it, reloads the colours. A colour change within the same group reloads only when
  // reloadCustomColours is set.
  const bool loadCustom = light.SelectItem == kPerKeyColourMode &&
                          (reloadCustomColours || previous.SelectItem != kPerKeyColourMode ||
                           previous.CustomGroup != light.CustomGroup);
  if (loadCustom) {
    const auto stored = m_profile.GetCustomLightColors(light.CustomGroup, kKeyPositionCount);
    std::array<lighting::Rgb, lighting::kFrameSize> colours{};
    // Stored colours beyond the frame size are dropped, and positions with no stored colour stay
    // black.
    for (size_t i = 0; i < stored.size() && i < colours.size(); ++i) {
      colours[i] = {stored[i].Red, stored[i].Green, stored[i].Blue};
    }
    m_engine.SetCustomColours(colours);
  }
  m_engine.ApplySettings(light, audio, loadCustom);
  if (loadCustom) {
    // The page follows the group, and the map is sent only after the engine holds the colours,
    // because SendCustomColourMap reads them back from the engine.
    Page().SelectCustomGroup(light.CustomGroup);
    SendCustomColourMap();
  }
}

void COssiranKeyboardDevice::RestoreDefaultProfile() {
  SetProfilePaths();
  // Loading the default file may move the profile path. It is set back below, so CommitProfile
  // writes the defaults over the user's profile file.
  const std::wstring activePath = m_profile.GetProfilePath();
  m_profile.LoadProfile(DefaultDataFolder() + ModelFolder() + L".Json");
  auto keys = CompleteKeyList(m_profile.GetKeyList());
  {
    std::lock_guard lock(m_stateLock);
    m_keys = std::move(keys);
  }
  ApplyProfile();
  StoreSystemStages(FromWords(m_profile.GetSystemStages()));
  m_profile.SetProfilePath(activePath);
  if (!CommitProfile()) trace::Write(L"keyboard: the default profile could not be saved");
  RefreshPage();
}

bool COssiranKeyboardDevice::CommitProfile() { return m_profile.Save(); }

DeviceCapabilities COssiranKeyboardDevice::Capabilities() const {
  DeviceCapabilities c;
  c.lighting = c.audioLighting = c.keyAssignment = c.macros = c.system = c.lightSync = true;
  c.lightLevelMax = kKeyboardLevelMax;
  c.customGroups = kKeyboardCustomGroups;
  c.perKeyColourMode = kPerKeyColourMode;
  return c;
}

void COssiranKeyboardDevice::SetProfileFlag(int flag) {
  COssiranUSBDevice::SetProfileFlag(flag);
  // A profile flag set here clears any pending profile-change notice, so the next resync does not
  // reload the profile.
  m_profileChangePending.store(false);
}

void COssiranKeyboardDevice::SetLightSettings(const LightInfoRecord& light) {
  StoreLightSettings(light);
  m_profile.SetLightInfo(light);
  AudioLightRecord audio;
  {
    std::lock_guard lock(m_stateLock);
    audio = m_audio;
  }
  // Panel changes keep the engine's edited custom colours unless the mode or the group changed.
  ApplyLightToEngine(light, audio, /*reloadCustomColours=*/false);
  UpdateLightingDemand();
}

void COssiranKeyboardDevice::SetAudioLight(const AudioLightRecord& audio) {
  COssiranUSBDevice::SetAudioLight(audio);
  {
    std::lock_guard lock(m_stateLock);
    m_audio = audio;
  }
  m_profile.SetAudioLightInfo(audio);
  // The new audio settings reach the engine without going through ApplyLightToEngine, so custom
  // colours are never reloaded here.
  m_engine.ApplySettings(GetLightSettings(), audio);
}

void COssiranKeyboardDevice::SelectKey(int index) {
  // An out-of-range index becomes -1, meaning no key is selected.
  COssiranUSBDevice::SelectKey(index >= 0 && index < kKeyPositionCount ? index : -1);
  Page().ShowDeviceState();
}

std::vector<KeyAssignmentRecord> COssiranKeyboardDevice::Keys() const {
  std::lock_guard lock(m_stateLock);
  return m_keys;
}

void COssiranKeyboardDevice::SetKeys(std::vector<KeyAssignmentRecord> keys) {
  // The list is completed before it is stored, so both the profile and the mirror hold an entry
  // for every position.
  keys = CompleteKeyList(std::move(keys));
  m_profile.SetKeyList(keys);
  std::lock_guard lock(m_stateLock);
  m_keys = std::move(keys);
}

void COssiranKeyboardDevice::PurgeMissingMacros() {
  LoadNameLists();
  const int macros = MacroCount();
  auto keys = Keys();
  bool changed = false;
  for (auto& key : keys) {
    // A macro assignment whose number is at or beyond the library size falls back to the key's
    // default. For example, with 3 macros, Code1 3 is reset.
    if (IsMacroAssignment(key.Type) && key.Code1 >= macros) {
      key.Type = key.DefaultType;
      key.Code1 = key.DefaultCode1;
      key.Code2 = key.DefaultCode2;
      changed = true;
    }
  }
  LoadNameLists();
  if (!changed) return;
  SetKeys(std::move(keys));
  Page().ShowDeviceState();
}

// ---------------------------------------------------------------------------------------
// Writing

int COssiranKeyboardDevice::MacroCount() const { return MacroLibrarySize(DeviceDataFolder()); }

std::vector<int> COssiranKeyboardDevice::CollectUsedMacros() {
  const auto keys = Keys();
  return devices::CollectUsedMacros(keys, KeySlots(), MacroCount());
}

int COssiranKeyboardDevice::WriteKeyTable(int profile, std::span<const KeyAssignmentRecord> keys) {
  if (!IsOpen()) return 0;
  std::array<uint8_t, kDeviceInfoBytes> info{};
  // The info is refreshed only when the read succeeds; a failed read keeps the previous info and
  // the write goes on.
  if (link::ReadDeviceInfo(m_transport, info) == link::kOk) SetDeviceInfo(info);
  std::vector<uint8_t> layout;
  KeySlotMap slots;
  {
    std::lock_guard lock(m_stateLock);
    layout = m_layout;
    slots = m_keySlots;
  }
  // Without the keyboard's layout there is nothing sound to write: every slot would lose
  // its function.
  if (layout.empty() || layout.size() != m_transport.BlockSize()) {
    SetLastWrite({});
    return 0;
  }
  const auto table = BuildKeyTableImage(layout, keys, slots, MacroCount());
  RunTransaction("key table", [&] { return link::WriteKeyTable(m_transport, table, profile); });
  // Returns 1 once the transaction has run, whatever its outcome.
  return 1;
}

// Always profile 0's table, whatever the active profile.
int COssiranKeyboardDevice::WriteCurrentKeyTable() {
  const auto keys = Keys();
  return WriteKeyTable(0, keys);
}

int COssiranKeyboardDevice::WriteMacros(std::span<const int> used) {
  SetLastWrite({});
  // The capacity is DeviceInfo()[6] units of kMacroMemoryUnit.
  const PreparedMacros macros = PrepareMacros(DeviceDataFolder(), used, size_t{DeviceInfo()[6]} * kMacroMemoryUnit);
  if (macros.nothingToSend) return 0;
  // Results: 0 when there is nothing to send or the macros were sent, the needed length when they
  // do not fit, and -1 when no image could be built.
  if (!macros.Fits()) return static_cast<int>(macros.length);
  if (!macros.image) return -1;
  RunTransaction("macros", [&] { return link::WriteMacroData(m_transport, *macros.image); });
  return 0;
}

MacroFit COssiranKeyboardDevice::CheckMacros(std::span<const int> used) const {
  const PreparedMacros macros = PrepareMacros(DeviceDataFolder(), used, size_t{DeviceInfo()[6]} * kMacroMemoryUnit);
  MacroFit fit;
  fit.capacity = macros.capacity;
  if (macros.nothingToSend) return fit;
  fit.bytes = macros.length;
  // A set that does not fit counts as buildable; only a fitting set without an image does not.
  fit.buildable = !macros.Fits() || macros.image.has_value();
  return fit;
}

int COssiranKeyboardDevice::WriteSettings(int profile, uint8_t byte0) {
  // The mirror takes the block before it is sent, so it holds what was asked for even if the write
  // fails.
  const auto block = EncodeSettingsBlock(byte0, GetLightSettings(), System(), LightModes().codes);
  {
    std::lock_guard lock(m_stateLock);
    m_settings = block;
  }
  // The profile is clamped to 0..255 before scaling. Profile 3 writes at 3 ×
  // kSettingsRecordStride, and -1 writes at 0.
  const int address = std::clamp(profile, 0, 255) * kSettingsRecordStride;
  RunTransaction("settings", [&] { return link::WriteSettings(m_transport, block, static_cast<uint16_t>(address)); });
  return 1;
}

// A passing effect: sent, while the mirror keeps the keyboard's own settings.
int COssiranKeyboardDevice::WriteSettingsWithLight(int profile, uint8_t byte0, const LightInfoRecord& light) {
  const auto block = EncodeSettingsBlock(byte0, light, System(), LightModes().codes);
  const int address = std::clamp(profile, 0, 255) * kSettingsRecordStride;
  RunTransaction("settings", [&] { return link::WriteSettings(m_transport, block, static_cast<uint16_t>(address)); });
  return 1;
}

// ---------------------------------------------------------------------------------------
// Lighting

void COssiranKeyboardDevice::ResetEffectState() { m_engine.ResetAndPrime(); }

bool COssiranKeyboardDevice::StreamsFrames() const {
  // Frames stream only by cable; on the receiver a host-rendered mode is previewed but not sent.
  return !OnReceiver() && IsHostRenderedMode(GetLightSettings().SelectItem);
}

// The frame sender (the selector's 5 ms timer, lumveyctl stream) pulls its frames with
// TakeFrame, which catches up on its own thread; the lighting thread then never needs to
// wake. It is asked for frames only by a page that shows the preview without pushing.
void COssiranKeyboardDevice::UpdateLightingDemand() { m_engine.SetDemand(false); }

std::chrono::milliseconds COssiranKeyboardDevice::FramePushPeriod() const {
  using std::chrono::milliseconds;
  if (StreamsFrames()) return milliseconds(5);
  // A preview through the receiver slows to 500 ms; with neither a stream nor a preview the period
  // is 1000 ms.
  if (Page().PreviewShown()) return OnReceiver() ? milliseconds(500) : kPreviewPeriod;
  return milliseconds(1000);
}

void COssiranKeyboardDevice::PushLightFrame() {
  if (!LightingActive()) return;
  lighting::Frame frame = m_engine.TakeFrame();
  // Synchronised: the preview shows the shared effect's last step (the keyboard itself runs
  // the shared mode from its settings block).
  if (LightSync()) {
    const uint32_t v = SyncColour();
    // The packed colour is unpacked low byte first into the element's four channels, in member
    // order.
    frame.fill({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)});
  }
  Page().ShowPreviewFrame(frame);
  // The preview above is shown even when nothing is sent.
  if (!StreamsFrames() || !IsOpen()) return;
  KeySlotMap lightMap;
  {
    std::lock_guard lock(m_stateLock);
    lightMap = m_lightMap;
  }
  const int slots = KeyCount();
  std::array<uint8_t, 512> bytes{};
  for (int i = 0; i < kKeyPositionCount; ++i) {
    const uint8_t m = lightMap[i];
    // Positions without a light slot, or with a slot beyond the keyboard's count, are skipped.
    if (m == kNoSlot || m >= slots) continue;
    // Each channel is scaled by alpha with a shift. For example, r 200 with a 128 gives
    // (200×128)>>8 = 100, and with a 255 gives 199, not 200.
    bytes[m * 3] = static_cast<uint8_t>((frame[i].r * frame[i].a) >> 8);
    bytes[m * 3 + 1] = static_cast<uint8_t>((frame[i].g * frame[i].a) >> 8);
    bytes[m * 3 + 2] = static_cast<uint8_t>((frame[i].b * frame[i].a) >> 8);
  }
  // bytes and slots are copied into the job, so the frame taken now is the one sent even if the
  // job runs later; only slots × 3 bytes go out.
  StreamFrame([this, bytes, slots] {
    return link::SendLightFrame(m_transport, std::span<const uint8_t>(bytes.data(), size_t(slots) * 3));
  });
}

void COssiranKeyboardDevice::StoreCustomKeyColour(int position, bool groupSelected) {
  const int one[] = {position};
  StoreCustomKeyColours(one, groupSelected);
}

void COssiranKeyboardDevice::StoreCustomKeyColours(std::span<const int> positions, bool groupSelected) {
  const LightInfoRecord light = GetLightSettings();
  if (light.SelectItem != kPerKeyColourMode) return;
  // A CustomColourChoice of 0 paints black; anything else paints the panel's current colour.
  const lighting::Rgb colour = CustomColourChoice() != 0 ? lighting::Rgb{light.Red, light.Green, light.Blue}
                                                         : lighting::Rgb{0, 0, 0};
  bool any = false;
  for (const int position : positions) {
    // Out-of-range positions are skipped, and `any` records whether at least one key was painted.
    if (position < 0 || position >= kKeyPositionCount) continue;
    m_engine.SetCustomColour(position, colour);
    any = true;
  }
  // Without a group selected in the lighting panel the keys only show the colour.
  if (!any || !groupSelected) return;
  // One save and one map for the whole selection of a drag.
  std::vector<CustomKeyColor> colours(kKeyPositionCount);
  // The whole map is saved, not just the changed keys, each entry with alpha 255.
  for (int i = 0; i < kKeyPositionCount; ++i) {
    const lighting::Rgb c = m_engine.CustomColour(i);
    colours[i] = {c.r, c.g, c.b, 255};
  }
  m_profile.SetCustomLightColors(light.CustomGroup, colours);
  if (!m_profile.Save()) trace::Write(L"keyboard: the custom colours could not be saved");
  SendCustomColourMap();
}

void COssiranKeyboardDevice::SendCustomColourMap() {
  const LightInfoRecord light = GetLightSettings();
  if (light.SelectItem != kPerKeyColourMode || !IsOpen()) return;
  KeySlotMap lightMap;
  {
    std::lock_guard lock(m_stateLock);
    lightMap = m_lightMap;
  }
  const int slots = KeyCount();
  // Before a layout read there is no slot count, so there is no map to send.
  if (slots == 0) return;
  std::array<uint8_t, 512> bytes{};
  for (int i = 0; i < kKeyPositionCount; ++i) {
    const uint8_t m = lightMap[i];
    if (m == kNoSlot || m >= slots) continue;
    const lighting::Rgb c = m_engine.CustomColour(i);
    bytes[m * 3] = c.r;
    bytes[m * 3 + 1] = c.g;
    bytes[m * 3 + 2] = c.b;
  }
  // A colour map is a memory write: the keyboard keeps it only between begin and end.
  const uint8_t group = light.CustomGroup;
  const int result = Transfer(DeviceJob::kColours, [this, bytes, slots, group] {
    return RunTransaction("colours", [&] {
             return link::WriteKeyColours(m_transport, std::span<const uint8_t>(bytes.data(), size_t(slots) * 3), group);
           })
        .Worst();
  });
  // kTransferQueued counts as success: the job runs later on the worker.
  if (result != link::kOk && result != kTransferQueued) trace::Write(L"keyboard: the custom colour map was not written");
}

void COssiranKeyboardDevice::FeedAudioLevels(std::span<const int32_t> levels) { m_engine.FeedAudioLevels(levels); }

void COssiranKeyboardDevice::FeedColour(std::span<const int32_t> values) { m_engine.FeedColour(values); }

void COssiranKeyboardDevice::OnDeviceKeyEvent(int slot, int event) {
  // Slots at or above kNoSlot can never map to a position.
  if (slot < 0 || slot >= kNoSlot) return;
  int position = -1;
  {
    std::lock_guard lock(m_stateLock);
    // Searches for the position whose slot matches; the first match wins.
    for (int j = 0; j < kKeyPositionCount; ++j) {
      if (m_keySlots[j] == slot) {
        position = j;
        break;
      }
    }
  }
  if (position >= 0) DispatchKeyEvent(position, event);
}

void COssiranKeyboardDevice::DispatchKeyEvent(int position, int event) { m_engine.OnKeyEvent(position, event); }

// ---------------------------------------------------------------------------------------
// Page, power, link

void COssiranKeyboardDevice::RefreshPage() {
  LoadNameLists();
  Page().ShowDeviceState();
}

void COssiranKeyboardDevice::LoadNameLists() {
  // Read outside the lock, swapped in under it.
  auto lists = LoadDeviceNameLists(DeviceDataFolder(), DefaultDataFolder(), kKeyboardLightTable);
  std::lock_guard lock(m_stateLock);
  m_macroNames = std::move(lists.macroNames);
  m_lightModes = std::move(lists.lightModes);
  m_lightFileNames = std::move(lists.lightFileNames);
}

void COssiranKeyboardDevice::SetFunctionPage(int pageType) {
  // Other page types leave the Fn key as it is.
  if (pageType == 1) Page().EnableFnKey(true);
  if (pageType == 2) Page().EnableFnKey(false);
  COssiranUSBDevice::SetFunctionPage(pageType);
}

// ---------------------------------------------------------------------------------------
// Notifications

DeviceNotification COssiranKeyboardDevice::OnNotification(uint16_t v, NotificationLink link) {
  KeyboardNotification n;
  n.value = v;
  n.link = link;
  const unsigned high = v >> 8;
  // Both 0x401 and 0x402 schedule a resync after kResyncDelay. Only 0x402 also marks the profile
  // as changed, so ResyncDevice reloads the profile.
  if (v == 0x401 || v == 0x402) {
    n.kind = v == 0x402 ? KeyboardNotification::kProfileChanged : KeyboardNotification::kResync;
    if (v == 0x402) m_profileChangePending.store(true);
    Page().ScheduleResync(kResyncDelay);
  } else if (v > 0x402 && (high == 0x10 || high == 0x11)) {
    n.kind = KeyboardNotification::kProfileSwitched;
    n.activeProfile = v & 0x0F;
    m_activeProfile.store(n.activeProfile);
    if (high == 0x11) {
      n.settingsByte17 = (v >> 4) & 0x0F;
      std::lock_guard lock(m_stateLock);
      m_settings[settings_byte::kByte17] = static_cast<uint8_t>(n.settingsByte17);
    }
    // The page is refreshed only while the transport is open.
    if (IsOpen()) RefreshPage();
  } else if ((high == 0x05 || high == 0x06) && link == NotificationLink::kCable) {
    // The receiver's listener does not pass key events on.
    const int slot = v & 0xFF;
    const int event = high == 0x05 ? 1 : 2;
    n.kind = event == 1 ? KeyboardNotification::kKeyPressed : KeyboardNotification::kKeyReleased;
    {
      std::lock_guard lock(m_stateLock);
      for (int j = 0; j < kKeyPositionCount; ++j) {
        if (m_keySlots[j] == slot) {
          n.keyPosition = j;
          break;
        }
      }
    }
    // The position is looked up twice: above for the notification record, and in OnDeviceKeyEvent
    // for the engine.
    OnDeviceKeyEvent(slot, event);
  }
  return n;
}

// ---------------------------------------------------------------------------------------
// State

int COssiranKeyboardDevice::KeyCount() const {
  std::lock_guard lock(m_stateLock);
  // The slot count is the light-order length that BuildMaps set, 0 before the first read.
  return static_cast<int>(m_lightOrder.size());
}

KeySlotMap COssiranKeyboardDevice::KeySlots() const {
  std::lock_guard lock(m_stateLock);
  return m_keySlots;
}

KeySlotMap COssiranKeyboardDevice::LightMap() const {
  std::lock_guard lock(m_stateLock);
  return m_lightMap;
}

std::vector<uint8_t> COssiranKeyboardDevice::LayoutTable() const {
  std::lock_guard lock(m_stateLock);
  return m_layout;
}

SettingsBlock COssiranKeyboardDevice::SettingsMirror() const {
  std::lock_guard lock(m_stateLock);
  return m_settings;
}

LightModeLists COssiranKeyboardDevice::LightModes() const {
  std::lock_guard lock(m_stateLock);
  return m_lightModes;
}

std::vector<std::wstring> COssiranKeyboardDevice::MacroNames() const {
  std::lock_guard lock(m_stateLock);
  return m_macroNames;
}

std::vector<std::wstring> COssiranKeyboardDevice::LightFileNames() const {
  std::lock_guard lock(m_stateLock);
  return m_lightFileNames;
}

SystemStages COssiranKeyboardDevice::System() const {
  std::lock_guard lock(m_stateLock);
  return m_system;
}

}  // namespace lumvey::devices
