#include "device/screen/window_snapshotter.hpp"

#include "base/async/clock.hpp"
#include "base/log/logger.hpp"
#include "core/kit_brand.hpp"
#include "device/browser_catalog.hpp"
#include "device/computer/computer_gate.hpp"

#include <cmath>
#include <map>

namespace tandro::device {

namespace {

const log::Logger& screenshotsLog() {
    static const log::Logger logger(KitBrand::current().id, "screenshots");
    return logger;
}

bool sameFrame(const ScreenRect& a, const ScreenRect& b) {
    return std::abs(a.x - b.x) < 3 && std::abs(a.y - b.y) < 3 && std::abs(a.width - b.width) < 3 &&
           std::abs(a.height - b.height) < 3;
}

} // namespace

WindowSnapshotter::WindowSnapshotter(std::shared_ptr<platform::DesktopWindows> desktop,
                                     std::shared_ptr<LiveScreenStills> stills,
                                     std::shared_ptr<ScreenAccessibility> accessibility)
    : desktop_(std::move(desktop)), stills_(std::move(stills)), accessibility_(std::move(accessibility)) {}

WindowSnapshot WindowSnapshotter::take(const std::vector<std::string>& offLimits, bool late) const {
    WindowSnapshot snapshot;
    snapshot.takenAt = rt::clock().wall();
    snapshot.late = late;
    const rt::Instant started = rt::clock().now();
    if (!accessibility_->trusted()) {
        return snapshot;
    }
    auto windows = stills_->normalWindows();
    if (windows.size() > maxWindows) {
        windows.resize(maxWindows);
    }
    // What the window list knows of each program: its application id and name.
    std::map<std::int32_t, platform::DesktopWindow> programs;
    for (const auto& w : desktop_->windows()) {
        programs.try_emplace(w.pid, w);
    }
    std::map<std::int32_t, std::vector<ScreenAccessibility::Window>> cache;
    std::size_t pages = 0;
    for (const auto& ref : windows) {
        ScreenWindowInfo info{ref.pid, std::nullopt, ref.app, ref.frame, std::nullopt, std::nullopt};
        if (auto program = programs.find(ref.pid); program != programs.end()) {
            info.bundleId = program->second.appId;
            if (program->second.owner) {
                info.app = program->second.owner;
            }
        }
        if (ComputerGate::appBlocked(info.bundleId, offLimits, false)) {
            snapshot.windows.push_back(std::move(info));
            continue;
        }
        auto cached = cache.find(ref.pid);
        if (cached == cache.end()) {
            cached = cache.emplace(ref.pid, accessibility_->windows(ref.pid, maxAppWindows)).first;
        }
        const auto match = std::find_if(cached->second.begin(), cached->second.end(),
                                        [&](const auto& w) { return sameFrame(w.frame, ref.frame); });
        if (match != cached->second.end()) {
            if (match->title && !match->title->empty()) {
                info.title = match->title;
            }
            if (BrowserCatalog::family(info.bundleId) && pages < maxPages && match->node) {
                ++pages;
                if (auto node = match->node()) {
                    const rt::Instant deadline = rt::after(rt::clock().now(), rt::secs(pageSeconds));
                    info.page = BrowserPageReader::read(*node, info.title, info.app, deadline);
                }
            }
        }
        snapshot.windows.push_back(std::move(info));
    }
    snapshot.frontPid = desktop_->activePid();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(rt::clock().now() - started);
    screenshotsLog().info("window snapshot: %ld windows, %ld browser, %ld ms%{public}s",
                          static_cast<long>(snapshot.windows.size()), static_cast<long>(pages),
                          static_cast<long>(elapsed.count()), late ? " (late)" : "");
    return snapshot;
}

} // namespace tandro::device
