#pragma once
// Answers given in advance to the program's next file dialogs, for end-to-end tests that
// drive the program through its automation interface (the call AnswerFileDialog): while
// an answer is queued, the next open or save dialog returns it at once and shows nothing,
// whatever its filter. An empty path answers as a user who cancels. Window thread only.
#include <optional>

#include "ui/ui_types.h"

namespace lumvey::ui {

// At most this many answers wait; a further one is refused.
inline constexpr size_t kMaxQueuedFileDialogAnswers = 16;

// False when the queue is full.
bool QueueFileDialogAnswer(const CDuiString& path);
// The next queued answer (nothing queued: std::nullopt); an inner nullopt is a cancel.
std::optional<std::optional<CDuiString>> TakeFileDialogAnswer();
void ClearFileDialogAnswers();

}  // namespace lumvey::ui
