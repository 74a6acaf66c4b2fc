/*
 * Turns timed modifier changes into gestures with two state machines that do no waiting
 * themselves. `HoldGesture` drives talking: callers report modifiers, keys and clicks, act on the
 * returned output, and call `tick` at the time it schedules. `DoubleTapProbe` follows the same
 * kind of presses but returns a description of what was recognised, with `deadline` giving the
 * next useful `tick`. Times come from the caller in seconds and are compared with stored ones, so
 * one instance needs a single clock throughout.
 */
#include "device/shortcuts/hold_gesture.hpp"

#include <algorithm>
#include <cstdio>

namespace tandro::device {

namespace {

using GS = HoldGesture::State;
using Simple = HoldGesture::State::Simple;
using Out = HoldGesture::Output;

// Slack for rounding in time sums. It widens upper limits and lets deadlines count slightly early,
// so a tick at exactly the scheduled time is not missed.
constexpr double kTol = kGestureTolerance;

std::string secondsText(double d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f s", d);
    return buffer;
}

} // namespace

// HoldGesture

HoldGesture::Timing HoldGesture::Timing::make(double hold, double tap, double gap) {
    // Only the gap is limited: 0.6 becomes 0.5 and 0.1 becomes 0.25, while hold and tap are taken
    // as given.
    return Timing{hold, tap, std::clamp(gap, 0.25, 0.5)};
}

const std::vector<double>& HoldGesture::Timing::gaps() {
    static const std::vector<double> list{0.25, 0.35, 0.5};
    return list;
}

HoldGesture HoldGesture::make(HeldModifiers combo, Timing timing, bool holdEnabled, bool doubleTapEnabled,
                              LookTalkMode mode) {
    return HoldGesture{combo, timing, holdEnabled, doubleTapEnabled, mode, State{}, HeldModifiers{}};
}

HoldGesture HoldGesture::make(const ShortcutSettings& settings) {
    return make(settings.gestureCombo(),
                Timing::make(settings.holdThreshold, settings.tapMax, settings.doubleTapGap),
                settings.holdEnabled, settings.doubleTapEnabled, settings.lookTalkMode);
}

bool HoldGesture::talking() const {
    return state.is(Simple::fired) || state.is(Simple::toggled) || state.is(Simple::toggledDown);
}

// Where a finished or abandoned gesture goes. With modifiers still down it is `spoiled`, so the
// remaining keys must all come up before a new press can arm; otherwise leftovers of one gesture
// could begin the next.
HoldGesture::State HoldGesture::rest() const {
    return GS::simple(held.isEmpty() ? Simple::idle : Simple::spoiled);
}

// Sorts each report into exact (the combo and nothing else), extra (a modifier outside the combo)
// or neither, which means part or all of the combo was released. For a two-key combo, letting go
// of one key therefore already counts as the release. An empty combo is never exact, so it cannot
// arm.
Out HoldGesture::modifiers(HeldModifiers h, double t) {
    held = h;
    const bool exact = !combo.isEmpty() && h == combo;
    const bool extra = !h.subtracting(combo).isEmpty();
    const bool holdMode = holdEnabled && mode == LookTalkMode::hold;
    const bool toggleMode = holdEnabled && mode == LookTalkMode::toggle;
    const auto spoil = [&] {
        state = GS::simple(Simple::spoiled);
        return Out::none();
    };

    if (const auto* armed = std::get_if<GS::Armed>(&state.value)) {
        if (exact)
            return Out::none();
        if (extra)
            return spoil();
        // In toggle mode with double tap on, a single tap can't start talking at once, because a
        // second tap may follow. With a gap of 0.35, a release at 1.10 schedules a tick for 1.45,
        // and talking begins then if nothing intervened. With double tap off it begins right on
        // the release.
        if (t - armed->since <= timing.tap + kTol) {
            if (doubleTapEnabled) {
                state = GS{GS::Tapped{t}};
                return toggleMode ? Out::schedule(t + timing.gap) : Out::none();
            }
            if (toggleMode) {
                state = GS::simple(Simple::toggled);
                return Out::holdBegan();
            }
        }
        state = rest();
        return Out::none();
    }
    if (const auto* tapped = std::get_if<GS::Tapped>(&state.value)) {
        if (exact) {
            // A second press within the gap can complete a double tap; a later one counts as a
            // fresh first press. With a gap of 0.35 and a release at 1.00, a press at 1.30 gives
            // `SecondDown` and one at 2.00 gives `Armed`. Either can still grow into a hold.
            if (t - tapped->at <= timing.gap + kTol) {
                state = GS{GS::SecondDown{t}};
            } else {
                state = GS{GS::Armed{t}};
            }
            return holdMode ? Out::schedule(t + timing.hold) : Out::none();
        }
        if (extra)
            return spoil();
        return Out::none();
    }
    if (const auto* second = std::get_if<GS::SecondDown>(&state.value)) {
        if (exact)
            return Out::none();
        if (extra)
            return spoil();
        // Worked out before `state` is replaced, because `second` points into the old value.
        const bool quick = t - second->since <= timing.tap + kTol;
        state = rest();
        return quick ? Out::doubleTap() : Out::none();
    }
    switch (std::get<Simple>(state.value)) {
    case Simple::idle:
        if (exact) {
            state = GS{GS::Armed{t}};
            return holdMode ? Out::schedule(t + timing.hold) : Out::none();
        }
        if (extra)
            return spoil();
        return Out::none();
    case Simple::fired:
        if (exact)
            return Out::none();
        // An added modifier ends the hold with false, as a typed key does; a plain release of the
        // combo ends it with true.
        if (extra) {
            state = GS::simple(Simple::spoiled);
            return Out::holdEnded(false);
        }
        state = rest();
        return Out::holdEnded(true);
    // Talking goes on with the keys up. The next full press of the combo moves to `toggledDown`,
    // and its release ends the talk however long it lasted. An extra modifier during that press
    // returns to `toggled`, so using the combo inside a larger shortcut doesn't stop the talk.
    case Simple::toggled:
        if (exact)
            state = GS::simple(Simple::toggledDown);
        return Out::none();
    case Simple::toggledDown:
        if (exact)
            return Out::none();
        if (extra) {
            state = GS::simple(Simple::toggled);
            return Out::none();
        }
        state = rest();
        return Out::holdEnded(true);
    case Simple::spoiled:
        if (!exact && !extra && h.isEmpty())
            state = GS::simple(Simple::idle);
        return Out::none();
    }
    return Out::none();
}

// Rechecks the state and its own start time, so a tick left over from an earlier press does no
// harm. With a hold of 0.4, a press at 1.0 schedules 1.4; if the keys were tapped and pressed
// again at 1.3, the tick at 1.4 does nothing, since that press is due at 1.7.
Out HoldGesture::tick(double t) {
    const auto begins = [&](double since) {
        return holdEnabled && mode == LookTalkMode::hold && !combo.isEmpty() && held == combo &&
               t + kTol >= since + timing.hold;
    };
    if (const auto* armed = std::get_if<GS::Armed>(&state.value)) {
        if (begins(armed->since)) {
            state = GS::simple(Simple::fired);
            return Out::holdBegan();
        }
        return Out::none();
    }
    if (const auto* second = std::get_if<GS::SecondDown>(&state.value)) {
        if (begins(second->since)) {
            state = GS::simple(Simple::fired);
            return Out::holdBegan();
        }
        return Out::none();
    }
    if (const auto* tapped = std::get_if<GS::Tapped>(&state.value)) {
        if (holdEnabled && mode == LookTalkMode::toggle && t + kTol >= tapped->at + timing.gap) {
            state = GS::simple(Simple::toggled);
            return Out::holdBegan();
        }
        // Hold mode schedules no tick for a lone tap, so this clean-up may come late or not at
        // all; `modifiers` checks the gap itself on the next press.
        if (t > tapped->at + timing.gap + kTol) {
            state = rest();
        }
        return Out::none();
    }
    return Out::none();
}

// A typed key means the modifiers belong to another shortcut, so a pending press is spoiled and a
// running hold ends with false. A toggled talk survives typing and ends here only on Escape.
Out HoldGesture::key(bool escape) {
    if (std::holds_alternative<GS::Armed>(state.value) ||
        std::holds_alternative<GS::SecondDown>(state.value)) {
        state = GS::simple(Simple::spoiled);
        return Out::none();
    }
    if (std::holds_alternative<GS::Tapped>(state.value)) {
        state = rest();
        return Out::none();
    }
    if (state.is(Simple::fired)) {
        state = GS::simple(Simple::spoiled);
        return Out::holdEnded(false);
    }
    if (state.is(Simple::toggled) || state.is(Simple::toggledDown)) {
        if (escape) {
            state = rest();
            return Out::holdEnded(false);
        }
        // Drops a half-done stopping press, so releasing the combo after typing with it doesn't
        // end the talk.
        state = GS::simple(Simple::toggled);
    }
    return Out::none();
}

Out HoldGesture::chord() {
    if (state.is(Simple::toggled) || state.is(Simple::toggledDown)) {
        state = GS::simple(Simple::toggled);
        return Out::none();
    }
    return key(false);
}

// Clicks cancel a gesture that is still forming but leave a running talk alone, held or toggled.
Out HoldGesture::pointer() {
    if (std::holds_alternative<GS::Armed>(state.value) ||
        std::holds_alternative<GS::SecondDown>(state.value)) {
        state = GS::simple(Simple::spoiled);
    } else if (std::holds_alternative<GS::Tapped>(state.value)) {
        state = rest();
    }
    return Out::none();
}

void HoldGesture::spoil() {
    if (!talking()) {
        state = rest();
    }
}

// Unlike `spoil`, this also drops a running talk, and it returns no output, so the caller gets no
// `holdEnded` from it.
void HoldGesture::refuse() {
    state = rest();
}

// Forgets the held modifiers too, so the state is idle even if keys are physically down.
void HoldGesture::reset() {
    state = GS::simple(Simple::idle);
    held = HeldModifiers{};
}

// DoubleTapProbe

using PS = DoubleTapProbe::State;
using PR = DoubleTapProbe::Result;

std::string PR::title() const {
    switch (case_) {
    case Case::doubleTap:
        return "Double-tap";
    case Case::tapThenHold:
        return "Tap, then hold";
    case Case::hold:
        return "Hold";
    case Case::tooSlow:
        return "Too slow";
    case Case::oneTap:
        return "One tap";
    }
    return {};
}

std::string PR::outcome() const {
    switch (case_) {
    case Case::doubleTap:
        return "hands-free would start";
    case Case::tapThenHold:
    case Case::hold:
        return "Look & talk would start";
    case Case::tooSlow:
        return "two single taps. Try Slower.";
    case Case::oneTap:
        return "nothing happens";
    }
    return {};
}

// The meaning of `seconds` depends on the case: the pause between two taps, or the length of a
// hold. A pause of 0.35 reads "0.35 s apart".
std::string PR::detail() const {
    switch (case_) {
    case Case::doubleTap:
    case Case::tooSlow:
        return secondsText(seconds) + " apart";
    case Case::tapThenHold:
    case Case::hold:
        return "held " + secondsText(seconds);
    case Case::oneTap:
        return "no second tap";
    }
    return {};
}

DoubleTapProbe DoubleTapProbe::make(double gap, double tapMax, double holdThreshold) {
    DoubleTapProbe probe;
    probe.gap = gap;
    probe.tapMax = tapMax;
    probe.holdThreshold = holdThreshold;
    return probe;
}

DoubleTapProbe DoubleTapProbe::make(const ShortcutSettings& settings) {
    return make(settings.doubleTapGap, settings.tapMax, settings.holdThreshold);
}

// Reduces modifier reports to down and up edges of the whole combo for `holdKey`. An extra
// modifier abandons the attempt, and nothing counts again until every modifier is up.
std::optional<PR> DoubleTapProbe::modifiers(HeldModifiers h, HeldModifiers combo, double t) {
    lastHeld = h;
    if (spoiled) {
        if (h.isEmpty())
            spoiled = false;
        return std::nullopt;
    }
    if (!h.subtracting(combo).isEmpty()) {
        state.value = PS::Simple::idle;
        keyDown = false;
        if (!h.isEmpty())
            spoiled = true;
        return std::nullopt;
    }
    const bool down = !combo.isEmpty() && h == combo;
    // Repeated reports, or changes among incomplete parts of the combo, are not edges and must not
    // restart the timing.
    if (down == keyDown) {
        return std::nullopt;
    }
    keyDown = down;
    return holdKey(down, t);
}

std::optional<PR> DoubleTapProbe::holdKey(bool down, double t) {
    if (const auto* d1 = std::get_if<PS::Down1>(&state.value)) {
        if (!down) {
            // A first press released after `tapMax` but before the hold threshold is neither tap
            // nor hold, so it ends without a result.
            if (t - d1->at <= tapMax + kTol) {
                state.value = PS::Up1{t};
            } else {
                state.value = PS::Simple::idle;
            }
        }
        return std::nullopt;
    }
    if (const auto* u1 = std::get_if<PS::Up1>(&state.value)) {
        if (down) {
            const double pause = t - u1->at;
            if (pause <= gap + kTol) {
                state.value = PS::Down2{t, pause};
            } else {
                // The late press has already given its result, so `swallow` ignores it until
                // release; otherwise it would go on to count as a hold or a first tap.
                state.value = PS::Simple::swallow;
                return PR{PR::Case::tooSlow, pause};
            }
        }
        return std::nullopt;
    }
    if (const auto* d2 = std::get_if<PS::Down2>(&state.value)) {
        if (!down) {
            const bool quick = t - d2->at <= tapMax + kTol;
            // Copied before the state is replaced, since `d2` points into it. The result carries
            // this pause, not the length of the second tap.
            const double pause = d2->gap;
            state.value = PS::Simple::idle;
            if (quick)
                return PR{PR::Case::doubleTap, pause};
        }
        return std::nullopt;
    }
    switch (std::get<PS::Simple>(state.value)) {
    case PS::Simple::idle:
        if (down)
            state.value = PS::Down1{t};
        break;
    case PS::Simple::held:
    case PS::Simple::swallow:
        if (!down)
            state.value = PS::Simple::idle;
        break;
    }
    return std::nullopt;
}

// Any other input abandons the attempt; if modifiers are down, they must all be released first.
void DoubleTapProbe::other() {
    state.value = PS::Simple::idle;
    keyDown = false;
    if (!lastHeld.isEmpty())
        spoiled = true;
}

std::optional<PR> DoubleTapProbe::tick(double t) {
    if (const auto* d1 = std::get_if<PS::Down1>(&state.value)) {
        if (t + kTol >= d1->at + holdThreshold) {
            state.value = PS::Simple::held;
            // Reports the threshold itself, not the time measured, so a late tick gives the same
            // text.
            return PR{PR::Case::hold, holdThreshold};
        }
    } else if (const auto* d2 = std::get_if<PS::Down2>(&state.value)) {
        if (t + kTol >= d2->at + holdThreshold) {
            state.value = PS::Simple::held;
            return PR{PR::Case::tapThenHold, holdThreshold};
        }
    } else if (const auto* u1 = std::get_if<PS::Up1>(&state.value)) {
        // Waits for the longer of the two windows, so that a second press after `gap` can still be
        // reported as too slow before the attempt becomes one tap.
        if (t + kTol >= u1->at + std::max(gap, slowWindow)) {
            state.value = PS::Simple::idle;
            return PR{PR::Case::oneTap, 0};
        }
    }
    return std::nullopt;
}

// Must use the same sums as `tick`, or a caller waking at this time would find nothing due. Empty
// while no timing is running.
std::optional<double> DoubleTapProbe::deadline() const {
    if (const auto* d1 = std::get_if<PS::Down1>(&state.value))
        return d1->at + holdThreshold;
    if (const auto* d2 = std::get_if<PS::Down2>(&state.value))
        return d2->at + holdThreshold;
    if (const auto* u1 = std::get_if<PS::Up1>(&state.value))
        return u1->at + std::max(gap, slowWindow);
    return std::nullopt;
}

} // namespace tandro::device
