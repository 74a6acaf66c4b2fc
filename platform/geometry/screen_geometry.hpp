#pragma once

#include <algorithm>

// Points and rectangles of the desktop's screens and windows, in points of global display coordinates (origin
// at the top-left corner of the main display, y growing downward). A rectangle's width and height are taken
// as given (the readers only make standardised ones).
namespace tandro::platform {

struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
    double width = 0;
    double height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const ScreenRect&) const = default;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    ScreenPoint mid() const { return {midX(), midY()}; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }

    /// The point lies inside: the minimum edges are inside, the maximum edges outside.
    bool contains(ScreenPoint p) const {
        return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    /// The whole of `other` lies inside (edges included).
    bool contains(const ScreenRect& other) const {
        return !isEmpty() && !other.isEmpty() && other.minX() >= minX() && other.maxX() <= maxX() &&
               other.minY() >= minY() && other.maxY() <= maxY();
    }
    /// The two share an area of more than nothing.
    bool intersects(const ScreenRect& other) const { return !intersection(other).isEmpty(); }
    /// The common part; an empty rectangle at the origin when there is none.
    ScreenRect intersection(const ScreenRect& other) const {
        if (isEmpty() || other.isEmpty()) {
            return {};
        }
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        if (!(x1 > x0) || !(y1 > y0)) {
            return {};
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    /// Grown by dx and dy on each side (shrunk for negative values).
    ScreenRect outset(double dx, double dy) const {
        return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }
    /// Widened outward to whole points.
    ScreenRect integral() const;
};

} // namespace tandro::platform
