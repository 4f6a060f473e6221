#pragma once
// Where the program keeps its files. Every path returned ends in '/', so callers append
// file names directly.
//   DataFolder          $XDG_DATA_HOME/LumveyQT512/ (default ~/.local/share), per user
//   DeviceDataFolder    DataFolder + model folder ("keyboard", "mouse", "MousePad", "HD")
//   DefaultDataFolder   DefaultData/ beside the running program, or $LUMVEY_DEFAULT_DATA
// The first two are created when missing each time they are built; the defaults are
// shipped with the program and only read.
#include <string>
#include <string_view>

namespace lumvey::files {

std::wstring DataFolder();
std::wstring DeviceDataFolder(std::wstring_view model);
std::wstring DefaultDataFolder();

// Folder of the running program (from /proc/self/exe), with a trailing '/'.
std::wstring ProgramFolder();

// Creates the folder and its parents; true when it exists afterwards.
bool EnsureFolder(std::wstring_view path);

// Appends '/' unless the text already ends in one.
std::wstring WithSeparator(std::wstring path);

}  // namespace lumvey::files
