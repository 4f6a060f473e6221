#include "platform/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/unique_fd.h"

namespace lumvey::files {
namespace {

constexpr const char* kTemporaryMark = ".tmp-";
// More links in a row than this is a loop, as the kernel counts them.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool Fail(int* errorCode, int error) {
  if (errorCode != nullptr) *errorCode = error;
  return false;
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
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.Get());
}

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + kTemporaryMark + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

// The writer's process id of a temporary name "<target>.tmp-<pid>-<n>", or 0.
pid_t WriterOfTemporary(const std::string& name) {
  const auto mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return 0;
  const char* p = name.c_str() + mark + std::strlen(kTemporaryMark);
  char* end = nullptr;
  const long pid = std::strtol(p, &end, 10);
  if (end == p || *end != '-' || pid <= 0) return 0;
  const char* counter = end + 1;
  if (*counter == '\0') return 0;
  for (const char* c = counter; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
  }
  return static_cast<pid_t>(pid);
}

// The file a chain of symbolic links ends at (path itself when it is no link). Empty when
// the chain loops.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return {};
    target.resize(static_cast<size_t>(n));
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  errno = ELOOP;
  return {};
}

// A FIFO or character device takes the bytes as a stream. Opening without blocking means a
// FIFO that nobody reads is refused (ENXIO) instead of hanging the program.
bool WriteIntoNode(const std::string& path, const std::string& bytes, int* errorCode) {
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return Fail(errorCode, errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return Fail(errorCode, errno);
  if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) return Fail(errorCode, EINVAL);
  // Blocking from here on: a reader that is slow still gets every byte.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  if (!WriteAll(fd.Get(), bytes.data(), bytes.size())) return Fail(errorCode, errno);
  return true;
}

bool ReplaceRegularFile(const std::string& target, const std::string& bytes, int* errorCode) {
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  const std::string temp = TemporaryNameFor(target);
  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd) return Fail(errorCode, errno);
  // A file the user made private stays private.
  if (existed) ::fchmod(fd.Get(), old.st_mode & 07777);
  bool ok = WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0;
  int error = ok ? 0 : errno;
  if (!fd.Close() && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(errorCode, error);
  }
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& out, int& errorCode) {
  out.clear();
  errorCode = 0;
  // Look before opening: opening a FIFO waits for a writer, and opening some devices
  // has effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    errorCode = errno;
    return errorCode == ENOENT || errorCode == ENOTDIR ? ReadStatus::kNotFound : ReadStatus::kCannotOpen;
  }
  if (!S_ISREG(st.st_mode)) {
    errorCode = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return ReadStatus::kNotAFile;
  }
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    errorCode = errno;
    return errorCode == ENOENT ? ReadStatus::kNotFound : ReadStatus::kCannotOpen;
  }
  // The name may have been swapped for another node since the look.
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    errorCode = EINVAL;
    return ReadStatus::kNotAFile;
  }
  const auto expected = static_cast<size_t>(st.st_size);
  if (expected > kMaxReadBytes) {
    errorCode = EFBIG;
    return ReadStatus::kTooLarge;
  }
  out.resize(expected);
  size_t got = 0;
  while (got < expected) {
    const ssize_t n = ::read(fd.Get(), out.data() + got, expected - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      errorCode = n < 0 ? errno : 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  // A file that shrank while being read is not trusted: the text counts as empty.
  if (got != expected) {
    out.clear();
    return ReadStatus::kShortRead;
  }
  return ReadStatus::kOk;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, int* errorCode) {
  if (path.empty()) return Fail(errorCode, ENOENT);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return WriteIntoNode(path, bytes, errorCode);
    if (!S_ISREG(st.st_mode)) return Fail(errorCode, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  } else if (errno != ENOENT) {
    return Fail(errorCode, errno);
  }
  const std::string target = FollowLinks(path);
  if (target.empty()) return Fail(errorCode, errno != 0 ? errno : ELOOP);
  return ReplaceRegularFile(target, bytes, errorCode);
}

bool CopyFileAtomically(const std::string& source, const std::string& target) {
  std::string bytes;
  int error = 0;
  if (ReadWholeFile(source, bytes, error) != ReadStatus::kOk) return false;
  return ReplaceFileAtomically(target, bytes);
}

std::string SaveUnderFreeName(const std::string& wanted, const std::string& bytes) {
  // The bytes go to a temporary file first; link() then gives it a name only when that name
  // is free, so a name taken meanwhile by someone else is never replaced.
  const std::string temp = TemporaryNameFor(wanted);
  {
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd) return {};
    const bool ok = WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0;
    if (!fd.Close() || !ok) {
      ::unlink(temp.c_str());
      return {};
    }
  }
  std::string used;
  for (int n = 1; n <= 1000 && used.empty(); ++n) {
    const std::string name = n == 1 ? wanted : wanted + "." + std::to_string(n);
    if (::link(temp.c_str(), name.c_str()) == 0) used = name;
    else if (errno != EEXIST) break;
  }
  ::unlink(temp.c_str());
  if (!used.empty()) SyncFolder(FolderOf(used));
  return used;
}

size_t RemoveAbandonedTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  size_t removed = 0;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = WriterOfTemporary(entry->d_name);
    if (writer == 0 || writer == ::getpid()) continue;
    // A process that still runs (or that we may not signal) may still be writing.
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    if (::unlink((prefix + entry->d_name).c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DescribeError(int errorCode) {
  char buffer[256];
  // The GNU strerror_r returns the text (which may or may not be in buffer).
  return ::strerror_r(errorCode, buffer, sizeof buffer);
}

}  // namespace lumvey::files
