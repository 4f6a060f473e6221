/*
 * Parses the words of show, apply, listen and stream for a keyboard, opens the keyboard's command
 * interface and drives a COssiranKeyboardDevice the way the program does, printing results to out
 * and reasons to err. RunDeviceObjectCommand is the entry: it answers --help, hands any line that
 * names the mouse to the mouse commands, and otherwise parses into Options and calls one command.
 * Every command first goes through Open, which finds the interfaces, waits for the device's turn,
 * attaches and sets the profile id. Show and apply then also read identity, layout, name lists and
 * profile through OpenAndLoad. KeyboardCommands wraps the four verbs as command-table entries that
 * turn an Invocation back into words.
 */
#include "cli/keyboard_commands.h"

#include <json/json.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/cli_args.h"
#include "cli/device_choice.h"
#include "cli/device_object_support.h"
#include "cli/mouse_commands.h"
#include "device_link/attach.h"
#include "device_link/interface_match.h"
#include "devices/keyboard_device.h"
#include "devices/macro_image.h"
#include "platform/files/data_folders.h"
#include "platform/text/utf8.h"
#include "profiles/profile_list.h"

namespace lumvey::cli {

using namespace lumvey::profiles;

// Printed after "usage: lumveyctl" when --help or -h appears anywhere among a command's words.
const char* const kDeviceObjectUsage =
    "  show --device keyboard|mouse [--json] [--screen WxH]\n"
    "                                        read the device as the program does and print its state\n"
    "  apply --device keyboard|mouse [--screen WxH]\n"
    "                                        write the selected profile: macros, key table, settings\n"
    "                                        (the mouse: and its shoot data)\n"
    "  listen --device keyboard|mouse [--json] [--count N]\n"
    "                                        print every notification and what the keyboard made of it\n"
    "  stream --device keyboard [--mode N] [--speed N] [--brightness N] [--colour R,G,B] [--seconds S]\n"
    "         [--frames FILE]                run the light preview and push frames every 5 ms;\n"
    "                                        --frames writes every pushed frame to FILE, one line each:\n"
    "                                        milliseconds since the stream began, then RRGGBBAA per\n"
    "                                        key position in index order\n";

namespace {

using namespace std::chrono_literals;
using devices::COssiranKeyboardDevice;
using devices::KeyboardNotification;

// The three exit statuses every command function here returns; a failed Parse becomes kUsage in
// RunDeviceObjectCommand.
constexpr int kOk = 0, kFailed = 1, kUsage = 2;

// Each optional stays empty when its option was not given, so a command can tell "absent" from any
// value; for example, stream keeps the profile's speed unless --speed is set.
struct Options {
  std::string device;
  bool json = false;
  std::optional<long> count, mode, speed, brightness, seconds;
  std::optional<std::array<int32_t, 3>> colour;
  std::optional<std::string> frames;
};

// Only --json takes no value; any other option written without "=" consumes the following word.
bool IsFlag(const std::string& name) { return name == "json"; }

// Works in two passes: every word is first split into a name/value map, then names are checked
// against the command's list and values are range-checked. "--count=3" and "--count 3" both give
// count "3", and a repeated option keeps its last value.
std::optional<Options> Parse(const std::string& command, const std::vector<std::string>& args, std::ostream& err) {
  std::map<std::string, std::string> values;
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every word must be an option; loose operands are refused rather than ignored.
    if (a.rfind("--", 0) != 0) {
      err << "lumveyctl: unexpected argument '" << a << "'\n";
      return std::nullopt;
    }
    std::string name = a.substr(2), value;
    const auto eq = name.find('=');
    // With "=", the value is whatever follows the first "=", possibly empty; "--frames=" therefore
    // reaches the empty-name check further down.
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (!IsFlag(name)) {
      if (i + 1 >= args.size()) {
        err << "lumveyctl: option --" << name << " needs a value\n";
        return std::nullopt;
      }
      value = args[++i];
    }
    values[name] = value;
  }
  // The options each verb accepts; a name outside its verb's list fails the whole parse.
  const std::map<std::string, std::vector<std::string>> allowed = {
      {"show", {"device", "json"}},
      {"apply", {"device"}},
      {"listen", {"device", "json", "count"}},
      {"stream", {"device", "mode", "speed", "brightness", "colour", "seconds", "frames"}}};
  for (const auto& [name, value] : values) {
    const auto& ok = allowed.at(command);
    if (std::find(ok.begin(), ok.end(), name) == ok.end()) {
      err << "lumveyctl: " << command << " has no option --" << name << "\n";
      return std::nullopt;
    }
  }
  // --device is required because Open chooses between the cable and receiver links by its value.
  if (!values.count("device")) {
    err << "lumveyctl: " << command << " needs --device keyboard\n";
    return std::nullopt;
  }
  o.device = values["device"];
  o.json = values.count("json") > 0;
  // An absent option is left empty and counts as success; a present one must parse within [min,
  // max], so --speed 5 fails with "from 0 to 4".
  auto number = [&](const char* name, long min, long max, std::optional<long>& into) {
    if (!values.count(name)) return true;
    into = ParseNumber(values[name], min, max);
    if (!into) err << "lumveyctl: --" << name << " must be a number from " << min << " to " << max << "\n";
    return into.has_value();
  };
  // Short-circuit order stops at the first bad number, so only one message is printed.
  if (!number("count", 1, 1000000, o.count) || !number("mode", 0, 255, o.mode) ||
      !number("speed", 0, 4, o.speed) || !number("brightness", 0, 4, o.brightness) ||
      !number("seconds", 1, 86400, o.seconds)) {
    return std::nullopt;
  }
  if (values.count("frames")) {
    if (values["frames"].empty()) {
      err << "lumveyctl: --frames needs a file name\n";
      return std::nullopt;
    }
    o.frames = values["frames"];
  }
  // Splits on commas and accepts exactly three parts from 0 to 255. "255,0,16" fills rgb; "1,2"
  // ends with n at 2, and a fourth part sets n to 4; in either case n is not 3 and the option is
  // refused.
  if (values.count("colour")) {
    std::array<int32_t, 3> rgb{};
    std::stringstream in(values["colour"]);
    std::string part;
    size_t n = 0;
    while (std::getline(in, part, ',')) {
      const auto v = ParseNumber(part, 0, 255);
      // n is forced to 4 so that a bad part or an extra part fails the check below, even if three
      // good parts came before it.
      if (!v || n >= 3) {
        n = 4;
        break;
      }
      rgb[n++] = static_cast<int32_t>(*v);
    }
    if (n != 3) {
      err << "lumveyctl: --colour must be R,G,B with each from 0 to 255\n";
      return std::nullopt;
    }
    o.colour = rgb;
  }
  return o;
}

// Hex text of a byte block, used for the information block in both output forms of show.
std::string Hex(const uint8_t* data, size_t n) { return ToHex(data, n); }

// Opens the keyboard for a command; prints why not.
bool Open(COssiranKeyboardDevice& kb, const Options& o, DevicePaths& paths, std::ostream& err, int& status) {
  // Failure is the default; only an unrecognised device name is turned into a usage error below.
  status = kFailed;
  // "keyboard-receiver" restricts the search to the receiver link; "keyboard" lets FindDevicePaths
  // prefer the cable.
  const bool receiverOnly = o.device == "keyboard-receiver";
  if (o.device != "keyboard" && !receiverOnly) {
    // Names of other device kinds get a "not supported" message with kFailed, not the usage error
    // that unknown names get.
    static const char* other[] = {"mousepad", "MousePad", "headset", "HD"};
    for (const char* name : other) {
      if (o.device == name) {
        err << "lumveyctl: the " << o.device << " is not supported by this command yet\n";
        return false;
      }
    }
    err << "lumveyctl: unknown device '" << o.device << "' (keyboard, keyboard-receiver, mouse or mouse-receiver)\n";
    status = kUsage;
    return false;
  }
  const auto found = FindDevicePaths(link::kTypeKeyboard, link::kTypeKeyboardReceiver, receiverOnly);
  if (!found) {
    err << "lumveyctl: no keyboard is connected (try 'lumveyctl list')\n";
    return false;
  }
  paths = *found;
  // The attach type follows the link that was found, so a keyboard reached only through the
  // receiver is opened as the receiver type.
  const uint16_t type = paths.onReceiver ? link::kTypeKeyboardReceiver : link::kTypeKeyboard;
  // The turn wait comes before attaching, so the attach and every later exchange happen after it.
  WaitForTurnPolitely(kb.Transport(), err);
  if (!link::AttachCommandInterface(kb.Transport(), type, paths.command.c_str())) {
    err << "lumveyctl: " << DescribeOpenFailure(kb.Transport(), type, paths.command) << "\n";
    return false;
  }
  kb.SetOnReceiver(paths.onReceiver);
  // The profile list is always looked up under the cable type and the "keyboard" folder, whichever
  // link is in use, so both links read the same selected profile.
  const auto profile = SelectedProfileId(link::kTypeKeyboard, L"keyboard", err);
  if (!profile) return false;
  kb.SetProfileId(*profile);
  return true;
}

// Says why the keyboard's turn was not had, when that is why a read failed.
bool ExplainBusy(COssiranKeyboardDevice& kb, std::ostream& err) {
  // A zero timeout count means the read failed for another reason; the caller then prints its own
  // message.
  if (kb.Transport().TurnTimeouts() == 0) return false;
  err << "lumveyctl: the keyboard stayed in use by another program for " << kCliTurnWaitMs / 1000
      << " s; try again when it is done\n";
  return true;
}

// Opens the keyboard, reads its identity and layout, and loads its name lists and the selected
// profile: what every command that writes or shows the keyboard starts with.
bool OpenAndLoad(COssiranKeyboardDevice& kb, const Options& o, DevicePaths& paths, std::ostream& err, int& status) {
  // Name lists and the profile are loaded only after the identity and layout read succeeds; a
  // failed read ends the command with kFailed.
  if (!Open(kb, o, paths, err, status)) return false;
  if (!kb.ReadIdentityAndLayout()) {
    if (!ExplainBusy(kb, err)) err << "lumveyctl: the keyboard did not give its information block and layout\n";
    status = kFailed;
    return false;
  }
  kb.LoadNameLists();
  kb.LoadProfile();
  return true;
}

// Joins decimal entries with single spaces: {4, 0, 7} gives "4 0 7", and an empty map gives an
// empty string.
std::string MapLine(const devices::KeySlotMap& map) {
  std::string s;
  for (size_t i = 0; i < map.size(); ++i) s += (i ? " " : "") + std::to_string(map[i]);
  return s;
}

int Show(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranKeyboardDevice kb;
  DevicePaths paths;
  int status;
  if (!OpenAndLoad(kb, o, paths, err, status)) return status;
  // The settings read falls back to what the profile file says when the keyboard does not
  // answer: shown as the keyboard's state, that would be a wrong answer given as right.
  const uint32_t failedBefore = kb.Transport().FailedExchanges();
  const int profile = kb.ResyncDevice();
  // Any exchange that fails during ResyncDevice, or any turn timeout so far, ends the command
  // instead of printing fallback values.
  if (kb.Transport().FailedExchanges() != failedBefore || kb.Transport().TurnTimeouts() != 0) {
    if (!ExplainBusy(kb, err)) err << "lumveyctl: the keyboard did not answer the settings read\n";
    return kFailed;
  }
  const auto info = kb.DeviceInfo();
  const auto light = kb.GetLightSettings();
  const auto system = kb.System();
  // The JSON form is one object on one line, with the key slots and the light map as arrays of
  // numbers.
  if (o.json) {
    Json::Value v;
    v["info"] = Hex(info.data(), info.size());
    v["keyCount"] = kb.KeyCount();
    v["activeProfile"] = profile;
    v["profile"] = text::ToUtf8(kb.ProfileId());
    v["light"] = LightJson(light);
    v["system"]["WFlag"] = system.WFlag;
    v["system"]["Key6Flag"] = system.Key6Flag;
    v["system"]["WinFlag"] = system.WinFlag;
    for (uint8_t s : kb.KeySlots()) v["keySlots"].append(s);
    for (uint8_t m : kb.LightMap()) v["lightMap"].append(m);
    out << OneLine(v) << "\n";
    return kOk;
  }
  const auto names = kb.LightModes().names;
  // The mode name is shown only when SelectItem indexes into the light-mode name list; a mode past
  // its end prints "?".
  const std::string modeName = light.SelectItem < names.size() ? text::ToUtf8(names[light.SelectItem]) : "?";
  out << "info:           " << Hex(info.data(), info.size()) << "\n"
      << "keys:           " << kb.KeyCount() << (paths.onReceiver ? " (through the receiver)" : " (by cable)") << "\n"
      << "active profile: " << profile << " on the keyboard; profile file " << text::ToUtf8(kb.ProfileId()) << "\n"
      << "light:          mode " << int(light.SelectItem) << " (" << modeName << ") brightness " << int(light.Light)
      << " speed " << int(light.Speed) << " direction " << int(light.Fx) << " multicolour " << int(light.MultiColor)
      << " colour " << int(light.Red) << "," << int(light.Green) << "," << int(light.Blue) << " second mode "
      << int(light.ZZCCLedMode) << " custom group " << int(light.CustomGroup) << "\n"
      << "system:         WFlag " << system.WFlag << " Key6Flag " << system.Key6Flag << " WinFlag " << system.WinFlag
      << "\n"
      << "key slots:      " << MapLine(kb.KeySlots()) << "\n"
      << "light map:      " << MapLine(kb.LightMap()) << "\n";
  return kOk;
}

int Apply(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranKeyboardDevice kb;
  DevicePaths paths;
  int status;
  if (!OpenAndLoad(kb, o, paths, err, status)) return status;
  out << "profile: " << text::ToUtf8(kb.ProfileId()) << "\n";
  // Used macros are collected before writing, so the macros step can print how many it carried.
  const auto used = kb.CollectUsedMacros();
  if (used.empty()) out << "macros: none used\n";
  // The keyboard decides the order (macros, key table, settings); each write is printed as
  // it ends.
  bool ok = true, keyTableWritten = false;
  // Called once per write step as the step ends. A step counts as good only when its transfer
  // result equals 1, and keyTableWritten records that a key table step was reported at all.
  kb.SetWriteObserver([&](const char* step, const devices::TransferResults& r) {
    out << StepLine(step, r);
    if (std::string_view(step) == "macros") out << " (" << used.size() << " macros)";
    out << "\n";
    keyTableWritten |= std::string_view(step) == "key table";
    ok &= r.transfer == 1;
  });
  const devices::ChangeResult r = kb.ApplySelectedProfile();
  // Removed before the locals it captures go out of scope.
  kb.SetWriteObserver(nullptr);
  // Too many macro bytes ends the command at once; the checks after it accumulate, so every
  // failing part is reported.
  if (r.macroBytesTooMany > 0) {
    err << "lumveyctl: the macros need " << r.macroBytesTooMany << " bytes but the keyboard holds " << r.macroCapacity
        << ": " << devices::EventsTooMany(r.macroBytesTooMany, r.macroCapacity)
        << " events too many; neither macros nor key table were written\n";
    return kFailed;
  }
  if (r.macroImageFailed) {
    err << "lumveyctl: the macro image could not be built\n";
    ok = false;
  }
  // No "key table" step means the table was never attempted; the message puts that down to a
  // missing layout.
  if (!keyTableWritten) {
    err << "lumveyctl: the key table was not written (no layout)\n";
    ok = false;
  }
  if (!r.saved) {
    err << "lumveyctl: the profile file could not be saved\n";
    ok = false;
  }
  return ok ? kOk : kFailed;
}

int Listen(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranKeyboardDevice kb;
  CommandPage page;
  DevicePaths paths;
  int status;
  // Listen uses Open, not OpenAndLoad: the results of the reads below are not checked, so
  // listening goes on even when the identity and layout read fails.
  if (!Open(kb, o, paths, err, status)) return status;
  // Attached first because ListenToDevice requires it; the device schedules its resyncs through
  // this page.
  kb.AttachPage(&page);
  kb.ReadIdentityAndLayout();
  kb.LoadNameLists();
  kb.LoadProfile();
  ListenHooks hooks;
  // Runs on the command's thread when the device asks for a resync, and reports the active profile
  // number that ResyncDevice returns.
  hooks.resync = [&] { return "resync: active profile " + std::to_string(kb.ResyncDevice()); };
  // A zero result maps to kOk and anything else to kFailed; Shutdown runs in both cases.
  const int heard = ListenToDevice(kb, page, paths, "keyboard", o.count, o.json, hooks, out, err);
  kb.Shutdown();
  return heard == 0 ? kOk : kFailed;
}

// One line of a frames file: the loop's time in milliseconds, then each frame entry's red,
// green, blue and alpha as eight hex digits.
std::string FrameLineText(uint64_t ms, const lighting::Frame& frame) {
  // For example, ms 12 and one entry r=255, g=0, b=16, a=255 give "12 ff0010ff" followed by a
  // newline.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string line = std::to_string(ms);
  // Each entry takes a space and eight digits, hence 9 characters per entry, plus one for the
  // newline.
  line.reserve(line.size() + frame.size() * 9 + 1);
  for (const lighting::Rgba& px : frame) {
    line += ' ';
    for (const uint8_t v : {px.r, px.g, px.b, px.a}) {
      // The high nibble comes first, so 16 is written as "10".
      line += kDigits[v >> 4];
      line += kDigits[v & 15];
    }
  }
  line += '\n';
  return line;
}

int Stream(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranKeyboardDevice kb;
  CommandPage page;
  // With preview set, the page reports the preview as shown, as a window would while streaming.
  page.preview = true;
  std::ofstream frames;
  // The frames file is opened and truncated before the keyboard is touched, so a bad path fails
  // without any device exchange.
  if (o.frames) {
    frames.open(*o.frames, std::ios::out | std::ios::trunc);
    if (!frames) {
      err << "lumveyctl: cannot write " << *o.frames << "\n";
      return kFailed;
    }
    // Every pushed frame with its time: the engine's frames come from catch-ups on this thread
    // only (nothing else asks it for frames here), so the time of its last published frame is
    // the pushed frame's.
    page.onFrame = [&](const lighting::Frame& frame) {
      // Runs on the pushing thread. frames and kb are locals of Stream that outlive the loop, and
      // Shutdown is called before the file is closed.
      frames << FrameLineText(kb.Lighting().PublishedLoopMs(), frame);
    };
  }
  DevicePaths paths;
  int status;
  if (!Open(kb, o, paths, err, status)) return status;
  kb.AttachPage(&page);
  // Unlike listen, stream stops when the identity and layout read fails.
  if (!kb.ReadIdentityAndLayout()) {
    err << "lumveyctl: the keyboard did not give its information block and layout\n";
    return kFailed;
  }
  kb.LoadNameLists();
  kb.LoadProfile();
  // own keeps the profile's lighting so it can be restored after the run; only the options that
  // were given change the copy.
  const LightInfoRecord own = kb.GetLightSettings();
  auto light = own;
  if (o.mode) light.SelectItem = static_cast<uint8_t>(*o.mode);
  if (o.speed) light.Speed = static_cast<uint8_t>(*o.speed);
  if (o.brightness) light.Light = static_cast<uint8_t>(*o.brightness);
  kb.SetLightSettings(light);
  // The keyboard shows host frames only in its host-rendered light mode: the settings block
  // switches it there, as choosing the mode in the lighting panel does.
  const bool streams = kb.StreamsFrames();
  // The settings block is written only for modes that stream frames, which is also why the restore
  // below depends on streams.
  if (streams) kb.WriteSettings(0, 0);
  // The colour goes in as six values, the last three zero.
  if (o.colour) {
    const int32_t fed[6] = {(*o.colour)[0], (*o.colour)[1], (*o.colour)[2], 0, 0, 0};
    kb.FeedColour(fed);
  }
  kb.StartLighting();
  // StreamsFrames is asked again after StartLighting for the message. The three texts tell apart a
  // streaming mode, a receiver link, and a mode the keyboard renders itself.
  out << "mode " << int(light.SelectItem)
      << (kb.StreamsFrames() ? ": frames go to the keyboard"
                             : (paths.onReceiver ? ": through the receiver frames only drive the preview"
                                                 : ": the keyboard renders this mode itself; frames only drive the preview"))
      << std::endl;
  CatchSignals();
  // A fixed 5 ms schedule: next advances by the period from start, not from when a push ended, so
  // after a late iteration pushes follow without sleeping until the schedule is met again.
  const auto period = 5ms;
  const auto start = std::chrono::steady_clock::now();
  // Without --seconds the run lasts 5 s; SIGINT or SIGTERM ends it earlier through Interrupted.
  const auto end = start + std::chrono::seconds(o.seconds.value_or(5));
  auto next = start, report = start + 1s;  // the first frame at once: its line is at 0 ms
  // Each report prints the difference since the previous one; for example, sent going from 180 to
  // 380 prints "sent 200/s".
  uint64_t drawn = kb.Lighting().FramesDrawn(), sent = 0, dropped = 0;
  while (!Interrupted() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_until(next);
    next += period;
    kb.PushLightFrame();
    if (std::chrono::steady_clock::now() >= report) {
      // report advances by exactly one second, so reports stay on whole seconds from the start
      // even when one is printed late.
      report += 1s;
      const uint64_t d = kb.Lighting().FramesDrawn(), s = kb.FramesSent(), x = kb.FramesDropped();
      out << "drawn " << d - drawn << "/s, sent " << s - sent << "/s, dropped " << x - dropped << "/s" << std::endl;
      drawn = d;
      sent = s;
      dropped = x;
    }
  }
  kb.Shutdown();
  // The restore runs only when the settings block was written above and an override actually
  // changed the mode, speed or brightness.
  if (streams && (own.SelectItem != light.SelectItem || own.Speed != light.Speed || own.Light != light.Light)) {
    // --mode, --speed and --brightness were for this run only: the keyboard gets the
    // profile's own lighting back.
    kb.SetLightSettings(own);
    kb.WriteSettings(0, 0);
  }
  if (o.frames) {
    frames.close();
    // close flushes the stream, so a write error that shows up only on the final flush is still
    // reported here.
    if (frames.fail()) {
      err << "lumveyctl: writing " << *o.frames << " failed\n";
      return kFailed;
    }
  }
  // Any frames the keyboard refused make the whole run fail; this check comes after the restore
  // and the file check.
  if (kb.FramesFailed() > 0) {
    err << "lumveyctl: " << kb.FramesFailed() << " frames were not accepted by the keyboard\n";
    return kFailed;
  }
  return kOk;
}

}  // namespace

