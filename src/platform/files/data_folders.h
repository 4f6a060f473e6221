#pragma once
// Where the program keeps its files. Every path returned ends in '/', so callers append
// file names directly.
//   DataFolder          $XDG_DATA_HOME/LumveyQT512/ (default ~/.local/share, where ~ is
//                       $HOME or else the user database's home), per user; empty text
//                       when the user has no home at all
//   DeviceDataFolder    DataFolder + model folder ("keyboard", "mouse", "MousePad", "HD")
//   DefaultDataFolder   DefaultData/ beside the running program, or $LUMVEY_DEFAULT_DATA
// The first two are created when missing each time they are built (a folder that cannot
// be made shows at the first write into it); the defaults are shipped with the program
// and only read. Paths are bytes: text from the environment is used exactly as given.
#include <string>
#include <string_view>

namespace lumvey::files {

std::wstring DataFolder();
// Where DataFolder is, without creating it.
std::wstring DataFolderLocation();
std::wstring DeviceDataFolder(std::wstring_view model);
std::wstring DefaultDataFolder();

// Folder of the running program (from /proc/self/exe), with a trailing '/'.
std::wstring ProgramFolder();

// Creates the folder and its parents; true when it exists afterwards.
[[nodiscard]] bool EnsureFolder(std::wstring_view path);

// Appends '/' unless the text already ends in one.
std::wstring WithSeparator(std::wstring path);

}  // namespace lumvey::files
