/*
 * Checks how a shortcut state and an environment resolve into effective settings, which actions
 * the registry reports as live, and how the feed delivers settings to its subscribers. The
 * resolver and registry tests mostly start from the v1 defaults, change a field or two and compare
 * plain results. The feed tests need an rt::test::World, because ending a subscription queues the
 * removal for the main queue, while publish calls the handlers before it returns. In those tests
 * doubleTapGap is the marker that tells one published value from the next.
 */
#include "device/shortcuts/shortcut_settings.hpp"
#include "device/shortcuts/shortcut_settings_feed.hpp"

#include "base/async/async.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using enum ShortcutAction;
using PR = ShortcutSettings::PauseReason;
using B = ShortcutBinding;

TEST(ShortcutSettings, InitialResolvesTheDefaults) {
    const auto& s = ShortcutSettings::initial();
    EXPECT_EQ(s.holdKey, HoldKey::modifiers(HeldModifiers::lookDefault));
    EXPECT_TRUE(s.holdEnabled);
    EXPECT_TRUE(s.doubleTapEnabled);
    EXPECT_EQ(s.lookTalkMode, LookTalkMode::hold);
    EXPECT_DOUBLE_EQ(s.holdThreshold, 0.3);
    EXPECT_DOUBLE_EQ(s.tapMax, 0.25);
    EXPECT_DOUBLE_EQ(s.doubleTapGap, 0.35);
    EXPECT_TRUE(s.stopTalkingWatchesEscape);
    // 44 is the slash key of the default cheat sheet chord. The field is optional and is empty
    // when no binding supplies a key code.
    EXPECT_EQ(s.cheatSheetKeyCode, 44);
    EXPECT_TRUE(s.pausedBecause.empty());
    EXPECT_EQ(s.gestureCombo(), HeldModifiers::lookDefault);
}

TEST(ShortcutSettings, Resolve) {
    struct Case {
        const char* name;
        // Changes the fresh defaults and the empty environment in place before they are resolved.
        std::function<void(ShortcutState&, ShortcutEnvironment&)> setUp;
        // The exact set of reasons: a reason too many fails the case just like a missing one.
        std::set<PR> paused;
        bool hold, doubleTap;
        double gap;
        // Hold is the usual mode, so only the sticky keys rows have to name another.
        LookTalkMode mode = LookTalkMode::hold;
    };
    const Case cases[] = {
        {"both off",
         [](auto& s, auto&) {
             // Two switched-off actions give two separate reasons, and both gestures go with them.
             s.off = {lookTalk, handsFree};
         },
         {PR::turnedOff, PR::handsFreeOff},
         false,
         false,
         0.35},
        {"voiceOver", [](auto&, auto& e) { e.voiceOver = true; }, {PR::voiceOver}, false, false, 0.35},
        {"voiceOver, side key",
         [](auto& s, auto& e) {
             // The same environment pauses the default two-modifier hold in the row above, but a
             // hold on a single side key keeps working and gives no pause reason.
             e.voiceOver = true;
             s.setHoldKey(HoldKey::side(SideKey::rightCommand));
         },
         {},
         true,
         true,
         0.35},
        {"sticky keys",
         [](auto&, auto& e) { e.stickyKeys = true; },
         {PR::stickyKeys},
         true,
         false,
         0.5,
         LookTalkMode::toggle},
        {"slow keys", [](auto&, auto& e) { e.slowKeys = true; }, {}, true, true, 0.5},
        {"slow keys, faster",
         [](auto& s, auto& e) {
             // A chosen speed wins over the longer gap of slow and sticky keys: faster gives 0.25
             // where the rows above get 0.5. Sticky keys still stop the double tap and turn the
             // hold into a toggle.
             e.slowKeys = true;
             e.stickyKeys = true;
             s.doubleTap.speed = DoubleTapSpeed::faster;
         },
         {PR::stickyKeys},
         true,
         false,
         0.25,
         LookTalkMode::toggle},
        {"recording", [](auto&, auto& e) { e.recording = true; }, {PR::recording}, false, false, 0.35},
        {"fn dictation",
         [](auto& s, auto& e) {
             // The clash concerns just the double tap of fn, so the hold stays enabled. The next
             // row shows that the same system setting is harmless with another hold key.
             e.fnDictationDoublePress = true;
             s.setHoldKey(HoldKey::fn());
         },
         {PR::fnDictation},
         true,
         false,
         0.35},
        {"fn dictation, other key",
         [](auto&, auto& e) { e.fnDictationDoublePress = true; },
         {},
         true,
         true,
         0.35},
        {"double tap disabled", [](auto& s, auto&) { s.doubleTap.enabled = false; }, {}, true, false, 0.35},
    };
    for (const auto& c : cases) {
        // Every case gets its own copy of the defaults, so one row's changes cannot leak into the
        // next.
        auto state = ShortcutDefaults::v1();
        ShortcutEnvironment env;
        c.setUp(state, env);
        const auto s = ShortcutSettings::resolve(state, env);
        EXPECT_EQ(s.pausedBecause, c.paused) << c.name;
        EXPECT_EQ(s.holdEnabled, c.hold) << c.name;
        EXPECT_EQ(s.doubleTapEnabled, c.doubleTap) << c.name;
        EXPECT_DOUBLE_EQ(s.doubleTapGap, c.gap) << c.name;
        EXPECT_EQ(s.lookTalkMode, c.mode) << c.name;
    }
    auto state = ShortcutDefaults::v1();
    state.off = {lookTalk, handsFree};
    // With both gestures off there is nothing to watch for, so the combo is empty although the
    // state still has its hold key binding.
    EXPECT_TRUE(ShortcutSettings::resolve(state, {}).gestureCombo().isEmpty());
    ShortcutEnvironment recording;
    recording.recording = true;
    // Recording a shortcut also releases Escape, which the defaults watch.
    EXPECT_FALSE(ShortcutSettings::resolve(ShortcutDefaults::v1(), recording).stopTalkingWatchesEscape);
}

