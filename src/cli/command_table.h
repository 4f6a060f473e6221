#pragma once
// Every command of lumveyctl, in the order `lumveyctl --help` lists them.
#include <vector>

#include "cli/cli_args.h"

namespace lumvey::cli {

const std::vector<CommandSpec>& AllCommands();

}  // namespace lumvey::cli
