#pragma once

#include "platform/motion/motion_preference.hpp"
#include "ui/qt/app_windows.hpp"

#include <memory>

namespace tandro {

/// Follows the desktop's reduce-motion setting into the environment of every window, those open now and
/// those opened later, from its first answer on. Main thread only; the windows outlive the follow.
std::unique_ptr<platform::MotionFollow> followReduceMotion(platform::MotionPreference& preference,
                                                           ui::qt::AppWindows& windows);

} // namespace tandro
