#pragma once
// Open and save file dialogs. The caller gives a filter the way the program writes them,
// in any of three forms:
//   "Profile Files(*.json)\0*.json\0\0"        description and pattern pairs, NUL-separated
//   "(*.png) | *.png |(*.*)|*.*||"             the same pairs separated by '|'
//   "Profile Files(*.json)"                    a description whose patterns are in brackets
// Several patterns of one entry are separated by ';'. The host shows its native dialog;
// without a host (tests, headless tools) the dialog answers "cancelled".
#include <optional>
#include <vector>

#include "platform/messages/message_types.h"
#include "ui/ui_types.h"

namespace lumvey::ui {

struct FileFilter {
  CDuiString description;
  std::vector<CDuiString> patterns;  // "*.json"
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct FileDialogRequest {
  msg::Hwnd owner;
  CDuiString title;
  CDuiString filter;
  CDuiString defaultExt;   // "json" or ".json": added to a saved name without extension
  CDuiString initialDir;
  CDuiString fileName;     // proposed name (save) or preselected file (open)
};

// Never fails: an empty or unreadable filter gives no entries (the dialog shows every file).
std::vector<FileFilter> ParseFileFilter(const CDuiString& filter);

// The chosen file's absolute path, or nothing when the user cancelled.
std::optional<CDuiString> ShowOpenFileDialog(const FileDialogRequest& request);
// As above; a name typed without extension gets `defaultExt` (or the first pattern's).
std::optional<CDuiString> ShowSaveFileDialog(const FileDialogRequest& request);

// `path` with the save dialog's extension rule applied.
CDuiString ApplyDefaultExtension(const CDuiString& path, const FileDialogRequest& request);

}  // namespace lumvey::ui
