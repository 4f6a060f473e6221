#include "profiles/profile_list.h"

#include <algorithm>

#include "platform/files/atomic_file.h"
#include "profiles/basic_profile.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/name_rules.h"

using namespace json_access;

namespace {

constexpr int kHeadsetType = 7;

Json::Value MakeEntry(const std::wstring& name, const std::wstring& id) {
  Json::Value e(Json::objectValue);
  e["profilename"] = WideToUtf8(name);
  e["profileUUID"] = WideToUtf8(id);
  e["profileislink"] = 0;
  e["profilelinkmame"] = "";
  return e;
}

}  // namespace

void CProfileList::SetPaths(std::wstring_view dataFolder, std::wstring_view defaultProfilePath) {
  dataFolder_ = dataFolder;
  if (!dataFolder_.empty() && dataFolder_.back() != L'/') dataFolder_ += L'/';
  defaultProfilePath_ = defaultProfilePath;
}

Json::Value CProfileList::ReadList() const {
  Json::Value list = LoadJsonValue(ListPath());
  if (!list.isObject()) list = Json::Value(Json::objectValue);
  return list;
}

bool CProfileList::WriteList(const Json::Value& list) const { return SaveJsonValue(ListPath(), list); }

std::wstring CProfileList::ProfilePathFor(const std::wstring& id) const {
  // Identifiers come from a file; one that is not a plain name addresses no file.
  return IsSafeFileStem(id) ? dataFolder_ + id + L".Json" : std::wstring();
}

std::wstring CProfileList::IdAt(const Json::Value& list, int index) const {
  if (index < 0) return {};
  return ToWide(Member(Element(Member(list, "profilelist"), static_cast<Json::ArrayIndex>(index)), "profileUUID"));
}

bool CProfileList::WriteProfileFile(Json::Value tree, const std::wstring& name, const std::wstring& id) const {
  const std::wstring path = ProfilePathFor(id);
  if (path.empty()) return false;
  AsObject(tree);
  tree["profilename"] = WideToUtf8(name);
  tree["profileUUID"] = WideToUtf8(id);
  return SaveJsonValue(path, tree);
}

void CProfileList::InitProfileList() {
  const std::string bytes = readjsonFile(ListPath());
  Json::Value list = ParseJsonText(bytes);
  if (ArraySize(Member(list, "profilelist")) == 0) {
    // Keep a list that did not parse beside the fresh one instead of losing it.
    if (!bytes.empty() && list.isNull()) {
      lumvey::files::ReplaceFileAtomically(WideToUtf8(ListPath()) + ".unreadable", bytes);
    }
    AsObject(list);
    const std::wstring id = MakeTimeStamp();
    list["profilelist"] = Json::Value(Json::arrayValue);
    list["profilelist"][0] = MakeEntry(L"profile1", id);
    list["profileselect"] = 0;
    WriteList(list);
    WriteProfileFile(LoadJsonValue(defaultProfilePath_), L"profile1", id);
  }
  items_.clear();
  const Json::Value& entries = list["profilelist"];
  for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
    items_.push_back(ToWide(Member(entries[i], "profilename")));
  }
  selection_ = -1;
  int select = static_cast<int>(std::clamp<int64_t>(IntMember(list, "profileselect"), -1, INT32_MAX));
  // A selection that names no profile selects the first one.
  if (select < 0 || select >= static_cast<int>(items_.size())) select = 0;
  SelectProfile(select);
}

void CProfileList::SelectProfile(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  selection_ = index;
  nameEdit_ = items_[static_cast<size_t>(index)];
  Json::Value list = ReadList();
  list["profileselect"] = index;
  selectedId_ = IdAt(list, index);
  WriteList(list);
}

int CProfileList::GetProfileCount() const {
  return static_cast<int>(ArraySize(Member(ReadList(), "profilelist")));
}

std::wstring CProfileList::GetProfilePathAt(int index) const { return ProfilePathFor(IdAt(ReadList(), index)); }

std::wstring CProfileList::AppendEntry(const std::wstring& name, bool selectIt) {
  items_.push_back(name);
  const std::wstring id = MakeTimeStamp();
  Json::Value list = ReadList();
  const auto last = static_cast<Json::ArrayIndex>(items_.size() - 1);
  WritableElement(WritableMember(list, "profilelist"), last) = MakeEntry(name, id);
  if (selectIt) list["profileselect"] = static_cast<int>(last);
  WriteList(list);
  return id;
}

bool CProfileList::NewProfile() {
  if (static_cast<int>(items_.size()) >= kMaxProfilesByNew) return false;
  const std::wstring name = FirstFreeNumberedName(items_, L"profile", 1);
  const std::wstring id = AppendEntry(name, true);
  WriteProfileFile(LoadJsonValue(defaultProfilePath_), name, id);
  return true;
}

