#include "device/screen/live_screen_stills.hpp"

#include "TandroVoice/live/live_frames.hpp"
#include "base/async/clock.hpp"
#include "base/text/trim.hpp"
#include "device/computer/computer_gate.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device {

namespace {

using Skip = LiveScreenStills::Skip;

voice::LiveImage liveImage(const platform::DecodedImage& image) {
    return {image.width, image.height, image.stride, image.pixels};
}

} // namespace

LiveScreenStills::Skip::Skip(Kind kind, std::string text)
    : Error(kind == Kind::blocked        ? "blocked: " + text
            : kind == Kind::failed       ? "failed: " + text
            : kind == Kind::noPermission ? std::string("no permission to record the screen")
                                         : std::string("no window")),
      kind(kind), text(std::move(text)) {}

LiveScreenStills::LiveScreenStills(std::shared_ptr<platform::DesktopWindows> desktop,
                                   std::shared_ptr<StillFrames> frames,
                                   std::shared_ptr<rt::SerialQueue> queue,
                                   std::function<std::vector<ScreenRect>()> displays, std::int32_t ownPid)
    : desktop_(std::move(desktop)), frames_(std::move(frames)), queue_(std::move(queue)),
      displays_(std::move(displays)), ownPid_(ownPid) {}

std::vector<LiveScreenStills::WindowRef> LiveScreenStills::normalWindows() const {
    std::vector<WindowRef> out;
    for (const auto& w : desktop_->windows()) {
        if (w.layer != 0 || w.pid == ownPid_ || w.id == 0 || !(w.frame.width > 80) ||
            !(w.frame.height > 60)) {
            continue;
        }
        out.push_back({w.id, w.pid, w.frame, w.owner});
    }
    return out;
}

