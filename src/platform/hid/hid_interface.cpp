// CHidInterface on Linux: hidraw character devices, or the simulator's sockets in their place.
//
// Reads and writes wait with poll() on the devnode and an eventfd in semaphore mode: one
// token in the eventfd is one abort and releases one waiter. Close and Reopen give a token to
// every waiter and then wait until the last one has left before the fd is closed, so no
// operation ever touches a closed (or reused) descriptor.
#include "platform/hid/hid_interface.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <linux/hidraw.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <cwchar>

#include "platform/files/unique_fd.h"
#include "platform/hid/hid_io.h"
#include "platform/hid/hid_path.h"
#include "platform/hid/hidraw_sysfs.h"
#include "platform/trace/trace.h"
#include "platform/text/utf8.h"

using lumvey::hid::Deadline;
using lumvey::hid::WaitResult;

namespace {

// How long a simulated device may take to answer a feature request.
constexpr uint32_t kSocketFeatureTimeoutMs = 2000;
// Room for the largest report plus the report id byte and the datagram kind byte.
constexpr size_t kScratchBytes = kHidMaxReportBytes + 2;

std::wstring Wide(const std::string& text) { return lumvey::text::FromUtf8(text); }

std::wstring SystemText(int error) { return Wide(std::strerror(error)); }

// What an errno of open() or connect() on a devnode means for the user.
HidErrorKind KindOfOpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ECONNREFUSED: return HidErrorKind::kNotPresent;
    case EACCES:
    case EPERM: return HidErrorKind::kNoPermission;
    case EWOULDBLOCK:
    case EBUSY: return HidErrorKind::kBusy;
    case ENOTSUP:
    case ENAMETOOLONG:
    case ENOTDIR: return HidErrorKind::kBadPath;
    default: return HidErrorKind::kIoFailed;
  }
}

}  // namespace

const char* HidErrorKindName(HidErrorKind kind) {
  switch (kind) {
    case HidErrorKind::kNone: return "none";
    case HidErrorKind::kNotPresent: return "not present";
    case HidErrorKind::kNoPermission: return "no permission";
    case HidErrorKind::kBusy: return "busy";
    case HidErrorKind::kBadPath: return "bad path";
    case HidErrorKind::kDeviceChanged: return "device changed";
    case HidErrorKind::kDescriptorRefused: return "descriptor refused";
    case HidErrorKind::kNotOpen: return "not open";
    case HidErrorKind::kTimedOut: return "timed out";
    case HidErrorKind::kAborted: return "aborted";
    case HidErrorKind::kGone: return "device gone";
    case HidErrorKind::kIoFailed: return "i/o failed";
  }
  return "unknown";
}

// Lock order: `lifecycle` first, then either `state` or `io`; no code holds `state` and
// `io` together.
struct CHidInterface::OpenState {
  std::shared_ptr<const HidReportDescriptor> descriptor;
  HidCaps caps{};
  HidAttributes attributes{};
  int mi = 0;
  int col = 0;
  // Indexed by HidReportType: input, output, feature.
  std::array<std::vector<uint8_t>, 3> buffers;
  std::array<std::vector<HidData>, 3> tables;
  std::array<std::vector<HidButtonCaps>, 3> buttons;
  std::array<std::vector<HidValueCaps>, 3> values;
};

struct CHidInterface::Impl {
  lumvey::files::UniqueFd abortFd;
  std::mutex lifecycle;  // Open, Reopen and Close one at a time

  mutable std::mutex state;  // guards the fields up to `io`
  std::wstring path;         // what Open asked for, kept for Reopen
  bool wantRead = false, wantWrite = false, wantExclusive = false;
  OpenState open;  // what the accessors copy from

  mutable std::mutex errorLock;  // guards lastError only; taken alone
  HidError lastError;

  mutable std::mutex io;  // guards the fields below
  std::condition_variable idle;
  lumvey::files::UniqueFd fd;
  bool isSocket = false;
  bool numbered = false;  // reports carry their id in byte 0 on the wire
  bool canRead = false, canWrite = false;
  std::shared_ptr<const HidReportDescriptor> descriptor;  // the open collection's
  int active = 0;                                         // operations between entry and exit
  std::string devnode;

