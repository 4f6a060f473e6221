// devsim's command language in-process, and the program itself end to end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fake_ports.h"
#include "sim/devsim_commands.h"
#include "sim/sim_bus.h"

namespace lumvey::sim {
namespace {

namespace fs = std::filesystem;

// The cases run in order on one shared bus, so state carries over: the second plug fails, the
// mouse is never plugged, and the last unplug finds nothing. 0x20 and 32 name the same key slot.
// 0x10000, one past 16 bits, is refused.
TEST(DevsimCommands, RepliesOkOrAClearError) {
  testing::FakePorts ports;
  SimBus bus("unused-root", {}, ports.Factory());
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"   ", ""},
      {"plug keyboard", "ok"},
      {"plug keyboard", "error: keyboard is already plugged"},
      {"plug toaster", "error: unknown device 'toaster'"},
      {"plug", "error: usage: plug DEVICE"},
      {"press keyboard 0x20", "ok"},
      {"release keyboard 32", "ok"},
      {"press keyboard 256", "error: key slot must be a number 0..255"},
      {"press mouse 1", "error: mouse is not plugged"},
      {"click mouse", "error: mouse is not plugged"},
      {"click keyboard", "error: only a mouse clicks"},
      {"click", "error: usage: click DEVICE"},
      {"notify keyboard 0x1123", "ok"},
      {"notify keyboard 4611", "ok"},
      {"notify keyboard 0x10000", "error: value must be a number"},
      {"notify keyboard 12ab", "error: value must be a number"},
      {"fault keyboard stale", "ok"},
      {"fault keyboard sticky", "error: unknown fault 'sticky'"},
      {"off keyboard", "error: keyboard is not a receiver"},
      {"off mouse-receiver", "ok"},
      {"dance keyboard", "error: unknown command 'dance'"},
      {"info", "error: usage: info DEVICE OFFSET HEX"},
      {"unplug keyboard", "ok"},
      {"unplug keyboard", "error: keyboard is not plugged"},
  };
  for (const auto& [line, reply] : cases) {
    const std::string got = RunDevsimCommand(bus, line);
    // Replies are compared by prefix, so an error message may go on after the expected text.
    EXPECT_EQ(got.substr(0, std::string(reply).size()), reply) << "line '" << line << "' got '" << got << "'";
    // A prefix of length zero matches any reply, so blank lines are checked to give a wholly empty
    // reply.
    if (std::string(reply).empty()) {
      EXPECT_TRUE(got.empty());
    }
  }
  // The keyboard saw both notify values, and the final check expects profile 3.
  EXPECT_EQ(bus.Keyboard().ActiveProfile(), 3);  // 0x1123 switched the keyboard to profile 3
}

