/*
 * Tests the reading of held modifier keys as holds, taps and double taps. HoldGesture is a state
 * machine fed with events and times in seconds; its outputs tell the caller what happened or when
 * to call tick. HoldGestureRunner drives one from a queue, handles the scheduling itself and
 * passes on the rest. HoldKeyMatcher turns raw flag words into the modifiers a gesture compares,
 * and DoubleTapProbe classifies presses to describe them to the user. Tests set the time, so none
 * waits on a real clock.
 */
#include "device/shortcuts/hold_gesture.hpp"
#include "device/shortcuts/hold_gesture_runner.hpp"

#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using G = HoldGesture;
using O = HoldGesture::Output;
using Simple = HoldGesture::State::Simple;
using P = DoubleTapProbe::Result;

const HeldModifiers kCombo = HeldModifiers::lookDefault;
const HeldModifiers kNone{};
// The whole combination plus one more key. It must count as a different input, not as a match with
// something extra.
const HeldModifiers kExtra = HeldModifiers::lookDefault | HeldModifiers::shift;

// Hold after 0.4 s, tap up to 0.2 s, and at most 0.35 s between taps. The expected times below are
// sums of these.
G holdMode(bool doubleTaps = false) {
    return G::make(kCombo, G::Timing::make(0.4, 0.2, 0.35), true, doubleTaps, LookTalkMode::hold);
}
G toggleMode(bool doubleTaps) {
    return G::make(kCombo, G::Timing::make(0.4, 0.2, 0.35), true, doubleTaps, LookTalkMode::toggle);
}

TEST(HoldGesture, TimingClampsTheGap) {
    // The gap is held within 0.25 to 0.5, the ends of the offered choices: 0.1 rises to 0.25 and
    // 0.9 falls to 0.5. The hold time passes through unchanged.
    EXPECT_DOUBLE_EQ(G::Timing::make(0.4, 0.2, 0.1).gap, 0.25);
    EXPECT_DOUBLE_EQ(G::Timing::make(0.4, 0.2, 0.9).gap, 0.5);
    EXPECT_DOUBLE_EQ(G::Timing::make(0.4, 0.2, 0.9).hold, 0.4);
    EXPECT_EQ(G::Timing::gaps(), (std::vector<double>{0.25, 0.35, 0.5}));
}

TEST(HoldGesture, HoldWithTolerance) {
    auto g = holdMode();
    EXPECT_EQ(g.modifiers(kCombo, 10.0), O::schedule(10.4));
    // A tick may come slightly early: 0.6 ms before 10.4 is ignored, 0.4 ms before it begins the
    // hold. Without that margin a timer that fires a hair early would lose the hold, since this
    // tick schedules no other.
    EXPECT_EQ(g.tick(10.3994), O::none());
    EXPECT_EQ(g.tick(10.3996), O::holdBegan());
    EXPECT_TRUE(g.talking());
    EXPECT_EQ(g.modifiers(kNone, 11.0), O::holdEnded(true));
    EXPECT_TRUE(g.state.is(Simple::idle));

    g.modifiers(kCombo, 20.0);
    g.tick(20.4);
    // The flag in holdEnded tells a normal release (true) from a cancelled hold (false). An added
    // key cancels.
    EXPECT_EQ(g.modifiers(kExtra, 20.5), O::holdEnded(false));
    EXPECT_TRUE(g.state.is(Simple::spoiled));
    // Once spoiled, the gesture waits for all keys to be up. Returning to the exact combination,
    // or letting go of part of it, must not arm it again.
    EXPECT_EQ(g.modifiers(kCombo, 20.6), O::none());
    EXPECT_TRUE(g.state.is(Simple::spoiled));
    g.modifiers(HeldModifiers::control, 20.7);
    EXPECT_TRUE(g.state.is(Simple::spoiled));
    g.modifiers(kNone, 20.8);
    EXPECT_TRUE(g.state.is(Simple::idle));
}

