// One top-level collection of a parsed descriptor: its caps and the usage accessors that read
// button usages and values out of a report (byte 0 is the report id, 0 without report ids).
#include "platform/hid/report_descriptor.h"

#include <algorithm>

#include "platform/hid/report_descriptor_model.h"

namespace {

// Other values are refused before they index the per-type tables.
bool ValidType(HidReportType type) { return type == kHidInput || type == kHidOutput || type == kHidFeature; }

// Reads up to 32 bits, least significant bit first, from the data part of a report.
uint32_t ReadBits(const uint8_t* data, uint32_t bitOffset, uint32_t bitSize) {
  // Bits are gathered into 64 bits so that shifting into bit 31 is defined. For data {0xB4, 0x01},
  // offset 4 and size 6 take bits 4 to 9, which give 27. Nothing is bounds-checked here, so
  // callers check the report length first.
  bitSize = std::min<uint32_t>(bitSize, 32);
  uint64_t value = 0;
  for (uint32_t i = 0; i < bitSize; ++i) {
    const uint32_t bit = bitOffset + i;
    if ((data[bit / 8] >> (bit % 8)) & 1) value |= uint64_t(1) << i;
  }
  return uint32_t(value);
}

// Moves the field's top bit to the sign: raw 0x3F of 6 bits gives (0x1F - 0x20) = -1, and 0x1F
// gives 31.
int32_t SignExtend(uint32_t raw, uint32_t bitSize) {
  if (bitSize == 0 || bitSize >= 32) return int32_t(raw);
  const uint32_t sign = 1u << (bitSize - 1);
  return int32_t((raw ^ sign) - sign);
}

// Link collection 0 matches a field in any collection.
bool LinkMatches(const HidFieldCap& cap, uint16_t linkCollection) {
  return linkCollection == 0 || cap.linkCollection == linkCollection;
}

// Fills the fields shared by button and value caps. Range and NotRange both take the same minimums
// whatever isRange says. IsAbsolute is the inverse of bit 2 of the main item's flags.
template <typename Caps>
void FillCommon(const HidFieldCap& cap, const HidTopCollection& top, Caps* out) {
  out->UsagePage = cap.usagePage;
  out->ReportID = cap.reportId;
  out->BitField = cap.bitField;
  out->LinkCollection = cap.linkCollection;
  const HidLinkCollectionNode& node = top.nodes[cap.linkCollection];
  out->LinkUsage = node.LinkUsage;
  out->LinkUsagePage = node.LinkUsagePage;
  out->IsRange = cap.isRange;
  out->IsStringRange = cap.isStringRange;
  out->IsDesignatorRange = cap.isDesignatorRange;
  out->IsAbsolute = (cap.bitField & 0x04) == 0;
  out->ReportCount = cap.reportCount;
  out->LogicalMin = cap.logicalMin;
  out->LogicalMax = cap.logicalMax;
  out->Range = {cap.usageMin, cap.usageMax, cap.stringMin, cap.stringMax,
                cap.designatorMin, cap.designatorMax, cap.dataIndexMin, cap.dataIndexMax};
  out->NotRange = {cap.usageMin, cap.stringMin, cap.designatorMin, cap.dataIndexMin};
}

}  // namespace

// Gives one view per top-level collection, all sharing a single parse through the shared_ptr. The
// vector is empty when the parse fails.
std::vector<std::unique_ptr<HidReportDescriptor>> HidReportDescriptor::ParseAll(const uint8_t* data, size_t length,
                                                                               std::string* why) {
  std::vector<std::unique_ptr<HidReportDescriptor>> views;
  std::shared_ptr<const HidParsedDescriptor> parsed = ParseHidDescriptor(data, length, why);
  if (!parsed) return views;
  for (size_t i = 0; i < parsed->tops.size(); ++i) {
    views.push_back(std::unique_ptr<HidReportDescriptor>(new HidReportDescriptor(parsed, i)));
  }
  return views;
}

// nullptr when the parse fails or collection is past the last top-level collection.
std::unique_ptr<HidReportDescriptor> HidReportDescriptor::Parse(const uint8_t* data, size_t length,
                                                                size_t collection, std::string* why) {
  std::shared_ptr<const HidParsedDescriptor> parsed = ParseHidDescriptor(data, length, why);
  if (!parsed) return nullptr;
  if (collection >= parsed->tops.size()) {
    if (why != nullptr) *why = "no such collection";
    return nullptr;
  }
  return std::unique_ptr<HidReportDescriptor>(new HidReportDescriptor(parsed, collection));
}