  // Admits one operation while the interface is open and takes what it needs to know
  // under the lock; the scope keeps Close waiting until the operation has left.
  class Scope {
   public:
    explicit Scope(Impl& impl) : m_impl(impl) {
      std::lock_guard lock(impl.io);
      if (!impl.fd) return;
      ++impl.active;
      m_fd = impl.fd.Get();
      isSocket = impl.isSocket;
      numbered = impl.numbered;
      canRead = impl.canRead;
      canWrite = impl.canWrite;
      descriptor = impl.descriptor;
    }
    ~Scope() {
      if (m_fd < 0) return;
      std::lock_guard lock(m_impl.io);
      if (--m_impl.active == 0) m_impl.idle.notify_all();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    int fd() const { return m_fd; }

    bool isSocket = false, numbered = false, canRead = false, canWrite = false;
    std::shared_ptr<const HidReportDescriptor> descriptor;

   private:
    Impl& m_impl;
    int m_fd = -1;
  };

  // Releases every waiter, waits for all operations to leave, then closes the fd.
  void Shut() {
    std::unique_lock lock(io);
    if (!fd) return;
    lumvey::files::UniqueFd closing = std::move(fd);  // no new operation gets in
    descriptor.reset();
    if (active > 0) {
      const uint64_t tokens = uint64_t(active);
      [[maybe_unused]] ssize_t n = ::write(abortFd.Get(), &tokens, sizeof tokens);
    }
    idle.wait(lock, [this] { return active == 0; });
    closing.Reset();
    // Tokens nobody took must not abort the first read after the next open.
    uint64_t token;
    while (::read(abortFd.Get(), &token, sizeof token) == sizeof token) {
    }
  }

  // Runs take(open) under the state lock and returns its copy.
  template <typename Take>
  auto Read(Take take) const {
    std::lock_guard lock(state);
    return take(open);
  }
};

CHidInterface::CHidInterface() : m_impl(std::make_unique<Impl>()) {
  m_impl->abortFd.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE));
}

CHidInterface::~CHidInterface() {
  Close();
  FreePathList();
}

// ---- path list ----

int CHidInterface::Enumerate() {
  using namespace lumvey::hid;
  // An earlier list is replaced, not leaked.
  FreePathList();
  m_pathCursor = 0;
  const std::string root = HidTreeRoot();
  std::vector<int> numbers;
  if (!ListHidrawNumbers(root, &numbers)) return 0;

  m_paths.assign(8, std::wstring());
  m_pathListPresent = true;
  int count = 0;
  for (const int number : numbers) {
    HidrawNode node;
    if (!ReadHidrawNode(root, number, &node)) continue;  // vanished while we looked
    std::string why;
    const size_t collections = HidReportDescriptor::ParseAll(node.descriptor.data(), node.descriptor.size(), &why).size();
    if (collections == 0) {
      if (lumvey::trace::Enabled()) {
        lumvey::trace::Write(L"hidraw" + std::to_wstring(number) + L": report descriptor refused: " +
                             lumvey::text::FromUtf8(why));
      }
      continue;
    }
    for (size_t c = 0; c < collections; ++c) {
      if (size_t(count) == m_paths.size()) m_paths.resize(m_paths.size() * 2);
      m_paths[size_t(count++)] = MakeHidPath(node.devnode, node.vendorId, node.productId, node.interfaceNumber,
                                             collections > 1 ? int(c + 1) : 0);
    }
  }
  m_pathCount = count;
  return 1;
}

const wchar_t* CHidInterface::NextPath() {
  if (!m_pathListPresent || m_pathCursor >= uint32_t(m_pathCount)) return nullptr;
  return m_paths[m_pathCursor++].c_str();
}

void CHidInterface::FreePathList() {
  m_paths.clear();
  m_paths.shrink_to_fit();
  m_pathCount = 0;
  m_pathCursor = 0;
  m_pathListPresent = false;
}

// ---- open and close ----

