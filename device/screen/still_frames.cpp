/*
 * Remembers the latest still under a lock, maps its pixels back to the screen and works out
 * capture scales. Readers get a copy, so a later record doesn't change a frame already handed out.
 */
#include "device/screen/still_frames.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device {

ScreenPoint StillFrame::screenPoint(ScreenPoint p) const {
    if (width <= 0 || height <= 0) {
        return frame.mid();
    }
    const double w = static_cast<double>(width);
    const double h = static_cast<double>(height);
    // For a still 800 pixels wide of a frame 1600 wide starting at x = 100, pixel 200 gives 0.25
    // and so screen x 500.
    const double fx = p.x <= 0 ? 0 : std::min(p.x, w) / w;
    const double fy = p.y <= 0 ? 0 : std::min(p.y, h) / h;
    return {frame.minX() + frame.width * fx, frame.minY() + fy * frame.height};
}

void StillFrames::record(const StillFrame& frame) {
    std::lock_guard guard(lock_);
    stored_ = frame;
}

std::optional<StillFrame> StillFrames::latest(rt::WallTime now) const {
    std::lock_guard guard(lock_);
    if (!stored_ || now - stored_->at > rt::secs(maxAge)) {
        return std::nullopt;
    }
    return stored_;
}

void StillFrames::clear() {
    std::lock_guard guard(lock_);
    stored_.reset();
}

double pixelScale(double width, double height, std::int64_t longEdge, std::optional<std::int64_t> maxPixels) {
    // At least 1, so an empty size doesn't divide by zero.
    const double longSide = std::max(1.0, std::max(width, height));
    double scale = std::min(1.0, static_cast<double>(longEdge) / longSide);
    if (maxPixels) {
        const double area = width * scale * height * scale;
        const double budget = static_cast<double>(*maxPixels);
        if (area > budget) {
            // The scale acts on both sides, hence the root: an area four times the budget halves
            // it.
            scale *= std::sqrt(budget / area);
        }
    }
    return scale;
}

} // namespace tandro::device
