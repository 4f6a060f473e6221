#pragma once
// What a device object may do to the page that shows it. The device logic runs without a
// window (tests, lumveyctl); the window's device page implements this and the device holds
// it. Every call comes on the thread noted beside it; a page that has nothing to show for a
// call ignores it.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "devices/lighting/light_frame.h"

namespace lumvey::devices {

// The selector item's timer that runs a resync of the device (after a notification).
inline constexpr int kResyncTimer = 1002;
inline constexpr std::chrono::milliseconds kResyncDelay{50};

class IDevicePage {
 public:
  virtual ~IDevicePage() = default;
  // Window or listener thread: refresh captions and panels from the device's state.
  virtual void ShowDeviceState() {}
  // Window thread: the preview frame for the on-screen keys (indexed as the device's frame).
  virtual void ShowPreviewFrame(const lighting::Frame& frame) {}
  // True while the page is on screen and shows the preview, so frames are worth drawing.
  virtual bool PreviewShown() const { return false; }
  // Listener thread: run the device's resync after delay on the window thread (selector
  // item timer kResyncTimer).
  virtual void ScheduleResync(std::chrono::milliseconds delay) {}
  // Window thread: the 6-byte power status for the power panel.
  virtual void ShowPower(const std::array<uint8_t, 6>& status) {}
  // Window thread: select the pages of the two function switch tab layouts ("device_function_switch",
  // "device_key_function_switch"); -1 leaves one unchanged.
  virtual void SelectFunctionTabs(int functionSwitchPage, int keyFunctionSwitchPage) {}
  // Window thread: enable or disable the FN key's on-screen button.
  virtual void EnableFnKey(bool enabled) {}
  // Window thread: the device switched profile itself and now uses its profile number
  // `profile`: the profile bar selects that item when the list has it (else it stays) and
  // the device is told which profile file to load.
  virtual void SelectDeviceProfile(int profile) {}
  // Worker thread: runs `job` on the window thread (the page posts it to itself). A page
  // without a window runs it at once.
  virtual void RunOnWindowThread(std::function<void()> job) { job(); }
  // Window thread: a transfer the worker carried has ended (link::kOk, or what failed).
  // `job` is a DeviceJob's number.
  virtual void ShowTransferOutcome(int job, int result) {}
  // Window thread: writes are on their way to the device (true) or all have ended (false).
  virtual void ShowBusy(bool busy) {}
  // Window thread: the device's USB product id and version, once its identity was read.
  virtual void ShowIdentity(uint16_t productId, uint16_t version) {}
  // Window thread: the lighting panel selects this custom colour group.
  virtual void SelectCustomGroup(int group) {}
};

// For devices without a window: shows nothing.
class NullDevicePage final : public IDevicePage {};

}  // namespace lumvey::devices
