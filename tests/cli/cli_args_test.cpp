// The command line every lumveyctl command shares: option forms, help, version, usage
// errors and their exit statuses, and hex bytes.
#include <gtest/gtest.h>

#include "cli/cli_output.h"
#include "cli_test_support.h"
#include "device_link/command_transport.h"

namespace lumvey::cli {
namespace {

using testing::CliResult;
using testing::RunCli;

// ParseHex splits the text at spaces, commas, colons and tabs, and pairs hex digits of either case
// only inside each token; a token with an odd digit count fails the whole text, and empty text
// gives an empty vector rather than nullopt.
TEST(CliArgs, HexBytesPairWithinEachToken) {
  const struct {
    const char* text;
    // nullopt where the text must be refused.
    std::optional<std::vector<uint8_t>> bytes;
  } cases[] = {
      {"01 02 ff", std::vector<uint8_t>{0x01, 0x02, 0xFF}},
      {"0102FF", std::vector<uint8_t>{0x01, 0x02, 0xFF}},
      {"01,02:0a\t0B", std::vector<uint8_t>{0x01, 0x02, 0x0A, 0x0B}},
      {"1 2 3 4", std::nullopt},  // not 12 34
      {"012", std::nullopt},
      {"01 2", std::nullopt},
      {"0g", std::nullopt},
      {"", std::vector<uint8_t>{}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHex(c.text), c.bytes) << c.text;
}

// Help for a command wins over the rest of the line, even a --device given before the command, and
// nothing is written to standard error.
TEST(CliArgs, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const struct {
    std::vector<std::string> args;
    const char* starts;
  } cases[] = {
      {{"--help"}, "usage: lumveyctl COMMAND"},
      {{"-h"}, "usage: lumveyctl COMMAND"},
      {{"help"}, "usage: lumveyctl COMMAND"},
      {{"help", "read-settings"}, "usage: lumveyctl read-settings --device NAME | --path PATH --addr A --len N\n"},
      {{"read-settings", "--help"}, "usage: lumveyctl read-settings --device NAME | --path PATH --addr A --len N\n"},
      {{"--device", "mouse", "info", "-h"}, "usage: lumveyctl info --device NAME | --path PATH\n"},
      {{"watch", "--help"}, "usage: lumveyctl watch\n"},
      {{"--version"}, "lumveyctl 0.1.0\n"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, kExitOk) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    // rfind from position 0 can only match at the start, so this checks that the output begins
    // with the expected text.
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
  }
  // The full help of read-settings goes past its usage line and also names --timeout; the general
  // help lists profile on a line of its own, indented by two spaces.
  const CliResult help = RunCli({"help", "read-settings"});
  EXPECT_NE(help.out.find("--addr A"), std::string::npos);
  EXPECT_NE(help.out.find("--timeout MS"), std::string::npos);
  EXPECT_NE(RunCli({"--help"}).out.find("\n  profile "), std::string::npos);
}

TEST(CliArgs, UsageErrorsSayWhatIsWrongWithStatusTwo) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "usage: lumveyctl COMMAND"},
      {{"frobnicate"}, "lumveyctl: unknown command 'frobnicate'"},
      {{"help", "frobnicate"}, "lumveyctl: unknown command 'frobnicate'"},
      {{"info", "--colour", "red"}, "lumveyctl: unknown option '--colour' for info"},
      {{"--colour", "red", "info"}, "lumveyctl: unknown option '--colour'"},
      {{"list", "--device", "mouse"}, "lumveyctl: unknown option '--device' for list"},
      {{"info", "-x"}, "lumveyctl: unknown option '-x'"},
      {{"read-settings", "--addr"}, "lumveyctl: option --addr needs a value (A)"},
      {{"info", "--device", "a", "--device", "b"}, "lumveyctl: option --device is given twice"},
      {{"list", "now"}, "lumveyctl: unexpected argument 'now'"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args);
    // Every usage error leaves standard output empty; the message only has to appear somewhere in
    // standard error, so an empty command line passes by printing the usage there.
    EXPECT_EQ(r.status, kExitUsage) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(CliArgs, DeviceResultsAreExplainedInWords) {
  const struct {
    int result;
    const char* words;
  } cases[] = {
      {link::kPeripheralUnreachable, "the peripheral behind the receiver does not answer"},
      {link::kAnswerStatusFF, "status 0xFF"},
      {link::kAnswerStatusFE, "status 0xFE"},
      {link::kNoAnswer, "no answer within 250 ms"},
      {link::kWriteFailed, "could not be sent"},
      {link::kBadProfile, "profile 0 only"},
  };
  // The second argument is the timeout in milliseconds that the kNoAnswer explanation quotes; each
  // explanation only has to contain the given words.
  for (const auto& c : cases) EXPECT_NE(ExplainResult(c.result, 250).find(c.words), std::string::npos) << c.result;
}

}  // namespace
}  // namespace lumvey::cli
