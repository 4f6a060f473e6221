/*
 * Registers every message name of the program once per process and keeps the resulting numbers in
 * one function-local static, which all callers share. The initialising lambda runs on the first
 * call, and the language runs that initialisation once even when several threads call at the same
 * moment. Later calls return the stored numbers without registering anything again. The game
 * numbers are filled by index, so game[i] belongs to kGameMessageNames[i].
 */
#include "platform/messages/app_messages.h"

#include "platform/messages/registered_messages.h"

namespace lumvey::msg {

const AppMessageNumbers& AppMessages() {
  static const AppMessageNumbers numbers = [] {
    AppMessageNumbers n;
    n.softwareId = RegisterWindowMessage(kSoftwareIdMessageName);
    n.relayToSettings = RegisterWindowMessage(kRelayToSettingsMessageName);
    n.lightControlAnnounce = RegisterWindowMessage(kLightControlAnnounceMessageName);
    n.lightControlRequest = RegisterWindowMessage(kLightControlRequestMessageName);
    n.workToolQuery = RegisterWindowMessage(kWorkToolQueryMessageName);
    n.audioCapture = RegisterWindowMessage(kAudioCaptureMessageName);

    n.hookKeySingleKey = RegisterWindowMessage(kHookKeySingleKeyName);
    n.hookKeyHitKey = RegisterWindowMessage(kHookKeyHitKeyName);
    n.hookKeyKbMacro = RegisterWindowMessage(kHookKeyKbMacroName);
    n.hookKeyMsMacro = RegisterWindowMessage(kHookKeyMsMacroName);
    n.hookKeyKbMacroSingle = RegisterWindowMessage(kHookKeyKbMacroSingleName);
    n.hookKeyKbMacroPrevious = RegisterWindowMessage(kHookKeyKbMacroPreviousName);
    n.hookKeyKbMacroLater = RegisterWindowMessage(kHookKeyKbMacroLaterName);
    n.hookMouSingleKey = RegisterWindowMessage(kHookMouSingleKeyName);
    n.hookMouHitKey = RegisterWindowMessage(kHookMouHitKeyName);
    n.hookMouKbMacro = RegisterWindowMessage(kHookMouKbMacroName);
    n.hookMouMsMacro = RegisterWindowMessage(kHookMouMsMacroName);
    n.hookKeyMsMacroSingle = RegisterWindowMessage(kHookKeyMsMacroSingleName);
    n.hookKeyMsMacroPrevious = RegisterWindowMessage(kHookKeyMsMacroPreviousName);
    n.hookKeyMsMacroLater = RegisterWindowMessage(kHookKeyMsMacroLaterName);

    n.mouseRButtonDown = RegisterWindowMessage(kMouseRButtonDownName);
    n.mouseLButtonUp = RegisterWindowMessage(kMouseLButtonUpName);
    n.mouseLButtonDown = RegisterWindowMessage(kMouseLButtonDownName);
    n.mouseRButtonUp = RegisterWindowMessage(kMouseRButtonUpName);
    n.mouseMove = RegisterWindowMessage(kMouseMoveName);

    // The bound comes from the name array, which has the same size (four) as game, so every index
    // stays in range.
    for (std::size_t i = 0; i < kGameMessageNames.size(); ++i) {
      n.game[i] = RegisterWindowMessage(kGameMessageNames[i]);
    }
    return n;
  }();
  // The reference points at the static and stays valid for the rest of the process.
  return numbers;
}

}  // namespace lumvey::msg
