#pragma once
// The file side of a device page's profile bar: the profile list "ProfileList.ini" (JSON
// despite its name) and one "<profileUUID>.Json" file per profile in the device's data
// folder. The combo box of the bar is modelled here as the list of item names and the
// current index; the bar shows Items() and CurrentSelection() after each operation.
//
// The program and lumveyctl may change the same folder at the same time, so every
// operation holds the folder's lock (platform/files/folder_lock.h) from reading the list
// to its last write, takes the items afresh from the list file under it, and makes
// identifiers unique against the list and the files in the folder. A profile file is
// complete before a list entry names it. An operation either does all it says or leaves
// the files as they were and says why (the window shows a message; lumveyctl prints it).
#include <json/json.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lumvey::profiles {

inline constexpr int kMaxProfilesByNew = 50;

enum class ProfileStatus {
  kDone,
  kLimitReached,     // new: 50 profiles made with new
  kLastProfile,      // delete: the last profile stays
  kNoSelection,
  kNameTaken,        // another profile has the name (ignoring letter case)
  kNameBlank,
  kNameInvalid,      // control characters
  kNameTooLong,
  kFileNotFound,     // import
  kFileTooLarge,     // import
  kIsADirectory,     // import
  kNotARegularFile,  // import of a FIFO, device or socket
  kNotAProfile,      // import: not a JSON object with "profilename" and "profileUUID"
  kOtherFamily,      // import: a profile of another device family
  kCannotRead,       // a file exists but cannot be read (LastFailure says which and why)
  kCannotWrite,      // nothing was saved (LastFailure says which file and why)
};

// A short English sentence for the status ("the last profile cannot be deleted").
const char* DescribeProfileStatus(ProfileStatus status);

// What InitProfileList had to do to the list file.
enum class ListRecovery {
  kNone,                // the list was read as it was
  kCreated,             // there was none: first use
  kReplacedEmpty,       // it had no entries
  kReplacedUnreadable,  // it did not parse or had the wrong shape; kept as KeptAs()
};

// One entry as the list file stores it.
struct StoredProfile {
  std::wstring name;
  std::wstring id;
};

class CProfileList {
 public:
  // Device type in the numbering of device discovery (1 keyboard, 2 mouse, ...).
  void SetDeviceType(int type) { m_deviceType = type; }
  int DeviceType() const { return m_deviceType; }
  // The device's data folder (ending in '/') and its default profile file.
  void SetPaths(std::wstring_view dataFolder, std::wstring_view defaultProfilePath);

  // Reads the list (creating "profile1" from the default profile when it is missing,
  // unreadable or empty), fills the items and selects "profileselect". Temporary files
  // that killed writers left in the folder are removed first. A list that did not parse
  // or had the wrong shape is kept beside as "ProfileList.ini.unreadable" (numbered when
  // one was kept before); Recovery() tells what happened.
  [[nodiscard]] ProfileStatus InitProfileList();
  ListRecovery Recovery() const { return m_recovery; }
  const std::wstring& KeptAs() const { return m_keptAs; }

  // Selects item index and records it as "profileselect"; out of range does nothing
  // (kNoSelection).
  [[nodiscard]] ProfileStatus SelectProfile(int index);

  int GetCurrentSelection() const { return m_selection; }
  const std::wstring& GetCurrentProfileId() const { return m_selectedId; }
  int GetProfileCount() const;
  // data folder + profilelist[index].profileUUID + ".Json"; empty when there is none.
  std::wstring GetProfilePathAt(int index) const;

  [[nodiscard]] ProfileStatus NewProfile();
  // Removes the selected entry, and its file unless another entry names the same file.
  [[nodiscard]] ProfileStatus DeleteProfile();
  [[nodiscard]] ProfileStatus CopyProfile();
  [[nodiscard]] ProfileStatus RenameProfile(const std::wstring& name);
  [[nodiscard]] ProfileStatus ResetProfile();
  // The file must be a profile of this device's family: a JSON object with "profilename"
  // and "profileUUID". A FIFO, device or directory is refused without being opened.
  [[nodiscard]] ProfileStatus ImportProfile(std::wstring_view path);
  // Writes the selected profile to path: a regular file is replaced atomically (through a
  // symbolic link, which stays); a FIFO or character device (/dev/stdout) is written into.
  [[nodiscard]] ProfileStatus ExportProfile(std::wstring_view path);

  // The file and the system's reason behind the last kCannotWrite or kCannotRead.
  const std::wstring& LastFailure() const { return m_lastFailure; }

  // The entries and "profileselect" as the list file holds them now (after new, the
  // stored selection is the new profile while the combo keeps its own).
  std::vector<StoredProfile> StoredProfiles(int* storedSelection) const;

  const std::vector<std::wstring>& Items() const { return m_items; }
  // The text of the name edit "device_profile_name_edit".
  const std::wstring& GetNameEditText() const { return m_nameEdit; }
  void SetNameEditText(std::wstring text) { m_nameEdit = std::move(text); }

  std::wstring ListPath() const { return m_dataFolder + L"ProfileList.ini"; }

 private:
  // Under the lock: the list file, with the items taken from it. kCannotRead (and
  // LastFailure set) when it no longer has the shape of a list, as an operation never
  // writes over a list it could not read; kNoSelection when one is needed and there is none.
  ProfileStatus ReadListForChange(Json::Value& list, bool needsSelection);
  // Items, identifiers and the selection from a list read under the lock.
  void TakeItemsFrom(const Json::Value& list);
  ProfileStatus SelectLocked(int index, Json::Value& list);
  bool WriteList(const Json::Value& list);
  bool WriteProfileFile(Json::Value tree, const std::wstring& name, const std::wstring& id);
  // Appends an entry for a profile file already written; removes that file again when
  // the list cannot be written.
  ProfileStatus AppendEntry(Json::Value& list, const std::wstring& name, const std::wstring& id, bool selectIt);
  std::wstring ProfilePathFor(const std::wstring& id) const;
  // A time stamp no entry and no file of the folder has yet.
  std::wstring NewIdentifier() const;
  ProfileStatus CannotWrite(const std::wstring& path, int errorCode);

  int m_deviceType = 0;
  std::wstring m_dataFolder;
  std::wstring m_defaultProfilePath;
  std::wstring m_selectedId;
  std::vector<std::wstring> m_items;
  std::vector<std::wstring> m_ids;  // identifier of each item, from the list file
  int m_selection = -1;
  std::wstring m_nameEdit;
  ListRecovery m_recovery = ListRecovery::kNone;
  std::wstring m_keptAs;
  std::wstring m_lastFailure;
};

// The eight feature tab buttons of the profile bar, numbered as SelectTab counts them.
inline constexpr std::array<const wchar_t*, 8> kProfileTabNames = {
    L"deng_Op_tab",    L"key_Op_tab",        L"macro_Op_tab", L"system_Op_tab",
    L"cursor_Op_tab",  L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};

enum class TabChange { kUnchanged, kShow, kHide };

// What the profile bar does to each tab button for a device type.
std::array<TabChange, 8> TabVisibilityForDeviceType(int deviceType);

}  // namespace lumvey::profiles
