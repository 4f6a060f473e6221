#include "devices/usb_device.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device_link/commands.h"
#include "platform/files/data_folders.h"

namespace lumvey::devices {
namespace {

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

COssiranUSBDevice::COssiranUSBDevice(uint16_t deviceType, std::wstring modelFolder)
    : m_page(&m_nullPage), m_deviceType(deviceType), m_modelFolder(std::move(modelFolder)) {}

COssiranUSBDevice::~COssiranUSBDevice() {
  // Closing the interfaces releases any read still blocked on them.
  m_eventTransport.CloseAll();
  m_transport.CloseAll();
}

void COssiranUSBDevice::AttachPage(IDevicePage* page) { m_page.store(page != nullptr ? page : &m_nullPage); }

template <typename Effect>
void COssiranUSBDevice::RunEffect(Effect effect) {
  std::lock_guard lock(m_frameLock);
  effect(m_frame, std::min(LedCount(), lighting::kFrameSize), m_light, m_effectState, NowMs());
}

void COssiranUSBDevice::EffectBreathing() { RunEffect(lighting::EffectBreathing); }
void COssiranUSBDevice::EffectPaletteBreathing() { RunEffect(lighting::EffectPaletteBreathing); }
void COssiranUSBDevice::EffectStatic() { RunEffect(lighting::EffectStatic); }
void COssiranUSBDevice::EffectSpectrum() { RunEffect(lighting::EffectSpectrum); }
void COssiranUSBDevice::EffectBlink() { RunEffect(lighting::EffectBlink); }
void COssiranUSBDevice::EffectPaletteBlink() { RunEffect(lighting::EffectPaletteBlink); }
void COssiranUSBDevice::EffectOff() { RunEffect(lighting::EffectOff); }

void COssiranUSBDevice::PushLightFrame() {
  if (!LightingActive()) return;
  lighting::Frame frame;
  {
    std::lock_guard lock(m_frameLock);
    frame = m_frame;
  }
  Page().ShowPreviewFrame(frame);
  const size_t leds = std::min(LedCount(), lighting::kFrameSize);
  if (leds == 0 || OnReceiver()) return;  // the receiver link is too slow for frames
  std::array<uint8_t, 512> bytes{};
  for (size_t i = 0; i < leds; ++i) {
    const auto& led = frame[i];
    bytes[3 * i] = static_cast<uint8_t>(led.r * led.a / 256);
    bytes[3 * i + 1] = static_cast<uint8_t>(led.g * led.a / 256);
    bytes[3 * i + 2] = static_cast<uint8_t>(led.b * led.a / 256);
  }
  if (link::SendLightFrame(m_transport, std::span<const uint8_t>(bytes.data(), 3 * leds)) != link::kOk) {
    std::this_thread::sleep_for(kFailedFramePause);
  }
}

std::chrono::milliseconds COssiranUSBDevice::FramePushPeriod() const {
  return OnReceiver() ? std::chrono::milliseconds(500) : std::chrono::milliseconds(5);
}

void COssiranUSBDevice::SetLedColour(size_t index, lighting::Rgba colour) {
  std::lock_guard lock(m_frameLock);
  if (index < m_frame.size()) m_frame[index] = colour;
}

lighting::Rgba COssiranUSBDevice::GetLedColour(size_t index) const {
  std::lock_guard lock(m_frameLock);
  return index < m_frame.size() ? m_frame[index] : lighting::Rgba{};
}

void COssiranUSBDevice::SetThirdKeyMap(std::map<int, int> map) {
  std::lock_guard lock(m_frameLock);
  m_thirdKeyMap = std::move(map);
}

void COssiranUSBDevice::FadeKeyLevel(size_t position, int mode) {
  std::lock_guard lock(m_frameLock);
  if (position < m_fade.levels.size()) m_fade.levels[position] = lighting::FadeKeyLevel(m_fade.levels[position], mode);
}

void COssiranUSBDevice::RingToLevels() {
  std::lock_guard lock(m_frameLock);
  m_fade.RingToLevels();
}

void COssiranUSBDevice::RotateRing(int direction) {
  std::lock_guard lock(m_frameLock);
  m_fade.RotateRing(direction);
}

void COssiranUSBDevice::ClearFadeLevels() {
  std::lock_guard lock(m_frameLock);
  m_fade.Clear();
}

void COssiranUSBDevice::SetFunctionPage(int pageType) {
  m_functionPage.store(pageType);
  const bool keyboardOrMouse = m_deviceType == link::kTypeKeyboard || m_deviceType == link::kTypeMouse;
  switch (pageType) {
    case 2:
    case 6: Page().SelectFunctionTabs(0, 1); break;
    case 3:
    case 8: Page().SelectFunctionTabs(1, -1); break;
    case 4:
      if (keyboardOrMouse) {
        Page().SelectFunctionTabs(3, -1);
      } else {
        Page().SelectFunctionTabs(0, 2);
      }
      break;
    case 7: Page().SelectFunctionTabs(0, 2); break;
    case 5: Page().SelectFunctionTabs(2, -1); break;
    default: Page().SelectFunctionTabs(0, 0); break;
  }
}

void COssiranUSBDevice::SetLightSettings(const LightInfoRecord& light) { StoreLightSettings(light); }

void COssiranUSBDevice::StoreLightSettings(const LightInfoRecord& light) {
  std::lock_guard lock(m_frameLock);
  m_light = light;
}

LightInfoRecord COssiranUSBDevice::GetLightSettings() const {
  std::lock_guard lock(m_frameLock);
  return m_light;
}

void COssiranUSBDevice::SetAudioLight(const AudioLightRecord& audio) {
  std::lock_guard lock(m_frameLock);
  m_audioLight = audio;
}

AudioLightRecord COssiranUSBDevice::GetAudioLight() const {
  std::lock_guard lock(m_frameLock);
  return m_audioLight;
}

void COssiranUSBDevice::SetLightingActive(bool active) {
  m_lightingActive.store(active);
  if (active && m_deviceType == link::kTypeKeyboard) link::ResumeLightControl(m_transport);
}

void COssiranUSBDevice::SetIdentity(const link::DeviceSlot& slot, size_t modelIndex, bool wireless) {
  m_identity = slot;
  m_modelIndex = modelIndex;
  m_wireless = wireless;
}

std::array<uint8_t, kDeviceInfoBytes> COssiranUSBDevice::DeviceInfo() const {
  std::lock_guard lock(m_frameLock);
  return m_info;
}

void COssiranUSBDevice::SetDeviceInfo(std::span<const uint8_t> info) {
  std::lock_guard lock(m_frameLock);
  std::copy_n(info.begin(), std::min(info.size(), m_info.size()), m_info.begin());
}

void COssiranUSBDevice::SetLedCount(size_t count) { m_ledCount.store(std::min(count, lighting::kFrameSize)); }

uint8_t COssiranUSBDevice::FadeLevel(size_t position) const {
  std::lock_guard lock(m_frameLock);
  return position < m_fade.levels.size() ? m_fade.levels[position] : 0;
}

void COssiranUSBDevice::SetFadeLevel(size_t position, uint8_t level) {
  std::lock_guard lock(m_frameLock);
  if (position < m_fade.levels.size()) m_fade.levels[position] = level;
}

std::array<uint8_t, kRingBytes> COssiranUSBDevice::Ring() const {
  std::lock_guard lock(m_frameLock);
  return m_fade.ring;
}

void COssiranUSBDevice::SetRing(const std::array<uint8_t, kRingBytes>& ring) {
  std::lock_guard lock(m_frameLock);
  m_fade.ring = ring;
}

std::wstring COssiranUSBDevice::DeviceDataFolder() const { return files::DeviceDataFolder(m_modelFolder); }

std::wstring COssiranUSBDevice::DefaultDataFolder() { return files::DefaultDataFolder(); }

}  // namespace lumvey::devices
