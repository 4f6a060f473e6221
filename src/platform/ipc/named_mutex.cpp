/*
 * Takes inter-process mutexes as flock() locks on files named "<name>.lock" in a per-user folder.
 * TryAcquireNamedMutex validates the name and asks LockFolder for the folder, trying the runtime
 * folder first and the private fallback second. It then opens the file without following links and
 * tries a non-blocking exclusive lock. On success the descriptor and path move into the returned
 * NamedMutex. That object alone owns the descriptor: moves hand it over and leave -1 behind, and
 * Release or the destructor closes it, which drops the lock.
 */
#include "platform/ipc/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace lumvey::ipc {
namespace {

// Accepts e.g. "QT512AudioRecord" and rejects "a/b" because of the slash, so a name cannot point
// outside the lock folder. It also rejects "." and "..", whose characters alone would pass.
bool IsValidMutexName(std::string_view name) {
  if (name.empty() || name.size() > kMaxMutexNameLength) return false;
  if (name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// $XDG_RUNTIME_DIR counts only when it is an absolute path to a folder of this user.
std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  // A relative or missing value falls through to the private folder.
  if (!dir || dir[0] != '/') return {};
  struct stat st {};
  if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
  std::string folder(dir);
  if (folder.back() != '/') folder += '/';
  return folder;
}

// "<tmp>/lumvey-<uid>/", created private; an existing one must be a real folder of ours
// that nobody else can enter.
std::string PrivateFolder(int* errorCode) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  folder += "lumvey-" + std::to_string(geteuid());
  // EEXIST is not an error: a folder left by an earlier run is reused, but only after the checks
  // below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    if (errorCode) *errorCode = errno;
    return {};
  }
  struct stat st {};
  // lstat is used, not stat, so a symbolic link in the folder's place is seen as a link and fails
  // S_ISDIR below.
  if (lstat(folder.c_str(), &st) != 0) {
    if (errorCode) *errorCode = errno;
    return {};
  }
  // Any group or other permission bit is refused. For example, mode 0755 gives 0755 & 077 = 055,
  // so the result is EPERM.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    if (errorCode) *errorCode = EPERM;
    return {};
  }
  return folder + '/';
}

}  // namespace

NamedMutex::~NamedMutex() { Release(); }

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    // Drops this object's own lock before taking over the other's descriptor.
    Release();
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
  }
  return *this;
}

void NamedMutex::Release() {
  if (m_fd >= 0) close(m_fd);  // closing the only descriptor drops the flock
  // Reset so that a second Release or the destructor does not close the descriptor again.
  m_fd = -1;
}

std::string LockFolder(int* errorCode) {
  // Cleared first, so a caller reading *errorCode after a success from the runtime folder sees 0.
  if (errorCode) *errorCode = 0;
  std::string folder = RuntimeFolder();
  return folder.empty() ? PrivateFolder(errorCode) : folder;
}

NamedMutexResult TryAcquireNamedMutex(std::string_view name) {
  NamedMutexResult result;
  if (!IsValidMutexName(name)) {
    result.status = MutexStatus::kInvalidName;
    return result;
  }
  const std::string folder = LockFolder(&result.errorCode);
  if (folder.empty()) {
    result.status = MutexStatus::kNoFolder;
    return result;
  }
  std::string path = folder + std::string(name) + ".lock";
  // O_NOFOLLOW: a planted symbolic link must not make us create or lock another file.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    result.status = MutexStatus::kFailed;
    result.errorCode = errno;
    return result;
  }
  int rc;
  // A signal interrupting flock is retried; any other failure ends the attempt.
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    close(fd);
    // EWOULDBLOCK means another open file holds the lock. That gives kHeld with errorCode 0, not a
    // failure.
    result.status = error == EWOULDBLOCK ? MutexStatus::kHeld : MutexStatus::kFailed;
    result.errorCode = error == EWOULDBLOCK ? 0 : error;
    return result;
  }
  result.status = MutexStatus::kAcquired;
  result.mutex.m_fd = fd;
  result.mutex.m_path = std::move(path);
  return result;
}

}  // namespace lumvey::ipc
