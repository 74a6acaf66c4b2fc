/*
 * Matches a screenshot to the window it most likely shows and holds the JSON forms of the types
 * involved. In CaptureMatch the steps feed each other: snapshot picks the moment, window picks the
 * window in it, and context reduces that to what may be told. The codecs below write a rectangle
 * as nested arrays and leave out an unknown front pid, and their readers accept the same forms.
 */
#include "device/screen/window_snapshot.hpp"

#include "base/json/codec.hpp"
#include "base/time/iso8601.hpp"
#include "device/computer/computer_gate.hpp"

#include <algorithm>

namespace tandro::device {

WindowSnapshot WindowSnapshot::decode(std::string_view json) {
    return json::decode<WindowSnapshot>(json);
}

std::string WindowSnapshot::encode() const {
    return json::encode(*this);
}

ShotContext ShotContext::decode(std::string_view json) {
    return json::decode<ShotContext>(json);
}

std::string ShotContext::encode() const {
    return json::encode(*this);
}

namespace CaptureMatch {

std::optional<WindowSnapshot> snapshot(rt::WallTime captured, const std::vector<WindowSnapshot>& snapshots,
                                       double maxAge) {
    // Points into the caller's list while searching; the winner is copied on return.
    const WindowSnapshot* chosen = nullptr;
    for (const auto& s : snapshots) {
        // The second of grace admits a snapshot begun just after the capture: for a capture at
        // 10:00:05.0, one from 10:00:05.8 qualifies and, being later, beats one from 10:00:03.
        const bool notTooLate = s.takenAt <= captured + std::chrono::seconds(1);
        const bool notTooOld = rt::toSecs(captured - s.takenAt) <= maxAge;
        if (notTooLate && notTooOld && (!chosen || s.takenAt > chosen->takenAt)) {
            chosen = &s;
        }
    }
    if (!chosen) {
        return std::nullopt;
    }
    return *chosen;
}

std::optional<ScreenWindowInfo> window(const WindowSnapshot& snapshot,
                                       const std::optional<ScreenRect>& rect) {
    const auto& windows = snapshot.windows;
    // A rectangle at most 1 point wide or high is treated like a missing one and leads to the
    // front app's window.
    if (rect && rect->width > 1 && rect->height > 1) {
        const ScreenPoint centre = rect->mid();
        // The windows run front to back, so the first hit is the topmost one at that point.
        for (const auto& w : windows) {
            if (w.frame.contains(centre)) {
                return w;
            }
        }
        for (const auto& w : windows) {
            if (w.frame.intersects(*rect)) {
                return w;
            }
        }
        // A usable rectangle that meets no window ends the search here; falling back to the front
        // app would name a window the picture doesn't show.
        return std::nullopt;
    }
    // When no listed window belongs to the front process, the frontmost window is taken below.
    if (snapshot.frontPid) {
        for (const auto& w : windows) {
            if (w.pid == *snapshot.frontPid) {
                return w;
            }
        }
    }
    if (windows.empty()) {
        return std::nullopt;
    }
    return windows.front();
}

std::optional<ShotContext> context(const std::optional<ScreenWindowInfo>& window, bool late,
                                   const std::vector<std::string>& offLimits) {
    if (!window || ComputerGate::appBlocked(window->bundleId, offLimits, false)) {
        return std::nullopt;
    }
    ShotContext c{.app = window->app, .bundleId = window->bundleId, .late = late};
    // The window title is told only for a window without a page.
    if (!window->page) {
        c.windowTitle = window->title;
        return c;
    }
    // For a private page only the app, its bundle id and the late flag are told; the window title
    // stays out as well, since a browser usually repeats the page title there.
    if (window->page->isPrivate) {
        return c;
    }
    c.url = window->page->url;
    c.pageTitle = window->page->title;
    c.source = std::string(rawValue(window->page->source));
    return c;
}

} // namespace CaptureMatch

} // namespace tandro::device

using namespace tandro;

template <>
void json::Codec<device::ScreenRect>::read(const boost::json::value& in, device::ScreenRect& out) {
    std::vector<std::vector<double>> parts;
    Codec<std::vector<std::vector<double>>>::read(in, parts);
    // Exactly two pairs are accepted: [[10, 20], [300, 200]] is a rectangle at (10, 20), 300 wide
    // and 200 high.
    if (parts.size() != 2 || parts[0].size() != 2 || parts[1].size() != 2) {
        json::detail::fail("expected [[x, y], [width, height]]");
    }
    out = {parts[0][0], parts[0][1], parts[1][0], parts[1][1]};
}

template <> void json::Codec<device::ScreenRect>::write(Writer& w, const device::ScreenRect& rect) {
    Codec<std::vector<std::vector<double>>>::write(w, {{rect.x, rect.y}, {rect.width, rect.height}});
}

template <>
void json::Codec<device::WindowSnapshot>::read(const boost::json::value& in, device::WindowSnapshot& out) {
    const auto& object = json::detail::expectObject(in);
    // Clears what the caller's object held, so an absent frontPid reads as none and not as an old
    // value.
    out = {};
    json::detail::atKey("takenAt", [&] {
        const auto* value = json::detail::find(object, "takenAt");
        if (!value) {
            json::detail::fail("missing");
        }
        std::string text;
        json::detail::readString(*value, text);
        const auto time = iso8601::parse(text);
        if (!time) {
            json::detail::fail("expected an ISO 8601 date");
        }
        out.takenAt = *time;
    });
    json::detail::atKey("windows", [&] {
        const auto* value = json::detail::find(object, "windows");
        if (!value) {
            json::detail::fail("missing");
        }
        Codec<std::vector<device::ScreenWindowInfo>>::read(*value, out.windows);
    });
    if (const auto* value = json::detail::find(object, "frontPid")) {
        json::detail::atKey("frontPid",
                            [&] { Codec<std::optional<std::int64_t>>::read(*value, out.frontPid); });
    }
    // Required in spite of the member's default, so the writer has to put it out even when false.
    json::detail::atKey("late", [&] {
        const auto* value = json::detail::find(object, "late");
        if (!value) {
            json::detail::fail("missing");
        }
        json::detail::readBool(*value, out.late);
    });
}

template <> void json::Codec<device::WindowSnapshot>::write(Writer& w, const device::WindowSnapshot& s) {
    w.beginObject();
    w.key("takenAt");
    w.string(iso8601::format(s.takenAt));
    w.key("windows");
    Codec<std::vector<device::ScreenWindowInfo>>::write(w, s.windows);
    // Omitted when unknown, which the reader takes as none.
    if (s.frontPid) {
        w.key("frontPid");
        w.integer(*s.frontPid);
    }
    w.key("late");
    w.boolean(s.late);
    w.endObject();
}

// Both structs list their fields in BOOST_DESCRIBE_STRUCT in the header; a new field has to be
// added there too.
TANDRO_JSON_CODEC(tandro::device::ScreenWindowInfo)
TANDRO_JSON_CODEC(tandro::device::ShotContext)
