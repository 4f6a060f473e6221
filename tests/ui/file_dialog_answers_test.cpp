// Answers queued for the next file dialogs: taken in order by open and save dialogs alike,
// an empty one cancels, the save dialog's extension rule still applies, and without an
// answer the host's dialog runs.
#include <gtest/gtest.h>

#include "ui/file_dialog.h"
#include "ui/file_dialog_answers.h"
#include "ui/headless_window_host.h"
#include "ui/window_host.h"

namespace lumvey::ui {
namespace {

TEST(FileDialogAnswers, QueuedAnswersComeFirstInOrder) {
  CHeadlessWindowHost host;
  SetWindowHost(&host);
  ClearFileDialogAnswers();
  FileDialogRequest request;
  request.filter = L"Profile Files(*.json)";

  ASSERT_TRUE(QueueFileDialogAnswer(L"/data/in.json"));
  ASSERT_TRUE(QueueFileDialogAnswer(L"/data/out"));
  ASSERT_TRUE(QueueFileDialogAnswer(L""));
  EXPECT_EQ(ShowOpenFileDialog(request), CDuiString(L"/data/in.json"));
  EXPECT_EQ(ShowSaveFileDialog(request), CDuiString(L"/data/out.json"));  // extension added
  EXPECT_EQ(ShowOpenFileDialog(request), std::nullopt);                    // cancelled
  EXPECT_TRUE(host.dialogsSeen.empty());

  host.dialogAnswers.push_back(CDuiString(L"/host/chosen.json"));
  EXPECT_EQ(ShowOpenFileDialog(request), CDuiString(L"/host/chosen.json"));
  EXPECT_EQ(host.dialogsSeen.size(), 1u);

  for (size_t i = 0; i < kMaxQueuedFileDialogAnswers; ++i) ASSERT_TRUE(QueueFileDialogAnswer(L"/x"));
  EXPECT_FALSE(QueueFileDialogAnswer(L"/one too many"));
  ClearFileDialogAnswers();
  SetWindowHost(nullptr);
}

}  // namespace
}  // namespace lumvey::ui
