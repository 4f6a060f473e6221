// `lumveyctl profile` in-process: every action, its messages and exit statuses, and what it
// does when the data folder cannot be written.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

#include "cli_test_support.h"
#include "tests/common/fifo_reader.h"
#include "tests/profiles/test_support.h"

using namespace profiles_test;
using lumvey::cli::testing::CliResult;
using lumvey::cli::testing::RunCli;

namespace {

// Fixture that points both data locations at the test's own temporary folder through the
// environment, so every RunCli call in a test reads and writes only there and tests cannot see
// each other's profiles.
class ProfileCommandTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The overwrite flag 1 replaces any value inherited from the shell, so a developer's real
    // profile data is never touched.
    setenv("XDG_DATA_HOME", WideToUtf8(Folder()).c_str(), 1);
    setenv("LUMVEY_DEFAULT_DATA", WideToUtf8(SourceDefaults()).c_str(), 1);
  }
  void TearDown() override {
    // Unset before the base teardown so nothing later in the process inherits paths into a folder
    // that is about to be removed.
    unsetenv("XDG_DATA_HOME");
    unsetenv("LUMVEY_DEFAULT_DATA");
    TempFolderTest::TearDown();
  }
  // Builds the argument list with the operand before the option: Profile("select", "keyboard",
  // "1") gives {"profile", "select", "1", "--device", "keyboard"}. An empty operand is left out,
  // so a blank argument has to go through RunCli directly, as the rename " " case does.
  static CliResult Profile(const std::string& action, const std::string& device = "keyboard",
                           const std::string& operand = "") {
    std::vector<std::string> args = {"profile", action};
    if (!operand.empty()) args.push_back(operand);
    args.insert(args.end(), {"--device", device});
    return RunCli(args);
  }
  // Folder() already ends in '/', so "keyboard" yields "<folder>LumveyQT512/keyboard/". Callers
  // pass the folder name as stored ("MousePad", "HD"), not the name typed on the command line.
  std::string DeviceFolder(const std::string& model = "keyboard") const {
    return WideToUtf8(Folder()) + "LumveyQT512/" + model + "/";
  }
  // Every file of the device folder with its bytes (the lock file is empty and stays).
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by file name in a sorted map, so comparing two snapshots with == checks the same set
    // of names and the same bytes in each file; the listing is not recursive.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(DeviceFolder())) {
      files[e.path().filename().string()] = ReadText(Utf8ToWide(e.path().string()));
    }
    return files;
  }
};

