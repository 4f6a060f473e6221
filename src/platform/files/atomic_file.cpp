#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace lumvey::files {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; failure here does not undo the replacement.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& out, int& errorCode) {
  out.clear();
  errorCode = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errorCode = errno;
    return ReadStatus::kCannotOpen;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    errorCode = errno != 0 ? errno : EISDIR;
    ::close(fd);
    return ReadStatus::kCannotOpen;
  }
  const auto expected = static_cast<size_t>(st.st_size);
  if (expected > kMaxReadBytes) {
    ::close(fd);
    errorCode = EFBIG;
    return ReadStatus::kTooLarge;
  }
  out.resize(expected);
  size_t got = 0;
  while (got < expected) {
    const ssize_t n = ::read(fd, out.data() + got, expected - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      errorCode = n < 0 ? errno : 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // A file that shrank while being read is not trusted: the text counts as empty.
  if (got != expected) {
    out.clear();
    return ReadStatus::kShortRead;
  }
  return ReadStatus::kOk;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temp = TemporaryNameFor(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

bool CopyFileAtomically(const std::string& source, const std::string& target) {
  std::string bytes;
  int error = 0;
  if (ReadWholeFile(source, bytes, error) != ReadStatus::kOk) return false;
  return ReplaceFileAtomically(target, bytes);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace lumvey::files
