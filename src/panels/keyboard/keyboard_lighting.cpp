/*
 * KeyboardLighting connects the keyboard's lighting panel to the device object. Show fills the
 * panel's mode list and custom groups only when they differ from what it last filled, then shows
 * the device's current light and audio records. HandleRoute passes a notification, by its sender's
 * name, to HandleLight or HandleAudio. Each of those reads the device's current record, changes
 * the field that control stands for and commits it. A commit ends synchronisation, shows the
 * record on the panel, then hands it to the device, writing a trace line when the profile is not
 * saved.
 */
#include "panels/keyboard/keyboard_lighting.h"

#include <algorithm>

#include "panels/device_option.h"
#include "platform/trace/trace.h"

namespace lumvey::panels {
namespace {

// Starting the compare at 0 never throws; a string shorter than the prefix yields a shorter
// substring, so it compares unequal.
bool StartsWith(const std::wstring& s, std::wstring_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// Keeps at most kKeyboardCustomGroups area names. With none it numbers the groups from 1: were the
// limit 3 and areaNames empty, the result is {"1","2","3"}, and with five names it is the first
// three.
std::vector<std::wstring> CustomGroupNames(const std::vector<std::wstring>& areaNames) {
  std::vector<std::wstring> names(areaNames.begin(),
                                  areaNames.begin() + std::min<size_t>(areaNames.size(), kKeyboardCustomGroups));
  if (names.empty()) {
    for (int i = 1; i <= kKeyboardCustomGroups; ++i) names.push_back(std::to_wstring(i));
  }
  return names;
}

// Forgetting what the previous panel was filled with makes the next Show fill the new panel even
// if the lists are unchanged.
void KeyboardLighting::SetPanel(CLightControlUI* panel) {
  m_panel = panel;
  m_filledModes.clear();
  m_filledVisible.clear();
  m_filledGroups.clear();
  if (m_panel != nullptr) m_panel->SetDeviceKind(1, true);
}

void KeyboardLighting::Show() {
  if (m_panel == nullptr) return;
  // The keyboard reads its name lists when it connects; the panel may be shown before that.
  if (m_device.LightModes().names.empty()) m_device.LoadNameLists();
  const profiles::LightModeLists lists = m_device.LightModes();
  // Compared with the copies last filled, so repeated Show calls leave an unchanged mode list
  // alone.
  if (lists.names != m_filledModes || lists.visible != m_filledVisible) {
    m_panel->FillModeList(lists.names, lists.visible, kKeyboardLevelMax, kKeyboardLevelMax);
    m_filledModes = lists.names;
    m_filledVisible = lists.visible;
  }
  auto groups = CustomGroupNames(lists.areaNames);
  if (groups != m_filledGroups) {
    m_panel->FillCustomGroups(groups);
    m_filledGroups = std::move(groups);
  }
  // The records themselves are shown on every call, even when both lists were left as they were.
  m_panel->ShowLight(m_device.GetLightSettings());
  m_panel->ShowAudioLight(m_device.GetAudioLight());
}

void KeyboardLighting::SelectCustomGroup(int group) {
  if (m_panel != nullptr) m_panel->SelectCustomGroup(group);
}

// Audio routes reach only HandleAudio. Lighting routes try the light controls first and then the
// audio ones; false means no name matched.
bool KeyboardLighting::HandleRoute(const Route& route, const ui::TNotifyUI& msg) {
  if (m_panel == nullptr || msg.pSender == nullptr) return false;
  const std::wstring name = msg.pSender->GetName();
  if (route.target == RouteTarget::kAudioLighting) return HandleAudio(name);
  if (route.target != RouteTarget::kLightingPanel) return false;
  return HandleLight(name) || HandleAudio(name);
}

// Every manual change ends synchronisation: the device's flag is turned off, and the option's
// indicator too when an option is attached.
void KeyboardLighting::StopSynchronisation() {
  m_device.SetLightSync(false);
  if (m_option != nullptr) m_option->SetSynchronised(false);
}

// Returns true for a name it knows even when nothing changes, such as an out-of-range mode or a
// deselected option. It returns false for any other name, so HandleAudio can try it.
bool KeyboardLighting::HandleLight(const std::wstring& name) {
  CLightControlUI& panel = *m_panel;
  profiles::LightInfoRecord light = m_device.GetLightSettings();
  auto colour = [&](Rgb8 c) {
    light.Red = c.r;
    light.Green = c.g;
    light.Blue = c.b;
    light.MultiColor = 0;  // a chosen colour ends seven-colour cycling
  };
  if (name == L"light_combo_modeSelect") {
    const int mode = panel.Mode();
    // A mode outside 0..255 cannot fit the byte field, so the notification is consumed without any
    // change.
    if (mode < 0 || mode > 255) return true;
    light.SelectItem = static_cast<uint8_t>(mode);
  } else if (name == L"deng_light_slider") {
    // A slider value above kKeyboardLevelMax is stored as kKeyboardLevelMax, and a negative one as
    // 0.
    light.Light = static_cast<uint8_t>(std::clamp(panel.Brightness(), 0, kKeyboardLevelMax));
  } else if (name == L"deng_speed_slider") {
    light.Speed = static_cast<uint8_t>(std::clamp(panel.Speed(), 0, kKeyboardLevelMax));
  } else if (name == L"deng_FXL_check" || name == L"deng_FXR_check") {
    const bool first = name == L"deng_FXL_check";
    // The option that lost its selection to the other one changes nothing.
    if (!(first ? panel.FirstDirection() : panel.SecondDirection())) return true;
    light.Fx = first ? 1 : 0;
  } else if (name == L"deng_7color_check") {
    light.MultiColor = panel.SevenColour() ? 1 : 0;
  } else if (name == L"deng_Color_Pallet") {
    colour(panel.PaletteColour());
  } else if (StartsWith(name, L"color_option_")) {
    colour(panel.SwatchColour(name));
  } else if (name == L"deng_edit_R" || name == L"deng_edit_G" || name == L"deng_edit_B") {
    // Only the channel named by the edit's last letter takes the new value. With a record of
    // (10,20,30) and 200 typed in deng_edit_G, the colour becomes (10,200,30), and seven-colour
    // cycling is turned off.
    const uint8_t value = panel.TakeEdit(name);
    const Rgb8 now{light.Red, light.Green, light.Blue};
    colour({name.back() == L'R' ? value : now.r, name.back() == L'G' ? value : now.g,
            name.back() == L'B' ? value : now.b});
  } else if (name == L"light_combo_ZZCCmodeSelect") {
    const int mode = panel.SecondListMode();
    if (mode < 0 || mode > 255) return true;
    light.ZZCCLedMode = static_cast<uint8_t>(mode);
  } else if (name == L"light_combo_custommodeSelect") {
    const int group = panel.CustomGroup();
    // A group outside 0..kKeyboardCustomGroups-1 is ignored. Otherwise the profile's group is set
    // before the record names it.
    if (group < 0 || group >= kKeyboardCustomGroups) return true;
    // The keyboard's custom mode first: the profile's group, whose colours mode 20 then loads.
    m_device.Profile().SetCustomLightGroup(group);
    light.CustomGroup = static_cast<uint8_t>(group);
  } else if (name == L"custom_bright_color_btn" || name == L"custom_off_color_btn") {
    // Only records the choice on the device. Nothing is committed, so synchronisation is left as
    // it is.
    m_device.SetCustomColourChoice(name == L"custom_bright_color_btn" ? 1 : 0);
    return true;
  } else {
    return false;
  }
  CommitLight(light);
  return true;
}

bool KeyboardLighting::HandleAudio(const std::wstring& name) {
  CLightControlUI& panel = *m_panel;
  profiles::AudioLightRecord audio = m_device.GetAudioLight();
  // Writes whichever colour the panel has chosen, foreground or background. Only a foreground
  // colour clears the seven-colour flags.
  auto colour = [&](Rgb8 c) {
    if (panel.AudioForeground()) {
      audio.FgColorR = c.r;
      audio.FgColorG = c.g;
      audio.FgColorB = c.b;
      audio.SevenColorFlags = 0;
    } else {
      audio.BkColorR = c.r;
      audio.BkColorG = c.g;
      audio.BkColorB = c.b;
    }
  };
  if (name == L"light_combo_audiomodeSelect") {
    const int mode = panel.AudioMode();
    if (mode < 0 || mode > 255) return true;
    audio.AudioMode = static_cast<uint8_t>(mode);
  } else if (name == L"deng_7audiocolor_check") {
    audio.SevenColorFlags = panel.AudioSevenColour() ? 1 : 0;
  } else if (name == L"audio_FgColor_check" || name == L"audio_BkColor_check") {
    const bool foreground = name == L"audio_FgColor_check";
    // Skips the notification from the option that just lost its selection, so only the newly
    // chosen target sets ColorTypeFlags.
    if (!(foreground ? panel.AudioForeground() : !panel.AudioForeground())) return true;
    audio.ColorTypeFlags = foreground ? 1 : 0;
  } else if (name == L"deng_audioColor_Pallet") {
    colour(panel.AudioPaletteColour());
  } else if (StartsWith(name, L"audiocolor_option_")) {
    colour(panel.SwatchColour(name));
  } else if (name == L"deng_audioedit_R" || name == L"deng_audioedit_G" || name == L"deng_audioedit_B") {
    const uint8_t value = panel.TakeEdit(name);
    const bool fg = panel.AudioForeground();
    Rgb8 now = fg ? Rgb8{audio.FgColorR, audio.FgColorG, audio.FgColorB}
                  : Rgb8{audio.BkColorR, audio.BkColorG, audio.BkColorB};
    (name.back() == L'R' ? now.r : name.back() == L'G' ? now.g : now.b) = value;
    colour(now);
  } else if (name == L"Close_bkColor_btn") {
    // Turns the background black whatever the panel's foreground/background choice is.
    audio.BkColorR = audio.BkColorG = audio.BkColorB = 0;
  } else {
    return false;
  }
  CommitAudio(audio);
  return true;
}

void KeyboardLighting::CommitLight(const profiles::LightInfoRecord& light) {
  StopSynchronisation();
  m_panel->ShowLight(light);
  if (!m_device.ChangeLight(light).saved) trace::Write(L"lighting panel: the profile could not be saved");
}

void KeyboardLighting::CommitAudio(const profiles::AudioLightRecord& audio) {
  StopSynchronisation();
  m_panel->ShowAudioLight(audio);
  if (!m_device.ChangeAudioLight(audio).saved) trace::Write(L"lighting panel: the profile could not be saved");
}

void KeyboardLighting::OnKeysSelected(std::span<const int> positions) {
  // Does nothing unless keys were picked and the light mode is per-key colour. The second argument
  // is true only when a panel exists and has a custom group selected.
  if (positions.empty() || m_device.GetLightSettings().SelectItem != devices::kPerKeyColourMode) return;
  m_device.StoreCustomKeyColours(positions, m_panel != nullptr && m_panel->CustomGroup() >= 0);
  m_device.PushLightFrame();
}

}  // namespace lumvey::panels
