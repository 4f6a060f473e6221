#pragma once
// lumveyctl's verbs that drive a device object the way the program does: show, apply,
// listen and stream. They take their own words (flags such as --json have no value).
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_args.h"

namespace lumvey::cli {

bool IsDeviceObjectCommand(const std::string& word);
// args: the words after the command. Exit status 0 done, 1 failed, 2 bad arguments.
int RunDeviceObjectCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);

extern const char* const kDeviceObjectUsage;

// show, apply, listen and stream as commands of the command table.
std::vector<CommandSpec> KeyboardCommands();

}  // namespace lumvey::cli
