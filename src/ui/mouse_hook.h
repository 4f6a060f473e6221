#pragma once
// The program's low-level mouse hook: one function that sees every mouse button press and
// release a paint manager takes (from the host or from automation), before the controls
// do. It only watches: the press still reaches the controls (the user must be able to click
// the macro recorder's stop button). Window thread only.
#include <functional>

#include "ui/ui_event.h"

namespace lumvey::ui {

class CPaintManagerUI;

using MouseButtonHook = std::function<void(const CPaintManagerUI& manager, const InputEvent& button)>;

// Installs `hook` in place of the one set before; an empty function removes it.
void SetMouseButtonHook(MouseButtonHook hook);
bool MouseButtonHookSet();
// Offers a button press, double click or release to the hook.
void OfferToMouseButtonHook(const CPaintManagerUI& manager, const InputEvent& button);

}  // namespace lumvey::ui
