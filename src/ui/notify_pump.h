#pragma once
// CNotifyPump: routes a window's notifications. A notification whose sender belongs to a
// "virtual window" (the "virtualwnd" attribute of the sender or a parent) goes to the
// pump registered under that name; everything else is handled by this pump's handlers:
// the virtual HandleNotify, then any handler added with OnNotify for the type (and, if
// given, the sender's name).
#include <functional>
#include <map>
#include <vector>

#include "ui/ui_event.h"

namespace lumvey::ui {

class CNotifyPump {
 public:
  using Handler = std::function<void(TNotifyUI&)>;

  virtual ~CNotifyPump() = default;

  // The pump is not owned; remove it before it dies. False for a name already taken.
  bool AddVirtualWnd(const CDuiString& name, CNotifyPump* pump);
  bool RemoveVirtualWnd(const CDuiString& name);
  // Entry point: routes `msg` as described above.
  void NotifyPump(TNotifyUI& msg);
  // Runs this pump's own handlers; true when one took the notification.
  bool LoopDispatch(TNotifyUI& msg);

  void OnNotify(const CDuiString& type, Handler handler);
  void OnNotify(const CDuiString& type, const CDuiString& senderName, Handler handler);

 protected:
  // Override to handle notifications in code; true stops the lookup.
  virtual bool HandleNotify(TNotifyUI& msg) { return false; }

 private:
  struct Entry {
    CDuiString type;
    CDuiString sender;  // empty: any sender
    Handler handler;
  };
  std::map<CDuiString, CNotifyPump*> m_virtualWnds;
  std::vector<Entry> m_handlers;
};

}  // namespace lumvey::ui
