/*
 * Checks how the accessibility self-test turns raw probe codes into a verdict, how long a verdict
 * is kept, and which sentence the user is told. The fixture feeds the check from plain fields
 * through lambdas that read them at call time, so a test changes a field and calls check(),
 * current() or excluded() again. Each probed pid is recorded, which shows whether a self-test ran
 * at all. The live() tests build the check over a fake desktop instead, to cover how bus answers
 * become codes.
 */
#include "device/computer/accessibility_health.hpp"

#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/accessibility_health.hpp"
#include "platform/accessibility/fake_accessible_desktop.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;

// Member order matters. The sink must exist before previous installs it, and the lambdas in health
// hold this, so the fields they read are declared before health and outlive it.
struct HealthTest : ::testing::Test {
    rt::test::World world;
    // Empty means the question of trust itself got no answer, a third case beside yes and no.
    std::optional<bool> trusted = true;
    std::vector<std::int32_t> targets{10, 20};
    bool targetsRead = true;
    // A pid with no entry probes as success, so an empty map is a healthy desktop.
    std::map<std::int32_t, int> codes;
    std::vector<std::int32_t> probed;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    // installSink hands back the sink it replaced. The destructor puts that one back, so later
    // tests don't log into this fixture's sink.
    std::shared_ptr<log::Sink> previous = log::installSink(sink);
    AccessibilityHealthCheck health{{[this] { return trusted; },
                                     [this] { return targetsRead ? std::optional(targets) : std::nullopt; },
                                     [this](std::int32_t pid) {
                                         probed.push_back(pid);
                                         return codes.count(pid) ? codes[pid] : AXError::success;
                                     },
                                     {}}};
    ~HealthTest() override { log::installSink(previous); }
};

// Not being allowed wins even over a successful probe, and no probes at all count as ok. One reply
// is enough for ok, even noValue or attributeUnsupported, whatever the other probe gave. Without
// one, a refusal outranks a timeout: cannotComplete with apiDisabled is blocked, while timeouts
// alone are unanswered.
TEST_F(HealthTest, VerdictTable) {
    using enum AccessibilityHealth;
    struct Case {
        bool trusted;
        std::vector<int> probes;
        AccessibilityHealth verdict;
    };
    for (const auto& c :
         std::vector<Case>{{false, {0}, notAllowed},
                           {true, {}, ok},
                           {true, {AXError::apiDisabled, AXError::apiDisabled}, blocked},
                           {true, {AXError::cannotComplete, AXError::noValue}, ok},
                           {true, {AXError::cannotComplete}, unanswered},
                           {true, {AXError::cannotComplete, AXError::cannotComplete}, unanswered},
                           {true, {AXError::cannotComplete, AXError::apiDisabled}, blocked},
                           {true, {AXError::attributeUnsupported}, ok},
                           {true, {AXError::invalidElement}, blocked}})
        EXPECT_EQ(AccessibilityHealthCheck::verdict(c.trusted, c.probes), c.verdict);
}

TEST_F(HealthTest, CheckProbesInOrderStopsAtSuccessAndLogsFailures) {
    // Without trust the check ends before any probe, so the log line carries an empty code list.
    trusted = false;
    EXPECT_EQ(health.check(), AccessibilityHealth::notAllowed);
    EXPECT_TRUE(probed.empty());
    EXPECT_TRUE(sink->contains("accessibility self-test: notAllowed ([])"));

    trusted = true;
    EXPECT_EQ(health.check(), AccessibilityHealth::ok);
    EXPECT_EQ(probed, (std::vector<std::int32_t>{10}));

    probed.clear();
    // noValue is good enough for an ok verdict but doesn't end the round, so 20 is asked too.
    codes = {{10, AXError::noValue}};
    EXPECT_EQ(health.check(), AccessibilityHealth::ok);
    EXPECT_EQ(probed, (std::vector<std::int32_t>{10, 20})) << "only success stops early";

    codes = {{10, AXError::apiDisabled}, {20, AXError::apiDisabled}};
    EXPECT_EQ(health.check(), AccessibilityHealth::blocked);
    EXPECT_TRUE(sink->contains("accessibility self-test: blocked ([-25211, -25211])"));

    // Nothing to probe is ok and logs nothing. The sink is emptied first because the failures
    // above left lines in it.
    targets.clear();
    sink->clear();
    EXPECT_EQ(health.check(), AccessibilityHealth::ok);
    EXPECT_TRUE(sink->records().empty());
}

