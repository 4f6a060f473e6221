// The firmware models through SimDevice with in-memory ports: every command's answer, the
// memories behind them, receivers, faults, events and the wire log.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "fake_ports.h"
#include "sim/devsim_commands.h"
#include "sim/keyboard_layout.h"
#include "sim/sim_bus.h"
#include "sim_test_util.h"

namespace lumvey::sim {
namespace {

using testing::FakePorts;
using testing::Request;
using testing::ToPacket;

// Product ids by which `ports.Find` locates a plugged device's fake port; each test plugs devices
// by name and then talks to them through these ids.
constexpr uint16_t kKeyboardPid = 0x50F6, kKeyboardReceiverPid = 0x1000, kMousePid = 0x2000,
                   kMouseReceiverPid = 0x3000, kPadPid = 0x1004, kHeadsetPid = 0x1630;

// Every port the bus opens is a `FakePort`, so each exchange runs the device's handler on the test
// thread and returns its answers at once, with no sockets or timeouts.
class FirmwareTest : public ::testing::Test {
 protected:
  // The factory's lambda ignores its first string argument and records each created port in
  // `ports`, so the root path given here never reaches a file system.
  FirmwareTest() : bus("unused-root", {}, ports.Factory()) {}

  // Sends a command to the device's command interface; returns all reports it answered with.
  std::vector<std::vector<uint8_t>> SendAll(uint16_t pid, const Packet& request) {
    // The headset's command interface is number 3 and every other family's is 1; `Find` returns
    // the newest matching port, so after a replug the fresh port is used.
    auto port = ports.Find(pid, pid == kHeadsetPid ? 3 : 1);
    EXPECT_TRUE(port) << "device not plugged";
    if (!port) return {};
    // `Send` clears earlier inputs and returns only the reports this request caused; a removed
    // port yields an empty list instead of calling the handler.
    return FakePorts::Send(*port, request.data(), request.size());
  }
  // Exactly one answer expected.
  Packet Exchange(uint16_t pid, const Packet& request) {
    // The `EXPECT` marks the test failed but does not stop it, so the code below still copes with
    // zero or several answers.
    const auto answers = SendAll(pid, request);
    EXPECT_EQ(answers.size(), 1u);
    if (answers.empty()) return Packet{};
    // The last answer is checked, which under a fault that adds an older answer first is the one
    // belonging to this request.
    testing::ExpectWellFormedAnswer(request, answers.back());
    return ToPacket(answers.back());
  }
  // A chunked read as the host does it.
  std::vector<uint8_t> ChunkedRead(uint16_t pid, uint8_t code, size_t total, size_t chunk, uint16_t start = 0) {
    std::vector<uint8_t> out;
    for (size_t off = 0; off < total; off += chunk) {
      // The last chunk is shortened so that nothing past `total` is requested.
      const size_t n = std::min(chunk, total - off);
      const Packet a = Exchange(pid, Request(code, static_cast<uint8_t>(n), static_cast<uint16_t>(start + off)));
      // Byte 3 of the answer echoes the command code and byte 7 carries the status.
      EXPECT_EQ(a[3], code);
      EXPECT_EQ(a[7], kStatusOk) << "at offset " << off;
      // Only the `n` requested payload bytes are kept; the rest of the 64-byte packet is ignored.
      out.insert(out.end(), a.begin() + kPayloadOffset, a.begin() + kPayloadOffset + n);
    }
    return out;
  }