// Only these four words route here; dpi comes from the mouse commands' own table entry.
bool IsDeviceObjectCommand(const std::string& word) {
  return word == "show" || word == "apply" || word == "listen" || word == "stream";
}

int RunDeviceObjectCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err) {
  // Help wins over anything else on the line: any --help or -h prints usage before parsing.
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      out << "usage: lumveyctl\n" << kDeviceObjectUsage;
      return kOk;
    }
  }
  // Lines that name the mouse go to the mouse parser before the keyboard's Parse sees them.
  if (IsMouseCommandLine(args)) return RunMouseObjectCommand(command, args, out, err);
  const auto o = Parse(command, args, err);
  // Parse has already printed the reason.
  if (!o) return kUsage;
  if (command == "show") return Show(*o, out, err);
  if (command == "apply") return Apply(*o, out, err);
  if (command == "listen") return Listen(*o, out, err);
  // Anything other than show, apply or listen runs stream, the only remaining word
  // IsDeviceObjectCommand accepts.
  return Stream(*o, out, err);
}

namespace {

// The invocation back into words, as the commands parse them.
std::vector<std::string> Words(const Invocation& in) {
  // Operands come first, then one word per option: a value-less json becomes "--json" and count
  // "3" becomes "--count=3". Any other option with an empty value becomes "--name=", which Parse
  // reads as an empty value.
  std::vector<std::string> words = in.operands;
  for (const auto& [name, value] : in.options) {
    words.push_back(value.empty() && IsFlag(name) ? "--" + name : "--" + name + "=" + value);
  }
  return words;
}

// Every verb gets --device first, and all but stream also list --screen; which options a device
// actually takes is still decided by its parser.
CommandSpec DeviceObjectCommand(const char* name, const char* synopsis, const char* summary,
                                std::vector<OptionSpec> options) {
  options.insert(options.begin(),
                 {"device", "NAME", "keyboard or mouse, or keyboard-receiver / mouse-receiver for the receiver's link"});
  if (std::string_view(name) != "stream") {
    options.push_back({"screen", "WxH", "the mouse's screen size for its settings block (default 1920x1080)"});
  }
  // The command name is copied into the callback, which re-enters RunDeviceObjectCommand with the
  // words rebuilt from the invocation.
  return CommandSpec{name, synopsis, summary, nullptr, std::move(options), 0, 0,
                     [name = std::string(name)](const Invocation& in) {
                       return RunDeviceObjectCommand(name, Words(in), in.out, in.err);
                     }};
}

}  // namespace

