#pragma once
// The profile object of a device page: loads one device entry ("Device"[device index])
// of a profile file, hands typed records to the device family, takes edited records
// back into the in-memory entry and saves the entry into the file. It is the only code
// that knows the JSON layout of a profile. The mouse pad uses it as it is; the keyboard,
// mouse and headset add their own members in subclasses.
//
// Nothing reaches the disk until Save, SaveEntry or SaveSecondTo. A value of the wrong
// JSON type in a file reads as missing; getters never throw.
#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_identity.h"
#include "profiles/profile_records.h"

namespace lumvey::profiles {

// More key positions than any device has (the keyboard has 170); longer lists in a file
// are cut here.
inline constexpr Json::ArrayIndex kMaxKeyListSize = 512;
// Bound on light-list entries and custom effect steps read from a file.
inline constexpr Json::ArrayIndex kMaxLightListSize = 512;
inline constexpr Json::ArrayIndex kMaxLightSteps = 4096;

class CBasicProfiledata {
 public:
  CBasicProfiledata() = default;
  virtual ~CBasicProfiledata() = default;

  // Saves device entry A into the profile file path.
  [[nodiscard]] virtual bool Save();
  // Reads the file at path, sets its "Device"[device index] to entry, writes it back.
  // Other root keys and other entries survive.
  [[nodiscard]] virtual bool SaveEntry(const Json::Value& entry, std::wstring_view path);
  // Saves device entry B into the file at path.
  [[nodiscard]] virtual bool SaveSecondTo(std::wstring_view path);
  // Writes value as the whole file at path.
  [[nodiscard]] virtual bool WriteJson(const Json::Value& value, std::wstring_view path);

  // The two path setters ignore an empty text and keep the old value.
  void SetProfilePath(std::wstring_view path);
  const std::wstring& GetProfilePath() const { return m_profilePath; }
  void SetFallbackProfilePath(std::wstring_view path);
  const std::wstring& GetFallbackProfilePath() const { return m_fallbackPath; }
  void SetLightConfigPath(std::wstring_view path);
  const std::wstring& GetLightConfigPath() const { return m_lightConfigPath; }
  void SetDeviceIndex(int index);
  int GetDeviceIndex() const { return m_deviceIndex; }

  // Loads "Device"[device index] of the file at path into entry A (B). When the file has
  // no such entry, the entry of the fallback profile is taken and the file is rewritten
  // with it (an unreadable file is first kept beside it as "<name>.unreadable").
  // Returns the entry, null when neither file has one.
  const Json::Value& LoadProfile(std::wstring_view path);
  const Json::Value& LoadSecondProfile(std::wstring_view path);

  const Json::Value& Entry() const { return m_entryA; }
  const Json::Value& SecondEntry() const { return m_entryB; }

  LightInfoRecord GetLightInfo();
  void SetLightInfo(const LightInfoRecord& record);
  AudioLightRecord GetAudioLightInfo();
  void SetAudioLightInfo(const AudioLightRecord& record);
  std::vector<LightListRecord> GetLightList();

  std::vector<KeyAssignmentRecord> GetKeyList();
  void SetKeyList(const std::vector<KeyAssignmentRecord>& list);
  std::vector<KeyAssignmentRecord> GetSecondKeyList();
  void SetSecondKeyList(const std::vector<KeyAssignmentRecord>& list);

  // The light configuration tree ("vemra_light.config") and the steps of the effect
  // selected by the current light record's SelectItem.
  const Json::Value& LoadLightConfig(std::wstring_view path);
  std::vector<CustomLightStep> GetCustomLightSteps();

  const LightInfoRecord& CurrentLightInfo() const { return m_lightInfo; }
  const AudioLightRecord& CurrentAudioLightInfo() const { return m_audioLightInfo; }

 protected:
  static std::vector<KeyAssignmentRecord> ReadKeyList(const Json::Value& entry);
  static void WriteKeyList(Json::Value& entry, const std::vector<KeyAssignmentRecord>& list);
  const Json::Value& LoadEntryInto(Json::Value& target, std::wstring_view path);
  // Saves one of this object's own entries (A or B) into the file at path.
  [[nodiscard]] bool SaveOwnEntry(Json::Value& own, std::wstring_view path);
  // Called with the folder's lock held: the tree of the file at path as it is on disk (null
  // when it cannot be read). It is parsed again only when the file is not the version this
  // object last read or wrote; the slot of this object's entry may hold anything (the
  // caller puts its entry there).
  Json::Value& TreeOnDisk(std::wstring_view path);
  // After a write of the tree TreeOnDisk gave: that tree now describes the file (or, when
  // the write failed, nothing does).
  void RememberWrittenTree(std::wstring_view path, bool written);
  void ForgetTreeOnDisk() { m_onDisk = {}; }

  std::wstring m_profilePath;
  std::wstring m_fallbackPath;
  LightInfoRecord m_lightInfo;
  AudioLightRecord m_audioLightInfo;
  std::vector<LightListRecord> m_lightList;
  Json::Value m_entryA;
  Json::Value m_entryB;
  std::wstring m_lightConfigPath;
  std::vector<CustomLightStep> m_customSteps;
  Json::Value m_lightConfig;
  std::vector<KeyAssignmentRecord> m_keyListA;
  std::vector<KeyAssignmentRecord> m_keyListB;
  int m_deviceIndex = 0;

  // The last profile file this object read or wrote, parsed, with its entry's slot emptied
  // (saves fill it), and the identity of the file that tree describes. A save compares the
  // identity instead of parsing the file again; a file another writer changed is parsed.
  struct TreeOnDiskCache {
    std::wstring path;
    std::optional<files::FileIdentity> identity;  // nothing: the tree is not to be used
    Json::Value root;
  };
  TreeOnDiskCache m_onDisk;
};

// A ".light" step file name must be a plain file name: no folder part, no way out of
// the folder it is looked up in.
bool IsSafeFileStem(std::wstring_view stem);

// Reads the steps of a ".light" file; empty when it is missing or not an object.
std::vector<CustomLightStep> ReadLightSteps(std::wstring_view path);

}  // namespace lumvey::profiles
