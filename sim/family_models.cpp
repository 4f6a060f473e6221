/*
 * Builds the factory memory of each of the four families and keeps it in step with what the
 * peripheral announces. Each constructor sizes the memories of the shared command engine, fills
 * the information block, settings records and power status, then routes each command code it
 * answers to one memory; the engine refuses any code that is not routed. The ApplyNotification
 * overrides decode a profile switch with ProfileSwitch and, under the model's mutex, move settings
 * byte 0, and for keyboard and mouse also one field of that profile's record. The headset also
 * records LED output reports that arrive outside the command channel, and MakeFirmwareModel picks
 * the family.
 */
#include "sim/family_models.h"

#include "sim/keyboard_layout.h"

namespace lumvey::sim {
namespace {

// Writes the fields that every family's information block shares, including firmware version 1.4.
// The FirmwareModel constructor has already sized the block to info::kSize, so these fixed offsets
// fit.
void FillInfo(std::vector<uint8_t>& b, uint8_t deviceClass, uint8_t profiles, uint8_t keySlots,
              uint8_t macroUnits, uint8_t leds) {
  b[info::kFormat] = 1;
  b[info::kFirmwareMajor] = 1;
  b[info::kFirmwareMinor] = 4;
  b[info::kDeviceClass] = deviceClass;
  b[info::kProfileCount] = profiles;
  b[info::kKeySlots] = keySlots;
  b[info::kMacroUnits] = macroUnits;
  b[info::kLedCount] = leds;
}

// Stores v little-endian: 0x3325 at offset 9 becomes bytes 25 33 at offsets 9 and 10. The caller
// must keep at + 1 inside b.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Light settings shared by the settings records of every family: mode code, brightness
// level, 4 - speed, direction, multi-colour flag, red, green, blue.
void PutLight(std::vector<uint8_t>& s, size_t at, uint8_t mode, uint8_t r, uint8_t g, uint8_t b) {
  // Leaves byte at (the profile number) to the caller and writes only at+1 through at+8, so each
  // record needs at least nine bytes.
  s[at + 1] = mode;
  s[at + 2] = 4;  // brightness level
  s[at + 3] = 2;  // 4 - speed
  s[at + 4] = 0;
  s[at + 5] = 1;
  s[at + 6] = r;
  s[at + 7] = g;
  s[at + 8] = b;
}

// A notification 0x10pq / 0x11pq says the peripheral switched to profile q itself.
bool ProfileSwitch(uint16_t value, uint8_t profiles, uint8_t* profile, uint8_t* extra) {
  // Example: 0x1123 has high byte 0x11, so q = 3 and the middle nibble 2 comes back as extra.
  // 0x1023 also selects profile 3 but gives extra 0xFF, which callers treat as having no extra
  // field. The middle nibble of a 0x10pq value is ignored.
  const uint8_t high = static_cast<uint8_t>(value >> 8);
  if (value <= 0x402 || (high != 0x10 && high != 0x11)) return false;
  const uint8_t p = value & 0x0F;
  // A profile number past the family's count is ignored rather than stored, for example 0x1005 on
  // a four-profile keyboard.
  if (p >= profiles) return false;
  *profile = p;
  *extra = (high == 0x11) ? ((value >> 4) & 0x0F) : 0xFF;
  return true;
}

}  // namespace

// The keyboard reports one LED per key slot (104 of each) and 32 macro units of 128 bytes, which
// matches the 4096-byte macro memory sized below.
KeyboardModel::KeyboardModel() : FirmwareModel(Family::kKeyboard, kProfiles) {
  FillInfo(Mem(Memory::kInfo), 1, kProfiles, kKeySlots, 32, kKeySlots);
  Mem(Memory::kInfo)[info::kColourMaps] = kColourMaps;

  // Each slot k takes the type and two codes of the grid key that the plan puts there, plus the
  // plan's LED index. The loop stops at the shorter of the plan and the 104 slots, and any
  // remaining slots stay zero.
  const auto plan = PlanKeyboardSlots();
  const auto& grid = KeyboardGrid();
  SetMemorySize(Memory::kLayout, kKeySlots * 3u);
  SetMemorySize(Memory::kKeyAttributes, kKeySlots);
  for (size_t k = 0; k < plan.slotPosition.size() && k < kKeySlots; ++k) {
    const KeyTriple t = grid[plan.slotPosition[k]].triple;
    Mem(Memory::kLayout)[k * 3] = t.type;
    Mem(Memory::kLayout)[k * 3 + 1] = t.code1;
    Mem(Memory::kLayout)[k * 3 + 2] = t.code2;
    Mem(Memory::kKeyAttributes)[k] = plan.slotLed[k];
  }
  // The host-written key table starts as a copy of the layout, so it gets the same 312 bytes.
  Mem(Memory::kKeyTable) = Mem(Memory::kLayout);  // factory assignments

  SetMemorySize(Memory::kSettings, 256);
  auto& s = Mem(Memory::kSettings);
  for (int p = kProfiles - 1; p >= 0; --p) {  // records overlap by one byte; profile 0 wins
    const size_t at = p * kRecordStride;
    s[at] = static_cast<uint8_t>(p);
    // Profile p gets light mode 1 + p and colour FF, 0x40 x p, 00, so profile 2 is mode 3 in FF 80
    // 00. No record starts in host-light mode 0xFE, so light frames are refused until a settings
    // write sets it.
    PutLight(s, at, static_cast<uint8_t>(1 + p), 0xFF, 0x40 * p, 0x00);
    // Record p spans bytes p x 25 to p x 25 + 25, so this custom-group byte is also byte 0 of
    // record p + 1. Because the loop writes downward, the lower record lands last: s[75] ends as
    // profile 2's custom group 0, not profile 3's number.
    s[at + 25] = 0;  // custom group
  }
  s[0] = 0;  // active profile

  SetMemorySize(Memory::kMacro, 32 * 128);
  SetMemorySize(Memory::kColours, kColourMaps * 512u);
  SetMemorySize(Memory::kLightFrame, 510);
  SetMemorySize(Memory::kPower, 6);
  // Bytes 0 and 4 both carry a battery level; they differ so that a host reading the
  // wrong one shows.
  Mem(Memory::kPower) = {80, 2, 0, 0, 76, 0};

  // Key-table reads answer from the factory layout while key-table writes land in kKeyTable, so a
  // host write does not change what a later key-table read returns. Routed writes other than light
  // frames need an open begin/end transaction.
  RouteCommand(kCmdReadInfo, Memory::kInfo, false);
  RouteCommand(kCmdReadSettings, Memory::kSettings, false);
  RouteCommand(kCmdWriteSettings, Memory::kSettings, true);
  RouteCommand(kCmdReadKeyTable, Memory::kLayout, false);
  RouteCommand(kCmdWriteKeyTable, Memory::kKeyTable, true);
  RouteCommand(kCmdWriteColours, Memory::kColours, true);
  RouteCommand(kCmdLightFrame, Memory::kLightFrame, true);
  RouteCommand(kCmdWriteMacro, Memory::kMacro, true);
  RouteCommand(kCmdReadPower, Memory::kPower, false);
  RouteCommand(kCmdReadKeyAttributes, Memory::kKeyAttributes, false);
  // Begin, end and resume-light are answered without touching memory; only begin and end change
  // the transaction state.
  AcceptControl(kCmdBegin);
  AcceptControl(kCmdEnd);
  AcceptControl(kCmdResumeLight);
  AcceptLinkProbe();
}

void KeyboardModel::ApplyNotification(uint16_t value) {
  uint8_t p = 0, extra = 0;
  // ProfileSwitch runs before the lock because it only reads the fixed profile count. Example:
  // 0x1132 sets byte 0 to 2 and byte 2 x 25 + 17 = 67 to 3.
  if (!ProfileSwitch(value, ProfileCount(), &p, &extra)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto& s = Mem(Memory::kSettings);
  s[0] = p;
  if (extra != 0xFF) s[p * kRecordStride + 17] = extra;
}

std::string KeyboardModel::LightFrameRefusal() const {
  const auto& s = Mem(Memory::kSettings);
  const size_t at = size_t{s[0]} * kRecordStride + 1;  // the active profile's light mode
  // A settings write can put any value in byte 0; an active profile past the count would index
  // past the records, so the frame is refused with this reason instead.
  if (s[0] >= ProfileCount() || at >= s.size())
    return "ignored: active profile " + std::to_string(s[0]) + " has no settings record";
  // An empty string lets the frame through; any other string makes the engine acknowledge the
  // frame without storing it. With the factory settings, profile 0's byte 1 is 01, which gives
  // "settings byte 1 is 01, not fe".
  if (s[at] == kHostLightMode) return {};
  static const char kHex[] = "0123456789abcdef";
  return std::string("ignored: settings byte 1 is ") + kHex[s[at] >> 4] + kHex[s[at] & 0x0F] +
         ", not fe (the keyboard renders its own lighting)";
}

MouseModel::MouseModel() : FirmwareModel(Family::kMouse, kProfiles) {
  auto& inf = Mem(Memory::kInfo);
  // The information block holds class 2, 8 key slots, 16 macro units (the 2048 bytes sized below)
  // and 15 LEDs, followed by the sensor fields, each 16-bit value little-endian.
  FillInfo(inf, 2, kProfiles, kKeySlots, 16, 15);
  Put16(inf, info::kSensorId, 0x3325);
  inf[info::kDpiStep] = 100;
  Put16(inf, info::kLargestStage, 74);
  Put16(inf, info::kSmallestDpi, 100);

  // Left, right, middle, back, forward, DPI up, DPI down, DPI cycle.
  SetMemorySize(Memory::kLayout, kKeySlots * 3u);
  const uint8_t layout[kKeySlots][3] = {{0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0}, {0x10, 0x08, 0},
                                        {0x10, 0x10, 0}, {0x13, 0x01, 0}, {0x13, 0x02, 0}, {0x13, 0x03, 0}};
  for (size_t k = 0; k < kKeySlots; ++k)
    for (size_t c = 0; c < 3; ++c) Mem(Memory::kLayout)[k * 3 + c] = layout[k][c];
  Mem(Memory::kKeyTable) = Mem(Memory::kLayout);

  // Five 128-byte records with no overlap, 640 bytes in all. Each record stores its profile number
  // at byte 0, so s[0] is both profile 0's number and the active profile.
  SetMemorySize(Memory::kSettings, kProfiles * kRecordStride);
  auto& s = Mem(Memory::kSettings);
  // DPI stages in sensor steps: 400, 800, 1600, 3200, 6400 DPI.
  const uint16_t stages[5] = {3, 7, 15, 31, 54};
  const uint8_t colours[5][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
  for (int p = 0; p < kProfiles; ++p) {
    const size_t at = p * kRecordStride;
    s[at] = static_cast<uint8_t>(p);
    PutLight(s, at, 0, 0x00, 0xFF, 0x80);
    s[at + 11] = 3;  // polling rate index (1000 Hz)
    // Byte 12 indexes the five stage entries below, so 1 selects the second stage;
    // ApplyNotification only stores values under 5 here.
    s[at + 12] = 1;  // active DPI stage
    for (int i = 0; i < 5; ++i) {
      // Stage i occupies nine bytes from at + 14 + 9 x i: a 1, a 0, the stage value twice as
      // 16-bit little-endian, then its colour. Stage 4 ends at byte 58, just below byte 59.
      const size_t st = at + 14 + 9 * i;
      s[st] = 1;
      s[st + 1] = 0;
      s[st + 2] = static_cast<uint8_t>(stages[i]);
      s[st + 3] = static_cast<uint8_t>(stages[i] >> 8);
      s[st + 4] = static_cast<uint8_t>(stages[i]);
      s[st + 5] = static_cast<uint8_t>(stages[i] >> 8);
      s[st + 6] = colours[i][0];
      s[st + 7] = colours[i][1];
      s[st + 8] = colours[i][2];
    }
    s[at + 59] = 1;
  }
  s[0] = 0;

  SetMemorySize(Memory::kMacro, 16 * 128);
  // Four full recoil patterns (30 bullets of six events each) and the image header.
  SetMemorySize(Memory::kShoot, 4096);
  SetMemorySize(Memory::kLightFrame, 510);
  SetMemorySize(Memory::kPower, 6);
  Mem(Memory::kPower) = {65, 2, 0, 0, 61, 0};

  // Unlike the keyboard, the mouse has no colour-map route and no resume-light control, but its
  // recoil writes go to kShoot.
  RouteCommand(kCmdReadInfo, Memory::kInfo, false);
  RouteCommand(kCmdReadSettings, Memory::kSettings, false);
  RouteCommand(kCmdWriteSettings, Memory::kSettings, true);
  RouteCommand(kCmdReadKeyTable, Memory::kLayout, false);
  RouteCommand(kCmdWriteKeyTable, Memory::kKeyTable, true);
  RouteCommand(kCmdLightFrame, Memory::kLightFrame, true);
  RouteCommand(kCmdWriteMacro, Memory::kMacro, true);
  RouteCommand(kCmdWriteShoot, Memory::kShoot, true);
  RouteCommand(kCmdReadPower, Memory::kPower, false);
  AcceptControl(kCmdBegin);
  AcceptControl(kCmdEnd);
  AcceptLinkProbe();
}

void MouseModel::ApplyNotification(uint16_t value) {
  uint8_t p = 0, extra = 0;
  if (!ProfileSwitch(value, ProfileCount(), &p, &extra)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto& s = Mem(Memory::kSettings);
  s[0] = p;
  // Extra becomes the active DPI stage only when it names one of the five stages. 0x1124 sets byte
  // 0 to 4 and byte 4 x 128 + 12 = 524 to 2, while 0x1174 switches to profile 4 and leaves the
  // stage alone.
  if (extra != 0xFF && extra < 5) s[p * kRecordStride + 12] = extra;
}

namespace {
// Gives every record its profile number and light mode 0 in colour 00 80 FF. With a 64-byte
// stride, the four records fill the 256 bytes exactly and never overlap.
void FillSmallSettings(std::vector<uint8_t>& s, uint8_t profiles, size_t stride) {
  for (int p = 0; p < profiles; ++p) {
    const size_t at = p * stride;
    s[at] = static_cast<uint8_t>(p);
    PutLight(s, at, 0, 0x00, 0x80, 0xFF);
  }
  s[0] = 0;
}
}  // namespace

MousePadModel::MousePadModel() : FirmwareModel(Family::kMousePad, kProfiles) {
  // The pad has no key slots or macro memory and 20 LEDs. It does not accept the link probe, so
  // the engine refuses that code.
  FillInfo(Mem(Memory::kInfo), 3, kProfiles, 0, 0, 20);
  SetMemorySize(Memory::kSettings, 256);
  FillSmallSettings(Mem(Memory::kSettings), kProfiles, kRecordStride);
  SetMemorySize(Memory::kLightFrame, 510);
  SetMemorySize(Memory::kPower, 6);
  Mem(Memory::kPower) = {100, 0, 3, 0, 96, 0};  // a phone of another make on the charger

  RouteCommand(kCmdReadInfo, Memory::kInfo, false);
  RouteCommand(kCmdReadSettings, Memory::kSettings, false);
  RouteCommand(kCmdWriteSettings, Memory::kSettings, true);
  RouteCommand(kCmdLightFrame, Memory::kLightFrame, true);
  RouteCommand(kCmdReadPower, Memory::kPower, false);
  AcceptControl(kCmdBegin);
  AcceptControl(kCmdEnd);
}

void MousePadModel::ApplyNotification(uint16_t value) {
  uint8_t p = 0, extra = 0;
  if (!ProfileSwitch(value, ProfileCount(), &p, &extra)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the active profile moves; the extra nibble of 0x11pq is discarded.
  Mem(Memory::kSettings)[0] = p;
}

HeadsetModel::HeadsetModel() : FirmwareModel(Family::kHeadset, kProfiles) {
  // The information block is filled, but no command is routed to it, so an info read is refused
  // for the headset. Its LEDs are driven through HandleOtherOutputReport rather than light frames.
  FillInfo(Mem(Memory::kInfo), 7, kProfiles, 0, 0, kLeds);
  SetMemorySize(Memory::kSettings, 256);
  FillSmallSettings(Mem(Memory::kSettings), kProfiles, kRecordStride);
  SetMemorySize(Memory::kPower, 6);
  Mem(Memory::kPower) = {100, 0, 0, 0, 96, 0};

  RouteCommand(kCmdReadSettings, Memory::kSettings, false);
  RouteCommand(kCmdWriteSettings, Memory::kSettings, true);
  RouteCommand(kCmdReadPower, Memory::kPower, false);
  AcceptControl(kCmdBegin);
  AcceptControl(kCmdEnd);
}

void HeadsetModel::HandleOtherOutputReport(const uint8_t* data, size_t len) {
  // Reports shorter than four bytes, or with another report id, are dropped without being counted.
  if (len < 4 || data[0] != kLedReportId) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint8_t bank = data[1], reg = data[2];
  if ((bank != 0x22 && bank != 0x44) || reg < 0xAA || reg > 0xAF) return;
  // The stored data always has 13 bytes: a short report leaves the tail zero, and a longer one is
  // cut at byte 17. For example, a 10-byte report fills data bytes 0 to 5 and leaves 6 to 12 zero.
  std::vector<uint8_t> bytes(kLedReportSize - 4, 0);
  for (size_t i = 4; i < len && i < kLedReportSize; ++i) bytes[i - 4] = data[i];
  // The bank goes in the high byte of the key, so bank 0x22, register 0xAB is stored under 0x22AB,
  // replacing any earlier data.
  m_ledRegisters[static_cast<uint16_t>(bank << 8 | reg)] = bytes;
  // Counts only reports that passed the checks above.
  ++m_ledReports;
}

void HeadsetModel::ApplyNotification(uint16_t value) {
  uint8_t p = 0, extra = 0;
  if (!ProfileSwitch(value, ProfileCount(), &p, &extra)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  Mem(Memory::kSettings)[0] = p;
}

uint32_t HeadsetModel::LedReportCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ledReports;
}

std::vector<uint8_t> HeadsetModel::LedRegister(uint8_t bank, uint8_t reg) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_ledRegisters.find(static_cast<uint16_t>(bank << 8 | reg));
  // Returns a copy, so the caller can keep it after the lock is released.
  return it == m_ledRegisters.end() ? std::vector<uint8_t>{} : it->second;
}

std::vector<uint8_t> HeadsetModel::LedColours() const {
  std::vector<uint8_t> rgb(kLeds * 3, 0);
  // Registers AA/AB/AC carry red/green/blue of LEDs 0..6, AD/AE/AF those of LEDs 7..12.
  for (int plane = 0; plane < 3; ++plane) {
    // Only bank 0x22 is read; bank 0x44 writes are stored but do not appear here. Example: the
    // green of LED 8 is byte 1 of register 0xAE, placed at rgb[8 x 3 + 1] = 25. A register that
    // was never written leaves its LEDs zero.
    const auto low = LedRegister(0x22, static_cast<uint8_t>(0xAA + plane));
    const auto high = LedRegister(0x22, static_cast<uint8_t>(0xAD + plane));
    for (int i = 0; i < 7 && i < static_cast<int>(low.size()); ++i) rgb[i * 3 + plane] = low[i];
    for (int i = 0; i < 6 && i < static_cast<int>(high.size()); ++i) rgb[(7 + i) * 3 + plane] = high[i];
  }
  return rgb;
}

std::shared_ptr<FirmwareModel> MakeFirmwareModel(Family family) {
  // Every family has a case; nullptr is returned only for a value outside the enumeration.
  switch (family) {
    case Family::kKeyboard: return std::make_shared<KeyboardModel>();
    case Family::kMouse: return std::make_shared<MouseModel>();
    case Family::kMousePad: return std::make_shared<MousePadModel>();
    case Family::kHeadset: return std::make_shared<HeadsetModel>();
  }
  return nullptr;
}

}  // namespace lumvey::sim