namespace {

// Button entries first, in cap order, then one value entry per value usage.
void BuildDataTable(const HidReportDescriptor& descriptor, HidReportType type,
                    const std::vector<HidButtonCaps>& buttons, const std::vector<HidValueCaps>& values,
                    std::vector<HidData>* table) {
  size_t valueUsages = 0;
  for (const HidValueCaps& cap : values) {
    valueUsages += cap.IsRange ? size_t(cap.Range.UsageMax) - cap.Range.UsageMin + 1 : 1;
  }
  table->assign(buttons.size() + valueUsages, HidData{});
  size_t index = 0;
  for (const HidButtonCaps& cap : buttons) {
    HidData& entry = (*table)[index++];
    entry.IsButtonData = true;
    entry.UsagePage = cap.UsagePage;
    entry.ReportID = cap.ReportID;
    entry.ButtonData.UsageMin = cap.IsRange ? cap.Range.UsageMin : cap.NotRange.Usage;
    entry.ButtonData.UsageMax = cap.IsRange ? cap.Range.UsageMax : entry.ButtonData.UsageMin;
    entry.ButtonData.MaxUsageLength = descriptor.MaxUsageListLength(type, cap.UsagePage);
    entry.ButtonData.Usages.assign(entry.ButtonData.MaxUsageLength, 0);
  }
  for (const HidValueCaps& cap : values) {
    const uint32_t first = cap.IsRange ? cap.Range.UsageMin : cap.NotRange.Usage;
    const uint32_t last = cap.IsRange ? cap.Range.UsageMax : first;
    for (uint32_t usage = first; usage <= last && index < table->size(); ++usage) {
      HidData& entry = (*table)[index++];
      entry.UsagePage = cap.UsagePage;
      entry.ReportID = cap.ReportID;
      entry.ValueData.Usage = uint16_t(usage);
    }
  }
}

}  // namespace

int CHidInterface::Open(const wchar_t* path, bool read, bool write, bool overlapped, bool exclusive) {
  // Every transfer here waits with a time-out and can be aborted: "overlapped" changes nothing.
  static_cast<void>(overlapped);
  std::lock_guard lifecycle(m_impl->lifecycle);
  if (path == nullptr || std::wcslen(path) > lumvey::hid::kMaxPathLength) {
    CloseLocked();
    SetError(HidErrorKind::kBadPath, path == nullptr ? L"no path given"
                                                     : L"the path is longer than " +
                                                           std::to_wstring(lumvey::hid::kMaxPathLength) + L" characters");
    return 0;
  }
  {
    std::lock_guard lock(m_impl->state);
    m_impl->wantRead = read;
    m_impl->wantWrite = write;
    m_impl->wantExclusive = exclusive;
    m_impl->path = path;
  }
  return ReopenLocked();
}

int CHidInterface::Reopen() {
  std::lock_guard lifecycle(m_impl->lifecycle);
  return ReopenLocked();
}

void CHidInterface::CloseLocked() {
  m_impl->Shut();
  std::lock_guard lock(m_impl->state);
  m_impl->open = {};
}

