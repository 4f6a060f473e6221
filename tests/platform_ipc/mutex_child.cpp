/*
 * Runs the test program a second time as a named-mutex holder and talks to it through two pipes.
 * StartMutexChild spawns /proc/self/exe with the hold variable set; before main, that copy tries
 * the mutex, writes one status line and then blocks reading its standard input. The parent reads
 * that line, so the child's state is settled when StartMutexChild returns. KillMutexChild kills
 * and reaps the child, closes both pipe ends and resets the record.
 */
#include "mutex_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/ipc/named_mutex.h"

extern char** environ;

namespace lumvey::ipc::testing {
namespace {

constexpr const char* kHoldVariable = "LUMVEY_IPC_TEST_HOLD_MUTEX";

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    // Stops at the first failed or empty write; the output is best effort.
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void RunMutexChildIfAsked() {
  const char* name = std::getenv(kHoldVariable);
  if (!name) return;
  NamedMutexResult result = TryAcquireNamedMutex(name);
  WriteAll(1, result.status == MutexStatus::kAcquired ? "held\n" : "not held\n");
  char byte;
  // The mutex stays held while this loop blocks; end of input, when the parent closes its write
  // end, or a kill ends it.
  while (read(0, &byte, 1) > 0) {
  }
  // _exit ends the process here, so this run never reaches main or the tests.
  _exit(0);
}

MutexChild StartMutexChild(const std::string& name) {
  MutexChild child;
  int in[2], out[2];
  // O_CLOEXEC keeps these ends out of the spawned program; the dup2 actions give it fds 0 and 1
  // without that flag. If a pipe cannot be made, the record returns with pid -1.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> env;
  // The child gets a copy of the whole environment plus the hold variable, so the private bus and
  // runtime folder settings carry over.
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kHoldVariable) + "=" + name);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* argv[] = {program, nullptr};
  // On failure pid is set to -1, which makes the read loop below stop before reading and
  // KillMutexChild skip kill and waitpid.
  if (posix_spawn(&child.pid, program, &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // Our copy of the child's write end must go: otherwise the read below would never see end of
  // input if the child died before writing.
  close(out[1]);
  child.stdinFd = in[1];
  child.stdoutFd = out[0];
  // The first line is the child's state: reading it waits exactly until it is known.
  char c;
  while (child.pid > 0 && read(child.stdoutFd, &c, 1) == 1 && c != '\n') child.firstLine += c;
  return child;
}

void KillMutexChild(MutexChild& child) {
  if (child.pid > 0) {
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
  }
  if (child.stdinFd >= 0) close(child.stdinFd);
  if (child.stdoutFd >= 0) close(child.stdoutFd);
  child = MutexChild{};
}

}  // namespace lumvey::ipc::testing
