/*
 * Declares the bus commands of the command-line tool: list prints one line for each supported HID
 * interface found, and watch hands the work to RunWatch with the error stream. Both take no
 * options and no operands.
 */
#include "cli/bus_commands.h"

#include "cli/cli_output.h"
#include "cli/device_choice.h"
#include "cli/watch_command.h"
#include "device_link/interface_match.h"
#include "device_link/supported_devices.h"
#include "platform/text/utf8.h"

namespace lumvey::cli {
namespace {

using namespace lumvey::link;

int List(const Invocation& inv) {
  std::vector<MatchedInterface> found;
  // A failure to list exits with status 1 and the reason; finding no device is still a success.
  if (!ListSupportedInterfaces(found)) return Fail(inv.err, kExitFailed, DescribeListingFailure());
  if (found.empty()) {
    inv.out << "no supported device found\n";
    return kExitOk;
  }
  // snprintf keeps the write within the 48 bytes and cuts any longer text.
  char usage[48];
  for (const auto& m : found) {
    // The match's row indexes the supported-device table, which gives the type and role names.
    const DeviceSlot& row = SupportedDevices()[m.row];
    std::snprintf(usage, sizeof usage, "usage_page=0x%04x usage=0x%02x", m.usagePage, m.usage);
    inv.out << text::ToUtf8(m.path) << " row=" << m.row << " type=" << DeviceTypeName(row.deviceType)
            << " role=" << RoleName(row.role) << " " << usage << "\n";
  }
  return kExitOk;
}

}  // namespace

std::vector<CommandSpec> BusCommands() {
  return {
      {"list", "", "supported HID interfaces present",
       "One line per interface: PATH row=N type=TYPE role=command|event usage_page=.. usage=..\n", {}, 0, 0, List},
      {"watch", "", "print arrivals, removals and switches until Ctrl-C",
       "Lines as they happen: \"arrived SLOT TYPE ROLE PATH\", \"removed SLOT TYPE ROLE PATH\",\n"
       "\"switched SLOT cable|receiver\". Ends on SIGINT or SIGTERM (status 0), or with status 1\n"
       "when the interfaces cannot be listed any more.\n",
       {}, 0, 0, [](const Invocation& inv) { return RunWatch(inv.err); }},
  };
}

}  // namespace lumvey::cli