TEST(HoldGesture, DoubleTapAndALateSecondPress) {
    auto g = holdMode(true);
    EXPECT_EQ(g.modifiers(kCombo, 10.0), O::schedule(10.4));
    EXPECT_EQ(g.modifiers(kNone, 10.1), O::none());
    EXPECT_EQ(g.state, (G::State{G::State::Tapped{10.1}}));
    // The second press comes 0.2 s after the release, inside the 0.35 s gap. It gets a hold
    // deadline of its own, 10.3 + 0.4, because it may still turn into a hold; the double tap is
    // reported when it is released.
    const auto second = g.modifiers(kCombo, 10.3);
    ASSERT_TRUE(std::holds_alternative<O::Schedule>(second.value));
    EXPECT_NEAR(std::get<O::Schedule>(second.value).at, 10.7, 1e-9);
    EXPECT_EQ(g.state, (G::State{G::State::SecondDown{10.3}}));
    EXPECT_EQ(g.modifiers(kNone, 10.4), O::doubleTap());

    auto late = holdMode(true);
    late.modifiers(kCombo, 10.0);
    late.modifiers(kNone, 10.1);
    // The gap runs from the release at 10.1, so 0.4 s is too long and this press starts over as a
    // first one.
    late.modifiers(kCombo, 10.5);
    EXPECT_EQ(late.state, (G::State{G::State::Armed{10.5}}));

    // A tap followed by a held second press begins a hold.
    auto tapHold = holdMode(true);
    tapHold.modifiers(kCombo, 10.0);
    tapHold.modifiers(kNone, 10.1);
    tapHold.modifiers(kCombo, 10.2);
    EXPECT_EQ(tapHold.tick(10.6), O::holdBegan());
}

TEST(HoldGesture, TapBoundaries) {
    auto exact = holdMode(true);
    exact.modifiers(kCombo, 10.0);
    // A press of the full 0.2 s is still a tap. At 0.201 s it is neither tap nor hold, so the
    // gesture goes idle with no output.
    exact.modifiers(kNone, 10.2);
    EXPECT_EQ(exact.state, (G::State{G::State::Tapped{10.2}}));
    auto tooLong = holdMode(true);
    tooLong.modifiers(kCombo, 10.0);
    EXPECT_EQ(tooLong.modifiers(kNone, 10.201), O::none());
    EXPECT_TRUE(tooLong.state.is(Simple::idle));
    // The tapped state lapses once the gap is over.
    exact.tick(10.5);
    EXPECT_EQ(exact.state, (G::State{G::State::Tapped{10.2}}));
    // Released at 10.2, the tap lapses after 10.55. At 10.5 it is still alive, which shows that
    // the gap is not measured from the press.
    exact.tick(10.551);
    EXPECT_TRUE(exact.state.is(Simple::idle));
}

TEST(HoldGesture, ToggleMode) {
    auto g = toggleMode(true);
    EXPECT_EQ(g.modifiers(kCombo, 10.0), O::none());
    // With double taps on, a single tap cannot start talking at once, because a second may follow.
    // The start waits out the gap: 10.1 + 0.35 = 10.45.
    EXPECT_EQ(g.modifiers(kNone, 10.1), O::schedule(10.45));
    EXPECT_EQ(g.tick(10.4496), O::holdBegan());
    EXPECT_TRUE(g.state.is(Simple::toggled));
    EXPECT_EQ(g.modifiers(kCombo, 11.0), O::none());
    EXPECT_TRUE(g.state.is(Simple::toggledDown));
    // Talking stops on the release of the second tap, not on its press; toggledDown covers the
    // time in between.
    EXPECT_EQ(g.modifiers(kNone, 11.1), O::holdEnded(true));

    auto esc = toggleMode(true);
    esc.modifiers(kCombo, 10.0);
    esc.modifiers(kNone, 10.1);
    esc.tick(10.45);
    // With no keys held while toggled, ordinary typing and chords are let through. Only key(true)
    // cancels here.
    EXPECT_EQ(esc.key(false), O::none());
    EXPECT_TRUE(esc.state.is(Simple::toggled));
    EXPECT_EQ(esc.chord(), O::none());
    EXPECT_EQ(esc.key(true), O::holdEnded(false));

    auto direct = toggleMode(false);
    direct.modifiers(kCombo, 10.0);
    // Without double taps there is nothing to wait for, so the release itself begins the talk.
    EXPECT_EQ(direct.modifiers(kNone, 10.1), O::holdBegan());
}

