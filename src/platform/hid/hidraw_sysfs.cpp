/*
 * Reads what sysfs says about hidraw nodes from a tree whose root may differ from "/". The root is
 * read from LUMVEY_HID_ROOT once and cached under a mutex. ListHidrawNumbers enumerates hidrawN
 * entries. ReadHidrawNode and ReadHidrawNodeOfDevnode both end in ReadNodeByName, which reads
 * DEVNAME, resolves the device link, parses HID_ID and the report descriptor, then looks one
 * directory up for a USB interface number and two up for bcdDevice. Every attribute read goes
 * through ReadFile, which caps the size and accepts regular files only.
 */
#include "platform/hid/hidraw_sysfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/files/unique_fd.h"
#include "platform/hid/report_descriptor.h"

namespace lumvey::hid {
namespace {

// Reads at most limit bytes of a small sysfs file. Attributes are regular files; anything
// else (a FIFO in a tree someone built) is refused without being waited on.
bool ReadFile(const std::string& path, size_t limit, std::string* out) {
  // O_NONBLOCK keeps the open itself from hanging on a FIFO before fstat can refuse it.
  const files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return false;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out->clear();
  char chunk[4096];
  bool ok = true;
  // Reads until EOF or limit bytes. A longer file is cut at limit without failing, and a read
  // error other than EINTR returns false.
  while (out->size() < limit) {
    const ssize_t n = ::read(fd.Get(), chunk, std::min(sizeof chunk, limit - out->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out->append(chunk, size_t(n));
  }
  return ok;
}

// The value of "KEY=value" in a uevent file.
std::string UeventValue(const std::string& uevent, const std::string& key) {
  // Scans line by line for a line that starts with key followed by '='. The first such line wins,
  // and a missing key gives an empty text. For example, "DEVNAME=hidraw3\n" with key DEVNAME gives
  // "hidraw3".
  size_t pos = 0;
  while (pos < uevent.size()) {
    size_t end = uevent.find('\n', pos);
    if (end == std::string::npos) end = uevent.size();
    if (uevent.compare(pos, key.size() + 1, key + "=") == 0) {
      return uevent.substr(pos + key.size() + 1, end - pos - key.size() - 1);
    }
    pos = end + 1;
  }
  return {};
}

// strtoul stops at the newline that ends a sysfs value. False when no digit was read or the value
// overflowed (ERANGE).
bool ParseHex(const std::string& text, unsigned long* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  *value = std::strtoul(begin, &end, 16);
  return end != begin && errno == 0;
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Basename(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The node's fields are assigned only after every required read has succeeded, so a failure leaves
// them as they were.
bool ReadNodeByName(const std::string& root, const std::string& name, HidrawNode* node) {
  const std::string classDir = UnderRoot(root, "sys/class/hidraw/" + name);
  std::string uevent;
  if (!ReadFile(classDir + "/uevent", 65536, &uevent)) return false;
  std::string devname = UeventValue(uevent, "DEVNAME");
  if (devname.empty()) devname = name;
  if (devname.find("..") != std::string::npos) return false;  // names a file outside ROOT/dev

  // realpath follows the class entry's device link to a canonical directory, which is why
  // deviceDir reads the same for every node of one device. The malloc'ed result is freed after it
  // is copied.
  char* resolved = ::realpath((classDir + "/device").c_str(), nullptr);
  if (resolved == nullptr) return false;
  const std::string hidDir = resolved;
  std::free(resolved);

  std::string hidUevent;
  if (!ReadFile(hidDir + "/uevent", 65536, &hidUevent)) return false;
  unsigned bus = 0, vendor = 0, product = 0;
  // All three colon-separated hex fields must parse. Vendor and product keep their low 16 bits.
  if (std::sscanf(UeventValue(hidUevent, "HID_ID").c_str(), "%x:%x:%x", &bus, &vendor, &product) != 3) return false;

  std::string descriptor;
  // The limit is one byte over kHidMaxDescriptorBytes, so an oversized descriptor comes back
  // longer than the maximum instead of being cut to exactly it.
  if (!ReadFile(hidDir + "/report_descriptor", kHidMaxDescriptorBytes + 1, &descriptor)) return false;

  node->devnode = UnderRoot(root, "dev/" + devname);
  node->vendorId = uint16_t(vendor);
  node->productId = uint16_t(product);
  node->descriptor.assign(descriptor.begin(), descriptor.end());
  // Reset here so a reused node does not keep an interface number or version from an earlier read.
  node->interfaceNumber = -1;
  node->version = 0;
  node->deviceDir = hidDir;
  std::string text;
  unsigned long value = 0;
  // The HID directory's parent counts as a USB interface only if its bInterfaceNumber parses to at
  // most 0xFF. deviceDir then moves up to the USB device, whose bcdDevice "0110" gives version
  // 0x0110.
  const std::string usbInterface = Parent(hidDir);
  if (ReadFile(usbInterface + "/bInterfaceNumber", 16, &text) && ParseHex(text, &value) && value <= 0xFF) {
    node->interfaceNumber = int(value);
    node->deviceDir = Parent(usbInterface);
    if (ReadFile(Parent(usbInterface) + "/bcdDevice", 16, &text) && ParseHex(text, &value)) {
      node->version = uint16_t(value);
    }
  }
  return true;
}

}  // namespace

namespace {

std::mutex rootMutex;
std::optional<std::string> root;  // guarded by rootMutex; empty until first asked for

}  // namespace

// An unset or empty LUMVEY_HID_ROOT gives "/". After the first call the environment is never read
// again.
std::string HidTreeRoot() {
  std::lock_guard lock(rootMutex);
  if (!root) {
    const char* fromEnvironment = std::getenv("LUMVEY_HID_ROOT");
    root = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/";
  }
  return *root;
}

void SetHidTreeRoot(const std::string& newRoot) {
  std::lock_guard lock(rootMutex);
  root = newRoot.empty() ? "/" : newRoot;
}

// With "/" and "dev/hidraw0" this gives "/dev/hidraw0"; with "/tmp/t" it gives
// "/tmp/t/dev/hidraw0". An empty root leaves the path relative.
std::string UnderRoot(const std::string& root, const std::string& relative) {
  if (root.empty() || root.back() == '/') return root + relative;
  return root + "/" + relative;
}

bool ListHidrawNumbers(const std::string& root, std::vector<int>* numbers) {
  numbers->clear();
  DIR* dir = ::opendir(UnderRoot(root, "sys/class/hidraw").c_str());
  if (dir == nullptr) {
    if (errno != ENOENT && errno != ENOTDIR) return false;
    // No hidraw class directory: no hidraw device is present, as long as the tree itself
    // is there. A root that does not exist (a mistyped LUMVEY_HID_ROOT) is a failure, not
    // an empty bus.
    struct stat st {};
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    // Skips entries that are not "hidraw" plus at least one more character. The strtol check then
    // requires the rest to be a number from 0 to 999999, so "hidraw3x" is skipped.
    if (std::strncmp(name, "hidraw", 6) != 0 || name[6] == '\0') continue;
    char* end = nullptr;
    const long n = std::strtol(name + 6, &end, 10);
    if (*end == '\0' && n >= 0 && n < 1000000) numbers->push_back(int(n));
  }
  ::closedir(dir);
  // readdir returns entries in no set order, so they are sorted here.
  std::sort(numbers->begin(), numbers->end());
  return true;
}

// number is set even when the read fails.
bool ReadHidrawNode(const std::string& root, int number, HidrawNode* node) {
  node->number = number;
  return ReadNodeByName(root, "hidraw" + std::to_string(number), node);
}

bool ReadHidrawNodeOfDevnode(const std::string& devnode, HidrawNode* node) {
  const std::string name = Basename(devnode);
  if (name.compare(0, 6, "hidraw") != 0) return false;
  const std::string devDir = Parent(devnode);
  // "/dev/hidraw2" gives root "/", and "/tmp/sim/dev/hidraw2" gives "/tmp/sim". A devnode not
  // inside a "dev" directory falls back to HidTreeRoot.
  const std::string root = Basename(devDir) == "dev" ? Parent(devDir) : HidTreeRoot();
  // atoi yields 0 when the name has no digits after "hidraw".
  node->number = std::atoi(name.c_str() + 6);
  // The uevent's DEVNAME must lead back to this same devnode. An entry whose DEVNAME names another
  // node, such as hidraw5 for hidraw2, is refused.
  return ReadNodeByName(root, name, node) && node->devnode == UnderRoot(root, "dev/" + name);
}

}  // namespace lumvey::hid
