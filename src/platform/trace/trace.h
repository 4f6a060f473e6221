#pragma once
// The trace channel: where the program writes its diagnostics (every command packet and
// answer, short notes such as "放弃灯光数据"). Off by default; LUMVEY_TRACE=1 sends it to
// standard error. Tests install a sink to capture it.
#include <functional>
#include <string>
#include <string_view>

namespace lumvey::trace {

using Sink = std::function<void(std::wstring_view)>;

// Writes one text to the channel (no line end is added; standard error gets one).
void Write(std::wstring_view text);

// True when something listens: callers may skip building costly texts otherwise.
bool Enabled();

// Replaces the sink (an empty function restores the default). Returns the previous one.
Sink SetSink(Sink sink);

}  // namespace lumvey::trace