TEST(HoldGesture, OtherInput) {
    auto armed = holdMode();
    armed.modifiers(kCombo, 1.0);
    // The same click has two effects: before the hold begins it spoils the gesture, but once
    // talking neither pointer nor spoil interrupts it. A chord does, as a cancelled hold.
    EXPECT_EQ(armed.pointer(), O::none());
    EXPECT_TRUE(armed.state.is(Simple::spoiled));

    auto fired = holdMode();
    fired.modifiers(kCombo, 1.0);
    fired.tick(1.4);
    EXPECT_EQ(fired.pointer(), O::none());
    EXPECT_TRUE(fired.talking());
    fired.spoil();
    EXPECT_TRUE(fired.talking());
    EXPECT_EQ(fired.chord(), O::holdEnded(false));
    EXPECT_TRUE(fired.state.is(Simple::spoiled));

    auto tapped = holdMode(true);
    tapped.modifiers(kCombo, 1.0);
    tapped.modifiers(kNone, 1.1);
    EXPECT_EQ(tapped.key(false), O::none());
    // A key between two taps drops the first tap. No modifiers are down, so the state is idle
    // rather than spoiled and the next press counts at once.
    EXPECT_TRUE(tapped.state.is(Simple::idle));

    auto refused = holdMode();
    refused.modifiers(kCombo, 1.0);
    refused.tick(1.4);
    // Taking back a hold that had begun leaves the gesture spoiled, so the keys still down cannot
    // start another one before they are released.
    refused.refuse();
    EXPECT_TRUE(refused.state.is(Simple::spoiled)); // keys still down
    refused.reset();
    EXPECT_EQ(refused.state, G::State{});
    EXPECT_TRUE(refused.held.isEmpty());

    // An empty combination would equal "no keys held", so it must never arm. Any modifiers that do
    // arrive just spoil the gesture.
    auto nothing = G::make(kNone, G::Timing::make(0.4, 0.2, 0.35), true, true, LookTalkMode::hold);
    EXPECT_EQ(nothing.modifiers(kNone, 1.0), O::none());
    EXPECT_EQ(nothing.modifiers(kCombo, 1.0), O::none());
    EXPECT_TRUE(nothing.state.is(Simple::spoiled));
}

TEST(HoldGesture, BuiltFromSettings) {
    auto settings = ShortcutSettings::initial();
    settings.doubleTapGap = 0.9;
    const auto g = G::make(settings);
    EXPECT_EQ(g.combo, kCombo);
    EXPECT_DOUBLE_EQ(g.timing.gap, 0.5);
    settings.holdKey = HoldKey::chord(KeyChord{49, ChordModifiers::option});
    // A hold key that is a chord is not made of modifiers alone, so this gesture gets an empty
    // combination and stays inert.
    EXPECT_TRUE(G::make(settings).combo.isEmpty());
}

