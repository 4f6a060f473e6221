/*
 * Turns the --device, --path and --timeout options into a command transport opened on one
 * interface. ChooseInterface checks a --path against the supported-device table through
 * ExplainPath, or maps a --device word through kNames and picks the matching interface from the
 * current listing. OpenCommandTransport runs in a fixed order: it applies the time-out, chooses
 * the interface, installs the turn wait, then attaches. Each failure prints one message through
 * UsageError or Fail and hands back the exit status.
 */
#include "cli/device_choice.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "cli/cli_output.h"
#include "device_link/attach.h"
#include "device_link/interface_match.h"
#include "device_link/supported_devices.h"
#include "platform/hid/hidraw_sysfs.h"
#include "platform/text/utf8.h"

namespace lumvey::cli {
namespace {

using namespace lumvey::link;

// FindDeviceName searches these rows in order, so when a folder word is shared ("keyboard",
// "mouse"), the cable row listed first wins over its receiver row.
constexpr DeviceName kNames[] = {
    {"keyboard", "keyboard", kTypeKeyboard},
    {"keyboard-receiver", "keyboard", kTypeKeyboardReceiver},
    {"mouse", "mouse", kTypeMouse},
    {"mouse-receiver", "mouse", kTypeMouseReceiver},
    {"mousepad", "MousePad", kTypeMousePad},
    {"headset", "HD", kTypeHeadset},
};

// Only ASCII letters are folded; other bytes must match exactly. The size check rejects "mouse"
// against "mouse-receiver" before any character is compared.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// What is wrong with a --path that does not name a supported interface of `role`; empty
// when nothing can be said before trying to open it.
std::string ExplainPath(const std::wstring& path, uint16_t role) {
  const std::string shown = text::ToUtf8(path);
  // Interface paths carry '#' before their vid/pid/mi/col fields; without one, the text can only
  // be a whole device node.
  if (path.find(L'#') == std::wstring::npos) {
    return "'" + shown + "' names a device node, not one of its interfaces: take the whole path from '" +
           kProgramName + " list' (NODE#vid_....&pid_....&mi_..&col..)";
  }
  const uint16_t vid = PathVid(path.c_str()), pid = PathPid(path.c_str());
  const uint16_t mi = PathMi(path.c_str()), col = PathCol(path.c_str());
  const auto row = FindSupportedRow(vid, pid, col, mi);
  // No supported row has this vid, pid, collection and interface. If a row of the wanted role
  // would match once a collection is added, and the path has none (col 0), the message names the
  // collection to append, for example "&col02" for collection 2.
  if (!row) {
    for (const DeviceSlot& r : SupportedDevices()) {
      if (r.vendorId == vid && r.productId == pid && r.interfaceNumber == mi && r.role == role && col == 0) {
        return "'" + shown + "' lacks its collection: the " + RoleName(role) + " interface of a " +
               DeviceTypeName(r.deviceType) + " ends in &col" + (r.collectionNumber < 16 ? "0" : "") +
               std::to_string(r.collectionNumber) + " (see '" + kProgramName + " list')";
      }
    }
    return {};  // not a supported device: it may still open, the user knows best
  }
  const DeviceSlot& r = SupportedDevices()[*row];
  // The path is a supported interface, but of the other role, for example the event interface
  // given to a command that needs the command interface.
  if (r.role != role) {
    return "'" + shown + "' is the " + RoleName(r.role) + " interface of a " + DeviceTypeName(r.deviceType) +
           "; this command talks to its " + RoleName(role) + " interface (see '" + kProgramName + " list')";
  }
  return {};
}

}  // namespace

// This is message text, not built from kNames, so a new row there also needs its word here.
const char* const kDeviceNames =
    "keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad (or MousePad), headset (or HD)";

// Two passes: the listed names first, then the data-folder names, so "HD" or "mousepad" in any
// case still resolves.
std::optional<DeviceName> FindDeviceName(std::string_view text) {
  for (const DeviceName& n : kNames) {
    if (SameIgnoringCase(text, n.name)) return n;
  }
  // The data-folder names stand for the cable device.
  for (const DeviceName& n : kNames) {
    if (SameIgnoringCase(text, n.profileModel)) return n;
  }
  return std::nullopt;
}

std::vector<OptionSpec> DeviceOptions() {
  return {{"device", "NAME", "the connected device of that kind (see below)"},
          {"path", "PATH", "one interface, as 'lumveyctl list' prints it"},
          {"timeout", "MS", "wait at most MS for each answer (1000 by cable, 5000 via receiver)"}};
}

// A root other than "/" comes from LUMVEY_HID_ROOT, so a missing or non-directory root is blamed
// on that variable. Otherwise the message names the hidraw class directory under the root.
std::string DescribeListingFailure() {
  const std::string root = hid::HidTreeRoot();
  struct stat st {};
  if (root != "/" && (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    return "LUMVEY_HID_ROOT names '" + root + "', which is not a directory";
  }
  return "the HID interfaces cannot be listed (" + hid::UnderRoot(root, "sys/class/hidraw") + " cannot be read)";
}

std::optional<ChosenInterface> ChooseInterface(const Invocation& inv, uint16_t role, int& status) {
  const std::string* device = inv.Get("device");
  const std::string* path = inv.Get("path");
  // Giving both options, or neither, is the same usage error.
  if ((device == nullptr) == (path == nullptr)) {
    status = UsageError(inv.err, "name the device with exactly one of --device NAME or --path PATH", inv.command.c_str());
    return std::nullopt;
  }
  ChosenInterface chosen;
  if (path != nullptr) {
    chosen.path = text::FromUtf8(*path);
    const std::string problem = ExplainPath(chosen.path, role);
    if (!problem.empty()) {
      status = UsageError(inv.err, problem, inv.command.c_str());
      return std::nullopt;
    }
    const auto row = FindSupportedRow(PathVid(chosen.path.c_str()), PathPid(chosen.path.c_str()),
                                      PathCol(chosen.path.c_str()), PathMi(chosen.path.c_str()));
    // A path that ExplainPath let through but that matches no supported row is attached as a
    // keyboard.
    chosen.type = row ? SupportedDevices()[*row].deviceType : uint16_t(kTypeKeyboard);
    return chosen;
  }
  const auto name = FindDeviceName(*device);
  if (!name) {
    status = UsageError(inv.err, "unknown device '" + *device + "': use " + kDeviceNames, inv.command.c_str());
    return std::nullopt;
  }
  chosen.type = name->type;
  std::vector<MatchedInterface> found;
  if (!ListSupportedInterfaces(found)) {
    status = Fail(inv.err, kExitFailed, DescribeListingFailure());
    return std::nullopt;
  }
  // The first listed interface of the right type and role wins; a second device of the same kind
  // can only be reached with --path.
  for (const auto& m : found) {
    const DeviceSlot& row = SupportedDevices()[m.row];
    if (row.deviceType == chosen.type && row.role == role) {
      chosen.path = m.path;
      return chosen;
    }
  }
  status = Fail(inv.err, kExitFailed,
                std::string("no ") + name->name + " is connected (try '" + kProgramName + " list')");
  return std::nullopt;
}

// status is only written by ChooseInterface when it fails. --timeout is checked before the device,
// so a bad time-out is reported even when the device is also wrong.
int OpenCommandTransport(const Invocation& inv, link::CCommandTransport& transport) {
  int status = kExitOk;
  if (const std::string* text = inv.Get("timeout")) {
    const auto ms = ParseNumber(*text, 1, 600000);
    if (!ms) return UsageError(inv.err, "--timeout must be a number of milliseconds from 1 to 600000", inv.command.c_str());
    // The same value goes to both time-outs the transport takes.
    transport.SetTimeouts(static_cast<uint32_t>(*ms), static_cast<uint32_t>(*ms));
  }
  const auto chosen = ChooseInterface(inv, kRoleCommand, status);
  if (!chosen) return status;
  // The wait is installed before attaching, so a wait that happens while attaching is already
  // announced.
  WaitForTurnPolitely(transport, inv.err);
  if (!AttachCommandInterface(transport, chosen->type, chosen->path.c_str())) {
    return Fail(inv.err, kExitFailed, DescribeOpenFailure(transport, chosen->type, chosen->path));
  }
  return kExitOk;
}

void WaitForTurnPolitely(link::CCommandTransport& transport, std::ostream& err) {
  // One line per run, however many waits: the user needs to know why nothing happens.
  auto said = std::make_shared<std::atomic<bool>>(false);
  // The flag is shared through shared_ptr so it lives as long as the callback does. err is
  // captured by reference and must outlive the transport. exchange returns the previous value, so
  // only the first call prints: "waiting up to 5 s" with kCliTurnWaitMs at 5000.
  transport.SetTurnWait(kCliTurnWaitMs, [&err, said] {
    if (said->exchange(true)) return;
    err << kProgramName << ": the device is in use by another program; waiting up to " << kCliTurnWaitMs / 1000
        << " s for its turn" << std::endl;
  });
}

std::string DescribeOpenFailure(link::CCommandTransport& transport, uint16_t type, const std::wstring& path) {
  // The error is read from the side AttachCommandInterface used for this type: the receiver side
  // for receiver types, the wired side otherwise. kNone leaves just "cannot open PATH".
  const HidError error = (IsReceiverType(type) ? transport.Receiver() : transport.Wired()).LastError();
  std::string message = "cannot open " + text::ToUtf8(path);
  if (error.kind == HidErrorKind::kNone) return message;
  message += ": " + text::ToUtf8(error.text);
  switch (error.kind) {
    case HidErrorKind::kNoPermission: message += " (README tells how to allow it)"; break;
    case HidErrorKind::kNotPresent:
    case HidErrorKind::kDeviceChanged: message += " (see '" + std::string(kProgramName) + " list')"; break;
    default: break;
  }
  return message;
}

}  // namespace lumvey::cli
