/*
 * Builds the built-in wake name in a function-local static, so concurrent first calls are safe and
 * callers share one const object.
 */
#include "core/wake_name.hpp"

namespace tandro {

const WakeName& WakeName::tandro() {
    static const WakeName wake = [] {
        WakeName w;
        w.word = "tandro";
        w.phrase = "Hey tandro";
        w.variants = {{"tandro", 1.0}};
        w.nearStarts = {w.word.substr(0, 1)};
        w.shapeStart = w.word.substr(0, 1);
        return w;
    }();
    return wake;
}

} // namespace tandro
