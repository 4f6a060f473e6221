#pragma once
// What end-to-end tests can ask of a running program through org.lumvey.Automation: the
// program implements this interface (every call goes through the control's own input
// handling), automation_service.h serves it on the bus. Controls are named as in the skin.
#include <cstdint>
#include <string>
#include <variant>

namespace lumvey::ipc {

// ok == false: the call was refused, `error` says why (a hidden or disabled control, an
// unknown name). `value` carries the answer of the reading calls.
struct AutomationReply {
  bool ok = true;
  std::string error;
  std::variant<std::monostate, bool, int32_t, std::string> value;
};

class IAutomationTarget {
 public:
  virtual ~IAutomationTarget() = default;
  virtual AutomationReply Click(const std::string& control) = 0;
  virtual AutomationReply SelectItem(const std::string& control, int32_t index) = 0;
  virtual AutomationReply SetSelected(const std::string& control, bool on) = 0;
  virtual AutomationReply SetText(const std::string& control, const std::string& text) = 0;
  virtual AutomationReply SetValue(const std::string& control, int32_t value) = 0;
  virtual AutomationReply Text(const std::string& control) = 0;         // value: string
  virtual AutomationReply IsVisible(const std::string& control) = 0;    // value: bool
  virtual AutomationReply IsSelected(const std::string& control) = 0;   // value: bool
  virtual AutomationReply Value(const std::string& control) = 0;        // value: int32_t
  virtual AutomationReply Screenshot(const std::string& path) = 0;      // value: bool
  virtual AutomationReply Key(const std::string& evdevKeyName, bool down) = 0;
  virtual AutomationReply Quit() = 0;
  // The next file dialog returns path without showing (empty: it is cancelled).
  virtual AutomationReply AnswerFileDialog(const std::string& path) {
    return AutomationReply{false, "file dialogs cannot be answered here", {}};
  }
  // A right click (a control's menu); programs without menus refuse it.
  virtual AutomationReply RightClick(const std::string& control) { return {false, "no right click", {}}; }
  // Every control name the program's code has asked for so far, one line each (value: string;
  // the program's own format, see ui/control_lookup.h).
  virtual AutomationReply ControlLookups() { return {false, "no record of control lookups", {}}; }
};

}  // namespace lumvey::ipc
