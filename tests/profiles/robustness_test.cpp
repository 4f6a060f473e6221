// Damaged copies of every kind of data file go through every loader without a crash or
// an exception. The damage is deterministic (fixed seed), so a failure is repeatable;
// the libFuzzer targets in fuzz/ explore further.
#include <gtest/gtest.h>

#include <random>

#include "profiles/color_palette.h"
#include "profiles/hs6533_profile.h"
#include "profiles/keyboard_profile.h"
#include "profiles/light_data.h"
#include "profiles/macro_library.h"
#include "profiles/mouse_profile.h"
#include "profiles/profile_list.h"
#include "profiles/shoot_data.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

// Makes one to four random edits: erase 1 to 16 bytes, insert a JSON fragment, overwrite one byte
// with a random value, or cut the text at the chosen point. The loop stops once the text is empty,
// because rng() % text.size() would then divide by zero.
std::string Damage(std::string text, std::mt19937& rng) {
  const char pieces[][8] = {"\"", "{", "}", "[", "]", ",", ":", "null", "\"x\"", "-1", "1e99", "true", "\xFF", "\0"};
  std::uniform_int_distribution<int> kind(0, 3);
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const size_t at = rng() % text.size();
    switch (kind(rng)) {
      case 0:
        // std::string::erase clamps the count to the end of the text, so an erase near the end is
        // cut short instead of throwing.
        text.erase(at, 1 + rng() % 16);
        break;
      case 1:
        text.insert(at, pieces[rng() % std::size(pieces)]);
        break;
      case 2:
        text[at] = static_cast<char>(rng());
        break;
      default:
        // Cutting the text shortens it for any later edits, and can empty it, which ends the loop.
        text = text.substr(0, at);
        break;
    }
  }
  return text;
}

// Swaps the value of a random member for a value of another JSON type, which parses.
std::string Retype(std::string text, std::mt19937& rng) {
  // The replacements change the JSON type of a value: a string, an empty container, null, a
  // negative number, 4294967296 (past 32 bits), a fraction, or nested containers.
  const char* values[] = {"\"text\"", "{}", "[]", "null", "-7", "4294967296", "2.5", "[[1]]", "{\"a\":1}"};
  for (int e = 0; e < 3; ++e) {
    // The search starts at a random offset and needs the " : " separator between key and value. If
    // no separator lies past that offset, this swap is skipped.
    size_t colon = text.find(" : ", rng() % text.size());
    if (colon == std::string::npos) continue;
    const size_t start = colon + 3;
    size_t end = text.find_first_of(",\r\n", start);
    // Values that open an object or array are skipped, and so is a final value with no comma or
    // line end after it. So only whole scalar values are replaced, and the text still parses.
    if (end == std::string::npos || text[start] == '{' || text[start] == '[') continue;
    text.replace(start, end - start, values[rng() % std::size(values)]);
  }
  return text;
}

class RobustnessTest : public TempFolderTest {
 protected:
  // Every loader reads the same file whatever kind of file it is, so each one meets foreign shapes
  // as well as damaged ones. Only the absence of exceptions and crashes matters; the results are
  // discarded.
  void LoadEverything(const std::wstring& file) {
    CKeyboardProfiledata kb;
    kb.LoadProfile(file);
    kb.GetLightInfo();
    kb.GetAudioLightInfo();
    kb.GetLightList();
    kb.GetKeyList();
    kb.GetSystemStages();
    // The group comes from the damaged file; & 7 keeps it within 0 to 7.
    kb.GetCustomLightColors(kb.GetCustomLightGroup() & 7, 126);
    CMouseProfiledata mouse;
    mouse.LoadProfile(file);
    mouse.GetDpiStages();
    mouse.GetActiveStage();
    mouse.GetSystemStages();
    mouse.GetCorrectInfo();
    CHs6533Profiledata hd;
    hd.LoadProfile(file);
    hd.GetSystemSetStages();
    for (int t = 0; t < 15; ++t) hd.GetEqValues(t);
    hd.GetCustomEqNames();
    hd.GetCustomEqValues(0);
    kb.SetLightConfigPath(file);
    kb.LoadLightConfig(file);
    kb.GetCustomLightSteps();
    ReadLightSteps(file);
    LoadDefaultLightLists(file, 0);
    LoadCustomLightNames(file, 1);
    LoadPalette(file, L"");
    LoadMacroFile(file);
    ReadMacroItems(file);
    ParseMacroEvents(LoadJsonValue(file), false);
    for (int b = 0; b < kShootBulletCount; ++b) ReadBulletEvents(LoadJsonValue(file), b);
  }
};

}  // namespace

TEST_F(RobustnessTest, DamagedFilesNeverCrashALoader) {
  const wchar_t* sources[] = {L"keyboard.Json", L"mouse.Json",      L"HD.Json",
                              L"default_light.json", L"color_option_info.config", L"ShootData_0.Shoot"};
  // The seed is fixed, so a failing source and case number always reproduce. All sources draw from
  // one engine, so adding or reordering sources changes the later cases.
  std::mt19937 rng(20240607);
  const std::wstring target = Path(L"damaged.json");
  for (const wchar_t* source : sources) {
    const std::string original = ReadText(SourceDefaults() + source);
    ASSERT_FALSE(original.empty());
    for (int i = 0; i < 40; ++i) {
      // Even cases get Retype, which still parses, so the loaders see valid JSON with wrong types.
      // Odd cases get Damage, which usually breaks the syntax.
      WriteText(target, (i % 2) ? Damage(original, rng) : Retype(original, rng));
      EXPECT_NO_THROW(LoadEverything(target)) << WideToUtf8(source) << " case " << i;
    }
  }
}

TEST_F(RobustnessTest, DamagedListsAndLibrariesNeverCrash) {
  std::mt19937 rng(7);
  const std::string list =
      R"({"profilelist": [{"profilename": "a", "profileUUID": "1", "profileislink": 0, "profilelinkmame": ""},
          {"profilename": "b", "profileUUID": "2"}], "profileselect": 1})";
  const std::string library = R"({"MacroInfo": [{"MacroName": "m", "Guid": "g"}, {"MacroName": "n", "Guid": "h"}]})";
  for (int i = 0; i < 60; ++i) {
    WriteText(Path(L"ProfileList.ini"), Damage(list, rng));
    CProfileList profiles;
    // none.Json is never written, so the profile list works without a fallback file as well as
    // with a damaged list.
    profiles.SetPaths(Folder(), Path(L"none.Json"));
    EXPECT_NO_THROW({
      // Only that nothing throws or crashes counts here; the statuses vary with the damage.
      static_cast<void>(profiles.InitProfileList());
      profiles.GetProfileCount();
      static_cast<void>(profiles.CopyProfile());
      static_cast<void>(profiles.RenameProfile(L"r" + std::to_wstring(i)));
      static_cast<void>(profiles.DeleteProfile());
    });
    // The macro library reads macro.config from the data folder set on the next line, so each
    // round rewrites it before loading.
    WriteText(Path(L"macro.config"), Damage(library, rng));
    CMacroLibrary macros;
    macros.SetDataFolder(Folder());
    EXPECT_NO_THROW({
      macros.LoadMacroList();
      macros.Select(1);
      macros.RenameMacro(L"x" + std::to_wstring(i));
      static_cast<void>(macros.DeleteMacro());
      macros.NewMacro();
    });
  }
}
