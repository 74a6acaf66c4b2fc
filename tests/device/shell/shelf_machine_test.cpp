/*
 * Checks the state machine that decides when the screenshot shelf is hidden, tucked, arrived or
 * open. An event and a ShelfContext go into handle, which returns the new state together with what
 * the caller has to do: whether to animate, what to do with the timer, and whether to focus or
 * glow. Focus, the pointer being inside and a pending preview are remembered in the machine
 * between events, while settings and surroundings arrive anew with each call. The helpers for
 * timing, stored modes, hover and window lists are tested separately.
 */
#include "device/shell/shelf_machine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandro::device {
namespace {

using S = ShelfState;
using E = ShelfEvent;
using Simple = ShelfEvent::Simple;
using T = ShelfTimer;

ShelfContext ctx(ShelfMode mode = ShelfMode::always, std::int64_t tuckAfter = 6, bool keyboardUser = false,
                 bool fullScreen = false) {
    // The second field says that the shelf has something to show. It is true here, so at rest the
    // shelf is tucked and not hidden, except in off mode.
    return ShelfContext{mode, true, fullScreen, tuckAfter, keyboardUser};
}

// Takes the fields in the order of ShelfStep, so that table rows stay short. The timer is an
// instruction: keep leaves a running one alone, cancel stops it, and tuck or leave start one with
// the given seconds.
ShelfStep step(S state, bool changed, bool animated, T timer, bool focused, bool glow) {
    return {state, changed, animated, timer, focused, glow};
}

// Each row is a single event on a fresh machine. Sequences, where one event depends on an earlier
// one, have tests of their own below.
TEST(ShelfMachine, TransitionTable) {
    struct Row {
        const char* what;
        S from;
        bool focused;
        E event;
        ShelfContext context;
        ShelfStep expected;
    };
    // A filed item shows as arrived, but in tab-only mode or over a full-screen app it just makes
    // the tab glow, and in off mode it does nothing. An open shelf stays open and its timer starts
    // again. The shortcut works even in off mode, since the user asked for the shelf. For a
    // keyboard user it also takes focus, and a focused shelf is not tucked by a timer. A tuck time
    // of 0 means staying out, so the timer is cancelled instead of started with zero seconds.
    const std::vector<Row> rows{
        {"filed arrives", S::hidden, false, E::filed(false), ctx(),
         step(S::arrived, true, true, T::tuck(6), false, true)},
        {"filed again", S::arrived, false, E::filed(false), ctx(),
         step(S::arrived, false, false, T::tuck(6), false, true)},
        {"filed while open", S::open, false, E::filed(true), ctx(),
         step(S::open, false, false, T::tuck(6), false, true)},
        {"filed tab only", S::hidden, false, E::filed(false), ctx(ShelfMode::tabOnly),
         step(S::tucked, true, true, T::cancel(), false, true)},
        {"filed over full screen", S::tucked, false, E::filed(false), ctx(ShelfMode::always, 6, false, true),
         step(S::tucked, false, false, T::cancel(), false, true)},
        {"filed off", S::hidden, false, E::filed(false), ctx(ShelfMode::off),
         step(S::hidden, false, false, T::keep(), false, false)},
        {"filed never tucks", S::hidden, false, E::filed(false), ctx(ShelfMode::always, 0),
         step(S::arrived, true, true, T::cancel(), false, true)},
        {"capture started", S::arrived, false, E::simple(Simple::captureStarted), ctx(),
         step(S::tucked, true, false, T::cancel(), false, false)},
        {"shortcut toggles", S::open, false, E::simple(Simple::shortcut), ctx(),
         step(S::tucked, true, true, T::cancel(), false, false)},
        {"shortcut off", S::hidden, false, E::simple(Simple::shortcut), ctx(ShelfMode::off),
         step(S::open, true, true, T::tuck(6), false, false)},
        {"shortcut keyboard", S::tucked, false, E::simple(Simple::shortcut), ctx(ShelfMode::always, 6, true),
         step(S::open, true, true, T::cancel(), true, false)},
        {"tab hover", S::tucked, false, E::simple(Simple::tabHover), ctx(),
         step(S::open, true, true, T::tuck(6), false, false)},
        {"tab hover out", S::open, false, E::simple(Simple::tabHover), ctx(),
         step(S::open, false, false, T::keep(), false, false)},
        {"click arrived", S::arrived, false, E::simple(Simple::click), ctx(),
         step(S::open, true, true, T::tuck(6), false, false)},
        {"click open", S::open, false, E::simple(Simple::click), ctx(),
         step(S::open, false, false, T::keep(), false, false)},
        {"escape tucked", S::tucked, false, E::simple(Simple::escape), ctx(),
         step(S::tucked, false, false, T::keep(), false, false)},
        {"dismiss open", S::open, true, E::simple(Simple::dismiss), ctx(),
         step(S::tucked, true, true, T::cancel(), false, false)},
        {"hide tab", S::tucked, false, E::simple(Simple::hideTab), ctx(),
         step(S::hidden, true, true, T::cancel(), false, false)},
        {"pointer in", S::arrived, false, E::simple(Simple::pointerEntered), ctx(),
         step(S::arrived, false, false, T::leave(1.5), false, false)},
        {"pointer in focused", S::open, true, E::simple(Simple::pointerEntered), ctx(),
         step(S::open, false, false, T::keep(), true, false)},
        {"parked", S::tucked, false, E::simple(Simple::parked), ctx(),
         step(S::open, true, true, T::tuck(6), false, false)},
        {"parked focused", S::open, true, E::simple(Simple::parked), ctx(),
         step(S::open, false, false, T::cancel(), true, false)},
        {"focus lost out", S::open, true, E::simple(Simple::focusLost), ctx(),
         step(S::open, false, false, T::tuck(6), false, false)},
        {"focus lost tucked", S::tucked, true, E::simple(Simple::focusLost), ctx(),
         step(S::tucked, false, false, T::keep(), false, false)},
        {"tuck timer away", S::arrived, false, E::tuckTimer(false, false), ctx(),
         step(S::tucked, true, true, T::cancel(), false, false)},
        {"tuck timer over", S::arrived, false, E::tuckTimer(true, false), ctx(),
         step(S::arrived, false, false, T::tuck(6), false, false)},
        {"tuck timer focused", S::open, true, E::tuckTimer(false, false), ctx(),
         step(S::open, false, false, T::cancel(), true, false)},
        {"tuck timer tucked", S::tucked, false, E::tuckTimer(false, false), ctx(),
         step(S::tucked, false, false, T::cancel(), false, false)},
        {"leave timer button", S::open, false, E::leaveTimer(false, true), ctx(),
         step(S::open, false, false, T::leave(0.25), false, false)},
        {"leave timer over", S::open, false, E::leaveTimer(true, false), ctx(),
         step(S::open, false, false, T::leave(1.5), false, false)},
        {"leave timer away, empty", S::open, false, E::leaveTimer(false, false),
         ShelfContext{ShelfMode::always, false, false, 6, false},
         step(S::hidden, true, true, T::cancel(), false, false)},
    };
    // For the timer rows, the first flag of tuckTimer and leaveTimer says that the pointer is over
    // the shelf, the second that a button is down. A pointer still over it starts the same wait
    // again, 6 or 1.5 seconds. A pressed button gives a short 0.25 second wait, so a drag out of
    // the shelf is not cut off. Otherwise the shelf goes to rest: tucked when it has items, hidden
    // when it is empty.
    for (const auto& row : rows) {
        ShelfMachine m(row.from);
        // Focus is part of the machine and not of the context, so it is set directly before the
        // event.
        m.focused = row.focused;
        EXPECT_EQ(m.handle(row.event, row.context), row.expected) << row.what;
    }
}

TEST(ShelfMachine, WaitsForTheSystemPreview) {
    ShelfMachine m(S::hidden);
    // The flag says that the system's own preview is still on screen. A hidden shelf then waits,
    // so that the two do not show at once. An open shelf does not wait, as the table above shows.
    EXPECT_EQ(m.handle(E::filed(true), ctx()), step(S::hidden, false, false, T::keep(), false, false));
    EXPECT_TRUE(m.waitingForPreview);
    EXPECT_EQ(m.handle(E::simple(Simple::previewGone), ctx()).state, S::arrived);
    // The first event used up the wait, so a second one changes nothing and does not restart the
    // timer.
    EXPECT_EQ(m.handle(E::simple(Simple::previewGone), ctx()),
              step(S::arrived, false, false, T::keep(), false, false));

    ShelfMachine off(S::hidden);
    off.handle(E::filed(true), ctx(ShelfMode::off));
    // In off mode nothing may be remembered, or the shelf would come out when the preview goes.
    EXPECT_FALSE(off.waitingForPreview);
}

TEST(ShelfMachine, PointerLeftNeedsThePointerInside) {
    ShelfMachine m(S::arrived);
    // Leaving without having entered must not start the leave timer, which would replace the
    // longer tuck time.
    EXPECT_EQ(m.handle(E::simple(Simple::pointerLeft), ctx()).timer, T::keep());
    m.handle(E::simple(Simple::pointerEntered), ctx());
    EXPECT_EQ(m.handle(E::simple(Simple::pointerLeft), ctx()).timer, T::leave(1.5));
    EXPECT_FALSE(m.pointerInside);
}

TEST(ShelfTiming, TuckAfterAndGestures) {
    using ShelfTiming::tuckAfter;
    // Whole numbers from 0 to 600 are accepted, both ends included. Anything else, or no value,
    // gives the default of 6.
    EXPECT_EQ(tuckAfter(std::optional<std::int64_t>()), 6);
    EXPECT_EQ(tuckAfter(std::optional<std::int64_t>(-1)), 6);
    EXPECT_EQ(tuckAfter(std::optional<std::int64_t>(0)), 0);
    EXPECT_EQ(tuckAfter(std::optional<std::int64_t>(600)), 600);
    EXPECT_EQ(tuckAfter(std::optional<std::int64_t>(601)), 6);
    EXPECT_EQ(tuckAfter(std::optional<double>(10)), 10);
    // These must be caught before the conversion to an integer. Converting NaN, infinity or 1e300
    // is undefined behaviour in C++, and 2.5 would silently become 2.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, 2.5}) {
        EXPECT_EQ(tuckAfter(std::optional<double>(bad)), 6) << bad;
    }
    // Reaching the threshold exactly is enough. A swipe counts to the right or along positive y,
    // but not to the left. The axes are tested separately: 50 and 60 make a distance of about 78,
    // yet neither reaches 70.
    EXPECT_TRUE(ShelfTiming::isSwipeOff(44, 10, 44));
    EXPECT_TRUE(ShelfTiming::isSwipeOff(-50, 60, 44));
    EXPECT_FALSE(ShelfTiming::isSwipeOff(-60, 0, 44));
    EXPECT_FALSE(ShelfTiming::isSwipeOff(30, 20, 44));
    EXPECT_FALSE(ShelfTiming::isSwipeOff(50, 60, 70));
    // Movement against the swipe direction is held at 0, so the shelf cannot be pulled further
    // out.
    EXPECT_EQ(ShelfTiming::follow(-3, 4), (ScreenSize{0, 4}));
    // The last argument decides whether the scroll delta already follows the finger. If not, both
    // signs are turned.
    EXPECT_EQ(ShelfTiming::fingerDelta(3, -4, false), (ScreenSize{-3, 4}));
    EXPECT_EQ(ShelfTiming::fingerDelta(3, -4, true), (ScreenSize{3, -4}));
}

