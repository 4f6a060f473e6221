/*
 * Tests the shoot data store. Each gun has one slot file in the temporary folder, and defaults
 * come from the source tree's DefaultData folder, as set in SetUp before each test. A bullet is
 * saved as six events in the gun file's "Events" list and read back from them. Whole slot files
 * are copied byte for byte on init, reset, import and export.
 */
#include <gtest/gtest.h>

#include "profiles/shoot_data.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

class ShootTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    shoot_.SetPaths(Folder(), SourceDefaults());
  }
  CShootData shoot_;
};

}  // namespace

// Slots 0 and 1 are missing and slot 2 does not parse, so all three become byte copies of their
// defaults. Slot 3 parses, so it is kept even though it holds no events.
TEST_F(ShootTest, InitCopiesEveryMissingOrMalformedSlotFromTheDefaults) {
  WriteText(shoot_.GunPath(2), "{ not json");
  WriteText(shoot_.GunPath(3), R"({"Events": []})");
  ASSERT_TRUE(shoot_.InitShootSlots());
  for (int g = 0; g < 3; ++g) EXPECT_EQ(ReadText(shoot_.GunPath(g)), ReadText(shoot_.DefaultGunPath(g))) << g;
  EXPECT_EQ(ReadText(shoot_.GunPath(3)), R"({"Events": []})");  // readable: kept
}

TEST_F(ShootTest, SavingABulletWritesItsSixEvents) {
  // The six events of ShootBullet{true, 3, false, 5, 40} must match the table below, and
  // ReadBullet must return the same record.
  ASSERT_TRUE(shoot_.SaveBullet(0, 0, ShootBullet{true, 3, false, 5, 40}));
  const Json::Value events = LoadJsonValue(shoot_.GunPath(0))["Events"];
  const struct {
    const char* action;
    int button, delay, type;
  } expected[] = {{"down", 1, 10, 1}, {"up", 1, 0, 1}, {"down", 3, 5, 4}, {"up", 5, 40, 5}, {"down", 0, 0, 4}, {"up", 0, 0, 5}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(events[i]["Action"].asString(), expected[i].action) << i;
    EXPECT_EQ(events[i]["Button"].asInt(), expected[i].button) << i;
    EXPECT_EQ(events[i]["Delay"].asInt(), expected[i].delay) << i;
    EXPECT_EQ(events[i]["Type"].asInt(), expected[i].type) << i;
  }
  EXPECT_EQ(shoot_.ReadBullet(0, 0), (ShootBullet{true, 3, false, 5, 40}));
  // Bullet 29 has no events in the file, so it reads as a zero record.
  EXPECT_EQ(shoot_.ReadBullet(0, 29), ShootBullet{});  // elements missing: zeros
  EXPECT_EQ(shoot_.LoadGunEvents(0).size(), 6u);
}

TEST_F(ShootTest, ResetImportExportCopyBytes) {
  WriteText(Path(L"mine.shoot"), "{\"Events\": [1]}");
  ASSERT_TRUE(shoot_.ImportGun(1, Path(L"mine.shoot")));
  EXPECT_EQ(ReadText(shoot_.GunPath(1)), "{\"Events\": [1]}");
  EXPECT_EQ(shoot_.ReadBullet(1, 0), ShootBullet{});
  ASSERT_TRUE(shoot_.ExportGun(1, Path(L"copy.shoot")));
  EXPECT_EQ(ReadText(Path(L"copy.shoot")), "{\"Events\": [1]}");
  ASSERT_TRUE(shoot_.ResetGun(1));
  EXPECT_EQ(ReadText(shoot_.GunPath(1)), ReadText(shoot_.DefaultGunPath(1)));
  // Gun 4 is refused, and so is an export to an empty path.
  EXPECT_FALSE(shoot_.ImportGun(4, Path(L"mine.shoot")));
  EXPECT_FALSE(shoot_.ExportGun(0, L""));
}

TEST(ShootBullets, PrevAndNextStayInRange) {
  // ClampBullet keeps a bullet index within 0 to 29.
  EXPECT_EQ(ClampBullet(-1), 0);
  EXPECT_EQ(ClampBullet(30), 29);
  EXPECT_EQ(ClampBullet(12), 12);
}
