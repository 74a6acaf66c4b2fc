/*
 * Seeds an environment with the stored reduce-motion setting, then passes the desktop's later
 * answers on to the windows.
 */
#include "TandroDesktop/chrome/reduce_motion.hpp"

#include "ui/core/reduce_motion.hpp"

#include <utility>

namespace tandro {

void startWithStoredReduceMotion(const platform::MotionPreference& preference, ui::Environment& environment) {
    // With nothing stored, motion is not reduced.
    environment.reduceMotion = preference.stored().value_or(false);
}

std::unique_ptr<platform::MotionFollow> followReduceMotion(platform::MotionPreference& preference,
                                                           ui::qt::AppWindows& windows, bool startedWith) {
    return preference.follow([&windows, first = true, startedWith](bool reduce) mutable {
        // True for the first answer only. Started with false, the answers false, true, false leave
        // the first ignored and apply the other two.
        const bool correcting = std::exchange(first, false);
        // A first answer like the start's changes nothing, and has nothing rebuilt.
        if (correcting && reduce == startedWith)
            return;
        windows.changeEnvironment([reduce, correcting](ui::Environment& e) {
            e.reduceMotion = reduce;
            if (correcting)
                e.set(ui::reduceMotionCorrected, true);
        });
    });
}

} // namespace tandro
