#pragma once

#include "platform/geometry/screen_geometry.hpp"
#include "platform/screen/displays.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace tandro::device {

using platform::ScreenPoint;
using platform::ScreenRect;
using platform::ScreenSize;

/// Each monitor's frame in global display coordinates (top-left origin, y down), in the given order. The
/// root window's coordinates are those already, so no flip is needed.
std::vector<ScreenRect> displayFrames(const std::vector<platform::screen::Display>& displays);
/// The frames of the monitors as they are at each call, for the readers' `displays`.
std::function<std::vector<ScreenRect>()> displayFrames(std::shared_ptr<platform::screen::Displays> displays);

} // namespace tandro::device
