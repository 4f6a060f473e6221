/*
 * Keeps a device's profile list: a JSON list file whose "profilelist" array holds one entry per
 * profile (name and identifier) and whose "profileselect" holds the chosen index, plus one profile
 * file per identifier in the data folder. Each change takes the folder lock, re-reads the list
 * from disk through ReadListForChange so edits by another program are seen, applies itself, and
 * writes the profile file before the list entry that names it. m_items and m_ids mirror the
 * entries index by index. The selection is held both as an index and as its identifier, so
 * TakeItemsFrom can follow a moved profile. Failures come back as a ProfileStatus, with detail in
 * m_lastFailure.
 */
#include "profiles/profile_list.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/files/atomic_file.h"
#include "platform/files/folder_lock.h"
#include "profiles/basic_profile.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/name_rules.h"
#include "profiles/profile_family.h"
#include "profiles/profile_naming.h"

namespace lumvey::profiles {

using namespace json_access;
namespace files = lumvey::files;

namespace {

// New entries are never links; the four keys are the whole shape of an entry this code writes.
Json::Value MakeEntry(const std::wstring& name, const std::wstring& id) {
  Json::Value e(Json::objectValue);
  e["profilename"] = WideToUtf8(name);
  e["profileUUID"] = WideToUtf8(id);
  e["profileislink"] = 0;
  e["profilelinkmame"] = "";
  return e;
}

// Only the array itself is required; the entries inside it are read member by member and are not
// checked here.
bool HasListShape(const Json::Value& list) { return list.isObject() && Member(list, "profilelist").isArray(); }

std::wstring IdOf(const Json::Value& entry) { return ToWide(Member(entry, "profileUUID")); }

files::FolderLock LockFolder(const std::wstring& folder) { return files::FolderLock::Acquire(WideToUtf8(folder)); }

// An open failure and a short read both become kCannotRead; ImportProfile refines kNotARegularFile
// into kIsADirectory from the error code.
ProfileStatus StatusOfRead(files::ReadStatus status) {
  switch (status) {
    case files::ReadStatus::kOk: return ProfileStatus::kDone;
    case files::ReadStatus::kNotFound: return ProfileStatus::kFileNotFound;
    case files::ReadStatus::kNotAFile: return ProfileStatus::kNotARegularFile;
    case files::ReadStatus::kTooLarge: return ProfileStatus::kFileTooLarge;
    case files::ReadStatus::kCannotOpen:
    case files::ReadStatus::kShortRead: return ProfileStatus::kCannotRead;
  }
  // Reached only for a value outside the listed enumerators.
  return ProfileStatus::kCannotRead;
}

}  // namespace

// Fixed texts for each status; the path and system error of a failure are kept apart in
// m_lastFailure.
const char* DescribeProfileStatus(ProfileStatus status) {
  switch (status) {
    case ProfileStatus::kDone: return "done";
    case ProfileStatus::kLimitReached: return "a device keeps at most 50 profiles made with new";
    case ProfileStatus::kLastProfile: return "the last profile cannot be deleted";
    case ProfileStatus::kNoSelection: return "no profile is selected";
    case ProfileStatus::kNameTaken: return "another profile already has that name";
    case ProfileStatus::kNameBlank: return "a profile name cannot be blank";
    case ProfileStatus::kNameInvalid: return "a profile name cannot hold control characters or bytes that are not UTF-8";
    case ProfileStatus::kNameTooLong: return "a profile name has at most 64 characters";
    case ProfileStatus::kFileNotFound: return "no such file";
    case ProfileStatus::kFileTooLarge: return "the file is too large to be a profile";
    case ProfileStatus::kIsADirectory: return "a directory, not a file";
    case ProfileStatus::kNotARegularFile: return "a FIFO, device or socket, not a regular file";
    case ProfileStatus::kNotAProfile:
      return "not a profile file (a JSON object with \"profilename\" and \"profileUUID\")";
    case ProfileStatus::kOtherFamily: return "a profile of another kind of device";
    case ProfileStatus::kCannotRead: return "a file cannot be read";
    case ProfileStatus::kCannotWrite: return "nothing was saved";
  }
  return "unknown";
}

void CProfileList::SetPaths(std::wstring_view dataFolder, std::wstring_view defaultProfilePath) {
  m_dataFolder = dataFolder;
  // A trailing slash is added so ProfilePathFor can join folder and identifier directly: "/data"
  // becomes "/data/". An empty folder stays empty, which InitProfileList reports.
  if (!m_dataFolder.empty() && m_dataFolder.back() != L'/') m_dataFolder += L'/';
  m_defaultProfilePath = defaultProfilePath;
}

// Returns the status, so a caller can record the failure and return in one statement.
ProfileStatus CProfileList::CannotWrite(const std::wstring& path, int errorCode) {
  m_lastFailure = path + L": " + Utf8ToWide(files::DescribeError(errorCode));
  return ProfileStatus::kCannotWrite;
}

// Always reads the file instead of trusting m_items, because another program may have changed the
// list; the caller must already hold the folder lock. With needsSelection, a list whose refreshed
// selection is -1 yields kNoSelection, so callers may index m_ids with m_selection.
ProfileStatus CProfileList::ReadListForChange(Json::Value& list, bool needsSelection) {
  list = LoadJsonValue(ListPath());
  if (!HasListShape(list)) {
    m_lastFailure = ListPath() + L": does not hold a profile list any more";
    return ProfileStatus::kCannotRead;
  }
  TakeItemsFrom(list);
  return needsSelection && m_selection < 0 ? ProfileStatus::kNoSelection : ProfileStatus::kDone;
}

// m_items and m_ids are rebuilt as parallel vectors, entry i giving both.
void CProfileList::TakeItemsFrom(const Json::Value& list) {
  m_items.clear();
  m_ids.clear();
  const Json::Value& entries = Member(list, "profilelist");
  for (Json::ArrayIndex i = 0; i < ArraySize(entries); ++i) {
    m_items.push_back(ToWide(Member(entries[i], "profilename")));
    m_ids.push_back(IdOf(entries[i]));
  }
  // Another program may have changed the list since this one last looked: the selected
  // profile is followed by its identifier when it no longer stands at its old position.
  const bool stillThere = m_selection >= 0 && m_selection < static_cast<int>(m_ids.size()) &&
                          m_ids[static_cast<size_t>(m_selection)] == m_selectedId;
  // Example: selection 2 with identifier B, and another program removed entry 0, so B now stands
  // at 1 and m_selection becomes 1. If B is gone, an index past the end becomes -1; otherwise the
  // index stays and points at whatever now stands there.
  const auto found = std::find(m_ids.begin(), m_ids.end(), m_selectedId);
  if (stillThere) return;
  if (!m_selectedId.empty() && found != m_ids.end()) {
    m_selection = static_cast<int>(found - m_ids.begin());
  } else if (m_selection >= static_cast<int>(m_items.size())) {
    m_selection = -1;
  }
}

// On failure m_lastFailure is set through CannotWrite, and the caller picks the status to return.
bool CProfileList::WriteList(const Json::Value& list) {
  int error = 0;
  if (SaveJsonValue(ListPath(), list, &error)) return true;
  CannotWrite(ListPath(), error);
  return false;
}

std::wstring CProfileList::ProfilePathFor(const std::wstring& id) const {
  // Identifiers come from a file; one that is not a plain name addresses no file.
  return IsSafeFileStem(id) ? m_dataFolder + id + L".Json" : std::wstring();
}

// The tree is taken by value and stamped with name and identifier, so the file and its list entry
// agree even when the tree came from another profile or an imported file.
bool CProfileList::WriteProfileFile(Json::Value tree, const std::wstring& name, const std::wstring& id) {
  const std::wstring path = ProfilePathFor(id);
  if (path.empty()) {
    m_lastFailure = L"'" + id + L"' cannot name a profile file";
    return false;
  }
  AsObject(tree);
  tree["profilename"] = WideToUtf8(name);
  tree["profileUUID"] = WideToUtf8(id);
  int error = 0;
  if (SaveJsonValue(path, tree, &error)) return true;
  CannotWrite(path, error);
  return false;
}

// Relies on m_ids having just been refreshed under the lock, and checks the file too, since an
// identifier can have a file but no entry.
std::wstring CProfileList::NewIdentifier() const {
  // Time stamps of this process never repeat; another process may have taken the same
  // millisecond, which the lock held by the caller lets us see in its entry or its file.
  for (;;) {
    std::wstring id = MakeTimeStamp();
    if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end() && !files::FileExists(WideToUtf8(ProfilePathFor(id)))) {
      return id;
    }
  }
}

