/*
 * Decides when the screenshot shelf is hidden, arrived, open or tucked, and which timer should run
 * next. handle() takes one event plus the current context, updates the machine and returns a step
 * for the host to carry out; the host feeds timer firings back in as events, with fresh pointer
 * and mouse facts. Focus, the pointer flag and a pending arrival are kept between events, so
 * events must come in the order they happened. ShelfHover merges several hover regions into the
 * single entered and left events the machine expects, and ShelfScreen derives screen facts from a
 * window list.
 */
#include "device/shell/shelf_machine.hpp"

#include "base/text/unicode.hpp"
#include "device/raw_names.hpp"
#include "device/shell/whole_number.hpp"

#include <cmath>

namespace tandro::device {

namespace {

// Position is the only link between a name and its enumerator in these tables, so their order must
// follow the enum declarations.
constexpr std::array<std::string_view, 4> kStates{"hidden", "arrived", "open", "tucked"};
constexpr std::array<std::string_view, 3> kModes{"always", "tabOnly", "off"};
constexpr std::array<std::string_view, 3> kRegions{"row", "shelf", "hoverCard"};

using Simple = ShelfEvent::Simple;

/// The tuck timer the context asks for: none when the tuck time is 0 or less.
ShelfTimer tuckTimer(const ShelfContext& context) {
    if (context.tuckAfter > 0) {
        return ShelfTimer::tuck(static_cast<double>(context.tuckAfter));
    }
    return ShelfTimer::cancel();
}

} // namespace

std::string_view rawValue(ShelfState state) {
    return rawName(kStates, state);
}
std::optional<ShelfState> shelfStateFrom(std::string_view raw) {
    return fromRawName<ShelfState>(kStates, raw);
}
// Arrived and open are the two states in which timers may put the shelf away.
bool isOut(ShelfState state) {
    return state == ShelfState::arrived || state == ShelfState::open;
}

namespace shelf_mode {
const std::array<ShelfMode, 3>& allCases() {
    static constexpr std::array<ShelfMode, 3> all{ShelfMode::always, ShelfMode::tabOnly, ShelfMode::off};
    return all;
}
std::string_view rawValue(ShelfMode mode) {
    return rawName(kModes, mode);
}
std::optional<ShelfMode> from(std::string_view raw) {
    return fromRawName<ShelfMode>(kModes, raw);
}
// Missing text and text that matches no mode both give the default, so an unknown stored value is
// not an error.
ShelfMode stored(const std::optional<std::string>& text) {
    if (!text) {
        return defaultMode;
    }
    return from(*text).value_or(defaultMode);
}
std::string title(ShelfMode mode) {
    switch (mode) {
    case ShelfMode::always:
        return "Always";
    case ShelfMode::tabOnly:
        return "Only the edge tab";
    case ShelfMode::off:
        break;
    }
    return "Off";
}
std::string detail(ShelfMode mode) {
    switch (mode) {
    case ShelfMode::always:
        return "It slides in beside the Dock, then tucks into a tab at the edge.";
    case ShelfMode::tabOnly:
        return "The tab at the edge glows. Hover it or press ⌃⌥S to see them.";
    case ShelfMode::off:
        break;
    }
    return "Nothing appears. ⌃⌥S still brings the shelf up.";
}
} // namespace shelf_mode

namespace ShelfTiming {
// Zero is a valid choice and means no automatic tucking. So 0 and 600 are kept, while -1, 601 and
// a missing value give the default.
std::int64_t tuckAfter(std::optional<std::int64_t> stored) {
    if (stored && *stored >= 0 && *stored <= 600) {
        return *stored;
    }
    return tuckDefault;
}
std::int64_t tuckAfter(std::optional<double> stored) {
    // A fraction such as 4.5 is refused, not rounded, and NaN fails too because it never equals
    // itself. The integer overload then checks the range.
    if (!stored || std::trunc(*stored) != *stored) {
        return tuckDefault;
    }
    return tuckAfter(wholeNumber(*stored));
}
// The swipe must travel far enough along positive x or positive y, and that axis must be at least
// as long as the other. With distance 100, (120, -80) counts, but (120, -130) does not, as the
// vertical part dominates.
bool isSwipeOff(double dx, double dy, double distance) {
    return (dx >= distance && dx >= std::abs(dy)) || (dy >= distance && dy >= std::abs(dx));
}
// Negative travel is pinned to zero, so (-30, 12) becomes (0, 12) and the shelf cannot be dragged
// the other way.
ScreenSize follow(double dx, double dy) {
    return {dx < 0 ? 0 : dx, dy < 0 ? 0 : dy};
}
ScreenSize fingerDelta(double dx, double dy, bool natural) {
    return natural ? ScreenSize{dx, dy} : ScreenSize{-dx, -dy};
}
} // namespace ShelfTiming

// Where the shelf goes when put away: a tab if there is something to show and the mode permits it,
// otherwise nothing.
ShelfState ShelfMachine::rest(const ShelfContext& context) {
    return context.hasContent && context.mode != ShelfMode::off ? ShelfState::tucked : ShelfState::hidden;
}

ShelfStep ShelfMachine::noChange() const {
    return {state, false, false, ShelfTimer::keep(), focused, false};
}

// Reports the given focus but does not store it, so a caller that changes focus must update the
// member first.
ShelfStep ShelfMachine::stay(ShelfTimer timer, bool focus) const {
    return {state, false, false, timer, focus, false};
}

// Callers use this only while the shelf is out, so the state really changes and the step can
// report that unconditionally. A pending arrival is left alone; events that should drop it clear
// waitingForPreview themselves.
ShelfStep ShelfMachine::settle(const ShelfContext& context) {
    state = rest(context);
    pointerInside = false;
    focused = false;
    return {state, true, true, ShelfTimer::cancel(), false, false};
}

// Callers rule out the off mode and an open shelf first; otherwise an open shelf would fall back
// to arrived. If the shelf has already arrived, nothing moves and the tuck time just starts over.
ShelfStep ShelfMachine::arrive(const ShelfContext& context) {
    if (context.mode == ShelfMode::tabOnly || context.fullScreen) {
        const bool moved = state != ShelfState::tucked;
        state = ShelfState::tucked;
        pointerInside = false;
        focused = false;
        return {state, moved, moved, ShelfTimer::cancel(), false, true};
    }
    const bool moved = state != ShelfState::arrived;
    state = ShelfState::arrived;
    return {state, moved, moved, tuckTimer(context), focused, true};
}

// The last value in a step is true only here and in arrive(), the two places that respond to a
// newly filed item.
ShelfStep ShelfMachine::filedWhileOpen(const ShelfContext& context) {
    return {ShelfState::open, false, false, tuckTimer(context), focused, true};
}

ShelfStep ShelfMachine::handle(const ShelfEvent& event, const ShelfContext& context) {
    // Taken before any change, because the branches below overwrite the members and still need the
    // old values.
    const ShelfState before = state;
    const bool out = isOut(before);
    const bool wasFocused = focused;

    if (const auto* filed = std::get_if<ShelfEvent::Filed>(&event.value)) {
        if (context.mode == ShelfMode::off) {
            return noChange();
        }
        // Tested before the preview, since a shelf that is already open has no arrival to delay.
        if (before == ShelfState::open) {
            waitingForPreview = false;
            return filedWhileOpen(context);
        }
        // The arrival is put off until previewGone. It is a flag, not a count, so several items
        // filed during one preview lead to one arrival.
        if (filed->previewShowing) {
            waitingForPreview = true;
            return noChange();
        }
        waitingForPreview = false;
        return arrive(context);
    }
    if (const auto* timer = std::get_if<ShelfEvent::TuckTimer>(&event.value)) {
        // Focus blocks both timers: a firing while focused cancels the timer and leaves the shelf
        // up until focusLost starts a new one.
        if (!out || wasFocused) {
            return stay(ShelfTimer::cancel(), wasFocused);
        }
        // Starts the full tuck time again. With a tuck time of 8, a firing with the pointer over
        // the shelf puts off the next check by another 8.
        if (timer->pointerOver || timer->mouseDown) {
            return stay(tuckTimer(context), false);
        }
        return settle(context);
    }
    if (const auto* timer = std::get_if<ShelfEvent::LeaveTimer>(&event.value)) {
        if (!out || wasFocused) {
            return stay(ShelfTimer::cancel(), wasFocused);
        }
        // Tested before the pointer, so a drag that has left the shelf does not close it; the
        // check repeats until the button is released.
        if (timer->mouseDown) {
            return stay(ShelfTimer::leave(ShelfTiming::dragRecheck), false);
        }
        // The timer renews itself while the pointer stays, so the shelf closes at the first firing
        // that finds it gone, even if no pointerLeft event came.
        if (timer->pointerOver) {
            pointerInside = true;
            return stay(ShelfTimer::leave(ShelfTiming::leaveGrace), false);
        }
        return settle(context);
    }

    // The three branches above return on every path. A further alternative in the variant needs
    // its own branch there, or std::get throws here.
    switch (std::get<Simple>(event.value)) {
    case Simple::previewGone:
        if (!waitingForPreview) {
            return noChange();
        }
        // Cleared before the mode is checked, so an arrival is dropped for good if the mode was
        // turned off during the preview.
        waitingForPreview = false;
        if (context.mode == ShelfMode::off) {
            return noChange();
        }
        // The shortcut, a click or a hover may have opened the shelf during the preview, and it
        // must then stay open.
        if (before == ShelfState::open) {
            return filedWhileOpen(context);
        }
        return arrive(context);
    case Simple::captureStarted:
        waitingForPreview = false;
        if (!out) {
            return noChange();
        }
        // Goes to rest as settle() does, even when focused, but the step's third value is false
        // where settle() gives true.
        state = rest(context);
        pointerInside = false;
        focused = false;
        return {state, true, false, ShelfTimer::cancel(), false, false};
    case Simple::shortcut: {
        if (out) {
            return settle(context);
        }
        // The mode is not consulted, so the shortcut opens the shelf even when the mode is off.
        state = ShelfState::open;
        if (context.keyboardUser) {
            focused = true;
        }
        // A keyboard user gets focus and no timer, as there may be no pointer movement to keep the
        // shelf up.
        const ShelfTimer timer = context.keyboardUser || context.tuckAfter <= 0
                                     ? ShelfTimer::cancel()
                                     : ShelfTimer::tuck(static_cast<double>(context.tuckAfter));
        return {state, true, true, timer, focused, false};
    }
    case Simple::tabHover:
        if (before != ShelfState::tucked) {
            return noChange();
        }
        state = ShelfState::open;
        return {state, true, true, tuckTimer(context), wasFocused, false};
    case Simple::click:
        if (before != ShelfState::arrived && before != ShelfState::tucked) {
            return noChange();
        }
        state = ShelfState::open;
        return {state, true, true, tuckTimer(context), wasFocused, false};
    case Simple::dismiss:
    case Simple::escape:
        waitingForPreview = false;
        return out ? settle(context) : noChange();
    case Simple::hideTab:
        waitingForPreview = false;
        // The pending arrival is dropped even when there is no tab to hide.
        if (before != ShelfState::tucked) {
            return noChange();
        }
        state = ShelfState::hidden;
        pointerInside = false;
        focused = false;
        return {state, true, true, ShelfTimer::cancel(), false, false};
    case Simple::pointerEntered:
        pointerInside = true;
        // The short leave timer is requested in place of the tuck timer, so from here the pointer
        // decides when the shelf closes.
        if (out && !wasFocused) {
            return stay(ShelfTimer::leave(ShelfTiming::leaveGrace), false);
        }
        return noChange();
    case Simple::pointerLeft: {
        const bool wasInside = pointerInside;
        pointerInside = false;
        // A left event without an earlier entered one starts nothing.
        if (out && wasInside && !wasFocused) {
            return stay(ShelfTimer::leave(ShelfTiming::leaveGrace), false);
        }
        return noChange();
    }
    case Simple::parked: {
        // Opens from any state and keeps existing focus; if the shelf was already open, just the
        // timer is renewed.
        state = ShelfState::open;
        const bool moved = before != ShelfState::open;
        const ShelfTimer timer = wasFocused || context.tuckAfter <= 0
                                     ? ShelfTimer::cancel()
                                     : ShelfTimer::tuck(static_cast<double>(context.tuckAfter));
        return {state, moved, moved, timer, wasFocused, false};
    }
    case Simple::focusLost:
        if (!wasFocused) {
            return noChange();
        }
        focused = false;
        if (out) {
            // No timer closes a focused shelf, so the tuck time has to start here or the shelf
            // could stay up.
            return stay(tuckTimer(context), false);
        }
        return stay(ShelfTimer::keep(), false);
    }
    return noChange();
}

std::string_view rawValue(ShelfHover::Region region) {
    return rawName(kRegions, region);
}
std::optional<ShelfHover::Region> shelfRegionFrom(std::string_view raw) {
    return fromRawName<ShelfHover::Region>(kRegions, raw);
}

// Returns an event only when the set turns from empty to non-empty or back. Entering row, entering
// hoverCard, then leaving row gives pointerEntered and two empty results; leaving hoverCard gives
// pointerLeft. Repeated reports change nothing.
std::optional<ShelfEvent> ShelfHover::set(Region region, bool inside) {
    const bool wasEmpty = regions.empty();
    if (inside) {
        regions.insert(region);
    } else {
        regions.erase(region);
    }
    if (wasEmpty && !regions.empty()) {
        return ShelfEvent::simple(Simple::pointerEntered);
    }
    if (!wasEmpty && regions.empty()) {
        return ShelfEvent::simple(Simple::pointerLeft);
    }
    return std::nullopt;
}

namespace ShelfScreen {
bool screenshotUIShowing(const std::vector<Window>& windows) {
    for (const auto& window : windows) {
        if (text::lowercased(window.owner) == "screencaptureui") {
            return true;
        }
    }
    return false;
}

bool fullScreen(const std::vector<Window>& windows, std::optional<std::int32_t> frontmost,
                const ScreenRect& display) {
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!frontmost || !(display.width > 0) || !(display.height > 0)) {
        return false;
    }
    for (const auto& window : windows) {
        // Layer 0 is the normal window layer on macOS, so menus and overlays are skipped. The
        // outset of 1 forgives a small rounding gap, while a window that starts 25 below the
        // display's top still does not count.
        if (window.pid == *frontmost && window.layer == 0 && window.bounds.outset(1, 1).contains(display)) {
            return true;
        }
    }
    return false;
}
} // namespace ShelfScreen

} // namespace tandro::device