// info DEVICE OFFSET HEX rewrites part of the information block; the next 0x03 read answers
// with it. A wrong line is refused whole: the block stays as it was.
TEST(DevsimCommands, InfoRewritesTheInformationBlock) {
  testing::FakePorts ports;
  SimBus bus("unused-root", {}, ports.Factory());
  ASSERT_TRUE(bus.Plug("mouse"));
  // readInfo sends a read-info request for 34 bytes from offset 0 through the fake port found for
  // the mouse. It expects exactly one answer, with the status at byte 7 and the data from byte 8.
  auto readInfo = [&] {
    const Packet request = MakeRequest(kCmdReadInfo, 34, 0);
    const auto answers = testing::FakePorts::Send(*ports.Find(0x2000, 1), request.data(), request.size());
    EXPECT_EQ(answers.size(), 1u);
    if (answers.empty()) return std::vector<uint8_t>{};
    EXPECT_EQ(answers[0][7], kStatusOk);
    return std::vector<uint8_t>(answers[0].begin() + 8, answers[0].begin() + 8 + 34);
  };
  // The baseline is the mouse's own information block, read directly; the first request must match
  // it.
  std::vector<uint8_t> expected = bus.Mouse().Read(Memory::kInfo);
  ASSERT_EQ(readInfo(), expected);

  // Sensor 0x3360, DPI step 50, largest stage 256 (16-bit values low byte first).
  ASSERT_EQ(RunDevsimCommand(bus, "info mouse 9 6033320001"), "ok");
  // 0x32 is 50, and the bytes 00 01 read low byte first give 0x0100 = 256.
  expected[9] = 0x60, expected[10] = 0x33, expected[11] = 50, expected[12] = 0x00, expected[13] = 0x01;
  EXPECT_EQ(readInfo(), expected);
  // Hex digits are accepted in either case.
  ASSERT_EQ(RunDevsimCommand(bus, "info mouse 33 aB"), "ok");  // the last byte, either case
  expected[33] = 0xAB;
  EXPECT_EQ(readInfo(), expected);
  // The block belongs to the peripheral: an unplugged keyboard takes it too.
  EXPECT_EQ(RunDevsimCommand(bus, "info keyboard 5 50"), "ok");
  EXPECT_EQ(bus.Keyboard().Read(Memory::kInfo)[5], 0x50);

  // Each refused line is followed by a fresh read, which must match the unchanged block. Offsets
  // run from 0 to 33, and 30 + 5 bytes = 35 overruns the 34-byte block.
  const std::pair<const char*, const char*> refused[] = {
      {"info mouse 9", "error: usage: info DEVICE OFFSET HEX"},
      {"info mouse 9 60 33", "error: usage: info DEVICE OFFSET HEX"},
      {"info toaster 0 00", "error: unknown device 'toaster'"},
      {"info mouse nine 60", "error: offset must be a number 0..33"},
      {"info mouse -1 60", "error: offset must be a number 0..33"},
      {"info mouse 34 60", "error: offset must be a number 0..33"},
      {"info mouse 9 603", "error: HEX must be two hex digits a byte, no spaces"},
      {"info mouse 9 6g", "error: HEX must be two hex digits a byte, no spaces"},
      {"info mouse 9 0x60", "error: HEX must be two hex digits a byte, no spaces"},
      {"info mouse 30 0102030405",
       "error: 5 bytes from offset 30 run past the end of the 34-byte information block"},
  };
  for (const auto& [line, reply] : refused) {
    const std::string got = RunDevsimCommand(bus, line);
    EXPECT_EQ(got.substr(0, std::string(reply).size()), reply) << line << " got '" << got << "'";
    EXPECT_EQ(readInfo(), expected) << line;
  }
}

// One devsim process with pipes to its standard input and output.
class DevsimProcess {
 public:
  // If a pipe cannot be made, m_pid stays -1 and Started() is false. The child moves the pipe ends
  // onto its standard input and output and execs devsim. It calls _exit(127) if execv returns, so
  // it never runs test code.
  explicit DevsimProcess(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::vector<char*> argv;
      const std::string program = std::string(LUMVEY_BIN_DIR) + "/devsim";
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // The parent closes the ends it does not use. Then CloseInput gives devsim end of input, and
    // the reader sees end of file when devsim exits.
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
  }
  // Input is closed first so devsim can end by itself before Wait starts counting.
  ~DevsimProcess() {
    CloseInput();
    if (m_pid > 0) Wait();
    if (m_stdout >= 0) close(m_stdout);
  }

