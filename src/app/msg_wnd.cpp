/*
 * Runs the program's modal message box. Show resolves the text and title keys through the resource
 * manager's language texts, creates and centres the skinned popup, and marks it as the current box
 * while ShowModal runs. It then turns IDOK into 1 and any other result into 0. InitWindow fills
 * the labels and hides cancel for the confirm-only layout, and Notify closes the box on its three
 * buttons.
 */
#include "app/msg_wnd.h"

#include "platform/trace/trace.h"
#include "ui/button.h"
#include "ui/control_lookup.h"
#include "ui/label.h"
#include "ui/resource_manager.h"

namespace lumvey::app {
namespace {

// The box inside its ShowModal call; Current() returns it.
CMsgWnd* g_current = nullptr;

std::wstring Resolve(const std::wstring& key) {
  const auto* text = ui::CResourceManager::GetInstance()->FindText(key);
  return text != nullptr ? *text : key;
}

}  // namespace

CMsgWnd* CMsgWnd::Current() { return g_current; }

int CMsgWnd::Show(msg::Hwnd owner, const std::wstring& textKey, MsgButtons buttons, int dpi,
                  const std::wstring& titleKey) {
  CMsgWnd box(Resolve(textKey), titleKey.empty() ? L"" : Resolve(titleKey), buttons);
  // A window that cannot be created reports 0, the same answer as cancel.
  if (!box.Create(owner, L"msgwnd", ui::UI_WS_POPUP, ui::UI_WS_EX_TOOLWINDOW)) return 0;
  if (ui::CPaintManagerUI::IsValidDPI(dpi)) {
    box.GetPaintManager()->SetDPI(dpi);
  } else {
    trace::Write(L"MSG_WND DPI SET ERROR");
  }
  box.CenterWindow();
  // The outer box is kept so that nested Show calls give it back once the inner box closes.
  CMsgWnd* outer = g_current;
  g_current = &box;
  const unsigned result = box.ShowModal();
  g_current = outer;
  return result == ui::IDOK ? 1 : 0;
}

void CMsgWnd::InitWindow() {
  // Without a title key the skin's own title text stays.
  if (auto* title = ui::FindControlAs<ui::CLabelUI>(m_pm, L"MessageTitle"); title != nullptr && !m_title.empty()) title->SetText(m_title);
  if (auto* text = ui::FindControlAs<ui::CLabelUI>(m_pm, L"MessageText")) text->SetText(m_text);
  if (auto* cancel = ui::FindControlAs<ui::CButtonUI>(m_pm, L"cancel_btn")) cancel->SetVisible(m_buttons == MsgButtons::kConfirmCancel);
}

void CMsgWnd::Notify(ui::TNotifyUI& msg) {
  if (msg.sType == ui::notify::kClick && msg.pSender != nullptr) {
    const auto& name = msg.pSender->GetName();
    // Confirm closes with IDOK, which is the only result that Show turns into 1.
    if (name == L"confirm_btn") return Close(ui::IDOK);
    if (name == L"cancel_btn" || name == L"closebtn") return Close(ui::IDCANCEL);
  }
  WindowImplBase::Notify(msg);
}

}  // namespace lumvey::app
