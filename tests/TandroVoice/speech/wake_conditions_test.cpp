/*
 * Checks when the wake word listener should run and what it should do next. WakeConditions reduces
 * many flags to one status, WakeQuiet keeps the app's own voice from counting as over too early,
 * WakeEarPlan turns status and listener state into an action, and WakeRestartBackoff spaces out
 * restarts. All of them work on values and times passed in, so no audio or waiting is involved.
 */
#include "TandroVoice/speech/wake_conditions.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tandro::voice {
namespace {

using R = WakePauseReason;

TEST(WakeConditions, StatusInPriorityOrder) {
    // The feature is off until enabled, even with nothing else in the way.
    EXPECT_EQ(WakeConditions{}.status(), WakeStatus::off());
    struct Case {
        void (*set)(WakeConditions&);
        WakeStatus status;
    };
    // Where a row sets two conditions that would each stop listening, the expected status names
    // the stronger one, so neighbouring rows together fix the order. Reordering the checks in
    // status would break at least one of them.
    const std::vector<Case> cases{
        {[](WakeConditions&) {}, WakeStatus::listening()},
        {[](WakeConditions& c) { c.signedIn = false, c.micAllowed = false; },
         WakeStatus::paused(R::notSignedIn)},
        {[](WakeConditions& c) { c.micAllowed = false; }, WakeStatus::paused(R::noMicrophone)},
        {[](WakeConditions& c) { c.enabled = false, c.muted = true; }, WakeStatus::off()},
        {[](WakeConditions& c) { c.muted = true, c.asleep = true; }, WakeStatus::paused(R::muted)},
        {[](WakeConditions& c) { c.assistantPaused = true, c.asleep = true; },
         WakeStatus::paused(R::assistantPaused)},
        {[](WakeConditions& c) { c.asleep = true, c.lidClosed = true; }, WakeStatus::paused(R::asleep)},
        {[](WakeConditions& c) { c.lidClosed = true, c.screenLocked = true; },
         WakeStatus::paused(R::lidClosed)},
        {[](WakeConditions& c) { c.screenLocked = true, c.callNotesRecording = true; },
         WakeStatus::paused(R::screenLocked)},
        {[](WakeConditions& c) { c.callNotesRecording = true, c.callInProgress = true; },
         WakeStatus::paused(R::callNotes)},
        {[](WakeConditions& c) { c.callInProgress = true, c.otherAppUsingMic = true; },
         WakeStatus::paused(R::call)},
        {[](WakeConditions& c) { c.otherAppUsingMic = true, c.bluetoothInput = true; },
         WakeStatus::paused(R::micInUse)},
        {[](WakeConditions& c) {
             // The permission to run beside other apps cancels only that one pause; a Bluetooth
             // input still stops listening.
             c.otherAppUsingMic = true, c.allowWithOtherApps = true, c.bluetoothInput = true;
         },
         WakeStatus::paused(R::bluetoothMic)},
        {[](WakeConditions& c) { c.otherAppUsingMic = true, c.allowWithOtherApps = true; },
         WakeStatus::listening()},
        {[](WakeConditions& c) { c.bluetoothInput = true, c.voiceBusy = true; },
         WakeStatus::paused(R::bluetoothMic)},
        {[](WakeConditions& c) { c.voiceBusy = true; }, WakeStatus::paused(R::inConversation)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        WakeConditions c;
        // Set before the row's own change, so that a row can switch it off again.
        c.enabled = true;
        cases[i].set(c);
        EXPECT_EQ(c.status(), cases[i].status) << "case " << i;
    }
}

TEST(WakeConditions, Labels) {
    EXPECT_EQ(WakeStatus::paused(R::inConversation).label(), "Talking with tandro");
    EXPECT_EQ(WakeStatus::paused(R::callNotes).label(), "Paused while tandro takes call notes");
    EXPECT_EQ(WakeStatus::paused(R::call).label(), "Paused during a call");
    EXPECT_EQ(WakeStatus::off().label(), "Off");
    // Only the text around the quotation marks is fixed, so the wake phrase may change without
    // touching this test.
    EXPECT_TRUE(WakeStatus::listening().label().starts_with("Listening for “"));
    EXPECT_TRUE(WakeStatus::listening().label().ends_with("”"));
    // Going through allCases means a new reason that from cannot read back fails here.
    for (const R reason : wake_pause_reason::allCases()) {
        EXPECT_EQ(wake_pause_reason::from(wake_pause_reason::rawValue(reason)), reason);
    }
    EXPECT_FALSE(wake_pause_reason::from("sleeping"));
}

TEST(WakeQuiet, HoldsAfterVoice) {
    const WallTime t{std::chrono::seconds(1000)};
    const auto at = [t](double s) { return t + std::chrono::milliseconds(static_cast<int>(s * 1000)); };
    WakeQuiet quiet;
    EXPECT_FALSE(quiet.isBusy(t));
    quiet.voice(true, t);
    EXPECT_TRUE(quiet.isBusy(t));
    // While the voice is still going there is no known end, so there is no delay to offer.
    EXPECT_FALSE(quiet.recheck(t));
    quiet.voice(false, t);
    EXPECT_TRUE(quiet.isBusy(at(1.1)));
    EXPECT_FALSE(quiet.isBusy(at(1.2)));
    // The hold ends 1.2 seconds after the voice stops. At 1.0 that leaves 0.2, and a margin of
    // 0.05 puts the recheck just after the end, when isBusy is already false.
    EXPECT_NEAR(*quiet.recheck(at(1.0)), 0.25, 1e-9);
    EXPECT_FALSE(quiet.recheck(at(1.3)));

    WakeQuiet held;
    held.hold(10, t);
    held.voice(true, t);
    held.voice(false, t);
    // The later end wins: neither the 1.2 seconds that follow the voice nor a new hold of one
    // second shortens the ten already promised.
    EXPECT_EQ(held.holdUntil, at(10));
    held.hold(1, t);
    EXPECT_EQ(held.holdUntil, at(10));
}

TEST(WakeEarPlan, Next) {
    using A = WakeEarAction;
    const auto listening = WakeStatus::listening();
    const auto talking = WakeStatus::paused(R::inConversation);
    struct Case {
        WakeStatus status;
        WakeEarState ear;
        bool mayStart;
        A action;
    };
    // Starting needs both a listening status and mayStart. A listener that is still starting is
    // left alone even when the status is off, and is stopped once running. With the first argument
    // of running false, a restart waits until the second reaches 5.0, so 4.9 does nothing. A
    // conversation keeps a listener whose flag is true but stops one whose flag is false, while
    // muting stops it regardless.
    const std::vector<Case> cases{
        {listening, WakeEarState::stopped(), true, A::start},
        {listening, WakeEarState::stopped(), false, A::none},
        {WakeStatus::off(), WakeEarState::stopped(), true, A::none},
        {WakeStatus::off(), WakeEarState::starting(), true, A::none},
        {WakeStatus::off(), WakeEarState::running(true, 0), true, A::stop},
        {listening, WakeEarState::running(true, 60), true, A::none},
        {listening, WakeEarState::running(false, 5.0), true, A::restart},
        {listening, WakeEarState::running(false, 4.9), true, A::none},
        {talking, WakeEarState::running(true, 0), true, A::none},
        {talking, WakeEarState::running(false, 0), true, A::stop},
        {WakeStatus::paused(R::muted), WakeEarState::running(true, 0), true, A::stop},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(WakeEarPlan::next(cases[i].status, cases[i].ear, cases[i].mayStart), cases[i].action) << i;
    }
}

TEST(WakeRestartBackoff, DoublesWithinTheWindowAndStartsOver) {
    WakeRestartBackoff backoff;
    // The delay doubles from 0.4 with each call and is capped at 8: after 6.4 the next would be
    // 12.8. Calls change the state, so they must be made in time order.
    const std::vector<double> expected{0.4, 0.8, 1.6, 3.2, 6.4, 8.0, 8.0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(backoff.delay(static_cast<double>(i)), expected[i]) << i;
    }
    // The previous call was at second 6, and a gap of 94 seconds is long enough to start over.
    EXPECT_DOUBLE_EQ(backoff.delay(100), 0.4);
}

} // namespace
} // namespace tandro::voice
