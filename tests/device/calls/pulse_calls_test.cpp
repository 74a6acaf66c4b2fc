// The call layer on a real sound server: the private one scripts/test starts (a null speaker and
// microphone), with `paplay` as the other program; and a server of the test's own that goes away.
#include "device/calls/app_ids.hpp"
#include "device/calls/audio_process_monitor.hpp"
#include "device/calls/audio_processes.hpp"
#include "device/calls/process_tap_capture.hpp"
#include "platform/audio/default_input.hpp"
#include "platform/audio/output_probe.hpp"
#include "platform/audio/wav_file.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/wait_until.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>
#include <unistd.h>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;

using test::waitUntil;

std::filesystem::path toneFile() {
    const auto path =
        std::filesystem::temp_directory_path() / ("tandro-call-tone-" + std::to_string(getpid()) + ".wav");
    std::vector<float> samples(48000 * 20);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            0.4f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 48000));
    platform::writeWav(path, samples, 48000);
    return path;
}

std::shared_ptr<platform::AudioProcessSource>
processSource(std::optional<std::string> server = std::nullopt) {
    platform::PulseProcessSourceOptions options;
    options.server = std::move(server);
    options.describe = describeAudioProcess;
    return platform::makePulseProcessSource(options);
}

bool ours(std::uint32_t pid) {
    return ProcessFamily::isOurs(static_cast<std::int32_t>(pid), getpid(), ProcessFamily::parent,
                                 ProcessFamily::responsible);
}

struct PulseCalls : ::testing::Test {
    std::filesystem::path tone;
    std::unique_ptr<test::ChildProcess> player;

    void SetUp() override {
        if (!platform::soundServerHasSource())
            GTEST_SKIP()
                << "no sound server to test against (scripts/test starts one with a null speaker and mic)";
        tone = toneFile();
        player = std::make_unique<test::ChildProcess>(std::vector<std::string>{"paplay", tone.string()},
                                                      test::ChildProcess::Options{});
        if (!player->started())
            GTEST_SKIP() << "paplay (pulseaudio-utils) is not installed";
    }
    void TearDown() override {
        player.reset();
        std::filesystem::remove(tone);
    }
    std::uint32_t playerPid() const { return static_cast<std::uint32_t>(player->pid()); }
};

TEST_F(PulseCalls, ThePlayerIsListedWithItsPidAndOutput) {
    auto source = processSource();
    auto monitor = AudioProcessMonitor::make(source, 30);
    std::mutex mutex;
    std::vector<AudioProcessInfo> last;
    auto subscription = monitor->subscribe([&](const std::vector<AudioProcessInfo>& list) {
        std::lock_guard lock(mutex);
        last = list;
    });
    const auto playing = [&] {
        std::lock_guard lock(mutex);
        for (const AudioProcessInfo& row : last)
            if (row.objectID == playerPid() && row.runningOutput)
                return std::optional(row);
        return std::optional<AudioProcessInfo>();
    };
    ASSERT_TRUE(waitUntil([&] { return playing().has_value(); }));
    const AudioProcessInfo row = *playing();
    EXPECT_EQ(row.pid, static_cast<std::int32_t>(playerPid()));
    // paplay is a link to pacat: the executable's own name is what the kernel tells.
    EXPECT_EQ(row.processName, std::optional<std::string>("pacat"));
    EXPECT_FALSE(row.runningInput);
    EXPECT_TRUE(row.ours); // this test started it
    EXPECT_EQ(row.displayName(), "pacat");

    // When it ends it leaves the list.
    player->stop();
    EXPECT_TRUE(waitUntil([&] { return !playing().has_value(); }));
    subscription.reset();
    EXPECT_TRUE(waitUntil([&] { return !monitor->isWatching(); }));
}