  // Declared before `bus` so that it is built first, because the bus constructor takes its
  // factory, and destroyed last, so the lambda's captured `this` stays valid while the bus removes
  // its ports.
  FakePorts ports;
  SimBus bus;
};

// Each family's information block, read through the command interface, is checked at a few byte
// positions.
TEST_F(FirmwareTest, InformationBlockOfEachFamily) {
  for (const char* name : {"keyboard", "mouse", "mousepad"}) ASSERT_TRUE(bus.Plug(name));
  struct Case {
    uint16_t pid;
    std::vector<std::pair<size_t, uint8_t>> bytes;
  };
  // Each pair is a byte index into the block and the value expected there.
  const Case cases[] = {
      {kKeyboardPid, {{5, 104}, {6, 32}, {8, 8}}},
      // Mouse: sensor 0x3325, DPI step 100, largest stage 74, smallest DPI 100.
      {kMousePid, {{5, 8}, {6, 16}, {9, 0x25}, {10, 0x33}, {11, 100}, {12, 74}, {13, 0}, {14, 100}, {15, 0}}},
      {kPadPid, {{5, 0}, {6, 0}, {7, 20}}},
  };
  for (const auto& c : cases) {
    // Read as the receiver-mode host does: 24 + 10 bytes.
    const auto block = ChunkedRead(c.pid, kCmdReadInfo, info::kSize, 24);
    // The block read over the wire must be exactly `info::kSize` bytes long, so no chunk came back
    // short.
    ASSERT_EQ(block.size(), info::kSize);
    for (const auto& [index, value] : c.bytes) EXPECT_EQ(block[index], value) << "pid " << c.pid << " byte " << index;
  }
}

TEST_F(FirmwareTest, KeyTableMatchesTheKeyPositionGrid) {
  ASSERT_TRUE(bus.Plug("keyboard"));
  // The key table holds three bytes per slot, and the attribute table holds one byte per slot.
  const size_t slots = KeyboardModel::kKeySlots;
  // Wired chunks of 56: five full packets and one of 32 bytes.
  const auto layout = ChunkedRead(kKeyboardPid, kCmdReadKeyTable, slots * 3, 56);
  // Chunk size must not matter: 24-byte chunks, 13 requests for the 312 bytes, give the same bytes
  // as 56-byte chunks.
  ASSERT_EQ(layout, ChunkedRead(kKeyboardPid, kCmdReadKeyTable, slots * 3, 24));
  // The key-table read command serves the model's `kLayout` memory.
  ASSERT_EQ(layout, bus.Keyboard().Read(Memory::kLayout));
  // One attribute byte per slot, used below as that slot's LED index.
  const auto leds = ChunkedRead(kKeyboardPid, kCmdReadKeyAttributes, slots, 56);

  // Spot checks of the grid against the documented rows.
  const auto& grid = KeyboardGrid();
  // Grid positions paired with the triple the grid must hold there.
  const std::pair<int, KeyTriple> known[] = {
      {0, {0x20, 0, 0x29}},   {16, {0xA0, 0x1B, 0}},  {21, {0x20, 0, 0x35}},   {64, {0x20, 0, 0x04}},
      {84, {0x20, 0x02, 0}},  {108, {0x20, 0, 0x2C}}, {110, {0xA0, 0x01, 0}},  {118, {0x20, 0, 0x58}},
      {120, {0xD0, 0xA2, 1}}, {125, {0x20, 0x80, 0}}, {104, {0x20, 0, 0}},     {62, {0x20, 0, 0x32}}};
  for (const auto& [pos, triple] : known) EXPECT_EQ(grid[pos].triple, triple) << "position " << pos;

  // Build the host's maps: each position takes the first slot whose triple matches it.
  std::set<int> slotsUsed;
  std::set<uint8_t> ledsUsed;
  int fitted = 0;
  // Positions whose triple is all zero hold no key and are skipped.
  for (int pos = 0; pos < kGridPositions; ++pos) {
    if (grid[pos].triple == KeyTriple{}) continue;
    int slot = -1;
    // The search stops at the first matching slot, so two positions with the same triple would
    // land on one slot and fail the check below.
    for (size_t k = 0; k < slots && slot < 0; ++k)
      if (KeyTriple{layout[k * 3], layout[k * 3 + 1], layout[k * 3 + 2]} == grid[pos].triple) slot = int(k);
    // A position finds a slot exactly when the grid marks it as fitted.
    EXPECT_EQ(slot >= 0, grid[pos].fitted) << "position " << pos;
    if (slot < 0) continue;
    ++fitted;
    // `insert(...).second` is false when the slot was already taken by an earlier position.
    EXPECT_TRUE(slotsUsed.insert(slot).second) << "slot " << slot << " serves two positions";
    EXPECT_TRUE(ledsUsed.insert(leds[slot]).second) << "LED " << int(leds[slot]) << " used twice";
    // LED indices must fall inside the slot range.
    EXPECT_LT(leds[slot], slots);
  }
  EXPECT_EQ(fitted, int(slots));  // every slot belongs to exactly one position
}

// A record written through the cable-connected device must read back unchanged through its
// receiver.
TEST_F(FirmwareTest, SettingsWrittenByCableAreReadThroughTheReceiver) {
  for (const char* name : {"keyboard", "keyboard-receiver", "mouse", "mouse-receiver"}) ASSERT_TRUE(bus.Plug(name));
  struct Case {
    uint16_t cable, receiver;
    uint16_t address;
    size_t length;
  };
  // The keyboard record (26 bytes at 0) takes one write, and the mouse record (66 bytes at 128)
  // takes writes of 56 and 10; both are read back in 24-byte chunks.
  for (const Case& c : {Case{kKeyboardPid, kKeyboardReceiverPid, 0, 26}, Case{kMousePid, kMouseReceiverPid, 128, 66}}) {
    // Writes are kept only between begin and end, so the transaction is opened first.
    ASSERT_EQ(Exchange(c.cable, Request(kCmdBegin))[7], kStatusOk);
    std::vector<uint8_t> record(c.length);
    // Each byte differs from its neighbours (0x30, 0x31, …), so a shifted or misplaced chunk shows
    // up in the comparison.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(0x30 + i);
    for (size_t off = 0; off < c.length; off += 56) {
      const size_t n = std::min<size_t>(56, c.length - off);
      const Packet a = Exchange(c.cable, Request(kCmdWriteSettings, uint8_t(n), uint16_t(c.address + off),
                                                 {record.begin() + off, record.begin() + off + n}));
      EXPECT_EQ(a[7], kStatusOk);
    }
    ASSERT_EQ(Exchange(c.cable, Request(kCmdEnd))[7], kStatusOk);
    EXPECT_EQ(ChunkedRead(c.receiver, kCmdReadSettings, c.length, 24, c.address), record);
  }
}

// Out-of-range, malformed or unsupported requests must be answered with a refusal and must leave
// every memory of every plugged model unchanged.
TEST_F(FirmwareTest, RequestsOutsideMemoryAreRefusedAndChangeNothing) {
  for (const char* name : {"keyboard", "mouse", "headset"}) ASSERT_TRUE(bus.Plug(name));
  struct Case {
    const char* what;
    uint16_t pid;
    Packet request;
  };
  // 56 bytes of 0xFF serve as payload for the cases that need one.
  const std::vector<uint8_t> ff(56, 0xFF);
  const Case cases[] = {
      {"settings write across the end", kKeyboardPid, Request(kCmdWriteSettings, 2, 255, {1, 2})},
      {"settings write past the end", kKeyboardPid, Request(kCmdWriteSettings, 1, 0xFFFF, {1})},
      {"key table write past 312 bytes", kKeyboardPid, Request(kCmdWriteKeyTable, 24, 300, ff)},
      {"key table of profile 1 (address 512)", kKeyboardPid, Request(kCmdWriteKeyTable, 24, 512, ff)},
      {"colour map 8 of 8", kKeyboardPid, Request(kCmdWriteColours, 24, 8 * 512, ff)},
      {"macro past 4096 bytes", kKeyboardPid, Request(kCmdWriteMacro, 56, 4090, ff)},
      {"length above 56", kKeyboardPid, Request(kCmdReadSettings, 57, 0)},
      {"information past 34 bytes", kKeyboardPid, Request(kCmdReadInfo, 8, 30)},
      {"unknown command", kKeyboardPid, Request(0x44, 0, 0)},
      {"shoot data on a keyboard", kKeyboardPid, Request(kCmdWriteShoot, 8, 0, ff)},
      {"shoot past 4096 bytes", kMousePid, Request(kCmdWriteShoot, 56, 4050, ff)},
      {"key attributes on a mouse", kMousePid, Request(kCmdReadKeyAttributes, 8, 0)},
      {"information block on the headset", kHeadsetPid, Request(kCmdReadInfo, 24, 0)},
      {"power status past 6 bytes", kHeadsetPid, Request(kCmdReadPower, 7, 0)},
  };
  // Copies every memory of the three models, `kMemoryCount` per model, so the state can be
  // compared before and after the requests.
  const auto before = [&] {
    std::vector<std::vector<uint8_t>> all;
    for (const char* name : {"keyboard", "mouse", "headset"})
      for (int m = 0; m < kMemoryCount; ++m) all.push_back(bus.Model(name).Read(static_cast<Memory>(m)));
    return all;
  };
  const auto snapshot = before();
  // Inside a transaction, so that the range is what refuses the writes.
  for (uint16_t pid : {kKeyboardPid, kMousePid, kHeadsetPid}) {
    ASSERT_EQ(Exchange(pid, Request(kCmdBegin))[7], kStatusOk);
  }
  for (const auto& c : cases) {
    const Packet a = Exchange(c.pid, c.request);
    // Even a refused request echoes its command code.
    EXPECT_EQ(a[3], c.request[3]) << c.what;
    EXPECT_EQ(a[7], kStatusRefused) << c.what;
    // A refusal carries no data: every payload byte is zero.
    for (size_t i = kPayloadOffset; i < kPacketSize; ++i) ASSERT_EQ(a[i], 0) << c.what;
  }
  // No refused request changed any memory, including memories other than the one it addressed.
  EXPECT_EQ(before(), snapshot);
}

// A request whose checksum no longer matches gets a bad-packet status, and its write is not
// carried out.
TEST_F(FirmwareTest, DamagedChecksumIsReportedAndNotExecuted) {
  ASSERT_TRUE(bus.Plug("keyboard"));
  Packet request = Request(kCmdWriteSettings, 1, 3, {0x99});
  // Flipping one bit of byte 1 after `Request` has built the packet leaves the checksum out of
  // step with the contents.
  request[1] ^= 0x01;
  const Packet a = Exchange(kKeyboardPid, request);
  EXPECT_EQ(a[3], kCmdWriteSettings);
  EXPECT_EQ(a[7], kStatusBadPacket);
  // Byte 3 of the settings would be 0x99 had the write run.
  EXPECT_NE(bus.Keyboard().Read(Memory::kSettings)[3], 0x99);
}

// Each keyboard write command lands its payload at the requested address of its memory, and the
// control and power commands answer with a success status.
TEST_F(FirmwareTest, EveryCommandOfTheKeyboardIsAnswered) {
  ASSERT_TRUE(bus.Plug("keyboard"));
  const std::vector<uint8_t> colours = {1, 2, 3, 4, 5, 6};
  struct Case {
    Packet request;
    Memory memory;
    size_t at;  // where the payload must land, for writes
  };
  // The addresses sit near the ends of their memories, for example the key-table write covers
  // bytes 300 to 305 of 312, so the last valid bytes are writable.
  const Case writes[] = {
      {Request(kCmdWriteKeyTable, 6, 300, colours), Memory::kKeyTable, 300},
      {Request(kCmdWriteColours, 6, 3 * 512 + 9, colours), Memory::kColours, 3 * 512 + 9},
      {Request(kCmdWriteMacro, 6, 4090, colours), Memory::kMacro, 4090},
      {Request(kCmdLightFrame, 6, 306, colours), Memory::kLightFrame, 306},
  };
  // Light frames are stored only while settings byte 1 holds the host-light mode, so it is set
  // before the frame write.
  ASSERT_TRUE(bus.Keyboard().Poke(Memory::kSettings, 1, {KeyboardModel::kHostLightMode}));  // frames shown
  EXPECT_EQ(Exchange(kKeyboardPid, Request(kCmdBegin))[7], kStatusOk);
  for (const auto& c : writes) {
    const Packet a = Exchange(kKeyboardPid, c.request);
    EXPECT_EQ(a[3], c.request[3]);
    EXPECT_EQ(a[7], kStatusOk);
    const auto mem = bus.Keyboard().Read(c.memory);
    // Six bytes from `at` must equal the payload exactly.
    EXPECT_EQ(std::vector<uint8_t>(mem.begin() + c.at, mem.begin() + c.at + 6), colours) << MemoryName(c.memory);
  }
  for (uint8_t code : {kCmdBegin, kCmdEnd, kCmdResumeLight}) EXPECT_EQ(Exchange(kKeyboardPid, Request(code))[7], kStatusOk);
  // `CommandCount` counts executions per command code; resume-light was sent once.
  EXPECT_EQ(bus.Keyboard().CommandCount(kCmdResumeLight), 1u);
  ASSERT_TRUE(bus.Keyboard().Poke(Memory::kPower, 0, {42, 1, 0, 0, 42, 0}));
  const Packet power = Exchange(kKeyboardPid, Request(kCmdReadPower, 6, 0));
  // The six power bytes poked above come back from payload offset 8 unchanged.
  EXPECT_EQ(std::vector<uint8_t>(power.begin() + 8, power.begin() + 14), (std::vector<uint8_t>{42, 1, 0, 0, 42, 0}));
}

// Every memory write of every family, outside and inside begin/end: outside, the answer is
// status 0xFF, nothing is kept and the wire log says why between request and answer.
TEST_F(FirmwareTest, WritesAreKeptOnlyInsideATransaction) {
  // For each case the write is sent once outside a transaction and once inside, then once more
  // after end.
  for (const char* name : {"keyboard", "mouse", "mousepad", "headset"}) ASSERT_TRUE(bus.Plug(name));
  struct Case {
    const char* device;
    uint16_t pid;
    uint8_t code;
    Memory memory;
    uint16_t address;
  };
  const Case cases[] = {
      {"keyboard", kKeyboardPid, kCmdWriteSettings, Memory::kSettings, 30},
      {"keyboard", kKeyboardPid, kCmdWriteKeyTable, Memory::kKeyTable, 56},
      {"keyboard", kKeyboardPid, kCmdWriteColours, Memory::kColours, 2 * 512},
      {"keyboard", kKeyboardPid, kCmdWriteMacro, Memory::kMacro, 112},
      {"mouse", kMousePid, kCmdWriteSettings, Memory::kSettings, 128},
      {"mouse", kMousePid, kCmdWriteKeyTable, Memory::kKeyTable, 0},
      {"mouse", kMousePid, kCmdWriteMacro, Memory::kMacro, 56},
      {"mouse", kMousePid, kCmdWriteShoot, Memory::kShoot, 56},
      {"mousepad", kPadPid, kCmdWriteSettings, Memory::kSettings, 64},
      {"headset", kHeadsetPid, kCmdWriteSettings, Memory::kSettings, 128},
  };
  const std::vector<uint8_t> payload = {0xA1, 0xB2, 0xC3, 0xD4};
  // True when the four payload bytes sit at the case's address in its memory.
  auto kept = [&](const Case& c) {
    const auto mem = bus.Model(c.device).Read(c.memory);
    return std::vector<uint8_t>(mem.begin() + c.address, mem.begin() + c.address + payload.size()) == payload;
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.device) + " code " + std::to_string(c.code);
    const Packet write = Request(c.code, uint8_t(payload.size()), c.address, payload);
    for (const bool inside : {false, true}) {
      if (inside) {
        ASSERT_EQ(Exchange(c.pid, Request(kCmdBegin))[7], kStatusOk);
      }
      // The log is cleared so that it holds only the lines of the exchange below.
      bus.ClearWireLog();
      const Packet a = Exchange(c.pid, write);
      EXPECT_EQ(a[3], c.code) << what;
      EXPECT_EQ(a[7], inside ? kStatusOk : kStatusRefused) << what << (inside ? " inside" : " outside");
      EXPECT_EQ(kept(c), inside) << what << (inside ? " inside" : " outside");
      // A refused write is not counted as an executed command, so the count reaches 1 only on the
      // write inside the transaction.
      EXPECT_EQ(bus.Model(c.device).CommandCount(c.code), inside ? 1u : 0u) << what;
      const auto log = bus.WireLog();
      if (inside) {
        // An accepted write logs only its request and its answer.
        EXPECT_EQ(log.size(), 2u) << what;
      } else {
        // A refused write logs a note line between the request (`>`) and the answer (`<`).
        ASSERT_EQ(log.size(), 3u) << what;
        EXPECT_EQ(log[0][0], '>');
        EXPECT_EQ(log[1], WireLog::FormatNote(c.device, c.code, "refused: write outside a transaction")) << what;
        EXPECT_EQ(log[2][0], '<');
      }
    }
    // End closes the transaction: the same write is refused again and changes nothing.
    ASSERT_EQ(Exchange(c.pid, Request(kCmdEnd))[7], kStatusOk);
    // The bytes are zeroed, so `kept` can become true only if the write after end lands.
    ASSERT_TRUE(bus.Model(c.device).Poke(c.memory, c.address, {0, 0, 0, 0}));
    EXPECT_EQ(Exchange(c.pid, write)[7], kStatusRefused) << what << " after end";
    EXPECT_FALSE(kept(c)) << what << " after end";
  }
  // A note line begins with `!`, then the device name, then the command code, then the reason.
  EXPECT_EQ(WireLog::FormatNote("mouse", kCmdWriteShoot, "refused: write outside a transaction"),
            "! mouse 17 refused: write outside a transaction");
}

// The keyboard shows host frames only while the active profile's light mode (settings
// byte 1) is 0xFE; other frames are acknowledged, dropped and logged as ignored.
TEST_F(FirmwareTest, KeyboardIgnoresLightFramesUnlessItsLightModeIsHostRendered) {
  // The mouse pad is plugged to show that frames are shown there without any light-mode check.
  ASSERT_TRUE(bus.Plug("keyboard"));
  ASSERT_TRUE(bus.Plug("mousepad"));
  const std::vector<uint8_t> rgb = {9, 8, 7};
  const Packet frame = Request(kCmdLightFrame, 3, 0, rgb);
  // The frame writes 9, 8, 7 at address 0, so byte 1 equals 8 only when the frame was stored.
  auto shown = [&] { return bus.Keyboard().Read(Memory::kLightFrame)[1] == 8; };
  struct Case {
    const char* what;
    std::function<bool()> setup;
    bool shows;
    std::string note;
  };
  // The cases run in order, and each setup builds on the state left by the one before; profile
  // records are 25 bytes apart, so profile 3's mode byte is at 3 * 25 + 1, and settings byte 0
  // holds the active profile.
  const Case cases[] = {
      {"factory mode 01", [] { return true; }, false,
       "ignored: settings byte 1 is 01, not fe (the keyboard renders its own lighting)"},
      {"mode fe in profile 0", [&] { return bus.Keyboard().Poke(Memory::kSettings, 1, {0xFE}); }, true, ""},
      // Profile 3 is active now and its record (at 75) still holds its own mode 04.
      {"profile 3 with mode 04", [&] { return bus.Notify("keyboard", 0x1003); }, false,
       "ignored: settings byte 1 is 04, not fe (the keyboard renders its own lighting)"},
      {"mode fe in profile 3", [&] { return bus.Keyboard().Poke(Memory::kSettings, 3 * 25 + 1, {0xFE}); }, true, ""},
      {"active profile 9", [&] { return bus.Keyboard().Poke(Memory::kSettings, 0, {9}); }, false,
       "ignored: active profile 9 has no settings record"},
  };
  uint32_t frames = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(c.setup()) << c.what;
    // The frame bytes are reset so that `shown` reflects only this case's frame.
    ASSERT_TRUE(bus.Keyboard().Poke(Memory::kLightFrame, 0, {0, 0, 0}));
    bus.ClearWireLog();
    const Packet a = Exchange(kKeyboardPid, frame);
    EXPECT_EQ(a[7], kStatusOk) << c.what;
    EXPECT_EQ(shown(), c.shows) << c.what;
    if (c.shows) ++frames;
    // Only shown frames are counted, so the count rises only in the cases that show.
    EXPECT_EQ(bus.Keyboard().LightFrameCount(), frames) << c.what;
    const auto log = bus.WireLog();
    if (c.shows) {
      EXPECT_EQ(log.size(), 2u) << c.what;
    } else {
      ASSERT_EQ(log.size(), 3u) << c.what;
      // The note names the byte value found, or the missing profile record, as the reason the
      // frame was ignored.
      EXPECT_EQ(log[1], WireLog::FormatNote("keyboard", kCmdLightFrame, c.note)) << c.what;
    }
  }
  // The mouse pad has no such switch: its frames are always shown.
  EXPECT_EQ(Exchange(kPadPid, frame)[7], kStatusOk);
  EXPECT_EQ(bus.MousePad().LightFrameCount(), 1u);
}

