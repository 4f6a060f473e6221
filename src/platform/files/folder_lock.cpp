#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace lumvey::files {

FolderLock FolderLock::Acquire(const std::string& folder) {
  const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + kFolderLockName;
  FolderLock lock;
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  // flock needs no write access: a lock file made earlier serves a folder that is read-only now.
  if (!fd) fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) return lock;
  int rc;
  do {
    rc = ::flock(fd.Get(), LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) lock.m_fd = std::move(fd);
  return lock;
}

}  // namespace lumvey::files
