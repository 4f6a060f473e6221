/*
 * Reads and writes a mouse profile's settings in the JSON entry m_entryA. These are the DPI stage
 * list under "DPIStages"."StageDPIs", the active stage, three packed 32-bit system words spread
 * over "SystemStages" and "ReportStages", and the "CorrectInfo" list. Each getter reads the JSON
 * again and refreshes the matching held copy (m_stages, m_activeStage, m_systemWords,
 * m_correctInfo) before returning. Each setter writes the JSON first and then the held copy. Stage
 * and correction lists are cut to kMaxDpiStages and kMaxCorrectInfo (64) entries.
 */
#include "profiles/mouse_profile.h"

#include <algorithm>

#include "profiles/json_access.h"

namespace lumvey::profiles {

using namespace json_access;

std::vector<DpiStageRecord> CMouseProfiledata::GetDpiStages() {
  const Json::Value& list = Member(Member(m_entryA, "DPIStages"), "StageDPIs");
  // A file with 70 stages yields 64 records here; the stages past the limit are neither read nor
  // kept.
  const Json::ArrayIndex n = std::min(ArraySize(list), kMaxDpiStages);
  std::vector<DpiStageRecord> read(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    const Json::Value& s = list[i];
    DpiStageRecord& r = read[i];
    r.StageActive = LowByte(IntMember(s, "StageActive"));
    r.StageXY = LowByte(IntMember(s, "StageXY"));
    r.StageDPIX = Low16(IntMember(s, "StageDPIX"));
    r.StageDPIY = Low16(IntMember(s, "StageDPIY"));
    r.StageColorR = LowByte(IntMember(s, "StageColorR"));
    r.StageColorG = LowByte(IntMember(s, "StageColorG"));
    r.StageColorB = LowByte(IntMember(s, "StageColorB"));
  }
  // The returned vector is the whole held list, so after a shorter file it can be longer than n.
  for (size_t i = 0; i < read.size(); ++i) {
    if (i < m_stages.size()) {
      m_stages[i] = read[i];
    } else {
      m_stages.push_back(read[i]);
    }
  }
  return m_stages;
}

// Stage i goes into element i of StageDPIs, and only the seven members named below are set; any
// other keys already in that element stay.
void CMouseProfiledata::SetDpiStages(const std::vector<DpiStageRecord>& stages) {
  Json::Value& list = WritableMember(WritableMember(m_entryA, "DPIStages"), "StageDPIs");
  const size_t n = std::min<size_t>(stages.size(), kMaxDpiStages);
  for (size_t i = 0; i < n; ++i) {
    Json::Value& s = AsObject(WritableElement(list, static_cast<Json::ArrayIndex>(i)));
    const DpiStageRecord& r = stages[i];
    s["StageActive"] = r.StageActive;
    s["StageColorB"] = r.StageColorB;
    s["StageColorG"] = r.StageColorG;
    s["StageColorR"] = r.StageColorR;
    s["StageXY"] = r.StageXY;
    s["StageDPIX"] = r.StageDPIX;
    s["StageDPIY"] = r.StageDPIY;
  }
  // Unlike GetDpiStages, the held copy takes exactly the written stages, so a shorter vector
  // shrinks it; 70 stages passed in leave 64 held.
  m_stages.assign(stages.begin(), stages.begin() + static_cast<std::ptrdiff_t>(n));
}

void CMouseProfiledata::SetActiveStage(int stage) {
  // This is the list-level "StageActive" under "DPIStages", not the per-stage member of the same
  // name inside each StageDPIs element.
  WritableMember(WritableMember(m_entryA, "DPIStages"), "StageActive") = stage;
  m_activeStage = stage;
}

int CMouseProfiledata::GetActiveStage() {
  // Reads the same list-level key that SetActiveStage writes, so the two calls agree on where the
  // active stage lives.
  m_activeStage = Low32(IntMember(Member(m_entryA, "DPIStages"), "StageActive"));
  return m_activeStage;
}

void CMouseProfiledata::SetSystemStages(uint32_t w0, uint32_t w1, uint32_t w2) {
  Json::Value& s = AsObject(WritableMember(m_entryA, "SystemStages"));
  // Example: w0 = 0x000301F4 stores DoubleClickTime 500 (0x01F4) and MouseSpeed 3; the high half
  // of w2 goes to "ReportStages", not to "SystemStages".
  s["DoubleClickTime"] = w0 & 0xFFFF;
  s["MouseSpeed"] = w0 >> 16;
  s["PointerPrecision"] = w1 & 0xFFFF;
  s["ScorllPage"] = w1 >> 16;
  s["WheelScorlllinse"] = w2 & 0xFFFF;
  WritableMember(WritableMember(m_entryA, "ReportStages"), "StageActive") = w2 >> 16;
  // The held words keep the values as passed, without reading the JSON back.
  m_systemWords = {w0, w1, w2};
}

SystemWords CMouseProfiledata::GetSystemStages() {
  SystemWords w;
  const Json::Value& s = Member(m_entryA, "SystemStages");
  // Without a "SystemStages" object no member is read, and the default-constructed words are both
  // returned and stored in m_systemWords.
  if (s.isObject()) {
    const Json::Value& report = Member(m_entryA, "ReportStages");
    w.w0 = PackHalves(Low16(IntMember(s, "MouseSpeed")), Low16(IntMember(s, "DoubleClickTime")));
    w.w1 = PackHalves(Low16(IntMember(s, "ScorllPage")), Low16(IntMember(s, "PointerPrecision")));
    // Each word is rebuilt from the same two members SetSystemStages splits it into, including the
    // "ReportStages" member for w2.
    w.w2 = PackHalves(Low16(IntMember(report, "StageActive")), Low16(IntMember(s, "WheelScorlllinse")));
  }
  m_systemWords = w;
  return w;
}

std::vector<CorrectInfoRecord> CMouseProfiledata::GetCorrectInfo() {
  const Json::Value& list = Member(m_entryA, "CorrectInfo");
  const Json::ArrayIndex n = std::min(ArraySize(list), kMaxCorrectInfo);
  std::vector<CorrectInfoRecord> out(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    const Json::Value& e = list[i];
    out[i].CorrectPixThresh = LowByte(IntMember(e, "CorrectPixThresh"));
    out[i].CorrectMinSq = LowByte(IntMember(e, "CorrectMinSq"));
    out[i].CorrectSelect = LowByte(IntMember(e, "CorrectSelect"));
    out[i].CorrectName = ToWide(Member(e, "CorrectName"));
  }
  // The held list is replaced outright, so it never holds more entries than the file gives.
  m_correctInfo = out;
  return out;
}

}  // namespace lumvey::profiles
