/*
 * Helpers for commands that work on a whole device rather than one interface. They find a device's
 * command and event interfaces on cable and receiver, read the selected profile id from the data
 * folder, and put transfer results and notifications into words or one-line JSON. They also run
 * the listen loop. In that loop, notifications from the device's observer are queued under
 * page.mutex, and the calling thread prints them until a count is reached or SIGINT or SIGTERM
 * arrives. ListenToDevice sets the observer before starting listeners, and stops the listeners
 * before clearing it.
 */
#include "cli/device_object_support.h"

#include <deque>

#include <cstdio>

#include "device_link/interface_match.h"
#include "platform/files/data_folders.h"
#include "platform/text/utf8.h"
#include "profiles/profile_list.h"

namespace lumvey::cli {

using namespace lumvey::profiles;

// Each later interface of the same role and link overwrites an earlier one, so the last listed one
// is kept. Event paths are collected for both links whatever receiverOnly says. With both links
// present and receiverOnly false, the cable command interface is chosen and onReceiver stays
// false.
std::optional<DevicePaths> FindDevicePaths(uint16_t cableType, uint16_t receiverType, bool receiverOnly) {
  DevicePaths p;
  std::wstring cableCommand, receiverCommand;
  for (const auto& m : link::ListSupportedInterfaces()) {
    const auto& row = link::SupportedDevices()[m.row];
    const bool cable = row.deviceType == cableType;
    const bool receiver = row.deviceType == receiverType;
    if (!cable && !receiver) continue;
    if (row.role == link::kRoleCommand) (cable ? cableCommand : receiverCommand) = m.path;
    if (row.role == link::kRoleEvent) (cable ? p.cableEvents : p.receiverEvents) = m.path;
  }
  if (!receiverOnly && !cableCommand.empty()) {
    p.command = cableCommand;
  } else if (!receiverCommand.empty()) {
    p.command = receiverCommand;
    p.onReceiver = true;
  } else {
    return std::nullopt;
  }
  return p;
}

std::optional<std::wstring> SelectedProfileId(uint16_t deviceType, const std::wstring& modelFolder, std::ostream& err) {
  CProfileList list;
  list.SetDeviceType(deviceType);
  // The list reads the model's device data folder and the file "<model>.Json" in the default data
  // folder.
  list.SetPaths(files::DeviceDataFolder(modelFolder), files::DefaultDataFolder() + modelFolder + L".Json");
  const ProfileStatus status = list.InitProfileList();
  // Besides a status other than kDone, a list with no current profile also fails, since there is
  // no id to return.
  if (status != ProfileStatus::kDone || list.GetCurrentProfileId().empty()) {
    err << "lumveyctl: the " << text::ToUtf8(modelFolder)
        << "'s profile list cannot be used: " << DescribeProfileStatus(status);
    if (!list.LastFailure().empty()) err << ": " << text::ToUtf8(list.LastFailure());
    err << "\n";
    return std::nullopt;
  }
  return list.GetCurrentProfileId();
}

std::string ResultText(int r) {
  switch (r) {
    case 1: return "ok";
    case 0: return "no answer";
    case -1: return "write failed";
    case -101: return "the peripheral behind the receiver does not answer";
    case -102: return "the device refused (status 0xFF)";
    case -103: return "the device refused (status 0xFE)";
    case -201: return "invalid profile number";
    case -104: return "another program kept the device busy";
    // Codes without a wording are shown as "result N".
    default: return "result " + std::to_string(r);
  }
}

// For example: "apply: begin ok, write no answer, end ok".
std::string StepLine(const char* what, const devices::TransferResults& r) {
  return std::string(what) + ": begin " + ResultText(r.begin) + ", write " + ResultText(r.transfer) + ", end " +
         ResultText(r.end);
}

Json::Value LightJson(const LightInfoRecord& l) {
  Json::Value v;
  v["SelectItem"] = l.SelectItem;
  v["Light"] = l.Light;
  v["Speed"] = l.Speed;
  v["Fx"] = l.Fx;
  v["MultiColor"] = l.MultiColor;
  v["Red"] = l.Red;
  v["Green"] = l.Green;
  v["Blue"] = l.Blue;
  v["ZZCCLedMode"] = l.ZZCCLedMode;
  v["CustomGroup"] = l.CustomGroup;
  return v;
}

std::string OneLine(const Json::Value& v) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "";
  return Json::writeString(b, v);
}

