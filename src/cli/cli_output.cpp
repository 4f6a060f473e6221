/*
 * Formats the tool's output. Fail and UsageError write prefixed messages to err and return the
 * exit status. ExplainResult and ReportResult turn a device-link result code into text and a
 * status, and PrintToolUsage and PrintCommandHelp lay out the help texts from the CommandSpecs.
 */
#include "cli/cli_output.h"

#include "device_link/command_transport.h"

namespace lumvey::cli {

int Fail(std::ostream& err, int status, const std::string& message) {
  err << kProgramName << ": " << message << "\n";
  return status;
}

int UsageError(std::ostream& err, const std::string& message, const char* command) {
  // Always returns kExitUsage, with a pointer to the command's help or, without a command, to the
  // tool's.
  Fail(err, kExitUsage, message);
  if (command != nullptr) {
    err << "(see '" << kProgramName << " help " << command << "')\n";
  } else {
    err << "(see '" << kProgramName << " --help')\n";
  }
  return kExitUsage;
}

std::string ExplainResult(int result, uint32_t timeoutMs) {
  switch (result) {
    case link::kOk: return "done";
    // Only the no-answer case mentions the timeout.
    case link::kNoAnswer: return "no answer within " + std::to_string(timeoutMs) + " ms";
    case link::kWriteFailed: return "the command could not be sent to the device";
    case link::kPeripheralUnreachable:
      return "the peripheral behind the receiver does not answer (switched off or out of range)";
    case link::kAnswerStatusFF: return "the device reports that the command failed (status 0xFF)";
    case link::kAnswerStatusFE: return "the device rejected the command (status 0xFE: bad length, address or checksum)";
    case link::kBadProfile: return "the device keeps a key table for profile 0 only";
    case link::kDeviceInUse: return "another program kept the device busy; nothing was sent (try again)";
    // Codes not listed here are shown by number.
    default: return "unknown result " + std::to_string(result);
  }
}

int ReportResult(const Invocation& inv, int result, uint32_t timeoutMs, const std::vector<uint8_t>& data) {
  // The result and any data are printed on out even on failure; only kOk gives status 0.
  inv.out << "result: " << result << "\n";
  if (!data.empty()) inv.out << "data: " << ToHex(data.data(), data.size()) << "\n";
  if (result == link::kOk) return kExitOk;
  return Fail(inv.err, kExitFailed, ExplainResult(result, timeoutMs));
}

namespace {

void PrintUsageLine(std::ostream& out, const CommandSpec& c) {
  out << "usage: " << kProgramName << " " << c.name;
  if (c.synopsis != nullptr && *c.synopsis != '\0') out << " " << c.synopsis;
  out << "\n";
}

}  // namespace

void PrintToolUsage(std::ostream& out, const std::vector<CommandSpec>& commands) {
  out << "usage: " << kProgramName << " COMMAND [options]\n"
      << "       " << kProgramName << " help COMMAND | COMMAND --help   that command's options\n"
      << "       " << kProgramName << " --version\n\ncommands:\n";
  size_t width = 0;
  // The column width is the longest name: with "list" and "watch" it is 5, so "list" gets 3 spaces
  // and "watch" 2 before its summary.
  for (const auto& c : commands) width = std::max(width, std::string(c.name).size());
  for (const auto& c : commands) {
    out << "  " << c.name << std::string(width + 2 - std::string(c.name).size(), ' ') << c.summary << "\n";
  }
  out << "\nOptions take their value as '--name value' or '--name=value'. Numbers are decimal or\n"
         "0x-hex. Exit status: 0 done, 1 the operation failed, 2 the command line was wrong.\n"
         "LUMVEY_HID_ROOT names another device tree (the simulator's); LUMVEY_TRACE=1 shows\n"
         "every command packet on standard error.\n";
}

void PrintCommandHelp(std::ostream& out, const CommandSpec& c) {
  PrintUsageLine(out, c);
  out << "\n" << c.summary << "\n";
  if (c.details != nullptr && *c.details != '\0') out << "\n" << c.details;
  if (!c.options.empty()) {
    out << "\noptions:\n";
    for (const auto& o : c.options) {
      std::string left = std::string("--") + o.name;
      if (o.valueName != nullptr) left += std::string(" ") + o.valueName;
      // Option names are padded to 24 columns; a longer one gets a single space.
      out << "  " << left << std::string(left.size() < 24 ? 24 - left.size() : 1, ' ') << o.help << "\n";
    }
  }
  out << "  -h, --help              this text\n";
}

}  // namespace lumvey::cli