TEST_F(HealthTest, AGoodVerdictServesForUnderSixtySecondsAndABadOneNever) {
    // Nothing is kept yet, so this call runs the self-test. Clearing probed afterwards makes any
    // later probe visible.
    EXPECT_EQ(health.current(60), AccessibilityHealth::ok);
    probed.clear();
    world.advance(59s);
    EXPECT_EQ(health.current(60), AccessibilityHealth::ok);
    EXPECT_TRUE(probed.empty());
    // 59 s and 1 s make the verdict exactly 60 s old, and at the limit it no longer serves.
    world.advance(1s);
    health.current(60);
    EXPECT_FALSE(probed.empty()) << "at 60 s it probes again";

    codes = {{10, AXError::apiDisabled}, {20, AXError::apiDisabled}};
    // No time passes from here to the next current(), so only the bad verdict can be the reason it
    // probes again.
    EXPECT_EQ(health.check(), AccessibilityHealth::blocked);
    probed.clear();
    health.current(60);
    EXPECT_FALSE(probed.empty());
}

TEST_F(HealthTest, ExcludedSpeaksOnlyForAProgramShutOut) {
    const auto& name = KitBrand::current().name;
    // The self-test targets 10 and 20 are not in the map, so the overall verdict stays ok. 30 and
    // 40 are probed only as the program being asked about.
    codes = {{30, AXError::cannotComplete}, {40, AXError::apiDisabled}};
    EXPECT_EQ(health.excluded(30, std::string("Notes")), std::nullopt);
    EXPECT_EQ(health.excluded(10, std::string("Notes")), std::nullopt);
    const auto named = health.excluded(40, std::string("Notes"));
    ASSERT_TRUE(named);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(named->rfind("Linux doesn't let " + name + " use Notes. ", 0), 0u) << *named;
    EXPECT_NE(health.excluded(40, std::nullopt)->find(" use that app. "), std::string::npos);
    EXPECT_EQ(*named, "Linux doesn't let " + name +
                          " use Notes. You can change that in Settings \u203a Privacy "
                          "(Accessibility).");
    // Once the good verdict is a minute old, the self-test runs again and its trouble is told instead.
    trusted = false;
    world.advance(60s);
    EXPECT_EQ(health.excluded(40, std::string("Notes")),
              AccessibilityHealthCheck::message(AccessibilityHealth::notAllowed));
    EXPECT_EQ(AccessibilityHealthCheck::message(AccessibilityHealth::notAllowed)
                  ->rfind(name + " needs Accessibility to click, type and read other apps.", 0),
              0u);
}

TEST_F(HealthTest, ABusThatStoppedAnsweringIsToldSoAndNotAsAccessibilityOff) {
    const auto& name = KitBrand::current().name;
    trusted = std::nullopt;
    EXPECT_EQ(health.check(), AccessibilityHealth::unanswered);
    EXPECT_TRUE(probed.empty());
    EXPECT_TRUE(sink->contains("accessibility self-test: unanswered ([])"));
    trusted = true;
    // Trust is given again, but the list of programs can't be read. That must not pass for an
    // empty list, which would be ok.
    targetsRead = false;
    EXPECT_EQ(health.check(), AccessibilityHealth::unanswered) << "the programs on it could not be listed";
    EXPECT_TRUE(probed.empty());
    const auto told = AccessibilityHealthCheck::message(AccessibilityHealth::unanswered);
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, "The accessibility bus isn't answering, so " + name +
                         " can't read other apps just now. Try again in a moment.");
    EXPECT_EQ(told->find("needs Accessibility"), std::string::npos);
    // Never kept: the next request tests again.
    targetsRead = true;
    EXPECT_EQ(health.current(60), AccessibilityHealth::ok);
}

