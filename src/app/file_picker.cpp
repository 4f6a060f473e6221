/*
 * Chooses between a real open or save dialog and a test answer file. While an answer file name is
 * set, every pick reads that file instead of showing a dialog. The name lives in one
 * function-local static, which SetFileDialogAnswerFile writes and Pick reads.
 */
#include "app/file_picker.h"

#include <fstream>
#include <sstream>

#include "platform/text/utf8.h"
#include "ui/file_dialog.h"

namespace lumvey::app {
namespace {

std::string& AnswerFile() {
  static std::string file;  // window thread only
  return file;
}

std::optional<std::wstring> AnswerFromFile() {
  // A missing or unreadable file leaves the text empty, and an empty text is returned as a
  // cancelled dialog, just like an empty file.
  std::ifstream in(AnswerFile());
  std::stringstream text;
  text << in.rdbuf();
  std::string path = text.str();
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  if (path.empty()) return std::nullopt;
  return text::FromUtf8(path);
}

std::optional<std::wstring> Pick(bool save, msg::Hwnd owner, const std::wstring& filter, const std::wstring& name) {
  // The answer file overrides both the open and the save dialog; the filter and proposed name are
  // then unused.
  if (!AnswerFile().empty()) return AnswerFromFile();
  ui::FileDialogRequest request;
  request.owner = owner;
  request.filter = filter;
  request.fileName = name;
  const auto chosen = save ? ui::ShowSaveFileDialog(request) : ui::ShowOpenFileDialog(request);
  if (!chosen) return std::nullopt;
  return std::wstring(*chosen);
}

}  // namespace

void SetFileDialogAnswerFile(std::string answerFile) { AnswerFile() = std::move(answerFile); }

std::optional<std::wstring> PickFileToOpen(msg::Hwnd owner, const std::wstring& filter) {
  return Pick(false, owner, filter, L"");
}

std::optional<std::wstring> PickFileToSave(msg::Hwnd owner, const std::wstring& filter,
                                           const std::wstring& proposedName) {
  return Pick(true, owner, filter, proposedName);
}

}  // namespace lumvey::app