int CHidInterface::ReopenLocked() {
  using namespace lumvey::hid;
  CloseLocked();
  std::wstring wanted;
  bool read, write, exclusive;
  {
    std::lock_guard lock(m_impl->state);
    wanted = m_impl->path;
    read = m_impl->wantRead;
    write = m_impl->wantWrite;
    exclusive = m_impl->wantExclusive;
  }
  if (wanted.empty() || wanted.size() > kMaxPathLength) {
    SetError(HidErrorKind::kBadPath, wanted.empty() ? L"no path given" : L"the path is too long");
    return 0;
  }

  const wchar_t* path = wanted.c_str();
  const std::string devnode = DevnodeOfPath(path);
  const std::wstring shown = Wide(devnode);
  HidrawNode node;
  if (!ReadHidrawNodeOfDevnode(devnode, &node)) {
    const size_t slash = devnode.find_last_of('/');
    struct stat st {};
    if (devnode.compare(slash == std::string::npos ? 0 : slash + 1, 6, "hidraw") != 0) {
      SetError(HidErrorKind::kBadPath, shown + L" is not a hidraw device node");
    } else if (::stat(devnode.c_str(), &st) != 0) {
      SetError(HidErrorKind::kNotPresent, shown + L" does not exist (" + SystemText(errno) + L")");
    } else {
      SetError(HidErrorKind::kNotPresent, L"the system does not describe " + shown + L" (no sysfs entry)");
    }
    return 0;
  }
  // The node number may have passed to another device since the path was listed.
  const auto vid = PathToken(path, L"vid_");
  const auto pid = PathToken(path, L"pid_");
  if ((vid && uint16_t(*vid) != node.vendorId) || (pid && uint16_t(*pid) != node.productId)) {
    wchar_t ids[32];
    std::swprintf(ids, 32, L"%04x:%04x", unsigned(node.vendorId), unsigned(node.productId));
    SetError(HidErrorKind::kDeviceChanged, shown + L" now belongs to another device (" + ids + L")");
    return 0;
  }

  std::string why;
  auto views = HidReportDescriptor::ParseAll(node.descriptor.data(), node.descriptor.size(), &why);
  const uint32_t col = PathToken(path, L"&col").value_or(0);
  if (views.empty()) {
    SetError(HidErrorKind::kDescriptorRefused, L"the report descriptor of " + shown + L" is refused: " + Wide(why));
    return 0;
  }
  // No "&col" means the single collection; several collections need one named.
  if ((col == 0 && views.size() != 1) || col > views.size()) {
    SetError(HidErrorKind::kBadPath, shown + L" has " + std::to_wstring(views.size()) +
                                         L" top-level collections; the path names " +
                                         (col == 0 ? std::wstring(L"none") : L"collection " + std::to_wstring(col)));
    return 0;
  }
  std::shared_ptr<const HidReportDescriptor> descriptor = std::move(views[col == 0 ? 0 : col - 1]);

  bool isSocket = false;
  int error = 0;
  lumvey::files::UniqueFd fd(OpenDevnode(devnode, read, write, exclusive, &isSocket, &error));
  if (!fd) {
    const HidErrorKind kind = KindOfOpenError(error);
    std::wstring text = shown + L": " + SystemText(error);
    if (kind == HidErrorKind::kBusy) text = shown + L" is held exclusively by another program";
    if (error == ENOTSUP) text = shown + L" is neither a character device nor a socket";
    SetError(kind, text);
    return 0;
  }

  OpenState next;
  next.descriptor = descriptor;
  next.caps = descriptor->Caps();
  next.attributes = {node.vendorId, node.productId, node.version};
  const uint16_t lengths[3] = {next.caps.InputReportByteLength, next.caps.OutputReportByteLength,
                               next.caps.FeatureReportByteLength};
  for (size_t t = 0; t < 3; ++t) {
    const HidReportType type = HidReportType(t);
    next.buffers[t].assign(lengths[t], 0);
    descriptor->GetSpecificButtonCaps(type, 0, 0, 0, &next.buttons[t]);
    descriptor->GetSpecificValueCaps(type, 0, 0, 0, &next.values[t]);
    BuildDataTable(*descriptor, type, next.buttons[t], next.values[t], &next.tables[t]);
  }
  next.mi = int(PathToken(path, L"&mi_").value_or(0));
  next.col = int(col);
  {
    std::lock_guard lock(m_impl->state);
    m_impl->open = std::move(next);
  }
  std::lock_guard ioLock(m_impl->io);
  m_impl->fd = std::move(fd);
  m_impl->isSocket = isSocket;
  m_impl->numbered = descriptor->UsesReportIds();
  m_impl->canRead = read;
  m_impl->canWrite = write;
  m_impl->descriptor = std::move(descriptor);
  m_impl->devnode = devnode;
  SetError(HidErrorKind::kNone, {});
  return 1;
}

void CHidInterface::SetWaitError(lumvey::hid::WaitResult waited, uint32_t timeoutMs, const wchar_t* what) const {
  switch (waited) {
    case WaitResult::kReady: return;
    case WaitResult::kTimedOut:
      SetError(HidErrorKind::kTimedOut, std::wstring(L"no ") + what + L" within " + std::to_wstring(timeoutMs) + L" ms");
      return;
    case WaitResult::kAborted: SetError(HidErrorKind::kAborted, std::wstring(what) + L" aborted"); return;
    case WaitResult::kHangUp: SetError(HidErrorKind::kGone, L"the device hung up"); return;
    case WaitResult::kFailed: SetError(HidErrorKind::kIoFailed, L"poll: " + SystemText(errno)); return;
  }
}

