/*
 * Parses file-dialog filter strings into description and pattern entries, adds a default extension
 * to saved names, and runs the open and save dialogs. Both dialogs first take an answer queued by
 * TakeFileDialogAnswer and only otherwise ask the window host, passing it the parsed filters; the
 * save path then cleans up and extends the chosen path.
 */
#include "ui/file_dialog.h"

#include "ui/file_dialog_answers.h"
#include "ui/window_host.h"

namespace lumvey::ui {
namespace {

CDuiString Trim(const CDuiString& s) {
  size_t a = s.find_first_not_of(L" \t\r\n");
  if (a == CDuiString::npos) return L"";
  size_t b = s.find_last_not_of(L" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::vector<CDuiString> SplitPatterns(const CDuiString& text) {
  std::vector<CDuiString> out;
  size_t start = 0;
  // Using <= visits the segment after a trailing ';'; empty segments are dropped, so "*.png;
  // ;*.jpg" gives two patterns.
  while (start <= text.size()) {
    size_t end = text.find(L';', start);
    if (end == CDuiString::npos) end = text.size();
    CDuiString p = Trim(text.substr(start, end - start));
    if (!p.empty()) out.push_back(p);
    start = end + 1;
  }
  return out;
}

// "Profile Files(*.json)" → the patterns inside the last brackets.
std::vector<CDuiString> PatternsInBrackets(const CDuiString& description) {
  size_t close = description.rfind(L')');
  size_t open = close == CDuiString::npos ? CDuiString::npos : description.rfind(L'(', close);
  if (open == CDuiString::npos) return {};
  return SplitPatterns(description.substr(open + 1, close - open - 1));
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const CDuiString& filter) {
  // Split into fields on NUL or '|'; a run of separators at the end ends the list.
  std::vector<CDuiString> fields;
  // Any NUL in the string makes NUL the separator; otherwise '|' is.
  const wchar_t sep = filter.find(L'\0') != CDuiString::npos ? L'\0' : L'|';
  size_t start = 0;
  while (start < filter.size()) {
    size_t end = filter.find(sep, start);
    if (end == CDuiString::npos) end = filter.size();
    fields.push_back(Trim(filter.substr(start, end - start)));
    start = end + 1;
  }
  while (!fields.empty() && fields.back().empty()) fields.pop_back();

  std::vector<FileFilter> out;
  if (fields.size() == 1) {
    FileFilter f{fields[0], PatternsInBrackets(fields[0])};
    // A single field without brackets is read as a bare pattern list, such as "*.json;*.txt".
    if (f.patterns.empty()) f.patterns = SplitPatterns(fields[0]);
    if (!f.patterns.empty()) out.push_back(f);
    return out;
  }
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    FileFilter f{fields[i], SplitPatterns(fields[i + 1])};
    if (f.patterns.empty()) continue;
    // An empty description takes the pattern text itself.
    if (f.description.empty()) f.description = fields[i + 1];
    out.push_back(f);
  }
  // An odd description at the end still names its patterns in brackets.
  if (fields.size() % 2 == 1) {
    FileFilter f{fields.back(), PatternsInBrackets(fields.back())};
    if (!f.patterns.empty()) out.push_back(f);
  }
  return out;
}

CDuiString ApplyDefaultExtension(const CDuiString& path, const FileDialogRequest& request) {
  size_t slash = path.find_last_of(L'/');
  size_t dot = path.find_last_of(L'.');
  // An extension counts only when the last '.' follows the last '/': "/a.b/name" gets one,
  // "/a/name.json" stays.
  if (path.empty() || (dot != CDuiString::npos && (slash == CDuiString::npos || dot > slash))) {
    return path;
  }
  CDuiString ext = request.defaultExt;
  if (ext.empty()) {
    // The first pattern of the form "*.ext" names the extension.
    for (const FileFilter& f : ParseFileFilter(request.filter)) {
      for (const CDuiString& p : f.patterns) {
        // "*.json" gives "json"; "*.*" is skipped because a second '*' follows.
        if (p.size() > 2 && p.compare(0, 2, L"*.") == 0 && p.find(L'*', 1) == CDuiString::npos) {
          ext = p.substr(2);
          break;
        }
      }
      if (!ext.empty()) break;
    }
  }
  if (ext.empty()) return path;
  if (ext[0] != L'.') ext = L"." + ext;
  return path + ext;
}

std::optional<CDuiString> ShowOpenFileDialog(const FileDialogRequest& request) {
  if (auto answer = TakeFileDialogAnswer()) return *answer;
  return GetWindowHost().RunFileDialog(false, request, ParseFileFilter(request.filter));
}

std::optional<CDuiString> ShowSaveFileDialog(const FileDialogRequest& request) {
  std::optional<CDuiString> chosen;
  if (auto answer = TakeFileDialogAnswer()) {
    chosen = *answer;
  } else {
    chosen = GetWindowHost().RunFileDialog(true, request, ParseFileFilter(request.filter));
  }
  // A cancel or an empty name from either source returns nothing.
  if (!chosen || chosen->empty()) return std::nullopt;
  return ApplyDefaultExtension(*chosen, request);
}

}  // namespace lumvey::ui
