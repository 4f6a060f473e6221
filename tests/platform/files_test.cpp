// Whole-file reads and replacements on what users really point them at: links, FIFOs,
// devices, directories, huge files, and the leftovers of writers that were killed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/files/atomic_file.h"
#include "tests/common/fifo_reader.h"
#include "tests/common/temp_folder.h"

namespace lumvey::files {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder; names are appended straight onto dir_ (dir_ +
// "synced"), and the later count of entries in dir_ shows they land inside the folder, so the
// tests rely on Path() ending in a separator.
class FilesTest : public ::testing::Test {
 protected:
  // An empty path would turn every dir_ + name into a path relative to the working directory, so
  // the test stops before touching anything.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  // Binary mode keeps bytes exactly as written, so comparisons with the expected contents are byte
  // for byte.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The unnamed ofstream is closed at the end of the statement, so the file is complete before the
  // next line replaces or reads it.
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  test::TempFolder folder_{"lumvey_files_"};
  // Members are initialised in declaration order, so folder_ exists before its Path() is copied
  // here.
  const std::string dir_ = folder_.Path();
};

// "relative" resolves against its own directory, "chain" needs two hops, and "dangling" names a
// file that does not exist yet; in each case the final target must be written while the link
// itself stays a link.
TEST_F(FilesTest, ReplacementGoesThroughLinksAndKeepsThem) {
  fs::create_directories(dir_ + "synced");
  Write(dir_ + "synced/real", "old");
  fs::create_symlink("synced/real", dir_ + "relative");
  fs::create_symlink(dir_ + "relative", dir_ + "chain");
  fs::create_symlink("synced/not-yet", dir_ + "dangling");
  // Each pass writes its own name as the contents, so reading "chain" back proves the write went
  // through both hops to the same real file.
  for (const char* name : {"relative", "chain"}) {
    ASSERT_TRUE(ReplaceFileAtomically(dir_ + name, name)) << name;
    EXPECT_TRUE(fs::is_symlink(dir_ + name)) << name;
    EXPECT_EQ(Read(dir_ + "synced/real"), name);
  }
  ASSERT_TRUE(ReplaceFileAtomically(dir_ + "dangling", "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ + "dangling"));
  EXPECT_EQ(Read(dir_ + "synced/not-yet"), "new");
  // The link points at itself, so resolving it can never end.
  fs::create_symlink("loop", dir_ + "loop");
  int error = 0;
  EXPECT_FALSE(ReplaceFileAtomically(dir_ + "loop", "x", &error));
  EXPECT_EQ(error, ELOOP);
}

// A FIFO with no reader must fail at once with ENXIO; once a reader is there, the bytes are
// streamed into it and the node stays a FIFO. A character device is written into, and a directory
// is refused with EISDIR and left in place.
TEST_F(FilesTest, StreamsAreWrittenIntoAndOtherNodesRefused) {
  const std::string fifo = dir_ + "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int error = 0;
  EXPECT_FALSE(ReplaceFileAtomically(fifo, "nobody reads", &error));  // refused, not waited for
  EXPECT_EQ(error, ENXIO);
  test::FifoReader reader(fifo);
  EXPECT_TRUE(test::WriteOnceReaderIsThere([&] { return ReplaceFileAtomically(fifo, "streamed"); }));
  EXPECT_EQ(reader.Take(), "streamed");
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(ReplaceFileAtomically("/dev/null", "into a device"));
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  fs::create_directories(dir_ + "folder");
  EXPECT_FALSE(ReplaceFileAtomically(dir_ + "folder", "x", &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(fs::is_directory(dir_ + "folder"));
}

TEST_F(FilesTest, ReadsRefuseNodesThatAreNotFilesWithoutBlocking) {
  ASSERT_EQ(mkfifo((dir_ + "fifo").c_str(), 0600), 0);
  Write(dir_ + "huge", "");
  // This is the smallest size past kMaxReadBytes, so it is the first size that must be refused as
  // too large.
  ASSERT_EQ(truncate((dir_ + "huge").c_str(), off_t(kMaxReadBytes) + 1), 0);
  Write(dir_ + "file", "bytes");
  const struct {
    std::string path;
    ReadStatus status;
    int error;
  } cases[] = {
      {dir_ + "fifo", ReadStatus::kNotAFile, EINVAL},   {"/dev/zero", ReadStatus::kNotAFile, EINVAL},
      {dir_, ReadStatus::kNotAFile, EISDIR},            {dir_ + "missing", ReadStatus::kNotFound, ENOENT},
      {dir_ + "file/x", ReadStatus::kNotFound, ENOTDIR}, {dir_ + "huge", ReadStatus::kTooLarge, EFBIG},
      {dir_ + "file", ReadStatus::kOk, 0},
  };
  for (const auto& c : cases) {
    // The "stale" text and the -1 error show that every outcome sets both outputs, and that a
    // failure leaves out empty.
    std::string out = "stale";
    int error = -1;
    EXPECT_EQ(ReadWholeFile(c.path, out, error), c.status) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(out, c.status == ReadStatus::kOk ? "bytes" : "") << c.path;
  }
}

// The first save takes the wanted name; each later one adds ".2", ".3" and so on, never ".1", and
// earlier files keep their contents.
TEST_F(FilesTest, SavingUnderAFreeNameNeverReplacesAKeptFile) {
  const std::string wanted = dir_ + "list.unreadable";
  EXPECT_EQ(SaveUnderFreeName(wanted, "one"), wanted);
  EXPECT_EQ(SaveUnderFreeName(wanted, "two"), wanted + ".2");
  EXPECT_EQ(SaveUnderFreeName(wanted, "three"), wanted + ".3");
  EXPECT_EQ(Read(wanted), "one");
  EXPECT_EQ(Read(wanted + ".2"), "two");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);  // no temporaries
}

// Only temporaries whose writer has ended go: one being written right now stays.
TEST_F(FilesTest, TemporariesOfKilledWritersAreRemoved) {
  // The child exits at once and is reaped, so its pid belongs to a writer that has ended.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = dir_ + "p.Json.tmp-" + std::to_string(gone) + "-0";
  const std::string live = dir_ + "p.Json.tmp-" + std::to_string(getpid()) + "-7";
  const std::string parent = dir_ + "q.Json.tmp-" + std::to_string(getppid()) + "-1";
  for (const auto& p : {dead, live, parent, dir_ + "p.Json", dir_ + "notes.tmp-x-1"}) Write(p, "x");
  EXPECT_EQ(RemoveAbandonedTemporaries(dir_), 1u);
  EXPECT_FALSE(fs::exists(dead));
  for (const auto& p : {live, parent, dir_ + "p.Json", dir_ + "notes.tmp-x-1"}) EXPECT_TRUE(fs::exists(p)) << p;
}

}  // namespace
}  // namespace lumvey::files
