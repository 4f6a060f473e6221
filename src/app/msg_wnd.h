#pragma once
// The program's message box: a modal skinned window ("XML_MSG") over its owner showing a
// language text ("message_text_" and a number) with confirm, or confirm and cancel.
#include <string>

#include "ui/window_impl_base.h"

namespace lumvey::app {

enum class MsgButtons { kConfirm, kConfirmCancel };

class CMsgWnd final : public ui::WindowImplBase {
 public:
  // Shows the box and waits for it: 1 for "confirm_btn", 0 for "cancel_btn" or "closebtn".
  // `dpi` is one of 48, 72, 96, 120, 144, 168, 192; any other value keeps the scale and
  // writes the trace "MSG_WND DPI SET ERROR". A key that the language has no text for is
  // shown as it is (a text already resolved, such as a formatted count).
  static int Show(msg::Hwnd owner, const std::wstring& textKey, MsgButtons buttons, int dpi = 96,
                  const std::wstring& titleKey = L"");

  // The box being shown now, for automation (null when none).
  static CMsgWnd* Current();

  void Notify(ui::TNotifyUI& msg) override;

 protected:
  ui::CDuiString GetWindowClassName() const override { return L"msgwnd"; }
  ui::CDuiString GetSkinFile() override { return L"XML_MSG"; }
  void InitWindow() override;

 private:
  CMsgWnd(std::wstring text, std::wstring title, MsgButtons buttons)
      : m_text(std::move(text)), m_title(std::move(title)), m_buttons(buttons) {}
  std::wstring m_text, m_title;
  MsgButtons m_buttons;
};

}  // namespace lumvey::app
