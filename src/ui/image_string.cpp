/*
 * Turns a skin image string into ImageAttributes: text without '=' is taken whole as the file
 * name; otherwise each pair from ParseAttributeList sets one field by lower-case key, and a later
 * duplicate overrides an earlier one.
 */
#include "ui/image_string.h"

#include <algorithm>

#include "ui/attribute_values.h"

namespace lumvey::ui {

ImageAttributes ParseImageString(const CDuiString& text) {
  ImageAttributes image;
  if (text.find(L'=') == CDuiString::npos) {
    image.file = text;
    return image;
  }
  for (const auto& [key, value] : ParseAttributeList(text)) {
    CDuiString k = ToLower(key);
    if (k == L"file" || k == L"res") {
      image.file = value;
    } else if (k == L"source") {
      image.source = ParseRect(value);
    } else if (k == L"dest") {
      image.dest = ParseRect(value);
    } else if (k == L"corner") {
      image.corner = ParseRect(value);
    } else if (k == L"mask") {
      image.mask = ParseColor(value);
    } else if (k == L"fade") {
      // Clamped, so "300" gives 255 and "-5" gives 0.
      image.fade = static_cast<std::uint8_t>(std::clamp(ParseInt(value, 255), 0, 255));
    } else if (k == L"hole") {
      image.hole = ParseBool(value);
    } else if (k == L"xtiled") {
      image.xtiled = ParseBool(value);
    } else if (k == L"ytiled") {
      image.ytiled = ParseBool(value);
    }
  }
  return image;
}

}  // namespace lumvey::ui
