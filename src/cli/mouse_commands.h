#pragma once
// lumveyctl driving the mouse's device object the way the program does: show, apply and
// listen when --device names the mouse (the device-object commands hand those over), and dpi,
// which sets one DPI stage as the mouse page's edit or slider does.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_args.h"

namespace lumvey::cli {

// True when the words name the mouse (--device mouse or mouse-receiver).
bool IsMouseCommandLine(const std::vector<std::string>& args);
// show, apply, listen or dpi for the mouse. Exit status 0 done, 1 failed, 2 bad arguments.
int RunMouseObjectCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);

// dpi as a command of the command table.
std::vector<CommandSpec> MouseCommands();

}  // namespace lumvey::cli
