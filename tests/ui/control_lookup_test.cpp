// The typed lookup: the right class or null, one trace per missing name or wrong class, and
// every lookup in the record the skin contract test reads.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/trace/trace.h"
#include "ui/control_lookup.h"
#include "ui/ui_lib.h"

namespace lumvey::ui {
namespace {

class ControlLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearControlLookups();
    // The record is cleared first so that counts from earlier tests do not add to the asked,
    // missing and wrong-class totals checked here. SetSink returns the sink it replaces, and
    // TearDown puts it back.
    previous_ = trace::SetSink([this](std::wstring_view t) {
      // The lock is needed because the threaded test can trace from several threads at once.
      std::lock_guard lock(tracesMutex_);
      traces_.emplace_back(t);
    });
    // The tree is root, holding panel and outside. Panel holds the title label and the pages tab,
    // so outside lies beyond panel's sub-tree.
    auto* root = new CVerticalLayoutUI;
    root->SetName(L"root");
    panel_ = new CHorizontalLayoutUI;
    panel_->SetName(L"panel");
    auto* label = new CLabelUI;
    label->SetName(L"title");
    auto* tabs = new CTabLayoutUI;
    tabs->SetName(L"pages");
    panel_->Add(label);
    panel_->Add(tabs);
    auto* outside = new CButtonUI;
    outside->SetName(L"outside");
    root->Add(panel_);
    root->Add(outside);
    pm_.AttachDialog(root);
  }
  void TearDown() override { trace::SetSink(previous_); }

  // The record is copied into a static vector so that the returned pointer outlives the call. The
  // result is null unless an entry matches both the name and the recorded type string.
  const ControlLookup* Entry(const std::wstring& name, const std::string& type) {
    static std::vector<ControlLookup> kept;
    kept = ControlLookups();
    for (const ControlLookup& l : kept) {
      if (l.name == name && l.type == type) return &l;
    }
    return nullptr;
  }

  CPaintManagerUI pm_;
  CContainerUI* panel_ = nullptr;
  std::mutex tracesMutex_;
  std::vector<std::wstring> traces_;
  trace::Sink previous_;
};

TEST_F(ControlLookupTest, GivesTheControlOfTheClassAskedForOrNull) {
  EXPECT_NE(FindControlAs<CTabLayoutUI>(pm_, L"pages"), nullptr);
  // The class check accepts derived classes, so a button passes as a label.
  EXPECT_NE(FindControlAs<CLabelUI>(pm_, L"outside"), nullptr) << "a button is a label";
  EXPECT_EQ(FindControlAs<CTabLayoutUI>(pm_, L"title"), nullptr) << "a label is no tab layout";
  EXPECT_EQ(FindControlAs<CLabelUI>(pm_, L"nowhere"), nullptr);
  // The sub-tree forms look inside the parent only.
  EXPECT_NE(FindControlAs<CLabelUI>(pm_, panel_, L"title"), nullptr);
  EXPECT_EQ(FindControlAs(pm_, panel_, L"outside"), nullptr);
  EXPECT_NE(FindControlAs(*panel_, L"title"), nullptr);
  EXPECT_EQ(FindControlAs(*panel_, L"panel"), nullptr) << "the window-less form looks below the parent only";
  // Without a window nothing is looked up, and nothing recorded.
  EXPECT_EQ(FindControlAs(static_cast<CPaintManagerUI*>(nullptr), L"ghost"), nullptr);
  // The untemplated forms record under the type name ui::CControlUI, so no entry under that name
  // means the null-manager call recorded nothing.
  EXPECT_EQ(Entry(L"ghost", "ui::CControlUI"), nullptr);
}

TEST_F(ControlLookupTest, RecordsEveryNameAndTracesAFaultOnce) {
  // Three passes push each counter to 3, while each fault should still be traced only once.
  for (int i = 0; i < 3; ++i) {
    FindControlAs<CTabLayoutUI>(pm_, L"pages");
    FindControlAs<CTabLayoutUI>(pm_, L"title");
    FindControlAs<COptionUI>(pm_, panel_, L"missing_option");
  }
  FindOptionalControlAs<COptionUI>(&pm_, nullptr, L"other_family_tab");

  const ControlLookup* found = Entry(L"pages", "ui::CTabLayoutUI");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->asked, 3u);
  EXPECT_TRUE(found->Found());
  EXPECT_TRUE(found->RightType());
  const ControlLookup* wrong = Entry(L"title", "ui::CTabLayoutUI");
  ASSERT_NE(wrong, nullptr);
  EXPECT_TRUE(wrong->Found());
  EXPECT_EQ(wrong->wrongType, 3u);
  const ControlLookup* missing = Entry(L"missing_option", "ui::COptionUI");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->missing, 3u);
  EXPECT_FALSE(missing->optional);
  const ControlLookup* optional = Entry(L"other_family_tab", "ui::COptionUI");
  ASSERT_NE(optional, nullptr);
  EXPECT_TRUE(optional->optional);
  EXPECT_FALSE(optional->Found());

  // One trace per fault, not one per lookup; an optional miss is no fault.
  EXPECT_EQ(traces_, (std::vector<std::wstring>{L"control title is not a ui::CTabLayoutUI",
                                                L"no control named missing_option"}));

  const std::string text = FormatControlLookups(ControlLookups());
  // missing_option was asked 3 times, missed 3 times and had the wrong class 0 times, and it is
  // required, which gives 3, 3, 0, required. The optional name was asked once and missed once.
  EXPECT_NE(text.find("missing_option\tui::COptionUI\t3\t3\t0\trequired\n"), std::string::npos) << text;
  EXPECT_NE(text.find("other_family_tab\tui::COptionUI\t1\t1\t0\toptional\n"), std::string::npos) << text;
}

// An optional lookup that comes after a required one does not make the name optional again. Misses
// count for every lookup, optional or not, so missing reaches 3.
TEST_F(ControlLookupTest, ARequiredLookupOfAnOptionalNameMakesItRequired) {
  FindOptionalControlAs<COptionUI>(&pm_, nullptr, L"tab");
  FindControlAs<COptionUI>(pm_, L"tab");
  FindOptionalControlAs<COptionUI>(&pm_, nullptr, L"tab");
  const ControlLookup* tab = Entry(L"tab", "ui::COptionUI");
  ASSERT_NE(tab, nullptr);
  EXPECT_FALSE(tab->optional);
  EXPECT_EQ(tab->missing, 3u);
}

TEST_F(ControlLookupTest, TheRecordIsSafeFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      // (t * 7 + i) % 10 gives exactly ten names, none of them under panel. Four threads with 500
      // lookups each make 2000 asked in all.
      for (int i = 0; i < 500; ++i) FindControlAs(*panel_, L"name_" + std::to_wstring((t * 7 + i) % 10));
    });
  }
  for (auto& th : threads) th.join();
  unsigned long asked = 0;
  for (const ControlLookup& l : ControlLookups()) asked += l.asked;
  EXPECT_EQ(asked, 2000u);
  EXPECT_EQ(ControlLookups().size(), 10u);
}

}  // namespace
}  // namespace lumvey::ui
