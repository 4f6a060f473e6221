// A writer killed in the middle of a save leaves a file that loads: the old tree or the
// new one, never a torn mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "profiles/json_file.h"
#include "test_support.h"

using namespace profiles_test;

using CrashSafetyTest = TempFolderTest;

TEST_F(CrashSafetyTest, KilledWriterLeavesALoadableFile) {
  const std::wstring path = Path(L"profile.Json");
  Json::Value big(Json::objectValue);
  for (int i = 0; i < 3000; ++i) big["KeyList"][i]["Assignment"] = i;
  big["Generation"] = 0;
  ASSERT_TRUE(SaveJsonValue(path, big));
  for (int round = 0; round < 8; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int g = 1;; ++g) {
        big["Generation"] = g;
        static_cast<void>(SaveJsonValue(path, big));  // killed at any moment: no result to see
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const Json::Value loaded = LoadJsonValue(path);
    ASSERT_TRUE(loaded.isObject()) << "round " << round;
    EXPECT_EQ(loaded["KeyList"].size(), 3000u);
  }
}
