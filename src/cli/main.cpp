// lumveyctl: the headless face of the device link and the profiles, for users and support.
// The commands live in the files that command_table.cpp lists.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/command_table.h"

int main(int argc, char** argv) {
  return lumvey::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), lumvey::cli::AllCommands(),
                                     std::cout, std::cerr);
}
