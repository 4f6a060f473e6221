#pragma once
// The mouse's profile: DPI stages, the system settings ("SystemStages" and
// "ReportStages") and the movement-correction list ("CorrectInfo").
#include <vector>

#include "profiles/basic_profile.h"

namespace lumvey::profiles {

// More stages than a mouse has (five); longer lists in a file are cut here.
inline constexpr Json::ArrayIndex kMaxDpiStages = 64;
inline constexpr Json::ArrayIndex kMaxCorrectInfo = 64;

class CMouseProfiledata : public CBasicProfiledata {
 public:
  // The stored stages copied over the held list position by position: positions
  // beyond the held list are appended, held positions beyond the stored ones stay.
  std::vector<DpiStageRecord> GetDpiStages();
  // Writes stages 0..n-1 member by member; stored stages beyond n stay.
  void SetDpiStages(const std::vector<DpiStageRecord>& stages);
  void SetActiveStage(int stage);
  int GetActiveStage();

  // w0 = MouseSpeed << 16 | DoubleClickTime, w1 = ScorllPage << 16 | PointerPrecision,
  // w2 = ReportStages.StageActive << 16 | WheelScorlllinse.
  void SetSystemStages(uint32_t w0, uint32_t w1, uint32_t w2);
  SystemWords GetSystemStages();

  std::vector<CorrectInfoRecord> GetCorrectInfo();

 private:
  std::vector<DpiStageRecord> m_stages;
  int m_activeStage = 0;
  SystemWords m_systemWords;
  std::vector<CorrectInfoRecord> m_correctInfo;
};

}  // namespace lumvey::profiles