ProfileStatus CProfileList::AppendEntry(Json::Value& list, const std::wstring& name, const std::wstring& id,
                                        bool selectIt) {
  // This index equals the entry count only because TakeItemsFrom ran on this same list after it
  // was read.
  const auto index = static_cast<Json::ArrayIndex>(m_items.size());
  WritableElement(WritableMember(list, "profilelist"), index) = MakeEntry(name, id);
  // selectIt changes only the stored profileselect; the held selection stays as TakeItemsFrom
  // leaves it.
  if (selectIt) list["profileselect"] = static_cast<int>(index);
  if (!WriteList(list)) {
    // The profile file was written before this entry, so a failed list write removes it again.
    files::RemoveFile(WideToUtf8(ProfilePathFor(id)));  // no entry names it
    return ProfileStatus::kCannotWrite;
  }
  TakeItemsFrom(list);
  return ProfileStatus::kDone;
}

// Starts from nothing held, so a failure below leaves no stale items or selection from an earlier
// folder.
ProfileStatus CProfileList::InitProfileList() {
  m_recovery = ListRecovery::kNone;
  m_keptAs.clear();
  m_items.clear();
  m_ids.clear();
  m_selection = -1;
  m_selectedId.clear();
  if (m_dataFolder.empty()) {
    m_lastFailure = L"there is no data folder (no home folder is known)";
    return ProfileStatus::kCannotWrite;
  }
  const auto lock = LockFolder(m_dataFolder);
  files::RemoveAbandonedTemporaries(WideToUtf8(m_dataFolder));

  std::string bytes;
  int error = 0;
  const files::ReadStatus read = files::ReadWholeFile(WideToUtf8(ListPath()), bytes, error);
  // Only a missing file is treated as "no list yet"; any other read failure returns before
  // anything is written.
  if (read != files::ReadStatus::kOk && read != files::ReadStatus::kNotFound) {
    // A list that is there but cannot be read is not replaced: it would be lost.
    m_lastFailure = ListPath() + L": " + Utf8ToWide(files::DescribeError(error));
    return ProfileStatus::kCannotRead;
  }
  Json::Value list = ParseJsonText(bytes);
  // A missing, empty or unparsable list is rebuilt with one profile, "profile1", made from the
  // default profile, and m_recovery records which case it was. An unparsable list is first copied
  // aside (its path kept in m_keptAs); if that copy fails, nothing is replaced.
  if (!HasListShape(list) || ArraySize(Member(list, "profilelist")) == 0) {
    if (read == files::ReadStatus::kNotFound) {
      m_recovery = ListRecovery::kCreated;
    } else if (HasListShape(list)) {
      m_recovery = ListRecovery::kReplacedEmpty;
    } else {
      m_recovery = ListRecovery::kReplacedUnreadable;
      m_keptAs = KeepUnreadableCopy(ListPath(), bytes);
      if (m_keptAs.empty()) {
        m_lastFailure = ListPath() + L": cannot keep a copy of the unreadable list, so it stays as it is";
        return ProfileStatus::kCannotWrite;
      }
    }
    list = Json::Value(Json::objectValue);
    list["profilelist"] = Json::Value(Json::arrayValue);
    const std::wstring id = NewIdentifier();
    // The profile file is written first, then its entry, the same order every other change keeps.
    if (!WriteProfileFile(LoadJsonValue(m_defaultProfilePath), L"profile1", id)) return ProfileStatus::kCannotWrite;
    const ProfileStatus appended = AppendEntry(list, L"profile1", id, true);
    if (appended != ProfileStatus::kDone) return appended;
  }
  TakeItemsFrom(list);
  // Clamping to -1..INT32_MAX keeps the cast to int from wrapping: a stored 5000000000 becomes
  // INT32_MAX, which is out of range and so becomes 0 below.
  int select = static_cast<int>(std::clamp<int64_t>(IntMember(list, "profileselect"), -1, INT32_MAX));
  // A selection that names no profile selects the first one.
  if (select < 0 || select >= static_cast<int>(m_items.size())) select = 0;
  return SelectLocked(select, list);
}