TEST(ShelfMode, StoredAndTexts) {
    EXPECT_EQ(shelf_mode::stored(std::nullopt), ShelfMode::always);
    // Stored text must match exactly, including case. Here an unknown value falls back to always,
    // while from reports it as no value.
    EXPECT_EQ(shelf_mode::stored("Off"), ShelfMode::always);
    EXPECT_EQ(shelf_mode::stored("off"), ShelfMode::off);
    EXPECT_EQ(shelf_mode::from("TabOnly"), std::nullopt);
    EXPECT_EQ(shelf_mode::title(ShelfMode::tabOnly), "Only the edge tab");
    EXPECT_EQ(shelf_mode::key, "shelf.showAfter");
    // Off mode rests hidden even though there are items to show.
    EXPECT_EQ(ShelfMachine::rest(ShelfContext{ShelfMode::off, true, false, 6, false}), S::hidden);
}

TEST(ShelfHover, ReportsOnlyEnteringAndLeaving) {
    ShelfHover hover;
    EXPECT_EQ(hover.set(ShelfHover::Region::row, true), E::simple(Simple::pointerEntered));
    // The pointer can be over two regions at once while it moves between them. Events come when
    // the first region is entered and the last one is left, so crossing from the row to the shelf
    // does not start the leave timer.
    EXPECT_EQ(hover.set(ShelfHover::Region::shelf, true), std::nullopt);
    EXPECT_EQ(hover.set(ShelfHover::Region::row, false), std::nullopt);
    // Leaving a region that was never entered changes nothing.
    EXPECT_EQ(hover.set(ShelfHover::Region::hoverCard, false), std::nullopt);
    EXPECT_EQ(hover.set(ShelfHover::Region::shelf, false), E::simple(Simple::pointerLeft));
    hover.set(ShelfHover::Region::row, true);
    // Forgets all regions without reporting that the pointer left.
    hover.reset();
    EXPECT_FALSE(hover.isOver());
}

