#pragma once
// `lumveyctl list` (the supported interfaces present) and `lumveyctl watch` (arrivals,
// removals and switches as they happen).
#include <vector>

#include "cli/cli_args.h"

namespace lumvey::cli {

std::vector<CommandSpec> BusCommands();

}  // namespace lumvey::cli
