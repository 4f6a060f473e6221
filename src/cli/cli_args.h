#pragma once
// The command line of lumveyctl, the same for every command:
//
//   lumveyctl [--help | --version]
//   lumveyctl COMMAND [OPERAND...] [--option value | --option=value]... [-h | --help]
//   lumveyctl help COMMAND
//
// Options may stand before or after the command word; "--" ends the options (an operand
// that starts with '-' follows it). Each command declares its options, so an option it does
// not know is refused with exit status 2 instead of being ignored.
//
// A command is a CommandSpec: its name, usage texts, options, operand count and the
// function that runs it. A file of commands offers a function returning its specs, and
// command_table.cpp lists those functions (one line per file).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lumvey::cli {

struct OptionSpec {
  const char* name;       // without "--"
  const char* valueName;  // "NAME" for "--device NAME"; nullptr for a flag
  const char* help;
};

// What a command is started with. Its output goes to out, its messages to err (standard
// output and error in the program, string streams in tests).
struct Invocation {
  std::string command;                         // the command word
  std::vector<std::string> operands;           // the words after the command word
  std::map<std::string, std::string> options;  // name without "--" -> value ("" for a flag)
  std::ostream& out;
  std::ostream& err;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  // The value of an option, or nullptr when it was not given.
  const std::string* Get(const std::string& name) const;
};

struct CommandSpec {
  const char* name;
  const char* synopsis;  // what follows the name on the usage line: "--addr A --len N"
  const char* summary;   // one line for the tool's command list
  const char* details;   // further lines for the command's own help (may be nullptr)
  std::vector<OptionSpec> options;
  size_t minOperands = 0;
  size_t maxOperands = 0;
  // Returns the exit status (cli_output.h).
  std::function<int(const Invocation&)> run;
};

// "01 02 ff", "0102ff", "01,02,ff" (case-insensitive). Each token between separators
// (space, tab, ',' or ':') holds whole bytes: "1 2" is refused rather than read as 0x12.
// nullopt on a bad digit or a token with an odd number of digits.
std::optional<std::vector<uint8_t>> ParseHex(const std::string& text);
// Decimal or 0x-hex, within [min, max].
std::optional<long> ParseNumber(const std::string& text, long min, long max);

std::string ToHex(const uint8_t* data, size_t length);

// Runs the command line args (without the program name) against commands; handles help,
// --version and every usage error itself. Returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, const std::vector<CommandSpec>& commands,
                   std::ostream& out, std::ostream& err);

}  // namespace lumvey::cli