// The caller holds the lock and a fresh list. On success the index, the identifier and m_nameEdit
// all follow the chosen entry.
ProfileStatus CProfileList::SelectLocked(int index, Json::Value& list) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return ProfileStatus::kNoSelection;
  // Writing the same selection again would change nothing; skipping it lets a read-only
  // folder still be listed.
  if (IntMember(list, "profileselect") != index || !Member(list, "profileselect").isNumeric()) {
    list["profileselect"] = index;
    if (!WriteList(list)) return ProfileStatus::kCannotWrite;
  }
  m_selection = index;
  m_nameEdit = m_items[static_cast<size_t>(index)];
  m_selectedId = m_ids[static_cast<size_t>(index)];
  return ProfileStatus::kDone;
}

// Taken from a fresh list, so an index counts positions in the file as it is now, not as last
// shown.
ProfileStatus CProfileList::SelectProfile(int index) {
  const auto lock = LockFolder(m_dataFolder);
  Json::Value list;
  if (const ProfileStatus read = ReadListForChange(list, false); read != ProfileStatus::kDone) return read;
  return SelectLocked(index, list);
}

// Read from disk on each call without the lock, so it can differ from m_items.
int CProfileList::GetProfileCount() const {
  return static_cast<int>(ArraySize(Member(LoadJsonValue(ListPath()), "profilelist")));
}

