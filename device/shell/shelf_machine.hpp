#pragma once

#include "device/screen/screen_geometry.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The screenshot shelf's decision layer: one event with the circumstances of the moment gives one step for
// the panel's host (the state to show, whether to animate, the one timer, keyboard focus, the tab's glow).
// Beside it the visibility setting, the timings, the pointer-region tracker and two window-list tests.
namespace tandro::device {

enum class ShelfState { hidden, arrived, open, tucked };
std::string_view rawValue(ShelfState state);
std::optional<ShelfState> shelfStateFrom(std::string_view raw);
/// `arrived` and `open`.
bool isOut(ShelfState state);

enum class ShelfMode { always, tabOnly, off };
namespace shelf_mode {
inline constexpr std::string_view key = "shelf.showAfter";
inline constexpr ShelfMode defaultMode = ShelfMode::always;
const std::array<ShelfMode, 3>& allCases();
std::string_view rawValue(ShelfMode mode);
std::optional<ShelfMode> from(std::string_view raw);
/// The stored choice, `always` when nothing or no raw value is stored.
ShelfMode stored(const std::optional<std::string>& text);
std::string title(ShelfMode mode);
std::string detail(ShelfMode mode);
} // namespace shelf_mode

namespace ShelfTiming {
inline constexpr std::int64_t tuckDefault = 6;
inline constexpr std::array<std::int64_t, 4> tuckChoices{3, 6, 10, 0};
inline constexpr double arrive = 0.3;
inline constexpr double move = 0.2;
inline constexpr double hoverIntent = 0.25;
inline constexpr double leaveGrace = 1.5;
inline constexpr double dragRecheck = 0.25;
inline constexpr double previewQuiet = 0.5;
inline constexpr double previewWaitMax = 12;
inline constexpr double capturePoll = 0.3;
inline constexpr double swipeDistance = 44;
inline constexpr double scrollSwipeDistance = 60;

/// The stored tuck time when it lies in 0…600 seconds, else 6.
std::int64_t tuckAfter(std::optional<std::int64_t> stored);
/// The same for a number as the settings store keeps it; a fraction, an infinity or NaN counts as unusable.
std::int64_t tuckAfter(std::optional<double> stored);
bool isSwipeOff(double dx, double dy, double distance);
/// Only motion in the positive directions is followed.
ScreenSize follow(double dx, double dy);
ScreenSize fingerDelta(double dx, double dy, bool natural);
} // namespace ShelfTiming

struct ShelfEvent {
    struct Filed {
        bool previewShowing = false;
        bool operator==(const Filed&) const = default;
    };
    struct TuckTimer {
        bool pointerOver = false;
        bool mouseDown = false;
        bool operator==(const TuckTimer&) const = default;
    };
    struct LeaveTimer {
        bool pointerOver = false;
        bool mouseDown = false;
        bool operator==(const LeaveTimer&) const = default;
    };
    enum class Simple {
        previewGone,
        captureStarted,
        shortcut,
        tabHover,
        click,
        dismiss,
        escape,
        hideTab,
        pointerEntered,
        pointerLeft,
        parked,
        focusLost,
    };
    std::variant<Filed, TuckTimer, LeaveTimer, Simple> value = Simple::click;

    static ShelfEvent filed(bool previewShowing) { return {Filed{previewShowing}}; }
    static ShelfEvent tuckTimer(bool pointerOver, bool mouseDown) {
        return {TuckTimer{pointerOver, mouseDown}};
    }
    static ShelfEvent leaveTimer(bool pointerOver, bool mouseDown) {
        return {LeaveTimer{pointerOver, mouseDown}};
    }
    static ShelfEvent simple(Simple s) { return {s}; }
    bool operator==(const ShelfEvent&) const = default;
};

struct ShelfContext {
    ShelfMode mode = ShelfMode::always;
    bool hasContent = false;
    bool fullScreen = false;
    std::int64_t tuckAfter = ShelfTiming::tuckDefault;
    bool keyboardUser = false;
    bool operator==(const ShelfContext&) const = default;
};

struct ShelfTimer {
    struct Tuck {
        double seconds = 0;
        bool operator==(const Tuck&) const = default;
    };
    struct Leave {
        double seconds = 0;
        bool operator==(const Leave&) const = default;
    };
    enum class Simple { keep, cancel };
    std::variant<Tuck, Leave, Simple> value = Simple::keep;

    static ShelfTimer tuck(double seconds) { return {Tuck{seconds}}; }
    static ShelfTimer leave(double seconds) { return {Leave{seconds}}; }
    static ShelfTimer keep() { return {Simple::keep}; }
    static ShelfTimer cancel() { return {Simple::cancel}; }
    bool operator==(const ShelfTimer&) const = default;
};

struct ShelfStep {
    ShelfState state = ShelfState::hidden;
    bool changed = false;
    bool animated = false;
    ShelfTimer timer{};
    bool focused = false;
    bool glow = false;
    bool operator==(const ShelfStep&) const = default;
};

struct ShelfMachine {
    ShelfState state = ShelfState::hidden;
    bool waitingForPreview = false;
    bool pointerInside = false;
    bool focused = false;

    explicit ShelfMachine(ShelfState state) : state(state) {}

    ShelfStep handle(const ShelfEvent& event, const ShelfContext& context);
    /// Where the shelf rests: the tab while it holds something and is not off, else nothing.
    static ShelfState rest(const ShelfContext& context);

private:
    ShelfStep noChange() const;
    ShelfStep settle(const ShelfContext& context);
    ShelfStep arrive(const ShelfContext& context);
    ShelfStep filedWhileOpen(const ShelfContext& context);
    ShelfStep stay(ShelfTimer timer, bool focus) const;
};

struct ShelfHover {
    enum class Region { row, shelf, hoverCard };
    std::set<Region> regions{};

    bool isOver() const { return !regions.empty(); }
    /// `pointerEntered` when the set becomes non-empty, `pointerLeft` when it becomes empty, else none.
    std::optional<ShelfEvent> set(Region region, bool inside);
    void reset() { regions.clear(); }
    bool operator==(const ShelfHover&) const = default;
};
std::string_view rawValue(ShelfHover::Region region);
std::optional<ShelfHover::Region> shelfRegionFrom(std::string_view raw);

namespace ShelfScreen {
struct Window {
    std::string owner{};
    std::int32_t pid = 0;
    std::int64_t layer = 0;
    ScreenRect bounds{};
    bool operator==(const Window&) const = default;
};
/// The desktop's own screenshot tool is on screen.
bool screenshotUIShowing(const std::vector<Window>& windows);
/// The front app's normal window covers the display (within a point).
bool fullScreen(const std::vector<Window>& windows, std::optional<std::int32_t> frontmost,
                const ScreenRect& display);
} // namespace ShelfScreen

} // namespace tandro::device