TEST_F(PulseCalls, TheTapOfThePlayerHearsItAndStopLeavesNoCallback) {
    auto source = processSource();
    ASSERT_TRUE(waitUntil([&] { return source->activity(playerPid()).output; }));
    for (bool global : {false, true}) {
        // The global tap leaves out this program's family; the player is not ours there.
        ProcessTapCapture capture(global ? std::vector<std::uint32_t>{}
                                         : std::vector<std::uint32_t>{playerPid()},
                                  platform::makePulseTapService(),
                                  [&](std::uint32_t pid) { return pid != playerPid() && ours(pid); });
        std::atomic<int> calls = 0;
        std::atomic<float> loudest = 0;
        capture.start([&](platform::AudioBuffer buffer) {
            float peak = 0;
            for (std::uint32_t i = 0; i < buffer.frames; ++i)
                peak = std::max(peak, std::abs(buffer.sample(i, 0)));
            if (peak > loudest)
                loudest = peak;
            std::this_thread::sleep_for(1ms);
            ++calls;
        });
        ASSERT_TRUE(capture.format());
        EXPECT_EQ(capture.format()->channels, 2u);
        // A loaded server can take a while before a new monitor stream delivers.
        EXPECT_TRUE(waitUntil([&] { return loudest.load() > 0.05f; }, 20s)) << "global " << global;
        capture.stop();
        const int after = calls;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(calls.load(), after);
    }
}

TEST_F(PulseCalls, TheDefaultInputIsTheNullMicrophone) {
    auto input = platform::makePulseDefaultInput({});
    ASSERT_TRUE(waitUntil([&] { return input->read().device != 0; }));
    EXPECT_FALSE(input->read().bluetooth);
}

// A server of the test's own, which the test ends and starts again.
struct OwnServer {
    std::filesystem::path folder;
    std::unique_ptr<test::ChildProcess> server;

    OwnServer() {
        folder = std::filesystem::temp_directory_path() / ("tandro-own-pulse-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    ~OwnServer() {
        server.reset();
        std::filesystem::remove_all(folder);
    }
    std::string address() const { return "unix:" + (folder / "native").string(); }
    bool start() {
        std::filesystem::remove(folder / "native");
        server = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--use-pid-file=no", "-F", "/dev/null",
                                     "--load=module-native-protocol-unix socket=" +
                                         (folder / "native").string() + " auth-anonymous=1",
                                     "--load=module-null-sink sink_name=own_speaker"},
            // Off the session bus: the test run's own server holds the sound server's name there.
            test::ChildProcess::Options{.env = {{"PULSE_RUNTIME_PATH", folder.string()},
                                                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"}},
                                        .readOutput = false});
        return server->started() && waitUntil([&] { return std::filesystem::exists(folder / "native"); }, 5s);
    }
};

TEST(PulseReconnect, ALostServerIsTriedAgainLaterAndCountsAsARestart) {
    EXPECT_EQ(platform::reconnectDelaySeconds(1), 1);
    EXPECT_EQ(platform::reconnectDelaySeconds(2), 2);
    EXPECT_EQ(platform::reconnectDelaySeconds(3), 4);
    EXPECT_EQ(platform::reconnectDelaySeconds(5), 16);
    EXPECT_EQ(platform::reconnectDelaySeconds(6), 30);
    EXPECT_EQ(platform::reconnectDelaySeconds(60), 30);

    // The source is made before its server is there, so its first connection comes after the watch is
    // set, however fast a connection is made.
    OwnServer own;
    auto source = processSource(own.address());
    std::atomic<int> restarts = 0;
    auto token = source->watchServiceRestart([&] { ++restarts; });
    if (!own.start())
        GTEST_SKIP() << "no pulseaudio to start";
    ASSERT_TRUE(waitUntil([&] { return restarts.load() >= 1; }, 20s)); // connected

    own.server.reset();
    ASSERT_TRUE(waitUntil([&] { return restarts.load() >= 2; })); // lost
    EXPECT_TRUE(source->processObjectIDs().empty());
    ASSERT_TRUE(own.start());
    // The next attempt comes a second after the loss at the earliest, and finds the server.
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return restarts.load() >= 3; }, 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - back, 16s);
    token->cancel();
    const int seen = restarts;
    own.server.reset();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(restarts.load(), seen);
}

} // namespace
} // namespace tandro::device
