/*
 * Ends a target at its first failed property; the text is printed first because abort carries no
 * message.
 */
#include "fuzz/support/target.hpp"

#include <cstdio>
#include <cstdlib>

namespace tandro::fuzz {

void require(bool holds, const char* property) {
    if (holds) {
        return;
    }
#ifdef TANDRO_FUZZING
    std::fprintf(stderr, "fuzz finding: %s\n", property);
    std::abort();
#else
    throw Finding(property);
#endif
}

} // namespace tandro::fuzz