void CHidInterface::SetError(HidErrorKind kind, std::wstring text) const {
  std::lock_guard lock(m_impl->errorLock);
  m_impl->lastError = {kind, std::move(text)};
}

HidError CHidInterface::LastError() const {
  std::lock_guard lock(m_impl->errorLock);
  return m_impl->lastError;
}

void CHidInterface::Close() {
  std::lock_guard lifecycle(m_impl->lifecycle);
  CloseLocked();
}

bool CHidInterface::IsOpen() const {
  std::lock_guard lock(m_impl->io);
  return m_impl->fd.Valid();
}

void CHidInterface::Abort() {
  const uint64_t token = 1;
  [[maybe_unused]] ssize_t n = ::write(m_impl->abortFd.Get(), &token, sizeof token);
}

bool CHidInterface::PathPresent(const wchar_t* path) {
  if (path == nullptr) return false;
  struct stat st {};
  return ::stat(lumvey::hid::DevnodeOfPath(path).c_str(), &st) == 0;
}

HidCaps CHidInterface::Caps() const {
  return m_impl->Read([](const OpenState& o) { return o.caps; });
}
HidAttributes CHidInterface::Attributes() const {
  return m_impl->Read([](const OpenState& o) { return o.attributes; });
}
std::shared_ptr<const HidReportDescriptor> CHidInterface::Descriptor() const {
  return m_impl->Read([](const OpenState& o) { return o.descriptor; });
}
int CHidInterface::Mi() const {
  return m_impl->Read([](const OpenState& o) { return o.mi; });
}
int CHidInterface::Col() const {
  return m_impl->Read([](const OpenState& o) { return o.col; });
}
std::vector<HidData> CHidInterface::InputData() const {
  return m_impl->Read([](const OpenState& o) { return o.tables[kHidInput]; });
}
std::vector<HidData> CHidInterface::OutputData() const {
  return m_impl->Read([](const OpenState& o) { return o.tables[kHidOutput]; });
}
std::vector<HidData> CHidInterface::FeatureData() const {
  return m_impl->Read([](const OpenState& o) { return o.tables[kHidFeature]; });
}
std::vector<uint8_t> CHidInterface::InputReportBuffer() const {
  return m_impl->Read([](const OpenState& o) { return o.buffers[kHidInput]; });
}
std::vector<HidButtonCaps> CHidInterface::InputButtonCaps() const {
  return m_impl->Read([](const OpenState& o) { return o.buttons[kHidInput]; });
}
std::vector<HidValueCaps> CHidInterface::InputValueCaps() const {
  return m_impl->Read([](const OpenState& o) { return o.values[kHidInput]; });
}

std::wstring CHidInterface::Path() const {
  std::lock_guard lock(m_impl->state);
  return m_impl->path;
}

// ---- reports ----

