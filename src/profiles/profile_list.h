#pragma once
// The file side of a device page's profile bar: the profile list "ProfileList.ini" (JSON
// despite its name) and one "<profileUUID>.Json" file per profile in the device's data
// folder. The combo box of the bar is modelled here as the list of item names and the
// current index; the bar shows Items() and CurrentSelection() after each operation. As
// in the bar, the items are the source of the count and of the names compared for
// uniqueness, and every operation re-reads the list file before changing it and writes
// it whole afterwards.
#include <json/json.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxProfilesByNew = 50;

class CProfileList {
 public:
  // Device type in the numbering of device discovery (1 keyboard, 2 mouse, ...).
  void SetDeviceType(int type) { deviceType_ = type; }
  int DeviceType() const { return deviceType_; }
  // The device's data folder (ending in '/') and its default profile file.
  void SetPaths(std::wstring_view dataFolder, std::wstring_view defaultProfilePath);

  // Reads the list (creating "profile1" from the default profile when it is missing,
  // unreadable or empty), fills the items and selects "profileselect".
  void InitProfileList();
  // Selects item index and records it as "profileselect"; out of range does nothing.
  void SelectProfile(int index);

  int GetCurrentSelection() const { return selection_; }
  const std::wstring& GetCurrentProfileId() const { return selectedId_; }
  int GetProfileCount() const;
  // data folder + profilelist[index].profileUUID + ".Json"; empty when there is none.
  std::wstring GetProfilePathAt(int index) const;

  // Each returns true when it changed something.
  bool NewProfile();
  bool DeleteProfile();
  bool CopyProfile();
  // 1 renamed, 0 the name is taken by another item, 2 the name is blank,
  // -1 no profile is selected.
  int RenameProfile(const std::wstring& name);
  bool ResetProfile();
  // The file must be a profile: a JSON object with "profilename" and "profileUUID".
  bool ImportProfile(std::wstring_view path);
  bool ExportProfile(std::wstring_view path);

  const std::vector<std::wstring>& Items() const { return items_; }
  // The text of the name edit "device_profile_name_edit".
  const std::wstring& GetNameEditText() const { return nameEdit_; }
  void SetNameEditText(std::wstring text) { nameEdit_ = std::move(text); }

  std::wstring ListPath() const { return dataFolder_ + L"ProfileList.ini"; }

 private:
  Json::Value ReadList() const;
  bool WriteList(const Json::Value& list) const;
  std::wstring ProfilePathFor(const std::wstring& id) const;
  std::wstring IdAt(const Json::Value& list, int index) const;
  // Appends an item and its list entry with a fresh identifier; returns the identifier.
  std::wstring AppendEntry(const std::wstring& name, bool selectIt);
  bool WriteProfileFile(Json::Value tree, const std::wstring& name, const std::wstring& id) const;

  int deviceType_ = 0;
  std::wstring dataFolder_;
  std::wstring defaultProfilePath_;
  std::wstring selectedId_;
  std::vector<std::wstring> items_;
  int selection_ = -1;
  std::wstring nameEdit_;
};

// The eight feature tab buttons of the profile bar, numbered as SelectTab counts them.
inline constexpr std::array<const wchar_t*, 8> kProfileTabNames = {
    L"deng_Op_tab",    L"key_Op_tab",        L"macro_Op_tab", L"system_Op_tab",
    L"cursor_Op_tab",  L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};

enum class TabChange { kUnchanged, kShow, kHide };

// What the profile bar does to each tab button for a device type.
std::array<TabChange, 8> TabVisibilityForDeviceType(int deviceType);
