#pragma once
// What lumveyctl's device-object commands (show, apply, listen, stream, dpi) share whatever the
// family: the page they give a device instead of a window, the selected profile of a family's
// list, result codes and notifications in words, the end on SIGINT/SIGTERM.
#include <json/json.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "devices/usb_device.h"

namespace lumvey::cli {

// What the commands show instead of a window: the preview is "on screen" while streaming, and
// a resync the device asks for is run by the command's own loop.
class CommandPage final : public devices::IDevicePage {
 public:
  bool preview = false;
  bool PreviewShown() const override { return preview; }
  // Sees every frame the device pushes (on the pushing thread).
  std::function<void(const lighting::Frame&)> onFrame;
  void ShowPreviewFrame(const lighting::Frame& frame) override {
    if (onFrame) onFrame(frame);
  }
  void ScheduleResync(std::chrono::milliseconds delay) override {
    std::lock_guard lock(mutex);
    resyncAt = std::chrono::steady_clock::now() + delay;
    wake.notify_all();
  }
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<std::chrono::steady_clock::time_point> resyncAt;
};

// A family's interfaces present: the command interface (cable first, else the receiver) and
// the event interfaces of both links.
struct DevicePaths {
  std::wstring command;
  bool onReceiver = false;
  std::wstring cableEvents, receiverEvents;
};
std::optional<DevicePaths> FindDevicePaths(uint16_t cableType, uint16_t receiverType, bool receiverOnly);

// The profile selected in a family's list (deviceType, its data folder's name); nothing (and
// why, on err) when the list cannot be read or made.
std::optional<std::wstring> SelectedProfileId(uint16_t deviceType, const std::wstring& modelFolder, std::ostream& err);

// A device result code in words.
std::string ResultText(int r);
// "step: begin ok, write ok, end ok".
std::string StepLine(const char* what, const devices::TransferResults& r);
Json::Value LightJson(const profiles::LightInfoRecord& l);
std::string OneLine(const Json::Value& v);
// One notification and what the device made of it, as a line of text or of JSON.
std::string Describe(const devices::DeviceNotification& n, bool json);

// What a family adds to `listen`: text after a notification's plain line, and the resync the
// device asked for (run on the command's thread; its line is printed unless empty).
struct ListenHooks {
  std::function<std::string(const devices::DeviceNotification&)> suffix;
  std::function<std::string()> resync;
};
// Starts the device's listeners on the links present, says "listening", then prints every
// notification (`count` of them, or until SIGINT/SIGTERM) and runs the resyncs the device asks
// for. The device must have `page` attached. `word` names the device in messages.
int ListenToDevice(devices::COssiranUSBDevice& device, CommandPage& page, const DevicePaths& paths, const char* word,
                   std::optional<long> count, bool json, const ListenHooks& hooks, std::ostream& out,
                   std::ostream& err);

// SIGINT and SIGTERM end the command's loop: Interrupted() turns true.
void CatchSignals();
bool Interrupted();

}  // namespace lumvey::cli
