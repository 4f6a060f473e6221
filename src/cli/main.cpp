// lumveyctl: the headless face of the device link, for users and support. Lists the
// supported interfaces present and sends single commands to one device.
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/keyboard_commands.h"
#include "cli/watch_command.h"
#include "device_link/attach.h"
#include "device_link/commands.h"
#include "device_link/interface_match.h"
#include "platform/text/utf8.h"
#include "profiles/profile_command.h"

namespace {

using namespace lumvey;
using namespace lumvey::link;

constexpr int kExitOk = 0;
constexpr int kExitCommandFailed = 1;
constexpr int kExitUsage = 2;

const char* kUsageHead =
    "usage: lumveyctl COMMAND [--device NAME | --path PATH] [options]\n"
    "\n"
    "  list                                  supported HID interfaces present\n"
    "  watch                                 print arrivals, removals and switches until Ctrl-C\n"
    "  info                                  device information block (34 bytes)\n"
    "  begin | end                           begin / end a transaction\n"
    "  read-settings --addr A --len N        read settings memory\n"
    "  write-settings --addr A --hex BYTES   write settings memory\n"
    "  read-keytable [--block-size N]        read the key table (default: 3 x key count)\n"
    "  write-keytable --profile P --hex BYTES\n"
    "  read-attrs [--block-size N]           read the key attribute table\n"
    "  write-colours --index I --hex BYTES   per-key colours of a custom group\n"
    "  light-frame --hex BYTES               one host-rendered light frame (cable only)\n"
    "  write-macro --hex BYTES               macro area from address 0\n"
    "  write-shoot --hex BYTES               shoot area from address 0\n"
    "  power                                 6-byte power status\n"
    "  probe                                 link probe (receiver)\n"
    "  resume-light                          hand light control back to the device\n"
    "\n";
const char* kUsageTail =
    "\n"
    "  profile list|new|copy|delete|select N|rename NAME|reset|import FILE|export FILE\n"
    "          --device keyboard|mouse|MousePad|HD   the device's profiles in the data folder\n"
    "\n"
    "NAME is keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad or headset.\n"
    "Numbers are decimal or 0x-hex; BYTES is hex (\"01 02 ff\" or \"0102ff\").\n"
    "LUMVEY_HID_ROOT names another device tree (the simulator's).\n";

const std::string kUsage = std::string(kUsageHead) + cli::kDeviceObjectUsage + kUsageTail;

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "lumveyctl: %s\n", message.c_str());
  return code;
}

int List() {
  const auto found = ListSupportedInterfaces();
  if (found.empty()) {
    std::printf("no supported device found\n");
    return kExitOk;
  }
  for (const auto& m : found) {
    const DeviceSlot& row = SupportedDevices()[m.row];
    std::printf("%s row=%zu type=%s role=%s usage_page=0x%04x usage=0x%02x\n",
                text::ToUtf8(m.path).c_str(), m.row, DeviceTypeName(row.deviceType),
                RoleName(row.role), m.usagePage, m.usage);
  }
  return kExitOk;
}

std::optional<uint16_t> TypeFromName(const std::string& name) {
  for (uint16_t t : {kTypeKeyboard, kTypeKeyboardReceiver, kTypeMouse, kTypeMouseReceiver,
                     kTypeMousePad, kTypeHeadset}) {
    if (name == DeviceTypeName(t)) return t;
  }
  return std::nullopt;
}

