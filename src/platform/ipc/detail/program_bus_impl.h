#pragma once
// Internal to platform/ipc: what a ProgramBus holds, shared with the automation service
// (which adds its interface to the same object).
#include <QDBusConnection>
#include <QString>
#include <memory>

#include "platform/ipc/detail/bus_object.h"
#include "platform/ipc/detail/signal_receiver.h"
#include "platform/ipc/detail/window_messages_interface.h"
#include "platform/ipc/program_bus.h"

namespace lumvey::ipc {

struct ProgramBus::Impl {
  ProgramBusOptions options;
  QDBusConnection connection{QString()};
  QString objectPath;                // empty when no object is served
  bool nameOwned = false;
  std::unique_ptr<detail::BusObject> object;
  std::unique_ptr<detail::WindowMessagesInterface> windowMessages;
  std::unique_ptr<detail::SignalReceiver> broadcasts;

  ~Impl();
};

}  // namespace lumvey::ipc
