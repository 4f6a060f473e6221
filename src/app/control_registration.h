#pragma once
// Registers the program's own control classes with the toolkit's control factory under
// their class names, so that a layout may name them too (the main window's builder callback
// makes them by their short tags).
namespace lumvey::app {

void RegisterProgramControls();

}  // namespace lumvey::app
