#pragma once

#include "base/async/time.hpp"
#include "base/json/json.hpp"
#include "device/screen/browser_page.hpp"
#include "device/screen/screen_geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which windows were on screen at a moment, with their apps, titles and browser pages; and the matching of a
// screenshot to the snapshot of its time and the window it shows, told on as a `ShotContext`.
namespace tandro::device {

struct ScreenWindowInfo {
    std::int64_t pid = 0;
    std::optional<std::string> bundleId{};
    std::optional<std::string> app{};
    /// Global screen points; JSON [[x, y], [width, height]].
    ScreenRect frame{};
    std::optional<std::string> title{};
    std::optional<BrowserPage> page{};
    bool operator==(const ScreenWindowInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(ScreenWindowInfo, (), (pid, bundleId, app, frame, title, page))

struct WindowSnapshot {
    /// When the snapshot began; JSON ISO 8601.
    rt::WallTime takenAt{};
    /// Front to back, at most 12.
    std::vector<ScreenWindowInfo> windows{};
    std::optional<std::int64_t> frontPid{};
    bool late = false;

    static WindowSnapshot decode(std::string_view json);
    std::string encode() const;
    bool operator==(const WindowSnapshot&) const = default;
};

struct ShotContext {
    std::optional<std::string> app{};
    std::optional<std::string> bundleId{};
    std::optional<std::string> windowTitle{};
    std::optional<std::string> url{};
    std::optional<std::string> pageTitle{};
    std::optional<std::string> source{};
    bool late = false;

    static ShotContext decode(std::string_view json);
    std::string encode() const;
    bool operator==(const ShotContext&) const = default;
};
BOOST_DESCRIBE_STRUCT(ShotContext, (), (app, bundleId, windowTitle, url, pageTitle, source, late))

namespace CaptureMatch {
/// The latest snapshot taken no later than 1 s after the capture and at most `maxAge` seconds before it;
/// the first among equal times.
std::optional<WindowSnapshot> snapshot(rt::WallTime captured, const std::vector<WindowSnapshot>& snapshots,
                                       double maxAge);
/// The window under the capture rectangle's centre, else one it overlaps; without a usable rectangle the
/// front app's window, else the first.
std::optional<ScreenWindowInfo> window(const WindowSnapshot& snapshot, const std::optional<ScreenRect>& rect);
/// What is told about the screenshot; none without a window or for a blocked app.
std::optional<ShotContext> context(const std::optional<ScreenWindowInfo>& window, bool late,
                                   const std::vector<std::string>& offLimits);
} // namespace CaptureMatch

} // namespace tandro::device

template <>
void tandro::json::Codec<tandro::device::ScreenRect>::read(const boost::json::value&,
                                                           tandro::device::ScreenRect&);
template <>
void tandro::json::Codec<tandro::device::ScreenRect>::write(Writer&, const tandro::device::ScreenRect&);
template <>
void tandro::json::Codec<tandro::device::WindowSnapshot>::read(const boost::json::value&,
                                                               tandro::device::WindowSnapshot&);
template <>
void tandro::json::Codec<tandro::device::WindowSnapshot>::write(Writer&,
                                                                const tandro::device::WindowSnapshot&);
