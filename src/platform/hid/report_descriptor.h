#pragma once
// Our own HID report descriptor parser: capabilities, button and value caps, usage lists and
// usage values of one top-level collection, the way the rest of the program expects to see
// them (one "parsed descriptor" per interface path).
//
// A descriptor is refused as a whole when it is malformed: truncated or long items,
// unbalanced or too deeply nested collections, inverted or unpaired usage ranges, absurd
// report sizes or counts, data items outside any collection, a report larger than
// kHidMaxReportBytes, or more caps, usages or collections than the limits below.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum HidReportType : int { kHidInput = 0, kHidOutput = 1, kHidFeature = 2 };

// Status codes of the accessors below.
inline constexpr uint32_t kHidStatusSuccess = 0x00110000u;
inline constexpr uint32_t kHidStatusNull = 0x80110001u;                 // value is in its null state
inline constexpr uint32_t kHidStatusInvalidPreparsedData = 0xC0110001u; // no descriptor given
inline constexpr uint32_t kHidStatusInvalidReportType = 0xC0110002u;
inline constexpr uint32_t kHidStatusInvalidReportLength = 0xC0110003u;  // report shorter than its fields
inline constexpr uint32_t kHidStatusUsageNotFound = 0xC0110004u;
inline constexpr uint32_t kHidStatusValueOutOfRange = 0xC0110005u;      // outside logical min..max
inline constexpr uint32_t kHidStatusBadLogPhyValues = 0xC0110006u;      // scaling not possible
inline constexpr uint32_t kHidStatusBufferTooSmall = 0xC0110007u;       // usage list too short
inline constexpr uint32_t kHidStatusIncompatibleReportId = 0xC011000Au; // usage lives in another report
inline constexpr uint32_t kHidStatusNotValueArray = 0xC011000Bu;        // several fields or > 32 bits

// Limits that make a descriptor "absurd".
inline constexpr size_t kHidMaxDescriptorBytes = 65535;
inline constexpr uint32_t kHidMaxReportBytes = 4096;   // per report, without the report id byte
inline constexpr uint32_t kHidMaxReportSizeBits = 256; // one field
inline constexpr uint32_t kHidMaxReportCount = 32768;  // fields of one main item
inline constexpr int kHidMaxCollectionDepth = 16;
inline constexpr int kHidMaxGlobalStackDepth = 8;
inline constexpr size_t kHidMaxLocalUsages = 1024;     // usage items before one main item
inline constexpr size_t kHidMaxCaps = 1024;            // button + value caps of the descriptor
inline constexpr uint32_t kHidMaxUsageSlots = 4096;     // button fields of one report type and collection
inline constexpr size_t kHidMaxCollections = 1024;     // link collection nodes of the descriptor
inline constexpr uint32_t kHidMaxValueUsages = 65536;  // value usages of one collection

struct HidCaps {
  uint16_t Usage = 0;
  uint16_t UsagePage = 0;
  uint16_t InputReportByteLength = 0;   // largest input report of the collection + report id byte
  uint16_t OutputReportByteLength = 0;
  uint16_t FeatureReportByteLength = 0;
  uint16_t NumberLinkCollectionNodes = 0;
  uint16_t NumberInputButtonCaps = 0;
  uint16_t NumberInputValueCaps = 0;
  uint16_t NumberInputDataIndices = 0;
  uint16_t NumberOutputButtonCaps = 0;
  uint16_t NumberOutputValueCaps = 0;
  uint16_t NumberOutputDataIndices = 0;
  uint16_t NumberFeatureButtonCaps = 0;
  uint16_t NumberFeatureValueCaps = 0;
  uint16_t NumberFeatureDataIndices = 0;
};

struct HidCapRange {
  uint16_t UsageMin = 0, UsageMax = 0;
  uint16_t StringMin = 0, StringMax = 0;
  uint16_t DesignatorMin = 0, DesignatorMax = 0;
  uint16_t DataIndexMin = 0, DataIndexMax = 0;
};
struct HidCapNotRange {
  uint16_t Usage = 0;
  uint16_t StringIndex = 0;
  uint16_t DesignatorIndex = 0;
  uint16_t DataIndex = 0;
};

// Range and NotRange are both filled: for a single usage Range.UsageMin == UsageMax == Usage.
struct HidButtonCaps {
  uint16_t UsagePage = 0;
  uint8_t ReportID = 0;
  bool IsAlias = false;
  uint16_t BitField = 0;        // the main item's flags (constant, variable, relative, ...)
  uint16_t LinkCollection = 0;  // index in the collection's link collection nodes
  uint16_t LinkUsage = 0;
  uint16_t LinkUsagePage = 0;
  bool IsRange = false;
  bool IsStringRange = false;
  bool IsDesignatorRange = false;
  bool IsAbsolute = true;
  uint16_t ReportCount = 0;     // fields the capability covers
  int32_t LogicalMin = 0, LogicalMax = 0;
  HidCapRange Range;
  HidCapNotRange NotRange;
};

