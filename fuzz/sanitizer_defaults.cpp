// Sanitizer defaults built into every fuzz target, so a run by hand behaves
// like the sanitizer job: any UBSan report stops the run, and LeakSanitizer
// ignores the small block SDL allocates the first time it records an error
// (its per-thread error buffer, kept for the life of the process). libSDL2
// carries no symbols here, so the suppression names the library.

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }
