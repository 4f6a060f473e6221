#include "ui/keyboard_hook.h"

namespace lumvey::ui {
namespace {

// Window-thread state only: the hook is set, called and removed on the window thread.
KeyboardHook& Hook() {
  static KeyboardHook hook;
  return hook;
}

}  // namespace

void SetKeyboardHook(KeyboardHook hook) { Hook() = std::move(hook); }

bool KeyboardHookSet() { return static_cast<bool>(Hook()); }

bool OfferToKeyboardHook(const InputEvent& key) {
  if (!Hook()) return false;
  // A copy: the hook may remove or replace itself while it runs (a captured key ends the
  // capture, say).
  const KeyboardHook hook = Hook();
  return hook(key);
}

}  // namespace lumvey::ui
