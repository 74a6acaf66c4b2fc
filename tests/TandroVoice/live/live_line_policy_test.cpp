/*
 * Checks the rules that keep a live line up and bring it back. One part pings and declares the
 * line dead after silence, one reacts to changes of the network path, one gives the waits between
 * reconnect tries and says whether to try at all, and one holds the user's last sentence so that
 * it can be sent again. They are handed their times or states as arguments; only the last test
 * runs the waits on a virtual clock.
 */
#include "TandroVoice/live/live_liveness.hpp"
#include "TandroVoice/live/live_path_policy.hpp"
#include "TandroVoice/live/live_reconnect.hpp"
#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;

namespace {

rt::Instant at(double seconds) {
    return rt::Instant{} + rt::secs(seconds);
}

} // namespace

TEST(LiveLiveness, PingsEveryFiveSecondsAndGivesUpAfterFifteen) {
    using A = LiveLiveness::Action;
    LiveLiveness line(at(0));
    // The start counts as the last time something was heard. Pings are due five seconds after the
    // previous one, so 14.9 is still too early after the ping at 10, and at 15 giving up comes
    // before another ping.
    const std::pair<double, A> ticks[] = {{1, A::none}, {2, A::none},  {4, A::none},    {5, A::ping},
                                          {6, A::none}, {10, A::ping}, {14.9, A::none}, {15, A::dead}};
    for (const auto& [when, action] : ticks) {
        EXPECT_EQ(line.tick(at(when)), action) << when;
    }
    LiveLiveness heard(at(0));
    heard.tick(at(10));
    heard.heard(at(14));
    // Hearing something moves the deadline to 14 + 15 = 29 but doesn't put off the ping due at 15.
    EXPECT_EQ(heard.tick(at(15)), A::ping);
    EXPECT_EQ(heard.tick(at(28.9)), A::ping);
    EXPECT_EQ(heard.tick(at(29)), A::dead);
}

TEST(LivePathPolicy, FollowsThePath) {
    using A = LivePathPolicy::Action;
    using P = LivePathPolicy::Path;
    LivePathPolicy policy;
    // The names count as a set, so a repeat or another order changes nothing. A name not seen in
    // the last path asks for a resume, and so does coming back online. Losing every name while
    // still online asks for nothing, and going offline is reported once.
    const std::pair<P, A> steps[] = {
        {P{true, {"A"}}, A::none},      {P{true, {"A", "A"}}, A::none},
        {P{true, {"B"}}, A::resumeNow}, {P{false, {"B"}}, A::offline},
        {P{false, {}}, A::none},        {P{true, {"B"}}, A::resumeNow},
        {P{true, {}}, A::none},         {P{true, {"B", "A"}}, A::resumeNow},
        {P{true, {"A", "B"}}, A::none},
    };
    for (const auto& [path, action] : steps) {
        EXPECT_EQ(policy.update(path), action);
        // The path is stored even when no action follows, because the next update is compared with
        // it.
        EXPECT_EQ(policy.last, path);
    }
    LivePathPolicy offline;
    EXPECT_EQ(offline.update(P{false, {"A"}}), A::offline);
}

TEST(LiveReconnect, WaitsOnAScheduleFixedToTheLoss) {
    struct Row {
        int attempt;
        double elapsed;
        std::optional<double> wait;
    };
    // The tries are due 0.5, 2.5, 6, 12 and 20 seconds after the loss, and the wait is what
    // remains of that: the second try asked for after 1 second waits 1.5. An offset already passed
    // gives 0. There is no wait for an attempt outside 1 to 5 or once 30 seconds have gone by.
    const Row rows[] = {
        {1, 0, 0.5},           {2, 0, 2.5},          {3, 0, 6.0},          {4, 0, 12.0},
        {5, 0, 20.0},          {3, 7, 0.0},          {2, 1, 1.5},          {5, 29.9, 0.0},
        {2, 30, std::nullopt}, {6, 0, std::nullopt}, {0, 0, std::nullopt}, {1, 31, std::nullopt},
        {-1, 0, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LiveReconnect::wait(row.attempt, row.elapsed), row.wait)
            << row.attempt << " " << row.elapsed;
    }
}

