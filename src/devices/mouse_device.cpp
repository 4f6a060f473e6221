/*
 * Implements the mouse on top of the base USB device. Reading runs as a job: identity and key
 * layout come from the transport, then the apply step loads the JSON profile, refreshes the page
 * and starts the lighting engine. The per-profile settings block, the key table, and the macro and
 * shoot images go to the mouse only through the Write methods; other setters change only the
 * profile and the in-memory state. Layout, key slots, settings mirror, stages, system values, keys
 * and name lists are shared between the worker and the window thread behind m_stateLock. The
 * active profile, the active stage and the screen size are read and written with load and store.
 */
#include "devices/mouse_device.h"

#include <algorithm>

#include "device_link/commands.h"
#include "devices/device_name_lists.h"
#include "devices/macro_image.h"
#include "platform/trace/trace.h"
#include "profiles/json_access.h"
#include "profiles/shoot_data.h"

namespace lumvey::devices {
namespace {

constexpr const wchar_t* kModelFolder = L"mouse";
// The settings address from which the single byte holding the active profile number is read.
constexpr uint16_t kActiveProfileAddress = 0;
// The mouse keeps five profiles; a record further on would leave its settings memory.
constexpr int kMouseProfiles = 5;

// Each 32-bit word carries two 16-bit values, low half first. A word 0x000A01F4 in w0 gives
// DoubleClickTime 500 and MouseSpeed 10. A polling index past the table selects its last rate.
MouseSystemStages FromWords(const SystemWords& w) {
  MouseSystemStages s;
  s.DoubleClickTime = static_cast<uint16_t>(w.w0 & 0xFFFF);
  s.MouseSpeed = static_cast<uint16_t>(w.w0 >> 16);
  s.PointerPrecision = static_cast<uint16_t>(w.w1 & 0xFFFF);
  s.ScorllPage = static_cast<uint16_t>(w.w1 >> 16);
  s.WheelScorlllinse = static_cast<uint16_t>(w.w2 & 0xFFFF);
  s.PollingIndex = std::min<uint16_t>(static_cast<uint16_t>(w.w2 >> 16), kMousePollingRates - 1);
  return s;
}

}  // namespace

const std::array<KeyFunction, kMouseKeyPositions>& MousePositionTable() {
  // Built once, on first use. Its index is the key position; the same table completes key lists
  // and maps the read layout to device slots.
  static const std::array<KeyFunction, kMouseKeyPositions> table = {{
      {0x10, 0x01, 0x00},  // left
      {0x10, 0x02, 0x00},  // right
      {0x10, 0x04, 0x00},  // middle
      {0x10, 0x08, 0x00},  // back
      {0x10, 0x10, 0x00},  // forward
      {0x13, 0x01, 0x00},  // DPI up
      {0x13, 0x02, 0x00},  // DPI down
      {0x13, 0x03, 0x00},  // DPI cycle
      {0x12, 0x01, 0x01},  // wheel up
      {0x12, 0x01, 0xFF},  // wheel down
      {0x14, 0x0A, 0x03},  // fire
  }};
  return table;
}

std::optional<std::vector<uint8_t>> BuildShootImage(const std::wstring& dataFolder) {
  CShootData shoot;
  shoot.SetPaths(dataFolder, COssiranUSBDevice::DefaultDataFolder());
  // One event sequence per gun, packed in the macro image format. The result is nothing when the
  // sequences exceed the 16-bit length.
  std::vector<std::vector<MacroEvent>> sequences(kShootSequences);
  for (int gun = 0; gun < kShootSequences; ++gun) sequences[static_cast<size_t>(gun)] = shoot.LoadGunEvents(gun);
  return BuildMacroImage(sequences);
}

COssiranMouseDevice::COssiranMouseDevice()
    : COssiranUSBDevice(link::kTypeMouse, kModelFolder), m_engine(m_clock, lighting::kMouseLedCount) {
  // No position maps to a device slot until a layout has been read. Completing an empty list gives
  // every position a record.
  m_keySlots.fill(kNoSlot);
  m_keys = CompleteKeyList({}, MousePositionTable());
  // One frame entry per light button of the page.
  SetLedCount(lighting::kMouseLedCount);
}

COssiranMouseDevice::~COssiranMouseDevice() { Shutdown(); }

void COssiranMouseDevice::Shutdown() {
  // The worker first: its jobs use the state below and may wait on a transfer.
  StopWorker();
  StopListeners();
  m_engine.Stop();
  // Cleared so that a later StartLighting starts the stopped engine again.
  m_lightingStarted = false;
}

void COssiranMouseDevice::AttachPage(IDevicePage* page) {
  COssiranUSBDevice::AttachPage(page);
  BuildPage();
}

// The page finds its own buttons and panels; the device has nothing to look up.
void COssiranMouseDevice::BuildPage() {}

DeviceCapabilities COssiranMouseDevice::Capabilities() const {
  DeviceCapabilities c;
  c.lighting = c.keyAssignment = c.macros = c.system = c.lightSync = true;
  c.lightLevelMax = 4;
  return c;
}

// Every read and write starts with this check, so a closed or silent mouse never begins a
// transaction.
bool COssiranMouseDevice::Reachable() { return IsOpen() && link::ProbeLink(m_transport); }

// ---------------------------------------------------------------------------------------
// Reading

bool COssiranMouseDevice::ReadIdentityAndLayout() {
  // The read runs inside a begin/end transaction. A failed begin is only traced and the read goes
  // on; every exit after the begin calls end().
  if (!Reachable()) return false;
  auto end = [this] {
    if (link::EndTransaction(m_transport) != link::kOk) trace::Write(L"mouse: end of the identity read not answered");
  };
  if (link::BeginTransaction(m_transport) != link::kOk) trace::Write(L"mouse: begin of the identity read not answered");
  std::array<uint8_t, kDeviceInfoBytes> info{};
  if (link::ReadDeviceInfo(m_transport, info) != link::kOk) {
    end();
    return false;
  }
  SetDeviceInfo(info);
  // info[5] is the number of layout slots, capped at kKeyPositionCount. Each slot takes 3 bytes,
  // so 11 slots set a 33-byte block size. Zero slots, or a refused block size, ends the read.
  const int slots = std::min<int>(info[5], kKeyPositionCount);
  if (slots == 0 || m_transport.SetBlockSize(static_cast<uint32_t>(slots) * 3) != link::kOk) {
    end();
    return false;
  }
  const auto& attributes = m_transport.Active().Attributes();
  const uint16_t productId = attributes.ProductID, version = attributes.VersionNumber;
  // Values are captured by copy and shown through RunOnWindowThread, because the read may run on
  // the worker.
  Page().RunOnWindowThread([this, productId, version] { Page().ShowIdentity(productId, version); });
  std::vector<uint8_t> layout(static_cast<size_t>(slots) * 3, 0);
  const int layoutResult = link::ReadKeyTable(m_transport, layout);
  end();
  if (layoutResult != link::kOk) return false;
  // The map is built before the lock is taken. Layout and slots are then replaced together, so
  // readers never see a new layout with old slots.
  const KeySlotMap map = BuildKeySlotMap(MousePositionTable(), layout, slots);
  std::lock_guard lock(m_stateLock);
  m_layout = std::move(layout);
  m_keySlots = map;
  return true;
}

int COssiranMouseDevice::ReadDevice() {
  if (!IsOpen()) return -1;
  LoadNameLists();
  // The apply step ignores the read's result: the profile is loaded, the page refreshed and
  // lighting started either way.
  ReadThenApply<bool>(
      DeviceJob::kRead, [this] { return ReadIdentityAndLayout(); },
      [this](bool) {
        LoadProfile();
        RefreshPage();
        StartLighting();
      });
  // Returns the active profile known now, not the one the queued read will find.
  return ActiveProfile();
}

void COssiranMouseDevice::StartLighting() {
  // Repeated reads must not start the engine twice.
  if (m_lightingStarted) return;
  m_engine.Start(*this);
  m_lightingStarted = true;
}

std::optional<COssiranMouseDevice::SettingsRead> COssiranMouseDevice::ReadSettingsFromDevice() {
  if (!Reachable()) return std::nullopt;
  std::array<uint8_t, 1> active{};
  SettingsRead read;
  if (link::ReadSettings(m_transport, active, kActiveProfileAddress) != link::kOk) return std::nullopt;
  // A profile number past the mouse's five would read another profile's bytes (or past the
  // memory): it is not the mouse's state.
  if (active[0] >= kMouseProfiles) {
    trace::Write(L"mouse: active profile " + std::to_wstring(active[0]) + L" is out of range");
    return std::nullopt;
  }
  // The link is probed again before the larger block read. The block sits at the active profile
  // times the stride, so profile 2 is read at 2 * kMouseSettingsStride.
  if (!link::ProbeLink(m_transport) ||
      link::ReadSettings(m_transport, read.block, static_cast<uint16_t>(active[0] * kMouseSettingsStride)) !=
          link::kOk) {
    return std::nullopt;
  }
  read.profile = active[0];
  return read;
}

int COssiranMouseDevice::ApplySettingsRead(const SettingsRead& read) {
  MouseSettingsBlock block = read.block;
  // The profile byte is set to the profile actually read and byte 9 is cleared, both before
  // decoding and in the mirror.
  block[mouse_byte::kProfile] = static_cast<uint8_t>(read.profile);
  block[mouse_byte::kByte9] = 0;
  const DecodedMouseSettings d = DecodeMouseSettings(block, LightModes().codes, GetLightSettings());
  {
    std::lock_guard lock(m_stateLock);
    m_settings = block;
  }
  m_activeProfile.store(read.profile);
  // The light settings and the active stage are the mouse's; Fx, the stages and the polling
  // rate stay the profile's.
  StoreLightSettings(d.light);
  m_engine.ApplySettings(d.light, m_profile.GetAudioLightInfo());
  m_profile.SetLightInfo(d.light);
  m_activeStage.store(d.activeStage);
  m_profile.SetActiveStage(d.activeStage);
  // A failed save is only traced; the mouse's state has been taken either way.
  if (!m_profile.Save()) trace::Write(L"mouse: the profile could not be saved after the settings read");
  return read.profile;
}

std::optional<int> COssiranMouseDevice::ReadSettingsNow() {
  const auto read = ReadSettingsFromDevice();
  if (!read) return std::nullopt;  // a silent mouse changes nothing
  const int profile = ApplySettingsRead(*read);
  RefreshPage();
  return profile;
}

int COssiranMouseDevice::ResyncDevice() {
  // Without a worker, the settings are read at once; a silent mouse returns 0.
  if (!WorkerRunning()) return ReadSettingsNow().value_or(0);
  // On the worker; the page learns the outcome. A change the user made meanwhile was saved
  // and written after the read: it stands.
  const uint64_t writes = SettingsWritesQueued();
  ReadThenApply<std::optional<SettingsRead>>(
      DeviceJob::kResync, [this] { return ReadSettingsFromDevice(); },
      [this, writes](std::optional<SettingsRead> read) {
        if (!read) return;
        // If a settings write was queued after the read started, the read is older than that write
        // and is dropped. The page is still refreshed.
        if (SettingsWritesQueued() == writes) ApplySettingsRead(*read);
        RefreshPage();
      });
  return ActiveProfile();
}

// ---------------------------------------------------------------------------------------
// Profile

void COssiranMouseDevice::SetProfilePaths() {
  const std::wstring folder = DeviceDataFolder();
  // The profile is <folder><ProfileId>.Json. When it cannot be read, the model's default
  // <DefaultDataFolder><ModelFolder>.Json is used instead.
  m_profile.SetProfilePath(folder + ProfileId() + L".Json");
  m_profile.SetLightConfigPath(folder + m_lightConfigName + L".config");
  m_profile.SetFallbackProfilePath(DefaultDataFolder() + ModelFolder() + L".Json");
}

void COssiranMouseDevice::TakeProfileState() {
  SetKeys(m_profile.GetKeyList());
  ApplyProfile();
  // Only the stages the file has: the profile object keeps stages of an earlier file past them.
  const Json::ArrayIndex stored = json_access::ArraySize(
      json_access::Member(json_access::Member(m_profile.Entry(), "DPIStages"), "StageDPIs"));
  auto stages = m_profile.GetDpiStages();
  // If the object holds 5 stages but the file stores 3, 3 are kept. The list never exceeds
  // kMouseDpiStages.
  stages.resize(std::min<size_t>({stages.size(), stored, size_t{kMouseDpiStages}}));
  StoreStages(std::move(stages));
  m_activeStage.store(std::clamp(m_profile.GetActiveStage(), 0, kMouseDpiStages - 1));
  const MouseSystemStages system = FromWords(m_profile.GetSystemStages());
  auto correction = m_profile.GetCorrectInfo();
  {
    std::lock_guard lock(m_stateLock);
    m_system = system;
    m_correction = std::move(correction);
  }
}

int COssiranMouseDevice::LoadProfile() {
  SetProfilePaths();
  const Json::Value& entry = m_profile.LoadProfile(m_profile.GetProfilePath());
  if (entry.isNull()) trace::Write(L"mouse: neither the profile nor the default profile could be read");
  TakeProfileState();
  // The state is taken even when no file could be read; 0 tells the caller so.
  return entry.isNull() ? 0 : 1;
}

int COssiranMouseDevice::ApplyProfile() {
  const LightInfoRecord light = m_profile.GetLightInfo();
  StoreLightSettings(light);
  m_engine.ApplySettings(light, m_profile.GetAudioLightInfo());
  m_engine.LoadPerKeyList(m_profile.GetLightList());
  // The custom light steps are fetched only after the light config has been loaded.
  m_profile.LoadLightConfig(m_profile.GetLightConfigPath());
  m_engine.LoadSequence(m_profile.GetCustomLightSteps());
  return 1;
}

void COssiranMouseDevice::RestoreDefaultProfile() {
  SetProfilePaths();
  const std::wstring activePath = m_profile.GetProfilePath();
  m_profile.LoadProfile(DefaultDataFolder() + ModelFolder() + L".Json");
  TakeProfileState();
  // The path is set back so that the save writes the defaults into the active profile file, not
  // over the default file.
  m_profile.SetProfilePath(activePath);
  if (!CommitProfile()) trace::Write(L"mouse: the default profile could not be saved");
  RefreshPage();
}

bool COssiranMouseDevice::CommitProfile() { return m_profile.Save(); }

void COssiranMouseDevice::SetLightSettings(const LightInfoRecord& light) {
  // Updates the stored settings, the profile and the engine; nothing is sent to the mouse here.
  StoreLightSettings(light);
  m_profile.SetLightInfo(light);
  m_engine.ApplySettings(light, m_profile.GetAudioLightInfo());
}

void COssiranMouseDevice::SelectKey(int index) {
  // Out-of-range positions become -1.
  COssiranUSBDevice::SelectKey(index >= 0 && index < kMouseKeyPositions ? index : -1);
  Page().ShowDeviceState();
}

void COssiranMouseDevice::StoreStages(std::vector<DpiStageRecord> stages) {
  // Stages beyond kMouseDpiStages are dropped.
  stages.resize(std::min<size_t>(stages.size(), kMouseDpiStages));
  std::lock_guard lock(m_stateLock);
  m_stages = std::move(stages);
}

std::vector<DpiStageRecord> COssiranMouseDevice::Stages() const {
  std::lock_guard lock(m_stateLock);
  return m_stages;
}

void COssiranMouseDevice::SetStage(int index, const DpiStageRecord& stage) {
  if (index < 0 || index >= kMouseDpiStages) return;
  std::vector<DpiStageRecord> stages;
  {
    std::lock_guard lock(m_stateLock);
    // Writing past the end grows the list with default records up to the index.
    if (static_cast<size_t>(index) >= m_stages.size()) m_stages.resize(static_cast<size_t>(index) + 1);
    m_stages[static_cast<size_t>(index)] = stage;
    stages = m_stages;
  }
  // The profile gets a copy taken under the lock, so it is updated outside the lock.
  m_profile.SetDpiStages(stages);
}

void COssiranMouseDevice::SetActiveStage(int stage) {
  const int bounded = std::clamp(stage, 0, kMouseDpiStages - 1);
  m_activeStage.store(bounded);
  m_profile.SetActiveStage(bounded);
}

int COssiranMouseDevice::PollingIndex() const { return System().PollingIndex; }

void COssiranMouseDevice::SetPollingIndex(int index) {
  MouseSystemStages s = System();
  // The index is clamped to the table of polling rates.
  s.PollingIndex = static_cast<uint16_t>(std::clamp(index, 0, kMousePollingRates - 1));
  StoreSystemStages(s);
}

MouseSystemStages COssiranMouseDevice::System() const {
  std::lock_guard lock(m_stateLock);
  return m_system;
}

void COssiranMouseDevice::SetSystemStages(const MouseSystemStages& system) { StoreSystemStages(system); }

void COssiranMouseDevice::StoreSystemStages(const MouseSystemStages& system) {
  MouseSystemStages s = system;
  s.PollingIndex = std::min<uint16_t>(s.PollingIndex, kMousePollingRates - 1);
  {
    std::lock_guard lock(m_stateLock);
    m_system = s;
  }
  // The same three pairs that FromWords splits are packed back into the profile's system words.
  m_profile.SetSystemStages(PackHalves(s.MouseSpeed, s.DoubleClickTime), PackHalves(s.ScorllPage, s.PointerPrecision),
                            PackHalves(s.PollingIndex, s.WheelScorlllinse));
}

std::vector<CorrectInfoRecord> COssiranMouseDevice::Correction() const {
  std::lock_guard lock(m_stateLock);
  return m_correction;
}

std::vector<KeyAssignmentRecord> COssiranMouseDevice::Keys() const {
  std::lock_guard lock(m_stateLock);
  return m_keys;
}

void COssiranMouseDevice::SetKeys(std::vector<KeyAssignmentRecord> keys) {
  keys = CompleteKeyList(std::move(keys), MousePositionTable());
  m_profile.SetKeyList(keys);
  std::lock_guard lock(m_stateLock);
  m_keys = std::move(keys);
}

void COssiranMouseDevice::PurgeMissingMacros() {
  LoadNameLists();
  const int macros = MacroCount();
  auto keys = Keys();
  bool changed = false;
  for (auto& key : keys) {
    // A macro number at or past the library size points at nothing. With 3 macros, a key using
    // macro 3 goes back to its default type and codes.
    if (IsMacroAssignment(key.Type) && key.Code1 >= macros) {
      key.Type = key.DefaultType;
      key.Code1 = key.DefaultCode1;
      key.Code2 = key.DefaultCode2;
      changed = true;
    }
  }
  // Keys are saved and the page redrawn only when a key changed.
  if (!changed) return;
  SetKeys(std::move(keys));
  Page().ShowDeviceState();
}

// Both halves sit in one 32-bit value, so width and height always change together.
void COssiranMouseDevice::SetScreenSize(uint16_t width, uint16_t height) { m_screen.store(PackHalves(height, width)); }

std::pair<uint16_t, uint16_t> COssiranMouseDevice::ScreenSize() const {
  const uint32_t v = m_screen.load();
  return {static_cast<uint16_t>(v & 0xFFFF), static_cast<uint16_t>(v >> 16)};
}

// ---------------------------------------------------------------------------------------
// Writing

int COssiranMouseDevice::MacroCount() const { return MacroLibrarySize(DeviceDataFolder()); }

std::vector<int> COssiranMouseDevice::CollectUsedMacros() {
  return devices::CollectUsedMacros(Keys(), KeySlots(), MacroCount());
}

int COssiranMouseDevice::WriteKeyTable(int profile, std::span<const KeyAssignmentRecord> keys) {
  SetLastWrite({});
  if (!Reachable()) return 0;
  std::array<uint8_t, kDeviceInfoBytes> info{};
  // The info is refreshed when the mouse answers; a failed read keeps the earlier info.
  if (link::ReadDeviceInfo(m_transport, info) == link::kOk) SetDeviceInfo(info);
  std::vector<uint8_t> layout;
  KeySlotMap slots;
  {
    std::lock_guard lock(m_stateLock);
    layout = m_layout;
    slots = m_keySlots;
  }
  // Without the mouse's layout every slot would lose its function.
  if (layout.empty() || layout.size() != m_transport.BlockSize()) return 0;
  const auto table = BuildKeyTableImage(layout, keys, slots, MacroCount());
  const auto written = RunProbedTransaction("key table", [&] { return link::WriteKeyTable(m_transport, table, profile); });
  // Returns 1 when the table was written, otherwise 0.
  return written ? 1 : 0;
}

int COssiranMouseDevice::WriteCurrentKeyTable() {
  const auto keys = Keys();
  // The current keys always go to profile 0.
  return WriteKeyTable(0, keys);
}

int COssiranMouseDevice::WriteMacros(std::span<const int> used) {
  SetLastWrite({});
  const std::wstring folder = DeviceDataFolder();
  if (used.empty() || MacroLibrarySize(folder) == 0) return 0;
  // Unreachable at the start: nothing was begun.
  if (!Reachable()) return 0;
  std::array<uint8_t, kDeviceInfoBytes> info{};
  if (link::ReadDeviceInfo(m_transport, info) == link::kOk) SetDeviceInfo(info);
  // The capacity is info[6] units of 128 bytes, so info[6] = 4 gives 512 bytes.
  const PreparedMacros macros = PrepareMacros(folder, used, size_t{DeviceInfo()[6]} * kMacroMemoryUnit);
  if (macros.nothingToSend) return 0;
  // Return values: 0 for nothing to send or a successful write, the image length in bytes when it
  // is too large, and -1 when the image could not be built or the write failed.
  if (!macros.Fits()) return static_cast<int>(macros.length);
  if (!macros.image) return -1;
  const auto written = RunProbedTransaction("macros", [&] { return link::WriteMacroData(m_transport, *macros.image); });
  return written ? 0 : -1;
}

MacroFit COssiranMouseDevice::CheckMacros(std::span<const int> used) const {
  const PreparedMacros macros = PrepareMacros(DeviceDataFolder(), used, size_t{DeviceInfo()[6]} * kMacroMemoryUnit);
  MacroFit fit;
  fit.capacity = macros.capacity;
  if (macros.nothingToSend) return fit;
  fit.bytes = macros.length;
  // buildable is false only when the image fits the memory but could not be built. A too-large
  // image is reported by its size instead.
  fit.buildable = !macros.Fits() || macros.image.has_value();
  return fit;
}

int COssiranMouseDevice::WriteShootData() {
  SetLastWrite({});
  if (!Reachable()) return 0;
  std::array<uint8_t, kDeviceInfoBytes> info{};
  if (link::ReadDeviceInfo(m_transport, info) == link::kOk) SetDeviceInfo(info);
  const auto image = BuildShootImage(DeviceDataFolder());
  if (!image) {
    trace::Write(L"mouse: the shoot image is too large to build");
    return 0;
  }
  const auto written = RunProbedTransaction("shoot", [&] { return link::WriteShootData(m_transport, *image); });
  return written ? 1 : 0;
}

int COssiranMouseDevice::SendShootData() {
  return Transfer(DeviceJob::kShoot, [this] {
    // A write that did not happen is reported as kNoAnswer; otherwise the worst result of the last
    // write is returned.
    if (WriteShootData() == 0) return static_cast<int>(link::kNoAnswer);
    return LastWrite().Worst();
  });
}

MouseSettingsInput COssiranMouseDevice::SettingsInput(uint8_t byte0, const LightInfoRecord& light) const {
  MouseSettingsInput in;
  in.profileNumber = byte0;
  in.light = light;
  const DpiInfo dpi = Dpi();
  {
    std::lock_guard lock(m_stateLock);
    in.stages = m_stages;
    // Stages, polling rate and correction are copied under one lock, so they come from the same
    // state.
    in.pollingIndex = static_cast<uint8_t>(m_system.PollingIndex);
    in.correction = m_correction;
  }
  // A stage value from a file past what the sensor offers is sent as its largest value.
  if (dpi.largestStage > 0) {
    for (auto& s : in.stages) {
      // Copies first: the record is packed, and std::min binds references to its fields.
      const uint16_t x = s.StageDPIX, y = s.StageDPIY;
      s.StageDPIX = std::min(x, dpi.largestStage);
      s.StageDPIY = std::min(y, dpi.largestStage);
    }
  }
  in.activeStage = static_cast<uint8_t>(m_activeStage.load());
  in.byte59 = 1;
  // Width and height come from the single packed value, so they are a matching pair.
  std::tie(in.screenWidth, in.screenHeight) = ScreenSize();
  return in;
}

int COssiranMouseDevice::WriteSettingsBlock(int profile, const MouseSettingsWrite& block, bool keepMirror) {
  // The profile is clamped to the mouse's five records before the address is computed, so the
  // address never leaves its settings memory.
  const int address = std::clamp(profile, 0, kMouseProfiles - 1) * kMouseSettingsStride;
  const auto written = RunProbedTransaction(
      "settings", [&] { return link::WriteSettings(m_transport, block, static_cast<uint16_t>(address)); });
  // An unwritten block returns 0 while the mouse is still open, and 1 once it has closed.
  if (!written) return IsOpen() ? 0 : 1;
  // Only a write of the mouse's own settings updates the mirror.
  if (keepMirror) {
    std::lock_guard lock(m_stateLock);
    std::copy(block.begin(), block.end(), m_settings.begin());
  }
  return 1;
}

int COssiranMouseDevice::WriteSettings(int profile, uint8_t byte0) {
  return WriteSettingsBlock(profile, EncodeMouseSettings(SettingsInput(byte0, GetLightSettings()), LightModes().codes),
                            true);
}

// A passing effect: sent, while the mirror keeps the mouse's own settings.
int COssiranMouseDevice::WriteSettingsWithLight(int profile, uint8_t byte0, const LightInfoRecord& light) {
  return WriteSettingsBlock(profile, EncodeMouseSettings(SettingsInput(byte0, light), LightModes().codes), false);
}

// ---------------------------------------------------------------------------------------
// Lighting

std::chrono::milliseconds COssiranMouseDevice::FramePushPeriod() const {
  using std::chrono::milliseconds;
  // 5 ms while frames stream to the mouse. Otherwise 500 ms with the preview shown and 1000 ms
  // without it; the link policy's poll timer follows this period.
  if (StreamsFrames()) return milliseconds(5);
  return Page().PreviewShown() ? milliseconds(500) : milliseconds(1000);
}

void COssiranMouseDevice::PushLightFrame() {
  if (!LightingActive()) return;
  lighting::Frame frame = m_engine.TakeFrame();
  if (LightSync()) {
    // With light sync on, every entry takes the sync colour; its four bytes go into the entry's
    // fields from the low byte up.
    const uint32_t v = SyncColour();
    frame.fill({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)});
  }
  // The preview always gets the frame; the mouse gets it only when frames stream and it is open.
  Page().ShowPreviewFrame(frame);
  if (!StreamsFrames() || !IsOpen()) return;
  const size_t leds = std::min(LedCount(), lighting::kFrameSize);
  std::array<uint8_t, 3 * lighting::kFrameSize> bytes{};
  for (size_t i = 0; i < leds; ++i) {
    // Each colour is scaled by alpha: r 200 with a 128 gives (200 * 128) >> 8 = 100.
    bytes[i * 3] = static_cast<uint8_t>((frame[i].r * frame[i].a) >> 8);
    bytes[i * 3 + 1] = static_cast<uint8_t>((frame[i].g * frame[i].a) >> 8);
    bytes[i * 3 + 2] = static_cast<uint8_t>((frame[i].b * frame[i].a) >> 8);
  }
  // The bytes are captured by value, so the buffer outlives this call whenever the transfer runs.
  StreamFrame([this, bytes, leds] {
    return link::SendLightFrame(m_transport, std::span<const uint8_t>(bytes.data(), leds * 3));
  });
}