std::optional<LiveScreenStills::WindowRef> LiveScreenStills::windowUnder(ScreenPoint point) const {
    for (const auto& w : normalWindows()) {
        if (w.frame.contains(point)) {
            return w;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LiveScreenStills::appIdOf(std::int32_t pid) const {
    for (const auto& w : desktop_->windows()) {
        if (w.pid == pid && w.appId) {
            return w.appId;
        }
    }
    return std::nullopt;
}

std::optional<LiveScreenStills::WindowRef>
LiveScreenStills::frontWindow(const std::vector<std::string>& offLimits) const {
    const auto windows = normalWindows();
    if (windows.empty()) {
        return std::nullopt;
    }
    const auto& front = windows.front();
    const auto appId = appIdOf(front.pid);
    if (ComputerGate::appBlocked(appId, offLimits, false)) {
        throw Skip(Skip::Kind::blocked, front.app.value_or(appId.value_or("that app")));
    }
    return front;
}

std::pair<int, int> LiveScreenStills::pixelSize(double width, double height,
                                                std::optional<std::int64_t> maxPixels) {
    const double s = pixelScale(2 * width, 2 * height, longEdge, maxPixels);
    const auto side = [&](double points) {
        const double px = std::floor(2 * points * s);
        return px >= 1 && px < 1e9 ? static_cast<int>(px) : 1;
    };
    return {side(width), side(height)};
}

LiveScreenStills::Still LiveScreenStills::encode(const platform::DecodedImage& image,
                                                 std::pair<int, int> size, double quality) const {
    // Pictures are taken at the screen's own pixels; they are scaled down to the size asked, never up.
    voice::LiveImage picture = liveImage(image);
    if (size.first < picture.width && size.second < picture.height) {
        picture = voice::LiveFrames::scaled(picture, size.first, size.second);
    }
    auto jpeg = voice::LiveFrames::jpeg(picture, std::max(picture.width, picture.height), quality);
    if (!jpeg) {
        throw Skip(Skip::Kind::failed, "couldn't encode the still");
    }
    return Still{std::move(jpeg->data),
                 voice::LiveFrames::thumbnail(picture),
                 jpeg->width,
                 jpeg->height,
                 std::nullopt,
                 std::nullopt,
                 {}};
}

LiveScreenStills::Still LiveScreenStills::still(const WindowRef& window,
                                                std::optional<std::int64_t> maxPixels, double quality) const {
    std::optional<platform::DesktopWindow> shown;
    for (const auto& w : desktop_->windows()) {
        if (w.id == window.id) {
            shown = w;
            break;
        }
    }
    if (!shown) {
        throw Skip(Skip::Kind::noWindow);
    }
    const auto image = desktop_->captureWindow(shown->id);
    if (!image) {
        throw Skip(Skip::Kind::failed, "couldn't read the window's picture");
    }
    Still s = encode(*image, pixelSize(shown->frame.width, shown->frame.height, maxPixels), quality);
    if (shown->title) {
        if (auto title = text::trimSpacesAndTabs(*shown->title); !title.empty()) {
            s.title = std::move(title);
        }
    }
    s.app = shown->owner;
    s.frame = shown->frame;
    frames_->record(StillFrame{s.frame, s.width, s.height, rt::clock().wall()});
    return s;
}

LiveScreenStills::Still LiveScreenStills::region(ScreenRect region,
                                                 const std::vector<std::string>& offLimits) const {
    const ScreenRect whole = region.integral();
    if (whole.width < 8 || whole.height < 8) {
        throw Skip(Skip::Kind::noWindow);
    }
    for (const auto& w : normalWindows()) {
        if (w.frame.intersects(whole)) {
            const auto appId = appIdOf(w.pid);
            if (ComputerGate::appBlocked(appId, offLimits, false)) {
                throw Skip(Skip::Kind::blocked, w.app.value_or(appId.value_or("that app")));
            }
        }
    }
    const auto displays = displays_();
    if (displays.empty()) {
        throw Skip(Skip::Kind::noWindow);
    }
    const ScreenPoint mid = whole.mid();
    const auto display =
        std::find_if(displays.begin(), displays.end(), [&](const ScreenRect& d) { return d.contains(mid); });
    const ScreenRect& on = display != displays.end() ? *display : displays.front();
    const ScreenRect cut = whole.intersection(on);
    if (cut.isEmpty() || cut.width < 8 || cut.height < 8) {
        throw Skip(Skip::Kind::noWindow);
    }
    const auto image = desktop_->captureArea(cut);
    if (!image) {
        throw Skip(Skip::Kind::failed, "couldn't read the screen");
    }
    Still s = encode(*image, pixelSize(cut.width, cut.height, lookMaxPixels), 0.75);
    if (auto under = windowUnder(mid)) {
        s.app = under->app;
    }
    s.frame = cut;
    frames_->record(StillFrame{s.frame, s.width, s.height, rt::clock().wall()});
    return s;
}

rt::Task<LiveScreenStills::Still> LiveScreenStills::capture(std::vector<std::string> offLimits) const {
    auto taking = queue_->run(rt::Duration::max(), [this, offLimits] {
        if (!desktop_->canCapture()) {
            throw Skip(Skip::Kind::noPermission);
        }
        const auto front = frontWindow(offLimits);
        if (!front) {
            throw Skip(Skip::Kind::noWindow);
        }
        return still(*front, std::nullopt, 0.65);
    });
    auto taken = co_await std::move(taking);
    co_return std::move(*taken);
}

rt::Task<LiveScreenStills::Still> LiveScreenStills::capture(ScreenPoint windowAt,
                                                            std::vector<std::string> offLimits) const {
    auto taking = queue_->run(rt::Duration::max(), [this, windowAt, offLimits] {
        if (!desktop_->canCapture()) {
            throw Skip(Skip::Kind::noPermission);
        }
        const auto window = windowUnder(windowAt);
        if (!window) {
            throw Skip(Skip::Kind::noWindow);
        }
        const auto appId = appIdOf(window->pid);
        if (ComputerGate::appBlocked(appId, offLimits, false)) {
            throw Skip(Skip::Kind::blocked, window->app.value_or(appId.value_or("that app")));
        }
        return still(*window, lookMaxPixels, 0.7);
    });
    auto taken = co_await std::move(taking);
    co_return std::move(*taken);
}

rt::Task<LiveScreenStills::Still> LiveScreenStills::capture(ScreenRect area,
                                                            std::vector<std::string> offLimits) const {
    auto taking = queue_->run(rt::Duration::max(), [this, area, offLimits] {
        if (!desktop_->canCapture()) {
            throw Skip(Skip::Kind::noPermission);
        }
        return region(area, offLimits);
    });
    auto taken = co_await std::move(taking);
    co_return std::move(*taken);
}

} // namespace tandro::device