TEST(ShortcutSettings, CheatSheetKeyCodeNeedsAChordLikeBinding) {
    auto state = ShortcutDefaults::v1();
    // Neither a double tap nor a watched key counts as a chord, so two bindings still give no key
    // code.
    state.bindings[cheatSheet] = {B::doubleTap(HoldKey::fn()), B::watched(KeyChord::escape)};
    EXPECT_FALSE(ShortcutSettings::resolve(state, {}).cheatSheetKeyCode);
    // A hold on a chord does count. It stands third in the list, so the search has to go past the
    // two that do not qualify and ends with key code 5.
    state.bindings[cheatSheet].push_back(B::hold(HoldKey::chord(KeyChord{5, ChordModifiers::command})));
    EXPECT_EQ(ShortcutSettings::resolve(state, {}).cheatSheetKeyCode, 5);
    // Switching the action off hides the key code even though the binding is still stored.
    state.off.insert(cheatSheet);
    EXPECT_FALSE(ShortcutSettings::resolve(state, {}).cheatSheetKeyCode);
}

TEST(ShortcutSettings, HoldKeyHeldAndGestureCombo) {
    ShortcutSettings s;
    s.holdKey = HoldKey::side(SideKey::rightOption);
    EXPECT_EQ(s.gestureCombo(), HeldModifiers::option);
    // 0x80000 says that Option is down, and the low bits say which one: 0x20 for the left key,
    // 0x40 for the right. A right Option hold must reject the left key.
    EXPECT_FALSE(s.holdKeyHeld(0x80000 | 0x20));
    // Flags without a side bit are accepted, since nothing in them speaks against the right key.
    EXPECT_TRUE(s.holdKeyHeld(0x80000));
    EXPECT_TRUE(s.holdKeyHeld(0x80000 | 0x40));
    // The match is exact: one more modifier, here 0x20000, ends the hold even with the right side
    // bit set.
    EXPECT_FALSE(s.holdKeyHeld(0x80000 | 0x20000 | 0x40));
    s.holdKey = HoldKey::fn();
    EXPECT_EQ(s.gestureCombo(), HeldModifiers::fnKey);
    EXPECT_TRUE(s.holdKeyHeld(0x800000));
    EXPECT_FALSE(s.holdKeyHeld(0x800000 | 0x100000));
    // A chord hold needs its key as well, so modifier flags alone can neither form a gesture combo
    // nor count as held.
    s.holdKey = HoldKey::chord(KeyChord{49, ChordModifiers::option});
    EXPECT_TRUE(s.gestureCombo().isEmpty());
    EXPECT_FALSE(s.holdKeyHeld(0x80000));
    EXPECT_EQ(pauseReasonFrom("stickyKeys"), PR::stickyKeys);
    // The whole name has to match; a prefix gives no reason.
    EXPECT_FALSE(pauseReasonFrom("sticky"));
}

