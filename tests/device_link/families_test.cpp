// The family registry against the tables that name families by their numbers: every row of
// the supported-device table finds the family whose ids it carries (a receiver row through
// its cable partner), and the files a family row names are shipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "device_link/supported_devices.h"
#include "families/device_families.h"

namespace lumvey::families {
namespace {

TEST(Families, TypesMapToTheirFamiliesAndReceiversToTheirCableFamily) {
  struct Case {
    uint16_t type;
    DeviceType family;
    bool receiver, hasReceiver;
    std::optional<size_t> model;
  };
  const Case cases[] = {
      {kTypeKeyboard, kTypeKeyboard, false, true, 1},     {kTypeKeyboardReceiver, kTypeKeyboard, true, true, 1},
      {kTypeMouse, kTypeMouse, false, true, 0},           {kTypeMouseReceiver, kTypeMouse, true, true, 0},
      {kTypeMousePad, kTypeMousePad, false, false, 2},    {kTypeHeadset, kTypeHeadset, false, false, 3},
      {kTypeUnknown, kTypeUnknown, false, false, {}},     {4, kTypeUnknown, false, false, {}},
      {5, kTypeUnknown, false, false, {}},                {0xFFFF, kTypeUnknown, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(FamilyOf(c.type), c.family);
    EXPECT_EQ(IsReceiverType(c.type), c.receiver);
    EXPECT_EQ(HasReceiver(c.type), c.hasReceiver);
    EXPECT_EQ(ModelIndexOf(c.type), c.model);
    EXPECT_EQ(FindFamily(c.type) != nullptr, c.model.has_value());
  }
  EXPECT_STREQ(FamilyWord(kTypeMouseReceiver), "mouse");
  EXPECT_STREQ(FamilyWord(4), "device");
}

// Each family row's ids are those of its cable rows in the supported-device table, its
// receiver rows carry its receiver type, and every table row finds its family's model.
TEST(Families, AgreeWithTheSupportedDeviceTable) {
  const auto& table = link::SupportedDevices();
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    const link::DeviceSlot& row = table[i];
    const auto model = link::FindModelForSlot(row);
    ASSERT_TRUE(model.has_value());
    const FamilyRow& family = Families()[*model];
    EXPECT_EQ(family.deviceType, FamilyOf(row.deviceType));
    if (IsReceiverType(row.deviceType)) {
      EXPECT_EQ(family.receiverType, row.deviceType);
      EXPECT_EQ(table[row.partnerSlot].partnerSlot, i) << "cable and receiver rows name each other";
    } else {
      EXPECT_EQ(row.vendorId, family.vendorId);
      EXPECT_EQ(row.productId, family.productId);
    }
  }
  // A slot whose ids are not its type's family's belongs to no family.
  link::DeviceSlot stranger = table[0];
  stranger.productId = 0x1234;
  EXPECT_FALSE(link::FindModelForSlot(stranger).has_value());
  link::DeviceSlot badPartner = table[2];
  badPartner.partnerSlot = 8;  // a receiver row pointing at the mouse pad
  EXPECT_FALSE(link::FindModelForSlot(badPartner).has_value());
  badPartner.partnerSlot = 200;
  EXPECT_FALSE(link::FindModelForSlot(badPartner).has_value());
  // The mouse is the one family whose receiver reports its link.
  for (const FamilyRow& family : Families()) EXPECT_EQ(family.wireless, family.deviceType == kTypeMouse);
}

TEST(Families, ShippedFilesAndPageTags) {
  const std::filesystem::path source = LUMVEY_SOURCE_DIR;
  for (const FamilyRow& family : Families()) {
    SCOPED_TRACE(family.word);
    EXPECT_TRUE(std::filesystem::is_regular_file(source / "DefaultData" / family.defaultProfile));
    EXPECT_EQ(FindFamilyByPageTag(family.pageTag), &family);
  }
  // The keyboard's and the mouse's pages are shipped, each layout's root its row's tag.
  for (const auto& [type, root] :
       {std::pair{kTypeKeyboard, "<OssiranKeyboardDevice"}, std::pair{kTypeMouse, "<OssiranMouseDevice"}}) {
    const FamilyRow* family = FindFamily(type);
    ASSERT_NE(family, nullptr);
    std::ifstream layout(source / "skin" / std::filesystem::path(family->pageLayout));
    ASSERT_TRUE(layout.good()) << family->word;
    const std::string text{std::istreambuf_iterator<char>(layout), {}};
    EXPECT_NE(text.find(root), std::string::npos) << family->word;
  }
  const FamilyRow* keyboard = FindFamily(kTypeKeyboard);
  EXPECT_EQ(FindFamilyByPageTag(L"ossirankeyboarddevice"), keyboard);
  EXPECT_EQ(FindFamilyByPageTag(L"OssiranKeyboardDevic"), nullptr);
  EXPECT_EQ(FindFamilyByPageTag(L"OssiranKeyboardDevices"), nullptr);
  EXPECT_EQ(FindFamilyByPageTag(nullptr), nullptr);
}

}  // namespace
}  // namespace lumvey::families
