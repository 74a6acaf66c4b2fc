/*
 * Pins the rules for presentation kinds and origins, the default timings with their retry waits,
 * and the moment and order in which clock timers fire. The kind test runs every rule from one
 * table whose rows follow kAllPresentationKinds, so a new kind needs a row at the same position.
 * The clock test runs on a virtual World, where time passes only as far as the test advances it.
 */
#include "core/presentation/presentation_clock.hpp"
#include "core/presentation/presentation_kind.hpp"
#include "core/presentation/presentation_timing.hpp"

#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using K = PresentationKind;

TEST(PresentationKind, Table) {
    struct Row {
        K kind;
        const char* raw;
        int rank;
        bool isCall, resumes, replacesSameKind, isSensitive;
    };
    const std::vector<Row> rows = {
        {K::call, "call", 100, true, true, true, true},
        {K::listenIn, "listenIn", 100, true, true, true, true},
        {K::securityConfirm, "securityConfirm", 90, false, true, false, true},
        {K::voice, "voice", 80, false, false, false, true},
        {K::permissions, "permissions", 60, false, true, false, false},
        {K::cameras, "cameras", 50, false, false, true, true},
        {K::bedroom, "bedroom", 50, false, true, false, true},
        {K::remote, "remote", 50, false, false, true, true},
        {K::quickNote, "quickNote", 50, false, true, false, true},
        {K::shots, "shots", 50, false, true, true, true},
        {K::settings, "settings", 50, false, true, false, true},
        {K::codeRun, "codeRun", 50, false, true, true, true},
    };
    // Stops the test on a mismatch, because the loop below uses the row index on
    // kAllPresentationKinds too and a longer table would read past its end.
    ASSERT_EQ(rows.size(), kAllPresentationKinds.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(kAllPresentationKinds[i], r.kind);
        EXPECT_EQ(rawValue(r.kind), r.raw);
        EXPECT_EQ(presentationKindFrom(r.raw), r.kind);
        EXPECT_EQ(rank(r.kind), r.rank) << r.raw;
        EXPECT_EQ(isCall(r.kind), r.isCall) << r.raw;
        EXPECT_EQ(resumes(r.kind), r.resumes) << r.raw;
        // startsSomething has no column of its own: it must be the exact opposite of resumes for
        // each kind.
        EXPECT_EQ(startsSomething(r.kind), !r.resumes) << r.raw;
        EXPECT_EQ(replacesSameKind(r.kind), r.replacesSameKind) << r.raw;
        EXPECT_EQ(isSensitive(r.kind), r.isSensitive) << r.raw;
        // Tries all 144 ordered pairs. Voice hosting securityConfirm is the single pair that
        // holds; the reverse is refused.
        for (K other : kAllPresentationKinds) {
            EXPECT_EQ(hosts(r.kind, other), r.kind == K::voice && other == K::securityConfirm);
        }
    }
    EXPECT_FALSE(presentationKindFrom(""));
    EXPECT_FALSE(presentationKindFrom("Call"));
}

TEST(PresentationOrigin, OnlyAutomaticLeavesOtherSheets) {
    for (auto o : {PresentationOrigin::inApp, PresentationOrigin::hardware, PresentationOrigin::link,
                   PresentationOrigin::notification, PresentationOrigin::liveActivity}) {
        EXPECT_TRUE(clearsOtherSheets(o)) << rawValue(o);
        EXPECT_EQ(presentationOriginFrom(rawValue(o)), o);
    }
    EXPECT_FALSE(clearsOtherSheets(PresentationOrigin::automatic));
    EXPECT_EQ(rawValue(PresentationOrigin::liveActivity), "liveActivity");
    EXPECT_FALSE(presentationOriginFrom("InApp"));
}

TEST(PresentationTiming, DefaultsAndRetryWaits) {
    const PresentationTiming t;
    EXPECT_EQ(t, (PresentationTiming{4.0, 1.5, 0.4, 3.0, 12, 240.0, 2.0}));
    // The wait doubles from 0.4 and is capped at 3.0: attempt 3 gives 1.6, attempt 4 would give
    // 3.2 and is held at 3.0. Attempt 0 waits as long as attempt 1, and attempt 400 must still
    // land on the cap.
    const std::vector<std::pair<std::int64_t, double>> waits = {{0, 0.4}, {1, 0.4}, {2, 0.8},  {3, 1.6},
                                                                {4, 3.0}, {5, 3.0}, {400, 3.0}};
    for (const auto& [attempt, wait] : waits) {
        EXPECT_DOUBLE_EQ(t.retryWait(attempt), wait) << attempt;
    }
}

TEST(TaskPresentationClock, TimersOnTheVirtualClock) {
    rt::test::World world;
    TaskPresentationClock clock;
    std::vector<std::string> fired;
    const double start = clock.now();
    // A negative or NaN delay counts as due at once, so both fire in scheduling order before any
    // time is advanced.
    auto negative = clock.schedule(-5, [&] { fired.push_back("negative"); });
    auto nan = clock.schedule(std::nan(""), [&] { fired.push_back("nan"); });
    auto later = clock.schedule(1.5, [&] { fired.push_back("later"); });
    auto cancelled = clock.schedule(1, [&] { fired.push_back("cancelled"); });
    cancelled->cancel();
    world.runUntilIdle();
    EXPECT_EQ(fired, (std::vector<std::string>{"negative", "nan"}));
    // One millisecond short of the 1.5 second timer, so the count must stay at two until the next
    // step.
    world.advance(rt::secs(1.499));
    EXPECT_EQ(fired.size(), 2u);
    world.advance(rt::secs(0.001));
    EXPECT_EQ(fired.back(), "later");
    later->cancel(); // after it fired: nothing
    later->cancel();
    world.advance(rt::secs(10));
    EXPECT_EQ(fired.size(), 3u);
    // The steps add up to 1.499 + 0.001 + 10 seconds; runUntilIdle moved the clock by nothing.
    EXPECT_DOUBLE_EQ(clock.now() - start, 11.5);
}