TEST(ShortcutRegistry, LiveActions) {
    const auto& v1 = ShortcutDefaults::v1();
    // lookTalk is missing because its default hold is a modifier gesture and not a chord, and
    // pasteShelf because the defaults switch it off.
    const std::set<ShortcutAction> plain{handsFree, summon, shelf, home, captureNote, openMain, cheatSheet};
    EXPECT_EQ(ShortcutRegistry::liveActions(v1, {}), plain);
    ShortcutEnvironment all;
    all.contexts = {ShortcutContext::conversation, ShortcutContext::wakeWord, ShortcutContext::handsTask};
    auto withContexts = plain;
    // These four actions need a context; without one they are not live, as the check with an empty
    // environment shows.
    withContexts.insert({muteMe, endConversation, muteWakeWord, handsStop});
    EXPECT_EQ(ShortcutRegistry::liveActions(v1, all), withContexts);
    all.voiceOver = true;
    // VoiceOver leaves three of the eleven live actions. The keep-chords switch below brings the
    // full set back.
    EXPECT_EQ(ShortcutRegistry::liveActions(v1, all),
              (std::set<ShortcutAction>{summon, muteWakeWord, handsStop}));
    auto keep = v1;
    keep.voiceOverKeepChords = true;
    EXPECT_EQ(ShortcutRegistry::liveActions(keep, all), withContexts);
    all.recording = true;
    // Recording silences everything, including the three that survive VoiceOver.
    EXPECT_TRUE(ShortcutRegistry::liveActions(v1, all).empty());

    auto chordHold = v1;
    // Once the hold is a chord, lookTalk joins the live actions, until its off entry takes it out
    // again.
    chordHold.setHoldKey(HoldKey::chord(KeyChord{40, ChordModifiers::control}));
    EXPECT_TRUE(ShortcutRegistry::liveActions(chordHold, {}).contains(lookTalk));
    chordHold.off.insert(lookTalk);
    EXPECT_FALSE(ShortcutRegistry::liveActions(chordHold, {}).contains(lookTalk));
}

TEST(ShortcutRegistry, CanTurnOffAndHandsFreeReach) {
    EXPECT_FALSE(ShortcutRegistry::canTurnOff(stopTalking, false));
    // The second argument matters for handsStop, which can be turned off when it is false but not
    // when it is true. It makes no difference to summon.
    EXPECT_FALSE(ShortcutRegistry::canTurnOff(handsStop, true));
    EXPECT_TRUE(ShortcutRegistry::canTurnOff(handsStop, false));
    EXPECT_TRUE(ShortcutRegistry::canTurnOff(summon, true));
    auto state = ShortcutDefaults::v1();
    EXPECT_FALSE(ShortcutRegistry::handsFreeUnreachableByKeys(state));
    // The steps add up on one state: first lookTalk goes, then the double tap, and the remaining
    // chord still reaches hands-free until its bindings are emptied too.
    state.off.insert(lookTalk);
    EXPECT_FALSE(ShortcutRegistry::handsFreeUnreachableByKeys(state));
    state.doubleTap.enabled = false;
    EXPECT_FALSE(ShortcutRegistry::handsFreeUnreachableByKeys(state));
    state.bindings[handsFree] = {};
    EXPECT_TRUE(ShortcutRegistry::handsFreeUnreachableByKeys(state));
    state = ShortcutDefaults::v1();
    // Starting afresh, the off entry is enough by itself, although chord and double tap are still
    // stored.
    state.off = {lookTalk, handsFree};
    EXPECT_TRUE(ShortcutRegistry::handsFreeUnreachableByKeys(state));
}

TEST(TapPermission, StatusAndTag) {
    // A running tap wins over both missing permissions. Otherwise the second argument is looked at
    // first, then the third, and with both granted the cause is unknown.
    EXPECT_EQ(tapPermissionStatus(true, false, false), TapPermission::running);
    EXPECT_EQ(tapPermissionStatus(false, false, true), TapPermission::needsAccessibility);
    EXPECT_EQ(tapPermissionStatus(false, true, true), TapPermission::blockedUnknown);
    EXPECT_EQ(tapPermissionStatus(false, true, false), TapPermission::needsInputMonitoring);
    EXPECT_EQ(tag(TapPermission::blockedUnknown), "Can’t watch keys");
    EXPECT_FALSE(tag(TapPermission::running));
}

