#pragma once
// Typed lookup of a control by name, and the record of every name the code asks for.
//
//   auto* tabs = ui::FindControlAs<ui::CTabLayoutUI>(m_pm, L"device_switch");
//   auto* combo = ui::FindControlAs<ui::CComboUI>(GetManager(), this, L"keyset_function_combo");
//
// A name that is missing, or names a control of another type, gives null and is traced
// once per (name, type). Every lookup lands in a process-wide record (name, type asked for,
// how often, how often missing, how often of another type) that the end-to-end skin
// contract test reads from the running program: it names each control the code asks for
// that the skin lacks. Lookups by names that come from outside the code (automation) use
// the paint manager's own FindControl and stay out of the record.
//
// FindOptionalControlAs is for a control a layout may lack by design (the profile bar asks
// every family's page for all eight function tabs): a miss is recorded as optional and not
// traced; another type is still a fault.
#include <string>
#include <typeinfo>
#include <vector>

#include "ui/control.h"
#include "ui/paint_manager.h"

namespace lumvey::ui {

struct ControlLookup {
  std::wstring name;
  std::string type;  // the class asked for, without the program's namespace
  bool optional = false;
  unsigned long asked = 0;
  unsigned long missing = 0;    // times no control had the name
  unsigned long wrongType = 0;  // times the control found had another type
  bool Found() const { return missing == 0; }
  bool RightType() const { return wrongType == 0; }
};

// The record so far, sorted by name and type (thread-safe).
std::vector<ControlLookup> ControlLookups();
// Forgets the record (tests).
void ClearControlLookups();
// One line per entry: name TAB type TAB asked TAB missing TAB wrong-type TAB "optional"|"required".
std::string FormatControlLookups(const std::vector<ControlLookup>& lookups);

namespace detail {

enum class LookupKind { kRequired, kOptional };

// Readable name of a class ("ui::CTabLayoutUI").
std::string ClassName(const std::type_info& type);
// Finds `name` under `parent` (the whole window when null).
CControlUI* FindNamed(const CPaintManagerUI& manager, CControlUI* parent, const CDuiString& name);
// Records one lookup and traces a first miss or a first wrong type.
void NoteLookup(const CDuiString& name, const std::string& type, LookupKind kind, bool found, bool rightType);

template <typename T>
const std::string& ClassNameOf() {
  static const std::string name = ClassName(typeid(T));
  return name;
}

// Finds `name` strictly below `parent` (a control built from its own layout).
CControlUI* FindBelow(CControlUI& parent, const CDuiString& name);

template <typename T>
T* Checked(CControlUI* control, const CDuiString& name, LookupKind kind) {
  T* typed = dynamic_cast<T*>(control);
  NoteLookup(name, ClassNameOf<T>(), kind, control != nullptr, control == nullptr || typed != nullptr);
  return typed;
}

template <typename T>
T* Lookup(const CPaintManagerUI* manager, CControlUI* parent, const CDuiString& name, LookupKind kind) {
  // Without a manager the control is not in a window yet: no question was asked of a skin.
  if (manager == nullptr) return nullptr;
  return Checked<T>(FindNamed(*manager, parent, name), name, kind);
}

}  // namespace detail

// The control named `name` in the manager's window, if it is a T.
template <typename T = CControlUI>
T* FindControlAs(const CPaintManagerUI* manager, const CDuiString& name) {
  return detail::Lookup<T>(manager, nullptr, name, detail::LookupKind::kRequired);
}
template <typename T = CControlUI>
T* FindControlAs(const CPaintManagerUI& manager, const CDuiString& name) {
  return FindControlAs<T>(&manager, name);
}

// The control named `name` inside `parent` (itself included), if it is a T.
template <typename T = CControlUI>
T* FindControlAs(const CPaintManagerUI* manager, CControlUI* parent, const CDuiString& name) {
  return detail::Lookup<T>(manager, parent, name, detail::LookupKind::kRequired);
}
template <typename T = CControlUI>
T* FindControlAs(const CPaintManagerUI& manager, CControlUI* parent, const CDuiString& name) {
  return FindControlAs<T>(&manager, parent, name);
}

// The control named `name` below `parent` (not `parent` itself), without a window: for a
// control that looks up the parts of its own layout.
template <typename T = CControlUI>
T* FindControlAs(CControlUI& parent, const CDuiString& name) {
  return detail::Checked<T>(detail::FindBelow(parent, name), name, detail::LookupKind::kRequired);
}

// As FindControlAs inside `parent`, for a control a layout may lack by design.
template <typename T = CControlUI>
T* FindOptionalControlAs(const CPaintManagerUI* manager, CControlUI* parent, const CDuiString& name) {
  return detail::Lookup<T>(manager, parent, name, detail::LookupKind::kOptional);
}

}  // namespace lumvey::ui