TEST(LiveReconnect, RetriesUnlessTheLineWasMeantToEnd) {
    struct Row {
        std::optional<std::string> close;
        const char* reason;
        bool retry;
    };
    // Case doesn't matter. "idle" has to be the whole close text, so a trailing space allows a
    // retry, while "client ended" may be followed by more. The sign-in reason is found inside a
    // longer text, but only with the straight apostrophe.
    const Row rows[] = {
        {"IDLE", "", false},
        {"idle ", "", true},
        {"Client Ended: bye", "", false},
        {"client ended", "", false},
        {std::nullopt, "Tandro ISN'T SIGNED IN yet", false},
        {std::nullopt, "Tandro isn\u2019t signed in", true},
        {std::nullopt, "timeout", true},
        {"going away", "network", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LiveReconnect::shouldRetry(row.close, row.reason), row.retry)
            << row.close.value_or("-") << " " << row.reason;
    }
}

TEST(LiveUnsentSentence, KeepsTheLastUnansweredSentence) {
    LiveUnsentSentence s;
    s.heard("  book a table ", false, false, false);
    EXPECT_EQ(s.partial, "book a table");
    EXPECT_EQ(s.unsent(), "book a table");
    s.heard("yes do it", true, false, true); // three words over the assistant
    EXPECT_EQ(s.pending, std::nullopt);
    EXPECT_EQ(s.partial, "");
    // One word more than the sentence above, and it is kept although it was said over the
    // assistant.
    s.heard("yes do it now", true, false, true);
    EXPECT_EQ(s.pending, "yes do it now");

    EXPECT_EQ(s.takeForResend(), "yes do it now");
    // A sentence is handed out for resending once; the new sentence below can be taken again.
    EXPECT_EQ(s.takeForResend(), std::nullopt);
    s.heard("book for Friday please", true, false, false);
    EXPECT_EQ(s.takeForResend(), "book for Friday please");

    // With the third argument true, a finished sentence isn't held.
    s.heard("and then something else", true, true, false);
    EXPECT_EQ(s.pending, std::nullopt);

    s.heard("half a sen", false, false, false);
    // Unlike the resend, this also takes a sentence that is still unfinished, and it resets the
    // whole state.
    EXPECT_EQ(s.takeForMessage(), "half a sen");
    EXPECT_EQ(s, LiveUnsentSentence{});
    s.heard(" \n ", false, false, false);
    EXPECT_EQ(s.takeForMessage(), std::nullopt);

    s.heard("one two three four", true, false, false);
    s.takeForResend();
    s.heard("partial", false, false, false);
    // Clears the pending sentence and the resent mark but keeps the words still being spoken.
    s.reached();
    EXPECT_EQ(s.pending, std::nullopt);
    EXPECT_FALSE(s.resent);
    EXPECT_EQ(s.partial, "partial");
}

namespace {

// Tries a line that never comes up, each try taking a second, on the schedule of the waits.
rt::Task<std::vector<double>> tryUntilGivenUp(rt::Instant lost) {
    std::vector<double> tries;
    for (int attempt = 1;; ++attempt) {
        // The time already lost is measured again for each attempt, so the second a try takes
        // comes off the next wait: after the try at 0.5 the clock shows 1.5, and the second
        // attempt waits only 1 second to start at 2.5.
        const auto wait = LiveReconnect::wait(attempt, rt::toSecs(rt::clock().now() - lost));
        if (!wait) {
            break;
        }
        co_await rt::sleepFor(rt::secs(*wait));
        tries.push_back(rt::toSecs(rt::clock().now() - lost));
        co_await rt::sleepFor(std::chrono::seconds(1));
    }
    // The last entry is no try but the moment of giving up: 20 plus the second that try took.
    tries.push_back(rt::toSecs(rt::clock().now() - lost));
    co_return tries;
}

} // namespace

TEST(LiveReconnect, TriesAtTheirOffsetsOnTheVirtualClock) {
    // Must come before the clock is read, so that the loss and the waits share the virtual time.
    rt::test::World world;
    const auto tries = world.run(tryUntilGivenUp(rt::clock().now()));
    // Five tries, then given up after the last one ended.
    EXPECT_EQ(tries, (std::vector<double>{0.5, 2.5, 6.0, 12.0, 20.0, 21.0}));
}
