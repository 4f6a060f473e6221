#pragma once
// lumveyctl run in-process: the whole command line through the command table, with its
// output and messages caught.
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace lumvey::cli::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline CliResult RunCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliResult r;
  r.status = RunCommandLine(args, AllCommands(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace lumvey::cli::testing
