/*
 * Keeps the macro list in memory as m_items and m_selection, and mirrors each change into the
 * library file and the per-macro ".mac" files. Each operation rereads the library through
 * ReadLibrary, edits it and saves it. Only after a successful save does it update m_items.
 * SetDataFolder has to come first, because every path is built from m_folder. The free functions
 * at the end rewrite key assignments after a macro leaves the library.
 */
#include "profiles/macro_library.h"

#include <algorithm>
#include <cwchar>

#include "platform/files/atomic_file.h"
#include "profiles/basic_profile.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/name_rules.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

std::vector<std::wstring> NamesOf(const std::vector<MacroItem>& items) {
  std::vector<std::wstring> names;
  names.reserve(items.size());
  for (const auto& item : items) names.push_back(item.name);
  return names;
}

Json::Value MakeEntry(const std::wstring& name, const std::wstring& guid) {
  Json::Value e(Json::objectValue);
  e["MacroName"] = WideToUtf8(name);
  e["Guid"] = WideToUtf8(guid);
  return e;
}

// Decimal text of the delay edit as the device takes it: not a number reads 0.
uint16_t DelayFromEdit(const std::wstring& text) {
  // An empty edit reads "0"; other text goes through the macro delay parser, so "abc" reads 0 and
  // "70000" reads 65535.
  const std::wstring digits = text.empty() ? L"0" : text;
  return ParseMacroDelay(Json::Value(WideToUtf8(digits)));
}

}  // namespace

std::vector<MacroItem> ReadMacroItems(std::wstring_view libraryPath) {
  const Json::Value root = LoadJsonValue(libraryPath);
  const Json::Value& info = Member(root, "MacroInfo");
  std::vector<MacroItem> items;
  for (Json::ArrayIndex i = 0; i < ArraySize(info); ++i) {
    items.push_back({ToWide(Member(info[i], "MacroName")), ToWide(Member(info[i], "Guid"))});
  }
  return items;
}

std::vector<std::wstring> ReadMacroNames(std::wstring_view libraryPath) {
  return NamesOf(ReadMacroItems(libraryPath));
}

std::vector<MacroEvent> LoadMacroFile(std::wstring_view path) {
  return ParseMacroEvents(LoadJsonValue(path), true);
}

Json::Value BuildMacroFileTree(const std::wstring& name, const std::wstring& guid,
                               const std::vector<MacroRow>& rows) {
  Json::Value tree(Json::objectValue);
  tree["MacroName"] = WideToUtf8(name);
  tree["Guid"] = WideToUtf8(guid);
  Json::Value events(Json::arrayValue);
  for (const MacroRow& row : rows) {
    // Rows after the first one without an event are dropped even if later rows have events, and
    // the list stops at kMaxMacroEvents.
    if (!row.event) break;
    MacroEvent e = *row.event;
    e.delay = DelayFromEdit(row.delayText);
    events.append(MacroEventToJson(e, true));
    if (events.size() >= kMaxMacroEvents) break;
  }
  tree["Events"] = std::move(events);
  tree["Version"] = 64;
  return tree;
}

void CMacroLibrary::SetDataFolder(std::wstring_view folder) {
  m_folder = folder;
  // Paths are formed by plain concatenation, so the '/' is added here; an empty folder stays
  // empty.
  if (!m_folder.empty() && m_folder.back() != L'/') m_folder += L'/';
}

Json::Value CMacroLibrary::ReadLibrary() const {
  Json::Value library = LoadJsonValue(LibraryPath());
  // An unreadable or wrong-shaped library becomes {"MacroInfo": []}, so callers can index and
  // append without checks, and a later save writes that shape.
  if (!library.isObject()) library = Json::Value(Json::objectValue);
  if (!library["MacroInfo"].isArray()) library["MacroInfo"] = Json::Value(Json::arrayValue);
  return library;
}

void CMacroLibrary::LoadMacroList() {
  m_items = ReadMacroItems(LibraryPath());
  m_selection = -1;
}

void CMacroLibrary::Select(int index) {
  m_selection = (index >= 0 && index < static_cast<int>(m_items.size())) ? index : -1;
}

std::wstring CMacroLibrary::MacroFilePath(int index) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return {};
  const std::wstring& guid = m_items[static_cast<size_t>(index)].guid;
  // A Guid that IsSafeFileStem refuses gives no path, so no file is read, written or removed for
  // it.
  return IsSafeFileStem(guid) ? m_folder + guid + L".mac" : std::wstring();
}

std::wstring CMacroLibrary::NewMacro() {
  if (static_cast<int>(m_items.size()) >= kMaxMacros) return {};
  // The name is the first free one FirstFreeNumberedName finds with prefix "macro_" from 1; the
  // Guid is a time stamp that differs on each call in the process.
  const std::wstring name = FirstFreeNumberedName(NamesOf(m_items), L"macro_", 1);
  const auto count = static_cast<Json::ArrayIndex>(m_items.size());
  const std::wstring guid = MakeTimeStamp();
  Json::Value library = ReadLibrary();
  // The entry goes at the index equal to the in-memory count, which is the position the new item
  // takes in m_items below.
  library["MacroInfo"][count] = MakeEntry(name, guid);
  // The list shows only what the library file holds.
  if (!SaveJsonValue(LibraryPath(), library)) return {};
  m_items.push_back({name, guid});
  m_selection = static_cast<int>(count);
  return name;
}

