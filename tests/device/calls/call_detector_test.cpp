/*
 * Feeds CallDetector sets of app ids with hand-written times and compares the events that come
 * back. Each changed() call gives the apps using the microphone, the apps playing sound and the
 * present time; tick() moves time on without a change, and nextDue() tells when to tick next. The
 * three constructor numbers are the wait before a start, the wait before an end, and the longer
 * end wait for an app that still plays.
 */
#include "device/calls/call_detector.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Event = CallDetector::Event;
using Events = std::vector<Event>;
const CallDetector::Ids none;

TEST(CallDetector, StartsAtOnceWithNoWaitAndEndsInTheSameChangeWithNoEndWait) {
    CallDetector d(0, 0, 0);
    EXPECT_EQ(d.changed({"zoom"}, none, 100), Events{Event::started("zoom")});
    EXPECT_EQ(d.active(), CallDetector::Ids{"zoom"});
    EXPECT_EQ(d.changed(none, none, 101), Events{Event::ended("zoom")});
    EXPECT_TRUE(d.active().empty());
}

TEST(CallDetector, ShortUseIsForgottenWithoutAnEvent) {
    CallDetector d(5, 10, 30);
    EXPECT_TRUE(d.changed({"zoom"}, none, 0).empty());
    EXPECT_TRUE(d.changed(none, none, 3).empty());
    // Last seen at 3, plus the end wait of 10, gives 13. Only then is the unstarted use forgotten.
    EXPECT_EQ(d.nextDue(3), 13.0);
    EXPECT_TRUE(d.tick(13).empty());
    EXPECT_EQ(d.nextDue(13), std::nullopt);
}

TEST(CallDetector, TheStartCountRunsFromTheFirstSightingAcrossShortBreaks) {
    CallDetector d(5, 10, 30);
    EXPECT_TRUE(d.changed({"zoom"}, none, 0).empty());
    EXPECT_TRUE(d.changed(none, none, 2).empty());
    EXPECT_TRUE(d.changed({"zoom"}, none, 4).empty());
    // The break from 2 to 4 is shorter than 10, so the count still runs from 0 and falls due at 5,
    // not at 9.
    EXPECT_EQ(d.nextDue(4), 5.0);
    EXPECT_EQ(d.tick(5), Events{Event::started("zoom")});
}

TEST(CallDetector, PlayingAloneStartsNothingAndMutedCallsEndLater) {
    CallDetector d(0, 10, 30);
    EXPECT_TRUE(d.changed(none, {"zoom"}, 0).empty());
    EXPECT_EQ(d.nextDue(0), std::nullopt);

    EXPECT_EQ(d.changed({"zoom"}, {"zoom"}, 1), Events{Event::started("zoom")});
    EXPECT_EQ(d.nextDue(1), std::nullopt); // in a call and running: nothing can happen
    EXPECT_TRUE(d.changed(none, {"zoom"}, 2).empty());
    EXPECT_EQ(d.nextDue(2), 32.0);
    EXPECT_TRUE(d.tick(11.9).empty()); // still playing: 30 s
    // Leaving the output set early brings the shorter limit back.
    EXPECT_EQ(d.changed(none, none, 12), Events{Event::ended("zoom")});
}

TEST(CallDetector, APassedDeadlineComesFirstAndEachStepIsSorted) {
    CallDetector d(5, 0, 0);
    EXPECT_TRUE(d.changed({"zoom"}, none, 0).empty());
    EXPECT_EQ(d.nextDue(7), 7.0); // past: the time given
    // The start fell due at 5, so it is reported before the change at 7 is applied; with no end
    // wait, the end follows in the same answer.
    EXPECT_EQ(d.changed(none, none, 7), (Events{Event::started("zoom"), Event::ended("zoom")}));

    CallDetector two(0, 0, 0);
    EXPECT_EQ(two.changed({"zoom", "facetime"}, none, 0),
              (Events{Event::started("facetime"), Event::started("zoom")}));
    // Ends come before starts, and ids are sorted within each group, so slack is last here.
    EXPECT_EQ(two.changed({"slack"}, none, 1),
              (Events{Event::ended("facetime"), Event::ended("zoom"), Event::started("slack")}));
}

TEST(CallDetector, LimitsAreInclusive) {
    CallDetector d(5, 10, 30);
    d.changed({"zoom"}, none, 0);
    EXPECT_TRUE(d.tick(4.999).empty());
    EXPECT_EQ(d.tick(5), Events{Event::started("zoom")});
    d.changed(none, none, 6);
    EXPECT_TRUE(d.tick(15.999).empty());
    EXPECT_EQ(d.tick(16), Events{Event::ended("zoom")});
}

} // namespace
} // namespace tandro::device
