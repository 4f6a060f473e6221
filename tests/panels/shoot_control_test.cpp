// The recoil panel on the real skin, driven as a user drives it: clicks and typing go
// through the paint manager, and its notifications reach the panel through the window's
// routing tables. The gun files are checked on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "panels/shoot_control.h"
#include "profiles/json_file.h"
#include "tests/common/temp_folder.h"
#include "tests/panels/panel_test_support.h"
#include "ui/option.h"

namespace lumvey::panels {
namespace {

namespace fs = std::filesystem;
using profiles::ShootBullet;

// Reads the whole file in binary mode, so the comparisons below are byte for byte.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The factory pattern files: Init copies them into the data folder and Factory reads expected
// values from them.
const fs::path kDefaults = fs::path(LUMVEY_SOURCE_DIR) / "DefaultData";

// Hands every notification the window would route to the shoot panel to it.
class ShootRouter : public ui::INotifyUI {
 public:
  // Drops notices with no sender or no panel, asks RouteNotification where the sender's name and
  // notice type lead, and passes only the shoot panel's routes on; routed counts those, handled
  // counts the ones HandleRoute accepted.
  void Notify(ui::TNotifyUI& msg) override {
    if (panel == nullptr || msg.pSender == nullptr) return;
    const auto route = RouteNotification(msg.sType, msg.pSender->GetName());
    if (!route || route->target != RouteTarget::kShootPanel) return;
    ++routed;
    handled += panel->HandleRoute(*route, msg) ? 1 : 0;
  }
  CShootControlUI* panel = nullptr;
  int routed = 0;
  int handled = 0;
};

// A user's hands on a paint manager's window.
struct Hands {
  // A reference: the paint manager must outlive these hands.
  ui::CPaintManagerUI& pm;

  ui::CControlUI* Find(const std::wstring& name) const { return pm.FindControl(name); }
  void Mouse(ui::InputType type, ui::UiPoint p) const {
    ui::InputEvent e;
    e.type = type;
    e.point = p;
    e.button = ui::MouseButton::kLeft;
    pm.HandleInput(e);
  }
  // A full key press is a down and an up with the same key code.
  void Key(int key) const {
    ui::InputEvent e;
    e.type = ui::InputType::kKeyDown;
    e.key = key;
    pm.HandleInput(e);
    e.type = ui::InputType::kKeyUp;
    pm.HandleInput(e);
  }
  // Typed text arrives as character events, apart from the key codes above.
  void Char(wchar_t c) const {
    ui::InputEvent e;
    e.type = ui::InputType::kChar;
    e.character = c;
    pm.HandleInput(e);
  }
  // Presses and releases the left button over the control (laid out as it is shown now).
  void Click(const std::wstring& name) const {
    // Layout first, so the position reflects what is shown now, such as the edit area that appears
    // once a bullet is chosen.
    pm.UpdateLayout();
    ui::CControlUI* c = Find(name);
    // These assertions end only this helper, not the calling test, though the failure is still
    // recorded.
    ASSERT_NE(c, nullptr) << testing::Narrow(name);
    ASSERT_TRUE(c->IsVisible()) << testing::Narrow(name);
    const ui::UiRect& r = c->GetPos();
    // The middle of the rectangle, for example left 10 and right 30 give x 20.
    const ui::UiPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Mouse(ui::InputType::kMouseMove, p);
    Mouse(ui::InputType::kButtonDown, p);
    Mouse(ui::InputType::kButtonUp, p);
  }
  // Clicks into the edit, clears it and types `text`; the edit keeps the focus.
  void Type(const std::wstring& edit, const std::wstring& text) const {
    // End then eight backspaces clear at most eight characters before the caret; the values these
    // tests leave in an edit are shorter.
    Click(edit);
    Key(ui::kKeyEnd);
    for (int i = 0; i < 8; ++i) Key(ui::kKeyBack);
    for (wchar_t c : text) Char(c);
  }
};

class ShootControlTest : public testing::SkinFixture {
 protected:
  // Gun slots go to data_ and import or export files to files_, both inside the temporary folder.
  void SetUp() override {
    SkinFixture::SetUp();
    ASSERT_FALSE(folder_.Path().empty());
    data_ = fs::path(folder_.Path()) / "data";
    files_ = fs::path(folder_.Path()) / "files";
    fs::create_directories(data_);
    fs::create_directories(files_);
    // The layout's root is the panel, so the cast fails and the test stops if the layout builds
    // something else.
    panel_ = dynamic_cast<CShootControlUI*>(Show(kShootControlLayout, {760, 300}));
    ASSERT_NE(panel_, nullptr);
    router_.panel = panel_;
    pm.AddNotifier(&router_);
    ShootPanelServices services;
    services.message = [this](const std::wstring& key) { messages_.push_back(key); };
    // Records each dialog request and answers with answer_; an empty optional acts as a cancelled
    // dialog.
    services.openFile = [this](const ui::FileDialogRequest& r) {
      requests_.push_back(r);
      return answer_;
    };
    // Both dialogs share one callback, so requests_ logs opens and saves in the order they happen.
    services.saveFile = services.openFile;
    panel_->SetServices(std::move(services));
    panel_->onDownload = [this] { ++downloads_; };
  }
  void TearDown() override {
    // The router is removed before the base tears down the skin.
    pm.RemoveNotifier(&router_);
    SkinFixture::TearDown();
  }

