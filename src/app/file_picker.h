#pragma once
// The program's open and save file dialogs for the panels' import and export buttons. For
// end-to-end tests the program can take the user's answer from a file instead of showing
// a dialog (an offscreen program has nobody to click one): each dialog then reads the
// answer file, whose text is the chosen path, or empty for "cancelled".
#include <optional>
#include <string>

#include "platform/messages/message_types.h"

namespace lumvey::app {

// Makes every later dialog answer from `answerFile` (empty: show real dialogs again).
void SetFileDialogAnswerFile(std::string answerFile);

// `filter` as the program writes it ("Macro Files(*.mac)"); `proposedName` is the name a
// save dialog offers. Nothing when the user cancelled.
std::optional<std::wstring> PickFileToOpen(msg::Hwnd owner, const std::wstring& filter);
std::optional<std::wstring> PickFileToSave(msg::Hwnd owner, const std::wstring& filter,
                                           const std::wstring& proposedName);

}  // namespace lumvey::app
