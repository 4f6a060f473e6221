/*
 * Builds the macro image the keyboard keeps in its macro memory from library macros. The used
 * macro numbers are resolved through the folder's macro.config to .mac files. The image length is
 * computed first, and the image is built only when that length fits the device's capacity and the
 * 16-bit header fields.
 */
#include "devices/macro_image.h"

#include "profiles/basic_profile.h"
#include "profiles/macro_library.h"
#include "devices/profile_names.h"

namespace lumvey::devices {
namespace {

// Writes the value little-endian and drops bits above 16, so callers check ranges first.
void Put16(std::vector<uint8_t>& out, size_t at, size_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

size_t MacroImageLength(std::span<const std::vector<MacroEvent>> macros) {
  // Two macros of 3 and 0 events give 16 + 4 + (4 + 12) + (4 + 0) = 40 bytes.
  size_t total = kMacroImageHeader + 2 * macros.size();
  for (const auto& events : macros) total += 4 + 4 * events.size();
  return total;
}

std::optional<std::vector<uint8_t>> BuildMacroImage(std::span<const std::vector<MacroEvent>> macros) {
  const size_t total = MacroImageLength(macros);
  if (total > 0xFFFF || macros.size() > 0xFFFF) return std::nullopt;
  std::vector<uint8_t> image(total, 0);  // one allocation of exactly the image's length
  Put16(image, 0, kMacroImageMagic);
  Put16(image, 2, total);
  Put16(image, 4, macros.size());
  // Blocks start right after the offset table. Each block's event count is at its start, its 2
  // reserved bytes stay zero, and its events follow from block + 4; with two macros, the first
  // block is at 20 and its events start at 24. The length counts 4 bytes per encoded event.
  size_t block = kMacroImageHeader + 2 * macros.size();
  for (size_t m = 0; m < macros.size(); ++m) {
    Put16(image, kMacroImageHeader + 2 * m, block);
    Put16(image, block, macros[m].size());
    size_t at = block + 4;
    for (const MacroEvent& e : macros[m]) {
      const auto bytes = EncodeMacroEventForDevice(e);
      for (uint8_t b : bytes) image[at++] = b;
    }
    block = at;
  }
  return image;
}

std::vector<std::vector<MacroEvent>> LoadUsedMacros(const std::wstring& dataFolder, std::span<const int> used) {
  const auto items = ReadMacroItems(dataFolder + L"macro.config");
  std::vector<std::vector<MacroEvent>> macros;
  macros.reserve(used.size());
  for (int n : used) {
    // A bad number or an unusable file stem gives an empty macro, so the result stays aligned with
    // `used`.
    if (n < 0 || static_cast<size_t>(n) >= items.size() || !IsSafeFileStem(items[n].guid)) {
      macros.emplace_back();
      continue;
    }
    macros.push_back(LoadMacroFile(dataFolder + items[n].guid + L".mac"));
  }
  return macros;
}

int MacroLibrarySize(const std::wstring& dataFolder) {
  return static_cast<int>(ReadMacroItems(dataFolder + L"macro.config").size());
}

PreparedMacros PrepareMacros(const std::wstring& dataFolder, std::span<const int> used, size_t capacity) {
  PreparedMacros p;
  p.capacity = capacity;
  if (used.empty() || ReadMacroItems(dataFolder + L"macro.config").empty()) return p;
  p.nothingToSend = false;
  const auto macros = LoadUsedMacros(dataFolder, used);
  p.length = MacroImageLength(macros);
  if (p.Fits()) p.image = BuildMacroImage(macros);
  return p;
}

int EventsTooMany(size_t imageLength, size_t capacity) {
  if (imageLength <= capacity) return 0;
  // The overflow bytes are divided by the 4 bytes of an event, plus one: 140 bytes in 128 gives 12
  // / 4 + 1 = 4.
  return static_cast<int>((imageLength - capacity) / 4 + 1);
}

}  // namespace lumvey::devices
