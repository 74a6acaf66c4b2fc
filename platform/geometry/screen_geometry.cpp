/*
 * Rounds the edges outward, not the size: x 0.5 with width 1 spans 0 to 2, so width 2.
 */
#include "platform/geometry/screen_geometry.hpp"

#include <cmath>

namespace tandro::platform {

ScreenRect ScreenRect::integral() const {
    if (isEmpty()) {
        return {};
    }
    const double x0 = std::floor(minX());
    const double y0 = std::floor(minY());
    const double x1 = std::ceil(maxX());
    const double y1 = std::ceil(maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace tandro::platform