// Walks the list: new adds profile2, select 1 picks it, and rename makes it "Game". Copy adds
// "Game copy" at 2, and importing the export adds "Game(1)" at 3 because "Game" is taken. The
// final delete removes "Game" at 1, so "Game copy" moves to 1 and the star returns to 0.
TEST_F(ProfileCommandTest, RunsEveryOperationOnAFreshFolder) {
  CliResult r = Profile("list");
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 is a starts-with test: the selected line opens with "* " and ends with
  // the bracketed identifier.
  EXPECT_EQ(r.out.rfind("* 0  profile1  [", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");  // a first use is no news
  EXPECT_TRUE(std::filesystem::exists(DeviceFolder() + "ProfileList.ini"));
  ASSERT_EQ(Profile("new").status, 0);
  ASSERT_EQ((r = Profile("select", "keyboard", "1")).status, 0);
  EXPECT_NE(r.out.find("* 1  profile2"), std::string::npos);
  ASSERT_EQ(Profile("rename", "keyboard", "Game").status, 0);
  ASSERT_EQ((r = Profile("copy")).status, 0);
  EXPECT_NE(r.out.find("  2  Game copy\n"), std::string::npos);
  const std::string exported = WideToUtf8(Path(L"Game.json"));
  ASSERT_EQ(Profile("export", "keyboard", exported).status, 0);
  ASSERT_EQ((r = Profile("import", "keyboard", exported)).status, 0);
  EXPECT_NE(r.out.find("  3  Game(1)\n"), std::string::npos);
  ASSERT_EQ(Profile("reset").status, 0);
  ASSERT_EQ((r = Profile("delete")).status, 0);
  EXPECT_EQ(r.out.rfind("* 0  profile1  [", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("  1  Game copy\n"), std::string::npos);
  // "Game\n" cannot match the "Game copy\n" or "Game(1)\n" lines, so it finds only a surviving
  // "Game" entry.
  EXPECT_EQ(r.out.find("Game\n"), std::string::npos);
}

// The list printed after an operation is the list as stored: new records the new profile
// as the selection, so the star and the identifier are the new profile's.
TEST_F(ProfileCommandTest, NewPrintsTheSelectionAsStored) {
  // The first list creates ProfileList.ini, so new works on a stored list rather than a fresh one.
  ASSERT_EQ(Profile("list").status, 0);
  const CliResult r = Profile("new");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json::Value list = LoadJsonValue(Utf8ToWide(DeviceFolder() + "ProfileList.ini"));
  ASSERT_EQ(list["profileselect"].asInt(), 1);
  // Exact output: unselected lines are indented two spaces and carry no identifier; only the
  // starred line shows the UUID read back from the file.
  EXPECT_EQ(r.out, "  0  profile1\n* 1  profile2  [" + list["profilelist"][1]["profileUUID"].asString() + "]\n");
}

// Usage errors exit 2 and refused operations exit 1. Every message starts with "lumveyctl: ", and
// a failing run prints nothing on stdout. With one profile the valid range is 0 to 0, so both "7"
// and the non-number "0x" get the range message.
TEST_F(ProfileCommandTest, BadInputGetsAMessageAndTheRightExitStatus) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"profile"}, 2, "missing argument"},
      {{"profile", "list"}, 2, "which device"},
      {{"profile", "list", "--device", "toaster"}, 2, "unknown device 'toaster'"},
      {{"profile", "fly", "--device", "mouse"}, 2, "unknown profile action 'fly'"},
      {{"profile", "select", "--device", "mouse"}, 2, "takes one argument (N)"},
      {{"profile", "list", "extra", "--device", "mouse"}, 2, "takes no argument"},
      {{"profile", "select", "7", "--device", "mouse"}, 2, "from 0 to 0"},
      {{"profile", "select", "0x", "--device", "mouse"}, 2, "from 0 to 0"},
      {{"profile", "list", "--device"}, 2, "needs a value"},
      {{"profile", "list", "--device", "mouse", "--hex", "01"}, 2, "unknown option '--hex' for profile"},
      {{"profile", "list", "--colour", "red"}, 2, "unknown option '--colour'"},
      {{"profile", "delete", "--device", "mouse"}, 1, "the last profile cannot be deleted"},
      {{"profile", "rename", " ", "--device", "mouse"}, 1, "cannot be blank"},
      {{"profile", "rename", "two\nlines", "--device", "mouse"}, 1, "control characters"},
      {{"profile", "rename", std::string(65, 'n'), "--device", "mouse"}, 1, "at most 64 characters"},
      {{"profile", "import", "/nonexistent/x.json", "--device", "mouse"}, 1, "no such file"},
      {{"profile", "export", "/nonexistent/dir/x.json", "--device", "mouse"}, 1, "nothing was saved"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("lumveyctl: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Stdout is only checked on failure, since some cases may also succeed.
    if (r.status != 0) {
      EXPECT_EQ(r.out, "") << c.message;
    }
  }
  ASSERT_EQ(Profile("new", "mouse").status, 0);
  // The existing name is "profile1", so the clash check treats names that differ only in letter
  // case as the same.
  const CliResult taken = Profile("rename", "mouse", "PROFILE1");  // profile2 is selected now
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find("already has the name"), std::string::npos);
}

