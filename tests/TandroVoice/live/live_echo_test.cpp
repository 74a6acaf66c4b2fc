/*
 * Checks how echo and speech levels are judged during a session. The monitor turns pairs of
 * microphone and far levels into an echo loss and, after twelve usable blocks, into a verdict,
 * which the echo memory can keep for each audio route, with or without a settings store. Apart
 * from that, level statistics collect speech levels, and their percentiles steer a gain stage that
 * lifts quiet speech and applies its gain to 16-bit samples.
 */
#include "TandroVoice/live/live_echo_memory.hpp"
#include "TandroVoice/live/live_echo_monitor.hpp"
#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace tandro;
using namespace tandro::voice;
using Verdict = LiveEchoMonitor::Verdict;

namespace {

// Pushes twelve blocks whose samples are the given ERLE values (far at 0.1, mic below it).
void judge(LiveEchoMonitor& monitor, float erle) {
    for (int i = 0; i < 12; ++i) {
        // The microphone level lies the given decibels under the far level: a loss of 20 gives
        // 0.01 against 0.1.
        monitor.push(0.1f * std::pow(10.0f, -erle / 20.0f), 0.1f);
    }
}

} // namespace

TEST(LiveEchoMonitor, JudgesTheSeventhSmallestOfTwelve) {
    LiveEchoMonitor monitor;
    // A far level of 0.01 is too quiet to measure an echo by, so the block leaves no trace in the
    // monitor.
    monitor.push(0.001f, 0.01f);
    EXPECT_EQ(monitor, LiveEchoMonitor{});
    for (int i = 0; i < 12; ++i) {
        monitor.push(0.001f, 0.1f);
    }
    // 0.1 is -20 dB and 0.001 is -60 dB, so the loss is 40.
    EXPECT_NEAR(*monitor.erleDb, 40, 1e-4);
    EXPECT_EQ(monitor.verdict, Verdict::good);
    EXPECT_EQ(monitor.switches, 0);
    // A judgement empties the window, so the next one needs twelve new blocks.
    EXPECT_TRUE(monitor.window.empty());

    LiveEchoMonitor spread;
    // The losses go in from 11 down to 0, so the window has to be sorted: the seventh smallest is
    // 6, but the seventh pushed is 5.
    for (int db = 11; db >= 0; --db) {
        spread.push(0.1f * std::pow(10.0f, -static_cast<float>(db) / 20.0f), 0.1f);
    }
    EXPECT_NEAR(*spread.erleDb, 6, 1e-4);
    EXPECT_EQ(spread.verdict, Verdict::leaking);
    EXPECT_EQ(spread.switches, 1);

    LiveEchoMonitor silent;
    silent.push(0, 0.1f); // mic 0 is measured as 0.00001 (−100 dB): 80 dB
    EXPECT_NEAR(silent.window[0], 80, 1e-4);
}

TEST(LiveEchoMonitor, Verdicts) {
    struct Row {
        Verdict start;
        float erle;
        Verdict after;
        int switches;
    };
    // The limit depends on the verdict so far: 20 dB is needed to become good, but a good line
    // turns to leaking only below 14. The gap keeps a loss between the two from flipping the
    // verdict. switches counts the moves to leaking.
    const Row rows[] = {
        {Verdict::unknown, 20, Verdict::good, 0}, {Verdict::unknown, 19.9f, Verdict::leaking, 1},
        {Verdict::good, 14, Verdict::good, 0},    {Verdict::good, 13.9f, Verdict::leaking, 1},
        {Verdict::good, 40, Verdict::good, 0},
    };
    for (const auto& row : rows) {
        LiveEchoMonitor monitor(row.start);
        judge(monitor, row.erle);
        EXPECT_EQ(monitor.verdict, row.after) << row.erle;
        EXPECT_EQ(monitor.switches, row.switches) << row.erle;
    }
    LiveEchoMonitor leaking;
    leaking.serverSaysLeaking();
    judge(leaking, 40); // a monitor never returns from leaking
    // The line is leaking already, so a second word from the server adds no switch.
    leaking.serverSaysLeaking();
    EXPECT_EQ(leaking.verdict, Verdict::leaking);
    EXPECT_EQ(leaking.switches, 1);

    // A new monitor doesn't take over an earlier leaking verdict but measures again from unknown.
    // A good one is kept and allows full duplex at once.
    EXPECT_EQ(LiveEchoMonitor(Verdict::leaking).verdict, Verdict::unknown);
    EXPECT_TRUE(LiveEchoMonitor(Verdict::good).fullDuplex());
}

TEST(LiveLevelStats, KeepsTheLastMinuteOfSpeech) {
    LiveLevelStats stats;
    EXPECT_EQ(stats.p50(), std::nullopt);
    for (int i = 0; i < 601; ++i) {
        stats.push(0.1f, true, 0.001f);
    }
    // A block without speech adds no speech level but still updates the noise: 0.01 is -40 dB.
    stats.push(1.0f, false, 0.01f);
    EXPECT_EQ(stats.speech.size(), 600u);
    EXPECT_FLOAT_EQ(*stats.noiseDb, -40);

    LiveLevelStats ten;
    for (int i = 0; i < 10; ++i) {
        // Filled in falling order to show that the percentiles sort. Of ten values p90 is the
        // ninth smallest and p50 the fifth, with nothing interpolated.
        ten.speech.push_back(static_cast<float>(9 - i));
    }
    EXPECT_EQ(ten.p90(), 8.0f);
    EXPECT_EQ(ten.p50(), 4.0f);
    LiveLevelStats one;
    one.speech = {-30};
    EXPECT_EQ(one.p90(), -30.0f);
}

