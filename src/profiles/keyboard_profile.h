#pragma once
// The keyboard's profile: the light and key data of every profile, plus its system
// settings ("SystemStages") and the custom per-key colour groups ("CustomLightMode").
#include <vector>

#include "profiles/basic_profile.h"

namespace lumvey::profiles {

// Bounds on what callers may address in the colour groups: more groups and keys than
// the keyboard has, small enough that a wrong number cannot grow the tree without end.
inline constexpr int kMaxCustomColorGroups = 256;
inline constexpr int kMaxCustomColorsPerGroup = 512;

class CKeyboardProfiledata : public CBasicProfiledata {
 public:
  // w0 = RepeatDelay << 16 | Repeat, w1 = PollingRate << 16 | Key6Flag,
  // w2 = WinFlag << 16 | WFlag.
  void SetSystemStages(uint32_t w0, uint32_t w1, uint32_t w2);
  SystemWords GetSystemStages();

  // Colours of one custom group, count entries long. Missing entries are written into
  // the tree as zeros and returned as zeros.
  std::vector<CustomKeyColor> GetCustomLightColors(int group, int count);
  void SetCustomLightColors(int group, const std::vector<CustomKeyColor>& colors);

  void SetCustomLightGroup(int group);
  int GetCustomLightGroup();

 private:
  SystemWords m_systemWords;
  std::vector<CustomKeyColor> m_customColors;
  int m_customGroup = 0;
};

}  // namespace lumvey::profiles
