#pragma once
// Naming a device on the command line, the same way for device and profile commands:
// "keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "mousepad", "headset", or the
// data-folder names "MousePad" and "HD", in any letter case. Device commands also take
// "--path PATH" (a path from `lumveyctl list`) and explain a path that cannot be right.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_args.h"
#include "device_link/command_transport.h"

namespace lumvey::cli {

struct DeviceName {
  const char* name;          // as `lumveyctl list` prints the type
  const char* profileModel;  // its folder in the data folder ("keyboard", "MousePad", ...)
  uint16_t type;             // device type of device discovery
};

// The device a name means, or nullopt.
std::optional<DeviceName> FindDeviceName(std::string_view text);
// The names for messages and help texts.
extern const char* const kDeviceNames;

// "--device NAME", "--path PATH" and "--timeout MS", for commands that talk to one interface.
std::vector<OptionSpec> DeviceOptions();

struct ChosenInterface {
  std::wstring path;
  uint16_t type = 0;
};

// The interface of `role` that --device or --path names. On failure the message has been
// printed and the exit status is returned instead.
std::optional<ChosenInterface> ChooseInterface(const Invocation& inv, uint16_t role, int& status);

// ChooseInterface for the command role, then opens the transport on it as the program does
// (with the time-outs of --timeout when given), waiting for the device's turn as
// WaitForTurnPolitely says.
// kExitOk, or the exit status after the message was printed.
int OpenCommandTransport(const Invocation& inv, link::CCommandTransport& transport);

// How long lumveyctl waits for a device that another program (the program, another
// lumveyctl) is using before it gives up.
inline constexpr uint32_t kCliTurnWaitMs = 5000;
// Makes the transport wait up to kCliTurnWaitMs for the device's turn and say once on err
// that it waits, when the wait lasts.
void WaitForTurnPolitely(link::CCommandTransport& transport, std::ostream& err);

// "cannot open PATH: why", the why from the HID layer's last error on the interface that
// AttachCommandInterface opened for `type`.
std::string DescribeOpenFailure(link::CCommandTransport& transport, uint16_t type, const std::wstring& path);

// Why the HID interfaces could not be listed, in words.
std::string DescribeListingFailure();

}  // namespace lumvey::cli
