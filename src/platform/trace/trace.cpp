/*
 * Routes trace text to an installed sink, or else to standard error as UTF-8 when the environment
 * asks; g_hasSink lets Write and Enabled skip the mutex while no sink is set.
 */
#include "platform/trace/trace.h"

#include "platform/text/utf8.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace lumvey::trace {
namespace {

std::mutex g_mutex;
Sink g_sink;
std::atomic<bool> g_hasSink{false};

bool EnvEnabled() {
  static const bool enabled = [] {
    const char* v = std::getenv("LUMVEY_TRACE");
    // Any set, non-empty value other than "0" turns tracing on; the variable is read only once.
    return v != nullptr && std::strcmp(v, "0") != 0 && *v != '\0';
  }();
  return enabled;
}

}  // namespace

bool Enabled() { return g_hasSink.load(std::memory_order_relaxed) || EnvEnabled(); }

void Write(std::wstring_view text) {
  if (g_hasSink.load(std::memory_order_acquire)) {
    std::lock_guard lock(g_mutex);
    // Rechecked under the lock, as SetSink may have cleared the sink since the flag was read.
    if (g_sink) {
      g_sink(text);
      return;
    }
  }
  if (EnvEnabled()) {
    std::string line = text::ToUtf8(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

Sink SetSink(Sink sink) {
  std::lock_guard lock(g_mutex);
  Sink previous = std::move(g_sink);
  g_sink = std::move(sink);
  g_hasSink.store(static_cast<bool>(g_sink), std::memory_order_release);
  return previous;
}

}  // namespace lumvey::trace