TEST(LiveGainStage, LiftsQuietSpeakersSlowly) {
    // The first six tenths of the samples get p50 and the rest p90, so both percentiles fall on
    // the values given. With 20 samples that is 12 and 8.
    const auto levels = [](float p50, float p90, std::size_t n) {
        LiveLevelStats stats;
        for (std::size_t i = 0; i < n; ++i) {
            stats.speech.push_back(i < n * 6 / 10 ? p50 : p90);
        }
        return stats;
    };
    struct Row {
        float p50;
        float p90;
        std::size_t n;
        float gain;
    };
    // The gain after a single update from 0. Nineteen samples are too few to act on, a p90 of -2
    // leaves no room for a lift, and a p50 of -30 needs none.
    const Row rows[] = {
        {-40, -20, 19, 0}, {-40, -20, 20, 1.8f}, {-40, -2, 20, 0}, {-30, -20, 20, 0}, {-40, -36, 20, 1.8f},
    };
    for (const auto& row : rows) {
        LiveGainStage stage;
        const auto stats = levels(row.p50, row.p90, row.n);
        ASSERT_EQ(stats.p50(), row.p50);
        stage.update(stats);
        EXPECT_FLOAT_EQ(stage.gainDb, row.gain) << row.p50 << " " << row.p90;
    }
    LiveGainStage fading;
    fading.gainDb = 0.05f; // a fifth of the way down leaves 0.04, which snaps to 0
    fading.update(levels(-20, -10, 20));
    EXPECT_EQ(fading.gainDb, 0);
}

TEST(LiveGainStage, AppliesTheGainToEachSample) {
    // Writes each sample as two bytes, low byte first, so -2 becomes 0xFE 0xFF.
    const auto pcm = [](std::initializer_list<int> samples) {
        std::vector<std::uint8_t> out;
        for (int s : samples) {
            out.push_back(static_cast<std::uint8_t>(s & 0xFF));
            out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
        }
        return out;
    };
    const LiveGainStage unity;
    EXPECT_EQ(unity.apply(pcm({1, -2, 3})), pcm({1, -2, 3}));

    LiveGainStage doubled;
    // 6.0206 dB doubles a sample. 20000 would become 40000, past the 16-bit range, so it must stop
    // at 32767 instead of wrapping to a negative value.
    doubled.gainDb = 6.0206f;
    EXPECT_EQ(doubled.apply(pcm({20000, -20000, 100})), pcm({32767, -32768, 200}));

    LiveGainStage half;
    half.gainDb = 20 * std::log10(1.5f);
    // 3 × 1.5 = 4.5 rounds to 5 and -4.5 to -5, which is 0xFB 0xFF. The lone last byte is half a
    // sample: it comes out as 0 and the length stays the same.
    auto odd = pcm({3, -3});
    odd.push_back(0x7F);
    EXPECT_EQ(half.apply(odd), (std::vector<std::uint8_t>{5, 0, 0xFB, 0xFF, 0}));
}

TEST(LiveEchoMemory, KeepsAVerdictForSevenDays) {
    // The world has to exist before the clock is read, since jumpWall moves its wall clock and
    // lets seven days pass at once.
    rt::test::World world;
    const auto folder = std::filesystem::temp_directory_path() / ("live-echo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // The second round has no settings store, and the memory must then keep the verdicts itself.
    for (const bool stored : {true, false}) {
        auto settings = stored ? SettingsStore::open(folder, "defaults") : nullptr;
        LiveEchoMemory memory(settings);
        const auto start = rt::clock().wall();
        EXPECT_EQ(memory.verdict("Speaker", start), Verdict::unknown);
        memory.remember(Verdict::good, "Speaker", start);
        // An unknown verdict doesn't replace the good one, as the check below shows.
        memory.remember(Verdict::unknown, "Speaker", start);
        // A missing route name shares its entry with the route called "unknown".
        memory.remember(Verdict::leaking, std::nullopt, start);
        world.jumpWall(LiveEchoMemory::trustFor - std::chrono::seconds(1));
        EXPECT_EQ(memory.verdict("Speaker", rt::clock().wall()), Verdict::good);
        EXPECT_EQ(memory.verdict("unknown", rt::clock().wall()), Verdict::leaking);
        EXPECT_EQ(memory.verdict(std::nullopt, rt::clock().wall()), Verdict::leaking);
        // The age now equals trustFor exactly, which is already too old.
        world.jumpWall(std::chrono::seconds(1));
        EXPECT_EQ(memory.verdict("Speaker", rt::clock().wall()), Verdict::unknown);
        if (stored) {
            // A new store on the same file reads what the first one kept.
            const auto again = SettingsStore::open(folder, "defaults");
            // Asks with the time of storing, since by the current time the verdict has expired.
            EXPECT_EQ(LiveEchoMemory(again).verdict("Speaker", start), Verdict::good);
            EXPECT_TRUE(again->getJson("liveEcho.Speaker").has_value());
            // An entry with a verdict name that isn't known, or without its time, reads as
            // unknown.
            again->setJson("liveEcho.Speaker", R"({"v":"great","at":1})");
            EXPECT_EQ(LiveEchoMemory(again).verdict("Speaker", start), Verdict::unknown);
            again->setJson("liveEcho.Speaker", R"({"v":"good"})");
            EXPECT_EQ(LiveEchoMemory(again).verdict("Speaker", start), Verdict::unknown);
        }
    }
    std::filesystem::remove_all(folder);
    EXPECT_NE(LiveEchoMemory::key(std::nullopt), LiveEchoMemory::key("Speaker"));
}
