#pragma once
// The shipped light-mode lists ("default_light.json" in the defaults folder) and the
// names of a device's custom light effects ("vemra_light.config" in its data folder),
// each indexed by the device page's light-table index (keyboard 0, mouse 1, mouse pad 2,
// headset 3).
#include <string>
#include <string_view>
#include <vector>

namespace lumvey::profiles {

inline constexpr int kKeyboardLightTable = 0;
inline constexpr int kMouseLightTable = 1;
inline constexpr int kMousePadLightTable = 2;
inline constexpr int kHeadsetLightTable = 3;

// Three parallel lists: the position in them is the "SelectItem" of "LightInfo".
struct LightModeLists {
  std::vector<std::wstring> names;  // language keys
  std::vector<bool> visible;        // offered in the lighting panel
  std::vector<int> codes;           // the mode code sent to the device
  std::vector<std::wstring> areaNames;
};

// A missing file or a null entry for the index gives empty lists.
LightModeLists LoadDefaultLightLists(std::wstring_view path, int lightTableIndex);

// The "LightName" of every effect in "LightInfo"[index].
std::vector<std::wstring> LoadCustomLightNames(std::wstring_view path, int lightTableIndex);

// The position of code in the mode code list, or the code itself when it is not there
// (a settings block read back from a device).
int ModeNumberForCode(const std::vector<int>& codes, int code);

}  // namespace lumvey::profiles