std::string Describe(const devices::DeviceNotification& n, bool json) {
  using devices::DeviceNotification;
  const char* link = n.link == devices::NotificationLink::kCable ? "cable" : "receiver";
  const bool keyEvent = n.kind == DeviceNotification::kKeyPressed || n.kind == DeviceNotification::kKeyReleased;
  if (json) {
    Json::Value v;
    v["value"] = n.value;
    v["kind"] = devices::NotificationKindName(n.kind);
    v["link"] = link;
    // A negative field means the notification does not carry it, so the key is left out rather
    // than written as -1.
    if (n.activeProfile >= 0) v["activeProfile"] = n.activeProfile;
    if (n.settingsByte17 >= 0) v["settingsByte17"] = n.settingsByte17;
    if (n.activeStage >= 0) v["activeStage"] = n.activeStage;
    if (keyEvent) {
      v["event"] = n.kind == DeviceNotification::kKeyPressed ? "pressed" : "released";
      v["keyPosition"] = n.keyPosition;
    }
    return OneLine(v);
  }
  char value[8];
  // "0x" plus four digits and the terminator fit the buffer: value 0x1a prints as "0x001a".
  std::snprintf(value, sizeof value, "0x%04x", n.value);
  std::string s = std::string(value) + " " + link + " " + devices::NotificationKindName(n.kind);
  if (n.activeProfile >= 0) s += " profile " + std::to_string(n.activeProfile);
  if (n.settingsByte17 >= 0) s += " byte17 " + std::to_string(n.settingsByte17);
  if (n.activeStage >= 0) s += " stage " + std::to_string(n.activeStage);
  // A key event with a negative position still gets a line, marked as having no key at that slot.
  if (keyEvent) s += n.keyPosition >= 0 ? " key position " + std::to_string(n.keyPosition) : " (no key at that slot)";
  return s;
}

namespace {
// The handler only sets this flag. The loop polls it through Interrupted.
volatile sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }
}  // namespace

void CatchSignals() {
  // The flag is reset so an interrupt from an earlier listen does not end this one at once. SIGINT
  // and SIGTERM share the handler.
  g_interrupted = 0;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool Interrupted() { return g_interrupted != 0; }

int ListenToDevice(devices::COssiranUSBDevice& device, CommandPage& page, const DevicePaths& paths, const char* word,
                   std::optional<long> count, bool json, const ListenHooks& hooks, std::ostream& out,
                   std::ostream& err) {
  std::deque<devices::DeviceNotification> queue;
  // The observer only queues under page.mutex and wakes the loop; printing happens on the calling
  // thread.
  device.SetNotificationObserver([&](const devices::DeviceNotification& n) {
    std::lock_guard lock(page.mutex);
    queue.push_back(n);
    page.wake.notify_all();
  });
  bool listening = false;
  // One link that starts is enough. With no event path, or none that opens, the listen fails.
  if (!paths.cableEvents.empty()) listening |= device.StartListener(devices::NotificationLink::kCable, paths.cableEvents);
  if (!paths.receiverEvents.empty()) {
    listening |= device.StartListener(devices::NotificationLink::kReceiver, paths.receiverEvents);
  }
  if (!listening) {
    err << "lumveyctl: the " << word << "'s notification interface cannot be opened\n";
    // The observer is cleared before returning because it refers to the local queue.
    device.SetNotificationObserver(nullptr);
    return 1;
  }
  CatchSignals();
  out << "listening" << std::endl;
  long printed = 0;
  while (!Interrupted() && (!count || printed < *count)) {
    std::unique_lock lock(page.mutex);
    // The wait lasts at most 100 ms, so a signal is noticed within that time. It ends early for a
    // queued notification or a pending resync.
    page.wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return !queue.empty() || page.resyncAt.has_value(); });
    while (!queue.empty() && (!count || printed < *count)) {
      const auto n = queue.front();
      queue.pop_front();
      // The lock is released while formatting and printing, so the observer is not held up by slow
      // output.
      lock.unlock();
      std::string line = Describe(n, json);
      if (!json && hooks.suffix) line += hooks.suffix(n);
      out << line << std::endl;
      ++printed;
      lock.lock();
    }
    // Once the resync time has passed, it is cleared under the lock and the hook runs unlocked.
    // Its line is printed only as text; JSON output leaves it out.
    if (page.resyncAt && std::chrono::steady_clock::now() >= *page.resyncAt) {
      page.resyncAt.reset();
      lock.unlock();
      const std::string line = hooks.resync ? hooks.resync() : std::string();
      if (!json && !line.empty()) out << line << std::endl;
    }
  }
  // The listeners stop with the device; the queue goes with this frame.
  device.StopListeners();
  device.SetNotificationObserver(nullptr);
  return 0;
}

}  // namespace lumvey::cli
