/*
 * Checks which accessibility attributes are switched on for a process, and that release undoes
 * just what the switch itself turned on. The fake stands in for the processes: it holds the
 * attribute values, answers whether a pid is still alive and keeps a call log. Tests enable some
 * pids, then release them at once or after a delay driven by the test world, and compare active(),
 * the stored values and the log.
 */
#include "device/computer/ax_tree_switch.hpp"

#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;

// Switches kept per process and attribute; every read and write is recorded.
struct FakeSwitches {
    std::map<std::pair<std::int32_t, std::string>, bool> values;
    std::set<std::int32_t> gone;
    std::vector<std::string> calls;

    // The lambdas hold this, so the fake must outlive the switch made from it. The fixture ensures
    // that by declaring fake first. The liveness question isn't logged, so calls holds attribute
    // traffic only.
    AXTreeSwitch::IO io() {
        return {[this](std::int32_t pid, const std::string& a) -> std::optional<bool> {
                    calls.push_back("read " + std::to_string(pid) + " " + a);
                    if (auto it = values.find({pid, a}); it != values.end())
                        return it->second;
                    // An attribute that was never written reads as empty, not as off.
                    return std::nullopt;
                },
                [this](std::int32_t pid, const std::string& a, bool on) {
                    calls.push_back("write " + std::to_string(pid) + " " + a + (on ? " on" : " off"));
                    values[{pid, a}] = on;
                },
                [this](std::int32_t pid) { return !gone.count(pid); }};
    }
};

struct AXTreeSwitchTest : ::testing::Test {
    rt::test::World world;
    FakeSwitches fake;
    AXTreeSwitch treeSwitch{fake.io()};
};

TEST_F(AXTreeSwitchTest, ChromiumGetsBothSwitchesIgnoringCaseAndOthersOnlyTheManualOne) {
    treeSwitch.enable(1, std::string("COM.GOOGLE.CHROME"));
    // A longer id that merely begins with a Chromium id doesn't count as one: the whole id must
    // match, apart from case.
    treeSwitch.enable(2, std::string("com.google.Chrome.helper"));
    treeSwitch.enable(3, std::nullopt);
    const auto active = treeSwitch.active();
    EXPECT_EQ(active.at(1), (std::set<std::string>{"AXEnhancedUserInterface", "AXManualAccessibility"}));
    EXPECT_EQ(active.at(2), (std::set<std::string>{"AXManualAccessibility"}));
    EXPECT_EQ(active.at(3), (std::set<std::string>{"AXManualAccessibility"}));
    EXPECT_EQ(AXTreeSwitch::chromium().size(), 16u);
}

TEST_F(AXTreeSwitchTest, ASecondEnableTouchesNothingAndWhatWasOnStaysOn) {
    // Pid 7 has the attribute on beforehand, so enable() doesn't claim it and releaseAll() leaves
    // it on. Pid 8 was switched on here and goes off.
    fake.values[{7, "AXManualAccessibility"}] = true;
    treeSwitch.enable(7, std::string("org.gnome.TextEditor"));
    treeSwitch.enable(8, std::string("org.gnome.TextEditor"));
    fake.calls.clear();
    treeSwitch.enable(8, std::string("org.gnome.TextEditor"));
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(treeSwitch.active().count(7), 0u);
    treeSwitch.releaseAll();
    EXPECT_TRUE(fake.values.at({7, "AXManualAccessibility"}));
    EXPECT_FALSE(fake.values.at({8, "AXManualAccessibility"}));
}

TEST_F(AXTreeSwitchTest, ReleaseSkipsGoneProcessesWritesInNameOrderAndLogsTheCount) {
    auto sink = std::make_shared<log::MemorySink>();
    const auto previous = log::installSink(sink);
    // With nothing enabled, release is silent: no log line for zero apps.
    treeSwitch.releaseAll();
    EXPECT_TRUE(sink->records().empty());
    treeSwitch.enable(1, std::string("com.brave.Browser"));
    treeSwitch.enable(2, std::string("x"));
    fake.gone.insert(2);
    fake.calls.clear();
    treeSwitch.releaseAll();
    // Release writes without reading first, and sends nothing to pid 2, which is gone.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"write 1 AXEnhancedUserInterface off",
                                                    "write 1 AXManualAccessibility off"}));
    ASSERT_EQ(sink->records().size(), 1u);
    // The count is of apps that were held, so the gone pid 2 is still in it.
    EXPECT_EQ(sink->records()[0].message, "accessibility trees switched back off in 2 app(s)");
    EXPECT_TRUE(treeSwitch.active().empty());
    log::installSink(previous);
}

TEST_F(AXTreeSwitchTest, OnlyTheNewestDelayedReleaseRunsAndOnlyWhenNoLongerNeeded) {
    bool needed = false;
    treeSwitch.enable(1, std::string("a"));
    // This deadline is 30 s. The request made at 10 s replaces it with one at 40 s, so both pids
    // are still active at 30 s and 39 s.
    treeSwitch.releaseSoon(30, [&] { return needed; });
    world.advance(10s);
    treeSwitch.releaseSoon(30, [&] { return needed; });
    // An enable between the request and its deadline is released with the rest.
    treeSwitch.enable(2, std::string("b"));
    world.advance(20s);
    EXPECT_EQ(treeSwitch.active().size(), 2u) << "the first request was overtaken";
    world.advance(9s);
    EXPECT_EQ(treeSwitch.active().size(), 2u);
    world.advance(1s);
    EXPECT_TRUE(treeSwitch.active().empty());

    treeSwitch.enable(3, std::string("c"));
    // The predicate reads this local by reference, so the variable must stay in scope while the
    // clock is advanced.
    needed = true;
    treeSwitch.releaseSoon(30, [&] { return needed; });
    world.advance(31s);
    // A release that falls due while the trees are needed is dropped, not put off.
    EXPECT_EQ(treeSwitch.active().size(), 1u);
    needed = false;
    world.advance(120s);
    EXPECT_EQ(treeSwitch.active().size(), 1u) << "nothing is scheduled again";
}

} // namespace
} // namespace tandro::device
