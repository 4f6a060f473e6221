#pragma once
// The single device commands of lumveyctl (info, begin, read-settings, write-macro, ...):
// each opens the command interface that --device or --path names, sends one command of
// the command set and prints "result: N" and, for reads, "data: <hex>".
#include <vector>

#include "cli/cli_args.h"

namespace lumvey::cli {

std::vector<CommandSpec> DeviceCommands();

}  // namespace lumvey::cli
