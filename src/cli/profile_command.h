#pragma once
// `lumveyctl profile`: the headless face of a device's profile list, for users who back up
// or script their profiles:
//   profile list|new|copy|delete|select N|rename NAME|reset|import FILE|export FILE --device NAME
// It works on the device's data folder exactly as the device page does (the first use
// creates the list), under the same folder lock, and prints the list as it is stored
// afterwards ("* " marks the stored selection, its identifier in brackets).
#include <vector>

#include "cli/cli_args.h"

namespace lumvey::cli {

std::vector<CommandSpec> ProfileCommands();

}  // namespace lumvey::cli