bool CProfileList::DeleteProfile() {
  if (selection_ < 0 || items_.size() < 2) return false;
  const int removed = selection_;
  const int next = removed == 0 ? 0 : removed - 1;
  Json::Value list = ReadList();
  Json::Value& entries = WritableMember(list, "profilelist");
  const std::wstring id = IdAt(list, removed);
  if (entries.isArray() && static_cast<Json::ArrayIndex>(removed) < entries.size()) {
    Json::Value gone;
    entries.removeIndex(static_cast<Json::ArrayIndex>(removed), &gone);
  }
  const std::wstring path = ProfilePathFor(id);
  if (!path.empty()) lumvey::files::RemoveFile(WideToUtf8(path));
  list["profileselect"] = next;
  WriteList(list);
  items_.erase(items_.begin() + removed);
  // The combo selects the neighbour when its selected item goes, and that choice loads
  // it; do the same here so the selected identifier never names the deleted file.
  selection_ = -1;
  SelectProfile(next);
  return true;
}

bool CProfileList::CopyProfile() {
  if (selection_ < 0 || selection_ >= static_cast<int>(items_.size())) return false;
  const int source = selection_;
  std::wstring name = items_[static_cast<size_t>(source)] + L" copy";
  while (ContainsIgnoreCase(items_, name)) name += L" copy";
  const std::wstring sourceId = IdAt(ReadList(), source);
  const std::wstring id = AppendEntry(name, false);
  const std::wstring sourcePath = ProfilePathFor(sourceId);
  WriteProfileFile(sourcePath.empty() ? Json::Value() : LoadJsonValue(sourcePath), name, id);
  return true;
}

int CProfileList::RenameProfile(const std::wstring& name) {
  if (IsBlank(name)) return 2;
  if (selection_ < 0 || selection_ >= static_cast<int>(items_.size())) return -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (static_cast<int>(i) != selection_ && EqualsIgnoreCase(items_[i], name)) return 0;
  }
  items_[static_cast<size_t>(selection_)] = name;
  nameEdit_ = name;
  Json::Value list = ReadList();
  Json::Value& entry = WritableElement(WritableMember(list, "profilelist"), static_cast<Json::ArrayIndex>(selection_));
  WritableMember(entry, "profilename") = WideToUtf8(name);
  WriteList(list);
  const std::wstring path = ProfilePathFor(selectedId_);
  if (!path.empty()) {
    Json::Value tree = LoadJsonValue(path);
    if (tree.isObject()) {
      tree["profilename"] = WideToUtf8(name);
      SaveJsonValue(path, tree);
    }
  }
  return 1;
}

bool CProfileList::ResetProfile() {
  if (selection_ < 0) return false;
  const Json::Value list = ReadList();
  const Json::Value& entry = Element(Member(list, "profilelist"), static_cast<Json::ArrayIndex>(selection_));
  const std::wstring id = ToWide(Member(entry, "profileUUID"));
  const std::wstring name = ToWide(Member(entry, "profilename"));
  const std::wstring path = ProfilePathFor(id);
  if (path.empty()) return false;
  Json::Value tree = LoadJsonValue(defaultProfilePath_);
  if (deviceType_ == kHeadsetType) {
    // The user's own equaliser presets survive a reset.
    const Json::Value current = LoadJsonValue(path);
    const Json::Value& userEntry = Element(Member(current, "Device"), 0);
    Json::Value& target = WritableElement(WritableMember(tree, "Device"), 0);
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      WritableMember(target, key) = Member(userEntry, key);
    }
  }
  return WriteProfileFile(std::move(tree), name, id);
}

bool CProfileList::ImportProfile(std::wstring_view path) {
  if (path.empty() || selection_ < 0) return false;
  Json::Value tree = LoadJsonValue(path);
  if (!tree.isObject() || !tree.isMember("profilename") || !tree.isMember("profileUUID")) return false;
  std::wstring name = FileStem(path);
  for (int n = 1; ContainsIgnoreCase(items_, name); ++n) name += L"(" + std::to_wstring(n) + L")";
  const std::wstring id = AppendEntry(name, false);
  return WriteProfileFile(std::move(tree), name, id);
}

bool CProfileList::ExportProfile(std::wstring_view path) {
  if (path.empty() || selection_ < 0) return false;
  const std::wstring source = ProfilePathFor(IdAt(ReadList(), selection_));
  if (source.empty()) return false;
  const Json::Value tree = LoadJsonValue(source);
  // An unreadable profile is not exported as an empty file.
  if (tree.isNull()) return false;
  return SaveJsonValue(path, tree);
}

std::array<TabChange, 8> TabVisibilityForDeviceType(int deviceType) {
  std::array<TabChange, 8> tabs;
  tabs.fill(TabChange::kUnchanged);
  auto hide = [&tabs](std::initializer_list<int> which) {
    for (int k : which) tabs[static_cast<size_t>(k)] = TabChange::kHide;
  };
  // Tab numbers: 1 key, 2 macro, 3 system, 4 cursor, 5 voice, 6 magic, 7 surround.
  switch (deviceType) {
    case 1:
      hide({4});
      break;
    case 3:
    case 5:
      hide({4, 2, 3, 1});
      break;
    case 4:
      hide({4, 2, 1});
      break;
    case 7:
      hide({4, 2, 3, 1});
      tabs[5] = tabs[6] = tabs[7] = TabChange::kShow;
      break;
    default:
      break;
  }
  return tabs;
}
