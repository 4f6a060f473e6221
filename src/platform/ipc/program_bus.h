#pragma once
// A program's presence on the D-Bus session bus: what broadcasts, FindWindow + SendMessage
// and WM_COPYDATA did between programs.
//
// Serving: the bus owns a well-known name (default "org.lumvey.LumveyQT512") and serves,
// on the object path made from it, the interface "org.lumvey.WindowMessages":
//   PostMessage(s message, x wparam, x lparam)        -> msg::PostMessage to the window
//   SendMessage(s message, x wparam, x lparam) -> x    -> msg::SendMessage, its answer
//   CopyData(x wparam, x dwdata, ay data) -> x        -> the copy-data handler, its answer
//   signal Broadcast(s message, x wparam, x lparam)
// `message` is a registered name or a private number in decimal (wire_message.h); a text
// that is empty, too long, unknown, outside the message space or refused gets the D-Bus
// error kBadMessageError, a block over kMaxCopyDataBytes gets kTooLargeError.
//
// Broadcasts: the bus listens for Broadcast from every sender and object path and posts
// each valid one to the window (a broadcast is a posted message). Its OWN broadcasts are
// not delivered back to its window: a handler that answers a broadcast with a broadcast
// then cannot loop, and a program never mistakes its own announcement for another's.
// Another ProgramBus in the same process has a connection of its own and does hear them.
//
// Threads: Qt delivers incoming calls and signals on the thread that opened the bus, which
// must run Qt's event loop (the program's UI thread: SendMessage to a window of that thread
// is then a direct call). A QCoreApplication must exist. The outgoing calls may be made
// from any thread; the blocking ones (SendTo, CopyDataTo, HasOwner) wait at most their
// time-out. Do not destroy the bus from inside one of its own handlers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipc/bus_names.h"
#include "platform/ipc/wire_message.h"
#include "platform/messages/message_types.h"

namespace lumvey::ipc {

// Handles an incoming CopyData on the bus's thread; its answer goes back to the caller.
// `bytes` lives only during the call.
using CopyDataHandler =
    std::function<std::int64_t(std::int64_t wParam, std::int64_t dwData, std::span<const std::uint8_t> bytes)>;

struct ProgramBusOptions {
  // The name to own; empty: own none and serve nothing (a program that only sends, such as
  // a second copy that broadcasts and exits).
  std::string busName = std::string(kProgramBusName);
  // Where incoming messages and broadcasts go. Null: calls answer kNoWindowError and
  // broadcasts are not listened for.
  msg::Hwnd window;
  // The bus to connect to; empty: the session bus.
  std::string busAddress;
  // How long an incoming SendMessage waits for the window's answer.
  std::chrono::milliseconds windowTimeout{5000};
  // Default time-out of the blocking outgoing calls.
  std::chrono::milliseconds callTimeout{2000};
  // Messages other programs may not send, on top of DefaultRefusedMessages(): every
  // message whose wParam or lParam is a pointer or a handle to something in this process.
  std::vector<msg::MessageId> alsoRefused;
};

enum class BusStatus {
  kOk,
  kNoBus,        // no QCoreApplication, or the bus cannot be reached
  kInvalidName,  // busName is not a valid well-known name
  kNameTaken,    // another connection owns busName
  kFailed,       // the object could not be registered
};

class ProgramBus;

struct ProgramBusResult {
  BusStatus status = BusStatus::kFailed;
  std::unique_ptr<ProgramBus> bus;  // set only for kOk
  std::string error;                // what went wrong, for a trace
};

class ProgramBus {
 public:
  // Connects, registers the object (when a name is given) and then claims the name, so
  // that no caller can find the name before the object answers.
  [[nodiscard]] static ProgramBusResult Open(ProgramBusOptions options);
  ~ProgramBus();
  ProgramBus(const ProgramBus&) = delete;
  ProgramBus& operator=(const ProgramBus&) = delete;

  // Installs (or with an empty function removes) the copy-data handler. Bus thread only.
  // Without one, CopyData answers 0 like a window that does not handle WM_COPYDATA.
  void SetCopyDataHandler(CopyDataHandler handler);

  // Emits the Broadcast signal. Returns once the bus daemon has taken it, so a program may
  // exit right after. False when the message has no wire form or the bus is gone.
  bool Broadcast(const BusMessage& message, std::int64_t wParam, std::int64_t lParam);

  // Queues PostMessage at the program owning `busName` and returns without waiting for it.
  // False when nobody owns the name or the message has no wire form.
  bool PostTo(std::string_view busName, const BusMessage& message, std::int64_t wParam,
              std::int64_t lParam);

  // SendMessage at the program owning `busName`: its window's answer, or nothing when the
  // call failed, was refused or timed out.
  std::optional<std::int64_t> SendTo(std::string_view busName, const BusMessage& message,
                                     std::int64_t wParam, std::int64_t lParam,
                                     std::optional<std::chrono::milliseconds> timeout = {});

  // CopyData at the program owning `busName` (at most kMaxCopyDataBytes): the receiver's
  // answer, or nothing on failure.
  std::optional<std::int64_t> CopyDataTo(std::string_view busName, std::int64_t wParam,
                                         std::int64_t dwData, std::span<const std::uint8_t> bytes,
                                         std::optional<std::chrono::milliseconds> timeout = {});

  // True when some program owns `busName` now.
  bool HasOwner(std::string_view busName);

  // The owned name (empty when none) and this connection's unique name (":1.42").
  const std::string& BusName() const;
  std::string UniqueName() const;

  struct Impl;
  Impl& Internal() { return *m_impl; }  // for the other services of this library

 private:
  explicit ProgramBus(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace lumvey::ipc
