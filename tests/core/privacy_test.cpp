/*
 * Checks when the app's content must be covered in the app switcher, and how notifications reach
 * their observers. The privacy rules are pure functions tested by tables: the result of
 * isSensitive is the kind of value shouldCover takes as its second argument. The notification
 * tests cover order, removal, calls made from inside an observer and posts from several threads.
 */
#include "core/app_switcher_privacy.hpp"
#include "core/notification_center.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tandro;
using Phase = AppSwitcherPrivacy::Phase;

TEST(AppSwitcherPrivacy, IsSensitive) {
    struct Case {
        bool signedIn;
        std::optional<bool> top;
        bool sensitive;
    };
    // Signed out is not sensitive whatever is on top. Signed in, an unknown top counts as
    // sensitive, and only an explicit false lifts it.
    const Case cases[] = {
        {false, std::nullopt, false}, {false, true, false}, {false, false, false},
        {true, std::nullopt, true},   {true, true, true},   {true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppSwitcherPrivacy::isSensitive(c.signedIn, c.top), c.sensitive);
    }
}

TEST(AppSwitcherPrivacy, ShouldCover) {
    struct Case {
        Phase phase;
        bool sensitive;
        bool promptUp;
        bool cover;
    };
    // A prompt that is up prevents the cover while inactive but not in the background. Without
    // sensitive content nothing is covered in either phase.
    const Case cases[] = {
        {Phase::active, true, false, false},    {Phase::active, true, true, false},
        {Phase::inactive, true, false, true},   {Phase::inactive, true, true, false},
        {Phase::inactive, false, false, false}, {Phase::background, true, true, true},
        {Phase::background, true, false, true}, {Phase::background, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppSwitcherPrivacy::shouldCover(c.phase, c.sensitive, c.promptUp), c.cover);
    }
}

TEST(NotificationCenter, PostsToObserversOfTheNameInOrder) {
    NotificationCenter center;
    std::vector<std::string> seen;
    auto a = center.addObserver("ping", [&](const auto& n) { seen.push_back("a:" + n.name); });
    center.addObserver("pong", [&](const auto& n) { seen.push_back("b:" + n.name); });
    center.addObserver("", [&](const auto& n) { seen.push_back("all:" + n.name); });
    center.post("ping");
    // The observer labelled "all" was added last, so it comes after "a"; it hears "pong" further
    // down as well.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:ping", "all:ping"}));
    seen.clear();
    center.removeObserver(a);
    center.post("ping");
    center.post("pong");
    EXPECT_EQ(seen, (std::vector<std::string>{"all:ping", "b:pong", "all:pong"}));
}

TEST(NotificationCenter, ObserversMayUseTheCentre) {
    NotificationCenter center;
    int inner = 0;
    // Declared before the observer because the lambda captures it by reference and reads it only
    // when "outer" is posted, by which time addObserver has filled it in.
    NotificationCenter::Token self = 0;
    self = center.addObserver("outer", [&](const auto&) {
        center.removeObserver(self);
        center.post("inner");
    });
    center.addObserver("inner", [&](const auto&) { ++inner; });
    center.post("outer");
    center.post("outer");
    // The observer removed itself during the first post, so the second "outer" reaches nobody and
    // "inner" is not posted again.
    EXPECT_EQ(inner, 1);
}

TEST(NotificationCenter, PostsFromManyThreads) {
    NotificationCenter center;
    std::atomic<int> count = 0;
    // The counter is atomic because observers may run on the posting threads, four of them with
    // 250 posts each.
    center.addObserver("tick", [&](const auto&) { ++count; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                center.post("tick");
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(count, 1000);
}