struct HidValueCaps {
  uint16_t UsagePage = 0;
  uint8_t ReportID = 0;
  bool IsAlias = false;
  uint16_t BitField = 0;
  uint16_t LinkCollection = 0;
  uint16_t LinkUsage = 0;
  uint16_t LinkUsagePage = 0;
  bool IsRange = false;
  bool IsStringRange = false;
  bool IsDesignatorRange = false;
  bool IsAbsolute = true;
  bool HasNull = false;
  uint16_t BitSize = 0;
  uint16_t ReportCount = 0;
  uint32_t UnitsExp = 0;
  uint32_t Units = 0;
  int32_t LogicalMin = 0, LogicalMax = 0;
  int32_t PhysicalMin = 0, PhysicalMax = 0;
  HidCapRange Range;
  HidCapNotRange NotRange;
};

struct HidLinkCollectionNode {
  uint16_t LinkUsage = 0;
  uint16_t LinkUsagePage = 0;
  uint16_t Parent = 0;          // index of the parent node (0 for the top-level node)
  uint8_t CollectionType = 0;   // 1 application, 0 physical, 2 logical, ...
};

struct HidParsedDescriptor;  // the whole descriptor, shared by its collection views
struct HidFieldCap;          // one capability with its place in the report

// One top-level collection of a parsed report descriptor (what a path's "&col" selects).
class HidReportDescriptor {
 public:
  // Parses a descriptor and returns one view per top-level collection, in descriptor order;
  // an empty vector when the descriptor is refused (*why then says why, if given).
  static std::vector<std::unique_ptr<HidReportDescriptor>> ParseAll(const uint8_t* data, size_t length,
                                                                     std::string* why = nullptr);
  // The view of one top-level collection (0-based); null when refused or out of range.
  static std::unique_ptr<HidReportDescriptor> Parse(const uint8_t* data, size_t length, size_t collection,
                                                    std::string* why = nullptr);

  ~HidReportDescriptor();

  size_t CollectionIndex() const { return m_collection; }
  size_t CollectionCount() const;
  const HidCaps& Caps() const { return m_caps; }
  // True when the descriptor numbers its reports (byte 0 of every report is its id).
  bool UsesReportIds() const;
  // True when this collection has a report of the type with the id (0 without report ids).
  bool HasReport(HidReportType type, uint8_t reportId) const;
  // Bytes of the report with the id, report id byte included; 0 when there is none.
  uint32_t ReportByteLength(HidReportType type, uint8_t reportId) const;

  // Caps filtered like the specific-caps queries: 0 in usagePage, linkCollection or usage
  // matches anything. Returns a status code.
  uint32_t GetSpecificButtonCaps(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                 uint16_t usage, std::vector<HidButtonCaps>* caps) const;
  uint32_t GetSpecificValueCaps(HidReportType type, uint16_t usagePage, uint16_t linkCollection,
                                uint16_t usage, std::vector<HidValueCaps>* caps) const;
  const std::vector<HidLinkCollectionNode>& LinkCollectionNodes() const { return m_nodes; }

  // Largest number of usages GetUsages can return for the type and page (0: every page).
  uint32_t MaxUsageListLength(HidReportType type, uint16_t usagePage) const;
  // Button usages that are on in the report. *usageLength is the capacity on entry and the
  // number of usages on return (the number needed with kHidStatusBufferTooSmall).
  uint32_t GetUsages(HidReportType type, uint16_t usagePage, uint16_t linkCollection, uint16_t* usageList,
                     uint32_t* usageLength, const uint8_t* report, uint32_t reportLength) const;
  // The raw bits of one value usage.
  uint32_t GetUsageValue(HidReportType type, uint16_t usagePage, uint16_t linkCollection, uint16_t usage,
                         uint32_t* value, const uint8_t* report, uint32_t reportLength) const;
  // The value sign-extended (when the logical minimum is negative) and scaled from the logical
  // to the physical range; without a physical range the logical value itself.
  uint32_t GetScaledUsageValue(HidReportType type, uint16_t usagePage, uint16_t linkCollection, uint16_t usage,
                               int32_t* value, const uint8_t* report, uint32_t reportLength) const;

 private:
  HidReportDescriptor(std::shared_ptr<const HidParsedDescriptor> parsed, size_t collection);
  uint32_t FindValueCap(HidReportType type, uint16_t usagePage, uint16_t linkCollection, uint16_t usage,
                        const uint8_t* report, uint32_t reportLength, const HidFieldCap** found) const;
  bool ReportLongEnough(HidReportType type, const uint8_t* report, uint32_t reportLength) const;

  std::shared_ptr<const HidParsedDescriptor> m_parsed;
  size_t m_collection = 0;
  HidCaps m_caps{};
  std::vector<HidLinkCollectionNode> m_nodes;
};
