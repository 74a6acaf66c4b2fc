#pragma once

#include "ui/core/environment.hpp"

namespace tandro::ui {

// False in a window until it has drawn once, where the program holds content back for the first picture
// (the Qt renderer then sets it): a screen that the first picture does not need may wait for it.
inline const EnvKey<bool> windowDrawn{true};

} // namespace tandro::ui
