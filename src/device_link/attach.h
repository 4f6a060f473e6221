#pragma once
// Opening a device's command transport on the interface that was found for it.
#include "device_link/command_transport.h"
#include "families/device_families.h"

namespace lumvey::link {

// Under the exchange lock: opens the receiver interface (receiver types) or the wired
// interface (all others) read/write, overlapped, shared; sets the open flag and, for
// keyboards and mice, the connection type. Pads and headsets keep the transport's
// construction values. True on success.
[[nodiscard]] bool AttachCommandInterface(CCommandTransport& transport, uint16_t deviceType, const wchar_t* path);

using families::IsReceiverType;

}  // namespace lumvey::link
