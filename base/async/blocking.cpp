/*
 * Aborts the process on a blocking call from the main queue, in builds that define
 * TANDRO_THREAD_CHECKS.
 */
#include "base/async/blocking.hpp"

#include "base/async/executor.hpp"

#include <cstdio>
#include <cstdlib>

namespace tandro::rt {

void assertBlockingAllowed([[maybe_unused]] std::string_view what) {
#ifdef TANDRO_THREAD_CHECKS
    if (mainQueue().isCurrent()) {
        // The precision bounds the output, since a string_view need not end in a null.
        std::fprintf(stderr, "blocking call %.*s on the main queue\n", static_cast<int>(what.size()),
                     what.data());
        std::abort();
    }
#endif
}

bool checksBlockingCalls() {
#ifdef TANDRO_THREAD_CHECKS
    return true;
#else
    return false;
#endif
}

} // namespace tandro::rt