  // Sends one line and returns devsim's reply line ("" after 5 s without one).
  std::string Command(const std::string& line) {
    const std::string text = line + "\n";
    // A partial write gives "" without reading anything.
    if (write(m_stdin, text.data(), text.size()) != ssize_t(text.size())) return "";
    return ReadLine();
  }
  // The next line on its standard output ("" after 5 s without one, or at its end).
  std::string ReadLine() {
    std::string line;
    char c;
    // The poll waits up to 5 s for each byte. Reading stops at a newline, which is dropped, or at
    // a timeout, an error or end of file.
    pollfd p{m_stdout, POLLIN, 0};
    while (poll(&p, 1, 5000) == 1 && read(m_stdout, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void CloseInput() {
    if (m_stdin >= 0) close(m_stdin);
    m_stdin = -1;
  }
  void Signal(int sig) { kill(m_pid, sig); }
  // Exit status, or -1 when it does not end within 5 s.
  int Wait() {
    // 500 tries of 10 ms give about 5 s. A process ended by a signal is reported as 128 plus the
    // signal number.
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    // On a timeout the child is killed and reaped, so it does not linger, and the result is -1.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
  }
  bool Started() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
  int m_stdin = -1, m_stdout = -1;
};

// With parameter true devsim is ended by SIGTERM; with false, by closing its input. Both ways must
// exit 0 and remove the tree.
class DevsimProgram : public ::testing::TestWithParam<bool> {};

TEST_P(DevsimProgram, ServesCommandsThenRemovesItsTree) {
  const bool endBySignal = GetParam();
  if (!fs::exists(std::string(LUMVEY_BIN_DIR) + "/devsim")) GTEST_SKIP() << "devsim not built";
  char tmpl[] = "/tmp/lumvey-devsim-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path base = tmpl;
  const fs::path root = base / "tree";
  const fs::path log = base / "wire.log";
  {
    // The two devices named on the command line are plugged at start; the headset is plugged later
    // by command.
    DevsimProcess devsim({"--root", root.string(), "--log", log.string(), "keyboard", "mouse-receiver"});
    ASSERT_TRUE(devsim.Started());
    EXPECT_EQ(devsim.Command("notify keyboard 0x401"), "ok");
    EXPECT_EQ(devsim.Command("off keyboard"), "error: keyboard is not a receiver");
    EXPECT_EQ(devsim.Command("plug headset"), "ok");
    EXPECT_EQ(devsim.Command("info mouse-receiver 11 32"), "ok");
    EXPECT_TRUE(fs::exists(root / "sys/class/hidraw"));
    int nodes = 0;
    for (const auto& e : fs::directory_iterator(root / "dev")) nodes += e.path().filename().string().rfind("hidraw", 0) == 0;
    // The five hidraw nodes are two interfaces each for the keyboard and the receiver, plus one
    // for the headset.
    EXPECT_EQ(nodes, 5);  // two interfaces each for keyboard and receiver, one for the headset
    if (endBySignal) devsim.Signal(SIGTERM);
    else devsim.CloseInput();
    EXPECT_EQ(devsim.Wait(), 0);
  }
  // The tree is checked only after the block ends, when the destructor has closed the input and
  // waited for devsim.
  EXPECT_FALSE(fs::exists(root)) << "tree left behind";
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // The wire log must contain this exact line from the session.
  EXPECT_NE(text.str().find("< keyboard 03 01 04\n"), std::string::npos);
  fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(EndOfInputOrSignal, DevsimProgram, ::testing::Bool());

TEST(DevsimProgramArguments, BadArgumentsExitWithAMessage) {
  if (!fs::exists(std::string(LUMVEY_BIN_DIR) + "/devsim")) GTEST_SKIP() << "devsim not built";
  // A missing --root, the root "/" and an unknown device must each end devsim with status 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"keyboard"}, {"--root", "/", "keyboard"}, {"--root", "/tmp/x", "toaster"}}) {
    DevsimProcess devsim(args);
    devsim.CloseInput();
    EXPECT_EQ(devsim.Wait(), 2);
  }
}

TEST(DevsimProgramArguments, HelpGoesToStandardOutput) {
  if (!fs::exists(std::string(LUMVEY_BIN_DIR) + "/devsim")) GTEST_SKIP() << "devsim not built";
  // --help must print the usage line to standard output and exit 0 without reading input.
  DevsimProcess devsim({"--help"});
  EXPECT_EQ(devsim.ReadLine().rfind("usage: devsim --root DIR", 0), 0u);
  EXPECT_EQ(devsim.Wait(), 0);
}

}  // namespace
}  // namespace lumvey::sim
