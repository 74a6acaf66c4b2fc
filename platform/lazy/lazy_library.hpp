#pragma once

#include <mutex>
#include <stdexcept>
#include <string>

namespace tandro::platform {

/// A shared library opened the first time one of its functions is called instead of at start, so that the
/// libraries a rarely used backend stands on (and everything they pull in, with their initialisers) cost
/// no start that does not use them. A backend asks `available()` before its first call and says its feature
/// is unavailable when it is not; a call all the same (or of a function the library lacks) throws `Missing`
/// with the loader's message, for the caller's error path, instead of ending the program.
class LazyLibrary {
public:
    /// The library or one of its functions could not be found; what() is the loader's message.
    struct Missing : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    /// Whether the library opens (it is opened on the first ask); when not, `why` gets the loader's message.
    bool available(std::string* why = nullptr);

    /// The address of `name` in the library or the libraries it depends on; throws Missing.
    void* symbol(const char* name);

private:
    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    std::string failure_;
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
