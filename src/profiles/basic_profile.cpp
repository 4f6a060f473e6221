#include "profiles/basic_profile.h"

#include <algorithm>

#include "platform/files/folder_lock.h"
#include "platform/trace/trace.h"
#include "profiles/json_access.h"
#include "profiles/json_fields.h"
#include "profiles/json_file.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

constexpr int kMaxDeviceIndex = 63;

using L = LightInfoRecord;
constexpr ByteField<L> kLightInfoFields[] = {
    {"SelectItem", &L::SelectItem}, {"Light", &L::Light}, {"Speed", &L::Speed},
    {"Fx", &L::Fx},                 {"MultiColor", &L::MultiColor, true}, {"Red", &L::Red},
    {"Green", &L::Green},           {"Blue", &L::Blue},   {"ZZCCLedMode", &L::ZZCCLedMode},
    {"CustomGroup", &L::CustomGroup}, {"OldLedmode", &L::OldLedmode}};

using A = AudioLightRecord;
constexpr ByteField<A> kAudioLightFields[] = {
    {"AudioMode", &A::AudioMode}, {"BkColorR", &A::BkColorR}, {"BkColorG", &A::BkColorG},
    {"BkColorB", &A::BkColorB},   {"FgColorR", &A::FgColorR}, {"FgColorG", &A::FgColorG},
    {"FgColorB", &A::FgColorB},   {"7ColorFlags", &A::SevenColorFlags, true},
    {"ColorTypeFlags", &A::ColorTypeFlags, true}};

using E = LightListRecord;
constexpr ByteField<E> kLightListFields[] = {
    {"LEDREGMode", &E::LEDREGMode}, {"LEDBrightness", &E::LEDBrightness}, {"LEDSpeed", &E::LEDSpeed},
    {"LEDDirection", &E::LEDDirection, true}, {"LEDMultiColor", &E::LEDMultiColor, true},
    {"red", &E::red}, {"green", &E::green}, {"blue", &E::blue}};

using S = CustomLightStep;
constexpr ByteField<S> kLightStepFields[] = {
    {"LEDREGMode", &S::LEDREGMode}, {"LEDBrightness", &S::LEDBrightness}, {"LEDSpeed", &S::LEDSpeed},
    {"LEDDirection", &S::LEDDirection}, {"LEDMultiColor", &S::LEDMultiColor},
    {"red", &S::red}, {"green", &S::green}, {"blue", &S::blue}};

// The folder part of a path, with its trailing '/', or empty text for a bare name.
std::wstring FolderOf(std::wstring_view path) {
  const auto slash = path.find_last_of(L'/');
  return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash + 1));
}

// Profile files are read, changed and written back whole: the folder's lock keeps another
// writer (lumveyctl beside the program) from changing the file in between.
lumvey::files::FolderLock LockFolderOf(std::wstring_view path) {
  return lumvey::files::FolderLock::Acquire(WideToUtf8(FolderOf(path)));
}

}  // namespace

bool CBasicProfiledata::Save() { return SaveOwnEntry(m_entryA, m_profilePath); }

bool CBasicProfiledata::SaveOwnEntry(Json::Value& own, std::wstring_view path) {
  if (path.empty()) return false;
  const auto lock = LockFolderOf(path);
  Json::Value& root = TreeOnDisk(path);
  // Lend the entry to the tree for the write instead of copying it (a full keyboard entry
  // costs as much to copy as to parse), then take it back.
  Json::Value& slot = WritableElement(WritableMember(root, "Device"), static_cast<Json::ArrayIndex>(m_deviceIndex));
  slot.swap(own);
  const bool written = WriteJson(root, path);
  slot.swap(own);
  slot = Json::Value();  // the disk's older entry is not kept: the next save fills the slot
  RememberWrittenTree(path, written);
  return written;
}

bool CBasicProfiledata::SaveEntry(const Json::Value& entry, std::wstring_view path) {
  if (path.empty()) return false;
  const auto lock = LockFolderOf(path);
  Json::Value& root = TreeOnDisk(path);
  // Copy first: entry may be a part of the tree being rebuilt.
  Json::Value copy = entry;
  Json::Value& slot = WritableElement(WritableMember(root, "Device"), static_cast<Json::ArrayIndex>(m_deviceIndex));
  slot.swap(copy);
  const bool written = WriteJson(root, path);
  slot = Json::Value();
  RememberWrittenTree(path, written);
  return written;
}

Json::Value& CBasicProfiledata::TreeOnDisk(std::wstring_view path) {
  const std::string bytesPath = WideToUtf8(path);
  if (m_onDisk.identity && m_onDisk.path == path && files::IdentifyFile(bytesPath) == m_onDisk.identity) {
    return m_onDisk.root;
  }
  // Identify before and after the read: a file that changed while being read is parsed
  // again next time rather than trusted.
  const auto before = files::IdentifyFile(bytesPath);
  m_onDisk.root = LoadJsonValue(path);
  m_onDisk.path = path;
  m_onDisk.identity = before && files::IdentifyFile(bytesPath) == before ? before : std::nullopt;
  return m_onDisk.root;
}

