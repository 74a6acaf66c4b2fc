/*
 * Scales between the display's points and the pixels of a reduced picture of it. The picture size
 * is settled by fit when make builds the value, and the conversions then apply the ratio of the
 * two sizes on each axis. Choosing a part of the display runs fit again, so the part gets a
 * picture size of its own.
 */
#include "device/computer/computer_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device {

ComputerGeometry ComputerGeometry::make(ScreenPoint origin, double pointsWidth, double pointsHeight,
                                        double scale, int maxLongEdge) {
    const auto [w, h] = fit(pointsWidth, pointsHeight, maxLongEdge);
    return {origin, pointsWidth, pointsHeight, scale, w, h};
}

std::pair<int, int> ComputerGeometry::fit(double width, double height, int maxLongEdge) {
    // Negated comparisons send NaN here as well as zero and negative sizes. The result is never
    // below 1 by 1, so the conversions can divide by it.
    if (!(width > 0) || !(height > 0))
        return {1, 1};
    double f = maxLongEdge / std::max(width, height);
    if (f >= 1)
        f = 1;
    // Shrinks by 3 percent a pass until the 28-pixel tiles, partial ones counted whole, fit the
    // budget. For 2560 by 1440 and a limit of 1456, f is 0.56875 and the picture 1456 by 819: 52
    // by 30 tiles, 1560 in all, so the first pass returns.
    while (f > 0.05) {
        const double w = std::floor(width * f), h = std::floor(height * f);
        if (std::ceil(w / 28) * std::ceil(h / 28) <= maxVisualTokens)
            return {std::max(static_cast<int>(w), 1), std::max(static_cast<int>(h), 1)};
        f *= 0.97;
    }
    return {std::max(static_cast<int>(std::trunc(width * f)), 1),
            std::max(static_cast<int>(std::trunc(height * f)), 1)};
}

ScreenPoint ComputerGeometry::toPoint(double x, double y) const {
    // Stopping at the last pixel keeps the resulting point inside the display, even for places
    // outside the picture.
    x = std::clamp(x, 0.0, static_cast<double>(width - 1));
    y = std::clamp(y, 0.0, static_cast<double>(height - 1));
    return {origin.x + pointsWidth * x / width, origin.y + pointsHeight * y / height};
}

ComputerGeometry::Pixel ComputerGeometry::toPixel(ScreenPoint point) const {
    // Not clamped: a point left of or above the origin gives negative pixels.
    return {static_cast<int>(std::round(width * (point.x - origin.x) / pointsWidth)),
            static_cast<int>(std::round(height * (point.y - origin.y) / pointsHeight))};
}

std::vector<int> ComputerGeometry::toPixels(ScreenRect rect) const {
    const auto at = toPixel({rect.x, rect.y});
    return {at.x, at.y, static_cast<int>(std::round(width * rect.width / pointsWidth)),
            static_cast<int>(std::round(height * rect.height / pointsHeight))};
}

bool ComputerGeometry::contains(double x, double y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
}

std::optional<ComputerGeometry::Zoom> ComputerGeometry::zoom(const std::vector<double>& box) const {
    if (box.size() != 4)
        return std::nullopt;
    // Corners may come in either order. The limit is width, not width - 1, because these are edges
    // rather than pixels.
    const double left = std::clamp(std::min(box[0], box[2]), 0.0, static_cast<double>(width));
    const double right = std::clamp(std::max(box[0], box[2]), 0.0, static_cast<double>(width));
    const double top = std::clamp(std::min(box[1], box[3]), 0.0, static_cast<double>(height));
    const double bottom = std::clamp(std::max(box[1], box[3]), 0.0, static_cast<double>(height));
    if (right - left < 4 || bottom - top < 4)
        return std::nullopt;
    const ScreenRect rect{left * pointsWidth / width, top * pointsHeight / height,
                          (right - left) * pointsWidth / width, (bottom - top) * pointsHeight / height};
    // Caps the part's device pixels at the size of the full picture without enlarging them. With a
    // 1456 by 728 picture of 2000 by 1000 points at scale 2, a box of 728 by 364 covers 2000 by
    // 1000 device pixels, so z is 0.728.
    const double z = std::min({1.0, width / (rect.width * scale), height / (rect.height * scale)});
    const auto [w, h] = fit(rect.width * scale * z, rect.height * scale * z, maxLongEdge);
    return Zoom{rect, w, h};
}

} // namespace tandro::device
