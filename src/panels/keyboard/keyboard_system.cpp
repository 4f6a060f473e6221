// The keyboard's system options on its page: Windows-key lock, W/arrow swap, six-key mode,
// repeat rate and delay, polling rate. Each change goes to the keyboard and into the profile.
#include <algorithm>
#include <string>

#include "panels/keyboard/keyboard_page.h"
#include "panels/page_captions.h"
#include "platform/trace/trace.h"
#include "ui/option.h"
#include "ui/resource_manager.h"
#include "ui/slider.h"

namespace lumvey::panels {
// Handles a click or change from a system option. It returns false only when the sender's name
// matches none of the handled controls, so the caller can route it elsewhere. Each handled change
// edits a copy of the stored stages and writes the whole set back.
bool CKeyboardPageUI::HandleSystemRoute(const Route& route, ui::TNotifyUI& msg) {
  const std::wstring name = msg.pSender != nullptr ? msg.pSender->GetName() : L"";
  devices::SystemStages s = m_device.System();
  auto selected = [&](const wchar_t* control) {
    auto* option = FindPageControlAs<ui::COptionUI>(control);
    return option != nullptr && option->IsSelected();
  };
  if (name == L"reset_repeat_btn") {
    // Reset only empties the repeat edit; nothing is sent or saved.
    if (auto* edit = FindPageControl(L"repeat_input_richedit")) edit->SetText(L"");
    return true;
  }
  if (name == L"winlockflag_option") s.WinFlag = selected(L"winlockflag_option") ? 1 : 0;
  else if (name == L"wflag_option") s.WFlag = selected(L"wflag_option") ? 1 : 0;
  else if (name == L"6flag_option") s.Key6Flag = selected(L"6flag_option") ? 1 : 0;
  else if (name == L"repeat_rate_slider") {
    if (auto* slider = FindPageControlAs<ui::CProgressUI>(L"repeat_rate_slider")) {
      // A negative slider value is stored as 0.
      s.Repeat = static_cast<uint16_t>(std::max(0, slider->GetValue()));
    }
  } else if (route.prefix && name.starts_with(L"repeat_delay_check_")) {
    if (!selected(name.c_str())) return true;  // the option that lost its selection
    // The route's index becomes the stage value directly, so option i stands for delay step i.
    s.RepeatDelay = static_cast<uint16_t>(route.index);
  } else if (route.prefix && name.starts_with(L"polling_rate_option_")) {
    if (!selected(name.c_str())) return true;
    // Option i likewise stores polling rate step i.
    s.PollingRate = static_cast<uint16_t>(route.index);
  } else {
    return false;
  }
  m_device.SetSystemStages(s);
  // A failed save is only traced; the controls are still redrawn below from the device's stages.
  if (!m_device.SaveAndSendSettings().saved) trace::Write(L"keyboard page: the profile could not be saved");
  ShowSystemSettings();
  return true;
}

// Redraws every system control from the device's stored stages, not from the controls themselves.
void CKeyboardPageUI::ShowSystemSettings() {
  const devices::SystemStages s = m_device.System();
  auto select = [&](const std::wstring& name, bool on) {
    if (auto* option = FindPageControlAs<ui::COptionUI>(name)) option->Selected(on, false);
  };
  select(L"winlockflag_option", s.WinFlag != 0);
  select(L"wflag_option", s.WFlag != 0);
  select(L"6flag_option", s.Key6Flag != 0);
  if (auto* slider = FindPageControlAs<ui::CProgressUI>(L"repeat_rate_slider")) slider->SetValue(s.Repeat);
  // Stored values above 3 select option 0. The label shows 250 ms per step, so delay 2 reads
  // 750ms.
  const int delay = s.RepeatDelay <= 3 ? s.RepeatDelay : 0;
  select(L"repeat_delay_check_" + std::to_wstring(delay), true);
  if (auto* label = FindPageControl(L"repeat_delay_time_label1")) {
    label->SetText(LanguageText(L"Repeat_Delay_Time") + std::to_wstring(250 * (delay + 1)) + L"ms");
  }
  // Polling rates above 3 likewise select option 0.
  const int rate = s.PollingRate <= 3 ? s.PollingRate : 0;
  select(L"polling_rate_option_" + std::to_wstring(rate), true);
}

}  // namespace lumvey::panels