TEST(HoldKeyMatcher, SideKeysFnAndSides) {
    const auto ro = HoldKey::side(SideKey::rightOption);
    const std::uint64_t option = 0x80000;
    // Beside the shared Option bit, 0x40 marks the right key and 0x20 the left. The left one
    // counts as another key, while an Option bit with no side is accepted, so keyboards that do
    // not report sides still work.
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(ro, option | 0x40), HeldModifiers::option);
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(ro, option | 0x40 | 0x20),
              HeldModifiers::option | HeldModifiers::otherKeys);
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(ro, option | 0x20), HeldModifiers::otherKeys);
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(ro, option), HeldModifiers::option);
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(ro, 0x20000), HeldModifiers::otherKeys);
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(ro, 0), kNone);
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(ro, option | 0x40 | 0x20000),
              HeldModifiers::option | HeldModifiers::otherKeys);
    // Starting is strict and continuing is lenient: isHeld rejects extra keys, whereas stillHeld
    // asks only that the hold key is still down.
    EXPECT_FALSE(HoldKeyMatcher::isHeld(ro, option | 0x40 | 0x20000 | 0x4));
    EXPECT_TRUE(HoldKeyMatcher::stillHeld(ro, option | 0x40 | 0x20000));

    const auto fn = HoldKey::fn();
    EXPECT_EQ(HoldKeyMatcher::gestureHeld(fn, 0x800000 | 0x100000),
              HeldModifiers::fnKey | HeldModifiers::otherKeys);
    EXPECT_FALSE(HoldKeyMatcher::isHeld(fn, 0x800000 | 0x100000));
    EXPECT_EQ(HoldKeyMatcher::gestureCombo(fn), HeldModifiers::fnKey);
    EXPECT_FALSE(HoldKeyMatcher::gestureCombo(HoldKey::chord(KeyChord{})));
    // Modifier flags cannot show whether a chord's key was released, so empty flags do not end
    // such a hold.
    EXPECT_TRUE(HoldKeyMatcher::stillHeld(HoldKey::chord(KeyChord{}), 0));

    // The answer has three outcomes. Here it is empty, as the flags say nothing about sides;
    // below, a modifier without a side bit gives false and one with it gives true.
    EXPECT_FALSE(HoldKeyMatcher::tellsSides(0x10000));
    EXPECT_EQ(HoldKeyMatcher::tellsSides(0x100000), false);
    EXPECT_EQ(HoldKeyMatcher::tellsSides(0x100000 | 0x8), true);
    EXPECT_TRUE(HoldKeyMatcher::isRightControl(0x2000));
}

TEST(DoubleTapProbe, Results) {
    // The arguments are the gap, the longest tap and the hold time, so a press at 1.0 has its
    // deadline at 1.3.
    auto probe = DoubleTapProbe::make(0.35, 0.25, 0.3);
    EXPECT_FALSE(probe.modifiers(kCombo, kCombo, 1.0));
    EXPECT_EQ(probe.deadline(), 1.3);
    EXPECT_FALSE(probe.modifiers(kNone, kCombo, 1.1));
    // Pressed 0.6 s after the release at 1.1, past the 0.35 s gap. The result comes on the press,
    // and the release that follows adds no second one.
    const auto slow = probe.modifiers(kCombo, kCombo, 1.7);
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->case_, P::Case::tooSlow);
    EXPECT_EQ(slow->detail(), "0.60 s apart");
    EXPECT_EQ(slow->title(), "Too slow");
    EXPECT_EQ(slow->outcome(), "two single taps. Try Slower.");
    EXPECT_FALSE(probe.modifiers(kNone, kCombo, 1.8));

    probe.modifiers(kCombo, kCombo, 5.0);
    probe.modifiers(kNone, kCombo, 5.25); // exactly tapMax: still a tap
    // After a tap the probe waits a full second, 5.25 + 1, not just the gap. That leaves time for
    // a late second press to be reported as too slow instead of as one tap.
    EXPECT_EQ(probe.deadline(), 6.25);
    EXPECT_FALSE(probe.tick(6.2494));
    EXPECT_EQ(probe.tick(6.2496), (P{P::Case::oneTap, 0}));

    probe.modifiers(kCombo, kCombo, 8.0);
    const auto hold = probe.tick(8.3);
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->detail(), "held 0.30 s");
    EXPECT_EQ(hold->outcome(), "Look & talk would start");
    probe.modifiers(kNone, kCombo, 9.0);

    probe.modifiers(kCombo, kCombo, 10.0);
    probe.modifiers(kNone, kCombo, 10.1);
    // Exactly 0.35 s after the release still counts as a double tap.
    probe.modifiers(kCombo, kCombo, 10.45);
    const auto both = probe.modifiers(kNone, kCombo, 10.5);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->case_, P::Case::doubleTap);
    EXPECT_EQ(both->detail(), "0.35 s apart");

    probe.modifiers(kCombo, kCombo, 12.0);
    probe.modifiers(kNone, kCombo, 12.1);
    probe.modifiers(kCombo, kCombo, 12.2);
    EXPECT_EQ(probe.tick(12.5)->case_, P::Case::tapThenHold);
}

