#pragma once
// Serves org.lumvey.Automation on the object of a ProgramBus while it lives:
//   Click(s)  SelectItem(si)  SetSelected(sb)  SetText(ss)  SetValue(si)
//   Text(s) -> s  IsVisible(s) -> b  IsSelected(s) -> b  Value(s) -> i
//   Screenshot(s) -> b  Key(sb)  Quit()  AnswerFileDialog(s)  RightClick(s)
//   ControlLookups() -> s  (every control name the code asked for, one line each)
// Each call runs on the bus's thread (the UI thread) and is forwarded to the target. A
// reply with ok == false becomes the D-Bus error kAutomationError with its text; texts
// longer than kMaxAutomationText are refused before they reach the target.
#include <memory>

#include "platform/ipc/automation_target.h"

namespace lumvey::ipc {

class ProgramBus;

class AutomationService {
 public:
  // The bus must own a name (a bus without one serves no object, and then nothing is
  // served) and outlive this service; so must the target.
  AutomationService(ProgramBus& bus, IAutomationTarget& target);
  ~AutomationService();
  AutomationService(const AutomationService&) = delete;
  AutomationService& operator=(const AutomationService&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace lumvey::ipc
