#include "platform/files/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/text/utf8.h"

namespace lumvey::files {
namespace {

std::wstring FromEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? lumvey::text::FromUtf8(v) : std::wstring();
}

// The home folder from the user database, for a session without HOME (a service, a
// bare `env -i`). Empty when the user has no entry.
std::wstring HomeFromUserDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return {};
  }
  return lumvey::text::FromUtf8(found->pw_dir);
}

}  // namespace

std::wstring WithSeparator(std::wstring path) {
  if (path.empty() || path.back() != L'/') path += L'/';
  return path;
}

bool EnsureFolder(std::wstring_view path) {
  std::error_code ec;
  const std::filesystem::path p(lumvey::text::ToUtf8(path));
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

std::wstring DataFolderLocation() {
  std::wstring base = FromEnv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  if (base.empty() || base.front() != L'/') {
    std::wstring home = FromEnv("HOME");
    if (home.empty()) home = HomeFromUserDatabase();
    // Without any home the data has nowhere of its own to go; a shared folder such as /tmp
    // would hand it to every user of the machine.
    if (home.empty()) return {};
    base = home + L"/.local/share";
  }
  return WithSeparator(base) + L"LumveyQT512/";
}

std::wstring DataFolder() {
  std::wstring folder = DataFolderLocation();
  // A folder that cannot be made shows at the first write into it, with its reason.
  if (!folder.empty()) static_cast<void>(EnsureFolder(folder));
  return folder;
}

std::wstring DeviceDataFolder(std::wstring_view model) {
  const std::wstring data = DataFolder();
  if (data.empty()) return {};
  std::wstring folder = WithSeparator(data + std::wstring(model));
  static_cast<void>(EnsureFolder(folder));  // as in DataFolder
  return folder;
}

std::wstring ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return L"./";
  return WithSeparator(lumvey::text::FromUtf8(exe.parent_path().string()));
}

std::wstring DefaultDataFolder() {
  const std::wstring fromEnv = FromEnv("LUMVEY_DEFAULT_DATA");
  if (!fromEnv.empty()) return WithSeparator(fromEnv);
  return ProgramFolder() + L"DefaultData/";
}

}  // namespace lumvey::files
