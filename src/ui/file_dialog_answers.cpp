/*
 * Keeps one function-local queue of test answers for file dialogs, capped at
 * kMaxQueuedFileDialogAnswers; callers append paths and each dialog pops the oldest.
 */
#include "ui/file_dialog_answers.h"

#include <deque>

namespace lumvey::ui {
namespace {

std::deque<CDuiString>& Answers() {
  static std::deque<CDuiString> answers;
  return answers;
}

}  // namespace

bool QueueFileDialogAnswer(const CDuiString& path) {
  if (Answers().size() >= kMaxQueuedFileDialogAnswers) return false;
  Answers().push_back(path);
  return true;
}

std::optional<std::optional<CDuiString>> TakeFileDialogAnswer() {
  if (Answers().empty()) return std::nullopt;
  CDuiString path = std::move(Answers().front());
  Answers().pop_front();
  // An empty queued path becomes a cancel.
  if (path.empty()) return std::optional<CDuiString>{};
  return std::optional<CDuiString>{std::move(path)};
}

void ClearFileDialogAnswers() { Answers().clear(); }

}  // namespace lumvey::ui