  // The panel takes both folders as wide strings converted from UTF-8.
  void Init(const fs::path& defaults = kDefaults) {
    ASSERT_TRUE(panel_->InitShootPanel(text::FromUtf8(data_.string()), text::FromUtf8(defaults.string())));
  }
  // For example gun 2 maps to data_/ShootData_2.Shoot.
  fs::path Slot(int gun) const { return data_ / ("ShootData_" + std::to_string(gun) + ".Shoot"); }
  // The panel's own stored value, which is what its writes changed.
  ShootBullet Stored(int gun, int bullet) const { return panel_->Data().ReadBullet(gun, bullet); }
  // A separate data object pointed at the factory folder, so the expected value does not depend on
  // anything the panel wrote.
  ShootBullet Factory(int gun, int bullet) const {
    profiles::CShootData factory;
    factory.SetPaths(text::FromUtf8(kDefaults.string()), L"");
    return factory.ReadBullet(gun, bullet);
  }
  std::wstring Text(const std::wstring& name) { return Find(name)->GetText(); }
  bool Selected(const std::wstring& name) { return Find<ui::COptionUI>(name)->IsSelected(); }
  // What the editors show, as a bullet.
  ShootBullet Shown() {
    // The order left, x, up, y, delay matches the braced bullets used in these tests; std::stoi
    // throws on an empty edit, so this is called only when the editors show numbers.
    return {Selected(L"bullet_x_check"), std::stoi(Text(L"bullet_x_eidt")), Selected(L"bullet_y_check"),
            std::stoi(Text(L"bullet_y_eidt")), std::stoi(Text(L"bullet_delay_eidt"))};
  }
  // Sets the chosen bullet through its editors, as a user does, ending with a click on the
  // index text (the last edit loses the focus).
  void Enter(const ShootBullet& b) {
    // A click toggles a check, so each one is clicked only when it differs from the wanted
    // direction.
    if (Selected(L"bullet_x_check") != b.left) hands_.Click(L"bullet_x_check");
    if (Selected(L"bullet_y_check") != b.up) hands_.Click(L"bullet_y_check");
    hands_.Type(L"bullet_x_eidt", std::to_wstring(b.x));
    hands_.Type(L"bullet_y_eidt", std::to_wstring(b.y));
    hands_.Type(L"bullet_delay_eidt", std::to_wstring(b.delay));
    hands_.Click(L"bullet_select_index");
  }
  // Lists the indexes whose bullet option is marked, from 0 upward.
  std::vector<int> SelectedBullets() {
    std::vector<int> out;
    for (int b = 0; b < profiles::kShootBulletCount; ++b) {
      if (Selected(L"bullet_op_" + std::to_wstring(b))) out.push_back(b);
    }
    return out;
  }

