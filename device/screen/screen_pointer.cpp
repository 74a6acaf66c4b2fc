/*
 * Settles which process a pointing request is about and hands that app's focused window to the
 * tree search. The target pid is fixed first, then this program and blocked apps are turned away,
 * and only after that is a window tree touched. The displays are asked for at each search, so a
 * changed screen layout counts from the next call on.
 */
#include "device/screen/screen_pointer.hpp"

#include "device/computer/computer_gate.hpp"

namespace tandro::device {

ScreenPointer::ScreenPointer(std::shared_ptr<platform::DesktopWindows> desktop,
                             std::shared_ptr<LiveScreenStills> stills,
                             std::shared_ptr<DesktopScreenAccessibility> accessibility,
                             std::function<std::vector<ScreenRect>()> displays, std::int32_t ownPid)
    : desktop_(std::move(desktop)), stills_(std::move(stills)), accessibility_(std::move(accessibility)),
      displays_(std::move(displays)), ownPid_(ownPid) {}

ScreenPoint ScreenPointer::pointerLocation() const {
    if (auto at = desktop_->pointer()) {
        return {at->first, at->second};
    }
    return {0, 0};
}

std::optional<std::int32_t> ScreenPointer::appUnderPointer() const {
    if (auto window = stills_->windowUnder(pointerLocation())) {
        return window->pid;
    }
    return std::nullopt;
}

std::optional<ScreenPointAX::Found> ScreenPointer::find(const PointStep& step,
                                                        std::optional<ScreenPoint> near,
                                                        std::optional<std::int32_t> pid,
                                                        const std::vector<std::string>& offLimits) const {
    if (!accessibility_->trusted()) {
        return std::nullopt;
    }
    // Each fallback runs only while the target is still unset, so a given pid holds even when the
    // pointer is over another app.
    std::optional<std::int32_t> target = pid;
    if (!target) {
        target = appUnderPointer();
    }
    if (!target) {
        target = desktop_->activePid();
    }
    // Checked after the fallbacks, so this program is refused however its pid was reached.
    if (!target || *target == ownPid_) {
        return std::nullopt;
    }
    if (ComputerGate::appBlocked(stills_->appIdOf(*target), offLimits, false)) {
        return std::nullopt;
    }
    // Windows without an owner name are passed over; if none has one, the search still runs and
    // the app stays unnamed.
    std::optional<std::string> app;
    for (const auto& w : desktop_->windows()) {
        if (w.pid == *target && w.owner) {
            app = w.owner;
            break;
        }
    }
    // The menu bar of a program here is part of its window's tree, so the window is the one root.
    std::vector<std::shared_ptr<PointAXNode>> roots;
    if (auto window = accessibility_->focusedWindow(*target)) {
        roots.push_back(std::make_shared<LivePointNode>(std::move(window)));
    }
    return ScreenPointAX::choose(roots, step.label, step.role, near, displays_(), std::move(app));
}

} // namespace tandro::device
