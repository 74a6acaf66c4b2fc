#pragma once

#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace tandro::rt::qt {

// Qt hands a posted event to the main thread under its own locks, which ThreadSanitizer cannot see in an
// uninstrumented Qt. The poster hands the event over once it is made, and whatever reads it on the main
// thread takes it over first: the main executor's jobs are such events, and an application-wide event filter
// sees them before their receiver does, so every such filter takes each event over before it reads it.
// Outside that build both are nothing.

inline void handOver([[maybe_unused]] QEvent* event) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(event);
#endif
}

/// Nothing was handed over for Qt's own events; taking them over changes nothing.
inline void takeOver([[maybe_unused]] QEvent* event) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(event);
#endif
}

} // namespace tandro::rt::qt
