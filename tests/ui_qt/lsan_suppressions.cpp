// LeakSanitizer's built-in suppressions for this test program (read by the sanitizer
// runtime when present; unused in normal builds). Fontconfig, which Qt uses to find fonts,
// keeps a parsed configuration for the life of the process and never frees it. Only
// allocations made inside that library are suppressed; our own code is still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
