#pragma once
// The program as a user runs it, for end-to-end tests: a private session bus, a simulated
// device tree and data folder of the test's own, and `lumvey --automation` started offscreen
// against them and driven through org.lumvey.Automation. Every wait is on observable state
// (a bus name owned, a control shown), bounded by a deadline.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/bus_client.h"
#include "platform/ipc/bus_names.h"
#include "sim/sim_bus.h"

extern char** environ;

namespace lumvey::test {

// One QCoreApplication for the test program (the bus client needs one).
inline QCoreApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Waits until `done` holds, for at most `limit`; Qt events are processed meanwhile.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    char pattern[] = "/tmp/lumvey-app-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* sub : {"/hid", "/data", "/runtime"}) std::filesystem::create_directories(root_ + sub);
    std::filesystem::permissions(root_ + "/runtime", std::filesystem::perms::owner_all);
    setenv("LUMVEY_HID_ROOT", (root_ + "/hid").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartSessionBus();
    bus_ = std::make_unique<sim::SimBus>(root_ + "/hid");
    client_ = ipc::BusClient::Connect(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
    ASSERT_NE(client_, nullptr) << "no private session bus";
  }

  void TearDown() override {
    StopProgram();
    client_.reset();
    bus_.reset();
    if (busPid_ > 0) {
      kill(busPid_, SIGTERM);
      waitpid(busPid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void StartSessionBus() {
    // dbus-daemon --fork prints its address and pid and leaves the daemon running.
    const std::string command = "dbus-daemon --session --fork --print-address=1 --print-pid=1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char address[512] = {}, pid[64] = {};
    ASSERT_NE(fgets(address, sizeof address, out), nullptr);
    ASSERT_NE(fgets(pid, sizeof pid, out), nullptr);
    pclose(out);
    std::string a = address;
    while (!a.empty() && (a.back() == '\n' || a.back() == '\r')) a.pop_back();
    setenv("DBUS_SESSION_BUS_ADDRESS", a.c_str(), 1);
    busPid_ = std::atoi(pid);
  }

  // Starts `lumvey --automation` (or another copy with `extra` arguments); returns its pid.
  pid_t Spawn(const std::vector<std::string>& args = {"--automation"}) {
    std::vector<std::string> words = {LUMVEY_BIN_DIR "/lumvey"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrFile_.empty()) {
      posix_spawn_file_actions_addopen(&actions, 2, stderrFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    }
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  void StartProgram() {
    programPid_ = Spawn();
    ASSERT_GT(programPid_, 0);
    ASSERT_TRUE(WaitUntil([&] { return client_->HasOwner(ipc::kProgramBusName); })) << "lumvey did not come up";
  }

  // Exit status of a process, waiting at most `limit`; -1 when it did not end.
  static int WaitExit(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void StopProgram() {
    if (programPid_ <= 0) return;
    Call("Quit", {});
    if (WaitExit(programPid_, std::chrono::seconds(10)) < 0) {
      kill(programPid_, SIGKILL);
      waitpid(programPid_, nullptr, 0);
    }
    programPid_ = -1;
  }

  // Starts the program with its trace on, into a file Traced() reads.
  void StartTracedProgram() {
    setenv("LUMVEY_TRACE", "1", 1);
    stderrFile_ = root_ + "/lumvey.stderr";
    StartProgram();
    unsetenv("LUMVEY_TRACE");
  }
  std::string TraceText() const {
    std::ifstream in(stderrFile_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The program's trace holds this line (StartTracedProgram).
  bool Traced(const std::string& line) const {
    std::ifstream in(stderrFile_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(line) != std::string::npos;
  }

  // Waits until the traced program has read the plugged keyboard and applied what it read
  // (the profile loaded, the settings taken): a change made before that may be undone by it.
  bool WaitForKeyboardRead() { return WaitUntil([&] { return Traced("keyboard: read and applied"); }); }

  ipc::BusReply Call(const std::string& method, const std::vector<ipc::BusValue>& args) {
    return client_->CallProgram(ipc::kProgramBusName, ipc::kAutomationInterface, method, args);
  }
  bool Visible(const std::string& control) {
    const auto r = Call("IsVisible", {control});
    return r.ok && !r.values.empty() && std::get<bool>(r.values[0]);
  }
  std::string Text(const std::string& control) {
    const auto r = Call("Text", {control});
    return r.ok && !r.values.empty() ? std::get<std::string>(r.values[0]) : std::string("<" + r.errorMessage + ">");
  }
  ipc::BusReply Message(const std::string& method, const std::string& message, int64_t w, int64_t l) {
    return client_->CallProgram(ipc::kProgramBusName, ipc::kWindowMessagesInterface, method, {message, w, l});
  }

  std::string root_;
  std::string stderrFile_;  // where the program's standard error goes (empty: the test's)
  int busPid_ = -1;
  pid_t programPid_ = -1;
  std::unique_ptr<sim::SimBus> bus_;
  std::unique_ptr<ipc::BusClient> client_;
};

}  // namespace lumvey::test
