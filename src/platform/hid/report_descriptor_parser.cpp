// Walks the items of a report descriptor and turns every main data item into capabilities.
// Everything a device sends is bounded here: a descriptor that breaks a limit is refused as a
// whole rather than half understood.
#include <algorithm>
#include <optional>

#include "platform/hid/report_descriptor_model.h"

namespace {

// Global item state in force for every later main item; main items never reset it, only later
// global items or a pop that restores it whole.
struct Globals {
  uint16_t usagePage = 0;
  int32_t logicalMin = 0, logicalMax = 0, physicalMin = 0, physicalMax = 0;
  uint32_t unitExp = 0, units = 0;
  uint32_t reportSize = 0, reportCount = 0;
  uint8_t reportId = 0;
};

// A usage as written: 32-bit extended usages carry their page, short ones take the usage
// page in force when the main item comes (items may name the page after the usage).
struct LocalUsage {
  // A four-byte usage carries its page in the high 16 bits and the usage in the low 16.
  uint32_t value = 0;
  bool explicitPage = false;
};

// A single usage is stored with min and max equal and isRange false.
struct UsageEntry {
  LocalUsage min, max;
  bool isRange = false;
};

// Local item state for the next main item; Main replaces it with a fresh Locals after each main
// item, so usages never carry over to the following one.
struct Locals {
  std::vector<UsageEntry> usages;
  // One end of a usage range waiting for the other; minimum and maximum may arrive in either
  // order.
  std::optional<LocalUsage> pendingMin, pendingMax;
  uint16_t stringIndex = 0, stringMin = 0, stringMax = 0;
  uint16_t designatorIndex = 0, designatorMin = 0, designatorMax = 0;
  bool stringRange = false, designatorRange = false;
};

class Parser {
 public:
  Parser(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

  std::shared_ptr<HidParsedDescriptor> Run(std::string* why) {
    m_out = std::make_shared<HidParsedDescriptor>();
    // Data indices are assigned only after the whole walk succeeded, because they count across
    // every cap of a collection.
    if (!Walk()) {
      if (why != nullptr) *why = m_error;
      return nullptr;
    }
    AssignDataIndices();
    return m_out;
  }

 private:
  bool Fail(const char* text) {
    m_error = text;
    return false;
  }

  bool Walk() {
    if (m_data == nullptr || m_length == 0) return Fail("empty descriptor");
    if (m_length > kHidMaxDescriptorBytes) return Fail("descriptor too long");
    size_t pos = 0;
    while (pos < m_length) {
      // The prefix packs the data size code in bits 0-1, the item type in bits 2-3 and the tag in
      // bits 4-7.
      const uint8_t prefix = m_data[pos++];
      if (prefix == 0xFE) return Fail("long item");
      static constexpr uint8_t kSizes[4] = {0, 1, 2, 4};
      // Size code 3 means four bytes. Example: prefix 0x26 gives size code 2, so 2 data bytes,
      // type 1 (global) and tag 2 (logical maximum).
      const uint8_t size = kSizes[prefix & 3];
      const uint8_t type = (prefix >> 2) & 3;
      const uint8_t tag = prefix >> 4;
      // pos never exceeds m_length here, so the subtraction cannot wrap.
      if (size > m_length - pos) return Fail("truncated item");
      uint32_t u = 0;
      // Little-endian data: u is the zero-extended value and s the same bits sign-extended from
      // the item's width, so one byte 0xFF gives u 255 and s -1; zero-size items give 0 for both.
      for (uint8_t i = 0; i < size; ++i) u |= uint32_t(m_data[pos + i]) << (8 * i);
      int32_t s = 0;
      if (size == 1) s = int8_t(u);
      if (size == 2) s = int16_t(u);
      if (size == 4) s = int32_t(u);
      pos += size;
      bool ok = true;
      switch (type) {
        case 0: ok = Main(tag, u); break;
        case 1: ok = Global(tag, u, s); break;
        case 2: ok = Local(tag, u, size); break;
        default: return Fail("reserved item type");
      }
      if (!ok) return false;
    }
    if (!m_stack.empty()) return Fail("collection not closed");
    if (m_out->tops.empty()) return Fail("no top-level collection");
    // The table limits sum over every cap of a top-level collection, so they can only be checked
    // once the walk is done.
    return CheckTables();
  }

  // The data tables built from a collection hold one entry per value usage and one usage list
  // per button cap; keep both to a sane size.
  bool CheckTables() {
    for (size_t top = 0; top < m_out->tops.size(); ++top) {
      for (int type = 0; type < 3; ++type) {
        uint64_t valueUsages = 0, buttonSlots = 0;
        // Array caps of one main item share the same fields, so its report count is added once; an
        // item's caps are pushed consecutively, so remembering the last item is enough. Example:
        // an array of 6 fields with 3 usage entries gives 3 caps but adds 6 slots.
        uint32_t lastArrayItem = UINT32_MAX;
        for (const HidFieldCap& cap : m_out->caps) {
          if (cap.collection != top || cap.type != type) continue;
          if (!cap.isButton) {
            valueUsages += cap.UsageCount();
          } else if (!cap.isArray) {
            buttonSlots += cap.reportCount;
          } else if (cap.mainItem != lastArrayItem) {
            buttonSlots += cap.reportCount;
            lastArrayItem = cap.mainItem;
          }
        }
        if (valueUsages > kHidMaxValueUsages) return Fail("too many value usages");
        if (buttonSlots > kHidMaxUsageSlots) return Fail("too many button fields");
      }
    }
    return true;
  }

  bool Global(uint8_t tag, uint32_t u, int32_t s) {
    switch (tag) {
      case 0:
        if (u > 0xFFFF) return Fail("usage page too large");
        m_g.usagePage = uint16_t(u);
        break;
      case 1: m_g.logicalMin = s; break;
      // A maximum is signed only when its minimum is: many devices write 255 in one byte.
      case 2: m_g.logicalMax = m_g.logicalMin < 0 ? s : int32_t(u); break;
      case 3: m_g.physicalMin = s; break;
      // Same rule as the logical maximum: with physical minimum 0 a one-byte 0xFF maximum is 255,
      // with a negative minimum it is -1.
      case 4: m_g.physicalMax = m_g.physicalMin < 0 ? s : int32_t(u); break;
      case 5: m_g.unitExp = u; break;
      case 6: m_g.units = u; break;
      case 7:
        if (u > kHidMaxReportSizeBits) return Fail("report size too large");
        m_g.reportSize = u;
        break;
      case 8:
        // Report ids run 1..255; id 0 means "no report id" everywhere else in the parser.
        if (u == 0 || u > 255) return Fail("invalid report id");
        // Together with the check in Data this keeps a descriptor either wholly numbered or wholly
        // unnumbered.
        if (m_dataWithoutId) return Fail("report id after unnumbered data");
        m_g.reportId = uint8_t(u);
        m_out->usesReportIds = true;
        break;
      case 9:
        if (u > kHidMaxReportCount) return Fail("report count too large");
        m_g.reportCount = u;
        break;
      case 10:
        if (m_globalStack.size() >= size_t(kHidMaxGlobalStackDepth)) return Fail("push too deep");
        m_globalStack.push_back(m_g);
        break;
      case 11:
        if (m_globalStack.empty()) return Fail("pop without push");
        m_g = m_globalStack.back();
        m_globalStack.pop_back();
        break;
      default: break;  // reserved global tags carry nothing we use
    }
    return true;
  }

  bool Local(uint8_t tag, uint32_t u, uint8_t size) {
    const LocalUsage usage{u, size == 4};
    if (size < 4 && u > 0xFFFF) return Fail("usage too large");
    switch (tag) {
      case 0:
        if (m_l.usages.size() >= kHidMaxLocalUsages) return Fail("too many usages");
        m_l.usages.push_back({usage, usage, false});
        break;
      case 1:
        if (m_l.pendingMin) return Fail("usage minimum twice");
        m_l.pendingMin = usage;
        // CompleteRange adds the entry only once both ends are present, whichever came first.
        return CompleteRange();
      case 2:
        if (m_l.pendingMax) return Fail("usage maximum twice");
        m_l.pendingMax = usage;
        return CompleteRange();
      case 3: m_l.designatorIndex = uint16_t(u); break;
      // Either end alone marks a designator or string range; the other end keeps its last value, 0
      // right after a main item.
      case 4: m_l.designatorMin = uint16_t(u); m_l.designatorRange = true; break;
      case 5: m_l.designatorMax = uint16_t(u); m_l.designatorRange = true; break;
      case 7: m_l.stringIndex = uint16_t(u); break;
      case 8: m_l.stringMin = uint16_t(u); m_l.stringRange = true; break;
      case 9: m_l.stringMax = uint16_t(u); m_l.stringRange = true; break;
      default: break;  // delimiters (alias sets) and reserved tags: every usage counts
    }
    return true;
  }

  bool CompleteRange() {
    // Only one end seen so far: keep waiting; Data and OpenCollection refuse a range left half
    // open.
    if (!m_l.pendingMin || !m_l.pendingMax) return true;
    LocalUsage min = *m_l.pendingMin, max = *m_l.pendingMax;
    m_l.pendingMin.reset();
    m_l.pendingMax.reset();
    if (min.explicitPage && max.explicitPage && (min.value >> 16) != (max.value >> 16)) {
      return Fail("usage range across pages");
    }
    // One extended end gives the page to the other.
    if (min.explicitPage && !max.explicitPage) max = {(min.value & 0xFFFF0000u) | max.value, true};
    // Example: extended minimum 0x00090001 with a short maximum 0x0005 makes the maximum
    // 0x00090005, its page now explicit.
    if (max.explicitPage && !min.explicitPage) min = {(max.value & 0xFFFF0000u) | min.value, true};
    // Only the usage parts are compared; equal ends are allowed and give a one-usage range.
    if ((min.value & 0xFFFF) > (max.value & 0xFFFF)) return Fail("usage range inverted");
    if (m_l.usages.size() >= kHidMaxLocalUsages) return Fail("too many usages");
    m_l.usages.push_back({min, max, true});
    return true;
  }

  // A short usage takes the usage page in force when PageOf is called, that is when the main item
  // or collection comes, not when the usage item came.
  uint16_t PageOf(const LocalUsage& u) const { return u.explicitPage ? uint16_t(u.value >> 16) : m_g.usagePage; }

  bool Main(uint8_t tag, uint32_t flags) {
    bool ok = true;
    switch (tag) {
      case 8: ok = Data(kHidInput, flags); break;
      case 9: ok = Data(kHidOutput, flags); break;
      case 11: ok = Data(kHidFeature, flags); break;
      case 10: ok = OpenCollection(uint8_t(flags)); break;
      case 12:
        if (m_stack.empty()) return Fail("end collection without collection");
        m_stack.pop_back();
        break;
      default: break;  // reserved main tags describe no data
    }
    // Reached after every main item except a refused end collection: collections, end collections
    // and reserved tags clear the locals too.
    m_l = Locals{};
    return ok;
  }

  bool OpenCollection(uint8_t kind) {
    if (m_l.pendingMin || m_l.pendingMax) return Fail("unpaired usage range");
    if (m_stack.size() >= size_t(kHidMaxCollectionDepth)) return Fail("collections nested too deeply");
    if (++m_nodeCount > kHidMaxCollections) return Fail("too many collections");
    HidLinkCollectionNode node;
    // The node takes the minimum of the first usage entry; a collection without usages gets page
    // and usage 0.
    if (!m_l.usages.empty()) {
      node.LinkUsagePage = PageOf(m_l.usages.front().min);
      node.LinkUsage = uint16_t(m_l.usages.front().min.value);
    }
    node.CollectionType = kind;
    // With nothing open the collection starts a new top-level collection whose node 0 carries its
    // usage; nested ones go to the last top, the only one that can be open.
    if (m_stack.empty()) {
      HidTopCollection top;
      top.usagePage = node.LinkUsagePage;
      top.usage = node.LinkUsage;
      top.nodes.push_back(node);
      m_out->tops.push_back(std::move(top));
      m_stack.push_back(0);
    } else {
      auto& nodes = m_out->tops.back().nodes;
      // Node indices fit 16 bits because nodes are limited to kHidMaxCollections.
      node.Parent = m_stack.back();
      nodes.push_back(node);
      m_stack.push_back(uint16_t(nodes.size() - 1));
    }
    return true;
  }

  bool Data(HidReportType type, uint32_t flags) {
    if (m_stack.empty()) return Fail("data item outside any collection");
    if (m_l.pendingMin || m_l.pendingMax) return Fail("unpaired usage range");
    const uint32_t size = m_g.reportSize, count = m_g.reportCount;
    const uint8_t id = m_g.reportId;
    if (id == 0 && m_out->usesReportIds) return Fail("unnumbered data among numbered reports");
    if (id == 0) m_dataWithoutId = true;
    // Bits accumulate per report type and id over the whole descriptor, padding included, so each
    // item starts where the previous one of the same type and id ended. Example: an 8-bit input
    // item then a 16-bit one under id 1 get offsets 0 and 8.
    uint32_t& reportBits = m_out->reportBits[type][id];
    const uint32_t offset = reportBits;
    const uint64_t end = uint64_t(offset) + uint64_t(size) * count;
    // Checked in 64 bits before the total is stored: 4096 bytes is 32768 bits per report.
    if (end > uint64_t(kHidMaxReportBytes) * 8) return Fail("report too large");
    reportBits = uint32_t(end);
    const size_t topIndex = m_out->tops.size() - 1;
    m_out->tops[topIndex].hasReport[type][id] = true;
    // Every data item gets a number, padding and empty ones too; caps from one item share it.
    const uint32_t mainItem = m_mainItems++;
    if (size == 0 || count == 0) return true;

    // Flag bit 0 is constant and bit 1 variable; without the variable bit the item is an array.
    const bool constant = (flags & 1) != 0;
    const bool variable = (flags & 2) != 0;
    std::vector<UsageEntry> usages = m_l.usages;
    // A constant item without usages is padding: its bits were reserved above but no cap is made;
    // a non-constant one gets usage 0 on the current usage page.
    if (usages.empty()) {
      if (constant) return true;  // padding
      usages.push_back({});
    }

    HidFieldCap base;
    base.type = type;
    base.reportId = id;
    base.bitSize = uint16_t(size);
    base.bitField = uint16_t(flags & 0x1FF);
    base.logicalMin = m_g.logicalMin;
    base.logicalMax = m_g.logicalMax;
    base.physicalMin = m_g.physicalMin;
    base.physicalMax = m_g.physicalMax;
    base.unitExp = m_g.unitExp;
    base.units = m_g.units;
    base.collection = topIndex;
    base.linkCollection = m_stack.back();
    base.mainItem = mainItem;
    base.isStringRange = m_l.stringRange;
    base.stringMin = m_l.stringRange ? m_l.stringMin : m_l.stringIndex;
    base.stringMax = m_l.stringRange ? m_l.stringMax : m_l.stringIndex;
    base.isDesignatorRange = m_l.designatorRange;
    base.designatorMin = m_l.designatorRange ? m_l.designatorMin : m_l.designatorIndex;
    base.designatorMax = m_l.designatorRange ? m_l.designatorMax : m_l.designatorIndex;

    if (!variable) {
      // An array: every field holds an index into the item's usages, one cap per usage entry.
      uint32_t arrayBase = 0;
      // Every array cap covers the same fields and is a button whatever its bit size; arrayBase
      // counts the usages of earlier entries, so usages 4..7 then 9 give bases 0 and 4.
      for (const UsageEntry& e : usages) {
        HidFieldCap cap = base;
        cap.isButton = true;
        cap.isArray = true;
        cap.usagePage = PageOf(e.min);
        cap.isRange = e.isRange;
        cap.usageMin = uint16_t(e.min.value);
        cap.usageMax = uint16_t(e.max.value);
        cap.bitOffset = offset;
        cap.reportCount = uint16_t(count);
        cap.arrayBase = arrayBase;
        arrayBase += cap.UsageCount();
        if (!AddCap(cap)) return false;
      }
      return true;
    }

    // Variable fields take the usages in order; a range takes one field per usage, the last
    // single usage takes every field that is left.
    uint32_t pos = 0;
    // Fields left once the usages run out get no cap. Example: count 5 with single usages X and Y
    // gives X one field and Y four; a range 1..8 with count 3 is cut to 1..3.
    for (size_t j = 0; j < usages.size() && pos < count; ++j) {
      const UsageEntry& e = usages[j];
      const uint32_t span = (e.max.value & 0xFFFF) - (e.min.value & 0xFFFF) + 1;
      const uint32_t left = count - pos;
      const uint32_t take = e.isRange ? std::min(span, left) : (j + 1 == usages.size() ? left : 1);
      HidFieldCap cap = base;
      // Only one-bit variable fields are buttons; wider ones become value caps.
      cap.isButton = size == 1;
      cap.usagePage = PageOf(e.min);
      cap.isRange = e.isRange;
      cap.usageMin = uint16_t(e.min.value);
      cap.usageMax = e.isRange ? uint16_t(cap.usageMin + take - 1) : cap.usageMin;
      cap.bitOffset = offset + pos * size;
      cap.reportCount = uint16_t(take);
      pos += take;
      if (!AddCap(cap)) return false;
    }
    return true;
  }

  bool AddCap(const HidFieldCap& cap) {
    if (m_out->caps.size() >= kHidMaxCaps) return Fail("too many capabilities");
    m_out->caps.push_back(cap);
    return true;
  }

  // Data indices count usages per report type within each top-level collection.
  void AssignDataIndices() {
    // Indices run in descriptor order per top-level collection and report type, each cap taking
    // one per usage, clamped to 0xFFFF. Example: usage counts 3 and 2 give 0..2 and 3..4.
    for (size_t top = 0; top < m_out->tops.size(); ++top) {
      for (int type = 0; type < 3; ++type) {
        uint32_t next = 0;
        for (HidFieldCap& cap : m_out->caps) {
          if (cap.collection != top || cap.type != type) continue;
          cap.dataIndexMin = uint16_t(std::min<uint32_t>(next, 0xFFFF));
          next += cap.UsageCount();
          cap.dataIndexMax = uint16_t(std::min<uint32_t>(next - 1, 0xFFFF));
        }
      }
    }
  }

  const uint8_t* m_data;
  size_t m_length;
  std::shared_ptr<HidParsedDescriptor> m_out;
  std::string m_error;
  Globals m_g;
  std::vector<Globals> m_globalStack;
  Locals m_l;
  std::vector<uint16_t> m_stack;  // open collections: node index inside the current top
  // Collections opened so far in the whole descriptor, not per top-level collection.
  size_t m_nodeCount = 0;
  uint32_t m_mainItems = 0;
  // Set by the first data item without report id; a later report id item is then refused.
  bool m_dataWithoutId = false;
};

}  // namespace

// A fresh Parser per call, so nothing carries over from one descriptor to the next.
std::shared_ptr<HidParsedDescriptor> ParseHidDescriptor(const uint8_t* data, size_t length, std::string* why) {
  return Parser(data, length).Run(why);
}
