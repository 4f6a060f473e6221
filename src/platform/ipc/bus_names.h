#pragma once
// The names under which the programs of this family meet on the D-Bus session bus. Each
// program owns one bus name and serves its window messages on the object path made from
// that name ('.' becomes '/', with a leading '/'). A broadcast is a signal that every
// program listens for, whoever sends it. docs/ipc.md describes the whole interface.
#include <cstddef>
#include <string>
#include <string_view>

namespace lumvey::ipc {

// The configuration program (the one that owns the single-instance lock "LumveyQT512").
inline constexpr std::string_view kProgramBusName = "org.lumvey.LumveyQT512";
// Any program that wants the device table of WorkToolQueryMessage.
inline constexpr std::string_view kWorkToolBusName = "org.lumvey.WorkTool";
// The audio capture program.
inline constexpr std::string_view kAudioRecordBusName = "org.lumvey.QT512AudioRecord";

// Window messages, copy-data blocks and the Broadcast signal.
inline constexpr std::string_view kWindowMessagesInterface = "org.lumvey.WindowMessages";
// Served only by a program started for automation (end-to-end tests).
inline constexpr std::string_view kAutomationInterface = "org.lumvey.Automation";

// Error names a caller may see.
inline constexpr std::string_view kBadMessageError = "org.lumvey.WindowMessages.Error.BadMessage";
inline constexpr std::string_view kTooLargeError = "org.lumvey.WindowMessages.Error.TooLarge";
inline constexpr std::string_view kNoWindowError = "org.lumvey.WindowMessages.Error.NoWindow";
inline constexpr std::string_view kAutomationError = "org.lumvey.Automation.Error";

// Bounds on what another program may hand us.
inline constexpr std::size_t kMaxMessageTextLength = 256;     // the `message` argument, bytes
inline constexpr std::size_t kMaxCopyDataBytes = 64 * 1024;   // CopyData's block
inline constexpr std::size_t kMaxAutomationText = 64 * 1024;  // SetText's text, a path, a name

// "/org/lumvey/LumveyQT512" for "org.lumvey.LumveyQT512". Empty for a text that is not a
// valid well-known bus name.
std::string ObjectPathForBusName(std::string_view busName);

// True for a valid well-known bus name (elements of [A-Za-z0-9_-], not starting with a
// digit, at least two, at most 255 characters in all).
bool IsValidBusName(std::string_view busName);

}  // namespace lumvey::ipc