void CBasicProfiledata::RememberWrittenTree(std::wstring_view path, bool written) {
  // A write that went through a FIFO or device leaves nothing worth comparing with.
  m_onDisk.identity = written && m_onDisk.path == path ? files::IdentifyFile(WideToUtf8(path)) : std::nullopt;
}

bool CBasicProfiledata::SaveSecondTo(std::wstring_view path) { return SaveOwnEntry(m_entryB, path); }

bool CBasicProfiledata::WriteJson(const Json::Value& value, std::wstring_view path) {
  return SaveJsonValue(path, value);
}

void CBasicProfiledata::SetProfilePath(std::wstring_view path) {
  if (!path.empty()) m_profilePath = path;
}

void CBasicProfiledata::SetFallbackProfilePath(std::wstring_view path) {
  if (!path.empty()) m_fallbackPath = path;
}

void CBasicProfiledata::SetLightConfigPath(std::wstring_view path) {
  if (!path.empty()) m_lightConfigPath = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) {
  const int bounded = std::clamp(index, 0, kMaxDeviceIndex);
  // The remembered tree holds no entry at the old index: a save at another index would
  // write that hole.
  if (bounded != m_deviceIndex) ForgetTreeOnDisk();
  m_deviceIndex = bounded;
}

const Json::Value& CBasicProfiledata::LoadEntryInto(Json::Value& target, std::wstring_view path) {
  const auto index = static_cast<Json::ArrayIndex>(m_deviceIndex);
  const std::string bytesPath = WideToUtf8(path);
  const auto before = files::IdentifyFile(bytesPath);
  std::string bytes = readjsonFile(path);
  Json::Value root = ParseJsonText(bytes);
  const bool unchangedWhileRead = before && files::IdentifyFile(bytesPath) == before;
  // Move the entry out of the parsed tree: copying a full keyboard entry costs as much
  // as parsing it.
  Json::Value entry;
  if (Element(Member(root, "Device"), index).isObject()) entry.swap(root["Device"][index]);
  if (entry.isObject()) {
    // The rest of the tree is what the next save writes around the entry.
    m_onDisk.path = path;
    m_onDisk.identity = unchangedWhileRead ? before : std::nullopt;
    m_onDisk.root.swap(root);
  } else {
    ForgetTreeOnDisk();
    entry = Element(Member(LoadJsonValue(m_fallbackPath), "Device"), index);
    if (!entry.isObject()) entry = Json::Value();
    if (!entry.isNull() && !path.empty()) {
      // The file is rewritten: read it again under the folder's lock, as another writer may
      // have saved it in the meantime (then its entry is the one to load).
      const auto lock = LockFolderOf(path);
      bytes = readjsonFile(path);
      root = ParseJsonText(bytes);
      if (Element(Member(root, "Device"), index).isObject()) {
        entry.swap(root["Device"][index]);
      } else {
        // When the file held something that did not parse (or was no object), keep it
        // beside the new one rather than lose it, and leave it alone when even that fails.
        const bool keep = !bytes.empty() && !root.isObject();
        if (!keep || !KeepUnreadableCopy(path, bytes).empty()) {
          WritableElement(WritableMember(root, "Device"), index) = entry;
          // The entry is loaded either way; a file that cannot be rewritten gets it at the
          // next save, which reports its own failure.
          if (!SaveJsonValue(path, root)) lumvey::trace::Write(L"profile not rewritten: " + std::wstring(path));
        }
      }
    }
  }
  target = std::move(entry);
  return target;
}

const Json::Value& CBasicProfiledata::LoadProfile(std::wstring_view path) {
  return LoadEntryInto(m_entryA, path);
}

const Json::Value& CBasicProfiledata::LoadSecondProfile(std::wstring_view path) {
  return LoadEntryInto(m_entryB, path);
}

LightInfoRecord CBasicProfiledata::GetLightInfo() {
  LightInfoRecord r;
  const Json::Value& info = Member(m_entryA, "LightInfo");
  if (info.isObject()) ReadByteFields<L>(info, kLightInfoFields, r);
  m_lightInfo = r;
  return r;
}

void CBasicProfiledata::SetLightInfo(const LightInfoRecord& r) {
  // A new object: members the record does not carry are dropped.
  Json::Value info(Json::objectValue);
  WriteByteFields<L>(r, kLightInfoFields, info);
  WritableMember(m_entryA, "LightInfo") = std::move(info);
  m_lightInfo = r;
}

