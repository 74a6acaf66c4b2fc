#pragma once

#include "device/screen/live_accessibility.hpp"
#include "device/screen/live_screen_stills.hpp"
#include "device/screen/point_request.hpp"
#include "device/screen/screen_point.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

/// Finds, in the app the person uses, the on-screen element with a given label. Reads only; blocking, on the
/// accessibility queue.
class ScreenPointer {
public:
    ScreenPointer(std::shared_ptr<platform::DesktopWindows> desktop, std::shared_ptr<LiveScreenStills> stills,
                  std::shared_ptr<DesktopScreenAccessibility> accessibility,
                  std::function<std::vector<ScreenRect>()> displays, std::int32_t ownPid);

    /// The frame of the element the step names (by its label and role) and the app's name; none without
    /// accessibility, a target app, a match on screen, or for this program and blocked apps. The target is
    /// `pid`, else the app under the pointer, else the front one.
    std::optional<ScreenPointAX::Found> find(const PointStep& step, std::optional<ScreenPoint> near,
                                             std::optional<std::int32_t> pid,
                                             const std::vector<std::string>& offLimits) const;
    /// The process of the ordinary window under the pointer.
    std::optional<std::int32_t> appUnderPointer() const;
    /// (0, 0) when the pointer cannot be read.
    ScreenPoint pointerLocation() const;

private:
    std::shared_ptr<platform::DesktopWindows> desktop_;
    std::shared_ptr<LiveScreenStills> stills_;
    std::shared_ptr<DesktopScreenAccessibility> accessibility_;
    std::function<std::vector<ScreenRect>()> displays_;
    std::int32_t ownPid_;
};

} // namespace tandro::device
