// Named mutexes: one holder at a time across processes, released by the kernel when the
// holder dies, never inherited by programs the holder starts, and kept in a folder nobody
// else controls.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <optional>
#include <string>

#include "mutex_child.h"
#include "platform/ipc/named_mutex.h"

namespace lumvey::ipc::testing {
namespace {

namespace fs = std::filesystem;

// A fresh runtime folder per test, so no test meets a lock of a real program.
class NamedMutexes : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumvey-mutex-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    Save("XDG_RUNTIME_DIR", savedRuntime_);
    Save("TMPDIR", savedTmp_);
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
  }
  void TearDown() override {
    Restore("XDG_RUNTIME_DIR", savedRuntime_);
    Restore("TMPDIR", savedTmp_);
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }

  static void Save(const char* name, std::optional<std::string>& slot) {
    const char* value = std::getenv(name);
    if (value) slot = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      setenv(name, slot->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::string root_;
  std::optional<std::string> savedRuntime_, savedTmp_;
};

TEST_F(NamedMutexes, HeldByAChildProcessUntilItIsKilled) {
  MutexChild child = StartMutexChild("LumveyQT512");
  ASSERT_EQ(child.firstLine, "held");

  NamedMutexResult second = TryAcquireNamedMutex("LumveyQT512");
  EXPECT_EQ(second.status, MutexStatus::kHeld);
  EXPECT_FALSE(second.mutex.Held());
  // Another name is another mutex.
  EXPECT_EQ(TryAcquireNamedMutex("QT512AudioRecord").status, MutexStatus::kAcquired);

  KillMutexChild(child);  // SIGKILL: the child releases nothing itself
  NamedMutexResult after = TryAcquireNamedMutex("LumveyQT512");
  ASSERT_EQ(after.status, MutexStatus::kAcquired);
  EXPECT_TRUE(after.mutex.Held());
  EXPECT_EQ(after.mutex.Path(), root_ + "/LumveyQT512.lock");

  // Now this process holds it: a child cannot take it.
  MutexChild loser = StartMutexChild("LumveyQT512");
  EXPECT_EQ(loser.firstLine, "not held");
  KillMutexChild(loser);
}

TEST_F(NamedMutexes, OneHolderInsideAProcessAndReleaseHandsItOn) {
  NamedMutexResult first = TryAcquireNamedMutex("LumveyQT512");
  ASSERT_EQ(first.status, MutexStatus::kAcquired);
  EXPECT_EQ(TryAcquireNamedMutex("LumveyQT512").status, MutexStatus::kHeld);

  NamedMutex moved = std::move(first.mutex);  // ownership moves, the lock stays
  EXPECT_FALSE(first.mutex.Held());
  EXPECT_EQ(TryAcquireNamedMutex("LumveyQT512").status, MutexStatus::kHeld);

  moved.Release();
  EXPECT_EQ(TryAcquireNamedMutex("LumveyQT512").status, MutexStatus::kAcquired);
}

TEST_F(NamedMutexes, ProgramsStartedByTheHolderDoNotInheritTheLock) {
  NamedMutexResult held = TryAcquireNamedMutex("LumveyQT512");
  ASSERT_EQ(held.status, MutexStatus::kAcquired);
  // A program that outlives its starter (as the capture program may) must not keep the
  // program's single-instance lock.
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);  // the shell gets only the read end, as its input
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  char sh[] = "/bin/sh", c[] = "-c", script[] = "read line";
  char* argv[] = {sh, c, script, nullptr};
  pid_t pid = -1;
  // Until the shell has started, its copy of the descriptors (ours included) still exists;
  // this pipe's write end goes away with that copy, so reading it waits for the exec.
  int started[2];
  ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(started[1]);
  char byte;
  EXPECT_EQ(read(started[0], &byte, 1), 0);
  close(started[0]);

  held.mutex.Release();
  EXPECT_EQ(TryAcquireNamedMutex("LumveyQT512").status, MutexStatus::kAcquired);

  close(in[1]);  // the shell's read ends
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST_F(NamedMutexes, NamesThatCouldLeaveTheFolderAreRefused) {
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../LumveyQT512", "a/b", "with space", "tab\t", "caf\xc3\xa9",
                                 std::string(kMaxMutexNameLength + 1, 'x')}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TryAcquireNamedMutex(name).status, MutexStatus::kInvalidName);
  }
  for (const std::string& name : std::vector<std::string>{"LumveyQT512", "QT512AudioRecord", "a.b-c_d", std::string(kMaxMutexNameLength, 'y')}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TryAcquireNamedMutex(name).status, MutexStatus::kAcquired);
  }
}

TEST_F(NamedMutexes, WithoutARuntimeFolderAPrivateFolderIsMade) {
  setenv("TMPDIR", root_.c_str(), 1);
  const std::string expected = root_ + "/lumvey-" + std::to_string(geteuid()) + "/";
  // Unset, relative, or not a folder: the runtime folder does not count.
  const std::string notAFolder = root_ + "/file";
  { std::ofstream(notAFolder) << "x"; }
  for (const char* runtime : {static_cast<const char*>(nullptr), "relative/dir", notAFolder.c_str()}) {
    SCOPED_TRACE(runtime ? runtime : "(unset)");
    if (runtime) {
      setenv("XDG_RUNTIME_DIR", runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(LockFolder(), expected);
  }
  struct stat st {};
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  NamedMutexResult held = TryAcquireNamedMutex("LumveyQT512");
  ASSERT_EQ(held.status, MutexStatus::kAcquired);
  EXPECT_EQ(held.mutex.Path(), expected + "LumveyQT512.lock");
}

TEST_F(NamedMutexes, AFallbackFolderOthersControlIsRefused) {
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", root_.c_str(), 1);
  const std::string folder = root_ + "/lumvey-" + std::to_string(geteuid());
  const std::string elsewhere = root_ + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);

  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"open to everyone", [&] { mkdir(folder.c_str(), 0700); chmod(folder.c_str(), 0777); }},
      {"open to the group", [&] { mkdir(folder.c_str(), 0700); chmod(folder.c_str(), 0750); }},
      {"a symbolic link", [&] { symlink(elsewhere.c_str(), folder.c_str()); }},
      {"a file", [&] { std::ofstream(folder) << "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(folder, ec);
    c.make();
    int error = 0;
    EXPECT_EQ(LockFolder(&error), "");
    EXPECT_NE(error, 0);
    EXPECT_EQ(TryAcquireNamedMutex("LumveyQT512").status, MutexStatus::kNoFolder);
  }
  EXPECT_FALSE(fs::exists(elsewhere + "/LumveyQT512.lock"));

  if (geteuid() == 0) {  // only root can give a folder to another user
    std::error_code ec;
    fs::remove_all(folder, ec);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(TryAcquireNamedMutex("LumveyQT512").status, MutexStatus::kNoFolder);
  }
}

}  // namespace
}  // namespace lumvey::ipc::testing
