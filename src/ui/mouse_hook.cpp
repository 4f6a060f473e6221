#include "ui/mouse_hook.h"

namespace lumvey::ui {
namespace {

MouseButtonHook& Hook() {
  static MouseButtonHook hook;
  return hook;
}

}  // namespace

void SetMouseButtonHook(MouseButtonHook hook) { Hook() = std::move(hook); }

bool MouseButtonHookSet() { return static_cast<bool>(Hook()); }

void OfferToMouseButtonHook(const CPaintManagerUI& manager, const InputEvent& button) {
  if (button.type != InputType::kButtonDown && button.type != InputType::kButtonUp &&
      button.type != InputType::kDoubleClick) {
    return;
  }
  // A copy: the hook may replace itself (the stop button removes it).
  if (MouseButtonHook hook = Hook()) hook(manager, button);
}

}  // namespace lumvey::ui