  test::TempFolder folder_{"lumvey_shoot_"};
  fs::path data_, files_;
  CShootControlUI* panel_ = nullptr;
  ShootRouter router_;
  Hands hands_{pm};
  std::vector<std::wstring> messages_;
  std::vector<ui::FileDialogRequest> requests_;
  std::optional<std::wstring> answer_;
  int downloads_ = 0;
};

// Expects each slot to be a byte copy of its factory file, gun 0 chosen and no bullet chosen, the
// edit area hidden and the bullet option labels counted from 1.
TEST_F(ShootControlTest, InitGivesEverySlotItsFactoryPatternAndWaitsForABullet) {
  Init();
  for (int g = 0; g < profiles::kShootGunCount; ++g) {
    const fs::path name = Slot(g).filename();
    ASSERT_TRUE(fs::is_regular_file(Slot(g))) << name;
    EXPECT_EQ(ReadBytes(Slot(g)), ReadBytes(kDefaults / name)) << name;
  }
  EXPECT_EQ(panel_->CurrentGun(), 0);
  EXPECT_TRUE(Selected(L"shoot_gun_op_0"));
  EXPECT_EQ(panel_->CurrentBullet(), -1);
  EXPECT_TRUE(SelectedBullets().empty());
  EXPECT_EQ(Text(L"bullet_select_index"), L"");
  EXPECT_FALSE(Find(L"bullet_edit_layout")->IsVisible()) << "no bullet to edit yet";
  EXPECT_EQ(Text(L"bullet_op_0"), L"1");
  EXPECT_EQ(Text(L"bullet_op_29"), L"30");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ShootControlTest, EditingABulletThroughItsControlsWritesItsSixEvents) {
  Init();
  hands_.Click(L"bullet_op_0");
  ASSERT_EQ(panel_->CurrentBullet(), 0);
  ASSERT_TRUE(Find(L"bullet_edit_layout")->IsVisible());
  const std::string before = ReadBytes(Slot(0));

  // The entered values 3, 5 and 40 must land in the Button and Delay fields of the third and
  // fourth events; the other fields keep the table's fixed values.
  Enter({true, 3, false, 5, 40});  // 3 left, 5 down, 40 ms
  EXPECT_EQ(Text(L"bullet_x_check"), L"Move left");
  EXPECT_EQ(Text(L"bullet_y_check"), L"Move down");

  const Json::Value events = profiles::LoadJsonValue(text::FromUtf8(Slot(0).string()))["Events"];
  const struct {
    const char* action;
    int button, delay, type;
  } expected[] = {{"down", 1, 10, 1}, {"up", 1, 0, 1}, {"down", 3, 5, 4},
                  {"up", 5, 40, 5},   {"down", 0, 0, 4}, {"up", 0, 0, 5}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i]["Action"].asString(), expected[i].action);
    EXPECT_EQ(events[i]["Button"].asInt(), expected[i].button);
    EXPECT_TRUE(events[i]["Delay"].isIntegral()) << "the pattern keeps delays as numbers";
    EXPECT_EQ(events[i]["Delay"].asInt(), expected[i].delay);
    EXPECT_EQ(events[i]["Type"].asInt(), expected[i].type);
  }
  // The other bullets and guns are the factory's still.
  ASSERT_EQ(events.size(), 180u);
  for (int b = 1; b < profiles::kShootBulletCount; ++b) EXPECT_EQ(Stored(0, b), Factory(0, b)) << b;
  EXPECT_EQ(ReadBytes(Slot(1)), ReadBytes(kDefaults / Slot(1).filename()));

  // Turning both checks writes the directions at once, and their texts follow.
  hands_.Click(L"bullet_x_check");
  // Each check click writes on its own, with no editor commit: the stored bullet turns to {false,
  // 3, true, 5, 40}.
  hands_.Click(L"bullet_y_check");
  EXPECT_EQ(Stored(0, 0), (ShootBullet{false, 3, true, 5, 40}));
  EXPECT_EQ(Text(L"bullet_x_check"), L"Move right");
  EXPECT_EQ(Text(L"bullet_y_check"), L"Move up");

