#pragma once

#include "ui/core/environment.hpp"

namespace tandro::ui {

// Whether the desktop's first answer corrected what the program read of `reduceMotion` at its start (a
// desktop whose settings portal says otherwise than the settings it keeps): what reads the setting only at
// moments of its own (a breath set going) reads it again then, as if it had been known from the start.
inline const EnvKey<bool> reduceMotionCorrected{false};

} // namespace tandro::ui
