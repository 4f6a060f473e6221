// The macro editor control on the real skin with a stand-in device: the questions before a
// macro is deleted, the rename clash, the bounds of the delay edits, reordering and the
// hand-made rows of the action menu.
#include <gtest/gtest.h>

#include "panels/macro_control.h"
#include "profiles/json_file.h"
#include "profiles/keyboard_profile.h"
#include "tests/common/temp_folder.h"
#include "tests/panels/panel_test_support.h"
#include "ui/list.h"

namespace lumvey::panels {
namespace {

using profiles::KeyAssignmentRecord;

// Host for the editor that counts profile reads, list changes and key writes. ProfilePaths always
// reports no profiles with index 0 selected, and the key list is plain data that tests set and
// read back.
class FakeHost : public IMacroHost {
 public:
  explicit FakeHost(std::wstring folder) : m_folder(std::move(folder)) {}
  std::wstring MacroFolder() const override { return m_folder; }
  std::vector<KeyAssignmentRecord> CurrentKeys() const override { return keys; }
  void SetCurrentKeys(std::vector<KeyAssignmentRecord> k) override { keys = std::move(k); }
  std::vector<std::wstring> ProfilePaths(int* selected) const override {
    // profileReads is mutable because ProfilePaths is const but must still count its calls.
    ++profileReads;
    *selected = 0;
    return {};
  }
  profiles::CBasicProfiledata& ProfileObject() override { return profile; }
  void MacroListChanged() override { ++listChanges; }
  void WriteKeysAndSave() override { ++keyWrites; }

  std::vector<KeyAssignmentRecord> keys;
  mutable int profileReads = 0;
  int listChanges = 0;
  int keyWrites = 0;
  profiles::CKeyboardProfiledata profile;

 private:
  std::wstring m_folder;
};

// A key assigned to run macro number macro, whose default type 0x20 is what the key falls back to
// once its macro is deleted.
KeyAssignmentRecord MacroKey(uint8_t macro) {
  KeyAssignmentRecord k;
  k.Type = profiles::kMacroRunType;
  k.Code1 = macro;
  k.DefaultType = 0x20;
  k.DefaultCode2 = 0x04;
  return k;
}

class MacroControlTest : public testing::SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    // An empty path means the temporary folder was not created, and the library would then write
    // elsewhere.
    ASSERT_FALSE(folder.Path().empty());
    // Two macros in the library before the editor opens.
    profiles::CMacroLibrary library;
    // The library uses the same folder the host reports, so the editor finds the two macros made
    // here when it attaches.
    library.SetDataFolder(host.MacroFolder());
    ASSERT_FALSE(library.NewMacro().empty());
    ASSERT_FALSE(library.NewMacro().empty());
    // The shown root is asked for the editor interface; a different root yields nullptr and the
    // assert stops the test.
    editor = static_cast<CMacroControlUI*>(
        Show(kMacroControlLayout, {800, 200})->GetInterface(CMacroControlUI::kInterface));
    ASSERT_NE(editor, nullptr);
    MacroWindowServices services;
    // Each question is recorded by its text key. Queued answers are used in order, and once the
    // queue is empty every question is answered yes.
    services.confirm = [this](const std::wstring& key, bool) {
      asked.push_back(key);
      const bool answer = answers.empty() ? true : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return answer;
    };
    // Services are set before Attach, so any question asked while attaching already goes to the
    // callback.
    editor->SetServices(std::move(services));
    editor->Attach(&host);
    names = Find<ui::CListUI>(L"macro_name_list");
    actions = Find<ui::CListUI>(L"macro_action_list");
  }

  // Selecting in the list alone is not enough: the test then routes an item-select notice from the
  // list, as the window would, so the editor loads that macro.
  void SelectMacro(int index) {
    names->SelectItem(index, false, true);
    Route route{RouteTarget::kMacroEditor};
    ui::TNotifyUI msg;
    msg.sType = ui::notify::kItemSelect;
    msg.pSender = names;
    editor->HandleRoute(route, msg);
  }
  // HandleRoute must claim every notice sent this way; a false return fails the test with the
  // sender's name.
  void Send(const wchar_t* type, ui::CControlUI* sender) {
    Route route{RouteTarget::kMacroEditor};
    ui::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    EXPECT_TRUE(editor->HandleRoute(route, msg)) << testing::Narrow(sender->GetName());
  }
  void Press(const wchar_t* button) { Send(ui::notify::kClick, Find(button)); }

  std::vector<uint8_t> Buttons() const {
    std::vector<uint8_t> b;
    for (const auto& row : editor->Rows()) b.push_back(row.event.button);
    return b;
  }

  test::TempFolder folder{"lumvey_macro_"};
  FakeHost host{text::FromUtf8(folder.Path())};
  CMacroControlUI* editor = nullptr;
  ui::CListUI* names = nullptr;
  ui::CListUI* actions = nullptr;
  std::vector<std::wstring> asked;
  std::vector<bool> answers;
};

