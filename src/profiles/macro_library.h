#pragma once
// The file side of the macro editor: the macro library "macro.config" ({"MacroInfo":
// [{"MacroName", "Guid"}]}) and one "<Guid>.mac" file per macro in the device's data
// folder. The editor's list "macro_name_list" is modelled as Items() (name and Guid) and
// the selected row; the editor shows them after each operation.
#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/macro_event.h"
#include "profiles/profile_records.h"

namespace lumvey::profiles {

inline constexpr int kMaxMacros = 50;

struct MacroItem {
  std::wstring name;
  std::wstring guid;
};

// One row of the editor's action list: the delay edit's text and the event kept with
// the row (none for a row without one).
struct MacroRow {
  std::wstring delayText;
  std::optional<MacroEvent> event;
};

class CMacroLibrary {
 public:
  // The device's data folder, ending in '/'.
  void SetDataFolder(std::wstring_view folder);
  std::wstring LibraryPath() const { return m_folder + L"macro.config"; }

  // Fills the items from the library; a missing or malformed library reads as empty.
  void LoadMacroList();
  const std::vector<MacroItem>& Items() const { return m_items; }
  int Selection() const { return m_selection; }
  void Select(int index);

  // Each returns the new name, or empty text when nothing was done.
  std::wstring NewMacro();
  std::wstring RenameMacro(const std::wstring& name);
  std::wstring ImportMacro(std::wstring_view path);
  // Removes the selected macro's file and library entry.
  [[nodiscard]] bool DeleteMacro();
  [[nodiscard]] bool ExportMacro(std::wstring_view path) const;

  // data folder + Guid + ".mac" of item index; empty when there is none.
  std::wstring MacroFilePath(int index) const;
  // Writes the selected macro's file from the action rows.
  [[nodiscard]] bool SaveMacroFile(const std::vector<MacroRow>& rows) const;

 private:
  Json::Value ReadLibrary() const;
  std::wstring m_folder;
  std::vector<MacroItem> m_items;
  int m_selection = -1;
};

// The names of a library file (also "vemra_macro.config"), empty when unreadable.
std::vector<std::wstring> ReadMacroNames(std::wstring_view libraryPath);
// The library entries of a library file.
std::vector<MacroItem> ReadMacroItems(std::wstring_view libraryPath);

// The events of a macro file in playing order; empty when missing or unreadable.
std::vector<MacroEvent> LoadMacroFile(std::wstring_view path);

// The file tree SaveMacroFile writes: rows up to the first one without an event, each
// event with the row's delay as decimal text (an empty edit counts as "0").
Json::Value BuildMacroFileTree(const std::wstring& name, const std::wstring& guid,
                               const std::vector<MacroRow>& rows);

// Assignment types that play a macro; code 1 is the macro's position in the library.
inline constexpr uint8_t kMacroRunType = 0x70;
inline constexpr uint8_t kMacroRepeatType = 0x71;

// After macro m leaves the library: keys that play m get their default assignment back,
// keys that play a later macro follow it down by one. True when a key changed.
bool RemoveMacroReferences(std::vector<KeyAssignmentRecord>& keys, int m);
// True when a key plays macro m.
bool UsesMacro(const std::vector<KeyAssignmentRecord>& keys, int m);

class CBasicProfiledata;
// Applies RemoveMacroReferences to the key list of every profile file in profilePaths
// except the one at selectedIndex, through the profile object's second entry, saving a
// profile only when it changed. Returns the number of profiles changed.
int RemoveMacroFromOtherProfiles(CBasicProfiledata& profile, const std::vector<std::wstring>& profilePaths,
                                 int selectedIndex, int m);

}  // namespace lumvey::profiles
