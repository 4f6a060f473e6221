#pragma once
// Image strings of the skin: either a bare file name ("common/btn.png") or attributes:
//   file='common/btn.png' source='0,0,40,24' corner='4,4,4,4' dest='2,2,22,22'
//   mask='#FFFF00FF' fade='128' hole='true' xtiled='true' ytiled='true'
// "res" is accepted as another word for "file". `dest` is relative to the control's
// top-left corner, in skin (96 DPI) pixels.
#include <optional>

#include "ui/ui_types.h"

namespace lumvey::ui {

struct ImageAttributes {
  CDuiString file;
  std::optional<UiRect> source;
  std::optional<UiRect> dest;
  UiRect corner;
  std::optional<UiColor> mask;
  std::uint8_t fade = 255;
  bool hole = false;
  bool xtiled = false;
  bool ytiled = false;
};

// Never fails: unknown keys are ignored, a string without a file gives an empty file.
ImageAttributes ParseImageString(const CDuiString& text);

}  // namespace lumvey::ui