// Also read from disk, not from m_ids; a negative index gives an empty path.
std::wstring CProfileList::GetProfilePathAt(int index) const {
  if (index < 0) return {};
  const Json::Value list = LoadJsonValue(ListPath());
  return ProfilePathFor(IdOf(Element(Member(list, "profilelist"), static_cast<Json::ArrayIndex>(index))));
}

// A snapshot that changes no held state; the stored selection is clamped like InitProfileList's
// but not checked against the entry count.
std::vector<StoredProfile> CProfileList::StoredProfiles(int* storedSelection) const {
  const Json::Value list = LoadJsonValue(ListPath());
  const Json::Value& entries = Member(list, "profilelist");
  std::vector<StoredProfile> out;
  for (Json::ArrayIndex i = 0; i < ArraySize(entries); ++i) {
    out.push_back({ToWide(Member(entries[i], "profilename")), IdOf(entries[i])});
  }
  if (storedSelection != nullptr) {
    *storedSelection = static_cast<int>(std::clamp<int64_t>(IntMember(list, "profileselect"), -1, INT32_MAX));
  }
  return out;
}

ProfileStatus CProfileList::NewProfile() {
  const auto lock = LockFolder(m_dataFolder);
  Json::Value list;
  if (const ProfileStatus read = ReadListForChange(list, false); read != ProfileStatus::kDone) return read;
  // No name left means the limit was reached, and nothing is written.
  const std::optional<std::wstring> name = NameForNewProfile(m_items);
  if (!name) return ProfileStatus::kLimitReached;
  const std::wstring id = NewIdentifier();
  if (!WriteProfileFile(LoadJsonValue(m_defaultProfilePath), *name, id)) return ProfileStatus::kCannotWrite;
  return AppendEntry(list, *name, id, true);
}

ProfileStatus CProfileList::DeleteProfile() {
  const auto lock = LockFolder(m_dataFolder);
  Json::Value list;
  if (const ProfileStatus read = ReadListForChange(list, true); read != ProfileStatus::kDone) return read;
  // A device always keeps at least one profile.
  if (m_items.size() < 2) return ProfileStatus::kLastProfile;
  const int removed = m_selection;
  const int next = SelectionAfterDelete(removed);
  const std::wstring id = m_ids[static_cast<size_t>(removed)];
  Json::Value gone;
  // The list is written before the file is removed, so a failure leaves the file still named by
  // its entry.
  list["profilelist"].removeIndex(static_cast<Json::ArrayIndex>(removed), &gone);
  list["profileselect"] = next;
  if (!WriteList(list)) return ProfileStatus::kCannotWrite;
  // Clearing the held selection first keeps TakeItemsFrom from matching the deleted index or
  // identifier.
  m_selectedId.clear();
  m_selection = -1;
  TakeItemsFrom(list);
  // A file that another entry still names stays (a hand-edited list may share one).
  if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end()) {
    const std::wstring path = ProfilePathFor(id);
    if (!path.empty()) files::RemoveFile(WideToUtf8(path));
  }
  // The combo selects the neighbour when its selected item goes, and that choice loads
  // it; do the same here so the selected identifier never names the deleted file.
  return SelectLocked(next, list);
}

