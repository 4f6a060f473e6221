#include "cli/command_table.h"

#include "cli/bus_commands.h"
#include "cli/device_commands.h"
#include "cli/keyboard_commands.h"
#include "cli/mouse_commands.h"
#include "cli/profile_command.h"

namespace lumvey::cli {
namespace {

void Append(std::vector<CommandSpec>& all, std::vector<CommandSpec> more) {
  for (auto& command : more) all.push_back(std::move(command));
}

}  // namespace

const std::vector<CommandSpec>& AllCommands() {
  static const std::vector<CommandSpec> commands = [] {
    std::vector<CommandSpec> all;
    // One line per file of commands, in the order the usage lists them.
    Append(all, BusCommands());
    Append(all, DeviceCommands());
    Append(all, KeyboardCommands());
    Append(all, MouseCommands());
    Append(all, ProfileCommands());
    return all;
  }();
  return commands;
}

}  // namespace lumvey::cli
