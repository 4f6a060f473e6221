/*
 * Parses the words of show, apply, listen and dpi for a mouse, opens its command interface and
 * drives a COssiranMouseDevice as the program's mouse page does, printing to out and reasons to
 * err. RunMouseObjectCommand is the entry, reached from the keyboard commands when
 * IsMouseCommandLine sees a mouse device, or from the dpi table entry. Each command starts with
 * OpenAndLoad, which finds and attaches the interface, sets the link, screen size and profile id,
 * reads identity and layout, and loads the name lists and the profile. The commands then read the
 * settings, write the profile, listen, or change one DPI stage.
 */
#include "cli/mouse_commands.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include "cli/device_choice.h"
#include "cli/device_object_support.h"
#include "device_link/attach.h"
#include "device_link/commands.h"
#include "devices/macro_image.h"
#include "devices/mouse_device.h"
#include "platform/text/utf8.h"

namespace lumvey::cli {

namespace {

using devices::COssiranMouseDevice;
using devices::DeviceNotification;

constexpr int kOk = 0, kFailed = 1, kUsage = 2;
// Maps a polling rate index to hertz, so index 2 shows as 500 Hz; Show indexes this directly with
// PollingIndex.
constexpr int kPollingHz[devices::kMousePollingRates] = {125, 250, 500, 1000};

struct Options {
  std::string device;
  bool json = false;
  std::optional<long> count, stage, dpi, steps;
  // The defaults come from the devices library and are replaced only by --screen.
  uint16_t screenWidth = devices::kDefaultScreenWidth, screenHeight = devices::kDefaultScreenHeight;
};

// "--name value", "--name=value"; json is a flag.
std::optional<std::map<std::string, std::string>> Words(const std::vector<std::string>& args, std::ostream& err) {
  std::map<std::string, std::string> values;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Any word that does not start with "--" fails the parse.
    if (a.rfind("--", 0) != 0) {
      err << "lumveyctl: unexpected argument '" << a << "'\n";
      return std::nullopt;
    }
    std::string name = a.substr(2), value;
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (name != "json") {
      if (i + 1 >= args.size()) {
        err << "lumveyctl: option --" << name << " needs a value\n";
        return std::nullopt;
      }
      value = args[++i];
    }
    values[name] = value;
  }
  return values;
}

std::optional<Options> Parse(const std::string& command, const std::vector<std::string>& args, std::ostream& err) {
  auto values = Words(args, err);
  if (!values) return std::nullopt;
  // Every verb accepts --screen, since OpenAndLoad passes the size to the device before any read.
  const std::map<std::string, std::vector<std::string>> allowed = {
      {"show", {"device", "json", "screen"}},
      {"apply", {"device", "screen"}},
      {"listen", {"device", "json", "count", "screen"}},
      {"dpi", {"device", "stage", "dpi", "steps", "screen"}}};
  const auto known = allowed.find(command);
  // A verb outside the table, such as stream, is refused here, so RunMouseObjectCommand's last
  // branch only ever sees dpi.
  if (known == allowed.end()) {
    err << "lumveyctl: " << command << " does not drive the mouse yet\n";
    return std::nullopt;
  }
  for (const auto& [name, value] : *values) {
    if (std::find(known->second.begin(), known->second.end(), name) == known->second.end()) {
      err << "lumveyctl: " << command << " has no option --" << name << "\n";
      return std::nullopt;
    }
  }
  Options o;
  // A missing --device leaves the name empty; RunMouseObjectCommand then refuses it.
  o.device = (*values)["device"];
  o.json = values->count("json") > 0;
  auto number = [&](const char* name, long min, long max, std::optional<long>& into) {
    if (!values->count(name)) return true;
    into = ParseNumber((*values)[name], min, max);
    if (!into) err << "lumveyctl: --" << name << " must be a number from " << min << " to " << max << "\n";
    return into.has_value();
  };
  // stage must index one of the kMouseDpiStages stages and steps must fit in 16 bits; dpi is
  // bounded only loosely here and is converted later by DpiToStage.
  if (!number("count", 1, 1000000, o.count) || !number("stage", 0, devices::kMouseDpiStages - 1, o.stage) ||
      !number("dpi", 0, 1000000, o.dpi) || !number("steps", 0, 0xFFFF, o.steps)) {
    return std::nullopt;
  }
  // "1920x1080" splits at the first "x" into 1920 and 1080. Without an "x", or with either part
  // outside 1..65535, the option is refused.
  if (values->count("screen")) {
    const std::string& s = (*values)["screen"];
    const auto x = s.find('x');
    const auto w = x == std::string::npos ? std::nullopt : ParseNumber(s.substr(0, x), 1, 0xFFFF);
    const auto h = x == std::string::npos ? std::nullopt : ParseNumber(s.substr(x + 1), 1, 0xFFFF);
    if (!w || !h) {
      err << "lumveyctl: --screen must be WIDTHxHEIGHT, each from 1 to 65535\n";
      return std::nullopt;
    }
    o.screenWidth = static_cast<uint16_t>(*w);
    o.screenHeight = static_cast<uint16_t>(*h);
  }
  // The has_value test is true when both or neither of --dpi and --steps were given, so exactly
  // one must be present: "--stage 1 --dpi 800" passes, while "--stage 1" alone fails.
  if (command == "dpi" && (!o.stage || o.dpi.has_value() == o.steps.has_value())) {
    err << "lumveyctl: dpi needs --stage I and one of --dpi D or --steps V\n";
    return std::nullopt;
  }
  return o;
}

// Opens the mouse and reads what every command starts with: identity, layout and DPI limits,
// the name lists and the selected profile. Prints why not.
bool OpenAndLoad(COssiranMouseDevice& mouse, const Options& o, DevicePaths& paths, std::ostream& err) {
  // The caller has already checked the device name; "mouse-receiver" restricts the search to the
  // receiver link.
  const bool receiverOnly = o.device == "mouse-receiver";
  const auto found = FindDevicePaths(link::kTypeMouse, link::kTypeMouseReceiver, receiverOnly);
  if (!found) {
    err << "lumveyctl: no mouse is connected (try 'lumveyctl list')\n";
    return false;
  }
  paths = *found;
  const uint16_t type = paths.onReceiver ? link::kTypeMouseReceiver : link::kTypeMouse;
  WaitForTurnPolitely(mouse.Transport(), err);
  if (!link::AttachCommandInterface(mouse.Transport(), type, paths.command.c_str())) {
    err << "lumveyctl: " << DescribeOpenFailure(mouse.Transport(), type, paths.command) << "\n";
    return false;
  }
  mouse.SetOnReceiver(paths.onReceiver);
  // The screen size is set before any read or write, so the settings block built later carries it.
  mouse.SetScreenSize(o.screenWidth, o.screenHeight);
  // The profile id is set before the identity read, the reverse of the keyboard's order; a missing
  // profile list ends the command before any device read.
  const auto profile = SelectedProfileId(link::kTypeMouse, L"mouse", err);
  if (!profile) return false;
  mouse.SetProfileId(*profile);
  // Three causes are told apart: a turn timeout, a receiver whose link probe fails (reported with
  // the peripheral-unreachable text), and otherwise no answer.
  if (!mouse.ReadIdentityAndLayout()) {
    if (mouse.Transport().TurnTimeouts() != 0) {
      err << "lumveyctl: the mouse stayed in use by another program for " << kCliTurnWaitMs / 1000
          << " s; try again when it is done\n";
    } else if (paths.onReceiver && !link::ProbeLink(mouse.Transport())) {
      err << "lumveyctl: " << ResultText(link::kPeripheralUnreachable) << "\n";
    } else {
      err << "lumveyctl: the mouse did not give its information block and layout\n";
    }
    return false;
  }
  mouse.LoadNameLists();
  mouse.LoadProfile();
  return true;
}

// One object per stage, in device order; dpi is converted from the X value only, even when a stage
// has separate X and Y.
Json::Value StagesJson(const COssiranMouseDevice& mouse) {
  const devices::DpiInfo dpi = mouse.Dpi();
  Json::Value list(Json::arrayValue);
  for (const auto& s : mouse.Stages()) {
    Json::Value v;
    v["enabled"] = s.StageActive != 0;
    v["xy"] = s.StageXY != 0;
    v["x"] = s.StageDPIX;
    v["y"] = s.StageDPIY;
    v["dpi"] = devices::StageToDpi(dpi, s.StageDPIX);
    for (const uint8_t c : {s.StageColorR, s.StageColorG, s.StageColorB}) v["colour"].append(c);
    list.append(v);
  }
  return list;
}

// Prints only the first kMouseKeyPositions entries of the map, separated by spaces.
std::string SlotsLine(const devices::KeySlotMap& map) {
  std::string s;
  for (int i = 0; i < devices::kMouseKeyPositions; ++i) s += (i ? " " : "") + std::to_string(map[i]);
  return s;
}

int Show(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranMouseDevice mouse;
  DevicePaths paths;
  if (!OpenAndLoad(mouse, o, paths, err)) return kFailed;
  // The settings as the mouse has them: without its answer the profile's would be shown as
  // the mouse's state.
  const auto profile = mouse.ReadSettingsNow();
  if (!profile) {
    err << "lumveyctl: the mouse did not answer the settings read\n";
    return kFailed;
  }
  const auto info = mouse.DeviceInfo();
  const devices::DpiInfo dpi = mouse.Dpi();
  const auto light = mouse.GetLightSettings();
  // The polling index is used directly as a kPollingHz index in both output forms.
  const int polling = mouse.PollingIndex();
  if (o.json) {
    Json::Value v;
    v["info"] = ToHex(info.data(), info.size());
    v["sensor"] = dpi.sensor;
    v["dpiStep"] = dpi.step;
    v["smallestDpi"] = dpi.smallestDpi;
    v["largestStage"] = dpi.largestStage;
    v["largestDpi"] = devices::LargestDpi(dpi);
    v["keyCount"] = mouse.KeyCount();
    v["onReceiver"] = paths.onReceiver;
    v["activeProfile"] = *profile;
    v["profile"] = text::ToUtf8(mouse.ProfileId());
    v["activeStage"] = mouse.ActiveStage();
    v["pollingRate"] = polling;
    v["pollingHz"] = kPollingHz[polling];
    v["stages"] = StagesJson(mouse);
    v["light"] = LightJson(light);
    const auto slots = mouse.KeySlots();
    for (int i = 0; i < devices::kMouseKeyPositions; ++i) v["keySlots"].append(slots[i]);
    out << OneLine(v) << "\n";
    return kOk;
  }
  // Room for "0x", four hex digits and the terminator; for example, sensor 0x1234 prints as
  // "0x1234".
  char sensor[8];
  std::snprintf(sensor, sizeof sensor, "0x%04x", dpi.sensor);
  out << "info:           " << ToHex(info.data(), info.size()) << "\n"
      << "sensor:         " << sensor << ", DPI step " << int(dpi.step) << ", smallest DPI " << dpi.smallestDpi
      << ", largest stage " << dpi.largestStage << " (" << devices::LargestDpi(dpi) << " DPI)\n"
      << "keys:           " << mouse.KeyCount() << (paths.onReceiver ? " (through the receiver)" : " (by cable)") << "\n"
      << "active profile: " << *profile << " on the mouse; profile file " << text::ToUtf8(mouse.ProfileId()) << "\n"
      << "active stage:   " << mouse.ActiveStage() << "\n"
      << "polling rate:   " << polling << " (" << kPollingHz[polling] << " Hz)\n";
  const auto stages = mouse.Stages();
  // Stage lines are numbered from 0, and each shows the X and Y steps and the DPI converted from
  // the X steps.
  for (size_t i = 0; i < stages.size(); ++i) {
    const auto& s = stages[i];
    out << "stage " << i << ":        " << (s.StageActive ? "on " : "off") << " x " << s.StageDPIX << " y "
        << s.StageDPIY << " (" << devices::StageToDpi(dpi, s.StageDPIX) << " DPI) colour " << int(s.StageColorR)
        << "," << int(s.StageColorG) << "," << int(s.StageColorB) << "\n";
  }
  out << "light:          mode " << int(light.SelectItem) << " brightness " << int(light.Light) << " speed "
      << int(light.Speed) << " direction " << int(light.Fx) << " multicolour " << int(light.MultiColor) << " colour "
      << int(light.Red) << "," << int(light.Green) << "," << int(light.Blue) << "\n"
      << "key slots:      " << SlotsLine(mouse.KeySlots()) << "\n";
  return kOk;
}

int Apply(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranMouseDevice mouse;
  DevicePaths paths;
  if (!OpenAndLoad(mouse, o, paths, err)) return kFailed;
  out << "profile: " << text::ToUtf8(mouse.ProfileId()) << "\n";
  // Used macros are counted before writing, so the macros step line can show how many there were.
  const auto used = mouse.CollectUsedMacros();
  if (used.empty()) out << "macros: none used\n";
  bool ok = true, keyTableWritten = false;
  // Called once per write step. The key table counts only when its transfer result is link::kOk,
  // and any step whose worst result is not kOk clears ok.
  mouse.SetWriteObserver([&](const char* step, const devices::TransferResults& r) {
    out << StepLine(step, r);
    if (std::string_view(step) == "macros") out << " (" << used.size() << " macros)";
    out << "\n";
    keyTableWritten |= std::string_view(step) == "key table" && r.transfer == link::kOk;
    ok &= r.Worst() == link::kOk;
  });
  const devices::ChangeResult r = mouse.ApplySelectedProfile();
  // Shoot data is sent after the profile, while the observer is still installed, so its step lines
  // are printed too.
  const int shoot = mouse.SendShootData();
  mouse.SetWriteObserver(nullptr);
  // A macro overflow ends the command at once; the remaining checks collect every failure before
  // returning.
  if (r.macroBytesTooMany > 0) {
    err << "lumveyctl: the macros need " << r.macroBytesTooMany << " bytes but the mouse holds " << r.macroCapacity
        << ": " << devices::EventsTooMany(r.macroBytesTooMany, r.macroCapacity)
        << " events too many; neither macros nor key table were written\n";
    return kFailed;
  }
  if (r.macroImageFailed) {
    err << "lumveyctl: the macro image could not be built\n";
    ok = false;
  }
  if (!keyTableWritten) {
    err << "lumveyctl: the key table was not written\n";
    ok = false;
  }
  // ResultText turns the shoot data's result code into words.
  if (shoot != link::kOk) {
    err << "lumveyctl: the shoot data was not written: " << ResultText(shoot) << "\n";
    ok = false;
  }
  if (!r.saved) {
    err << "lumveyctl: the profile file could not be saved\n";
    ok = false;
  }
  return ok ? kOk : kFailed;
}

int Listen(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranMouseDevice mouse;
  CommandPage page;
  DevicePaths paths;
  if (!OpenAndLoad(mouse, o, paths, err)) return kFailed;
  // Attached after OpenAndLoad and before ListenToDevice, which needs the page for the resyncs the
  // mouse schedules.
  mouse.AttachPage(&page);
  ListenHooks hooks;
  // Added after a notification's plain line for clicks only, telling whether the current light
  // mode is the click-flash one.
  hooks.suffix = [&](const DeviceNotification& n) -> std::string {
    if (n.kind != DeviceNotification::kClick) return {};
    return mouse.GetLightSettings().SelectItem == lighting::kMouseClickFlash ? ": the lights flash"
                                                                             : ": no click flash in this mode";
  };
  // Runs on the command's thread: it reads the settings afresh and reports the active profile and
  // stage, or that the mouse did not answer.
  hooks.resync = [&]() -> std::string {
    const auto profile = mouse.ReadSettingsNow();
    if (!profile) return "resync: the mouse did not answer";
    return "resync: active profile " + std::to_string(*profile) + ", stage " + std::to_string(mouse.ActiveStage());
  };
  // Zero from ListenToDevice maps to kOk and anything else to kFailed; Shutdown runs either way.
  const int status = ListenToDevice(mouse, page, paths, "mouse", o.count, o.json, hooks, out, err);
  mouse.Shutdown();
  return status == 0 ? kOk : kFailed;
}

int Dpi(const Options& o, std::ostream& out, std::ostream& err) {
  COssiranMouseDevice mouse;
  DevicePaths paths;
  if (!OpenAndLoad(mouse, o, paths, err)) return kFailed;
  // The sensor limits read at open decide the value: --dpi goes through DpiToStage, and --steps is
  // clamped to 0..largestStage, so 500 with a largest stage of 300 becomes 300.
  const devices::DpiInfo dpi = mouse.Dpi();
  // As the page does: the edit's DPI converted, the slider's steps bounded.
  const int steps = o.dpi ? devices::DpiToStage(dpi, static_cast<int>(*o.dpi))
                          : std::clamp(static_cast<int>(*o.steps), 0, int{dpi.largestStage});
  const int index = static_cast<int>(*o.stage);
  const auto stages = mouse.Stages();
  // A stage index past the profile's list starts from this default record instead of an existing
  // stage; only X and Y are then set.
  devices::DpiStageRecord stage{1, 0, 0, 0, 0, 0, 0};
  if (static_cast<size_t>(index) < stages.size()) stage = stages[static_cast<size_t>(index)];
  // X and Y both get the same steps.
  stage.StageDPIX = static_cast<uint16_t>(steps);
  stage.StageDPIY = static_cast<uint16_t>(steps);
  mouse.SetStage(index, stage);
  devices::TransferResults written{};
  // Keeps the results of the last step reported, which the settings line below prints; if no step
  // is reported, it stays zero-initialised.
  mouse.SetWriteObserver([&](const char*, const devices::TransferResults& r) { written = r; });
  const devices::ChangeResult r = mouse.SaveAndSendSettings();
  mouse.SetWriteObserver(nullptr);
  out << "stage " << index << ": " << steps << " steps, " << devices::StageToDpi(dpi, steps) << " DPI\n";
  out << StepLine("settings", written) << "\n";
  // Both messages are printed when both parts fail; the exit status then follows r.Ok().
  if (!r.saved) err << "lumveyctl: the profile file could not be saved\n";
  if (r.transfer != link::kOk) err << "lumveyctl: the settings were not written: " << ResultText(r.transfer) << "\n";
  return r.Ok() ? kOk : kFailed;
}

}  // namespace