// Opens the command interface chosen by --device or --path; error message on failure.
bool OpenDevice(const cli::Args& args, CCommandTransport& transport, std::string& error) {
  const auto device = args.options.find("device");
  const auto path = args.options.find("path");
  if ((device == args.options.end()) == (path == args.options.end())) {
    error = "name the device with exactly one of --device NAME or --path PATH";
    return false;
  }
  std::wstring chosen;
  uint16_t type = kTypeKeyboard;
  if (device != args.options.end()) {
    const auto wanted = TypeFromName(device->second);
    if (!wanted) {
      error = "unknown device '" + device->second + "'";
      return false;
    }
    type = *wanted;
    for (const auto& m : ListSupportedInterfaces()) {
      const DeviceSlot& row = SupportedDevices()[m.row];
      if (row.deviceType == type && row.role == kRoleCommand) {
        chosen = m.path;
        break;
      }
    }
    if (chosen.empty()) {
      error = "no " + device->second + " is connected (try 'lumveyctl list')";
      return false;
    }
  } else {
    chosen = text::FromUtf8(path->second);
    const auto row = FindSupportedRow(PathVid(chosen.c_str()), PathPid(chosen.c_str()),
                                      PathCol(chosen.c_str()), PathMi(chosen.c_str()));
    if (row) type = SupportedDevices()[*row].deviceType;
  }
  if (!AttachCommandInterface(transport, type, chosen.c_str())) {
    error = "cannot open " + text::ToUtf8(chosen) + " (is it present, and may you use it?)";
    return false;
  }
  return true;
}

struct Context {
  const cli::Args& args;
  CCommandTransport& transport;
  std::vector<uint8_t> payload;  // what a read brought back
  std::string error;

  std::optional<long> Number(const char* name, long min, long max, bool required = true) {
    const auto it = args.options.find(name);
    if (it == args.options.end()) {
      if (required) error = std::string("missing --") + name;
      return std::nullopt;
    }
    auto v = cli::ParseNumber(it->second, min, max);
    if (!v) error = std::string("--") + name + " must be a number from " + std::to_string(min) +
                    " to " + std::to_string(max);
    return v;
  }
  std::optional<std::vector<uint8_t>> Hex(size_t maxLength) {
    const auto it = args.options.find("hex");
    if (it == args.options.end()) {
      error = "missing --hex BYTES";
      return std::nullopt;
    }
    auto v = cli::ParseHex(it->second);
    if (!v) error = "--hex must be pairs of hex digits";
    else if (v->empty()) error = "--hex is empty";
    else if (v->size() > maxLength) error = "--hex is longer than " + std::to_string(maxLength) + " bytes";
    else return v;
    return std::nullopt;
  }
  // Block size given, or three bytes per key position of the device information block.
  bool ChooseBlockSize() {
    if (args.options.count("block-size")) {
      const auto size = Number("block-size", 1, kMaxBlockSize);
      return size && transport.SetBlockSize(static_cast<uint32_t>(*size));
    }
    uint8_t info[kDeviceInfoSize] = {};
    const int r = ReadDeviceInfo(transport, info);
    if (r != kOk) {
      error = "cannot read the device information (result " + std::to_string(r) + ")";
      return false;
    }
    return transport.SetBlockSize(3u * info[5]) == 1;
  }
};

using Handler = std::function<std::optional<int>(Context&)>;

std::optional<int> ReadInto(Context& c, size_t length, const std::function<int(std::span<uint8_t>)>& read) {
  c.payload.assign(length, 0);
  const int r = read(c.payload);
  if (r != kOk) c.payload.clear();
  return r;
}