// The table form of the four verbs; the option lists here are what the command table shows.
std::vector<CommandSpec> KeyboardCommands() {
  return {
      DeviceObjectCommand("show", "--device keyboard|mouse [--json]", "read the device as the program does and print its state",
                          {{"json", nullptr, "print one JSON object"}}),
      DeviceObjectCommand("apply", "--device keyboard|mouse",
                          "write the selected profile to the device: macros, key table, settings (the mouse: shoot data)",
                          {}),
      DeviceObjectCommand("listen", "--device keyboard|mouse [--json] [--count N]",
                          "print every notification and what the device made of it",
                          {{"json", nullptr, "one JSON object per line"}, {"count", "N", "stop after N notifications"}}),
      DeviceObjectCommand("stream",
                          "--device keyboard [--mode N] [--speed N] [--brightness N] [--colour R,G,B] [--seconds S] "
                          "[--frames FILE]",
                          "run the light preview and push frames every 5 ms",
                          {{"mode", "N", "light mode instead of the profile's"},
                           {"speed", "N", "speed 0..4 instead of the profile's"},
                           {"brightness", "N", "brightness level 0..4 instead of the profile's"},
                           {"colour", "R,G,B", "the colour fed to mode 30"},
                           {"seconds", "S", "how long (default 5)"},
                           {"frames", "FILE",
                            "write every pushed frame as a line: milliseconds since the stream began, then "
                            "RRGGBBAA (hex) per key position in index order"}}),
  };
}

}  // namespace lumvey::cli
