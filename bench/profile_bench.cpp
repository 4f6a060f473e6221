// Loading and saving a full keyboard profile: the shipped default (170 key positions, of
// which 126 are keys) with every custom colour group filled with 126 colours.
//   BM_LoadKeyboardProfile   read the file and hand out key list, light info and colours
//   BM_SaveKeyboardProfile   change one colour and write the file (atomic replace, fsync'd)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/text/utf8.h"
#include "profiles/keyboard_profile.h"

using namespace lumvey::profiles;

namespace {

std::string SourceDefaultProfile() {
  return std::string(LUMVEY_SOURCE_DIR) + "/DefaultData/keyboard.Json";
}

// A scratch folder holding a copy of the default profile with four full colour groups.
struct ProfileRig {
  std::filesystem::path dir;
  std::wstring path;
  bool saved = false;  // the rig's profile was written; a benchmark skips otherwise

  ProfileRig() {
    char pattern[] = "/tmp/lumvey-profile-bench-XXXXXX";
    dir = mkdtemp(pattern);
    const auto file = dir / "bench.Json";
    std::filesystem::copy_file(SourceDefaultProfile(), file);
    path = lumvey::text::FromUtf8(file.string());
    CKeyboardProfiledata profile;
    profile.SetProfilePath(path);
    profile.LoadProfile(path);
    std::vector<CustomKeyColor> colours(126);
    for (size_t i = 0; i < colours.size(); ++i) {
      colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 0x40, 0xFF};
    }
    for (int group = 0; group < 4; ++group) profile.SetCustomLightColors(group, colours);
    saved = profile.Save();
  }
  ~ProfileRig() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_LoadKeyboardProfile(benchmark::State& state) {
  ProfileRig rig;
  if (!rig.saved) return state.SkipWithError("the profile could not be prepared");
  for (auto _ : state) {
    CKeyboardProfiledata profile;
    profile.SetProfilePath(rig.path);
    profile.LoadProfile(rig.path);
    auto keys = profile.GetKeyList();
    auto light = profile.GetLightInfo();
    auto colours = profile.GetCustomLightColors(0, 126);
    benchmark::DoNotOptimize(keys.data());
    benchmark::DoNotOptimize(light);
    benchmark::DoNotOptimize(colours.data());
    if (keys.empty()) return state.SkipWithError("profile did not load");
  }
}
BENCHMARK(BM_LoadKeyboardProfile)->Unit(benchmark::kMicrosecond);

void BM_SaveKeyboardProfile(benchmark::State& state) {
  ProfileRig rig;
  if (!rig.saved) return state.SkipWithError("the profile could not be prepared");
  CKeyboardProfiledata profile;
  profile.SetProfilePath(rig.path);
  profile.LoadProfile(rig.path);
  auto colours = profile.GetCustomLightColors(1, 126);
  uint8_t shade = 0;
  for (auto _ : state) {
    colours[5].Red = shade++;
    profile.SetCustomLightColors(1, colours);
    if (!profile.Save()) return state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveKeyboardProfile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
