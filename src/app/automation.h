#pragma once
// The program's side of org.lumvey.Automation: end-to-end tests click, type and read
// controls exactly as a user's input would reach them. A control is looked up in the modal
// message box first, then in the selected device page, then in the whole main window; a
// hidden, disabled or covered control refuses, as it would refuse a user.
#include <functional>
#include <string>

#include "platform/ipc/automation_target.h"

namespace lumvey::ui {
class CControlUI;
class CPaintManagerUI;
}  // namespace lumvey::ui

namespace lumvey::app {

class CMainWnd;

class MainWindowAutomation final : public ipc::IAutomationTarget {
 public:
  // `screenshot` renders the main window into a PNG file (the Qt host does it).
  MainWindowAutomation(CMainWnd& window, std::function<bool(const std::string&)> screenshot)
      : m_window(window), m_screenshot(std::move(screenshot)) {}

  ipc::AutomationReply Click(const std::string& control) override;
  ipc::AutomationReply SelectItem(const std::string& control, int32_t index) override;
  ipc::AutomationReply SetSelected(const std::string& control, bool on) override;
  ipc::AutomationReply SetText(const std::string& control, const std::string& text) override;
  ipc::AutomationReply SetValue(const std::string& control, int32_t value) override;
  ipc::AutomationReply Text(const std::string& control) override;
  ipc::AutomationReply IsVisible(const std::string& control) override;
  ipc::AutomationReply IsSelected(const std::string& control) override;
  ipc::AutomationReply Value(const std::string& control) override;
  ipc::AutomationReply Screenshot(const std::string& path) override;
  ipc::AutomationReply Key(const std::string& evdevKeyName, bool down) override;
  ipc::AutomationReply Quit() override;
  ipc::AutomationReply AnswerFileDialog(const std::string& path) override;
  ipc::AutomationReply RightClick(const std::string& control) override;
  ipc::AutomationReply ControlLookups() override;

 private:
  struct Found {
    ui::CControlUI* control = nullptr;
    ui::CPaintManagerUI* manager = nullptr;
  };
  Found Find(const std::string& name) const;
  // The control under its own centre must be the control (or inside it): not hidden,
  // disabled or covered by an overlay.
  ipc::AutomationReply Reachable(const Found& found, const std::string& name) const;
  void ClickAt(const Found& found) const;

  CMainWnd& m_window;
  std::function<bool(const std::string&)> m_screenshot;
};

}  // namespace lumvey::app