// Device names match whatever their letter case. "--device=X" and "--device X" are equivalent, and
// the option may come before the subcommand. Each receiver shares its cable device's folder, and
// the headset's folder is "HD". "profile --help" and "help profile" print the same text.
TEST_F(ProfileCommandTest, DeviceNamesAndOptionFormsAreTheSameForEveryCommand) {
  const struct {
    std::vector<std::string> args;
    const char* folder;
  } cases[] = {
      {{"profile", "list", "--device=MousePad"}, "MousePad"},
      {{"profile", "list", "--device", "mousepad"}, "MousePad"},
      {{"--device", "headset", "profile", "list"}, "HD"},
      {{"profile", "list", "--device=HD"}, "HD"},
      {{"profile", "list", "--device", "keyboard-receiver"}, "keyboard"},
      {{"profile", "list", "--device", "Mouse-Receiver"}, "mouse"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, 0) << c.folder << ": " << r.err;
    EXPECT_TRUE(std::filesystem::exists(DeviceFolder(c.folder) + "ProfileList.ini")) << c.folder;
  }
  const CliResult help = RunCli({"profile", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: lumveyctl profile ACTION [ARG] --device NAME\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("rename NAME"), std::string::npos);
  EXPECT_EQ(RunCli({"help", "profile"}).out, help.out);
}

// LumveyQT512 is a plain file: no folder can be made, and every operation says so.
TEST_F(ProfileCommandTest, EveryOperationFailsLoudlyWhenTheDataFolderCannotBeMade) {
  // A regular file sits where the folder must be created, so every attempt to make the device
  // folder fails.
  WriteText(Path(L"LumveyQT512"), "not a folder");
  // The import file is valid enough to get past reading, so the import case fails at saving, as
  // every other one does.
  WriteText(Path(L"import.json"), R"({"profilename": "x", "profileUUID": "y"})");
  const std::string import = WideToUtf8(Path(L"import.json"));
  const std::vector<std::vector<std::string>> operations = {
      {"new"}, {"copy"}, {"rename", "X"}, {"delete"}, {"select", "0"}, {"import", import}, {"reset"}, {"list"}};
  for (const auto& op : operations) {
    const CliResult r = Profile(op[0], "keyboard", op.size() > 1 ? op[1] : "");
    EXPECT_EQ(r.status, 1) << op[0];
    EXPECT_EQ(r.out, "") << op[0];
    EXPECT_NE(r.err.find("lumveyctl: nothing was saved: "), std::string::npos) << op[0] << ": " << r.err;
  }
  // The blocking file keeps its content: no operation removed or replaced it to make room for a
  // folder.
  EXPECT_EQ(ReadText(Path(L"LumveyQT512")), "not a folder");
}

// Writes that fail in a folder that exists (here every write past 0 bytes fails, as on a
// full disk) leave each file as it was and exit 1.
TEST_F(ProfileCommandTest, AFailedWriteLeavesTheFilesAsTheyWere) {
  // Profile data must exist before the limit, so each operation has files it could overwrite.
  ASSERT_EQ(Profile("new").status, 0);
  WriteText(Path(L"import.json"), R"({"profilename": "x", "profileUUID": "y"})");
  const auto before = Snapshot();
  const std::vector<std::vector<std::string>> operations = {
      {"new"}, {"copy"}, {"rename", "X"}, {"delete"}, {"select", "0"}, {"import", WideToUtf8(Path(L"import.json"))},
      {"reset"}};
  for (const auto& op : operations) {
    // Each operation runs in a child process because the file-size limit applies to the whole
    // process and would also break the parent's later writes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Going past RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default; ignored, the
      // write call fails with EFBIG instead, and the CLI must handle that.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit none{0, 0};
      // Soft and hard limits of 0 bytes: any write that extends a file fails, while opening or
      // truncating still works.
      setrlimit(RLIMIT_FSIZE, &none);
      const CliResult r = Profile(op[0], "keyboard", op.size() > 1 ? op[1] : "");
      const bool saidSo = r.out.empty() && r.err.find("nothing was saved") != std::string::npos;
      // _exit skips exit handlers and static destructors of the copied test runner. A pass is 0;
      // otherwise 10 + status, so a run that exits 0 shows as 10 and one that exits 1 without the
      // message shows as 11.
      _exit(r.status == 1 && saidSo ? 0 : 10 + r.status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << op[0] << ": " << WEXITSTATUS(status);
    // Checked in the parent after each child, so each operation is judged on the files left by the
    // ones before it.
    EXPECT_EQ(Snapshot(), before) << op[0];
  }
}

// A broken list is renamed aside, first to ".unreadable", then to ".unreadable.2" because the
// first name is taken. A fresh list is written and printed, and the run still exits 0.
TEST_F(ProfileCommandTest, UnreadableListsAreKeptNumberedAndReported) {
  ASSERT_EQ(Profile("list").status, 0);
  for (const char* kept : {"ProfileList.ini.unreadable", "ProfileList.ini.unreadable.2"}) {
    // The broken content embeds the name it is expected to be kept under, so the later read shows
    // which file holds which copy.
    WriteText(Utf8ToWide(DeviceFolder() + "ProfileList.ini"), std::string("{ broken ") + kept);
    const CliResult r = Profile("list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("* 0  profile1  [", 0), 0u);
    EXPECT_NE(r.err.find(std::string("could not be read; it is kept as ") + DeviceFolder() + kept), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadText(Utf8ToWide(DeviceFolder() + kept)), std::string("{ broken ") + kept);
  }
  // Well-formed JSON with an empty profile list is a separate case from unreadable JSON and gets
  // its own message.
  WriteText(Utf8ToWide(DeviceFolder() + "ProfileList.ini"), R"({"profilelist": [], "profileselect": 0})");
  const CliResult empty = Profile("list");
  EXPECT_NE(empty.err.find("held no profile; a fresh list"), std::string::npos) << empty.err;
}

TEST_F(ProfileCommandTest, ImportRefusesWhatIsNotAProfileFileWithoutBlocking) {
  ASSERT_EQ(Profile("list").status, 0);
  const std::string fifo = WideToUtf8(Path(L"pipe.json"));
  // A FIFO with no writer: opening it for reading would block, so the import must detect the file
  // type before reading it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = WideToUtf8(Path(L"big.json"));
  WriteText(Utf8ToWide(big), "");
  // 65 MiB, 68157440 bytes; truncate extends the file without writing data, so the size check has
  // to refuse it before reading it.
  ASSERT_EQ(truncate(big.c_str(), 65 * 1024 * 1024), 0);  // sparse: larger than any data file
  WriteText(Path(L"text.json"), "just words");
  // Creates the mouse folder so a mouse profile can be exported and then offered to the keyboard.
  ASSERT_EQ(Profile("list", "mouse").status, 0);
  ASSERT_EQ(Profile("export", "mouse", WideToUtf8(Path(L"mouse.json"))).status, 0);
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {WideToUtf8(Path(L"missing.json")), "no such file"},
      {WideToUtf8(Folder()), "a directory"},
      {fifo, "a FIFO, device or socket"},
      {"/dev/null", "a FIFO, device or socket"},
      {big, "too large"},
      {WideToUtf8(Path(L"text.json")), "not a profile file"},
      {WideToUtf8(Path(L"mouse.json")), "a mouse profile cannot be used for a keyboard"},
  };
  for (const auto& c : cases) {
    const CliResult r = Profile("import", "keyboard", c.file);
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find("cannot import '" + c.file + "': "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // After every refused import the keyboard list still has its single profile.
  EXPECT_EQ(LoadJsonValue(Utf8ToWide(DeviceFolder() + "ProfileList.ini"))["profilelist"].size(), 1u);
}

// Export into a FIFO (a pipe to another program, /dev/stdout) streams the profile into it
// and leaves the node alone; a FIFO that nobody reads is refused instead of waited for.
TEST_F(ProfileCommandTest, ExportStreamsIntoAFifoAndNeverReplacesIt) {
  ASSERT_EQ(Profile("list").status, 0);
  const std::string fifo = WideToUtf8(Path(L"pipe.json"));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // With no reader the export must fail rather than hang; the message matches the other failed
  // saves.
  const CliResult unread = Profile("export", "keyboard", fifo);
  EXPECT_EQ(unread.status, 1);
  EXPECT_NE(unread.err.find("nothing was saved"), std::string::npos) << unread.err;

  // The reader thread blocks in open until a writer opens the FIFO.
  lumvey::test::FifoReader reader(fifo);
  CliResult r;
  // The retry covers the moment before the reader thread has opened the FIFO. r holds the last
  // attempt, so a failure shows its stderr.
  EXPECT_TRUE(lumvey::test::WriteOnceReaderIsThere([&] { return (r = Profile("export", "keyboard", fifo)).status == 0; }))
      << r.err;
  // Take joins the thread once the export closes the FIFO, so the whole profile has arrived before
  // it is parsed.
  EXPECT_EQ(ParseJsonText(reader.Take())["profilename"].asString(), "profile1");
  struct stat st {};
  // lstat does not follow links: the path must still be the FIFO node, not a regular file left by
  // a write-and-rename save.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