TEST_F(HealthTest, ProbesThatOnlyTimedOutAreToldAsNotAnsweringNeverAsBlocked) {
    codes = {{10, AXError::cannotComplete}, {20, AXError::cannotComplete}};
    EXPECT_EQ(health.check(), AccessibilityHealth::unanswered);
    EXPECT_TRUE(sink->contains("accessibility self-test: unanswered ([-25204, -25204])"));
    // The remedy for a timeout is to wait, so the advice must not point at a settings page.
    EXPECT_EQ(health.advice(health.check())->find("macOS"), std::string::npos);
    EXPECT_EQ(health.advice(health.check())->find("Settings"), std::string::npos);
}

TEST(AccessibilityHealthMessage, TheAdviceNamesTheWaitUntilTheBusIsAskedAgain) {
    const auto& name = KitBrand::current().name;
    struct Case {
        rt::Duration wait;
        std::string said;
    };
    // Waits are rounded up to whole minutes: 61 s reads as 2 and 960 s as 16, while 1 s and 60 s
    // both read as "a minute".
    for (const auto& c : std::vector<Case>{{0s, "Try again in a moment."},
                                           {1s, "Try again in a minute."},
                                           {60s, "Try again in a minute."},
                                           {61s, "Try again in 2 minutes."},
                                           {960s, "Try again in 16 minutes."}})
        EXPECT_EQ(AccessibilityHealthCheck::message(AccessibilityHealth::unanswered, c.wait),
                  "The accessibility bus isn't answering, so " + name + " can't read other apps just now. " +
                      c.said);
    // Waiting doesn't bring a missing permission, so the wait leaves this message unchanged.
    EXPECT_EQ(AccessibilityHealthCheck::message(AccessibilityHealth::notAllowed, 960s),
              AccessibilityHealthCheck::message(AccessibilityHealth::notAllowed));

    rt::test::World world;
    auto desktop = std::make_shared<platform::FakeAccessibleDesktop>();
    desktop->unanswering = true;
    // The pause of the desktop reaches advice() through live(): 240 s is told as 4 minutes.
    desktop->pause = 240s;
    AccessibilityHealthCheck health(AccessibilityHealthCheck::live(desktop));
    const auto told = health.advice(health.check());
    ASSERT_TRUE(told);
    EXPECT_NE(told->find("Try again in 4 minutes."), std::string::npos) << *told;
}

TEST(AccessibilityHealthLive, ABusThatStoppedAnsweringShutsNoProgramOut) {
    rt::test::World world;
    auto desktop = std::make_shared<platform::FakeAccessibleDesktop>();
    desktop->addApp(5, "a");
    desktop->unanswering = true;
    AccessibilityHealthCheck health(AccessibilityHealthCheck::live(desktop));
    EXPECT_EQ(health.check(), AccessibilityHealth::unanswered);
    EXPECT_EQ(health.probe(5), AXError::cannotComplete);
    // While the bus is silent, a pid that was never added can't be told from one that is there, so
    // it gives cannotComplete, and excluded() has no ground to name it shut out.
    EXPECT_EQ(health.probe(99), AXError::cannotComplete) << "not known to be off the bus";
    EXPECT_EQ(health.excluded(99, std::string("Notes")), std::nullopt);
}

TEST(AccessibilityHealthLive, ProbesAreTheFirstTwoProgramsOnTheBusAndOneNotOnItIsShutOut) {
    auto desktop = std::make_shared<platform::FakeAccessibleDesktop>();
    desktop->addApp(5, "a");
    desktop->addApp(6, "b");
    desktop->addApp(7, "c");
    // Targets are taken in bus order whether or not they answer, so 5 stays one and 7 is left out.
    desktop->probes[5] = platform::AccessibleProbe::unanswered;
    auto io = AccessibilityHealthCheck::live(desktop);
    EXPECT_EQ(io.probeTargets(), (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(io.trusted(), true);
    EXPECT_EQ(io.probe(5), AXError::cannotComplete);
    EXPECT_EQ(io.probe(6), AXError::success);
    // This bus does answer, so the absence of 99 is certain and counts as a refusal.
    EXPECT_EQ(io.probe(99), AXError::apiDisabled);
}

} // namespace
} // namespace tandro::device