  // Another bullet shows its own values, and coming back shows what was written.
  hands_.Click(L"bullet_op_1");
  EXPECT_EQ(Shown(), Factory(0, 1));
  // Coming back to bullet 0 reloads what was written, not what the editors held before.
  hands_.Click(L"bullet_op_0");
  EXPECT_EQ(Shown(), (ShootBullet{false, 3, true, 5, 40}));
  EXPECT_NE(ReadBytes(Slot(0)), before);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ShootControlTest, EditorsTakeOnlyWhatTheDeviceEventCanCarry) {
  Init();
  hands_.Click(L"bullet_op_7");
  // Typed past the limits: a distance is one byte, a pause 16 bits; an emptied edit is 0.
  Enter({false, 999, false, 256, 99999});
  EXPECT_EQ(Stored(0, 7), (ShootBullet{false, 255, false, 255, 65535}));
  EXPECT_EQ(Shown(), Stored(0, 7)) << "the editors show what was kept";
  // The edit is emptied and committed by the click that follows; it is stored and shown as 0.
  hands_.Type(L"bullet_delay_eidt", L"");
  hands_.Click(L"bullet_select_index");
  EXPECT_EQ(Stored(0, 7).delay, 0);
  EXPECT_EQ(Text(L"bullet_delay_eidt"), L"0");
}

// Traced through the table: surrounding spaces are ignored (" 12 " gives 12), a space inside ("1
// 2"), a sign or a letter gives 0, and a long run of digits is bounded to the maximum instead of
// overflowing.
TEST(ShootEditText, DigitsUpToTheLimitElseZero) {
  const struct {
    const wchar_t* text;
    int max, value;
  } cases[] = {
      {L"", 255, 0},        {L"   ", 255, 0},   {L"12", 255, 12},        {L" 12 ", 255, 12},
      {L"255", 255, 255},   {L"256", 255, 255}, {L"99999999999999", 255, 255},
      {L"65536", 65535, 65535}, {L"-3", 255, 0}, {L"1x", 255, 0},       {L"x1", 65535, 0},
      {L"1 2", 255, 0},     {L"\x0663", 255, 0},  // an Arabic-Indic three is not a digit here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseShootEdit(c.text, c.max), c.value) << testing::Narrow(c.text);
  }
}

// Prev with no bullet chosen picks the first, and neither button moves past bullet 0 or bullet 29;
// the index text is always the bullet plus one.
TEST_F(ShootControlTest, PrevAndNextStayInsideThePattern) {
  Init();
  const struct {
    const wchar_t* click;
    int bullet;
    const wchar_t* index;
  } steps[] = {
      {L"bullet_selected_prev", 0, L"1"},   // none chosen yet: the first
      {L"bullet_selected_prev", 0, L"1"},   // the first stays the first
      {L"bullet_selected_next", 1, L"2"},  {L"bullet_op_28", 28, L"29"},
      {L"bullet_selected_next", 29, L"30"}, {L"bullet_selected_next", 29, L"30"},  // the last stays
      {L"bullet_selected_prev", 28, L"29"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Narrow(s.click));
    hands_.Click(s.click);
    EXPECT_EQ(panel_->CurrentBullet(), s.bullet);
    EXPECT_EQ(Text(L"bullet_select_index"), s.index);
    // Choosing a bullet by any route leaves only that bullet's option marked.
    EXPECT_EQ(SelectedBullets(), std::vector<int>{s.bullet}) << "only the current bullet is marked";
    EXPECT_EQ(Shown(), Factory(0, s.bullet));
  }
}

