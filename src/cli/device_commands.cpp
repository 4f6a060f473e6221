/*
 * Builds the single device commands. DeviceCommand wraps each body in a CommandSpec whose handler
 * opens a fresh transport with OpenCommandTransport, runs the body on a DeviceCall, then prints
 * the outcome with ReportResult. A body parses its own options through DeviceCall: it returns
 * nullopt after a usage message, which leaves the exit status in call.status, or returns the
 * device's result code. Memory writes go through Bracketed and count the bytes they send, so the
 * handler can say how far a failed write got.
 */
#include "cli/device_commands.h"

#include <functional>
#include <span>

#include "cli/cli_output.h"
#include "cli/device_choice.h"
#include "device_link/commands.h"

namespace lumvey::cli {
namespace {

using namespace lumvey::link;

// What a command's body needs: the open transport and its options, and where it leaves its
// answer. A body returns the result code, or nullopt after a usage error it printed.
struct DeviceCall {
  const Invocation& inv;
  CCommandTransport& transport;
  std::vector<uint8_t> payload;  // what a read brought back
  size_t total = 0;              // bytes a chunked write was to send
  size_t written = 0;            // bytes it did send
  // Usage errors keep the default; ChooseBlockSize changes this to kExitFailed when the device's
  // key count is too large.
  int status = kExitUsage;       // exit status after a usage error