// The copy is appended but not selected; an identifier that addresses no file gives an empty
// profile stamped with the new name.
ProfileStatus CProfileList::CopyProfile() {
  const auto lock = LockFolder(m_dataFolder);
  Json::Value list;
  if (const ProfileStatus read = ReadListForChange(list, true); read != ProfileStatus::kDone) return read;
  const std::wstring name = NameForCopy(m_items, m_items[static_cast<size_t>(m_selection)]);
  const std::wstring sourcePath = ProfilePathFor(m_ids[static_cast<size_t>(m_selection)]);
  const std::wstring id = NewIdentifier();
  if (!WriteProfileFile(sourcePath.empty() ? Json::Value() : LoadJsonValue(sourcePath), name, id)) {
    return ProfileStatus::kCannotWrite;
  }
  return AppendEntry(list, name, id, false);
}

ProfileStatus CProfileList::RenameProfile(const std::wstring& name) {
  // The name is checked before the lock, so a bad name touches no file.
  switch (CheckName(name)) {
    case NameCheck::kOk: break;
    case NameCheck::kBlank: return ProfileStatus::kNameBlank;
    case NameCheck::kControlCharacter: return ProfileStatus::kNameInvalid;
    case NameCheck::kTooLong: return ProfileStatus::kNameTooLong;
  }
  const auto lock = LockFolder(m_dataFolder);
  Json::Value list;
  if (const ProfileStatus read = ReadListForChange(list, true); read != ProfileStatus::kDone) return read;
  // Compared with the other entries' names ignoring letter case, with the selected entry allowed
  // to keep its own name.
  if (CheckRename(m_items, m_selection, name) == RenameCheck::kTaken) return ProfileStatus::kNameTaken;
  const Json::Value before = list;
  Json::Value& entry = WritableElement(WritableMember(list, "profilelist"), static_cast<Json::ArrayIndex>(m_selection));
  WritableMember(entry, "profilename") = WideToUtf8(name);
  if (!WriteList(list)) return ProfileStatus::kCannotWrite;
  const std::wstring path = ProfilePathFor(m_ids[static_cast<size_t>(m_selection)]);
  Json::Value tree = path.empty() ? Json::Value() : LoadJsonValue(path);
  // Only a file holding a JSON object gets the new name; otherwise only the list changes.
  if (tree.isObject()) {
    tree["profilename"] = WideToUtf8(name);
    int error = 0;
    if (!SaveJsonValue(path, tree, &error)) {
      // The list goes back to the old name, so list and file still agree.
      static_cast<void>(SaveJsonValue(ListPath(), before));
      return CannotWrite(path, error);
    }
  }
  TakeItemsFrom(list);
  m_nameEdit = name;
  return ProfileStatus::kDone;
}

ProfileStatus CProfileList::ResetProfile() {
  const auto lock = LockFolder(m_dataFolder);
  Json::Value list;
  if (const ProfileStatus read = ReadListForChange(list, true); read != ProfileStatus::kDone) return read;
  const std::wstring id = m_ids[static_cast<size_t>(m_selection)];
  const std::wstring name = m_items[static_cast<size_t>(m_selection)];
  const std::wstring path = ProfilePathFor(id);
  if (path.empty()) {
    m_lastFailure = L"'" + id + L"' cannot name a profile file";
    return ProfileStatus::kCannotWrite;
  }
  // The default profile replaces the selected file under the same name and identifier.
  Json::Value tree = LoadJsonValue(m_defaultProfilePath);
  // For a headset, the two custom equaliser members are copied from the current file's "Device"[0]
  // over the default's before writing.
  if (m_deviceType == families::kTypeHeadset) {
    // The user's own equaliser presets survive a reset.
    const Json::Value current = LoadJsonValue(path);
    const Json::Value& userEntry = Element(Member(current, "Device"), 0);
    Json::Value& target = WritableElement(WritableMember(tree, "Device"), 0);
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      WritableMember(target, key) = Member(userEntry, key);
    }
  }
  return WriteProfileFile(std::move(tree), name, id) ? ProfileStatus::kDone : ProfileStatus::kCannotWrite;
}

