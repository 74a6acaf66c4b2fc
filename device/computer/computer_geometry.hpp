#pragma once

#include "platform/geometry/screen_geometry.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace tandro::device {

// Places and rectangles in the desktop's global coordinates (X11: root-window pixels).
using platform::ScreenPoint;
using platform::ScreenRect;

/// The picture the assistant sees (at most 1456 pixels on its long side) against the main display's points.
struct ComputerGeometry {
    static constexpr int maxLongEdge = 1456;
    static constexpr int maxVisualTokens = 4784;

    ScreenPoint origin;
    double pointsWidth = 0;
    double pointsHeight = 0;
    double scale = 1;
    int width = 1;
    int height = 1;

    bool operator==(const ComputerGeometry&) const = default;

    static ComputerGeometry make(ScreenPoint origin, double pointsWidth, double pointsHeight, double scale,
                                 int maxLongEdge = ComputerGeometry::maxLongEdge);
    /// The largest picture within the long-edge limit and the tile budget; never enlarged.
    static std::pair<int, int> fit(double width, double height, int maxLongEdge);

    double pointsPerPixel() const { return pointsWidth / width; }
    ScreenPoint toPoint(double x, double y) const;
    struct Pixel {
        int x = 0;
        int y = 0;
        bool operator==(const Pixel&) const = default;
    };
    Pixel toPixel(ScreenPoint point) const;
    /// x, y, width, height in picture pixels.
    std::vector<int> toPixels(ScreenRect rect) const;
    bool contains(double x, double y) const;
    struct Zoom {
        ScreenRect rect; ///< relative to the display's top-left corner
        int width = 0;
        int height = 0;
        bool operator==(const Zoom&) const = default;
    };
    std::optional<Zoom> zoom(const std::vector<double>& box) const;
};

} // namespace tandro::device
