#pragma once

#include <cstdlib>

namespace tandro::platform {

/// Owns one reply of the X server (xcb hands them out with malloc).
template <class T> struct Freed {
    T* p;
    ~Freed() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace tandro::platform
