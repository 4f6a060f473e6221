#pragma once
// A second process for the named-mutex tests: the test program started again with
// LUMVEY_IPC_TEST_HOLD_MUTEX=<name> takes the mutex, writes "held" (or why not) to its
// standard output and then keeps it until its standard input closes or it is killed.
#include <string>
#include <sys/types.h>

namespace lumvey::ipc::testing {

// Called before main: becomes the holder and exits when the variable is set.
void RunMutexChildIfAsked();

struct MutexChild {
  pid_t pid = -1;
  int stdinFd = -1;   // closing it lets the child end
  int stdoutFd = -1;
  std::string firstLine;  // "held" when it took the mutex
};

// Starts this program as a holder of `name` and reads its first line.
MutexChild StartMutexChild(const std::string& name);
// Ends the child at once (SIGKILL: no chance to release anything) and reaps it.
void KillMutexChild(MutexChild& child);

}  // namespace lumvey::ipc::testing
