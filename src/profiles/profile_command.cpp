/*
 * Runs one profile subcommand. Parse checks the words and the --device option. A CProfileList is
 * then pointed at the device's data folder and default profile file, initialised, asked for the
 * one operation, and printed. A command line Parse rejects, or a bad select number, returns 2; an
 * operation the list refuses returns 1 with a fixed message; success prints the list and returns
 * 0. The list is initialised on every run, so a missing list file is created before the action
 * runs.
 */
#include "profiles/profile_command.h"

#include <charconv>
#include <optional>

#include "profiles/json_file.h"
#include "profiles/profile_list.h"

namespace {

constexpr const char* kUsage =
    "usage: lumveyctl profile list|new|copy|delete|select N|rename NAME|reset|import FILE|export FILE "
    "--device keyboard|mouse|MousePad|HD";

struct Parsed {
  std::string action;
  std::string operand;
  std::string model;
};

// The four actions that take exactly one word after them; Parse uses this both to accept the
// action and to count its words.
bool NeedsOperand(const std::string& action) {
  return action == "select" || action == "rename" || action == "import" || action == "export";
}

bool KnownAction(const std::string& action) {
  return action == "list" || action == "new" || action == "copy" || action == "delete" || action == "reset" ||
         NeedsOperand(action);
}

// --device may stand anywhere among the words and takes the next word whatever it is; given twice,
// the last one wins. Example: "rename --device mouse Fast" gives action rename, operand Fast,
// model mouse.
std::optional<Parsed> Parse(const std::vector<std::string>& args, std::ostream& err) {
  Parsed p;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--device") {
      if (i + 1 >= args.size()) {
        err << "--device needs a device: keyboard, mouse, MousePad or HD\n";
        return std::nullopt;
      }
      p.model = args[++i];
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.empty()) {
    err << kUsage << "\n";
    return std::nullopt;
  }
  p.action = words[0];
  if (!KnownAction(p.action)) {
    err << "unknown profile action '" << p.action << "'\n" << kUsage << "\n";
    return std::nullopt;
  }
  // "select 3" must be exactly two words and "list extra" is refused as a wrong count, each with
  // the usage text.
  const size_t wanted = NeedsOperand(p.action) ? 2 : 1;
  if (words.size() != wanted) {
    err << "profile " << p.action << (wanted == 2 ? " takes one argument\n" : " takes no argument\n") << kUsage
        << "\n";
    return std::nullopt;
  }
  if (wanted == 2) p.operand = words[1];
  // The device is checked after the action, so a wrong action is reported before a missing or
  // unknown device.
  if (p.model.empty()) {
    err << "which device? add --device keyboard|mouse|MousePad|HD\n";
    return std::nullopt;
  }
  // Names match exactly, so "Mouse" or "hd" is refused here.
  if (DeviceTypeForModel(p.model) == 0) {
    err << "unknown device '" << p.model << "': use keyboard, mouse, MousePad or HD\n";
    return std::nullopt;
  }
  return p;
}

// Lines look like "* 1  Work  [id]": the star and the identifier mark only the selected entry, and
// the number is the one select takes.
void PrintList(const CProfileList& list, std::ostream& out) {
  const auto& items = list.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    const bool selected = static_cast<int>(i) == list.GetCurrentSelection();
    out << (selected ? "* " : "  ") << i << "  " << WideToUtf8(items[i]);
    if (selected) out << "  [" << WideToUtf8(list.GetCurrentProfileId()) << "]";
    out << "\n";
  }
}

// Shared exit for refused operations: the message goes to err and the exit code is always 1.
int Refused(std::ostream& err, const std::string& why) {
  err << why << "\n";
  return 1;
}

}  // namespace

// Compared byte for byte with the folder names, whose letter case differs ("MousePad", "HD").
int DeviceTypeForModel(const std::string& model) {
  if (model == "keyboard") return 1;
  if (model == "mouse") return 2;
  if (model == "MousePad") return 3;
  if (model == "HD") return 7;
  return 0;
}

int RunProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<Parsed> p = Parse(args, err);
  if (!p) return 2;
  const std::wstring model = Utf8ToWide(p->model);
  CProfileList list;
  list.SetDeviceType(DeviceTypeForModel(p->model));
  // The model word names both the device's folder and its default profile file, for example mouse
  // gives DefaultDataFolder() + "mouse.Json".
  list.SetPaths(DeviceDataFolder(model), DefaultDataFolder() + model + L".Json");
  list.InitProfileList();

  const std::string& a = p->action;
  if (a == "new") {
    if (!list.NewProfile()) return Refused(err, "a device keeps at most 50 profiles made with new");
  } else if (a == "copy") {
    if (!list.CopyProfile()) return Refused(err, "no profile is selected");
  } else if (a == "delete") {
    if (!list.DeleteProfile()) return Refused(err, "the last profile cannot be deleted");
  } else if (a == "select") {
    int index = -1;
    // from_chars takes no leading space or plus sign, and the end check refuses trailing text, so
    // "2x" and " 2" fail; with three profiles only 0, 1 and 2 pass.
    const auto [end, ec] = std::from_chars(p->operand.data(), p->operand.data() + p->operand.size(), index);
    const int count = static_cast<int>(list.Items().size());
    if (ec != std::errc() || end != p->operand.data() + p->operand.size() || index < 0 || index >= count) {
      err << "select takes a profile number from 0 to " << count - 1 << "\n";
      return 2;
    }
    list.SelectProfile(index);
  } else if (a == "rename") {
    switch (list.RenameProfile(Utf8ToWide(p->operand))) {
      case 1:
        break;
      case 0:
        return Refused(err, "another profile already has the name '" + p->operand + "'");
      case 2:
        return Refused(err, "a profile name cannot be blank");
      default:
        return Refused(err, "no profile is selected");
    }
  } else if (a == "reset") {
    if (!list.ResetProfile()) return Refused(err, "the selected profile could not be reset");
  } else if (a == "import") {
    if (!list.ImportProfile(Utf8ToWide(p->operand))) {
      return Refused(err, "'" + p->operand + "' is not a profile file (a JSON object with \"profilename\" and "
                          "\"profileUUID\")");
    }
  } else if (a == "export") {
    if (!list.ExportProfile(Utf8ToWide(p->operand))) {
      return Refused(err, "could not export the selected profile to '" + p->operand + "'");
    }
  }
  // Every successful action ends by printing the list as the CProfileList now holds it.
  PrintList(list, out);
  return 0;
}
