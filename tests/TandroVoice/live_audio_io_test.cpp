/*
 * Runs the live audio device against a file backend in simulated time. The fixture builds a World,
 * a log sink, the backend, the control queue and the device on top of both; wire() then records
 * microphone blocks, played ids and configuration changes. Tests start the device, hand it chunks
 * or feed the backend, advance the clock and compare what was recorded. Calls such as prime and
 * setVolume finish on a queue, so the world has to run before their effect is checked.
 */
#include "TandroVoice/audio/live_audio_io.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "core/exception_bridge.hpp"
#include "platform/audio/file_audio_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace tandro::voice {
namespace {

// Voice processing that leaves the audio as it is, so the tests can follow the samples.
class PassThroughProcessor final : public platform::VoiceProcessor {
public:
    void analyzeRender(std::span<const float>) override {}
    void processCapture(std::span<float>) override {}
    void setDelayMs(int) override {}
    // This is what io->agc() reports once voice processing is on.
    bool gainControl() const override { return true; }
};

// Builds a constant signal, which makes the played samples easy to predict. Playback runs at 24
// kHz, so 2400 samples last 0.1 s and 24000 last 1 s.
Bytes chunk(std::size_t samples, float level = 0.2f) {
    return LiveWire::pcm16(std::vector<float>(samples, level));
}

platform::FileAudioOptions options() {
    platform::FileAudioOptions o;
    o.makeProcessor = [] { return std::make_unique<PassThroughProcessor>(); };
    return o;
}

struct IOTest : ::testing::Test {
    explicit IOTest(rt::test::World::Threads threads = rt::test::World::Threads::strands) : world(threads) {}

    // Declared first, so it exists before the queue and devices are built and is destroyed after
    // them.
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped{sink};
    std::shared_ptr<platform::FileAudioBackend> backend =
        std::make_shared<platform::FileAudioBackend>(options());
    std::shared_ptr<LiveAudioControl> control =
        std::make_shared<LiveAudioControl>("test.audio-control", LiveAudioControl::watchdogSeconds);
    std::shared_ptr<LiveAudioIO> io = std::make_shared<LiveAudioIO>(control, backend);

    std::mutex mutex;
    std::vector<LiveMicBlock> blocks;
    std::vector<std::int64_t> played;
    int changes = 0;