ProfileStatus CProfileList::ImportProfile(std::wstring_view path) {
  // The source is read before the folder lock, since it lies outside the data folder.
  if (path.empty()) return ProfileStatus::kFileNotFound;
  std::string bytes;
  int error = 0;
  ProfileStatus read = StatusOfRead(files::ReadWholeFile(WideToUtf8(path), bytes, error));
  if (read == ProfileStatus::kNotARegularFile && error == EISDIR) read = ProfileStatus::kIsADirectory;
  if (read != ProfileStatus::kDone) {
    m_lastFailure = std::wstring(path) + L": " + Utf8ToWide(files::DescribeError(error));
    return read;
  }
  Json::Value tree = ParseJsonText(bytes);
  // Only the two keys are required; their values are replaced below, so an imported file never
  // brings its own identifier.
  if (!tree.isObject() || !tree.isMember("profilename") || !tree.isMember("profileUUID")) {
    return ProfileStatus::kNotAProfile;
  }
  const families::DeviceType family = GuessProfileFamily(tree);
  // Refused only when both the guess and the list's device type are known and the families differ.
  if (family != families::kTypeUnknown && m_deviceType != 0 && family != families::FamilyOf(m_deviceType)) {
    m_lastFailure = Utf8ToWide(std::string("a ") + families::FamilyWord(family) + " profile cannot be used for a " +
                              families::FamilyWord(m_deviceType));
    return ProfileStatus::kOtherFamily;
  }

  const auto lock = LockFolder(m_dataFolder);
  Json::Value list;
  if (const ProfileStatus read = ReadListForChange(list, true); read != ProfileStatus::kDone) return read;
  // Example: "/tmp/Work.json" gives stem "Work", made storable, then turned into a name no entry
  // has.
  const std::wstring name = NameForImport(m_items, MakeStorableName(FileStem(path)));
  const std::wstring id = NewIdentifier();
  // The file first: a writer killed here leaves a file no entry names, never an entry
  // without its file.
  if (!WriteProfileFile(std::move(tree), name, id)) return ProfileStatus::kCannotWrite;
  return AppendEntry(list, name, id, false);
}

ProfileStatus CProfileList::ExportProfile(std::wstring_view path) {
  // An empty path is reported as a missing file name, without taking the lock.
  if (path.empty()) return CannotWrite(L"(no file name)", ENOENT);
  Json::Value tree;
  {
    const auto lock = LockFolder(m_dataFolder);
    Json::Value list;
    if (const ProfileStatus read = ReadListForChange(list, true); read != ProfileStatus::kDone) return read;
    const std::wstring source = ProfilePathFor(m_ids[static_cast<size_t>(m_selection)]);
    // The selected profile is read under the lock, so no change by another program lands halfway
    // through the read.
    tree = source.empty() ? Json::Value() : LoadJsonValue(source);
    // An unreadable profile is not exported as an empty file.
    if (tree.isNull()) {
      m_lastFailure = (source.empty() ? L"the selected profile" : source) + L": cannot be read as a profile";
      return ProfileStatus::kCannotRead;
    }
  }
  // Written without the folder's lock: a FIFO's reader may take its time.
  int error = 0;
  if (!SaveJsonValue(path, tree, &error)) return CannotWrite(std::wstring(path), error);
  return ProfileStatus::kDone;
}

// Returns eight slots, indexed by the tab numbers below. Types 2, 6 and any other value leave
// every tab unchanged.
std::array<TabChange, 8> TabVisibilityForDeviceType(int deviceType) {
  std::array<TabChange, 8> tabs;
  tabs.fill(TabChange::kUnchanged);
  auto hide = [&tabs](std::initializer_list<int> which) {
    for (int k : which) tabs[static_cast<size_t>(k)] = TabChange::kHide;
  };
  // Tab numbers: 1 key, 2 macro, 3 system, 4 cursor, 5 voice, 6 magic, 7 surround.
  switch (deviceType) {
    case 1:
      hide({4});
      break;
    case 3:
    case 5:
      // Types 3 and 5 hide the key, macro, system and cursor tabs; type 4 keeps the system tab.
      hide({4, 2, 3, 1});
      break;
    case 4:
      hide({4, 2, 1});
      break;
    case 7:
      hide({4, 2, 3, 1});
      // The headset also shows the voice, magic and surround tabs.
      tabs[5] = tabs[6] = tabs[7] = TabChange::kShow;
      break;
    default:
      break;
  }
  return tabs;
}

}  // namespace lumvey::profiles
