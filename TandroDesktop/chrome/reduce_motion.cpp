#include "TandroDesktop/chrome/reduce_motion.hpp"

namespace tandro {

std::unique_ptr<platform::MotionFollow> followReduceMotion(platform::MotionPreference& preference,
                                                           ui::qt::AppWindows& windows) {
    return preference.follow([&windows](bool reduce) {
        windows.changeEnvironment([reduce](ui::Environment& e) { e.reduceMotion = reduce; });
    });
}

} // namespace tandro
