/*
 * Routes notifications either to a pump registered under the message's virtual-window name or to
 * this pump's own handlers. The lookup stops at the first handler that takes the message:
 * HandleNotify first, then the first matching OnNotify entry.
 */
#include "ui/notify_pump.h"

#include "ui/control.h"

namespace lumvey::ui {

bool CNotifyPump::AddVirtualWnd(const CDuiString& name, CNotifyPump* pump) {
  // An empty name, a null pump or this pump itself is rejected.
  if (name.empty() || !pump || pump == this) return false;
  // emplace leaves an existing entry untouched, so registering a second pump under a taken name
  // returns false.
  return m_virtualWnds.emplace(name, pump).second;
}

bool CNotifyPump::RemoveVirtualWnd(const CDuiString& name) { return m_virtualWnds.erase(name) > 0; }

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  // An unknown virtual-window name falls back to this pump's own handlers.
  if (!msg.sVirtualWnd.empty()) {
    auto it = m_virtualWnds.find(msg.sVirtualWnd);
    if (it != m_virtualWnds.end()) {
      it->second->LoopDispatch(msg);
      return;
    }
  }
  LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  if (HandleNotify(msg)) return true;
  const CDuiString sender = msg.pSender ? msg.pSender->GetName() : CDuiString();
  // A copy: a handler may register more handlers.
  std::vector<Entry> handlers = m_handlers;
  for (const Entry& e : handlers) {
    // Only the first matching entry runs. Sender-specific entries are inserted ahead of the
    // catch-alls of their type, so they win.
    if (e.type != msg.sType || (!e.sender.empty() && e.sender != sender)) continue;
    e.handler(msg);
    return true;
  }
  return false;
}

void CNotifyPump::OnNotify(const CDuiString& type, Handler handler) {
  m_handlers.push_back({type, {}, std::move(handler)});
}

void CNotifyPump::OnNotify(const CDuiString& type, const CDuiString& senderName, Handler handler) {
  // Handlers for one sender come before the catch-all ones of the same type.
  auto at = std::find_if(m_handlers.begin(), m_handlers.end(),
                         [&](const Entry& e) { return e.type == type && e.sender.empty(); });
  // For example, with [click:any] registered, adding click for "ok" gives [click:"ok", click:any].
  m_handlers.insert(at, {type, senderName, std::move(handler)});
}

}  // namespace lumvey::ui
