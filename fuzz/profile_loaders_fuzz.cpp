// libFuzzer target for every data-file loader. The input is written to a file and read
// through the same path the program uses; which loader runs is chosen by LUMVEY_FUZZ_LOADER
// (profile, list, macro, light, palette, shoot), default all of them. Built and run by
// scripts/fuzz-profiles; the AddressSanitizer build replays the shipped defaults through it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "profiles/color_palette.h"
#include "profiles/hs6533_profile.h"
#include "profiles/json_file.h"
#include "profiles/keyboard_profile.h"
#include "profiles/light_data.h"
#include "profiles/macro_library.h"
#include "profiles/mouse_profile.h"
#include "profiles/profile_list.h"
#include "profiles/shoot_data.h"
#include "platform/files/atomic_file.h"

using namespace lumvey::profiles;

namespace {

// A folder of this run's own, removed when the run ends.
std::wstring Folder() {
  static const std::wstring folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumvey_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return Utf8ToWide(pattern + "/");
  }();
  return folder;
}

bool Wants(const char* loader) {
  const char* chosen = std::getenv("LUMVEY_FUZZ_LOADER");
  return chosen == nullptr || std::string(chosen) == loader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring file = Folder() + L"input.json";
  if (!lumvey::files::ReplaceFileAtomically(WideToUtf8(file), bytes)) return 0;
  if (Wants("profile")) {
    CKeyboardProfiledata kb;
    kb.LoadProfile(file);
    kb.GetLightInfo(), kb.GetAudioLightInfo(), kb.GetLightList(), kb.GetKeyList(), kb.GetSystemStages();
    kb.GetCustomLightColors(kb.GetCustomLightGroup() & 3, 126);
    CMouseProfiledata mouse;
    mouse.LoadProfile(file);
    mouse.GetDpiStages(), mouse.GetActiveStage(), mouse.GetSystemStages(), mouse.GetCorrectInfo();
    CHs6533Profiledata hd;
    hd.LoadProfile(file);
    hd.GetSystemSetStages(), hd.GetEqValues(hd.GetSystemSetStages()[2]), hd.GetCustomEqNames(), hd.GetCustomEqValues(1);
  }
  if (Wants("list")) {
    if (!lumvey::files::ReplaceFileAtomically(WideToUtf8(Folder() + L"ProfileList.ini"), bytes)) return 0;
    CProfileList list;
    list.SetPaths(Folder(), L"");
    static_cast<void>(list.InitProfileList());  // any status will do; a crash will not
    list.GetProfilePathAt(list.GetCurrentSelection());
  }
  if (Wants("macro")) {
    ReadMacroItems(file);
    LoadMacroFile(file);
  }
  if (Wants("light")) {
    ReadLightSteps(file);
    LoadDefaultLightLists(file, 0);
    LoadCustomLightNames(file, 1);
  }
  if (Wants("palette")) LoadPalette(file, L"");
  if (Wants("shoot")) {
    const Json::Value root = LoadJsonValue(file);
    for (int b = 0; b < kShootBulletCount; ++b) ReadBulletEvents(root, b);
    ParseMacroEvents(root, true);
  }
  return 0;
}
