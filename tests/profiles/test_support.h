#pragma once
// Shared test helpers: a fresh folder per test, whole-file text access and the shipped
// defaults folder of the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "profiles/json_file.h"
#include "tests/common/temp_folder.h"

namespace profiles_test {

// The tests use the profiles room's names unqualified, through `using namespace profiles_test`.
using namespace lumvey::profiles;

inline std::wstring SourceDefaults() { return Utf8ToWide(std::string(LUMVEY_SOURCE_DIR) + "/DefaultData/"); }

inline void WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream(WideToUtf8(path), std::ios::binary) << text;
}

inline std::string ReadText(const std::wstring& path) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::wstring& path) { return std::filesystem::exists(WideToUtf8(path)); }

// A test that works in its own empty folder (Folder() ends in '/').
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.empty()); }
  std::wstring Folder() const { return Utf8ToWide(folder_); }
  std::wstring Path(const std::wstring& name) const { return Folder() + name; }
  size_t FileCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_)) ++n;
    return n;
  }

 private:
  lumvey::test::TempFolder temp_{"lumvey_profiles_"};
  std::string folder_ = temp_.Path();
};

}  // namespace profiles_test