// The node list is copied into the view. The counts below cover only this collection's caps.
HidReportDescriptor::HidReportDescriptor(std::shared_ptr<const HidParsedDescriptor> parsed, size_t collection)
    : m_parsed(std::move(parsed)), m_collection(collection) {
  const HidTopCollection& top = m_parsed->tops[collection];
  m_nodes = top.nodes;
  m_caps.UsagePage = top.usagePage;
  m_caps.Usage = top.usage;
  m_caps.NumberLinkCollectionNodes = uint16_t(top.nodes.size());
  uint16_t* lengths[3] = {&m_caps.InputReportByteLength, &m_caps.OutputReportByteLength,
                          &m_caps.FeatureReportByteLength};
  // type 0 to 2 indexes both hasReport and the lengths array, in input, output, feature order.
  // Each length is the longest report of that type this collection has.
  for (int type = 0; type < 3; ++type) {
    uint32_t longest = 0;
    for (int id = 0; id < 256; ++id) {
      if (top.hasReport[type][id]) longest = std::max(longest, ReportByteLength(HidReportType(type), uint8_t(id)));
    }
    *lengths[type] = uint16_t(longest);
  }
  uint16_t* buttons[3] = {&m_caps.NumberInputButtonCaps, &m_caps.NumberOutputButtonCaps,
                          &m_caps.NumberFeatureButtonCaps};
  uint16_t* values[3] = {&m_caps.NumberInputValueCaps, &m_caps.NumberOutputValueCaps,
                         &m_caps.NumberFeatureValueCaps};
  uint16_t* indices[3] = {&m_caps.NumberInputDataIndices, &m_caps.NumberOutputDataIndices,
                          &m_caps.NumberFeatureDataIndices};
  for (const HidFieldCap& cap : m_parsed->caps) {
    if (cap.collection != collection) continue;
    // A cap is counted as a button or as a value. The data-index count is one past the highest
    // dataIndexMax seen.
    ++*(cap.isButton ? buttons : values)[cap.type];
    *indices[cap.type] = std::max<uint16_t>(*indices[cap.type], uint16_t(cap.dataIndexMax + 1));
  }
}

HidReportDescriptor::~HidReportDescriptor() = default;

// Counts every top-level collection in the shared parse, not only this view's.
size_t HidReportDescriptor::CollectionCount() const { return m_parsed->tops.size(); }

bool HidReportDescriptor::UsesReportIds() const { return m_parsed->usesReportIds; }

// Asks about this collection only, while ReportByteLength looks at all of them.
bool HidReportDescriptor::HasReport(HidReportType type, uint8_t reportId) const {
  return ValidType(type) && m_parsed->tops[m_collection].hasReport[type][reportId];
}

// The report id byte is always counted. A report of 13 bits gives 1 + (13 + 7) / 8 = 3 bytes. The
// length is 0 when no collection has that report.
uint32_t HidReportDescriptor::ReportByteLength(HidReportType type, uint8_t reportId) const {
  if (!ValidType(type)) return 0;
  bool anywhere = false;
  for (const HidTopCollection& top : m_parsed->tops) anywhere = anywhere || top.hasReport[type][reportId];
  if (!anywhere) return 0;
  return 1 + (m_parsed->reportBits[type][reportId] + 7) / 8;
}

// report[0] is read unchecked; each caller has already refused a null or empty report. An unknown
// report id gives a length of 0 and so false.
bool HidReportDescriptor::ReportLongEnough(HidReportType type, const uint8_t* report, uint32_t reportLength) const {
  const uint32_t needed = ReportByteLength(type, report[0]);
  return needed != 0 && reportLength >= needed;
}

// usagePage, linkCollection and usage of 0 each match anything; a non-zero usage must fall in
// usageMin..usageMax. caps is cleared even when nothing matches.
uint32_t HidReportDescriptor::GetSpecificButtonCaps(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                                    uint16_t usage, std::vector<HidButtonCaps>* caps) const {
  if (!ValidType(type)) return kHidStatusInvalidReportType;
  caps->clear();
  const HidTopCollection& top = m_parsed->tops[m_collection];
  for (const HidFieldCap& cap : m_parsed->caps) {
    if (cap.collection != m_collection || cap.type != type || !cap.isButton) continue;
    if ((usagePage != 0 && cap.usagePage != usagePage) || !LinkMatches(cap, linkCollection)) continue;
    if (usage != 0 && (usage < cap.usageMin || usage > cap.usageMax)) continue;
    HidButtonCaps out;
    FillCommon(cap, top, &out);
    caps->push_back(out);
  }
  return caps->empty() ? kHidStatusUsageNotFound : kHidStatusSuccess;
}

