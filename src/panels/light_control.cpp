/*
 * Maps the lighting panel's named controls to the fields of a light record and an audio light
 * record, in both directions. ShowLight and ShowAudioLight push record values into combos,
 * sliders, options, edits and palettes. ReadLightControl and ReadAudioControl take the one control
 * named by a notification, write its value back into the record and report whether it changed.
 * Every control is looked up by name on each call through Part and PartAs, and a missing control
 * is skipped or read as zero, black or -1. ApplyLayout enables and shows groups from
 * LightLayoutFor for the kind stored by SetDeviceKind, so SetDeviceKind has to come first.
 */
#include "panels/light_control.h"

#include <algorithm>
#include <string_view>

#include "platform/trace/trace.h"
#include "ui/color_palette.h"
#include "ui/combo.h"
#include "ui/control_lookup.h"
#include "ui/list.h"
#include "ui/option.h"
#include "ui/paint_manager.h"
#include "ui/slider.h"

namespace lumvey::panels {
namespace {

// Row height of each item that FillModeList and FillCombo add.
constexpr int kModeItemHeight = 30;

// Packs a colour with an alpha byte of 0xFF and red, green and blue in the next three bytes, so
// {0x12, 0x34, 0x56} gives 0xFF123456.
ui::UiColor Opaque(Rgb8 c) { return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }
// The reverse of Opaque: each cast to uint8_t keeps only the low byte of its shift, so the alpha
// byte is dropped and 0x80123456 gives {0x12, 0x34, 0x56}.
Rgb8 FromColour(ui::UiColor c) {
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

// Enabling a group enables what is in it too, so a disabled group takes no clicks.
void EnableTree(ui::CControlUI* control, bool on) {
  control->SetEnabled(on);
  // Any control that answers to the container interface passes the same state to each child,
  // recursively down the whole subtree.
  if (auto* container = static_cast<ui::IContainerUI*>(control->GetInterface(L"IContainer"))) {
    for (int i = 0; i < container->GetCount(); ++i) EnableTree(container->GetItemAt(i), on);
  }
}

// True when s begins with prefix; an s shorter than the prefix compares unequal, so the result is
// false.
bool StartsWith(const std::wstring& s, std::wstring_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// Writes the value of the control called name into light and tells the caller what happened. A
// name that is not one of these controls returns the default, kNotMine, and leaves light
// untouched; most branches fall through to the final kChanged.
LightControlRead CLightControlUI::ReadLightControl(const std::wstring& name, LightInfoRecord& light, int levelMax,
                                                   int customGroups) {
  using R = LightControlRead;
  // Every colour source (palette, swatch or RGB edit) writes all three channels together, which is
  // why an edit of one channel rebuilds the other two from the record.
  auto colour = [&](Rgb8 c) {
    light.Red = c.r;
    light.Green = c.g;
    light.Blue = c.b;
    light.MultiColor = 0;  // a chosen colour ends seven-colour cycling
  };
  // Combo indices outside a byte, including -1 for no selection, give kNone and leave the field as
  // it was.
  auto mode = [](int m, uint8_t& field) {
    if (m < 0 || m > 255) return R{R::kNone};
    field = static_cast<uint8_t>(m);
    return R{R::kChanged};
  };
  if (name == L"light_combo_modeSelect") return mode(Mode(), light.SelectItem);
  if (name == L"light_combo_ZZCCmodeSelect") return mode(SecondListMode(), light.ZZCCLedMode);
  if (name == L"deng_light_slider") {
    // Clamped to 0..levelMax before the byte cast: with levelMax 4, a slider at 7 stores 4, and a
    // negative value stores 0.
    light.Light = static_cast<uint8_t>(std::clamp(Brightness(), 0, levelMax));
  } else if (name == L"deng_speed_slider") {
    light.Speed = static_cast<uint8_t>(std::clamp(Speed(), 0, levelMax));
  } else if (name == L"deng_FXL_check" || name == L"deng_FXR_check") {
    // Both direction options report a click; Fx becomes 1 for the first option and 0 for the
    // second.
    const bool first = name == L"deng_FXL_check";
    // The option that lost its selection to the other one changes nothing.
    if (!(first ? FirstDirection() : SecondDirection())) return {R::kNone};
    light.Fx = first ? 1 : 0;
  } else if (name == L"deng_7color_check") {
    light.MultiColor = SevenColour() ? 1 : 0;
  } else if (name == L"deng_Color_Pallet") {
    colour(PaletteColour());
  } else if (StartsWith(name, L"color_option_")) {
    colour(SwatchColour(name));
  } else if (name == L"deng_edit_R" || name == L"deng_edit_G" || name == L"deng_edit_B") {
    // TakeEdit may rewrite the edit's text. The parsed byte replaces only the channel named by the
    // last letter: deng_edit_G with the record at (10, 20, 30) and text 200 gives (10, 200, 30).
    const uint8_t value = TakeEdit(name);
    Rgb8 now{light.Red, light.Green, light.Blue};
    (name.back() == L'R' ? now.r : name.back() == L'G' ? now.g : now.b) = value;
    colour(now);
  } else if (name == L"light_combo_custommodeSelect") {
    const int group = CustomGroup();
    // The group must be below customGroups, and -1 for no selection is refused too; the chosen
    // group is also returned, so the caller need not read the record.
    if (group < 0 || group >= customGroups) return {R::kNone};
    light.CustomGroup = static_cast<uint8_t>(group);
    return {R::kChanged, group};
  } else if (name == L"custom_bright_color_btn" || name == L"custom_off_color_btn") {
    // These buttons change no field: customChoice carries 1 for the bright button and 0 for the
    // off button, and customGroup stays at -1.
    return {R::kNone, -1, name == L"custom_bright_color_btn" ? 1 : 0};
  } else {
    return {};
  }
  return {R::kChanged};
}

// Follows the same protocol as ReadLightControl for the audio light record. Colours go to the
// foreground or the background triple, depending on which colour option is selected at the time of
// the call.
LightControlRead CLightControlUI::ReadAudioControl(const std::wstring& name, AudioLightRecord& audio) {
  using R = LightControlRead;
  // Only a foreground colour clears SevenColorFlags; setting the background leaves the flag as it
  // was.
  auto colour = [&](Rgb8 c) {
    if (AudioForeground()) {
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
    const int mode = AudioMode();
    // -1 for no selection and anything above a byte give kNone.
    if (mode < 0 || mode > 255) return {R::kNone};
    audio.AudioMode = static_cast<uint8_t>(mode);
  } else if (name == L"deng_7audiocolor_check") {
    audio.SevenColorFlags = AudioSevenColour() ? 1 : 0;
  } else if (name == L"audio_FgColor_check" || name == L"audio_BkColor_check") {
    const bool foreground = name == L"audio_FgColor_check";
    // Both options notify. Only the one whose name matches the current selection writes
    // ColorTypeFlags, so the option losing its selection returns kNone.
    if (foreground != AudioForeground()) return {R::kNone};
    audio.ColorTypeFlags = foreground ? 1 : 0;
  } else if (name == L"deng_audioColor_Pallet") {
    colour(AudioPaletteColour());
  } else if (StartsWith(name, L"audiocolor_option_")) {
    colour(SwatchColour(name));
  } else if (name == L"deng_audioedit_R" || name == L"deng_audioedit_G" || name == L"deng_audioedit_B") {
    const uint8_t value = TakeEdit(name);
    const bool fg = AudioForeground();
    // The triple being edited is read before the change; one channel is replaced and the whole
    // triple is stored again through colour.
    Rgb8 now = fg ? Rgb8{audio.FgColorR, audio.FgColorG, audio.FgColorB}
                  : Rgb8{audio.BkColorR, audio.BkColorG, audio.BkColorB};
    (name.back() == L'R' ? now.r : name.back() == L'G' ? now.g : now.b) = value;
    colour(now);
  } else if (name == L"Close_bkColor_btn") {
    // Clears only the background triple; the foreground and its flags stay.
    audio.BkColorR = audio.BkColorG = audio.BkColorB = 0;
  } else {
    return {};
  }
  return {R::kChanged};
}

void* CLightControlUI::GetInterface(const ui::CDuiString& name) {
  // Answers this panel's own interface name with itself, so lookups that cast by interface can
  // find it; other names go to the base layout.
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

ui::CControlUI* CLightControlUI::Part(const std::wstring& name) const {
  // FindControlAs takes a non-const root, hence the const_cast in this const accessor.
  return ui::FindControlAs(GetManager(), const_cast<CLightControlUI*>(this), name);
}

void CLightControlUI::Enable(const std::wstring& name, bool on) const {
  // A missing control is ignored; a found one changes together with its whole subtree through
  // EnableTree.
  if (auto* c = Part(name)) EnableTree(c, on);
}

void CLightControlUI::Show(const std::wstring& name, bool on) const {
  if (auto* c = Part(name)) c->SetVisible(on);
}

void CLightControlUI::Select(const std::wstring& name, bool on) const {
  if (auto* o = PartAs<ui::COptionUI>(name)) o->Selected(on, false);
}

bool CLightControlUI::Selected(const std::wstring& name) const {
  const auto* o = PartAs<ui::COptionUI>(name);
  // A missing option reads as not selected.
  return o != nullptr && o->IsSelected();
}

void CLightControlUI::SelectComboItem(const std::wstring& name, int index) const {
  auto* combo = PartAs<ui::CComboUI>(name);
  if (combo == nullptr) return;
  // An index outside the items, such as -1 or a record value past the end of the list, leaves the
  // current selection as it is.
  if (index >= 0 && index < combo->GetCount()) combo->SelectItem(index, false, false);
}

int CLightControlUI::ComboIndex(const std::wstring& name) const {
  const auto* combo = PartAs<ui::CComboUI>(name);
  // -1 when the combo is missing.
  return combo != nullptr ? combo->GetCurSel() : -1;
}

void CLightControlUI::FillCombo(const std::wstring& name, const std::vector<std::wstring>& names) const {
  auto* combo = PartAs<ui::CComboUI>(name);
  if (combo == nullptr) return;
  // The selected index is kept across the refill and restored only if the new list is long enough:
  // a selection of 5 is lost when names has 3 entries.
  const int selected = combo->GetCurSel();
  combo->RemoveAll();
  for (const std::wstring& key : names) {
    auto* item = new ui::CListLabelElementUI;
    item->SetFixedHeight(kModeItemHeight);
    item->SetText(key);
    item->SetUserData(key);
    combo->Add(item);
  }
  if (selected >= 0 && selected < combo->GetCount()) combo->SelectItem(selected, false, false);
}

void CLightControlUI::SetDeviceKind(int kind, bool syncCapable) {
  // m_kind chooses the table in ApplyLayout, so this call must come before the first ApplyLayout
  // or ShowLight for the device.
  m_kind = kind;
  m_syncCapable = syncCapable;
  // Only keyboards have custom groups, the second list and audio lighting.
  if (kind != 1) {
    // Nothing is re-shown here for a keyboard; ApplyLayout shows these groups from the layout's
    // custom and list2 flags.
    Show(L"lightcustom_layout", false);
    Show(L"light_combo_ZZCCmodeSelectLayout", false);
  }
}

void CLightControlUI::FillModeList(const std::vector<std::wstring>& names, const std::vector<bool>& visible,
                                   int maxBrightness, int maxSpeed) {
  auto* combo = PartAs<ui::CComboUI>(L"light_combo_modeSelect");
  if (combo != nullptr) {
    combo->RemoveAll();
    for (size_t i = 0; i < names.size(); ++i) {
      auto* item = new ui::CListLabelElementUI;
      item->SetFixedHeight(kModeItemHeight);
      item->SetText(names[i]);
      item->SetUserData(names[i]);
      // A visible vector shorter than names hides the items past its end.
      item->SetVisible(i < visible.size() && visible[i]);
      combo->Add(item);
    }
  }
  // Negative maxima become 0.
  if (auto* s = PartAs<ui::CProgressUI>(L"deng_light_slider")) s->SetMaxValue(std::max(0, maxBrightness));
  if (auto* s = PartAs<ui::CProgressUI>(L"deng_speed_slider")) s->SetMaxValue(std::max(0, maxSpeed));
}

void CLightControlUI::FillCustomGroups(const std::vector<std::wstring>& names) {
  FillCombo(L"light_combo_custommodeSelect", names);
}

void CLightControlUI::ShowLight(const LightInfoRecord& light) {
  // An out-of-range record value leaves its combo as it was, because SelectComboItem refuses it.
  SelectComboItem(L"light_combo_modeSelect", light.SelectItem);
  if (auto* s = PartAs<ui::CProgressUI>(L"deng_light_slider")) s->SetValue(light.Light);
  if (auto* s = PartAs<ui::CProgressUI>(L"deng_speed_slider")) s->SetValue(light.Speed);
  // Any Fx other than 1 selects the second direction; the two options are always set to opposite
  // states.
  Select(L"deng_FXL_check", light.Fx == 1);
  Select(L"deng_FXR_check", light.Fx != 1);
  Select(L"deng_7color_check", light.MultiColor != 0);
  const Rgb8 colour{light.Red, light.Green, light.Blue};
  ShowColourInEdits(colour);
  if (auto* p = PartAs<ui::CColorPaletteUI>(L"deng_Color_Pallet")) p->SetSelectColor(Opaque(colour));
  if (auto* b = Part(L"deng_colordp_btn")) b->SetBkColor(Opaque(colour));
  SelectComboItem(L"light_combo_custommodeSelect", light.CustomGroup);
  SelectComboItem(L"light_combo_ZZCCmodeSelect", light.ZZCCLedMode);
  // The layout follows the mode just shown, so the enabled groups match the record rather than
  // what the combo held before.
  ApplyLayout(light.SelectItem);
}

void CLightControlUI::ShowColourInEdits(Rgb8 c) {
  if (auto* e = Part(L"deng_edit_R")) e->SetText(std::to_wstring(c.r));
  if (auto* e = Part(L"deng_edit_G")) e->SetText(std::to_wstring(c.g));
  if (auto* e = Part(L"deng_edit_B")) e->SetText(std::to_wstring(c.b));
  if (auto* b = Part(L"deng_colordp_btn")) b->SetBkColor(Opaque(c));
}

void CLightControlUI::ShowAudioColourInEdits(Rgb8 c) {
  if (auto* e = Part(L"deng_audioedit_R")) e->SetText(std::to_wstring(c.r));
  if (auto* e = Part(L"deng_audioedit_G")) e->SetText(std::to_wstring(c.g));
  if (auto* e = Part(L"deng_audioedit_B")) e->SetText(std::to_wstring(c.b));
  if (auto* b = Part(L"deng_audiocolordp_btn")) b->SetBkColor(Opaque(c));
}

void CLightControlUI::ShowAudioLight(const AudioLightRecord& audio) {
  SelectComboItem(L"light_combo_audiomodeSelect", audio.AudioMode);
  // Any non-zero ColorTypeFlags means the foreground is the colour being edited.
  const bool foreground = audio.ColorTypeFlags != 0;
  Select(L"audio_FgColor_check", foreground);
  Select(L"audio_BkColor_check", !foreground);
  const Rgb8 colour = foreground ? Rgb8{audio.FgColorR, audio.FgColorG, audio.FgColorB}
                                 : Rgb8{audio.BkColorR, audio.BkColorG, audio.BkColorB};
  // The seven-colour check applies only to the foreground; it is cleared and hidden when the
  // background is shown.
  Select(L"deng_7audiocolor_check", foreground && audio.SevenColorFlags != 0);
  Show(L"deng_7audiocolor_check", foreground);
  ShowAudioColourInEdits(colour);
  if (auto* p = PartAs<ui::CColorPaletteUI>(L"deng_audioColor_Pallet")) p->SetSelectColor(Opaque(colour));
  // Audio mode 3 has no colours to edit.
  m_audioColours = audio.AudioMode != 3;
  // m_audioColours is kept so that a later ApplyLayout applies the same rule; here it is combined
  // with colourRow from the last layout applied.
  Enable(L"light_audiocolor_layout", m_audioColours && m_layout.colourRow);
  Enable(L"audiocolorpallet_layout", m_audioColours && m_layout.colourRow);
}

void CLightControlUI::ApplyLayout(int mode) {
  // The current layout is passed as previous. Only kind 5 reads it, to keep its Dir and Sync
  // flags.
  m_layout = LightLayoutFor(m_kind, mode, m_layout);
  const LightLayout& l = m_layout;
  // The colour row holds the seven-colour check, the colour and palette groups and the audio
  // colours: it goes first, and what is inside it is enabled only when it is.
  Enable(L"light_color_layout", l.colourRow);
  Enable(L"lighteffect_layout", l.effect);
  Enable(L"deng_7color_check", l.seven && l.colourRow);
  Enable(L"deng_color_layout", l.colour && l.colourRow);
  Enable(L"colorpallet_layout", l.palette && l.colourRow);
  Enable(L"light_audiocolor_layout", m_audioColours && l.colourRow);
  Enable(L"audiocolorpallet_layout", m_audioColours && l.colourRow);
  Enable(L"deng_light_layout", l.bright);
  Enable(L"deng_speed_layout", l.speed);
  Enable(L"deng_fx_layout", l.dir);
  // The speed group has an enabled flag and a shown flag, set independently: keyboard mode 17
  // leaves it enabled but hidden.
  Show(L"deng_speed_layout", l.speedShown);
  Show(L"lightcustom_layout", l.custom);
  Show(L"light_combo_ZZCCmodeSelectLayout", l.list2);
  Show(L"light_combo_AudiomodeSelectLayout", l.audio);
  // The sync control appears only when both the table and the device allow it.
  Show(L"deng_same_mode", l.sync && m_syncCapable);
  // The texts are the layout's language keys; modes without their own texts keep the LightLayout
  // defaults.
  if (auto* first = Part(L"deng_FXL_check")) first->SetText(std::wstring(l.firstDirectionText));
  if (auto* second = Part(L"deng_FXR_check")) second->SetText(std::wstring(l.secondDirectionText));
  if (auto* tabs = PartAs<ui::CTabLayoutUI>(L"light_color_tablayout")) tabs->SelectItem(l.tab);
  // The tab buttons follow the tab shown.
  Select(l.tab == 0 ? L"light_color_tab_0" : L"light_color_tab_1", true);
}

void CLightControlUI::SelectCustomGroup(int group) { SelectComboItem(L"light_combo_custommodeSelect", group); }

int CLightControlUI::Mode() const { return ComboIndex(L"light_combo_modeSelect"); }

int CLightControlUI::Brightness() const {
  const auto* s = PartAs<ui::CProgressUI>(L"deng_light_slider");
  // 0 when the slider is missing.
  return s != nullptr ? s->GetValue() : 0;
}

int CLightControlUI::Speed() const {
  const auto* s = PartAs<ui::CProgressUI>(L"deng_speed_slider");
  return s != nullptr ? s->GetValue() : 0;
}

bool CLightControlUI::FirstDirection() const { return Selected(L"deng_FXL_check"); }
bool CLightControlUI::SecondDirection() const { return Selected(L"deng_FXR_check"); }
bool CLightControlUI::SevenColour() const { return Selected(L"deng_7color_check"); }

Rgb8 CLightControlUI::PaletteColour() const {
  const auto* p = PartAs<ui::CColorPaletteUI>(L"deng_Color_Pallet");
  // Black when the palette is missing.
  return p != nullptr ? FromColour(p->GetSelectColor()) : Rgb8{};
}

uint8_t CLightControlUI::TakeEdit(const std::wstring& name) {
  ui::CControlUI* edit = Part(name);
  // 0 when the edit is missing.
  if (edit == nullptr) return 0;
  std::wstring shown;
  const uint8_t value = ParseColourEdit(edit->GetText(), &shown);
  // The edit is rewritten only when ParseColourEdit reports a different canonical text, so " 42"
  // becomes "42" while "42" is left alone.
  if (!shown.empty()) edit->SetText(shown);
  return value;
}

Rgb8 CLightControlUI::SwatchColour(const std::wstring& name) const {
  const ui::CControlUI* swatch = Part(name);
  // A swatch's colour is its background colour with the alpha dropped; a missing swatch reads as
  // black.
  return swatch != nullptr ? FromColour(swatch->GetBkColor()) : Rgb8{};
}

int CLightControlUI::SecondListMode() const { return ComboIndex(L"light_combo_ZZCCmodeSelect"); }
int CLightControlUI::CustomGroup() const { return ComboIndex(L"light_combo_custommodeSelect"); }
int CLightControlUI::AudioMode() const { return ComboIndex(L"light_combo_audiomodeSelect"); }
bool CLightControlUI::AudioSevenColour() const { return Selected(L"deng_7audiocolor_check"); }
bool CLightControlUI::AudioForeground() const { return Selected(L"audio_FgColor_check"); }

Rgb8 CLightControlUI::AudioPaletteColour() const {
  const auto* p = PartAs<ui::CColorPaletteUI>(L"deng_audioColor_Pallet");
  return p != nullptr ? FromColour(p->GetSelectColor()) : Rgb8{};
}

}  // namespace lumvey::panels
