#pragma once
// The headset's profile: eight system values ("SystemSetStages"), the fixed equaliser
// presets 1..12 ("EQHzValueInfo") and the user's own presets ("CustomEQNameInfo",
// "CustomEQHzValueInfo").
#include <array>
#include <string>
#include <vector>

#include "profiles/basic_profile.h"

namespace lumvey::profiles {

// The headset keeps up to 20 user presets; more cannot be addressed.
inline constexpr int kMaxCustomEqPresets = 64;
// EqType 13 is the user's own equaliser: it has no fixed bands.
inline constexpr int kCustomEqType = 13;

// MagicEnable, MagicType, EqType, CustomEqSeletIndex, MicInSelect, MicInValue,
// MicMoniterSelect, MicMoniterValue.
using HeadsetSystemValues = std::array<int32_t, 8>;

class CHs6533Profiledata : public CBasicProfiledata {
 public:
  void SetSystemSetStages(const HeadsetSystemValues& values);
  HeadsetSystemValues GetSystemSetStages();

  // eqType 0, negative or above 13 addresses preset 1; 13 has no stored bands (set does
  // nothing, get returns an empty list). Missing bands are written as 0 and read as 0.
  void SetEqValues(int eqType, const std::vector<int>& values);
  std::vector<int> GetEqValues(int eqType);

  // Replaces the whole name list; an empty list stores null.
  void SetCustomEqNames(const std::vector<std::wstring>& names);
  std::vector<std::wstring> GetCustomEqNames();
  void SetCustomEqValues(int preset, const std::vector<int>& values);
  std::vector<int> GetCustomEqValues(int preset);

  // The preset of "EQHzValueInfo" that eqType addresses, or -1 for none.
  static int PresetForEqType(int eqType);

 private:
  HeadsetSystemValues m_systemValues{};
  std::vector<int> m_bands;
  std::vector<std::wstring> m_names;
};

}  // namespace lumvey::profiles
