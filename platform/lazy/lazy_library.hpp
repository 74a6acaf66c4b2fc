#pragma once

#include <mutex>

namespace tandro::platform {

/// A shared library opened the first time one of its functions is called instead of at start, so that the
/// libraries a rarely used backend stands on (and everything they pull in, with their initialisers) cost
/// no start that does not use them. A library or function that cannot be found ends the program with the
/// loader's message, as a missing library at start did.
class LazyLibrary {
public:
    explicit LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    /// The address of `name` in the library or the libraries it depends on.
    void* symbol(const char* name);

private:
    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

} // namespace tandro::platform

/// Defines `accessor()`, the one LazyLibrary of the library with that soname.
#define TANDRO_LAZY_LIBRARY(accessor, soname)                                                                \
    inline ::tandro::platform::LazyLibrary& accessor() {                                                     \
        static ::tandro::platform::LazyLibrary library(soname);                                              \
        return library;                                                                                      \
    }

/// A function of `library()` by its symbol, as a pointer of `type`; the address is looked up once per call
/// site. For a C++ function, whose symbol is its mangled name.
#define TANDRO_LAZY_AS(library, type, symbolName)                                                            \
    ([]() {                                                                                                  \
        static const auto address = reinterpret_cast<type>(library().symbol(symbolName));                    \
        return address;                                                                                      \
    }())

/// A call of `function` (declared by the library's header) through `library()`, a function returning the
/// LazyLibrary& it lives in. A backend's file redirects each function it uses with
/// `#define f TANDRO_LAZY(library, f)` after the library's headers: inside its own expansion the name is not
/// expanded again, so it still names the declaration there.
#define TANDRO_LAZY(library, function) TANDRO_LAZY_AS(library, decltype(&function), #function)
