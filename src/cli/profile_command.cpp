/*
 * Runs one profile action on a device's stored profile list. RunProfile first checks the action
 * word and its operand count. It then resolves --device to a data folder and opens the list with
 * InitProfileList, which may create or recover it, and notes any recovery on err. Last, it runs
 * the action and prints the list as stored. Failures after opening go through Explain, which turns
 * a ProfileStatus and the list's last failure text into one message.
 */
#include "cli/profile_command.h"

#include <charconv>

#include "cli/cli_output.h"
#include "cli/device_choice.h"
#include "profiles/json_file.h"
#include "profiles/profile_list.h"

namespace lumvey::cli {
namespace {

using profiles::CProfileList;
using profiles::ListRecovery;
using profiles::ProfileStatus;
using profiles::Utf8ToWide;
using profiles::WideToUtf8;

// One allowed action word; a non-null operand names the single argument it requires and is quoted
// in usage errors.
struct Action {
  const char* name;
  const char* operand;  // nullptr: takes none
};

constexpr Action kActions[] = {{"list", nullptr},   {"new", nullptr},      {"copy", nullptr},
                               {"delete", nullptr}, {"select", "N"},       {"rename", "NAME"},
                               {"reset", nullptr},  {"import", "FILE"},    {"export", "FILE"}};

// Linear search by exact, case-sensitive name; nullptr for any word not in kActions.
const Action* FindAction(const std::string& name) {
  for (const Action& a : kActions) {
    if (name == a.name) return &a;
  }
  return nullptr;
}

// The selection starts at -1, so unless StoredProfiles sets it no row is marked. With profile1 and
// work stored and selection 1, the output is "  0  profile1" then "* 1  work  [id]".
void PrintStoredList(const CProfileList& list, std::ostream& out) {
  int selected = -1;
  const auto stored = list.StoredProfiles(&selected);
  for (size_t i = 0; i < stored.size(); ++i) {
    const bool isSelected = static_cast<int>(i) == selected;
    out << (isSelected ? "* " : "  ") << i << "  " << WideToUtf8(stored[i].name);
    if (isSelected) out << "  [" << WideToUtf8(stored[i].id) << "]";
    out << "\n";
  }
}

// The words for a status that is not kDone; operand is the file or name the action was given.
std::string Explain(const CProfileList& list, ProfileStatus status, const std::string& action,
                    const std::string& operand) {
  // Only cannot-write, cannot-read and other-family use the list's own failure text. The file
  // statuses quote the action and operand instead: importing a missing a.json reads "cannot import
  // 'a.json': " plus the status description.
  const std::string detail = WideToUtf8(list.LastFailure());
  switch (status) {
    case ProfileStatus::kCannotWrite: return "nothing was saved: " + detail;
    case ProfileStatus::kCannotRead: return detail;
    case ProfileStatus::kNameTaken: return "another profile already has the name '" + operand + "'";
    case ProfileStatus::kFileNotFound:
    case ProfileStatus::kFileTooLarge:
    case ProfileStatus::kIsADirectory:
    case ProfileStatus::kNotARegularFile:
    case ProfileStatus::kNotAProfile:
      return "cannot " + action + " '" + operand + "': " + profiles::DescribeProfileStatus(status);
    case ProfileStatus::kOtherFamily: return "cannot import '" + operand + "': " + detail;
    default: return profiles::DescribeProfileStatus(status);
  }
}

// Recovery is only a notice: Fail is given kExitOk and its result is dropped, so the command
// carries on with the fresh list.
void ReportRecovery(const CProfileList& list, const std::string& device, std::ostream& err) {
  switch (list.Recovery()) {
    case ListRecovery::kReplacedUnreadable:
      Fail(err, kExitOk,
           "the profile list of the " + device + " could not be read; it is kept as " + WideToUtf8(list.KeptAs()) +
               " and a fresh list with profile1 was started");
      break;
    case ListRecovery::kReplacedEmpty:
      Fail(err, kExitOk, "the profile list of the " + device + " held no profile; a fresh list with profile1 was started");
      break;
    case ListRecovery::kNone:
    case ListRecovery::kCreated:
      break;
  }
}

// Select is parsed and run by RunProfile instead. Here list, like any other name reaching the end,
// changes nothing, so only the stored list gets printed.
ProfileStatus RunAction(CProfileList& list, const std::string& action, const std::string& operand) {
  if (action == "new") return list.NewProfile();
  if (action == "copy") return list.CopyProfile();
  if (action == "delete") return list.DeleteProfile();
  if (action == "rename") return list.RenameProfile(Utf8ToWide(operand));
  if (action == "reset") return list.ResetProfile();
  if (action == "import") return list.ImportProfile(Utf8ToWide(operand));
  if (action == "export") return list.ExportProfile(Utf8ToWide(operand));
  return ProfileStatus::kDone;  // list
}

int RunProfile(const Invocation& inv) {
  // operands[0] is read unchecked, so this relies on the command table always passing at least one
  // operand.
  const std::string& actionName = inv.operands[0];
  const Action* action = FindAction(actionName);
  if (action == nullptr) return UsageError(inv.err, "unknown profile action '" + actionName + "'", "profile");
  // "profile rename" alone wants 2 operands but has 1, and it is refused with "profile rename
  // takes one argument (NAME)". "profile list x" has 2 where 1 is wanted.
  const size_t wanted = action->operand != nullptr ? 2 : 1;
  if (inv.operands.size() != wanted) {
    return UsageError(inv.err,
                      std::string("profile ") + action->name +
                          (action->operand != nullptr ? std::string(" takes one argument (") + action->operand + ")"
                                                      : std::string(" takes no argument")),
                      "profile");
  }
  const std::string operand = wanted == 2 ? inv.operands[1] : std::string();
  const std::string* deviceText = inv.Get("device");
  if (deviceText == nullptr) {
    return UsageError(inv.err, std::string("which device? add --device NAME (") + kDeviceNames + ")", "profile");
  }
  const auto device = FindDeviceName(*deviceText);
  if (!device) return UsageError(inv.err, "unknown device '" + *deviceText + "': use " + kDeviceNames, "profile");

  const std::wstring model = Utf8ToWide(device->profileModel);
  const std::wstring folder = profiles::DeviceDataFolder(model);
  if (folder.empty()) {
    return Fail(inv.err, kExitFailed,
                "there is no data folder: neither XDG_DATA_HOME nor HOME is set and the user database names no "
                "home folder");
  }
  // The device type and both paths are set before InitProfileList opens the list.
  CProfileList list;
  list.SetDeviceType(device->type);
  list.SetPaths(folder, profiles::DefaultDataFolder() + model + L".Json");
  const ProfileStatus opened = list.InitProfileList();
  if (opened != ProfileStatus::kDone) return Fail(inv.err, kExitFailed, Explain(list, opened, actionName, operand));
  ReportRecovery(list, device->name, inv.err);

  ProfileStatus status;
  if (std::string(action->name) == "select") {
    int index = -1;
    const auto [end, ec] = std::from_chars(operand.data(), operand.data() + operand.size(), index);
    const int count = static_cast<int>(list.Items().size());
    // The whole operand must parse as a decimal int inside the list. With three profiles, "2" is
    // taken, while "3", "-1", "2x" and "" are refused with "select takes a profile number from 0
    // to 2".
    if (ec != std::errc() || end != operand.data() + operand.size() || index < 0 || index >= count) {
      return UsageError(inv.err, "select takes a profile number from 0 to " + std::to_string(count - 1), "profile");
    }
    status = list.SelectProfile(index);
  } else {
    status = RunAction(list, action->name, operand);
  }
  // The list is printed only after success; a failed action writes nothing to out.
  if (status != ProfileStatus::kDone) return Fail(inv.err, kExitFailed, Explain(list, status, actionName, operand));
  PrintStoredList(list, inv.out);
  return kExitOk;
}

}  // namespace

std::vector<CommandSpec> ProfileCommands() {
  // Built once and kept static because its c_str() pointer goes into the returned CommandSpec and
  // must stay valid after this returns.
  static const std::string details = std::string(
      "Actions:\n"
      "  list            the profiles (\"* \" marks the selected one, its identifier in brackets)\n"
      "  new             a new profile from the device's default profile\n"
      "  copy            a copy of the selected profile\n"
      "  delete          the selected profile (the last one stays)\n"
      "  select N        select profile N\n"
      "  rename NAME     rename the selected profile\n"
      "  reset           the selected profile back to the defaults\n"
      "  import FILE     add a profile file of this kind of device\n"
      "  export FILE     write the selected profile to FILE (a file, a FIFO or /dev/stdout)\n"
      "\nThe files live in $XDG_DATA_HOME/LumveyQT512/<device>/ (default ~/.local/share). NAME is ") +
      kDeviceNames + ".\n";
  return {{"profile", "ACTION [ARG] --device NAME", "manage a device's profiles in the data folder",
           details.c_str(), {{"device", "NAME", "whose profiles"}}, 1, 2, RunProfile}};
}

}  // namespace lumvey::cli
