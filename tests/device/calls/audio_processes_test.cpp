/*
 * Covers the steps from a process id to an answer about calls. ProcessFamily decides whether a
 * process belongs to this program, describeAudioProcess gathers its facts, bundleIDFor gives Linux
 * names the bundle id of a call app, and the AudioProcesses queries filter rows by microphone use,
 * playback or app. The queries work on rows built by hand, while one test reads the running
 * system.
 */
#include "device/calls/app_ids.hpp"
#include "device/calls/audio_process_info.hpp"
#include "device/calls/audio_processes.hpp"
#include "platform/process/process_info.hpp"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace tandro::device {
namespace {

using Opt = std::optional<std::string>;

// Uses the pid as the audio object id too, so a row can be recognised by a single number.
AudioProcessInfo row(std::int32_t pid, Opt bundle, Opt name, bool in, bool out, bool ours = false) {
    return {static_cast<std::uint32_t>(pid), pid, std::move(bundle), std::move(name), in, out, ours};
}

TEST(AudioProcessInfo, ShowsTheCallAppThenTheNameThenTheBundle) {
    // A recognised call app shows its own name, "Zoom", ahead of the process name "zoom". Each
    // later check removes one more source, down to the fixed text.
    EXPECT_EQ(row(1, "us.zoom.xos", "zoom", true, true).displayName(), "Zoom");
    EXPECT_EQ(row(1, "org.example", "player", false, true).displayName(), "player");
    EXPECT_EQ(row(1, "org.example", std::nullopt, false, true).displayName(), "org.example");
    EXPECT_EQ(row(1, std::nullopt, std::nullopt, false, true).displayName(), "another app");
}

TEST(ProcessFamily, WalksAtMostSixteenParents) {
    // A chain 100 -> 99 -> ... -> 1; the own process sits `depth` steps above 100.
    const auto chain = [](std::int32_t pid) -> std::optional<std::int32_t> { return pid - 1; };
    const ProcessFamily::Lookup noOne = [](std::int32_t) { return std::nullopt; };
    EXPECT_TRUE(ProcessFamily::isOurs(100, 100, chain, noOne));
    EXPECT_TRUE(ProcessFamily::isOurs(100, 84, chain, noOne));  // 16th step
    EXPECT_FALSE(ProcessFamily::isOurs(100, 83, chain, noOne)); // 17th step
    // The second lookup is enough by itself: no parent is known here, but process 7 is named as
    // responsible for 100.
    EXPECT_TRUE(ProcessFamily::isOurs(100, 7, noOne, [](std::int32_t) { return 7; }));
    // 0 or 1 as parent, or a process that is its own parent, ends the walk.
    EXPECT_FALSE(ProcessFamily::isOurs(
        5, 1, [](std::int32_t) { return 1; }, noOne));
    EXPECT_FALSE(ProcessFamily::isOurs(
        5, 9, [](std::int32_t p) { return p; }, noOne));
}

TEST(ProcessFamily, ReadsTheKernelsParentsAndNames) {
    EXPECT_EQ(ProcessFamily::parent(getpid()), getppid());
    EXPECT_EQ(ProcessFamily::responsible(getpid()), std::nullopt);
    // 0 and an id that no process has give nullopt and not an error.
    EXPECT_EQ(ProcessFamily::parent(0), std::nullopt);
    EXPECT_EQ(ProcessFamily::parent(999999999), std::nullopt);
    // This is the name of the test executable, so renaming the build target means changing it here
    // and below.
    EXPECT_EQ(AudioProcesses::name(getpid()), Opt("tests_device"));
    EXPECT_EQ(AudioProcesses::name(999999999), std::nullopt);
    const std::optional<platform::AudioProcessFacts> own = describeAudioProcess(getpid());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->ours);
    EXPECT_EQ(own->processName, Opt("tests_device"));
    // Belonging runs downwards only: the process that started this one isn't ours.
    EXPECT_FALSE(describeAudioProcess(getppid())->ours);
}

TEST(AppIds, LabelsLinuxIdsWithTheCallAppsBundleIds) {
    EXPECT_EQ(bundleIDFor(std::nullopt, Opt("zoom")), Opt("us.zoom.xos"));
    // A known Linux name replaces even a bundle id that is present. An unknown one leaves the
    // given id alone, or nothing if there was none.
    EXPECT_EQ(bundleIDFor(Opt("com.slack.Slack"), Opt("slack")), Opt("com.tinyspeck.slackmacgap"));
    EXPECT_EQ(bundleIDFor(Opt("org.example.App"), Opt("app")), Opt("org.example.App"));
    EXPECT_EQ(bundleIDFor(std::nullopt, Opt("bash")), std::nullopt);
    const std::map<std::string, std::string> want{{"zoom", "zoom"},
                                                  {"slack", "slack"},
                                                  {"com.slack.Slack", "slack"},
                                                  {"teams-for-linux", "teams"},
                                                  {"chrome", "chrome"},
                                                  {"firefox-esr", "firefox"}};
    for (const auto& [linuxId, app] : want) {
        // Takes both steps a real row goes through: first the name is labelled with a bundle id,
        // then that id and the name are matched to a call app.
        const std::optional<CallApp> found =
            CallApp::matching(bundleIDFor(std::nullopt, linuxId), linuxId, "app.tandro");
        EXPECT_EQ(found ? Opt(found->id) : std::nullopt, Opt(app)) << linuxId;
    }
}

TEST(AudioProcesses, QueriesLeaveOutOurOwnAndKeepTheOrder) {
    const std::int32_t own = 50;
    // The row with pid 50 drops out by its pid, and 14 by its last flag although its pid differs.
    const std::vector<AudioProcessInfo> rows{
        row(10, "us.zoom.xos", "zoom", true, true),
        row(11, "US.ZOOM.CptHost", "CptHost", true, false),
        row(12, std::nullopt, "firefox", false, true),
        row(13, std::nullopt, "slack", true, true), // a name differing in case is no call app
        row(own, "us.zoom.xos", "zoom", true, true),
        row(14, "com.tinyspeck.slackmacgap", "Slack", true, true, true),
        row(15, std::nullopt, "player", true, false),
    };
    std::vector<std::int32_t> pids;
    for (const AudioProcessInfo& r : AudioProcesses::othersUsingMic(rows, own)) {
        pids.push_back(r.pid);
    }
    // Row 12 is missing since it only plays. Rows 13 and 15 count as processes using the
    // microphone, but neither is a call app, so the set of apps below holds just zoom, once for
    // rows 10 and 11.
    EXPECT_EQ(pids, (std::vector<std::int32_t>{10, 11, 13, 15}));
    EXPECT_EQ(AudioProcesses::appsUsingMic(rows, own), std::set<std::string>{"zoom"});
    // Row 11 has no output, so zoom is in this set because of row 10.
    EXPECT_EQ(AudioProcesses::appsPlaying(rows, own), (std::set<std::string>{"firefox", "zoom"}));
    pids.clear();
    for (const AudioProcessInfo& r : AudioProcesses::processes(*CallApp::app("zoom"), rows, own)) {
        pids.push_back(r.pid);
    }
    EXPECT_EQ(pids, (std::vector<std::int32_t>{10, 11}));
    // Empty for two reasons: row 13 spells the name in lower case, and row 14 is one of our own.
    EXPECT_TRUE(AudioProcesses::processes(*CallApp::app("slack"), rows, own).empty());
}

} // namespace
} // namespace tandro::device
