#pragma once
// The mouse's recoil patterns: four gun slots "ShootData_<g>.Shoot" (g = 0..3) in the
// device's data folder, with factory copies of the same names in the defaults folder.
// A pattern is 30 bullets of six events each ("Events"[6b .. 6b+5]); "Delay" is a number.
#include <json/json.h>

#include <string>
#include <string_view>
#include <vector>

#include "profiles/macro_event.h"

namespace lumvey::profiles {

inline constexpr int kShootGunCount = 4;
inline constexpr int kShootBulletCount = 30;
inline constexpr int kShootEventsPerBullet = 6;

struct ShootBullet {
  bool left = false;  // horizontal correction to the left ("bullet_x_check")
  int x = 0;          // horizontal distance
  bool up = false;    // vertical correction upwards ("bullet_y_check")
  int y = 0;          // vertical distance
  int delay = 0;      // pause before the next shot, milliseconds
  bool operator==(const ShootBullet&) const = default;
};

inline std::wstring ShootFileName(int gun) { return L"ShootData_" + std::to_wstring(gun) + L".Shoot"; }

// The six event objects of a bullet as the pattern stores them.
void WriteBulletEvents(Json::Value& root, int bullet, const ShootBullet& value);
// The bullet as the panel shows it; missing elements show zeros.
ShootBullet ReadBulletEvents(const Json::Value& root, int bullet);
// A bullet index as the panel's prev/next buttons keep it: clamped to 0..29.
int ClampBullet(int bullet);

class CShootData {
 public:
  // The device's data folder and the defaults folder, each ending in '/'.
  void SetPaths(std::wstring_view dataFolder, std::wstring_view defaultFolder);
  std::wstring GunPath(int gun) const;
  std::wstring DefaultGunPath(int gun) const;

  // Every slot that reads as null (missing or malformed) gets its factory copy. False when
  // a slot could not be given one.
  [[nodiscard]] bool InitShootSlots() const;
  ShootBullet ReadBullet(int gun, int bullet) const;
  [[nodiscard]] bool SaveBullet(int gun, int bullet, const ShootBullet& value) const;
  // Copies the factory file over the slot.
  [[nodiscard]] bool ResetGun(int gun) const;
  // Copies the chosen file byte for byte over the slot / the slot to the chosen path.
  [[nodiscard]] bool ImportGun(int gun, std::wstring_view path) const;
  [[nodiscard]] bool ExportGun(int gun, std::wstring_view path) const;
  // The slot's events for the device's shoot image (unreadable events skipped).
  std::vector<MacroEvent> LoadGunEvents(int gun) const;

 private:
  std::wstring m_dataFolder;
  std::wstring m_defaultFolder;
};

}  // namespace lumvey::profiles
