#pragma once

#include "platform/motion/motion_preference.hpp"
#include "ui/qt/windows/app_windows.hpp"

#include <memory>

namespace tandro {

/// The windows' first environment takes what the desktop keeps of the setting, read at once, so that the
/// first frame follows it.
void startWithStoredReduceMotion(const platform::MotionPreference& preference, ui::Environment& environment);

/// Follows the desktop's reduce-motion setting into the environment of every window, those open now and
/// those opened later: a first answer other than what `startedWith` read corrects it
/// (`ui::reduceMotionCorrected`), and every later one is a change. Main thread only; the windows outlive the
/// follow.
std::unique_ptr<platform::MotionFollow> followReduceMotion(platform::MotionPreference& preference,
                                                           ui::qt::AppWindows& windows, bool startedWith);

} // namespace tandro
