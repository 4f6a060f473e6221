#pragma once
// The advisory lock of a data folder. Every read-modify-write of the files in a device's
// folder (the profile list and the profile files) holds it, in the program and in
// lumveyctl alike, so two writers never interleave and neither loses the other's change.
// It is an flock() on "<folder>/.lumvey.lock": the kernel releases it when the holder
// dies, and it also keeps two threads of one process apart (each takes its own).
//
// Do not take it twice on one thread: the second take waits for the first forever.
#include <string>

#include "platform/files/unique_fd.h"

namespace lumvey::files {

inline constexpr const char* kFolderLockName = ".lumvey.lock";

class FolderLock {
 public:
  // Waits until the lock of folder is ours. Where the lock file can neither be opened nor
  // made (a read-only folder that never had one) the lock is not held: nobody can write
  // there, so readers go on without it and writers fail at their first write.
  static FolderLock Acquire(const std::string& folder);

  FolderLock(FolderLock&&) = default;
  FolderLock& operator=(FolderLock&&) = default;

  [[nodiscard]] bool Held() const { return m_fd.Valid(); }

 private:
  FolderLock() = default;
  UniqueFd m_fd;  // closing it releases the lock
};

}  // namespace lumvey::files