TEST(ShelfScreen, WindowListTests) {
    using W = ShelfScreen::Window;
    const ScreenRect display{0, 0, 1440, 900};
    // One point short on every side: 1 + 1438 = 1439 against a display edge at 1440. That still
    // counts as covering it, while a left edge at 2 does not.
    const W covering{"Player", 7, 0, {1, 1, 1438, 898}};
    EXPECT_TRUE(ShelfScreen::fullScreen({covering}, 7, display));
    // The window has to belong to the given process. Without a process, no window can match.
    EXPECT_FALSE(ShelfScreen::fullScreen({covering}, std::nullopt, display));
    EXPECT_FALSE(ShelfScreen::fullScreen({covering}, 8, display));
    // A window on a layer other than 0 does not count as a full-screen app, even with the same
    // bounds.
    EXPECT_FALSE(ShelfScreen::fullScreen({W{"Player", 7, 3, covering.bounds}}, 7, display));
    EXPECT_FALSE(ShelfScreen::fullScreen({W{"Player", 7, 0, {2, 1, 1437, 898}}}, 7, display));
    // A display without width would be covered by almost anything, so it is refused.
    EXPECT_FALSE(ShelfScreen::fullScreen({covering}, 7, ScreenRect{0, 0, 0, 900}));
    EXPECT_TRUE(ShelfScreen::screenshotUIShowing({W{"ScreenCaptureUI", 1, 0, {}}}));
    // The whole owner name has to match. A name that merely begins the same way is not enough.
    EXPECT_FALSE(ShelfScreen::screenshotUIShowing({W{"screencaptureui2", 1, 0, {}}}));
    EXPECT_FALSE(ShelfScreen::screenshotUIShowing({}));
}

} // namespace
} // namespace tandro::device