TEST(DoubleTapProbe, OtherKeysSpoil) {
    auto probe = DoubleTapProbe::make(ShortcutSettings::initial());
    EXPECT_DOUBLE_EQ(probe.gap, 0.35);
    probe.modifiers(kExtra, kCombo, 1.0);
    EXPECT_TRUE(probe.spoiled);
    // Dropping the extra key leaves the exact combination held, but the press stays spoiled until
    // everything is released.
    EXPECT_FALSE(probe.modifiers(kCombo, kCombo, 1.1));
    probe.modifiers(kNone, kCombo, 1.2);
    EXPECT_FALSE(probe.spoiled);
    probe.modifiers(kCombo, kCombo, 2.0);
    probe.other();
    EXPECT_TRUE(probe.spoiled);
    // Other input in mid-press also clears the deadline, so no later tick can report a hold for
    // it.
    EXPECT_FALSE(probe.deadline());
    EXPECT_FALSE(probe.keyDown);
}

TEST(HoldGestureRunner, HoldsAndDoubleTapsOnTheVirtualClock) {
    rt::test::World world;
    std::vector<O> seen;
    HoldGestureRunner runner(rt::mainQueue(), holdMode(true), [&](const O& o) { seen.push_back(o); });
    runner.modifiers(kCombo);
    // One millisecond short of the 0.4 s hold time. The schedule output is handled inside the
    // runner, so the callback has seen nothing yet.
    world.advance(rt::secs(0.399));
    EXPECT_TRUE(seen.empty());
    world.advance(rt::secs(0.001));
    EXPECT_EQ(seen, std::vector<O>{O::holdBegan()});
    world.advance(rt::secs(2));
    runner.modifiers(kNone);
    EXPECT_EQ(seen.back(), O::holdEnded(true));

    seen.clear();
    runner.modifiers(kCombo);
    world.advance(rt::secs(0.1));
    runner.modifiers(kNone);
    // The first press's timer comes due during this wait and must stay silent, since the gesture
    // is already in its tapped state. The second press then lands exactly at the end of the gap.
    world.advance(rt::secs(0.35));
    runner.modifiers(kCombo);
    world.advance(rt::secs(0.2));
    runner.modifiers(kNone);
    EXPECT_EQ(seen, std::vector<O>{O::doubleTap()});
    world.advance(rt::secs(5)); // the second press's timer finds the gesture at rest
    EXPECT_EQ(seen.size(), 1u);
}

TEST(HoldGestureRunner, ReplacingOrDroppingCancelsThePendingTick) {
    rt::test::World world;
    int calls = 0;
    {
        HoldGestureRunner runner(rt::mainQueue(), holdMode(), [&](const O&) { ++calls; });
        runner.modifiers(kCombo);
        // Replacing drops the pending tick along with the old gesture. The keys are still down,
        // but the new gesture has had no event and so does not start by itself.
        runner.replace(holdMode());
        world.advance(rt::secs(1));
        EXPECT_EQ(calls, 0);
        runner.modifiers(kCombo);
    }
    // The runner was destroyed with a tick pending. That tick must not fire, as it would reach a
    // runner that no longer exists.
    world.advance(rt::secs(1));
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace tandro::device
