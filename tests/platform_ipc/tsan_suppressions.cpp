// ThreadSanitizer's built-in suppressions for this test program (read by the sanitizer
// runtime when present; unused in other builds). Qt, libdbus and GLib come uninstrumented
// from the distribution: the sanitizer sees their calls to malloc and the pthread functions
// but not the atomics around them, and reports Qt's hand-over between its D-Bus thread and
// ours as races (and libdbus's two connection locks as an inversion). Only the calls those
// libraries make themselves are ignored; every access made by our own code is still checked.
extern "C" const char* __tsan_default_suppressions() {
  return "deadlock:libdbus-1.so.3\n"
         "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6DBus.so.6\n"
         "called_from_lib:libdbus-1.so.3\n"
         "called_from_lib:libglib-2.0.so.0\n";
}
