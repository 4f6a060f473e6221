#pragma once
// The program's low-level keyboard hook: one function that sees every key press and release
// the host delivers to a skinned window before the window (and so its controls) does. It
// runs on the window thread. Returning true swallows the key; false lets it through.
#include <functional>

#include "ui/ui_event.h"

namespace lumvey::ui {

using KeyboardHook = std::function<bool(const InputEvent& key)>;

// Installs `hook` in place of the one set before; an empty function removes it.
void SetKeyboardHook(KeyboardHook hook);
bool KeyboardHookSet();
// Window thread: offers a key event (kKeyDown / kKeyUp) to the hook; true = swallowed.
bool OfferToKeyboardHook(const InputEvent& key);

}  // namespace lumvey::ui
