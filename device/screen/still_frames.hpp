#pragma once

#include "base/async/time.hpp"
#include "device/screen/screen_geometry.hpp"

#include <cstdint>
#include <mutex>
#include <optional>

// Where the latest still of the screen was taken, so that a point given in the still's pixels can be turned
// back into a screen point; and the scale that fits a capture into a long edge and a pixel budget.
namespace tandro::device {

struct StillFrame {
    ScreenRect frame{};
    std::int64_t width = 0;
    std::int64_t height = 0;
    rt::WallTime at{};

    /// The screen point of a point in the still's pixels (clamped into the still); the frame's middle for a
    /// still without pixels.
    ScreenPoint screenPoint(ScreenPoint pixel) const;
    bool operator==(const StillFrame&) const = default;
};

/// The latest still frame of the process. The composition root makes the one instance; any thread may use it.
class StillFrames {
public:
    static constexpr double maxAge = 600;

    void record(const StillFrame& frame);
    /// The latest frame when it is at most `maxAge` seconds old at `now`.
    std::optional<StillFrame> latest(rt::WallTime now) const;
    void clear();

private:
    mutable std::mutex lock_;
    std::optional<StillFrame> stored_{};
};

/// The scale (never above 1) that fits width × height into `longEdge`, and into `maxPixels` when given.
double pixelScale(double width, double height, std::int64_t longEdge, std::optional<std::int64_t> maxPixels);

} // namespace tandro::device