uint32_t HidReportDescriptor::GetSpecificValueCaps(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                                   uint16_t usage, std::vector<HidValueCaps>* caps) const {
  if (!ValidType(type)) return kHidStatusInvalidReportType;
  caps->clear();
  const HidTopCollection& top = m_parsed->tops[m_collection];
  for (const HidFieldCap& cap : m_parsed->caps) {
    if (cap.collection != m_collection || cap.type != type || cap.isButton) continue;
    if ((usagePage != 0 && cap.usagePage != usagePage) || !LinkMatches(cap, linkCollection)) continue;
    if (usage != 0 && (usage < cap.usageMin || usage > cap.usageMax)) continue;
    HidValueCaps out;
    FillCommon(cap, top, &out);
    out.HasNull = cap.HasNull();
    out.BitSize = cap.bitSize;
    out.UnitsExp = cap.unitExp;
    out.Units = cap.units;
    out.PhysicalMin = cap.physicalMin;
    out.PhysicalMax = cap.physicalMax;
    caps->push_back(out);
  }
  return caps->empty() ? kHidStatusUsageNotFound : kHidStatusSuccess;
}

// Sums the fields of button caps, ignoring link collections. Consecutive caps from one array item
// are counted once: an array of 6 fields split over three caps adds 6, not 18.
uint32_t HidReportDescriptor::MaxUsageListLength(HidReportType type, uint16_t usagePage) const {
  if (!ValidType(type)) return 0;
  uint32_t total = 0;
  uint32_t lastArrayItem = UINT32_MAX;
  for (const HidFieldCap& cap : m_parsed->caps) {
    if (cap.collection != m_collection || cap.type != type || !cap.isButton) continue;
    if (usagePage != 0 && cap.usagePage != usagePage) continue;
    if (cap.isArray) {
      // The caps of one array item share its fields: count them once.
      if (cap.mainItem == lastArrayItem) continue;
      lastArrayItem = cap.mainItem;
    }
    total += cap.reportCount;
  }
  return total;
}

// With a null usageList nothing is written, but usageLength still receives the full count so the
// caller can size a buffer. The first report of a shortage is the missing page, then the report
// id, then the buffer size.
uint32_t HidReportDescriptor::GetUsages(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                        uint16_t* usageList, uint32_t* usageLength, const uint8_t* report,
                                        uint32_t reportLength) const {
  if (!ValidType(type)) return kHidStatusInvalidReportType;
  if (usageLength == nullptr || report == nullptr || reportLength == 0) return kHidStatusInvalidReportLength;
  const uint32_t capacity = usageList == nullptr ? 0 : *usageLength;
  bool pageFound = false, reportFound = false;
  uint32_t found = 0;
  auto add = [&](uint16_t usage) {
    if (usage == 0) return;  // usage 0 is "no event" (an empty array field)
    if (found < capacity) usageList[found] = usage;
    ++found;
  };
  for (const HidFieldCap& cap : m_parsed->caps) {
    if (cap.collection != m_collection || cap.type != type || !cap.isButton) continue;
    if ((usagePage != 0 && cap.usagePage != usagePage) || !LinkMatches(cap, linkCollection)) continue;
    pageFound = true;
    // pageFound is set before the report id check, so a report of the wrong id gives
    // IncompatibleReportId rather than UsageNotFound.
    if (cap.reportId != report[0]) continue;
    if (!reportFound) {
      // The length is checked once, on the first cap that belongs to this report.
      if (!ReportLongEnough(type, report, reportLength)) return kHidStatusInvalidReportLength;
      reportFound = true;
    }
    const uint8_t* data = report + 1;
    for (uint32_t field = 0; field < cap.reportCount; ++field) {
      const uint32_t bitOffset = cap.bitOffset + field * cap.bitSize;
      if (!cap.isArray) {
        // A variable field holds one bit per usage. With a range, field k stands for usageMin + k.
        if (ReadBits(data, bitOffset, 1)) add(cap.isRange ? uint16_t(cap.usageMin + field) : cap.usageMin);
        continue;
      }
      const uint32_t raw = ReadBits(data, bitOffset, cap.bitSize);
      const int64_t value = cap.logicalMin < 0 ? int64_t(SignExtend(raw, cap.bitSize)) : int64_t(raw);
      if (value < cap.logicalMin || value > cap.logicalMax) continue;  // outside the range: no usage
      // With logicalMin 1, arrayBase 0 and usageMin 0x04, a value of 3 gives index 2, which is
      // usage 0x06. arrayBase shifts the index for caps that share one array item.
      const int64_t index = value - cap.logicalMin - int64_t(cap.arrayBase);
      if (index < 0 || index >= int64_t(cap.UsageCount())) continue;  // belongs to another cap
      add(uint16_t(cap.usageMin + index));
    }
  }
  *usageLength = found;
  if (!pageFound) return kHidStatusUsageNotFound;
  if (!reportFound) return kHidStatusIncompatibleReportId;
  return found > capacity ? kHidStatusBufferTooSmall : kHidStatusSuccess;
}