AudioLightRecord CBasicProfiledata::GetAudioLightInfo() {
  AudioLightRecord r;
  const Json::Value& info = Member(m_entryA, "AudioLightInfo");
  if (info.isObject()) ReadByteFields<A>(info, kAudioLightFields, r);
  m_audioLightInfo = r;
  return r;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightRecord& r) {
  Json::Value info(Json::objectValue);
  WriteByteFields<A>(r, kAudioLightFields, info);
  WritableMember(m_entryA, "AudioLightInfo") = std::move(info);
  m_audioLightInfo = r;
}

std::vector<LightListRecord> CBasicProfiledata::GetLightList() {
  const Json::Value& list = Member(m_entryA, "LightList");
  const Json::ArrayIndex n = std::min(ArraySize(list), kMaxLightListSize);
  std::vector<LightListRecord> out(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    if (!list[i].isObject()) continue;  // a null element: an entry without settings
    ReadByteFields<E>(list[i], kLightListFields, out[i]);
    out[i].Valid = 1;
  }
  m_lightList = out;
  return out;
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::ReadKeyList(const Json::Value& entry) {
  const Json::Value& list = Member(entry, "KeyList");
  const Json::ArrayIndex n = std::min(ArraySize(list), kMaxKeyListSize);
  std::vector<KeyAssignmentRecord> out(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    const auto a = static_cast<uint32_t>(IntMember(list[i], "Assignment"));
    const auto d = static_cast<uint32_t>(IntMember(list[i], "DefaultAssignment"));
    KeyAssignmentRecord& r = out[i];
    r.KeyPosition = static_cast<uint16_t>(i);
    r.Type = static_cast<uint8_t>(a >> 16);
    r.Code1 = static_cast<uint8_t>(a >> 8);
    r.Code2 = static_cast<uint8_t>(a);
    r.DefaultKeyPosition = static_cast<uint16_t>(i);
    r.DefaultType = static_cast<uint8_t>(d >> 16);
    r.DefaultCode1 = static_cast<uint8_t>(d >> 8);
    r.DefaultCode2 = static_cast<uint8_t>(d);
  }
  return out;
}

void CBasicProfiledata::WriteKeyList(Json::Value& entry,
                                     const std::vector<KeyAssignmentRecord>& list) {
  const size_t n = std::min<size_t>(list.size(), kMaxKeyListSize);
  Json::Value& keys = WritableMember(entry, "KeyList");
  for (size_t i = 0; i < n; ++i) {
    const KeyAssignmentRecord& r = list[i];
    // Only the assignment changes; the factory default stays as the file has it.
    WritableMember(WritableElement(keys, static_cast<Json::ArrayIndex>(i)), "Assignment") =
        PackAssignment(r.Type, r.Code1, r.Code2);
  }
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetKeyList() {
  m_keyListA = ReadKeyList(m_entryA);
  return m_keyListA;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignmentRecord>& list) {
  WriteKeyList(m_entryA, list);
  m_keyListA = list;
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetSecondKeyList() {
  m_keyListB = ReadKeyList(m_entryB);
  return m_keyListB;
}

void CBasicProfiledata::SetSecondKeyList(const std::vector<KeyAssignmentRecord>& list) {
  WriteKeyList(m_entryB, list);
  m_keyListB = list;
}

const Json::Value& CBasicProfiledata::LoadLightConfig(std::wstring_view path) {
  m_lightConfig = LoadJsonValue(path);
  return m_lightConfig;
}

bool IsSafeFileStem(std::wstring_view stem) {
  if (stem.empty() || stem == L"." || stem == L".." || stem.size() > 255) return false;
  return stem.find_first_of(std::wstring_view(L"/\\\0", 3)) == std::wstring_view::npos;
}

std::vector<CustomLightStep> ReadLightSteps(std::wstring_view path) {
  const Json::Value root = LoadJsonValue(path);
  if (!root.isObject()) return {};
  const Json::Value& list = Member(root, "LEDEffectList");
  const Json::ArrayIndex n = std::min(ArraySize(list), kMaxLightSteps);
  std::vector<CustomLightStep> steps(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    const Json::Value& e = list[i];
    ReadByteFields<S>(e, kLightStepFields, steps[i]);
    steps[i].Time = Low32(IntMember(e, "Time"));
    steps[i].Cyle = Low32(IntMember(e, "Cyle"));
  }
  return steps;
}

std::vector<CustomLightStep> CBasicProfiledata::GetCustomLightSteps() {
  m_customSteps.clear();
  if (!m_lightConfig.isNull()) {
    // The step file of the selected effect is listed under the profile's device index
    // at the position of the current light mode.
    const Json::Value& effect =
        Element(Element(Member(m_lightConfig, "LightInfo"), static_cast<Json::ArrayIndex>(m_deviceIndex)),
                m_lightInfo.SelectItem);
    const std::wstring guid = ToWide(Member(effect, "Guid"));
    // Step files lie beside the light configuration, never outside that folder.
    if (IsSafeFileStem(guid)) m_customSteps = ReadLightSteps(FolderOf(m_lightConfigPath) + guid + L".light");
  }
  return m_customSteps;
}

}  // namespace lumvey::profiles
