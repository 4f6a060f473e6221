#include "platform/files/data_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/text/utf8.h"

namespace lumvey::files {
namespace {

std::wstring FromEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? lumvey::text::FromUtf8(v) : std::wstring();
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

std::wstring DataFolder() {
  std::wstring base = FromEnv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  if (base.empty() || base.front() != L'/') {
    const std::wstring home = FromEnv("HOME");
    base = (home.empty() ? std::wstring(L"/tmp") : home) + L"/.local/share";
  }
  std::wstring folder = WithSeparator(base) + L"LumveyQT512/";
  EnsureFolder(folder);
  return folder;
}

std::wstring DeviceDataFolder(std::wstring_view model) {
  std::wstring folder = WithSeparator(DataFolder() + std::wstring(model));
  EnsureFolder(folder);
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
