/*
 * Reads and writes the mouse's recoil patterns. Free helpers map one bullet to and from its six
 * events in a pattern's "Events" array, and CShootData binds them to the four slot files, so
 * SetPaths must come first. Saving a bullet loads the whole slot file, rewrites that bullet's six
 * elements and saves the file whole; reading loads it and looks at two of them. Reset, import and
 * export copy whole files atomically without parsing them.
 */
#include "profiles/shoot_data.h"

#include <algorithm>

#include "platform/files/atomic_file.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

bool ValidGun(int gun) { return gun >= 0 && gun < kShootGunCount; }
bool ValidBullet(int bullet) { return bullet >= 0 && bullet < kShootBulletCount; }

// Appends '/' so paths can be built by plain concatenation; an empty folder stays empty and yields
// bare file names.
std::wstring WithSlash(std::wstring_view folder) {
  std::wstring f(folder);
  if (!f.empty() && f.back() != L'/') f += L'/';
  return f;
}

Json::Value Event(bool down, int button, int delay, int type) {
  Json::Value e(Json::objectValue);
  e["Action"] = down ? "down" : "up";
  e["Button"] = button;
  e["Delay"] = delay;
  e["Type"] = type;
  return e;
}

// A negative or oversized "Button" in a file reads as 0 or 65535 instead of wrapping when narrowed
// to int.
int Bounded(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 65535)); }

}  // namespace

int ClampBullet(int bullet) { return std::clamp(bullet, 0, kShootBulletCount - 1); }

void WriteBulletEvents(Json::Value& root, int bullet, const ShootBullet& b) {
  if (!ValidBullet(bullet)) return;
  Json::Value& events = AsArray(WritableMember(root, "Events"));
  // Bullet b owns elements 6b..6b+5, so bullet 2 writes indices 12 to 17.
  const auto base = static_cast<Json::ArrayIndex>(bullet * kShootEventsPerBullet);
  const int x = std::clamp(b.x, 0, 255);
  const int y = std::clamp(b.y, 0, 255);
  const int delay = std::clamp(b.delay, 0, 65535);
  // The first two events are a fixed press and release of button 1 with delays 10 and 0. The move
  // events then carry the direction in "Action" (down or up), the distance in "Button" and, for
  // the vertical move, the bullet's delay. The last pair repeats the directions with zero
  // distance.
  events[base + 0] = Event(true, 1, 10, macro_event_type::kMouseButton);
  events[base + 1] = Event(false, 1, 0, macro_event_type::kMouseButton);
  events[base + 2] = Event(b.left, x, 5, macro_event_type::kHorizontalMove);
  events[base + 3] = Event(b.up, y, delay, macro_event_type::kVerticalMove);
  events[base + 4] = Event(b.left, 0, 0, macro_event_type::kHorizontalMove);
  events[base + 5] = Event(b.up, 0, 0, macro_event_type::kVerticalMove);
}

ShootBullet ReadBulletEvents(const Json::Value& root, int bullet) {
  ShootBullet b;
  if (!ValidBullet(bullet)) return b;
  const Json::Value& events = Member(root, "Events");
  const auto base = static_cast<Json::ArrayIndex>(bullet * kShootEventsPerBullet);
  // Only the move events at offsets 2 and 3 are read; the click and the zero-distance pair are
  // rebuilt on every save, so edits to them in a file are overwritten for that bullet.
  const Json::Value& horizontal = Element(events, base + 2);
  const Json::Value& vertical = Element(events, base + 3);
  b.left = ToUtf8String(Member(horizontal, "Action")) == "down";
  b.x = Bounded(IntMember(horizontal, "Button"));
  b.up = ToUtf8String(Member(vertical, "Action")) == "down";
  b.y = Bounded(IntMember(vertical, "Button"));
  b.delay = ParseMacroDelay(Member(vertical, "Delay"));
  return b;
}

void CShootData::SetPaths(std::wstring_view dataFolder, std::wstring_view defaultFolder) {
  m_dataFolder = WithSlash(dataFolder);
  m_defaultFolder = WithSlash(defaultFolder);
}

std::wstring CShootData::GunPath(int gun) const {
  return ValidGun(gun) ? m_dataFolder + ShootFileName(gun) : std::wstring();
}

std::wstring CShootData::DefaultGunPath(int gun) const {
  return ValidGun(gun) ? m_defaultFolder + ShootFileName(gun) : std::wstring();
}

bool CShootData::InitShootSlots() const {
  bool ready = true;
  for (int gun = 0; gun < kShootGunCount; ++gun) {
    // ResetGun is evaluated before && so a failed slot does not stop later slots from being tried;
    // ready only records that one failed.
    if (LoadJsonValue(GunPath(gun)).isNull()) ready = ResetGun(gun) && ready;
  }
  return ready;
}

ShootBullet CShootData::ReadBullet(int gun, int bullet) const {
  if (!ValidGun(gun)) return {};
  return ReadBulletEvents(LoadJsonValue(GunPath(gun)), bullet);
}

bool CShootData::SaveBullet(int gun, int bullet, const ShootBullet& value) const {
  if (!ValidGun(gun) || !ValidBullet(bullet)) return false;
  Json::Value root = LoadJsonValue(GunPath(gun));
  // The rest of the loaded file stays as it was; only this bullet's six elements change.
  WriteBulletEvents(root, bullet, value);
  return SaveJsonValue(GunPath(gun), root);
}

bool CShootData::ResetGun(int gun) const {
  if (!ValidGun(gun)) return false;
  // The copy does not parse anything, so the slot receives whatever the defaults folder holds.
  return lumvey::files::CopyFileAtomically(WideToUtf8(DefaultGunPath(gun)), WideToUtf8(GunPath(gun)));
}

bool CShootData::ImportGun(int gun, std::wstring_view path) const {
  // An empty path is refused before any copy; the chosen file is not checked to be a pattern.
  if (!ValidGun(gun) || path.empty()) return false;
  return lumvey::files::CopyFileAtomically(WideToUtf8(path), WideToUtf8(GunPath(gun)));
}

bool CShootData::ExportGun(int gun, std::wstring_view path) const {
  if (!ValidGun(gun) || path.empty()) return false;
  return lumvey::files::CopyFileAtomically(WideToUtf8(GunPath(gun)), WideToUtf8(path));
}

std::vector<MacroEvent> CShootData::LoadGunEvents(int gun) const {
  if (!ValidGun(gun)) return {};
  return ParseMacroEvents(LoadJsonValue(GunPath(gun)), true);
}

}  // namespace lumvey::profiles
