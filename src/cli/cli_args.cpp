/*
 * Parses and dispatches the tool's command line. Parse splits the words into a command word,
 * operands and options checked against the declared OptionSpecs. RunCommandLine then deals with
 * --version, help, unknown commands, unknown options and operand counts before it calls the
 * command's run with an Invocation. ParseHex, ParseNumber and ToHex are the shared value
 * conversions the commands use.
 */
#include "cli/cli_args.h"

#include <cerrno>
#include <cstdlib>

#include "cli/cli_output.h"

#ifndef LUMVEY_VERSION
// The version text used when the build does not define one.
#define LUMVEY_VERSION "unknown"
#endif

namespace lumvey::cli {
namespace {

const CommandSpec* FindCommand(const std::vector<CommandSpec>& commands, const std::string& name) {
  for (const auto& c : commands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

const OptionSpec* FindOption(const CommandSpec& command, const std::string& name) {
  for (const auto& o : command.options) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// Whether --name takes a value, before the command word is known ("--device x info"): any
// command's declaration of the name says so.
const OptionSpec* FindAnyOption(const std::vector<CommandSpec>& commands, const std::string& name) {
  for (const auto& c : commands) {
    // The first command that declares the name decides whether it takes a value.
    if (const OptionSpec* o = FindOption(c, name)) return o;
  }
  return nullptr;
}

struct Parsed {
  std::string command;
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;
  bool help = false;
  bool version = false;
};

// Every usage error is a message; the caller adds the pointer to the help.
bool Parse(const std::vector<std::string>& args, const std::vector<CommandSpec>& commands, Parsed& p,
           std::string& error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a word longer than one character that starts with '-' and has no digit second counts as
    // an option, so "-" and "-5" are operands; after "--" no word counts.
    const bool looksLikeOption = !optionsEnded && a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9');
    if (!looksLikeOption) {
      (p.command.empty() ? p.command : p.operands.emplace_back()) = a;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "-h" || a == "--help") {
      p.help = true;
      continue;
    }
    if (a == "--version") {
      p.version = true;
      continue;
    }
    // Any single-dash word other than -h is refused.
    if (a.rfind("--", 0) != 0) {
      error = "unknown option '" + a + "'";
      return false;
    }
    const auto equals = a.find('=');
    // The name runs from after "--" to the '=': "--len=4" gives the name "len" and the value "4".
    const std::string name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const CommandSpec* command = p.command.empty() ? nullptr : FindCommand(commands, p.command);
    // Before the command word, a name is accepted if any command knows it; RunCommandLine checks
    // it against the actual command later.
    const OptionSpec* spec = command != nullptr ? FindOption(*command, name) : FindAnyOption(commands, name);
    if (spec == nullptr) {
      error = "unknown option '--" + name + "'" + (command != nullptr ? std::string(" for ") + command->name : "");
      return false;
    }
    if (p.options.count(name)) {
      error = "option --" + name + " is given twice";
      return false;
    }
    if (spec->valueName == nullptr) {
      if (equals != std::string::npos) {
        error = "option --" + name + " takes no value";
        return false;
      }
      // A flag is stored with an empty value, which Has and Get still find.
      p.options[name] = "";
    } else if (equals != std::string::npos) {
      p.options[name] = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken as the value even if it looks like an option: "--device --help"
      // gives the value "--help".
      p.options[name] = args[++i];
    } else {
      error = "option --" + name + " needs a value (" + spec->valueName + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

const std::string* Invocation::Get(const std::string& name) const {
  const auto it = options.find(name);
  return it == options.end() ? nullptr : &it->second;
}

std::optional<std::vector<uint8_t>> ParseHex(const std::string& text) {
  std::vector<uint8_t> out;
  // high holds a token's first digit until its partner arrives; -1 means it is at a byte boundary.
  int high = -1;
  auto endToken = [&high] { return high < 0; };  // a token may not end between two digits
  for (char c : text) {
    if (c == ' ' || c == ',' || c == ':' || c == '\t') {
      if (!endToken()) return std::nullopt;
      continue;
    }
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return std::nullopt;
    if (high < 0) {
      high = v;
    } else {
      // "ff" gives 15 << 4 | 15 = 255.
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  // A trailing lone digit is refused; an empty or separator-only text gives an empty vector.
  if (!endToken()) return std::nullopt;
  return out;
}

std::optional<long> ParseNumber(const std::string& text, long min, long max) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  // "0x" alone is not taken as hex and then fails as decimal at the 'x'; "0x1F" reads as 31.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const long v = std::strtol(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  // Overflow (errno), trailing characters and values outside the inclusive range all give nullopt.
  if (errno != 0 || end == nullptr || *end != '\0' || v < min || v > max) return std::nullopt;
  return v;
}

std::string ToHex(const uint8_t* data, size_t length) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(length * 3);
  for (size_t i = 0; i < length; ++i) {
    // Bytes are separated by one space: {0x01, 0xab} gives "01 ab".
    if (i) s += ' ';
    s += digits[data[i] >> 4];
    s += digits[data[i] & 15];
  }
  return s;
}

int RunCommandLine(const std::vector<std::string>& args, const std::vector<CommandSpec>& commands,
                   std::ostream& out, std::ostream& err) {
  Parsed p;
  std::string error;
  const bool parsed = Parse(args, commands, p, error);
  // --version wins over any command when the line parsed.
  if (parsed && p.version) {
    out << kProgramName << " " << LUMVEY_VERSION << "\n";
    return kExitOk;
  }
  // "help COMMAND" is "COMMAND --help".
  if (parsed && p.command == "help") {
    if (p.operands.empty()) {
      PrintToolUsage(out, commands);
      return kExitOk;
    }
    // "help info" becomes "info --help"; any further operands stay.
    p.command = p.operands.front();
    p.operands.erase(p.operands.begin());
    p.help = true;
  }
  const CommandSpec* command = p.command.empty() ? nullptr : FindCommand(commands, p.command);
  // Parse errors are reported only here, after the command lookup, so the hint can name that
  // command's help.
  if (!parsed) return UsageError(err, error, command != nullptr ? command->name : nullptr);
  if (p.command.empty()) {
    if (p.help) {
      PrintToolUsage(out, commands);
      return kExitOk;
    }
    // A line with no command and no help prints the usage to err and exits with status 2.
    PrintToolUsage(err, commands);
    return kExitUsage;
  }
  if (command == nullptr) return UsageError(err, "unknown command '" + p.command + "'");
  if (p.help) {
    PrintCommandHelp(out, *command);
    return kExitOk;
  }
  // An option given before the command word was checked against every command's options.
  for (const auto& [name, value] : p.options) {
    if (FindOption(*command, name) == nullptr) {
      return UsageError(err, "unknown option '--" + name + "' for " + command->name, command->name);
    }
  }
  if (p.operands.size() < command->minOperands || p.operands.size() > command->maxOperands) {
    // More operands than allowed names the last one; too few, or a zero maximum with none given,
    // says "missing argument".
    const std::string what = p.operands.size() > command->maxOperands && p.operands.size() > 0
                                 ? "unexpected argument '" + p.operands.back() + "'"
                                 : "missing argument";
    return UsageError(err, what + ": " + command->name + " " + command->synopsis, command->name);
  }
  // Operands and options move into the Invocation; the streams are held by reference.
  const Invocation inv{p.command, std::move(p.operands), std::move(p.options), out, err};
  return command->run(inv);
}

}  // namespace lumvey::cli