bool CMacroLibrary::DeleteMacro() {
  if (m_selection < 0 || m_selection >= static_cast<int>(m_items.size())) return false;
  // The path is taken before the item is erased, because MacroFilePath looks it up by position in
  // m_items.
  const std::wstring path = MacroFilePath(m_selection);
  Json::Value library = ReadLibrary();
  // A library shorter than the in-memory list is saved unchanged, and the item still leaves
  // m_items.
  if (static_cast<Json::ArrayIndex>(m_selection) < library["MacroInfo"].size()) {
    Json::Value gone;
    library["MacroInfo"].removeIndex(static_cast<Json::ArrayIndex>(m_selection), &gone);
  }
  // The entry goes first: a library that cannot be written keeps both entry and file.
  if (!SaveJsonValue(LibraryPath(), library)) return false;
  if (!path.empty()) lumvey::files::RemoveFile(WideToUtf8(path));  // a missing file is fine
  m_items.erase(m_items.begin() + m_selection);
  m_selection = -1;
  return true;
}

std::wstring CMacroLibrary::RenameMacro(const std::wstring& name) {
  if (m_selection < 0 || IsBlank(name)) return {};
  // The selected macro counts too: renaming to its own name in another case is refused.
  if (ContainsIgnoreCase(NamesOf(m_items), name)) return {};
  Json::Value library = ReadLibrary();
  WritableMember(WritableElement(library["MacroInfo"], static_cast<Json::ArrayIndex>(m_selection)), "MacroName") =
      WideToUtf8(name);
  if (!SaveJsonValue(LibraryPath(), library)) return {};
  m_items[static_cast<size_t>(m_selection)].name = name;
  return name;
}

std::wstring CMacroLibrary::ImportMacro(std::wstring_view path) {
  if (path.empty() || static_cast<int>(m_items.size()) >= kMaxMacros) return {};
  const std::vector<std::wstring> names = NamesOf(m_items);
  std::wstring name = FileStem(path);
  // A stem that clashes with a listed name, ignoring case, is replaced by the first free name
  // numbered from 2 with no prefix.
  if (ContainsIgnoreCase(names, name)) name = FirstFreeNumberedName(names, L"", 2);
  const std::wstring guid = MakeTimeStamp();
  // The copy is stored under a fresh time-stamp Guid, not under the source file's name.
  const std::string file = WideToUtf8(m_folder + guid + L".mac");
  // The file first, so no entry ever names a missing file; it goes again when the library
  // cannot take the entry.
  if (!lumvey::files::CopyFileAtomically(WideToUtf8(path), file)) return {};
  Json::Value library = ReadLibrary();
  library["MacroInfo"].append(MakeEntry(name, guid));
  if (!SaveJsonValue(LibraryPath(), library)) {
    lumvey::files::RemoveFile(file);
    return {};
  }
  m_items.push_back({name, guid});
  m_selection = static_cast<int>(m_items.size() - 1);
  return name;
}

bool CMacroLibrary::ExportMacro(std::wstring_view path) const {
  // An out-of-range selection, including -1, gives an empty source and so no copy.
  const std::wstring source = MacroFilePath(m_selection);
  if (path.empty() || source.empty()) return false;
  return lumvey::files::CopyFileAtomically(WideToUtf8(source), WideToUtf8(path));
}

bool CMacroLibrary::SaveMacroFile(const std::vector<MacroRow>& rows) const {
  const std::wstring path = MacroFilePath(m_selection);
  if (path.empty()) return false;
  // MacroFilePath returned a path, so m_selection is a valid position here.
  const MacroItem& item = m_items[static_cast<size_t>(m_selection)];
  return SaveJsonValue(path, BuildMacroFileTree(item.name, item.guid, rows));
}

bool UsesMacro(const std::vector<KeyAssignmentRecord>& keys, int m) {
  return std::any_of(keys.begin(), keys.end(), [m](const KeyAssignmentRecord& k) {
    // Only the two macro-playing types count; a key of another type whose Code1 equals m is no
    // match.
    return (k.Type == kMacroRunType || k.Type == kMacroRepeatType) && k.Code1 == m;
  });
}

bool RemoveMacroReferences(std::vector<KeyAssignmentRecord>& keys, int m) {
  bool changed = false;
  for (KeyAssignmentRecord& k : keys) {
    if (k.Type != kMacroRunType && k.Type != kMacroRepeatType) continue;
    // With m = 2, a key playing macro 2 gets its defaults back, one playing macro 5 now plays 4,
    // and one playing macro 1 is untouched.
    if (k.Code1 == m) {
      k.Type = k.DefaultType;
      k.Code1 = k.DefaultCode1;
      k.Code2 = k.DefaultCode2;
      changed = true;
    } else if (k.Code1 > m) {
      --k.Code1;
      changed = true;
    }
  }
  return changed;
}

int RemoveMacroFromOtherProfiles(CBasicProfiledata& profile, const std::vector<std::wstring>& profilePaths,
                                 int selectedIndex, int m) {
  int changedProfiles = 0;
  for (size_t i = 0; i < profilePaths.size(); ++i) {
    if (static_cast<int>(i) == selectedIndex || profilePaths[i].empty()) continue;
    // The profile object's second entry is reused for each file, so whatever it held before this
    // call is replaced.
    profile.LoadSecondProfile(profilePaths[i]);
    std::vector<KeyAssignmentRecord> keys = profile.GetSecondKeyList();
    if (!RemoveMacroReferences(keys, m)) continue;
    profile.SetSecondKeyList(keys);
    // A changed profile counts only when its save succeeds; a failed save is not retried.
    if (profile.SaveSecondTo(profilePaths[i])) ++changedProfiles;
  }
  return changedProfiles;
}

}  // namespace lumvey::profiles
