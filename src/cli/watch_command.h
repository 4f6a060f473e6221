#pragma once
// `lumveyctl watch`: runs device detection and prints one line per event until SIGINT or
// SIGTERM: "arrived SLOT TYPE ROLE PATH", "removed SLOT TYPE ROLE PATH", "switched SLOT
// cable|receiver". Each line is flushed as it is printed, so a pipe sees it at once.
#include <ostream>

namespace lumvey::cli {

// Exit code: 0 after a signal, 1 when detection cannot go on (the interfaces cannot be
// listed; the reason goes to err).
int RunWatch(std::ostream& err);

}  // namespace lumvey::cli
