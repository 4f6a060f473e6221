/*
 * Fakes a Linux hidraw node on the filesystem. Create runs Build under a process-wide tree lock,
 * which claims the lowest free hidrawN, writes the sysfs-like files and binds a SOCK_SEQPACKET
 * listener at the devnode path; it then starts a thread running Serve. Serve polls an eventfd, the
 * listener and every client, accepts connections and passes each datagram's kind byte and payload
 * to the handler through ServeClient. SendInput and SendFeatureReply write framed datagrams to
 * clients under m_mutex, the lock that also guards the client list. Remove deletes the files once,
 * wakes and joins the serving thread, then closes every socket.
 */
#include "sim/hidraw_endpoint.h"

#include <atomic>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lumvey::sim {
namespace {

// Largest datagram: a 4096-byte report, its id and the kind byte, with room to spare.
constexpr size_t kMaxDatagram = 8192;

// Endpoints of one process share directories (a USB device's interfaces share its port
// directory): creating and removing entries goes one endpoint at a time.
std::mutex g_treeMutex;

// Creates each prefix of the path that ends just before a slash, then the whole path, and accepts
// ones that already exist. The search starts at index 1, so a leading slash yields no empty
// prefix. For "/tmp/a/b" it makes "/tmp", "/tmp/a" and "/tmp/a/b"; an empty path makes nothing and
// returns true.
bool MakeDirs(const std::string& path) {
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Creates or truncates the file with mode 0644 and writes every byte, retrying on EINTR. A
// zero-byte or failed write stops the loop, so true means all bytes were written.
bool WriteFile(const std::string& path, const void* data, size_t length) {
  const files::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd.Get(), bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  return done == length;
}

bool WriteText(const std::string& path, const std::string& text) { return WriteFile(path, text.data(), text.size()); }

// True when the directory holds nothing but the named file.
bool OnlyHolds(const std::string& dir, const char* name) {
  // A directory that cannot be opened counts as not holding only the file; an empty directory
  // counts as true.
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool only = true;
  while (const dirent* entry = ::readdir(d)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (std::strcmp(entry->d_name, name) != 0) only = false;
  }
  ::closedir(d);
  return only;
}

// Zero-padded hex of at least `digits` characters: Hex(0x1B, 4, true) gives "001B". The 16-byte
// buffer fits any 32-bit value.
std::string Hex(unsigned value, int digits, bool upper = false) {
  char text[16];
  std::snprintf(text, sizeof text, upper ? "%0*X" : "%0*x", digits, value);
  return text;
}

}  // namespace

std::unique_ptr<HidrawEndpoint> HidrawEndpoint::Create(const std::string& root, const HidrawInterfaceSpec& spec,
                                                       Handler handler) {
  std::unique_ptr<HidrawEndpoint> endpoint(new HidrawEndpoint());
  endpoint->m_handler = std::move(handler);
  {
    std::lock_guard lock(g_treeMutex);
    // Build runs under g_treeMutex, so two endpoints never race for the same number or a shared
    // port directory. On failure the partial tree is removed, which also frees the claimed
    // hidrawN. m_removed is set so that the destructor's Remove skips a second file removal.
    if (!endpoint->Build(root, spec)) {
      endpoint->RemoveFiles();
      endpoint->DisconnectAll();
      endpoint->m_removed = true;
      return nullptr;
    }
  }
  // The thread starts only after Build succeeds. It holds a raw pointer that stays valid because
  // the destructor joins the thread.
  endpoint->m_thread = std::thread([e = endpoint.get()] { e->Serve(); });
  return endpoint;
}

bool HidrawEndpoint::Build(const std::string& rootIn, const HidrawInterfaceSpec& spec) {
  // The root is created and resolved to an absolute path, so the devnode socket address and the
  // symlink target do not depend on the working directory.
  if (rootIn.empty() || !MakeDirs(rootIn)) return false;
  char* resolved = ::realpath(rootIn.c_str(), nullptr);
  if (resolved == nullptr) return false;
  std::string root = resolved;
  std::free(resolved);
  if (root.back() != '/') root += '/';
  const std::string classRoot = root + "sys/class/hidraw";
  if (!MakeDirs(classRoot) || !MakeDirs(root + "dev")) return false;

  // The lowest free number: creating the class directory claims it.
  for (int n = 0; n < 4096 && m_number < 0; ++n) {
    const std::string dir = classRoot + "/hidraw" + std::to_string(n);
    // mkdir is atomic, so claiming a number by creating its directory keeps concurrent endpoints,
    // even in other processes, off the same number. EEXIST means the number is taken; any other
    // error aborts. With hidraw0 and hidraw1 present, n=2 is claimed.
    if (::mkdir(dir.c_str(), 0755) == 0) {
      m_number = n;
      m_classDir = dir;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  if (m_number < 0) return false;
  const std::string name = "hidraw" + std::to_string(m_number);
  // bind fails when a file already exists at this path, which is why a leftover one is unlinked
  // first.
  m_devnode = root + "dev/" + name;
  ::unlink(m_devnode.c_str());  // a socket left behind by a process that died

  m_usb = spec.interfaceNumber >= 0;
  // The kernel numbers HID devices with a counter that is never reused (unlike hidrawN),
  // so a device unplugged and plugged again gets a new sysfs name.
  static std::atomic<unsigned> sequence{1};
  // The counter is shared by every endpoint in the process and cut to four hex digits, so after
  // 0xFFFF it wraps to 0000. Vendor 0x1234, product 0x00AB and counter 7 give "1234:00AB.0007".
  const std::string ids = Hex(spec.vendorId, 4, true) + ":" + Hex(spec.productId, 4, true) + "." +
                          Hex(sequence.fetch_add(1) & 0xFFFF, 4, true);
  const std::string port = "1-" + std::to_string(spec.usbPort);
  if (m_usb) {
    m_portDir = root + "sys/devices/lumvey-sim/usb1/" + port;
    // Interface 1 on port 2 gives the port directory "1-2" and the interface directory
    // "1-2/1-2:1.1". The HID directory name starts with 0003 for USB and 0006 otherwise.
    m_interfaceDir = m_portDir + "/" + port + ":1." + std::to_string(spec.interfaceNumber);
    m_hidDir = m_interfaceDir + "/0003:" + ids;
  } else {
    m_interfaceDir = root + "sys/devices/lumvey-sim/virtual";
    m_hidDir = m_interfaceDir + "/0006:" + ids;
  }
  if (!MakeDirs(m_hidDir)) return false;
  // bInterfaceNumber holds two lowercase hex digits and a newline, e.g. "01\n" for interface 1.
  if (m_usb && !WriteText(m_interfaceDir + "/bInterfaceNumber", Hex(unsigned(spec.interfaceNumber) & 0xFF, 2) + "\n")) {
    return false;
  }
  // HID_ID pads both ids to eight uppercase digits, e.g. "0003:00001234:000000AB".
  const std::string hidId = std::string(m_usb ? "0003" : "0006") + ":" + Hex(spec.vendorId, 8, true) + ":" +
                            Hex(spec.productId, 8, true);
  const std::string phys = m_usb ? "usb-lumvey-sim-" + port + "/input" + std::to_string(spec.interfaceNumber)
                                 : "lumvey-sim-virtual";
  if (!WriteText(m_hidDir + "/uevent", "DRIVER=hid-generic\nHID_ID=" + hidId + "\nHID_NAME=" + spec.name +
                                           "\nHID_PHYS=" + phys + "\nHID_UNIQ=\n")) {
    return false;
  }
  if (!WriteFile(m_hidDir + "/report_descriptor", spec.reportDescriptor.data(), spec.reportDescriptor.size())) {
    return false;
  }

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path plus its terminating NUL, so a path as long as the buffer is
  // rejected; the memcpy copies that NUL.
  if (m_devnode.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, m_devnode.c_str(), m_devnode.size() + 1);
  // The listener is non-blocking, so an accept with nothing pending returns at once instead of
  // stalling the serving loop. At most 16 connections can wait to be accepted.
  m_listenFd.Reset(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!m_listenFd) return false;
  if (::bind(m_listenFd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
  if (::listen(m_listenFd.Get(), 16) != 0) return false;
  // Serve polls this eventfd first; Remove writes to it to break the blocking poll.
  m_wakeFd.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!m_wakeFd) return false;

  // The class entry is complete last: enumeration skips an entry without its device link.
  if (!WriteText(m_classDir + "/uevent",
                 "MAJOR=240\nMINOR=" + std::to_string(m_number) + "\nDEVNAME=" + name + "\n")) {
    return false;
  }
  return ::symlink(m_hidDir.c_str(), (m_classDir + "/device").c_str()) == 0;
}

// Joining the serving thread from itself would throw, so a destructor running on that thread
// detaches it instead. Anywhere else, the destructor waits for Serve to finish.
HidrawEndpoint::~HidrawEndpoint() {
  Remove();
  if (m_thread.joinable()) {
    if (m_thread.get_id() == std::this_thread::get_id()) {
      m_thread.detach();
    } else {
      m_thread.join();
    }
  }
}

void HidrawEndpoint::Remove() {
  // m_removeMutex serialises concurrent Remove calls. The exchange makes the files go exactly
  // once, even when a failed Create already removed them.
  std::lock_guard removeLock(m_removeMutex);
  if (!m_removed.exchange(true)) {
    std::lock_guard lock(g_treeMutex);
    RemoveFiles();
  }
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
    // Called from the handler: the serving loop notices m_removed when the handler returns.
    DisconnectAll();
    return;
  }
  // Writing 1 to the eventfd makes the poll in Serve return with fds[0] ready, which ends the
  // loop. The join then ensures no handler call is still running before the sockets close. The
  // files vanish before the disconnect, so a host reacting to the hangup no longer finds the node.
  if (m_wakeFd) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd.Get(), &one, sizeof one);
  }
  if (m_thread.joinable()) m_thread.join();
  DisconnectAll();
}

void HidrawEndpoint::RemoveFiles() {
  // Unlinking the devnode stops new connections by path. The class entry's device link goes before
  // the HID directory it points to.
  if (!m_devnode.empty()) ::unlink(m_devnode.c_str());
  if (!m_classDir.empty()) {
    ::unlink((m_classDir + "/device").c_str());
    ::unlink((m_classDir + "/uevent").c_str());
    ::rmdir(m_classDir.c_str());
  }
  if (!m_hidDir.empty()) {
    ::unlink((m_hidDir + "/uevent").c_str());
    ::unlink((m_hidDir + "/report_descriptor").c_str());
    ::rmdir(m_hidDir.c_str());
  }
  // The interface and port directories go with their last HID device.
  if (m_usb && !m_interfaceDir.empty() && OnlyHolds(m_interfaceDir, "bInterfaceNumber")) {
    ::unlink((m_interfaceDir + "/bInterfaceNumber").c_str());
    ::rmdir(m_interfaceDir.c_str());
    // rmdir fails and leaves the port directory in place while another interface of the same port
    // still has its directory there.
    if (!m_portDir.empty()) ::rmdir(m_portDir.c_str());
  }
}

// shutdown ends each connection for the peer before clearing the vector closes the fds. Resetting
// the listener makes the next pass of Serve break out.
void HidrawEndpoint::DisconnectAll() {
  std::lock_guard lock(m_mutex);
  for (const Client& client : m_clients) ::shutdown(client.fd.Get(), SHUT_RDWR);
  m_clients.clear();  // closes them
  m_listenFd.Reset();
}

// Client ids are never reused, so at most one entry matches; an unknown id does nothing.
void HidrawEndpoint::DropClient(int id) {
  std::lock_guard lock(m_mutex);
  for (size_t i = 0; i < m_clients.size(); ++i) {
    if (m_clients[i].id != id) continue;
    m_clients.erase(m_clients.begin() + long(i));  // closes it
    return;
  }
}

void HidrawEndpoint::Serve() {
  // fds and ids are rebuilt on each pass under m_mutex because clients come and go. Slot 0 is the
  // eventfd, slot 1 the listener, and slot i+2 belongs to ids[i].
  std::vector<pollfd> fds;
  std::vector<int> ids;
  while (!m_removed) {
    fds.clear();
    ids.clear();
    {
      std::lock_guard lock(m_mutex);
      if (!m_listenFd) break;
      fds.push_back({m_wakeFd.Get(), POLLIN, 0});
      fds.push_back({m_listenFd.Get(), POLLIN, 0});
      for (const Client& client : m_clients) {
        fds.push_back({client.fd.Get(), POLLIN, 0});
        ids.push_back(client.id);
      }
    }
    // poll waits with no timeout. EINTR restarts the pass; any other error ends serving.
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0 || m_removed) break;
    // One connection is accepted per wake-up, and a failed accept is ignored. The new client joins
    // the poll set on the next pass.
    if (fds[1].revents & POLLIN) {
      files::UniqueFd fd(::accept4(fds[1].fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (fd) {
        std::lock_guard lock(m_mutex);
        m_clients.push_back({m_nextClientId++, std::move(fd)});
      }
    }
    // Only this thread closes client fds, so the ones polled are still open here.
    for (size_t i = 0; i < ids.size(); ++i) {
      const short revents = fds[i + 2].revents;
      // Any event, including a hangup or an error, goes to ServeClient, whose recv then reports
      // the closed end.
      if (revents == 0) continue;
      // A false return means the handler removed the endpoint, whose sockets may already be
      // closed, so the loop ends without touching them.
      if (!ServeClient(ids[i], fds[i + 2].fd)) return;
    }
  }
}

// Drains queued datagrams until recv reports EAGAIN, so one readiness handles every pending
// report. MSG_TRUNC makes recv return a datagram's full length even when it exceeds the buffer.
bool HidrawEndpoint::ServeClient(int id, int fd) {
  uint8_t datagram[kMaxDatagram];
  for (;;) {
    const ssize_t n = ::recv(fd, datagram, sizeof datagram, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    // A zero return, or any failure other than EINTR or EAGAIN, drops the client.
    if (n <= 0) {  // the host closed its end
      DropClient(id);
      return true;
    }
    if (size_t(n) > sizeof datagram) continue;  // no report is that large: not ours to parse
    // A 5-byte datagram passes its first byte as the kind and the other 4 as the payload; a 1-byte
    // datagram passes an empty payload.
    if (m_handler) m_handler(id, datagram[0], datagram + 1, size_t(n) - 1);
    if (m_removed) return false;  // the handler unplugged the device
  }
}

bool HidrawEndpoint::SendInput(const uint8_t* data, size_t len) {
  // The payload must be shorter than kMaxDatagram so that the kind byte plus the report fit the
  // frame: at most 8191 bytes. The result is true even with no clients or failed sends.
  if (m_removed || data == nullptr || len == 0 || len >= kMaxDatagram) return false;
  uint8_t frame[kMaxDatagram];
  frame[0] = kFrameReport;
  std::memcpy(frame + 1, data, len);
  // Sends happen under m_mutex, so DropClient or DisconnectAll cannot close an fd mid-send.
  // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
  std::lock_guard lock(m_mutex);
  // A host that does not read loses reports, as with a full hidraw queue.
  for (const Client& client : m_clients) ::send(client.fd.Get(), frame, len + 1, MSG_DONTWAIT | MSG_NOSIGNAL);
  return true;
}

// Same framing and limits as SendInput, but only to the connection with clientId. Returns false
// when that client is gone or the frame was not sent whole.
bool HidrawEndpoint::SendFeatureReply(int clientId, const uint8_t* data, size_t len) {
  if (m_removed || data == nullptr || len == 0 || len >= kMaxDatagram) return false;
  uint8_t frame[kMaxDatagram];
  frame[0] = kFrameFeatureReply;
  std::memcpy(frame + 1, data, len);
  std::lock_guard lock(m_mutex);
  for (const Client& client : m_clients) {
    if (client.id == clientId) {
      return ::send(client.fd.Get(), frame, len + 1, MSG_DONTWAIT | MSG_NOSIGNAL) == ssize_t(len + 1);
    }
  }
  return false;
}

int HidrawEndpoint::Number() const { return m_number; }

std::string HidrawEndpoint::Devnode() const { return m_devnode; }

// Counts connections that were accepted and not yet dropped.
size_t HidrawEndpoint::ClientCount() const {
  std::lock_guard lock(m_mutex);
  return m_clients.size();
}

}  // namespace lumvey::sim