// Looks for "--device mouse" or "--device=mouse" (or mouse-receiver) anywhere on the line, and the
// first match decides. "--device keyboard", or no --device at all, leaves the line to the keyboard
// parser.
bool IsMouseCommandLine(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string device;
    if (args[i] == "--device" && i + 1 < args.size()) device = args[i + 1];
    // 9 is the length of "--device=".
    if (args[i].rfind("--device=", 0) == 0) device = args[i].substr(9);
    if (device == "mouse" || device == "mouse-receiver") return true;
  }
  return false;
}

int RunMouseObjectCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  // Parse failures have already printed their reason; they and a non-mouse device are usage
  // errors.
  const auto o = Parse(command, args, err);
  if (!o) return kUsage;
  if (o->device != "mouse" && o->device != "mouse-receiver") {
    err << "lumveyctl: " << command << " needs --device mouse (or mouse-receiver)\n";
    return kUsage;
  }
  if (command == "show") return Show(*o, out, err);
  if (command == "apply") return Apply(*o, out, err);
  if (command == "listen") return Listen(*o, out, err);
  // Parse admits only show, apply, listen and dpi, so the last branch is dpi.
  return Dpi(*o, out, err);
}

// The dpi verb's table entry, which calls RunMouseObjectCommand directly rather than going through
// RunDeviceObjectCommand.
std::vector<CommandSpec> MouseCommands() {
  return {CommandSpec{"dpi", "--device mouse --stage I (--dpi D | --steps V) [--screen WxH]",
                      "set one DPI stage of the selected profile and write the mouse's settings",
                      "Converts a DPI as the mouse page's edit does (below the smallest DPI it is raised to it) or\n"
                      "takes sensor steps as its slider does, stores the stage in the selected profile, writes the\n"
                      "settings block and prints the stage's steps and the DPI they give.",
                      {{"device", "NAME", "mouse, or mouse-receiver for the receiver's link"},
                       {"stage", "I", "the stage, 0..4"},
                       {"dpi", "D", "the DPI wanted"},
                       {"steps", "V", "the value in sensor steps"},
                       {"screen", "WxH", "the screen size for the settings block (default 1920x1080)"}},
                      0,
                      0,
                      [](const Invocation& in) {
                        std::vector<std::string> words;
                        // Every option becomes "--name=value"; dpi has no flags, so no value-less
                        // form is needed.
                        for (const auto& [name, value] : in.options) words.push_back("--" + name + "=" + value);
                        return RunMouseObjectCommand("dpi", words, in.out, in.err);
                      }}};
}

}  // namespace lumvey::cli