int CHidInterface::ReadReport(uint8_t* buffer, uint32_t count, uint32_t* transferred, uint32_t timeoutMs) {
  if (transferred != nullptr) *transferred = 0;
  if (buffer == nullptr || count == 0) return 0;
  Impl::Scope scope(*m_impl);
  if (scope.fd() < 0 || !scope.canRead) {
    SetError(HidErrorKind::kNotOpen, scope.fd() < 0 ? L"read on a closed interface" : L"the interface was not opened for reading");
    return 0;
  }
  const bool isSocket = scope.isSocket;
  const bool numbered = scope.numbered;
  const Deadline deadline(timeoutMs);
  std::array<uint8_t, kScratchBytes> scratch;
  int result = 0;
  for (bool first = true;; first = false) {
    // Reports that are not the answer (a mouse's movement on the same node, 1000 a second)
    // keep the node readable: the deadline, not their end, ends the wait.
    if (!first && deadline.Passed()) {
      SetError(HidErrorKind::kTimedOut, L"no report within " + std::to_wstring(timeoutMs) + L" ms");
      break;
    }
    const WaitResult waited = lumvey::hid::WaitReady(scope.fd(), POLLIN, m_impl->abortFd.Get(), deadline);
    if (waited != WaitResult::kReady) {
      SetWaitError(waited, timeoutMs, L"report");
      break;
    }
    // Byte 0 of scratch is left free: it takes the datagram kind, or the report id 0 of a
    // device without numbered reports (hidraw then delivers the data alone).
    ssize_t n;
    if (isSocket) {
      n = ::recv(scope.fd(), scratch.data(), scratch.size(), MSG_DONTWAIT);
      if (n == 0) {  // the device closed the connection: unplugged
        SetError(HidErrorKind::kGone, L"the device closed its connection");
        break;
      }
      if (n > 0 && scratch[0] != lumvey::hid::kFrameReport) continue;
      if (n > 0) --n;
    } else {
      n = ::read(scope.fd(), scratch.data() + 1, scratch.size() - 1);
      if (n == 0) {  // end of file: nothing will ever come (a hidraw node never says so)
        SetError(HidErrorKind::kGone, L"end of file on the device node");
        break;
      }
    }
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      // ENODEV and friends: the device is gone
      const int error = errno;
      SetError(error == ENODEV || error == EPIPE || error == ECONNRESET ? HidErrorKind::kGone : HidErrorKind::kIoFailed,
               L"read: " + SystemText(error));
      break;
    }
    const uint8_t* report = scratch.data() + 1;
    size_t length = size_t(n);
    if (!numbered) {
      scratch[0] = 0;
      report = scratch.data();
      ++length;
    }
    // Several collections share one node: keep only this collection's reports.
    if (length == 0 || !scope.descriptor->HasReport(kHidInput, report[0])) continue;
    const uint32_t copied = uint32_t(std::min<size_t>(count, length));
    std::memcpy(buffer, report, copied);
    if (transferred != nullptr) *transferred = copied;
    result = 1;
    break;
  }
  return result;
}

int CHidInterface::WriteReport(const uint8_t* buffer, uint32_t count, uint32_t* transferred, uint32_t timeoutMs) {
  if (transferred != nullptr) *transferred = 0;
  if (buffer == nullptr || count == 0 || count > kHidMaxReportBytes + 1) return 0;
  Impl::Scope scope(*m_impl);
  if (scope.fd() < 0 || !scope.canWrite) {
    SetError(HidErrorKind::kNotOpen, scope.fd() < 0 ? L"write on a closed interface" : L"the interface was not opened for writing");
    return 0;
  }
  const bool isSocket = scope.isSocket;
  // On the wire a device without numbered reports gets the data alone; hidraw drops the 0
  // itself, the socket gets what the wire would carry.
  std::array<uint8_t, kScratchBytes> frame;
  size_t frameLength = 0;
  if (isSocket) {
    const uint32_t skip = scope.numbered ? 0 : 1;
    frame[0] = lumvey::hid::kFrameReport;
    std::memcpy(frame.data() + 1, buffer + skip, count - skip);
    frameLength = 1 + count - skip;
  }
  const Deadline deadline(timeoutMs);
  int result = 0;
  for (;;) {
    const WaitResult waited = lumvey::hid::WaitReady(scope.fd(), POLLOUT, m_impl->abortFd.Get(), deadline);
    if (waited != WaitResult::kReady) {
      SetWaitError(waited, timeoutMs, L"write");
      break;
    }
    const ssize_t n = isSocket ? ::send(scope.fd(), frame.data(), frameLength, MSG_DONTWAIT | MSG_NOSIGNAL)
                               : ::write(scope.fd(), buffer, count);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n > 0) {
      if (transferred != nullptr) *transferred = count;
      result = 1;
    } else {
      const int error = n < 0 ? errno : EIO;
      SetError(error == ENODEV || error == EPIPE || error == ECONNRESET ? HidErrorKind::kGone : HidErrorKind::kIoFailed,
               L"write: " + SystemText(error));
    }
    break;
  }
  return result;
}

