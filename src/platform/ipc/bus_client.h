#pragma once
// A plain D-Bus caller for tests and tools: calls a method with simple arguments and
// gives back the reply or the error, so end-to-end tests can drive org.lumvey.Automation
// and org.lumvey.WindowMessages from C++. Blocking calls only; usable from any thread
// (a QCoreApplication must exist).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumvey::ipc {

// D-Bus types b, i, x, s and ay.
using BusValue = std::variant<bool, std::int32_t, std::int64_t, std::string, std::vector<std::uint8_t>>;

struct BusReply {
  bool ok = false;
  std::string errorName;     // "org.lumvey.Automation.Error", ...
  std::string errorMessage;
  std::vector<BusValue> values;  // the reply's arguments (types other than the five: skipped)
};

class BusClient {
 public:
  // A connection of its own to the session bus (or to `busAddress`); null when there is no
  // bus or no QCoreApplication.
  static std::unique_ptr<BusClient> Connect(const std::string& busAddress = {});
  ~BusClient();
  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  BusReply Call(std::string_view busName, std::string_view objectPath, std::string_view interface,
                std::string_view method, const std::vector<BusValue>& args,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  // Call on the object of a program of this family (path made from its bus name).
  BusReply CallProgram(std::string_view busName, std::string_view interface, std::string_view method,
                       const std::vector<BusValue>& args,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  // Emits a signal from this connection; true once the bus daemon has taken it.
  bool EmitSignal(std::string_view objectPath, std::string_view interface, std::string_view name,
                  const std::vector<BusValue>& args);

  // Claims a well-known name (for stand-ins of other programs in tests); false when taken.
  bool RequestName(std::string_view busName);
  bool HasOwner(std::string_view busName);
  std::string UniqueName() const;

  struct Impl;

 private:
  explicit BusClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace lumvey::ipc
