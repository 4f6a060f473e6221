#pragma once
// Named mutexes between processes: a lock file held with flock(). The kernel drops the
// lock when its holder exits, however it exits, so a crashed copy never blocks the next
// one. The file itself stays (removing it would race with a process about to lock it).
//
// The lock files live in $XDG_RUNTIME_DIR when it names a folder of this user; otherwise
// in a private folder "<tmp>/lumvey-<uid>/" (tmp = $TMPDIR or /tmp), created with mode
// 0700. An existing fallback folder that is a symbolic link, belongs to another user or
// can be entered by others is refused: someone else could then take or fake our locks.
#include <string>
#include <string_view>

namespace lumvey::ipc {

enum class MutexStatus {
  kAcquired,
  kHeld,          // another holder has it (another process, or another handle here)
  kInvalidName,   // empty, longer than kMaxMutexNameLength, or not [A-Za-z0-9._-]
  kNoFolder,      // no usable folder for lock files
  kFailed,        // the lock file could not be opened or locked
};

inline constexpr std::size_t kMaxMutexNameLength = 128;

struct NamedMutexResult;
// Takes the mutex without waiting. Names such as "LumveyQT512" or "QT512AudioRecord".
[[nodiscard]] NamedMutexResult TryAcquireNamedMutex(std::string_view name);

// An owned named mutex; released when destroyed (or when the process ends). The lock's
// descriptor is close-on-exec, so programs started by the holder do not inherit it.
class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool Held() const { return m_fd >= 0; }
  const std::string& Path() const { return m_path; }
  void Release();

 private:
  friend NamedMutexResult TryAcquireNamedMutex(std::string_view name);
  int m_fd = -1;
  std::string m_path;
};

struct NamedMutexResult {
  MutexStatus status = MutexStatus::kFailed;
  NamedMutex mutex;   // held only when status is kAcquired
  int errorCode = 0;  // errno of the failing call, for kNoFolder and kFailed
};

// The folder that holds the lock files (ends in '/'), creating the fallback folder when
// needed; empty when none is usable (errno-style code in *errorCode when given).
std::string LockFolder(int* errorCode = nullptr);

}  // namespace lumvey::ipc