// Bytes 0 and 4 of the power status both carry a battery level; a host that reads one for
// the other must show a different number.
TEST_F(FirmwareTest, PowerStatusBytesZeroAndFourDiffer) {
  // The models are read without being plugged; each power memory must be six bytes long.
  for (const char* name : {"keyboard", "mouse", "mousepad", "headset"}) {
    const auto power = bus.Model(name).Read(Memory::kPower);
    ASSERT_EQ(power.size(), 6u) << name;
    EXPECT_NE(power[0], power[4]) << name;
  }
}

// A receiver whose peripheral is off answers every request as a link probe with byte 8 set to
// zero, and passes nothing on to the peripheral.
TEST_F(FirmwareTest, ReceiverAnswersAaWhileItsPeripheralIsOff) {
  ASSERT_TRUE(bus.Plug("mouse-receiver"));
  // While the peripheral is on, the probe answers with 0xFF in byte 8.
  EXPECT_EQ(Exchange(kMouseReceiverPid, Request(kCmdLinkProbe))[8], 0xFF);
  ASSERT_TRUE(bus.SetPeripheralOn("mouse-receiver", false));
  // Begin, a read, a write and a probe all get the same probe answer, whatever code was requested.
  for (const Packet& r : {Request(kCmdBegin), Request(kCmdReadInfo, 24, 0), Request(kCmdWriteSettings, 1, 0, {3}),
                          Request(kCmdLinkProbe)}) {
    const Packet a = Exchange(kMouseReceiverPid, r);
    EXPECT_EQ(a[3], kCmdLinkProbe) << "request code " << int(r[3]);
    EXPECT_EQ(a[8], 0x00);
  }
  // The settings write above would have reached the mouse had it been forwarded; the active
  // profile is still 0.
  EXPECT_EQ(bus.Mouse().ActiveProfile(), 0) << "nothing reached the mouse";
  // Key presses cannot be sent through a receiver whose peripheral is off.
  EXPECT_FALSE(bus.Press("mouse-receiver", 1));
  ASSERT_TRUE(bus.SetPeripheralOn("mouse-receiver", true));
  EXPECT_EQ(Exchange(kMouseReceiverPid, Request(kCmdLinkProbe))[8], 0xFF);
  std::string error;
  // Only receivers accept `SetPeripheralOn`; a peripheral name fails with an explanatory error.
  EXPECT_FALSE(bus.SetPeripheralOn("mouse", false, &error));
  EXPECT_NE(error.find("not a receiver"), std::string::npos);
}

