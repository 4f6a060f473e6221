#pragma once
// CLightControlUI: the lighting panel of a device page (root tag "LightControl" of
// LightControl.xml). It shows the device's light record and audio light record, takes the
// mode list with its slider maxima, and enables, disables, shows and hides its groups by the
// layout table of the device kind and mode. It holds no light state of its own: the page
// reads the values back from it, writes them into the device and shows the result again.
#include <cstdint>
#include <string>
#include <vector>

#include "panels/light_layout.h"
#include "profiles/profile_records.h"
#include "ui/control_lookup.h"
#include "ui/layouts.h"

namespace lumvey::panels {

using profiles::AudioLightRecord;
using profiles::LightInfoRecord;

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// What one of the panel's controls changed in the light or audio light record.
struct LightControlRead {
  enum Edit {
    kNotMine,  // not a control of this record
    kNone,     // the panel's, but nothing changes (an option losing its selection, a bad value)
    kChanged,  // the record was changed
  };
  Edit edit = kNotMine;
  // The custom group list chose this group (the record's CustomGroup is set too).
  int customGroup = -1;
  // A custom colour choice button: 1 the current colour, 0 off (the record is unchanged).
  int customChoice = -1;
};

class CLightControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr wchar_t kInterface[] = L"LightControl";

  ui::CDuiString GetClass() const override { return L"LightControlUI"; }
  void* GetInterface(const ui::CDuiString& name) override;

  // 1 keyboard, 2 mouse, 3 mouse pad, 7 headset (4, 5 have layouts too); syncCapable: the
  // device takes part in synchronised lighting ("deng_same_mode" may be shown).
  void SetDeviceKind(int kind, bool syncCapable);
  int DeviceKind() const { return m_kind; }

  // One item per mode (fixed height 30, text and user data the name key, hidden when its flag
  // is false), and the maxima of the brightness and speed sliders.
  void FillModeList(const std::vector<std::wstring>& names, const std::vector<bool>& visible, int maxBrightness,
                    int maxSpeed);
  // The custom colour groups of mode 20, by name key.
  void FillCustomGroups(const std::vector<std::wstring>& names);

  void ShowLight(const LightInfoRecord& light);
  // Shows the foreground colour (with its seven-colour check) when the foreground is the
  // colour being edited, else the background; audio mode 3 has no colours to edit.
  void ShowAudioLight(const AudioLightRecord& audio);
  void ApplyLayout(int mode);
  const LightLayout& Layout() const { return m_layout; }
  void ShowColourInEdits(Rgb8 colour);
  void ShowAudioColourInEdits(Rgb8 colour);
  void SelectCustomGroup(int group);

  // ---- a control's value into the records (the one place that maps controls to fields) ----
  // Brightness and speed are kept within 0..levelMax, the custom group below customGroups.
  LightControlRead ReadLightControl(const std::wstring& name, LightInfoRecord& light, int levelMax,
                                    int customGroups);
  LightControlRead ReadAudioControl(const std::wstring& name, AudioLightRecord& audio);

  // ---- the values the user chose ----
  int Mode() const;
  int Brightness() const;
  int Speed() const;
  bool FirstDirection() const;   // "deng_FXL_check"
  bool SecondDirection() const;  // "deng_FXR_check"
  bool SevenColour() const;
  Rgb8 PaletteColour() const;
  // The edit's value by the 0..255 rule; the edit shows the value it stands for when it
  // held anything else ("300" shows "255", "" shows "0").
  uint8_t TakeEdit(const std::wstring& name);
  // The background colour of a swatch ("color_option_N", "audiocolor_option_N").
  Rgb8 SwatchColour(const std::wstring& name) const;
  int SecondListMode() const;
  int CustomGroup() const;
  int AudioMode() const;
  bool AudioSevenColour() const;
  bool AudioForeground() const;  // "audio_FgColor_check" (else the background is edited)
  Rgb8 AudioPaletteColour() const;

 private:
  ui::CControlUI* Part(const std::wstring& name) const;
  template <typename T>
  T* PartAs(const std::wstring& name) const {
    return ui::FindControlAs<T>(GetManager(), const_cast<CLightControlUI*>(this), name);
  }
  void Enable(const std::wstring& name, bool on) const;
  void Show(const std::wstring& name, bool on) const;
  void Select(const std::wstring& name, bool on) const;
  bool Selected(const std::wstring& name) const;
  void SelectComboItem(const std::wstring& name, int index) const;
  int ComboIndex(const std::wstring& name) const;
  void FillCombo(const std::wstring& name, const std::vector<std::wstring>& names) const;

  int m_kind = 1;
  bool m_syncCapable = true;
  LightLayout m_layout;
  bool m_audioColours = true;
};

}  // namespace lumvey::panels
