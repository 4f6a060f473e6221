#include "device_link/device_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files/data_folders.h"
#include "platform/hid/hidraw_sysfs.h"
#include "platform/text/utf8.h"
#include "platform/trace/trace.h"

namespace lumvey::link {
namespace {

using Clock = std::chrono::steady_clock;

// $XDG_RUNTIME_DIR counts only when it is an absolute path to a folder of this user.
std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir == nullptr || dir[0] != '/') return {};
  struct stat st {};
  if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  std::string folder(dir);
  if (folder.back() != '/') folder += '/';
  return folder;
}

// "<data folder>/locks/", made with mode 0700; an existing one must be a real folder of
// ours that nobody else can enter, or someone else could take or fake our turns.
std::string PrivateFolder() {
  const std::wstring data = files::DataFolderLocation();
  if (data.empty() || !files::EnsureFolder(data)) return {};
  const std::string folder = text::ToUtf8(data) + "locks";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    return {};
  }
  return folder + "/";
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

std::string DeviceLockFolder() {
  const std::string runtime = RuntimeFolder();
  return runtime.empty() ? PrivateFolder() : runtime;
}

std::string DeviceLockPath(const std::string& devnode) {
  hid::HidrawNode node;
  if (!hid::ReadHidrawNodeOfDevnode(devnode, &node) || node.deviceDir.empty()) return {};
  const std::string folder = DeviceLockFolder();
  if (folder.empty()) return {};
  char name[64];
  std::snprintf(name, sizeof name, "lumvey-device-%04x-%04x-%016llx.lock", unsigned(node.vendorId),
                unsigned(node.productId), static_cast<unsigned long long>(Fnv1a(node.deviceDir)));
  return folder + name;
}

bool DeviceTurn::OpenLockFile(const std::string& devnode) {
  if (m_fd && devnode == m_fdDevnode) return true;
  m_fd.Reset();
  m_fdDevnode.clear();
  const std::string path = DeviceLockPath(devnode);
  {
    std::lock_guard lock(m_mutex);
    m_lockPath = path;
  }
  if (path.empty()) return false;
  // O_NOFOLLOW: a planted symbolic link must not make us create or lock another file.
  m_fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!m_fd) return false;
  m_fdDevnode = devnode;
  return true;
}

DeviceTurn::Outcome DeviceTurn::Take(const std::string& devnode, uint32_t waitMs,
                                     const std::function<void()>& onWait) {
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(waitMs);
  const auto me = std::this_thread::get_id();
  {
    std::unique_lock lock(m_mutex);
    if (m_owner == me) {
      ++m_depth;
      return Outcome::kTaken;
    }
    // Another thread of this process: it gives the turn back through m_free.
    if (!m_free.wait_until(lock, deadline, [&] { return m_owner == std::thread::id{}; })) {
      return Outcome::kTimedOut;
    }
    m_owner = me;
    m_depth = 1;
  }
  // The turn of this process is ours; now the device's among processes.
  if (!OpenLockFile(devnode)) {
    // No lock file (no folder of ours, or the node vanished): the exchange itself will tell.
    if (trace::Enabled()) trace::Write(L"device turn: no lock file for " + text::FromUtf8(devnode));
    return Outcome::kTaken;
  }
  bool noticed = false;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int rc;
    do {
      rc = ::flock(m_fd.Get(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
      m_locked = true;
      return Outcome::kTaken;
    }
    if (errno != EWOULDBLOCK) {
      // A file system without flock: go on as without a lock file.
      if (trace::Enabled()) trace::Write(L"device turn: flock refused on " + text::FromUtf8(m_fdDevnode));
      return Outcome::kTaken;
    }
    const auto now = Clock::now();
    if (now >= deadline) break;
    if (!noticed && onWait && now - start >= kNoticeAfter) {
      noticed = true;
      onWait();
    }
    // flock has no time-out: look again soon, then less often.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  if (trace::Enabled()) trace::Write(L"device turn: another program kept " + text::FromUtf8(m_fdDevnode));
  std::lock_guard lock(m_mutex);
  m_owner = {};
  m_depth = 0;
  m_free.notify_one();
  return Outcome::kTimedOut;
}

void DeviceTurn::Give() {
  std::lock_guard lock(m_mutex);
  if (m_owner != std::this_thread::get_id() || m_depth == 0) return;
  if (--m_depth > 0) return;
  if (m_locked) ::flock(m_fd.Get(), LOCK_UN);
  m_locked = false;
  m_transactions = 0;
  m_owner = {};
  m_free.notify_one();
}

void DeviceTurn::HoldForTransaction() {
  std::lock_guard lock(m_mutex);
  if (m_owner == std::this_thread::get_id()) ++m_transactions;
}

bool DeviceTurn::ReleaseTransaction() {
  {
    std::lock_guard lock(m_mutex);
    if (m_owner != std::this_thread::get_id() || m_transactions == 0) return false;
    --m_transactions;
  }
  Give();
  return true;
}

bool DeviceTurn::HeldByThisThread() const {
  std::lock_guard lock(m_mutex);
  return m_owner == std::this_thread::get_id();
}

bool DeviceTurn::HeldByAnotherThread() const {
  std::lock_guard lock(m_mutex);
  return m_owner != std::thread::id{} && m_owner != std::this_thread::get_id();
}

std::string DeviceTurn::LockPath() const {
  std::lock_guard lock(m_mutex);
  return m_lockPath;
}

}  // namespace lumvey::link
