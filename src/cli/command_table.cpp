#include "cli/command_table.h"

#include "cli/bus_commands.h"
#include "cli/device_commands.h"
#include "cli/profile_command.h"

namespace lumvey::cli {

const std::vector<CommandSpec>& AllCommands() {
  static const std::vector<CommandSpec> commands = [] {
    std::vector<CommandSpec> all;
    // One line per file of commands.
    for (auto&& group : {BusCommands(), DeviceCommands(), ProfileCommands()}) {
      all.insert(all.end(), group.begin(), group.end());
    }
    return all;
  }();
  return commands;
}

}  // namespace lumvey::cli
