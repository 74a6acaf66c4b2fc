#include "platform/lazy/lazy_library.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tandro::platform {

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "tandro: %s\n", what ? what : "a library could not be loaded");
    std::abort();
}

} // namespace

void* LazyLibrary::symbol(const char* name) {
    std::call_once(opened_, [this] {
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            fail(::dlerror());
    });
    // Only the library and what it depends on are searched, not the whole program.
    void* address = ::dlsym(handle_, name);
    if (!address)
        fail(::dlerror());
    return address;
}

} // namespace tandro::platform
