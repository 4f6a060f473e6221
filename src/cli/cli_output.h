#pragma once
// How every lumveyctl command ends and speaks:
//   exit status 0  the operation succeeded
//               1  the operation failed (no device, the device refused, nothing saved, ...)
//               2  the command line was wrong (the usage or the command's help says how)
// Messages go to standard error as one line "lumveyctl: <words>"; results and data go to
// standard output. Device result codes are explained in words, never left as bare numbers.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_args.h"

namespace lumvey::cli {

enum ExitStatus : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

inline constexpr const char* kProgramName = "lumveyctl";

// Writes "lumveyctl: message" to err and returns status.
int Fail(std::ostream& err, int status, const std::string& message);

// A usage error: the message, then where to read more ("lumveyctl help COMMAND" when the
// command is known, "lumveyctl --help" otherwise). Returns kExitUsage.
int UsageError(std::ostream& err, const std::string& message, const char* command = nullptr);

// A device command's result code in words: -101 "the peripheral behind the receiver does
// not answer ...", 0 "no answer within N ms" (N the transport's read time-out), ...
std::string ExplainResult(int result, uint32_t timeoutMs);

// Prints "result: N" (and "data: ..." when data is not empty) to out; on failure the
// explanation goes to err. Returns kExitOk for kOk, kExitFailed otherwise.
int ReportResult(const Invocation& inv, int result, uint32_t timeoutMs, const std::vector<uint8_t>& data = {});

// The tool's usage (every command with its summary) and one command's help.
void PrintToolUsage(std::ostream& out, const std::vector<CommandSpec>& commands);
void PrintCommandHelp(std::ostream& out, const CommandSpec& command);

}  // namespace lumvey::cli