// Unlike the caps queries, usagePage must match exactly here. The first matching cap, in parse
// order, is returned as a pointer into the shared parse.
uint32_t HidReportDescriptor::FindValueCap(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                           uint16_t usage, const uint8_t* report, uint32_t reportLength,
                                           const HidFieldCap** found) const {
  if (!ValidType(type)) return kHidStatusInvalidReportType;
  if (report == nullptr || reportLength == 0) return kHidStatusInvalidReportLength;
  bool usageFound = false;
  for (const HidFieldCap& cap : m_parsed->caps) {
    if (cap.collection != m_collection || cap.type != type || cap.isButton) continue;
    if (cap.usagePage != usagePage || !LinkMatches(cap, linkCollection)) continue;
    if (usage < cap.usageMin || usage > cap.usageMax) continue;
    usageFound = true;
    if (cap.reportId != report[0]) continue;
    if (!ReportLongEnough(type, report, reportLength)) return kHidStatusInvalidReportLength;
    // A single usage over several fields is a value array, and no field is wider than 32 bits.
    if ((!cap.isRange && cap.reportCount > 1) || cap.bitSize > 32) return kHidStatusNotValueArray;
    *found = &cap;
    return kHidStatusSuccess;
  }
  return usageFound ? kHidStatusIncompatibleReportId : kHidStatusUsageNotFound;
}

// Returns the raw bits, with no sign extension. For usage 0x32 in a range from 0x30, the field is
// 2, read at bitOffset + 2 * bitSize.
uint32_t HidReportDescriptor::GetUsageValue(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                            uint16_t usage, uint32_t* value, const uint8_t* report,
                                            uint32_t reportLength) const {
  const HidFieldCap* cap = nullptr;
  const uint32_t status = FindValueCap(type, usagePage, linkCollection, usage, report, reportLength, &cap);
  if (status != kHidStatusSuccess) return status;
  const uint32_t field = cap->isRange ? uint32_t(usage - cap->usageMin) : 0;
  *value = ReadBits(report + 1, cap->bitOffset + field * cap->bitSize, cap->bitSize);
  return kHidStatusSuccess;
}

// For a signed logical range the raw bits are sign-extended, then mapped linearly onto the
// physical range. Example: logical 0 to 255, physical -100 to 100, and a raw 128 give -100 + 128 *
// 200 / 255 = -100 + 100 = 0.
uint32_t HidReportDescriptor::GetScaledUsageValue(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                                  uint16_t usage, int32_t* value, const uint8_t* report,
                                                  uint32_t reportLength) const {
  const HidFieldCap* cap = nullptr;
  const uint32_t status = FindValueCap(type, usagePage, linkCollection, usage, report, reportLength, &cap);
  if (status != kHidStatusSuccess) return status;
  const uint32_t field = cap->isRange ? uint32_t(usage - cap->usageMin) : 0;
  const uint32_t raw = ReadBits(report + 1, cap->bitOffset + field * cap->bitSize, cap->bitSize);
  const int64_t logical = cap->logicalMin < 0 ? int64_t(SignExtend(raw, cap->bitSize)) : int64_t(raw);
  const int64_t logMin = cap->logicalMin, logMax = cap->logicalMax;
  if (logMin >= logMax) return kHidStatusBadLogPhyValues;
  // A value outside the logical range is Null when the field has a null state, and out of range
  // otherwise.
  if (logical < logMin || logical > logMax) return cap->HasNull() ? kHidStatusNull : kHidStatusValueOutOfRange;
  const int64_t phyMin = cap->physicalMin, phyMax = cap->physicalMax;
  // A physical range of 0 to 0 means no scaling: the logical value is returned.
  if (phyMin == 0 && phyMax == 0) {
    *value = int32_t(logical);
    return kHidStatusSuccess;
  }
  if (phyMin >= phyMax) return kHidStatusBadLogPhyValues;
  // 128-bit arithmetic keeps the product of two ranges of up to 33 bits exact. The division
  // truncates toward zero, and the result is clamped to int32.
  const __int128 scaled = phyMin + __int128(logical - logMin) * (phyMax - phyMin) / (logMax - logMin);
  *value = int32_t(std::clamp<__int128>(scaled, INT32_MIN, INT32_MAX));
  return kHidStatusSuccess;
}