// Changing the gun keeps the chosen bullet and shows that gun's own stored values for it.
TEST_F(ShootControlTest, EachGunKeepsItsOwnPattern) {
  Init();
  hands_.Click(L"bullet_op_2");
  Enter({true, 11, true, 22, 33});
  hands_.Click(L"shoot_gun_op_1");
  EXPECT_EQ(panel_->CurrentGun(), 1);
  EXPECT_EQ(panel_->CurrentBullet(), 2) << "the bullet stays chosen";
  EXPECT_EQ(Shown(), Factory(1, 2));
  // Guards the test: if the factory values were equal, showing gun 0's values would pass
  // unnoticed.
  ASSERT_NE(Factory(1, 2), (ShootBullet{true, 11, true, 22, 33}));

  Enter({false, 1, false, 2, 3});
  EXPECT_EQ(Stored(1, 2), (ShootBullet{false, 1, false, 2, 3}));
  EXPECT_EQ(Stored(0, 2), (ShootBullet{true, 11, true, 22, 33}));

  // An edit still being typed belongs to the gun it was typed for.
  hands_.Type(L"bullet_x_eidt", L"44");
  hands_.Click(L"shoot_gun_op_3");
  EXPECT_EQ(Stored(1, 2).x, 44);
  EXPECT_EQ(Stored(3, 2), Factory(3, 2));
  EXPECT_EQ(Shown(), Factory(3, 2));

  hands_.Click(L"shoot_gun_op_0");
  EXPECT_EQ(Shown(), (ShootBullet{true, 11, true, 22, 33}));
  EXPECT_TRUE(Selected(L"shoot_gun_op_0"));
  EXPECT_FALSE(Selected(L"shoot_gun_op_3"));
}

// The test expects import and export to copy the gun's whole file, and reset to copy the factory
// file back.
TEST_F(ShootControlTest, ResetImportAndExportCopyTheGunsFile) {
  Init();
  hands_.Click(L"shoot_gun_op_2");
  hands_.Click(L"bullet_op_4");
  Enter({true, 7, false, 8, 90});
  const std::string edited = ReadBytes(Slot(2));

  // Export: the dialog is the shoot files' one, and the file is copied byte for byte.
  const fs::path exported = files_ / "mine.shoot";
  answer_ = text::FromUtf8(exported.string());
  hands_.Click(L"shootdate_export_btn");
  ASSERT_EQ(requests_.size(), 1u);
  // One filter entry is expected, with the shoot-file description and the *.shoot pattern.
  const auto filters = ui::ParseFileFilter(requests_[0].filter);
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].description, L"Shoot Files(*.shoot)");
  EXPECT_EQ(filters[0].patterns, std::vector<ui::CDuiString>{L"*.shoot"});
  EXPECT_EQ(ReadBytes(exported), edited);

  // Reset: the factory pattern, shown at once.
  hands_.Click(L"shootdate_reset_btn");
  EXPECT_EQ(ReadBytes(Slot(2)), ReadBytes(kDefaults / Slot(2).filename()));
  EXPECT_EQ(Shown(), Factory(2, 4));

  // Import: the exported file comes back as it was, shown at once.
  hands_.Click(L"shootdate_import_btn");
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(ui::ParseFileFilter(requests_[1].filter), filters);
  EXPECT_EQ(ReadBytes(Slot(2)), edited);
  EXPECT_EQ(Shown(), (ShootBullet{true, 7, false, 8, 90}));

  // A file of another shape is taken as it is; what it lacks shows zeros.
  std::ofstream(files_ / "short.shoot") << R"({"Events": [{"Action": "down"}]})";
  answer_ = text::FromUtf8((files_ / "short.shoot").string());
  hands_.Click(L"shootdate_import_btn");
  EXPECT_EQ(ReadBytes(Slot(2)), ReadBytes(files_ / "short.shoot"));
  EXPECT_EQ(Shown(), ShootBullet{});

  // A cancelled dialog or an empty path does nothing.
  const std::string now = ReadBytes(Slot(2));
  // Both a missing answer and an empty path must leave the slot alone and write no file.
  for (const std::optional<std::wstring>& answer : {std::optional<std::wstring>{}, std::optional<std::wstring>{L""}}) {
    answer_ = answer;
    hands_.Click(L"shootdate_import_btn");
    hands_.Click(L"shootdate_export_btn");
  }
  EXPECT_EQ(ReadBytes(Slot(2)), now);
  // Only mine.shoot and short.shoot exist, so neither export without a path created a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(files_), fs::directory_iterator{}), 2);
  EXPECT_TRUE(messages_.empty());
  for (int g : {0, 1, 3}) EXPECT_EQ(ReadBytes(Slot(g)), ReadBytes(kDefaults / Slot(g).filename())) << g;
}

