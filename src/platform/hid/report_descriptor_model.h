#pragma once
// What the report descriptor parser produces: every capability with its place in its report,
// the top-level collections with their link collection nodes, and the size of every report.
// Shared by the parser and the per-collection views; not part of the public interface.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/report_descriptor.h"

struct HidFieldCap {
  HidReportType type = kHidInput;
  bool isButton = false;
  bool isArray = false;          // array item: fields hold indices into the item's usages
  uint8_t reportId = 0;
  uint16_t usagePage = 0;
  bool isRange = false;
  uint16_t usageMin = 0, usageMax = 0;
  bool isStringRange = false, isDesignatorRange = false;
  uint16_t stringMin = 0, stringMax = 0, designatorMin = 0, designatorMax = 0;
  uint32_t bitOffset = 0;        // first field, counted from the first bit after the report id byte
  uint16_t bitSize = 0;
  uint16_t reportCount = 0;
  uint16_t bitField = 0;
  int32_t logicalMin = 0, logicalMax = 0, physicalMin = 0, physicalMax = 0;
  uint32_t unitExp = 0, units = 0;
  size_t collection = 0;         // top-level collection
  uint16_t linkCollection = 0;   // node index inside the top-level collection
  uint32_t mainItem = 0;         // the main item the cap came from
  uint32_t arrayBase = 0;        // arrays: index of usageMin among the item's usages
  uint16_t dataIndexMin = 0, dataIndexMax = 0;

  uint32_t UsageCount() const { return uint32_t(usageMax) - usageMin + 1; }
  bool HasNull() const { return (bitField & 0x40) != 0; }
};

struct HidTopCollection {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  std::vector<HidLinkCollectionNode> nodes;        // node 0 is the collection itself
  std::array<std::array<bool, 256>, 3> hasReport{}; // [type][report id]
};

struct HidParsedDescriptor {
  bool usesReportIds = false;
  std::vector<HidFieldCap> caps;       // descriptor order
  std::vector<HidTopCollection> tops;
  std::array<std::array<uint32_t, 256>, 3> reportBits{};  // [type][report id], id byte excluded
};

// Parses the descriptor; null with *why set when it is refused.
std::shared_ptr<HidParsedDescriptor> ParseHidDescriptor(const uint8_t* data, size_t length, std::string* why);