const std::vector<std::pair<std::string, Handler>>& Handlers() {
  static const std::vector<std::pair<std::string, Handler>> handlers = {
      {"info", [](Context& c) { return ReadInto(c, kDeviceInfoSize, [&](auto d) { return ReadDeviceInfo(c.transport, d); }); }},
      {"begin", [](Context& c) -> std::optional<int> { return BeginTransaction(c.transport); }},
      {"end", [](Context& c) -> std::optional<int> { return EndTransaction(c.transport); }},
      {"resume-light", [](Context& c) -> std::optional<int> { return ResumeLightControl(c.transport); }},
      {"power", [](Context& c) { return ReadInto(c, kPowerStatusSize, [&](auto d) { return ReadPowerStatus(c.transport, d); }); }},
      {"probe", [](Context& c) -> std::optional<int> { return ProbeLink(c.transport) ? 1 : 0; }},
      {"read-settings", [](Context& c) -> std::optional<int> {
         const auto addr = c.Number("addr", 0, 0xFFFF);
         const auto len = addr ? c.Number("len", 1, 0x10000 - *addr) : std::nullopt;
         if (!len) return std::nullopt;
         return ReadInto(c, static_cast<size_t>(*len), [&](auto d) { return ReadSettings(c.transport, d, static_cast<uint16_t>(*addr)); });
       }},
      {"write-settings", [](Context& c) -> std::optional<int> {
         const auto addr = c.Number("addr", 0, 0xFFFF);
         const auto bytes = addr ? c.Hex(0x10000 - *addr) : std::nullopt;
         if (!bytes) return std::nullopt;
         return WriteSettings(c.transport, *bytes, static_cast<uint16_t>(*addr));
       }},
      {"read-keytable", [](Context& c) -> std::optional<int> {
         if (!c.ChooseBlockSize()) return std::nullopt;
         return ReadInto(c, c.transport.BlockSize(), [&](auto d) { return ReadKeyTable(c.transport, d); });
       }},
      {"read-attrs", [](Context& c) -> std::optional<int> {
         if (!c.ChooseBlockSize()) return std::nullopt;
         return ReadInto(c, c.transport.BlockSize() / 3u, [&](auto d) { return ReadKeyAttributes(c.transport, d); });
       }},
      {"write-keytable", [](Context& c) -> std::optional<int> {
         const auto profile = c.Number("profile", 0, 255);
         const auto bytes = profile ? c.Hex(kMaxBlockSize) : std::nullopt;
         if (!bytes) return std::nullopt;
         c.transport.SetBlockSize(static_cast<uint32_t>(bytes->size()));
         return WriteKeyTable(c.transport, *bytes, static_cast<int>(*profile));
       }},
      {"write-colours", [](Context& c) -> std::optional<int> {
         const auto index = c.Number("index", 0, 127);
         const auto bytes = index ? c.Hex(kColourGroupStride) : std::nullopt;
         if (!bytes) return std::nullopt;
         return WriteKeyColours(c.transport, *bytes, static_cast<uint32_t>(*index));
       }},
      {"light-frame", [](Context& c) -> std::optional<int> {
         const auto bytes = c.Hex(0xFFFF);
         if (!bytes) return std::nullopt;
         return SendLightFrame(c.transport, *bytes);
       }},
      {"write-macro", [](Context& c) -> std::optional<int> {
         const auto bytes = c.Hex(0xFFFF);
         if (!bytes) return std::nullopt;
         return WriteMacroData(c.transport, *bytes);
       }},
      {"write-shoot", [](Context& c) -> std::optional<int> {
         const auto bytes = c.Hex(0xFFFF);
         if (!bytes) return std::nullopt;
         return WriteShootData(c.transport, *bytes);
       }},
  };
  return handlers;
}

}  // namespace

int main(int argc, char** argv) {
  // The profile list takes its own words ("select 2", "rename NAME"): hand them over whole.
  if (argc >= 2 && std::string(argv[1]) == "profile") {
    return RunProfileCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  }
  // So do the commands that drive a device object (their flags take no value).
  if (argc >= 2 && cli::IsDeviceObjectCommand(argv[1])) {
    return cli::RunDeviceObjectCommand(argv[1], std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  }
  std::string error;
  const auto args = cli::ParseArgs(argc, argv, error);
  if (!args) return Fail(kExitUsage, error + "\n" + kUsage);
  if (args->command.empty() || args->options.count("help") || args->command == "help") {
    std::fputs(kUsage.c_str(), args->command.empty() && !args->options.count("help") ? stderr : stdout);
    return args->command.empty() && !args->options.count("help") ? kExitUsage : kExitOk;
  }
  if (args->command == "list") return List();
  if (args->command == "watch") return cli::RunWatch();

  const Handler* handler = nullptr;
  for (const auto& [name, h] : Handlers()) {
    if (name == args->command) handler = &h;
  }
  if (handler == nullptr) return Fail(kExitUsage, "unknown command '" + args->command + "'\n" + kUsage);

  CCommandTransport transport;
  if (!OpenDevice(*args, transport, error)) return Fail(kExitUsage, error);
  Context context{*args, transport, {}, {}};
  const auto result = (*handler)(context);
  if (!result) return Fail(kExitUsage, context.error);
  std::printf("result: %d\n", *result);
  if (!context.payload.empty()) {
    std::printf("data: %s\n", cli::ToHex(context.payload.data(), context.payload.size()).c_str());
  }
  return *result == kOk ? kExitOk : kExitCommandFailed;
}