// Each failure sends one message key through the message service and leaves the gun's file
// unchanged.
TEST_F(ShootControlTest, AFailedWriteOrCopySaysSoAndKeepsTheGunsFile) {
  const fs::path emptyDefaults = files_ / "no_defaults";
  fs::create_directories(emptyDefaults);
  Init();
  hands_.Click(L"shoot_gun_op_1");
  hands_.Click(L"bullet_op_0");
  const std::string kept = ReadBytes(Slot(1));

  // An import source that does not exist and an export into a missing folder give cannot_import
  // and cannot_export, in that order.
  answer_ = text::FromUtf8((files_ / "missing.shoot").string());
  hands_.Click(L"shootdate_import_btn");
  answer_ = text::FromUtf8((files_ / "no_folder" / "out.shoot").string());
  hands_.Click(L"shootdate_export_btn");
  EXPECT_EQ(messages_, (std::vector<std::wstring>{L"shoot_msg_cannot_import", L"shoot_msg_cannot_export"}));
  EXPECT_EQ(ReadBytes(Slot(1)), kept);

  // The factory copy is gone: a reset says so and the gun keeps its pattern.
  messages_.clear();
  // Init still succeeds against an empty factory folder, since the slots already exist from the
  // first Init.
  ASSERT_TRUE(panel_->InitShootPanel(text::FromUtf8(data_.string()), text::FromUtf8(emptyDefaults.string())));
  hands_.Click(L"shootdate_reset_btn");
  EXPECT_EQ(messages_, std::vector<std::wstring>{L"shoot_msg_cannot_reset"});
  EXPECT_EQ(ReadBytes(Slot(1)), kept);

  // The gun's file cannot be written (a folder took its place): the edit says so.
  messages_.clear();
  // A folder in the slot's place makes every later write of gun 1 fail.
  fs::remove(Slot(1));
  fs::create_directory(Slot(1));
  Enter({true, 1, true, 1, 1});
  // Each editor commit may report its own failure, so any number of messages is accepted as long
  // as each is cannot_save.
  EXPECT_FALSE(messages_.empty());
  for (const std::wstring& m : messages_) EXPECT_EQ(m, L"shoot_msg_cannot_save");
  EXPECT_TRUE(fs::is_directory(Slot(1)));
}

TEST_F(ShootControlTest, TheDownloadButtonSendsWhatWasJustTyped) {
  Init();
  hands_.Click(L"bullet_op_3");
  int written = -1;
  // Replaces the fixture's hook so the stored x can be read at the moment of the download.
  panel_->onDownload = [&] {
    ++downloads_;
    written = Stored(0, 3).x;  // what the mouse would get now
  };
  hands_.Type(L"bullet_x_eidt", L"77");
  hands_.Click(L"shootdate_save_btn");
  EXPECT_EQ(downloads_, 1);
  // The typed 77 was never committed by a click away, so it must be saved before onDownload runs.
  EXPECT_EQ(written, 77) << "the edit is kept before the patterns go to the mouse";
}

TEST_F(ShootControlTest, ThePanelFitsThePageArea) {
  Init();
  hands_.Click(L"bullet_op_0");
  pm.UpdateLayout();
  const ui::UiRect area = panel_->GetPos();
  std::vector<std::wstring> names = {L"bullet_select_index", L"bullet_selected_prev", L"bullet_selected_next",
                                     L"bullet_x_check",      L"bullet_y_check",       L"bullet_x_eidt",
                                     L"bullet_y_eidt",       L"bullet_delay_eidt",    L"shootdate_save_btn",
                                     L"shootdate_reset_btn", L"shootdate_import_btn", L"shootdate_export_btn"};
  for (int g = 0; g < profiles::kShootGunCount; ++g) names.push_back(L"shoot_gun_op_" + std::to_wstring(g));
  for (int b = 0; b < profiles::kShootBulletCount; ++b) names.push_back(L"bullet_op_" + std::to_wstring(b));
  std::vector<ui::UiRect> shown;
  for (const std::wstring& name : names) {
    const ui::UiRect r = Find(name)->GetPos();
    EXPECT_TRUE(r.Width() > 0 && r.Height() > 0) << testing::Narrow(name);
    // Intersecting with the panel leaves the rectangle unchanged only when it lies wholly inside.
    EXPECT_EQ(r.Intersect(area), r) << testing::Narrow(name) << " lies outside the panel";
    // Each control is checked against every one before it, so any overlapping pair is reported
    // once.
    for (const ui::UiRect& other : shown) EXPECT_FALSE(r.Intersects(other)) << testing::Narrow(name) << " overlaps";
    shown.push_back(r);
  }
}