// Each fault changes what a settings write gets back and whether the write is applied.
TEST_F(FirmwareTest, FaultModes) {
  ASSERT_TRUE(bus.Plug("keyboard"));
  const Packet begin = Request(kCmdBegin);
  const Packet write = Request(kCmdWriteSettings, 1, 5, {0x77});
  struct Case {
    Fault fault;
    std::vector<std::pair<uint8_t, uint8_t>> answers;  // (code, status) in order
    bool applied;
  };
  const Case cases[] = {
      {Fault::kNone, {{kCmdWriteSettings, 0}}, true},
      {Fault::kSilent, {}, false},
      {Fault::kStale, {{kCmdBegin, 0}, {kCmdWriteSettings, 0}}, true},  // the older begin answer first
      {Fault::kStatusFF, {{kCmdWriteSettings, 0xFF}}, false},
      {Fault::kStatusFE, {{kCmdWriteSettings, 0xFE}}, false},
  };
  for (const auto& c : cases) {
    // The fault is cleared first so that the poke and the begin below are handled normally
    // whatever the previous case set.
    ASSERT_TRUE(bus.SetFault("keyboard", Fault::kNone));
    ASSERT_TRUE(bus.Keyboard().Poke(Memory::kSettings, 5, {0}));
    // Begin is sent without a fault, so the write runs inside a transaction in every case.
    Exchange(kKeyboardPid, begin);
    ASSERT_TRUE(bus.SetFault("keyboard", c.fault));
    const auto answers = SendAll(kKeyboardPid, write);
    // Under the silent fault the write gets no report at all.
    ASSERT_EQ(answers.size(), c.answers.size()) << FaultName(c.fault);
    for (size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i][3], c.answers[i].first) << FaultName(c.fault);
      EXPECT_EQ(answers[i][7], c.answers[i].second) << FaultName(c.fault);
      // Faulty answers still carry a valid checksum.
      EXPECT_TRUE(ChecksumMatches(ToPacket(answers[i])));
    }
    // Byte 5 was zeroed above, so 0x77 there means the write was applied.
    EXPECT_EQ(bus.Keyboard().Read(Memory::kSettings)[5] == 0x77, c.applied) << FaultName(c.fault);
  }
}

