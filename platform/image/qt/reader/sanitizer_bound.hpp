#pragma once
// Included once, by a reading process's main file.

// Sanitized, the reader has no memory bound of the kernel's (a sanitizer's shadow memory stands far past it):
// its sanitizer ends it past a few times the bound instead. Its leak check is left out: at its exit it would
// trace the reader from a process of its own, which the reader's confinement refuses.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "hard_rss_limit_mb=4096:detect_leaks=0";
}
#elif defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "hard_rss_limit_mb=4096";
}
#endif