// Every control the panel needs, one at a time taken out of the layout: the panel then
// does nothing, touches no file and takes no notification.
TEST(ShootControlIncomplete, WithAControlMissingThePanelDoesNothing) {
  // A window of its own for each case, since the fixture would build one complete panel only.
  ui::CPaintManagerUI::SetResourcePath(testing::SkinFolder());
  ui::CResourceManager::GetInstance()->Release();
  ASSERT_TRUE(ui::CResourceManager::GetInstance()->LoadResource(L"res.xml"));
  for (const wchar_t* missing :
       {L"shoot_gun_op_3", L"bullet_op_29", L"bullet_select_index", L"bullet_selected_prev", L"bullet_selected_next",
        L"bullet_x_check", L"bullet_y_check", L"bullet_x_eidt", L"bullet_y_eidt", L"bullet_delay_eidt",
        L"shootdate_save_btn", L"shootdate_reset_btn", L"shootdate_import_btn", L"shootdate_export_btn",
        L"shoot_image_display_switch", L"bullet_edit_layout"}) {
    SCOPED_TRACE(testing::Narrow(missing));
    test::TempFolder data("lumvey_shoot_missing_");
    // Declared before the paint manager, so it is destroyed after it.
    ShootRouter router;  // outlives the window
    ui::CPaintManagerUI pm;
    testing::PanelBuilder builder;
    ui::CDialogBuilder dialog;
    auto* panel = dynamic_cast<CShootControlUI*>(dialog.Create(kShootControlLayout, L"", &builder, &pm));
    ASSERT_NE(panel, nullptr);
    pm.AttachDialog(panel);
    router.panel = panel;
    pm.AddNotifier(&router);
    int downloads = 0;
    panel->onDownload = [&] { ++downloads; };
    pm.SetClientSize({760, 300});
    pm.UpdateLayout();

    ui::CControlUI* gone = pm.FindControl(missing);
    ASSERT_NE(gone, nullptr);
    // Removed through the parent's container interface; the next line checks that the name no
    // longer resolves.
    ASSERT_TRUE(static_cast<ui::CContainerUI*>(gone->GetParent()->GetInterface(L"Container"))->Remove(gone));
    ASSERT_EQ(pm.FindControl(missing), nullptr);

    // Init must fail with any single control gone, and the panel must then stay not ready.
    EXPECT_FALSE(panel->InitShootPanel(text::FromUtf8(data.Path()), text::FromUtf8(kDefaults.string())));
    EXPECT_FALSE(panel->Ready());
    // Direct calls on a panel that is not ready must change nothing: no bullet chosen, no file
    // written.
    panel->SelectGun(2);
    panel->SelectBullet(5);
    panel->SaveBullet();
    panel->ResetGun();
    Hands hands{pm};
    for (const wchar_t* name : {L"shoot_gun_op_1", L"bullet_op_4", L"bullet_selected_next", L"bullet_x_check",
                                L"shootdate_reset_btn", L"shootdate_save_btn"}) {
      // Only controls still present and visible are clicked, because Hands::Click asserts both.
      if (pm.FindControl(name) != nullptr && pm.FindControl(name)->IsVisible()) hands.Click(name);
    }
    // Notices may still be routed to the panel, but none may be handled.
    EXPECT_EQ(router.handled, 0);
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(panel->CurrentBullet(), -1);
    // The temporary data folder stays empty, so no gun file was made by Init, the direct calls or
    // the clicks.
    EXPECT_TRUE(fs::is_empty(data.Path())) << "no gun file was made";
    pm.RemoveNotifier(&router);
  }
  ui::CResourceManager::GetInstance()->Release();
}

}  // namespace
}  // namespace lumvey::panels