// The keyboard disappears partway through a chunked key-table read and can be plugged in again
// afterwards.
TEST_F(FirmwareTest, UnplugInTheMiddleOfATransfer) {
  ASSERT_TRUE(bus.Plug("keyboard"));
  // The shared state is held here, so it stays readable after the bus drops the port.
  auto port = ports.Find(kKeyboardPid, 1);
  ASSERT_TRUE(bus.UnplugAfterReports("keyboard", 3));
  EXPECT_EQ(SendAll(kKeyboardPid, Request(kCmdReadKeyTable, 56, 0)).size(), 1u);
  EXPECT_EQ(SendAll(kKeyboardPid, Request(kCmdReadKeyTable, 56, 56)).size(), 1u);
  // The third read gets no answer because the device is gone.
  EXPECT_EQ(SendAll(kKeyboardPid, Request(kCmdReadKeyTable, 56, 112)).size(), 0u);  // gone instead
  // The worker thread unplugs it: wait for that (the bound only means "soon, not never").
  for (int i = 0; i < 2500 && bus.IsPlugged("keyboard"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(bus.IsPlugged("keyboard"));
  {
    // `removed` is shared with the port and is read under its mutex.
    std::lock_guard<std::mutex> lock(port->mutex);
    EXPECT_TRUE(port->removed);
  }
  // A fresh port is created, and `Find` returns it because it is the newest.
  ASSERT_TRUE(bus.Plug("keyboard"));  // plugged again, it serves normally
  EXPECT_EQ(Exchange(kKeyboardPid, Request(kCmdBegin))[7], kStatusOk);
}

// Each event sent through the bus reaches the event interface as exactly one 3-byte input report.
TEST_F(FirmwareTest, NotificationsOnTheEventCollection) {
  for (const char* name : {"keyboard", "mouse", "mousepad", "headset"}) ASSERT_TRUE(bus.Plug(name));
  struct Case {
    const char* device;
    uint16_t pid;
    int iface;
    std::function<bool()> send;
    std::vector<uint8_t> report;
  };
  // A report is id 3 followed by a 16-bit value, low byte first: `Notify` 0x1123 gives 0x23, 0x11,
  // while `Press` and `Release` put the key in the low byte and a different high byte for each.
  const Case cases[] = {
      {"keyboard", kKeyboardPid, 1, [&] { return bus.Press("keyboard", 0x20); }, {3, 0x20, 0x05}},
      {"keyboard", kKeyboardPid, 1, [&] { return bus.Release("keyboard", 7); }, {3, 0x07, 0x06}},
      {"keyboard", kKeyboardPid, 1, [&] { return bus.Notify("keyboard", 0x1123); }, {3, 0x23, 0x11}},
      {"mouse", kMousePid, 1, [&] { return bus.Notify("mouse", 0x1131); }, {3, 0x31, 0x11}},
      {"mouse", kMousePid, 1, [&] { return RunDevsimCommand(bus, "click mouse") == "ok"; }, {3, 0x03, 0x04}},
      {"mousepad", kPadPid, 1, [&] { return bus.Notify("mousepad", 0x401); }, {3, 0x01, 0x04}},
      {"headset", kHeadsetPid, 3, [&] { return bus.Notify("headset", 0x401); }, {3, 0x01, 0x04}},
  };
  for (const auto& c : cases) {
    // The headset's events arrive on interface 3; every other device's arrive on interface 1.
    auto port = ports.Find(c.pid, c.iface);
    {
      // Earlier reports are cleared so that the count below covers this event alone.
      std::lock_guard<std::mutex> lock(port->mutex);
      port->inputs.clear();
    }
    ASSERT_TRUE(c.send()) << c.device;
    std::lock_guard<std::mutex> lock(port->mutex);
    // `Notify` and the others deliver their reports before returning, so no waiting is needed.
    ASSERT_EQ(port->inputs.size(), 1u) << c.device;
    EXPECT_EQ(port->inputs[0], c.report) << c.device;
  }
  // A profile switch announced by the device is what its memory says afterwards.
  EXPECT_EQ(bus.Keyboard().ActiveProfile(), 3);
  // The value is read from profile 3's record, which starts at 3 * 25.
  EXPECT_EQ(bus.Keyboard().Read(Memory::kSettings)[3 * 25 + 17], 2);
  EXPECT_EQ(bus.Mouse().ActiveProfile(), 1);
  EXPECT_EQ(bus.Mouse().Read(Memory::kSettings)[128 + 12], 3);
  std::string error;
  // The keyboard receiver was never plugged, so the press fails and says so.
  EXPECT_FALSE(bus.Press("keyboard-receiver", 1, &error));
  EXPECT_NE(error.find("not plugged"), std::string::npos);
  // A key number of 256 is refused.
  EXPECT_FALSE(bus.Press("keyboard", 256, &error));
}

// Settings and power commands of the mouse pad and headset, then the headset's LED output reports.
TEST_F(FirmwareTest, MousePadAndHeadsetCommands) {
  ASSERT_TRUE(bus.Plug("mousepad"));
  ASSERT_TRUE(bus.Plug("headset"));
  for (uint16_t pid : {kPadPid, kHeadsetPid}) {
    EXPECT_EQ(Exchange(pid, Request(kCmdBegin))[7], kStatusOk);
    // 21 bytes at address 64 are written inside the transaction opened above and read back below.
    EXPECT_EQ(Exchange(pid, Request(kCmdWriteSettings, 21, 64, std::vector<uint8_t>(21, 0x5A)))[7], kStatusOk);
    const Packet a = Exchange(pid, Request(kCmdReadSettings, 21, 64));
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 8, a.begin() + 29), std::vector<uint8_t>(21, 0x5A));
    EXPECT_EQ(Exchange(pid, Request(kCmdReadPower, 6, 0))[8], 100);
    EXPECT_EQ(Exchange(pid, Request(kCmdEnd))[7], kStatusOk);
  }
  // Headset LEDs: 17-byte output reports with report id 0xFF, recorded per register.
  auto port = ports.Find(kHeadsetPid, 3);
  // Byte 0 is the report id and bytes 1 and 2 the register; the colour data begins at byte 4, and
  // the unset bytes are zero.
  uint8_t led[17] = {0xFF, 0x22, 0xAB, 0, 10, 11, 12, 13, 14, 15, 16};
  // LED reports get no input report in return.
  EXPECT_TRUE(FakePorts::Send(*port, led, sizeof led).empty());
  EXPECT_EQ(bus.Headset().LedReportCount(), 1u);
  const auto reg = bus.Headset().LedRegister(0x22, 0xAB);
  // 13 bytes are the 17 of the report minus the four before the data, so `reg[0]` is report byte
  // 4, which is 10.
  ASSERT_EQ(reg.size(), 13u);
  EXPECT_EQ(reg[0], 10);
  EXPECT_EQ(bus.Headset().LedColours()[6 * 3 + 1], 16);  // green of LED 6
}

// Each request, answer and event produces exactly one log line, written as its bytes in hex.
TEST_F(FirmwareTest, WireLogHasOneLinePerReport) {
  ASSERT_TRUE(bus.Plug("keyboard"));
  bus.ClearWireLog();
  Exchange(kKeyboardPid, Request(kCmdBegin));
  ASSERT_TRUE(bus.Notify("keyboard", 0x0401));
  const auto lines = bus.WireLog();
  ASSERT_EQ(lines.size(), 3u);
  // Begin's request, padded with zeros to 64 bytes: the loop adds the 60 bytes after the first
  // four.
  std::string begin = "> keyboard 04 01 00 01";
  for (int i = 4; i < 64; ++i) begin += " 00";
  EXPECT_EQ(lines[0], begin);
  std::string answer = begin;
  // Begin's answer repeats the request byte for byte; only the direction sign differs.
  answer[0] = '<';
  EXPECT_EQ(lines[1], answer);
  // An event line lists only the report's three bytes, with no padding to 64.
  EXPECT_EQ(lines[2], "< keyboard 03 01 04");
  bus.ClearWireLog();
  EXPECT_TRUE(bus.WireLog().empty());
}

}  // namespace
}  // namespace lumvey::sim