// Default settings that differ in one field, so a test can recognise each published value by its
// gap.
ShortcutSettings withGap(double gap) {
    auto s = ShortcutSettings::initial();
    s.doubleTapGap = gap;
    return s;
}

TEST(ShortcutSettingsFeed, PublishesChangesOnly) {
    rt::test::World world;
    auto feed = ShortcutSettingsFeed::make();
    std::vector<double> seen;
    auto subscription = feed->subscribe([&](const ShortcutSettings& s) { seen.push_back(s.doubleTapGap); });
    // Subscribing calls the handler at once with the current settings, before anything is
    // published.
    EXPECT_EQ(seen, std::vector<double>{0.35});
    feed->publish(withGap(0.5));
    // Equal to the current settings, so no handler is called.
    feed->publish(withGap(0.5));
    EXPECT_EQ(seen, (std::vector<double>{0.35, 0.5}));
    EXPECT_DOUBLE_EQ(feed->current().doubleTapGap, 0.5);

    subscription->cancel();
    feed->publish(withGap(0.25)); // the removal is still queued on the main queue
    EXPECT_EQ(seen.size(), 3u);
    // Runs the queued removal; from here on the handler is gone.
    world.runUntilIdle();
    EXPECT_EQ(feed->subscriberCount(), 0u);
    feed->publish(withGap(0.3));
    EXPECT_EQ(seen.size(), 3u);
    subscription->cancel(); // a second cancel does nothing
    world.runUntilIdle();
}

TEST(ShortcutSettingsFeed, ReleasingASubscriptionEndsItAndHandlersAddedDuringDeliveryWait) {
    rt::test::World world;
    auto feed = ShortcutSettingsFeed::make();
    int calls = 0;
    std::shared_ptr<ShortcutSettingsFeed::Subscription> late;
    auto first = feed->subscribe([&](const ShortcutSettings& s) {
        ++calls;
        // Without the check on late, another delivery of 0.5 would subscribe a second handler.
        if (s.doubleTapGap == 0.5 && !late) {
            late = feed->subscribe([&](const ShortcutSettings&) { calls += 100; });
        }
    });
    feed->publish(withGap(0.5));
    // One call for subscribing, one for 0.5, and 100 from the late handler. Had the running
    // delivery reached the late handler as well, the sum would be 202 already.
    EXPECT_EQ(calls, 1 + 1 + 100); // the late handler's first call is its own subscribe
    first.reset();
    world.runUntilIdle();
    feed->publish(withGap(0.25));
    // The first handler is gone, so 0.25 adds 100 to the earlier 102.
    EXPECT_EQ(calls, 202);
    late.reset();
    feed.reset();
    world.runUntilIdle(); // the queued removal finds the feed gone
}

// Both parameters are taken by value, so the coroutine keeps the stream and the list alive while
// it is suspended. Finishing after three values drops the stream, which ends its subscription.
rt::Task<void> takeThree(rt::AsyncStream<ShortcutSettings> stream,
                         std::shared_ptr<std::vector<double>> seen) {
    while (seen->size() < 3) {
        auto next = co_await stream.next();
        // An empty result means that the stream has ended.
        if (!next) {
            co_return;
        }
        seen->push_back(next->doubleTapGap);
    }
}

TEST(ShortcutSettingsFeed, ValuesStreamStartsWithCurrentAndEndsItsSubscription) {
    rt::test::World world;
    auto feed = ShortcutSettingsFeed::make();
    auto seen = std::make_shared<std::vector<double>>();
    auto handle = rt::spawn(rt::mainQueue(), takeThree(feed->values(), seen));
    world.runUntilIdle();
    EXPECT_EQ(*seen, std::vector<double>{0.35});
    feed->publish(withGap(0.5));
    // Published before the consumer gets a turn: the stream has to queue both values and not just
    // keep the latest.
    feed->publish(withGap(0.25));
    world.runUntilIdle();
    EXPECT_EQ(*seen, (std::vector<double>{0.35, 0.5, 0.25}));

    // The consumer is done and its stream dropped: its handler goes.
    int others = 0;
    auto watcher = feed->subscribe([&](const ShortcutSettings&) { ++others; });
    world.runUntilIdle();
    // The one left is the watcher; the stream's own handler has been removed.
    EXPECT_EQ(feed->subscriberCount(), 1u);
    feed->publish(withGap(0.3));
    // One call for subscribing and one for 0.3.
    EXPECT_EQ(others, 2);
    EXPECT_EQ(seen->size(), 3u);
}

} // namespace
} // namespace tandro::device
