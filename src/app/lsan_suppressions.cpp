// LeakSanitizer's built-in suppressions for the program (read by the sanitizer runtime when
// present; unused in normal builds). Fontconfig, which Qt uses to find fonts, keeps a parsed
// configuration for the life of the process, and libdbus keeps its connection's state until
// exit. Only allocations made inside those libraries are suppressed; ours are still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
