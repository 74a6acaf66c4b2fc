#include "device/computer/computer_consent.hpp"

#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;
using Decision = ComputerConsent::Decision;
using Verdict = ComputerConsent::Verdict;

struct ComputerConsentTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    ComputerConsent consent{consentStorage(store)};
    ConsentApp mail{"org.mozilla.Thunderbird", "Thunderbird"};
    ConsentApp files{"org.gnome.Nautilus", "Files"};

    rt::WallTime now() { return rt::clock().wall(); }
    Verdict check(const ConsentApp& app, int tier = 1, const std::string& task = "A", bool standing = false) {
        return consent.check(app, tier, task, standing, now());
    }
};

TEST_F(ComputerConsentTest, NoAppIsAllowedAtEveryTier) {
    for (int tier : {0, 1, 2, 3})
        EXPECT_EQ(consent.check(std::nullopt, tier, "A", false, now()), Verdict{ComputerConsent::Allowed{}});
}

TEST_F(ComputerConsentTest, OnceIsForTheTaskAndNoOtherCase) {
    EXPECT_EQ(check(mail), Verdict{ComputerConsent::Ask{mail}});
    consent.record(Decision::once, mail, "A", false, now());
    EXPECT_EQ(check(ConsentApp{"ORG.MOZILLA.THUNDERBIRD", "x"}), Verdict{ComputerConsent::Allowed{}});
    EXPECT_EQ(check(mail, 1, "B"), Verdict{ComputerConsent::Ask{mail}});
    EXPECT_EQ(check(mail, 2, "B"), Verdict{ComputerConsent::Allowed{}});
    consent.endTask("A");
    EXPECT_EQ(check(mail), Verdict{ComputerConsent::Ask{mail}});
}

TEST_F(ComputerConsentTest, NotNowCountsDownOnTheClock) {
    consent.record(Decision::once, mail, "A", false, now());
    consent.record(Decision::notNow, mail, "A", false, now());
    EXPECT_EQ(check(mail, 2), (Verdict{ComputerConsent::NotNow{mail, 30}}));
    world.jumpWall(59s);
    EXPECT_EQ(check(mail), (Verdict{ComputerConsent::NotNow{mail, 30}})); // 29:01 left
    world.jumpWall(1s);
    EXPECT_EQ(check(mail), (Verdict{ComputerConsent::NotNow{mail, 29}}));
    world.jumpWall(29min - 1s);
    EXPECT_EQ(check(mail), (Verdict{ComputerConsent::NotNow{mail, 1}}));
    world.jumpWall(1s); // the lapse equals now: it no longer counts, and the once answer went with it
    EXPECT_EQ(check(mail), Verdict{ComputerConsent::Ask{mail}});
    EXPECT_EQ(consent.notNowUntil(mail, now()), std::nullopt);
}

TEST_F(ComputerConsentTest, AlwaysNeedsStandingRules) {
    consent.record(Decision::always, mail, "A", false, now());
    EXPECT_FALSE(store->contains(ComputerConsent::alwaysKey));
    EXPECT_EQ(check(mail), Verdict{ComputerConsent::Allowed{}}); // once for this task
    EXPECT_EQ(check(mail, 1, "B", true), Verdict{ComputerConsent::Ask{mail}});
    consent.record(Decision::always, mail, "A", true, now());
    consent.record(Decision::always, files, "A", true, now());
    consent.record(Decision::always, ConsentApp{"ORG.GNOME.NAUTILUS", "Files"}, "A", true, now());
    EXPECT_EQ(consent.alwaysApps(), (std::vector<ConsentApp>{{"ORG.GNOME.NAUTILUS", "Files"}, mail}));
    EXPECT_EQ(check(mail, 1, "B", true), Verdict{ComputerConsent::Allowed{}});
    EXPECT_EQ(check(mail, 1, "B", false), Verdict{ComputerConsent::Ask{mail}});
    // Not now holds an always app back until it lapses, and leaves it on the list.
    consent.record(Decision::notNow, mail, "B", true, now());
    EXPECT_EQ(check(mail, 1, "B", true), (Verdict{ComputerConsent::NotNow{mail, 30}}));
    world.jumpWall(30min);
    EXPECT_EQ(check(mail, 1, "B", true), Verdict{ComputerConsent::Allowed{}});
    consent.removeAlways("org.mozilla.thunderbird");
    EXPECT_EQ(consent.alwaysApps(), (std::vector<ConsentApp>{{"ORG.GNOME.NAUTILUS", "Files"}}));
}

