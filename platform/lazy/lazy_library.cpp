/*
 * Opens the library once, on first demand, and looks up its functions, turning loader failures
 * into a message or a Missing exception.
 */
#include "platform/lazy/lazy_library.hpp"

#include <dlfcn.h>

namespace tandro::platform {

bool LazyLibrary::available(std::string* why) {
    // Threads that ask together wait for one attempt. Its outcome is final: a failed open is not
    // tried again, and later asks get the saved message.
    std::call_once(opened_, [this] {
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* error = ::dlerror();
            failure_ = error ? error : std::string(soname_) + " could not be loaded";
        }
    });
    if (!handle_ && why)
        *why = failure_;
    return handle_ != nullptr;
}

void* LazyLibrary::symbol(const char* name) {
    std::string why;
    if (!available(&why))
        throw Missing(why);
    // Only the library and what it depends on are searched, not the whole program.
    void* address = ::dlsym(handle_, name);
    if (!address) {
        const char* error = ::dlerror();
        throw Missing(error ? error : std::string(name) + " is not in " + soname_);
    }
    return address;
}

} // namespace tandro::platform