// ---------------------------------------------------------------------------------------
// Page

void COssiranMouseDevice::RefreshPage() {
  // The name lists are reloaded first, so the page shows the folder's current macros and light
  // modes.
  LoadNameLists();
  Page().ShowDeviceState();
}

void COssiranMouseDevice::LoadNameLists() {
  // The lists are loaded outside the lock and replaced under it.
  auto lists = LoadDeviceNameLists(DeviceDataFolder(), DefaultDataFolder(), kMouseLightTable);
  std::lock_guard lock(m_stateLock);
  m_macroNames = std::move(lists.macroNames);
  m_lightModes = std::move(lists.lightModes);
  m_lightFileNames = std::move(lists.lightFileNames);
}

// ---------------------------------------------------------------------------------------
// Notifications

DeviceNotification COssiranMouseDevice::OnNotification(uint16_t v, NotificationLink link) {
  DeviceNotification n;
  n.value = v;
  n.link = link;
  const unsigned high = v >> 8;
  // 0x401 marks a resync, which is scheduled after kResyncDelay.
  if (v == 0x401) {
    n.kind = DeviceNotification::kResync;
    Page().ScheduleResync(kResyncDelay);
  } else if (v == 0x403) {
    n.kind = DeviceNotification::kClick;
    // Only the click flash reacts to a click.
    if (GetLightSettings().SelectItem == lighting::kMouseClickFlash) {
      m_engine.OnKeyEvent(-1, lighting::kMouseClickEvent);
    }
  } else if (v > 0x402 && (high == 0x10 || high == 0x11)) {
    n.kind = DeviceNotification::kProfileSwitched;
    n.activeProfile = v & 0x0F;
    m_activeProfile.store(n.activeProfile);
    if (high == 0x11) {
      // The mouse has five stages; a number past them is not a stage.
      const int stage = (v >> 4) & 0x0F;
      if (stage < kMouseDpiStages) {
        n.activeStage = stage;
        m_activeStage.store(stage);
      }
    }
    // The page is redrawn only while the mouse is open.
    if (IsOpen()) RefreshPage();
  }
  return n;
}

// ---------------------------------------------------------------------------------------
// State

int COssiranMouseDevice::KeyCount() const {
  std::lock_guard lock(m_stateLock);
  // The layout holds 3 bytes per key.
  return static_cast<int>(m_layout.size() / 3);
}

KeySlotMap COssiranMouseDevice::KeySlots() const {
  std::lock_guard lock(m_stateLock);
  return m_keySlots;
}

std::vector<uint8_t> COssiranMouseDevice::LayoutTable() const {
  std::lock_guard lock(m_stateLock);
  return m_layout;
}

MouseSettingsBlock COssiranMouseDevice::SettingsMirror() const {
  std::lock_guard lock(m_stateLock);
  return m_settings;
}

LightModeLists COssiranMouseDevice::LightModes() const {
  std::lock_guard lock(m_stateLock);
  return m_lightModes;
}

std::vector<std::wstring> COssiranMouseDevice::MacroNames() const {
  std::lock_guard lock(m_stateLock);
  return m_macroNames;
}

std::vector<std::wstring> COssiranMouseDevice::LightFileNames() const {
  std::lock_guard lock(m_stateLock);
  return m_lightFileNames;
}

}  // namespace lumvey::devices
