// The mouse's DPI stages, polling rate and pointer settings on its page. A stage or polling
// change goes into the profile, which is saved, and the settings block goes to the mouse at
// once; the pointer speed, precision, scrolling and double-click time live in the profile
// only (they are neither sent to the mouse nor applied to the system).
#include <algorithm>
#include <string>

#include "devices/mouse_dpi.h"
#include "panels/mouse/mouse_page.h"
#include "platform/trace/trace.h"
#include "ui/edit.h"
#include "ui/option.h"
#include "ui/slider.h"

namespace lumvey::panels {
namespace {

// The active stage's slider shows the first thumb, every other stage's slider the second.
constexpr wchar_t kActiveThumb[] = L"file='Control/SliderBar1_Thumb.png'";
constexpr wchar_t kStageThumb[] = L"file='Control/SliderBar2_Thumb.png'";

// For example Indexed(L"DPI_slider_", 2) gives "DPI_slider_2"; all stage and polling controls are
// found this way.
std::wstring Indexed(const wchar_t* prefix, int i) { return prefix + std::to_wstring(i); }

}  // namespace

void CMousePageUI::SendSettings() {
  // Only the saved flag of the result is looked at; a failed save is traced and nothing is shown.
  const devices::ChangeResult r = m_device.SaveAndSendSettings();
  if (!r.saved) trace::Write(L"mouse page: the profile could not be saved");
}

void CMousePageUI::ShowStageValue(int stage, int value) {
  const devices::DpiInfo dpi = m_device.Dpi();
  if (auto* slider = FindPageControlAs<ui::CSliderUI>(Indexed(L"DPI_slider_", stage))) {
    // The slider holds sensor steps, and its maximum follows the sensor's largest stage only when
    // that is known (above 0); the edit shows the same value converted to DPI.
    if (dpi.largestStage > 0) slider->SetMaxValue(dpi.largestStage);
    slider->SetValue(value);
  }
  if (auto* edit = FindPageControlAs<ui::CEditUI>(Indexed(L"DPI_edit_", stage))) {
    edit->SetText(std::to_wstring(devices::StageToDpi(dpi, value)));
  }
}

void CMousePageUI::ShowActiveStage(int active) {
  for (int i = 0; i < devices::kMouseDpiStages; ++i) {
    // Walks every stage so only the one at active is marked; an active index out of range marks
    // none.
    const bool on = i == active;
    if (auto* slider = FindPageControlAs<ui::CSliderUI>(Indexed(L"DPI_slider_", i))) {
      slider->SetThumbImage(on ? kActiveThumb : kStageThumb);
    }
    // The active stage cannot be switched off.
    if (auto* check = FindPageControl(Indexed(L"DPI_enable_check_", i))) check->SetEnabled(!on);
    if (auto* option = FindPageControlAs<ui::COptionUI>(Indexed(L"DPI_select_check_", i))) option->Selected(on, false);
  }
}

void CMousePageUI::ShowStageEnabled(int stage, bool enabled) {
  if (auto* check = FindPageControlAs<ui::COptionUI>(Indexed(L"DPI_enable_check_", stage))) check->Selected(enabled, false);
  // The row follows its check, with everything in it.
  if (auto* row = FindPageControl(Indexed(L"DPI_layout_", stage))) {
    // A std::function lets the lambda call itself, so the enabled state reaches every nested
    // control of the row, however deep.
    std::function<void(ui::CControlUI*)> enable = [&](ui::CControlUI* c) {
      c->SetEnabled(enabled);
      if (auto* container = static_cast<ui::IContainerUI*>(c->GetInterface(L"IContainer"))) {
        for (int k = 0; k < container->GetCount(); ++k) enable(container->GetItemAt(k));
      }
    };
    enable(row);
  }
}

void CMousePageUI::ShowMouseSettings() {
  const auto stages = m_device.Stages();
  for (int i = 0; i < devices::kMouseDpiStages; ++i) {
    const bool exists = static_cast<size_t>(i) < stages.size();
    const profiles::DpiStageRecord s = exists ? stages[static_cast<size_t>(i)] : profiles::DpiStageRecord{};
    // A stage the profile lacks is shown from a default-constructed record.
    ShowStageEnabled(i, s.StageActive != 0);
    ShowStageValue(i, s.StageDPIX);
    if (auto* colour = FindPageControl(Indexed(L"DPI_color_option_", i))) {
      // Colour packed opaque as 0xFFRRGGBB: red 255, green 128, blue 0 gives 0xFFFF8000.
      colour->SetBkColor(0xFF000000u | (uint32_t{s.StageColorR} << 16) | (uint32_t{s.StageColorG} << 8) | s.StageColorB);
    }
  }
  ShowActiveStage(m_device.ActiveStage());
  const devices::MouseSystemStages sys = m_device.System();
  // A polling index with no matching option selects nothing.
  if (auto* option = FindPageControlAs<ui::COptionUI>(Indexed(L"polling_rate_option_", sys.PollingIndex))) {
    option->Selected(true, false);
  }
  if (auto* slider = FindPageControlAs<ui::CSliderUI>(L"pointer_speed_slider")) slider->SetValue(sys.MouseSpeed);
  if (auto* check = FindPageControlAs<ui::COptionUI>(L"pointer_precision_check")) {
    check->Selected(sys.PointerPrecision != 0, false);
  }
  if (auto* check = FindPageControlAs<ui::COptionUI>(L"scrolls_page_check")) check->Selected(sys.ScorllPage != 0, false);
  if (auto* slider = FindPageControlAs<ui::CSliderUI>(L"scroll_speed_slider")) slider->SetValue(sys.WheelScorlllinse);
  if (auto* slider = FindPageControlAs<ui::CSliderUI>(L"double_click_slider")) slider->SetValue(sys.DoubleClickTime);
}

bool CMousePageUI::HandleSettingsRoute(const Route& route, ui::TNotifyUI& msg) {
  // Returns true for every control name handled below, even for notification types it ignores, and
  // false for a name it does not handle.
  if (msg.pSender == nullptr) return false;
  const std::wstring name = msg.pSender->GetName();
  // The index comes from the route only when it has a prefix; otherwise -1, which fails every
  // range check below.
  const int i = route.prefix ? route.index : -1;
  const bool stageIndex = i >= 0 && i < devices::kMouseDpiStages;
  auto selected = [&] {
    auto* option = dynamic_cast<ui::COptionUI*>(msg.pSender);
    return option != nullptr && option->IsSelected();
  };
  auto sliderValue = [&] {
    auto* slider = dynamic_cast<ui::CProgressUI*>(msg.pSender);
    // A negative slider value, or a sender that is no progress control, reads as 0.
    return slider != nullptr ? std::max(0, slider->GetValue()) : 0;
  };
  auto stageAt = [&](int index) {
    const auto stages = m_device.Stages();
    return static_cast<size_t>(index) < stages.size() ? stages[static_cast<size_t>(index)] : profiles::DpiStageRecord{};
  };
  // A stage's value in sensor steps; with X and Y linked both axes take it.
  auto setStageValue = [&](int index, int value) {
    profiles::DpiStageRecord s = stageAt(index);
    const devices::DpiInfo dpi = m_device.Dpi();
    // With a largest stage of 160 a value of 200 is stored as 160; with the largest stage unknown
    // the bound is 0xFFFF. The slider and edit are redrawn with the bounded value.
    const int bounded = std::clamp(value, 0, dpi.largestStage > 0 ? int{dpi.largestStage} : 0xFFFF);
    s.StageDPIX = static_cast<uint16_t>(bounded);
    if (s.StageXY == 0) s.StageDPIY = s.StageDPIX;
    m_device.SetStage(index, s);
    ShowStageValue(index, bounded);
  };

  if (name.starts_with(L"DPI_enable_check_") && stageIndex) {
    // Only a change of check state is acted on; the stage is stored, its row redrawn and the
    // settings sent.
    if (msg.sType != ui::notify::kSelectChanged) return true;
    profiles::DpiStageRecord s = stageAt(i);
    s.StageActive = selected() ? 1 : 0;
    m_device.SetStage(i, s);
    ShowStageEnabled(i, s.StageActive != 0);
    SendSettings();
    return true;
  }
  if (name.starts_with(L"DPI_select_check_") && stageIndex) {
    if (msg.sType != ui::notify::kSelectChanged || !selected()) return true;  // the option that lost it
    m_device.SetActiveStage(i);
    ShowActiveStage(i);
    // Every stage takes its slider's value again; a stage the profile lacks is added.
    for (int k = 0; k < devices::kMouseDpiStages; ++k) {
      if (auto* slider = FindPageControlAs<ui::CSliderUI>(Indexed(L"DPI_slider_", k))) setStageValue(k, slider->GetValue());
    }
    SendSettings();
    return true;
  }
  // Like the stage select, only the option that becomes selected acts.
  if (name.starts_with(L"polling_rate_option_") && i >= 0 && i < devices::kMousePollingRates) {
    if (msg.sType != ui::notify::kSelectChanged || !selected()) return true;
    m_device.SetPollingIndex(i);
    SendSettings();
    return true;
  }
  if (name.starts_with(L"DPI_slider_") && stageIndex) {
    // Dragging changes only the text; the stage is stored and sent when the value settles
    // (kValueChanged).
    if (msg.sType == ui::notify::kMoveValueChanged) {
      // While dragging only the DPI text follows the thumb.
      if (auto* edit = FindPageControlAs<ui::CEditUI>(Indexed(L"DPI_edit_", i))) {
        edit->SetText(std::to_wstring(devices::StageToDpi(m_device.Dpi(), sliderValue())));
      }
      return true;
    }
    if (msg.sType != ui::notify::kValueChanged) return true;
    setStageValue(i, sliderValue());
    SendSettings();
    return true;
  }
  if (name.starts_with(L"DPI_edit_") && stageIndex) {
    // The typed DPI is applied only when the edit loses focus, converted to sensor steps and then
    // bounded like a slider value.
    if (msg.sType != ui::notify::kKillFocus) return true;
    setStageValue(i, devices::DpiTextToStage(m_device.Dpi(), msg.pSender->GetText()));
    SendSettings();
    return true;
  }
  // The pointer settings: kept in the profile only.
  devices::MouseSystemStages sys = m_device.System();
  if (name == L"pointer_speed_slider") {
    sys.MouseSpeed = static_cast<uint16_t>(std::min(sliderValue(), 0xFFFF));
  } else if (name == L"pointer_precision_check") {
    sys.PointerPrecision = selected() ? 1 : 0;
  } else if (name == L"scrolls_page_check") {
    sys.ScorllPage = selected() ? 1 : 0;
  } else if (name == L"scroll_speed_slider") {
    sys.WheelScorlllinse = static_cast<uint16_t>(std::min(sliderValue(), 0xFFFF));
    // Choosing lines ends scrolling by pages.
    sys.ScorllPage = 0;
    if (auto* check = FindPageControlAs<ui::COptionUI>(L"scrolls_page_check")) check->Selected(false, false);
  } else if (name == L"double_click_slider") {
    sys.DoubleClickTime = static_cast<uint16_t>(std::min(sliderValue(), 0xFFFF));
  } else {
    // An unknown name is not handled here and leaves the profile untouched.
    return false;
  }
  m_device.SetSystemStages(sys);
  // Committed without SaveAndSendSettings, so nothing goes to the mouse; a failed save is traced
  // and the notification still counts as handled.
  if (!m_device.CommitProfile()) trace::Write(L"mouse page: the profile could not be saved");
  return true;
}

}  // namespace lumvey::panels
