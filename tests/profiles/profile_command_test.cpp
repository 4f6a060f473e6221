/*
 * Drives RunProfileCommand with argument lists, as a command line would, and checks its exit code
 * and the text it writes to its output and error streams. The fixture points XDG_DATA_HOME at the
 * temporary folder and LUMVEY_DEFAULT_DATA at the source defaults before each test, and unsets
 * both afterwards. Each device's profiles therefore land under LumveyQT512 inside the temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "profiles/profile_command.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

class ProfileCommandTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    setenv("XDG_DATA_HOME", WideToUtf8(Folder()).c_str(), 1);
    setenv("LUMVEY_DEFAULT_DATA", WideToUtf8(SourceDefaults()).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("LUMVEY_DEFAULT_DATA");
    TempFolderTest::TearDown();
  }
  // Empties both streams before each call, so every check reads only the text of the latest
  // command.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunProfileCommand(args, out_, err_);
  }
  std::ostringstream out_, err_;
};

}  // namespace

// Takes the keyboard folder through every action. The first list creates ProfileList.ini and marks
// profile1 selected with '*'. New adds profile2 unselected, so it has to be selected before rename
// and copy act on it, and the copy lands at 2. Importing Game.json finds 'Game' taken and becomes
// 'Game(1)'. Deleting Game at 1 moves the selection to its predecessor 0 and shifts 'Game copy' up
// to 1.
TEST_F(ProfileCommandTest, RunsEveryOperationOnAFreshFolder) {
  ASSERT_EQ(Run({"list", "--device", "keyboard"}), 0) << err_.str();
  EXPECT_EQ(out_.str().rfind("* 0  profile1  [", 0), 0u) << out_.str();
  const std::wstring folder = Folder() + L"LumveyQT512/keyboard/";
  EXPECT_TRUE(Exists(folder + L"ProfileList.ini"));
  ASSERT_EQ(Run({"new", "--device", "keyboard"}), 0);
  EXPECT_NE(out_.str().find("  1  profile2\n"), std::string::npos);
  ASSERT_EQ(Run({"select", "1", "--device", "keyboard"}), 0);
  EXPECT_NE(out_.str().find("* 1  profile2"), std::string::npos);
  ASSERT_EQ(Run({"rename", "Game", "--device", "keyboard"}), 0);
  ASSERT_EQ(Run({"copy", "--device", "keyboard"}), 0);
  EXPECT_NE(out_.str().find("  2  Game copy\n"), std::string::npos);
  ASSERT_EQ(Run({"export", WideToUtf8(Path(L"Game.json")), "--device", "keyboard"}), 0);
  ASSERT_EQ(Run({"import", WideToUtf8(Path(L"Game.json")), "--device", "keyboard"}), 0);
  EXPECT_NE(out_.str().find("  3  Game(1)\n"), std::string::npos);
  ASSERT_EQ(Run({"reset", "--device", "keyboard"}), 0);
  ASSERT_EQ(Run({"delete", "--device", "keyboard"}), 0);
  EXPECT_EQ(out_.str().rfind("* 0  profile1  [", 0), 0u) << out_.str();
  EXPECT_NE(out_.str().find("  1  Game copy\n"), std::string::npos);
  EXPECT_EQ(out_.str().find("Game\n"), std::string::npos);
}

// Exit code 2 marks a command line that cannot be understood, and 1 an action that was understood
// but refused. "0x" gets the same range message as "7", so text after a number is refused rather
// than read as 0. Every case shares the mouse folder, which holds only profile1, hence "from 0 to
// 0" and "last profile".
TEST_F(ProfileCommandTest, BadInputGetsAMessageAndNonZeroExit) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{}, 2, "usage"},
      {{"list"}, 2, "which device"},
      {{"list", "--device", "toaster"}, 2, "unknown device"},
      {{"fly", "--device", "mouse"}, 2, "unknown profile action"},
      {{"select", "--device", "mouse"}, 2, "takes one argument"},
      {{"select", "7", "--device", "mouse"}, 2, "from 0 to 0"},
      {{"select", "0x", "--device", "mouse"}, 2, "from 0 to 0"},
      {{"delete", "--device", "mouse"}, 1, "last profile"},
      {{"rename", " ", "--device", "mouse"}, 1, "blank"},
      {{"import", "/nonexistent/x.json", "--device", "mouse"}, 1, "not a profile file"},
      {{"export", "/nonexistent/dir/x.json", "--device", "mouse"}, 1, "could not export"},
      {{"list", "--device"}, 2, "needs a device"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
  // With a second profile added, the selection stays on profile1, and renaming it to PROFILE1 is
  // still expected to exit with 1 and the message "already has the name".
  ASSERT_EQ(Run({"new", "--device", "mouse"}), 0);
  EXPECT_EQ(Run({"rename", "PROFILE1", "--device", "mouse"}), 1);
  EXPECT_NE(err_.str().find("already has the name"), std::string::npos);
}
