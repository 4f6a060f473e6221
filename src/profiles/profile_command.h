#pragma once
// The headless face of a device's profile list, for users who back up or script their
// profiles:
//   profile list|new|copy|delete|select N|rename NAME|reset|import FILE|export FILE
//           --device keyboard|mouse|MousePad|HD
// It works on the device's data folder (the first use creates the list as a device page
// would), prints the resulting list and returns 0, or prints a clear message to err and
// returns 1 (the operation was refused) or 2 (the command line was wrong).
#include <ostream>
#include <string>
#include <vector>

// args are the words after "profile".
int RunProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Device type (1 keyboard, 2 mouse, 3 mouse pad, 7 headset) for a model folder name, or
// 0 when the name is not one.
int DeviceTypeForModel(const std::string& model);