TEST_F(ComputerConsentTest, UnreadableStoredAnswersCountAsEmpty) {
    store->setBytes(ComputerConsent::alwaysKey, std::vector<std::uint8_t>{'[', '{'});
    EXPECT_TRUE(consent.alwaysApps().empty());
    store->setJson(ComputerConsent::notNowKey, R"({"x": "soon"})");
    consent.record(Decision::notNow, mail, "A", false, now());
    EXPECT_EQ(store->getJson(ComputerConsent::notNowKey)->find("\"x\""), std::string::npos);
    EXPECT_TRUE(consent.notNowUntil(mail, now()));
}

TEST_F(ComputerConsentTest, TheTwentyFirstTaskDropsTheOthers) {
    for (int i = 0; i < 21; ++i)
        consent.record(Decision::once, mail, "task" + std::to_string(i), false, now());
    EXPECT_EQ(check(mail, 1, "task20"), Verdict{ComputerConsent::Allowed{}});
    EXPECT_EQ(check(mail, 1, "task0"), Verdict{ComputerConsent::Ask{mail}});
    EXPECT_EQ(check(mail, 1, "task19"), Verdict{ComputerConsent::Ask{mail}});
}

// Answers recorded at the same moment from two threads all stay stored.
TEST_F(ComputerConsentTest, ConcurrentAnswersAllStay) {
    const auto at = now();
    auto answer = [&](const std::string& prefix) {
        for (int i = 0; i < 40; ++i) {
            consent.record(Decision::notNow, ConsentApp{prefix + std::to_string(i), ""}, "A", false, at);
            consent.record(Decision::always, ConsentApp{prefix + "always" + std::to_string(i), ""}, "A", true,
                           at);
        }
    };
    std::thread a(answer, "a"), b(answer, "b");
    a.join();
    b.join();
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(consent.notNowUntil(ConsentApp{prefix + std::to_string(i), ""}, at)) << prefix << i;
    EXPECT_EQ(consent.alwaysApps().size(), 80u);
}

TEST(ConsentValues, DecisionsRulesAndPresence) {
    EXPECT_EQ(ComputerConsent::decisionFrom("notnow"), Decision::notNow);
    EXPECT_EQ(ComputerConsent::decisionFrom("notNow"), std::nullopt);
    EXPECT_EQ(ComputerConsent::decisionFrom("Once"), std::nullopt);
    EXPECT_EQ(ConsentApp("kitty", "").name, "kitty");
    EXPECT_FALSE(ConsentRule::from(JSONValue::parse("{}"))->standing);
    EXPECT_TRUE(ConsentRule::from(JSONValue::parse(R"({"standing": true})"))->standing);
    EXPECT_FALSE(ConsentRule::from(JSONValue::parse(R"({"standing": 1})"))->standing);
    EXPECT_FALSE(ConsentRule::from(JSONValue::parse("\"x\"")));
    EXPECT_FALSE(ConsentRule::from(std::nullopt));
    EXPECT_EQ(OwnerPresence::make(1e9, false).idleSeconds, 86400);
    EXPECT_EQ(OwnerPresence::make(12.9, true), (OwnerPresence{12, true}));
    EXPECT_EQ(OwnerPresence::make(3, false).toJSON().dump(), R"({"idleSeconds":3,"locked":false})");
}

} // namespace
} // namespace tandro::device
