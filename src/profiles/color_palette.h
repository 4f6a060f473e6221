#pragma once
// The colour selection window's palette: "color_option_info.config" in the user's data
// folder, with a factory copy of the same name in the defaults folder. 20 preset colours
// ("color_option_0".."19") and 20 user slots ("collect_color_option_0".."19"); colours
// are 0xAARRGGBB written as eight upper-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumvey::profiles {

inline constexpr int kPaletteSize = 20;
inline constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

struct PaletteSlot {
  uint32_t color = 0;     // the colour the slot shows
  std::wstring userData;  // "1" for a slot that holds a colour
};

// What the window shows after a load. An entry without a stored colour is nullopt: its
// button keeps the colour of the window layout.
struct PaletteView {
  std::array<std::optional<uint32_t>, kPaletteSize> presets;
  std::optional<int> presetSelect;
  std::array<std::optional<PaletteSlot>, kPaletteSize> slots;
  std::optional<int> slotSelect;
};

inline std::wstring PaletteFileName() { return L"color_option_info.config"; }

// Reads the user's palette; when that yields nothing, reads the factory copy and writes
// it to the user's path. A user slot with a colour shows it only when its "UserData" is
// "1", else opaque white.
PaletteView LoadPalette(std::wstring_view userPath, std::wstring_view defaultPath);

// Re-reads the user's file and replaces the presets (or the user slots) with their
// selected index, keeping the rest of the file.
[[nodiscard]] bool SavePalettePresets(std::wstring_view userPath, const std::array<uint32_t, kPaletteSize>& colors,
                        int selected);
[[nodiscard]] bool SavePaletteSlots(std::wstring_view userPath, const std::array<PaletteSlot, kPaletteSize>& slots,
                      int selected);

// "FFFF0000" -> 0xFFFF0000. Reads leading hexadecimal digits, as a C conversion would;
// nothing readable gives 0.
uint32_t ParseHexColor(std::wstring_view text);

}  // namespace lumvey::profiles