// The first script declines the first question, and the second accepts it and declines the second.
// In both, the number of questions equals the number of answers, so a "no" stops at once and
// leaves macros, keys and host counters untouched.
TEST_F(MacroControlTest, DecliningEitherQuestionDeletesNothingAndTouchesNoProfile) {
  host.keys = {MacroKey(0), MacroKey(1)};
  SelectMacro(0);
  for (const std::vector<bool>& script : {std::vector<bool>{false}, std::vector<bool>{true, false}}) {
    answers = script;
    asked.clear();
    Press(L"macro_btn_name_sub");
    EXPECT_EQ(asked.size(), script.size());
    EXPECT_EQ(editor->Library().Items().size(), 2u);
    EXPECT_EQ(host.keys[1].Code1, 1);
    EXPECT_EQ(host.profileReads, 0);
    EXPECT_EQ(host.listChanges, 0);
  }
  // asked was cleared before the second script, so this is the order of the two questions:
  // message_text_4 first, then message_text_2.
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"message_text_4", L"message_text_2"}));

  // Confirmed: the macro goes, its key falls back, the later macro's key follows it down.
  answers = {true, true};
  Press(L"macro_btn_name_sub");
  ASSERT_EQ(editor->Library().Items().size(), 1u);
  EXPECT_EQ(names->GetCount(), 1);
  // Key 0 ran macro 0 and now holds its default type 0x20. Key 1 ran macro 1, which is now index
  // 0.
  EXPECT_EQ(host.keys[0].Type, 0x20);
  EXPECT_EQ(host.keys[1].Code1, 0);
  // The profile paths are read, the list is reported and the keys are written exactly once for one
  // confirmed delete.
  EXPECT_EQ(host.profileReads, 1);
  EXPECT_EQ(host.listChanges, 1);
  EXPECT_EQ(host.keyWrites, 1);
}

// The clashing name is refused with message_text_5 and item 0 keeps "macro_1". The accepted rename
// clears the edit, and only it counts as a list change.
TEST_F(MacroControlTest, ARenameClashIsReportedAndChangesNothing) {
  SelectMacro(0);
  Find(L"macro_edit_macroname")->SetText(L"MACRO_2");
  Press(L"macro_btn_name_edit");
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"message_text_5"}));
  EXPECT_EQ(names->GetItemAt(0)->GetText(), L"macro_1");
  Find(L"macro_edit_macroname")->SetText(L"Burst");
  Press(L"macro_btn_name_edit");
  EXPECT_EQ(names->GetItemAt(0)->GetText(), L"Burst");
  EXPECT_EQ(Find(L"macro_edit_macroname")->GetText(), L"");
  EXPECT_EQ(host.listChanges, 1);
}

TEST_F(MacroControlTest, HandMadeRowsReorderingAndDelayBoundsAreSaved) {
  SelectMacro(1);
  ASSERT_TRUE(editor->OnMenuCommand(L"left_click"));  // empty list: down, then up after it
  ASSERT_TRUE(editor->OnMenuCommand(L"back_down"));
  // Left click is button 1 twice (down and up) and back is button 8. The newest row, index 2, is
  // selected.
  EXPECT_EQ(Buttons(), (std::vector<uint8_t>{1, 1, 8}));
  EXPECT_EQ(editor->SelectedRow(), 2);
  // To the top moves the selected row to index 0 and the selection follows it; down then moves it
  // one place to index 1.
  Press(L"macro_btn_uptop");
  EXPECT_EQ(Buttons(), (std::vector<uint8_t>{8, 1, 1}));
  EXPECT_EQ(editor->SelectedRow(), 0);
  Press(L"macro_btn_down");
  EXPECT_EQ(Buttons(), (std::vector<uint8_t>{1, 8, 1}));
  EXPECT_EQ(editor->SelectedRow(), 1);

  // A delay beyond the edit's range is rewritten when the edit loses the focus.
  auto* delay = dynamic_cast<ui::CContainerUI*>(actions->GetItemAt(1))->GetItemAt(2);
  delay->SetText(L"70000");
  // The clamp happens on losing the focus, and it updates both the edit's text and the row's event
  // delay.
  Send(ui::notify::kKillFocus, delay);
  EXPECT_EQ(delay->GetText(), L"65535");
  EXPECT_EQ(editor->Rows()[1].event.delay, 65535);
  // The fixed-time edit keeps the same 0..65535 bound.
  auto* fixed = Find(L"macro_fixed_time_edit");
  fixed->SetText(L"99999");
  Send(ui::notify::kKillFocus, fixed);
  EXPECT_EQ(fixed->GetText(), L"65535");

  Press(L"macro_btn_save");
  // The saved file of macro 1 is read back from disk, so this checks what was written rather than
  // the editor's rows.
  const auto saved = profiles::LoadMacroFile(editor->Library().MacroFilePath(1));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].button, 8);
  EXPECT_EQ(saved[1].delay, 65535);
  // Revert drops what was not saved.
  Press(L"macro_btn_deleteall");
  EXPECT_TRUE(editor->Rows().empty());
  // Cancel restores the last saved rows, {1, 8, 1}, after deleting all of them.
  Press(L"macro_btn_cancel");
  EXPECT_EQ(Buttons(), (std::vector<uint8_t>{1, 8, 1}));
}

}  // namespace
}  // namespace lumvey::panels