  // A missing option and an out-of-range value both print a usage message, set status and yield
  // nullopt, so a body only needs to test the result.
  std::optional<long> Number(const char* name, long min, long max) {
    const std::string* text = inv.Get(name);
    if (text == nullptr) {
      status = UsageError(inv.err, std::string("missing --") + name, inv.command.c_str());
      return std::nullopt;
    }
    auto v = ParseNumber(*text, min, max);
    if (!v) {
      status = UsageError(inv.err, std::string("--") + name + " must be a number from " + std::to_string(min) +
                                       " to " + std::to_string(max), inv.command.c_str());
    }
    return v;
  }
  // The checks run in order: missing, not whole hex bytes, empty, too long. Only the first failure
  // is reported.
  std::optional<std::vector<uint8_t>> Hex(size_t maxLength) {
    const std::string* text = inv.Get("hex");
    std::string problem;
    std::optional<std::vector<uint8_t>> v;
    if (text == nullptr) problem = "missing --hex BYTES";
    else if (!(v = ParseHex(*text))) problem = "--hex must be whole bytes of two hex digits each (\"01 02 ff\")";
    else if (v->empty()) problem = "--hex is empty";
    else if (v->size() > maxLength) problem = "--hex is longer than " + std::to_string(maxLength) + " bytes";
    if (!problem.empty()) {
      status = UsageError(inv.err, problem, inv.command.c_str());
      return std::nullopt;
    }
    // total is set only when the bytes are accepted; the handler then prints "written of total" if
    // the write fails.
    total = v->size();
    return v;
  }
  // Block size given, or three bytes per key position of the device information block.
  std::optional<int> ChooseBlockSize() {
    // An explicit size is already limited to 1..kMaxBlockSize by Number, so SetBlockSize's answer
    // is ignored and the device is not asked.
    if (inv.Has("block-size")) {
      const auto size = Number("block-size", 1, kMaxBlockSize);
      if (!size) return std::nullopt;
      static_cast<void>(transport.SetBlockSize(static_cast<uint32_t>(*size)));  // within bounds
      return kOk;
    }
    // The block size is three bytes per key, with the key count at info[5]: 104 keys give 312
    // bytes. A SetBlockSize answer other than 1 is treated as too large. When the info read itself
    // fails, its code is returned unchanged as the result and the block size is left as it was.
    uint8_t info[kDeviceInfoSize] = {};
    const int r = ReadDeviceInfo(transport, info);
    if (r == kOk && transport.SetBlockSize(3u * info[5]) != 1) {
      status = Fail(inv.err, kExitFailed,
                    "the device reports " + std::to_string(info[5]) + " keys, more than a key table of " +
                        std::to_string(kMaxBlockSize) + " bytes holds (give --block-size)");
      return std::nullopt;
    }
    return r;
  }
  // The buffer is zero-filled to the requested length. After a failed read it is emptied, so
  // ReportResult prints no data line.
  std::optional<int> ReadInto(size_t length, const std::function<int(std::span<uint8_t>)>& read) {
    payload.assign(length, 0);
    const int r = read(payload);
    if (r != kOk) payload.clear();
    return r;
  }
  // A device keeps a write only between begin and end: a write command brackets itself as
  // the program does, unless --no-bracket leaves that to the user's own begin and end.
  int Bracketed(const std::function<int()>& write) {
    // If begin fails, the write is never sent and begin's code is the result. Once begin succeeds,
    // end is always sent. A failed write's code wins over end's; otherwise end's code is the
    // result.
    if (inv.Has("no-bracket")) return write();
    const int begun = BeginTransaction(transport);
    if (begun != kOk) return begun;  // nothing written
    const int r = write();
    const int ended = EndTransaction(transport);  // also after a failed write: close the group
    return r != kOk ? r : ended;
  }
  // The key table and its attribute table: the block size first, then block size / divisor bytes.
  std::optional<int> ReadKeyBlock(size_t divisor, const std::function<int(std::span<uint8_t>)>& read) {
    // A failed or non-ok ChooseBlockSize passes straight through. The read length is then the
    // block size divided: 312 bytes for the key table (divisor 1), 104 for the attribute table
    // (divisor 3).
    const auto chosen = ChooseBlockSize();
    if (!chosen || *chosen != kOk) return chosen;
    return ReadInto(transport.BlockSize() / divisor, read);
  }
};

using Body = std::function<std::optional<int>(DeviceCall&)>;

const OptionSpec kNoBracketOption{"no-bracket", nullptr,
                                  "send the write alone, inside a transaction opened with 'begin'"};

// Memory writes (settings, key table, colours, macro, shoot) take --no-bracket.
CommandSpec DeviceCommand(const char* name, const char* synopsis, const char* summary,
                          std::vector<OptionSpec> extra, Body body, bool write = false) {
  std::vector<OptionSpec> options = DeviceOptions();
  options.insert(options.end(), extra.begin(), extra.end());
  if (write) options.push_back(kNoBracketOption);
  // The help texts are built once, on the first call. They are static, so the c_str pointers
  // stored in every CommandSpec stay valid.
  static const std::string details = std::string("NAME is ") + kDeviceNames + ".\n";
  static const std::string writeDetails =
      details +
      "The device keeps a write only between begin and end: the command sends begin, the write\n"
      "and end. With --no-bracket it sends the write alone, for a group of writes between\n"
      "'lumveyctl begin' and 'lumveyctl end'.\n";
  return {name, synopsis, summary, write ? writeDetails.c_str() : details.c_str(), std::move(options), 0, 0,
          [body = std::move(body)](const Invocation& inv) {
            // Each run opens its own transport. An open failure has already been printed, and its
            // status is returned without running the body.
            CCommandTransport transport;
            const int opened = OpenCommandTransport(inv, transport);
            if (opened != kExitOk) return opened;
            DeviceCall call{inv, transport, {}, 0, 0, kExitUsage};
            const auto result = body(call);
            // nullopt means a usage or block-size message was printed; call.status holds the exit
            // status for it.
            if (!result) return call.status;
            const int status = ReportResult(inv, *result, transport.ReadTimeoutMs(), call.payload);
            // Only writes that counted bytes set total, so reads and light frames never print this
            // line.
            if (*result != kOk && call.total > 0) {
              Fail(inv.err, status, std::to_string(call.written) + " of " + std::to_string(call.total) +
                                        " bytes were written before it stopped");
            }
            // Status 0xFF on an unbracketed write gets a hint about begin.
            if (*result == kAnswerStatusFF && inv.Has("no-bracket")) {
              Fail(inv.err, status,
                   "a write outside begin and end is refused: run 'begin' first, or leave out --no-bracket");
            }
            return status;
          }};
}

const OptionSpec kHexOption{"hex", "BYTES", "the bytes to write, as hex (\"01 02 ff\" or \"0102ff\")"};
const OptionSpec kBlockSizeOption{"block-size", "N", "bytes in the key table (default: 3 x the key count)"};

}  // namespace

std::vector<CommandSpec> DeviceCommands() {
  const std::string selector = "--device NAME | --path PATH";
  // The synopses are static because their c_str pointers are kept in the specs. The local selector
  // is copied in on the first call only.
  static const std::vector<std::string> synopses = {
      selector, selector + " --addr A --len N", selector + " --addr A --hex BYTES",
      selector + " [--block-size N]", selector + " --profile P --hex BYTES", selector + " --index I --hex BYTES",
      selector + " --hex BYTES"};
  const char* plain = synopses[0].c_str();
  return {
      DeviceCommand("info", plain, "device information block (34 bytes)", {},
                    [](DeviceCall& c) {
                      return c.ReadInto(kDeviceInfoSize, [&](auto d) { return ReadDeviceInfo(c.transport, d); });
                    }),
      DeviceCommand("begin", plain, "begin a transaction", {},
                    [](DeviceCall& c) -> std::optional<int> { return BeginTransaction(c.transport); }),
      DeviceCommand("end", plain, "end a transaction", {},
                    [](DeviceCall& c) -> std::optional<int> { return EndTransaction(c.transport); }),
      DeviceCommand("resume-light", plain, "hand light control back to the device", {},
                    [](DeviceCall& c) -> std::optional<int> { return ResumeLightControl(c.transport); }),
      DeviceCommand("power", plain, "6-byte power status", {},
                    [](DeviceCall& c) {
                      return c.ReadInto(kPowerStatusSize, [&](auto d) { return ReadPowerStatus(c.transport, d); });
                    }),
      DeviceCommand("probe", plain, "link probe (receiver): result 1 when the peripheral answers", {},
                    [](DeviceCall& c) -> std::optional<int> { return ProbeLink(c.transport) ? kOk : kNoAnswer; }),
      DeviceCommand("read-settings", synopses[1].c_str(), "read settings memory",
                    {{"addr", "A", "first address (0..0xffff)"}, {"len", "N", "bytes to read"}},
                    [](DeviceCall& c) -> std::optional<int> {
                      const auto addr = c.Number("addr", 0, 0xFFFF);
                      // len may run at most to the end of the 64 KiB space: with addr 0xfff0 it
                      // may be 1..16. len is checked only after addr parses, so one message is
                      // printed at a time.
                      const auto len = addr ? c.Number("len", 1, 0x10000 - *addr) : std::nullopt;
                      if (!len) return std::nullopt;
                      return c.ReadInto(static_cast<size_t>(*len), [&](auto d) {
                        return ReadSettings(c.transport, d, static_cast<uint16_t>(*addr));
                      });
                    }),
      DeviceCommand("write-settings", synopses[2].c_str(), "write settings memory",
                    {{"addr", "A", "first address (0..0xffff)"}, kHexOption},
                    [](DeviceCall& c) -> std::optional<int> {
                      const auto addr = c.Number("addr", 0, 0xFFFF);
                      // The same limit applies to writes: addr plus the byte count stays within
                      // 0x10000.
                      const auto bytes = addr ? c.Hex(0x10000 - *addr) : std::nullopt;
                      if (!bytes) return std::nullopt;
                      return c.Bracketed([&] {
                        return WriteSettings(c.transport, *bytes, static_cast<uint16_t>(*addr), &c.written);
                      });
                    },
                    true),
      DeviceCommand("read-keytable", synopses[3].c_str(), "read the key table", {kBlockSizeOption},
                    [](DeviceCall& c) {
                      return c.ReadKeyBlock(1, [&](auto d) { return ReadKeyTable(c.transport, d); });
                    }),
      DeviceCommand("read-attrs", synopses[3].c_str(), "read the key attribute table", {kBlockSizeOption},
                    [](DeviceCall& c) {
                      return c.ReadKeyBlock(3, [&](auto d) { return ReadKeyAttributes(c.transport, d); });
                    }),
      DeviceCommand("write-keytable", synopses[4].c_str(), "write the key table (profile 0)",
                    {{"profile", "P", "the profile (the device keeps profile 0)"}, kHexOption},
                    [](DeviceCall& c) -> std::optional<int> {
                      const auto profile = c.Number("profile", 0, 255);
                      const auto bytes = profile ? c.Hex(kMaxBlockSize) : std::nullopt;
                      if (!bytes) return std::nullopt;
                      // The block size follows the bytes given. It is set before the profile
                      // check.
                      static_cast<void>(c.transport.SetBlockSize(static_cast<uint32_t>(bytes->size())));
                      // Any profile other than 0 is refused locally. Because Hex set total, the
                      // handler then also prints "0 of N bytes were written".
                      if (*profile != 0) return kBadProfile;  // refused before anything is sent
                      return c.Bracketed(
                          [&] { return WriteKeyTable(c.transport, *bytes, static_cast<int>(*profile), &c.written); });
                    },
                    true),
      DeviceCommand("write-colours", synopses[5].c_str(), "per-key colours of a custom group",
                    {{"index", "I", "the colour group (0..127)"}, kHexOption},
                    [](DeviceCall& c) -> std::optional<int> {
                      const auto index = c.Number("index", 0, 127);
                      // One colour group is at most kColourGroupStride bytes. The index chooses
                      // the group within 0..127.
                      const auto bytes = index ? c.Hex(kColourGroupStride) : std::nullopt;
                      if (!bytes) return std::nullopt;
                      return c.Bracketed([&] {
                        return WriteKeyColours(c.transport, *bytes, static_cast<uint32_t>(*index),
                                               kColourGroupStride, &c.written);
                      });
                    },
                    true),
      DeviceCommand("light-frame", synopses[6].c_str(), "one host-rendered light frame (cable only)", {kHexOption},
                    [](DeviceCall& c) -> std::optional<int> {
                      const auto bytes = c.Hex(0xFFFF);
                      if (!bytes) return std::nullopt;
                      // Light frames are sent unbracketed and take no --no-bracket; clearing total
                      // suppresses the written-of-total line.
                      c.total = 0;  // frames are dropped, not stopped part-way
                      return SendLightFrame(c.transport, *bytes);
                    }),
      DeviceCommand("write-macro", synopses[6].c_str(), "macro area from address 0", {kHexOption},
                    [](DeviceCall& c) -> std::optional<int> {
                      const auto bytes = c.Hex(0xFFFF);
                      if (!bytes) return std::nullopt;
                      // Macro and shoot data are both written from address 0, bracketed unless
                      // --no-bracket.
                      return c.Bracketed([&] { return WriteMacroData(c.transport, *bytes, &c.written); });
                    },
                    true),
      DeviceCommand("write-shoot", synopses[6].c_str(), "shoot area from address 0", {kHexOption},
                    [](DeviceCall& c) -> std::optional<int> {
                      const auto bytes = c.Hex(0xFFFF);
                      if (!bytes) return std::nullopt;
                      return c.Bracketed([&] { return WriteShootData(c.transport, *bytes, &c.written); });
                    },
                    true),
  };
}

}  // namespace lumvey::cli
