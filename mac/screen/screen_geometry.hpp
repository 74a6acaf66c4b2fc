#pragma once

#include "platform/windows/screen_geometry.hpp"

namespace tandro::mac {

using platform::ScreenPoint;
using platform::ScreenRect;
using platform::ScreenSize;

} // namespace tandro::mac