    // Called before start in tests that look at callbacks. The lists are guarded because the
    // callbacks may run on other threads when the world uses real ones.
    void wire() {
        io->setOnMic([this](const LiveMicBlock& b) {
            std::lock_guard lock(mutex);
            blocks.push_back(b);
        });
        io->setOnPlayed([this](std::int64_t id) {
            std::lock_guard lock(mutex);
            played.push_back(id);
        });
        io->setOnConfigurationChange([this] {
            std::lock_guard lock(mutex);
            ++changes;
        });
    }
    std::vector<std::int64_t> playedIds() {
        std::lock_guard lock(mutex);
        return played;
    }
    std::size_t blockCount() {
        std::lock_guard lock(mutex);
        return blocks.size();
    }
};

TEST_F(IOTest, StartsWithVoiceProcessingAndDeliversBlocks) {
    wire();
    io->start();
    EXPECT_TRUE(io->running());
    EXPECT_TRUE(io->voiceProcessing());
    EXPECT_EQ(io->agc(), true);
    EXPECT_EQ(io->inputRate(), 16000.0);
    EXPECT_TRUE(sink->contains("[live] audio built and started in 0 ms"));
    EXPECT_TRUE(sink->contains("[live] audio started, echo cancellation on"));
    // Enough input for the 0.5 s below, whether the samples count at 16 kHz (3 s) or 48 kHz (1 s).
    backend->feed(std::vector<float>(48000, 0.1f));
    world.advance(rt::secs(0.5));
    // Five blocks of 0.1 s fit in 0.5 s, and the last one may still be pending at the edge.
    EXPECT_GE(blockCount(), 4u);
    EXPECT_LE(blockCount(), 5u);
    EXPECT_EQ(blocks[0].pcm.size(), 3200u);
    io->start(); // running: nothing happens
    EXPECT_EQ(backend->starts(), 1);
}

TEST_F(IOTest, FallsBackWithoutVoiceProcessing) {
    backend->refuseVoiceProcessing(true);
    wire();
    io->start();
    EXPECT_TRUE(io->running());
    EXPECT_FALSE(io->voiceProcessing());
    EXPECT_FALSE(io->agc());
    EXPECT_EQ(io->inputRate(), 48000.0);
    EXPECT_TRUE(sink->contains("[live] engine with voice processing failed, trying without it: "
                               "[VoiceProcessingUnavailable 0] <private>"));
    EXPECT_TRUE(
        sink->contains("[live] audio started, echo cancellation OFF (the mic is muted while tandro speaks)"));
    // Nothing is fed here, yet blocks keep coming. Three are due in 0.3 s, and two are enough for
    // the check.
    world.advance(rt::secs(0.3));
    EXPECT_GE(blockCount(), 2u) << "48 kHz capture converted to 16 kHz blocks";
}

TEST_F(IOTest, AFailedStartThrows) {
    backend->failStart("no device");
    wire();
    // A device failure arrives as ExceptionBridgeError, while a missed deadline gives
    // LiveAudioControlError.
    EXPECT_THROW(io->start(), ExceptionBridgeError);
    EXPECT_FALSE(io->running());
}

TEST_F(IOTest, PrimedStart) {
    wire();
    io->prime();
    world.runUntilIdle();
    EXPECT_TRUE(io->primed());
    EXPECT_TRUE(sink->contains("[live] audio primed (voice processing on)"));
    io->start();
    // The different log line shows that start used the prepared device. Doing so also ends the
    // primed state.
    EXPECT_TRUE(sink->contains("[live] primed audio started in 0 ms"));
    EXPECT_FALSE(io->primed());
    io->prime();
    world.runUntilIdle();
    EXPECT_FALSE(io->primed()) << "priming while running does nothing";
}

TEST_F(IOTest, StopWhileNotRunningLeavesAPrimedDevice) {
    io->prime();
    world.runUntilIdle();
    io->stop();
    world.runUntilIdle();
    EXPECT_TRUE(io->primed());
    io->unprime();
    world.runUntilIdle();
    EXPECT_FALSE(io->primed());
}

TEST_F(IOTest, ChunksAreReportedOnceHeardInOrder) {
    wire();
    io->start();
    io->play(chunk(2400), 1); // 0.1 s
    io->play(chunk(2400), 2);
    world.advance(rt::secs(0.05));
    EXPECT_TRUE(playedIds().empty()) << "handed over is not heard";
    // Now at 0.12 s: chunk 1 ended at 0.10 s and chunk 2 runs until 0.20 s.
    world.advance(rt::secs(0.07));
    EXPECT_EQ(playedIds(), std::vector<std::int64_t>{1});
    world.advance(rt::secs(0.1));
    EXPECT_EQ(playedIds(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(backend->played().size(), 4800u);
}

TEST_F(IOTest, UnplayableChunksCountAsPlayedAtOnce) {
    wire();
    io->start();
    // An empty chunk has no samples and a single byte is half of one. Their ids are still
    // reported, without the clock moving, so a caller that waits for an id isn't left hanging.
    io->play({}, 3);
    io->play(Bytes{0x01}, 4);
    EXPECT_EQ(playedIds(), (std::vector<std::int64_t>{3, 4}));
}

TEST_F(IOTest, FlushDropsQueuedChunksWithoutReports) {
    wire();
    io->start();
    io->play(chunk(2400), 1);
    world.advance(rt::secs(0.02));
    io->play(chunk(24000), 2); // handed over before the flush; its job runs after it
    // Emptying the queue would not be enough, because the job for chunk 2 hasn't run yet. What
    // counts is that the chunk was handed over before the flush; chunk 3 comes after it and is
    // heard.
    io->flush();
    EXPECT_EQ(io->outputLevel(), 0);
    // Longer than the 1.1 s both chunks would take, so a report that survived the flush would show
    // up.
    world.advance(rt::secs(2));
    EXPECT_TRUE(playedIds().empty());
    io->play(chunk(2400), 3);
    world.advance(rt::secs(0.2));
    EXPECT_EQ(playedIds(), std::vector<std::int64_t>{3});
}

TEST_F(IOTest, ConfigurationChangeIsToldOnceAndStartRebuilds) {
    wire();
    io->start();
    backend->changeConfiguration();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(io->running());
    // The device is already stopped by the first change, so a second one is not passed on.
    backend->changeConfiguration();
    EXPECT_EQ(changes, 1);
    io->start();
    EXPECT_TRUE(io->running());
    EXPECT_EQ(backend->starts(), 2);
}

TEST_F(IOTest, VolumeAndOutputLevel) {
    wire();
    io->start();
    io->setVolume(1.5f);
    EXPECT_EQ(io->volume(), 1.0f);
    io->setVolume(-1);
    EXPECT_EQ(io->volume(), 0.0f);
    io->setVolume(0.5f);
    // volume() gives the clamped value at once, but the backend's player gets it from a queued
    // job.
    world.runUntilIdle();
    EXPECT_EQ(backend->playerVolume(), 0.5f);
    EXPECT_EQ(io->outputLevel(), 0);
    io->play(chunk(2400, 0.1f), 1);
    // The level is up as soon as the chunk is handed over, and it falls back to 0 after the
    // chunk's 0.1 s.
    EXPECT_NEAR(io->outputLevel(), 0.5f, 1e-3);
    world.advance(rt::secs(0.2));
    EXPECT_EQ(io->outputLevel(), 0);
    const auto out = backend->played();
    ASSERT_FALSE(out.empty());
    // 0.1 × 0.5 = 0.05.
    EXPECT_NEAR(out[10], 0.05f, 1e-3) << "played at half volume";
}

TEST_F(IOTest, StopEndsBlocksAndReports) {
    wire();
    io->start();
    io->play(chunk(24000), 1);
    world.advance(rt::secs(0.2));
    const std::size_t before = blockCount();
    // The 1 s chunk is 0.2 s in, so it never finishes and its id must not be reported.
    io->stop();
    world.advance(rt::secs(2));
    EXPECT_FALSE(io->running());
    EXPECT_FALSE(backend->running());
    EXPECT_EQ(blockCount(), before);
    EXPECT_TRUE(playedIds().empty());
}

// For tests where a start job blocks its thread while other threads have to go on.
struct IORealThreadsTest : IOTest {
    IORealThreadsTest() : IOTest(rt::test::World::Threads::real) {}
};

TEST_F(IORealThreadsTest, AStartPastItsDeadlineThrowsAndIsUndone) {
    // The device needs 5 s but the caller gives up after 4 s, so the start completes with nobody
    // waiting.
    backend->delayStart(rt::secs(5));
    wire();
    std::exception_ptr error;
    std::thread caller([&] {
        try {
            io->start();
        } catch (...) {
            // An exception that left the thread function would end the program, so it is carried
            // over to the test's thread.
            error = std::current_exception();
        }
    });
    world.waitUntilParked(3); // the file device's idle queue, the start job and the waiting caller
    world.advance(rt::secs(4));
    caller.join();
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const LiveAudioControlError& e) {
        EXPECT_EQ(e.label, "start");
    }
    // 4 + 2 = 6 s, past the late start at 5 s. The drain then waits for the job that undoes it.
    world.advance(rt::secs(2));
    ASSERT_TRUE(control->drain(1));
    EXPECT_FALSE(io->running());
    EXPECT_FALSE(backend->running()) << "the late start was stopped again";
    EXPECT_EQ(backend->starts(), 1);
}

TEST_F(IORealThreadsTest, BeginDoesNotBlockTheMainQueue) {
    backend->delayStart(rt::secs(1));
    wire();
    bool started = false;
    bool mainRan = false;
    // io and started are parameters rather than captures, so the coroutine frame holds its own
    // copies across the suspension.
    auto task = [](std::shared_ptr<LiveAudioIO> io, bool* started) -> rt::Task<void> {
        co_await LiveAudioIO::begin(io);
        *started = true;
    };
    auto handle = rt::spawn(rt::mainQueue(), task(io, &started));
    // Posted behind the task, so it gets its turn before the 1 s start is over only if begin gives
    // up the main queue.
    rt::mainQueue().post([&] { mainRan = true; });
    world.runUntil([&] { return mainRan; });
    EXPECT_FALSE(started) << "the main queue ran on while the start waited";
    world.runUntil([&] { return started; });
    EXPECT_TRUE(io->running());
}

} // namespace
} // namespace tandro::voice
