/*
 * Keeps the process-wide record behind the typed lookups: one entry per pair of name and requested
 * type, counting how often it was asked for, missing or of another type, all behind one mutex.
 * NoteLookup updates an entry and traces only a first miss of a required lookup or a first wrong
 * type. ControlLookups copies the entries out and FormatControlLookups renders them as
 * tab-separated lines.
 */
#include "ui/control_lookup.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/text/utf8.h"
#include "platform/trace/trace.h"

namespace lumvey::ui {
namespace {

struct Record {
  std::mutex mutex;
  std::map<std::pair<std::wstring, std::string>, ControlLookup> entries;
};

Record& TheRecord() {
  static Record* record = new Record;  // lookups may run while static objects are destroyed
  return *record;
}

}  // namespace

std::vector<ControlLookup> ControlLookups() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  std::vector<ControlLookup> out;
  out.reserve(r.entries.size());
  // The map's key order, name then type, gives the sorted result; a copy is returned so callers
  // read it without holding the lock.
  for (const auto& [key, entry] : r.entries) out.push_back(entry);
  return out;
}

void ClearControlLookups() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  r.entries.clear();
}

std::string FormatControlLookups(const std::vector<ControlLookup>& lookups) {
  std::string out;
  for (const ControlLookup& l : lookups) {
    out += text::ToUtf8(l.name) + '\t' + l.type + '\t' + std::to_string(l.asked) + '\t' + std::to_string(l.missing) +
           '\t' + std::to_string(l.wrongType) + '\t' + (l.optional ? "optional" : "required") + '\n';
  }
  return out;
}

namespace detail {

std::string ClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  // When demangling fails the raw type name is kept; only a leading "lumvey::" is cut, so
  // "lumvey::ui::CTabLayoutUI" becomes "ui::CTabLayoutUI".
  std::string name = status == 0 && demangled != nullptr ? demangled.get() : type.name();
  constexpr std::string_view kOwn = "lumvey::";
  if (name.starts_with(kOwn)) name.erase(0, kOwn.size());
  return name;
}

CControlUI* FindNamed(const CPaintManagerUI& manager, CControlUI* parent, const CDuiString& name) {
  return parent == nullptr ? manager.FindControl(name) : manager.FindSubControlByName(parent, name);
}

CControlUI* FindBelow(CControlUI& parent, const CDuiString& name) {
  if (name.empty()) return nullptr;
  // The predicate rejects `parent` itself, so only descendants match; UIFIND_ALL sets no
  // visibility or enabled filter.
  return parent.FindControl([&](CControlUI* c) { return c != &parent && c->GetName() == name ? c : nullptr; },
                            UIFIND_ALL);
}

void NoteLookup(const CDuiString& name, const std::string& type, LookupKind kind, bool found, bool rightType) {
  const bool optional = kind == LookupKind::kOptional;
  bool traceMissing = false, traceWrongType = false;
  {
    Record& r = TheRecord();
    std::lock_guard lock(r.mutex);
    // try_emplace adds a default entry only for a new (name, type) pair; its fields are filled
    // once, just below.
    auto [it, added] = r.entries.try_emplace({name, type});
    ControlLookup& e = it->second;
    if (added) {
      e.name = name;
      e.type = type;
      e.optional = optional;
    }
    // One required lookup of a name makes it required.
    e.optional = e.optional && optional;
    ++e.asked;
    // Traced only when this is the entry's first miss and this lookup is required: if the first
    // miss came from an optional lookup, a later required miss finds the count at 2 and is not
    // traced.
    if (!found) traceMissing = ++e.missing == 1 && !optional;
    // A wrong type is traced on its first occurrence, for optional and required lookups alike.
    if (!rightType) traceWrongType = ++e.wrongType == 1;
  }
  // Traced outside the lock: a trace sink may look controls up itself.
  if (traceMissing) trace::Write(L"no control named " + name);
  if (traceWrongType) trace::Write(L"control " + name + L" is not a " + text::FromUtf8(type));
}

}  // namespace detail
}  // namespace lumvey::ui