bool CHidInterface::SetFeature(const uint8_t* buffer, uint32_t count) {
  if (buffer == nullptr || count == 0 || count > kHidMaxReportBytes + 1) return false;
  Impl::Scope scope(*m_impl);
  if (scope.fd() < 0) return false;
  if (!scope.isSocket) {
    std::vector<uint8_t> copy(buffer, buffer + count);
    return ::ioctl(scope.fd(), HIDIOCSFEATURE(count), copy.data()) >= 0;
  }
  const uint32_t skip = scope.numbered ? 0 : 1;
  std::vector<uint8_t> frame(1 + count - skip);
  frame[0] = lumvey::hid::kFrameSetFeature;
  std::memcpy(frame.data() + 1, buffer + skip, count - skip);
  return ::send(scope.fd(), frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
}

bool CHidInterface::GetFeature(uint8_t* buffer, uint32_t count) {
  if (buffer == nullptr || count == 0 || count > kHidMaxReportBytes + 1) return false;
  Impl::Scope scope(*m_impl);
  if (scope.fd() < 0) return false;
  if (!scope.isSocket) return ::ioctl(scope.fd(), HIDIOCGFEATURE(count), buffer) > 0;
  std::string devnode;
  {
    std::lock_guard lock(m_impl->io);
    devnode = m_impl->devnode;
  }
  return lumvey::hid::SocketGetFeature(devnode, buffer, count, scope.numbered, kSocketFeatureTimeoutMs) > 0;
}

bool CHidInterface::SetOutputReport(const uint8_t* buffer, uint32_t count) {
  if (buffer == nullptr || count == 0 || count > kHidMaxReportBytes + 1) return false;
  Impl::Scope scope(*m_impl);
  if (scope.fd() < 0) return false;
  if (!scope.isSocket) {
    std::vector<uint8_t> copy(buffer, buffer + count);
    if (::ioctl(scope.fd(), HIDIOCSOUTPUT(count), copy.data()) >= 0) return true;
    // Kernels before 5.11 lack the ioctl: the interrupt pipe carries the report as well.
    if (errno != ENOTTY && errno != EINVAL) return false;
    return ::write(scope.fd(), buffer, count) == ssize_t(count);
  }
  const uint32_t skip = scope.numbered ? 0 : 1;
  std::vector<uint8_t> frame(1 + count - skip);
  frame[0] = lumvey::hid::kFrameReport;
  std::memcpy(frame.data() + 1, buffer + skip, count - skip);
  return ::send(scope.fd(), frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
}

// ---- report decoding ----

bool CHidInterface::UnpackReport(const uint8_t* report, uint32_t length, HidReportType type, HidData* table,
                                 uint32_t entries, const HidReportDescriptor* descriptor) {
  if (report == nullptr || length == 0 || descriptor == nullptr || (table == nullptr && entries != 0)) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    HidData& entry = table[i];
    if (entry.ReportID != report[0]) continue;
    if (entry.IsButtonData) {
      auto& button = entry.ButtonData;
      if (button.Usages.size() < button.MaxUsageLength) button.Usages.resize(button.MaxUsageLength, 0);
      uint32_t found = button.MaxUsageLength;
      entry.Status = descriptor->GetUsages(type, entry.UsagePage, 0, button.Usages.data(), &found, report, length);
      if (entry.Status != kHidStatusSuccess && entry.Status != kHidStatusBufferTooSmall) found = 0;
      found = std::min(found, button.MaxUsageLength);
      // Keep the usages of this entry's range, packed to the front; the rest of the list is 0.
      uint32_t kept = 0;
      for (uint32_t j = 0; j < found; ++j) {
        const uint16_t usage = button.Usages[j];
        if (usage >= button.UsageMin && usage <= button.UsageMax) button.Usages[kept++] = usage;
      }
      std::fill(button.Usages.begin() + kept, button.Usages.begin() + button.MaxUsageLength, 0);
    } else {
      auto& value = entry.ValueData;
      entry.Status = descriptor->GetUsageValue(type, entry.UsagePage, 0, value.Usage, &value.Value, report, length);
      if (entry.Status != kHidStatusSuccess) return false;
      entry.Status =
          descriptor->GetScaledUsageValue(type, entry.UsagePage, 0, value.Usage, &value.ScaledValue, report, length);
    }
    entry.IsDataSet = true;
  }
  return true;
}
