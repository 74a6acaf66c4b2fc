/*
 * Runs the real voice device over a file-backed audio backend on a virtual clock. Samples fed to
 * the backend come out as microphone frames, and played chunks go in and release the marks queued
 * behind them. The tests follow that bookkeeping through muting, cutting, draining, stopping and a
 * change of audio configuration, and then check the mark queue and the permission adapter alone.
 * The device's callbacks write into the fixture, so a test acts, runs the world and then reads the
 * lists.
 */
#include "TandroApp/voice/live_voice_device.hpp"
#include "TandroVoice/audio/live_audio_io.hpp"
#include "TandroVoice/basics/live_wire.hpp"
#include "base/async/test_world.hpp"
#include "platform/audio/file_audio_backend.hpp"
#include "tests/TandroApp/voice/voice_feature.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace tandro {
namespace {

// A constant non-zero tone as 16-bit PCM. At the rate used here 24000 samples last one second, so
// 2400 last 0.1 s.
Bytes chunk(std::size_t samples) {
    return voice::LiveWire::pcm16(std::vector<float>(samples, 0.2f));
}

struct DeviceTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<platform::FileAudioBackend> backend = voice_test::fileBackend();
    // True is granted, false refused and empty not asked yet. It is read when make() runs, so a
    // test sets it first.
    std::optional<bool> allowed = true;
    // Guards frames, between the frame callback and takeFrames(); reported and stops are used
    // without it.
    std::mutex mutex;
    std::vector<Bytes> frames;
    std::vector<std::vector<std::string>> reported;
    std::vector<std::optional<LiveVoiceAudioError>> stops;

    // Throws LiveVoiceAudioFailure when the microphone is refused or the start fails. The
    // callbacks hold a plain pointer to the fixture, so the device must not call them after the
    // test is gone.
    std::shared_ptr<LiveVoiceDevice> make() {
        return LiveVoiceDevice::make(
            [this](Bytes b) {
                std::lock_guard lock(mutex);
                frames.push_back(std::move(b));
            },
            [this](std::vector<std::string> names) { reported.push_back(std::move(names)); },
            [this](std::optional<LiveVoiceAudioError> e) { stops.push_back(e); },
            {.backend = [this] { return backend; },
             .permission = std::make_shared<voice_test::FixedPermission>(allowed)});
    }
    // Empties the list as it reads it, so each call gives just the frames since the last one.
    std::vector<Bytes> takeFrames() {
        std::lock_guard lock(mutex);
        return std::exchange(frames, {});
    }
    // Reports a chunk as played by hand, without waiting for audio time. Chunks are numbered from
    // 1 in the order they were queued.
    void played(LiveVoiceDevice& device, std::int64_t id) {
        device.io()->onPlayed()(id);
        world.runUntilIdle();
    }
};

TEST_F(DeviceTest, MutedFramesAreZerosOfTheSameLength) {
    auto device = make();
    backend->feed(std::vector<float>(48000, 0.3f));
    world.advance(rt::secs(0.3));
    auto heard = takeFrames();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].size(), 3200u);
    EXPECT_NE(heard[0], Bytes(3200, 0));
    // Muting does not stop the stream: frames keep coming at 3200 bytes each, filled with zeros.
    device->setMuted(true);
    world.advance(rt::secs(0.3));
    auto silent = takeFrames();
    ASSERT_FALSE(silent.empty());
    for (const Bytes& f : silent)
        EXPECT_EQ(f, Bytes(3200, 0));
    device->setMuted(false);
    world.advance(rt::secs(0.3));
    auto back = takeFrames();
    ASSERT_FALSE(back.empty());
    // Checking the last frame leaves room for an early one still made while muted.
    EXPECT_NE(back.back(), Bytes(3200, 0));
    device->stop();
}

TEST_F(DeviceTest, MarksWaitForTheAudioBeforeThem) {
    auto device = make();
    device->mark("first");
    EXPECT_EQ(reported, (std::vector<std::vector<std::string>>{{"first"}})) << "nothing queued: at once";
    reported.clear();
    for (int i = 0; i < 3; ++i)
        device->play(chunk(24000));
    // Both marks stand behind the third chunk. Playing chunk 2 releases neither; chunk 3 releases
    // both, in one report and in order.
    device->mark("A");
    device->mark("B");
    EXPECT_TRUE(reported.empty());
    played(*device, 2);
    EXPECT_TRUE(reported.empty());
    played(*device, 3);
    EXPECT_EQ(reported, (std::vector<std::vector<std::string>>{{"A", "B"}}));
    played(*device, 2);
    EXPECT_EQ(device->marks().played, 3) << "late reports never move it back";
    device->stop();
}

TEST_F(DeviceTest, PlaybackReallyReportsMarks) {
    auto device = make();
    device->play(chunk(2400)); // 0.1 s
    device->mark("m");
    world.advance(rt::secs(0.05));
    EXPECT_TRUE(reported.empty());
    world.advance(rt::secs(0.2));
    EXPECT_EQ(reported, (std::vector<std::vector<std::string>>{{"m"}}));
    device->stop();
}

TEST_F(DeviceTest, CutDropsMarksAndDrainFollowsThePlayback) {
    auto device = make();
    device->play(chunk(2400));
    device->mark("gone");
    device->cut();
    // A full second is far beyond the 0.1 s chunk, so a silent list means the mark was dropped,
    // not that it is late.
    world.advance(rt::secs(1));
    EXPECT_TRUE(reported.empty());
    const rt::Instant before = world.now();
    world.run(device->drain(8));
    EXPECT_EQ(world.now(), before) << "nothing queued: at once";

    device->play(chunk(24000)); // 1 s
    world.run(device->drain(8));
    EXPECT_GE(world.now() - before, rt::secs(1));
    // The margin above one second allows for the delay between the audio ending and the drain
    // noticing it.
    EXPECT_LT(world.now() - before, rt::secs(1.2));

    device->play(chunk(24000 * 20)); // longer than the limit
    const rt::Instant long_ = world.now();
    // Twenty seconds are queued, so the 8 s limit ends the wait.
    world.run(device->drain(8));
    EXPECT_GE(world.now() - long_, rt::secs(8));
    EXPECT_LT(world.now() - long_, rt::secs(8.1));

    device->stop();
    device->stop();
    EXPECT_TRUE(device->stopped());
    const rt::Instant after = world.now();
    // Most of the long chunk never played, yet a stopped device has nothing left to wait for.
    // Without that, closing could hang until the limit.
    world.run(device->drain(8));
    EXPECT_EQ(world.now(), after);
    const auto queued = device->marks().queued;
    device->play(chunk(10));
    // After the stop a chunk is not even counted, or later marks and drains would wait for audio
    // that cannot play.
    EXPECT_EQ(device->marks().queued, queued);
}

TEST_F(DeviceTest, OneConfigurationChangeIsSurvived) {
    auto device = make();
    device->play(chunk(24000));
    device->mark("dropped");
    backend->changeConfiguration();
    world.runUntilIdle();
    EXPECT_TRUE(stops.empty());
    // The first start plus one restart. Audio queued before the change is lost, so its marks are
    // dropped and not reported as heard.
    EXPECT_EQ(backend->starts(), 2);
    EXPECT_TRUE(device->io()->running());
    EXPECT_TRUE(device->marks().marks.empty());
    backend->changeConfiguration();
    world.runUntilIdle();
    EXPECT_EQ(stops, std::vector<std::optional<LiveVoiceAudioError>>{LiveVoiceAudioError::failed});
    EXPECT_EQ(backend->starts(), 2) << "the second change is not tried";
    EXPECT_TRUE(reported.empty());
    device->stop();
}

TEST_F(DeviceTest, ARefusedMicrophoneOrAFailedStartThrows) {
    allowed = false;
    try {
        make();
        FAIL();
    } catch (const LiveVoiceAudioFailure& f) {
        EXPECT_EQ(f.error, LiveVoiceAudioError::blocked);
    }
    // The refusal is found before the engine is touched.
    EXPECT_EQ(backend->starts(), 0);
    allowed = std::nullopt; // not asked yet: goes on
    backend->failStart("no device");
    try {
        make();
        FAIL();
    } catch (const LiveVoiceAudioFailure& f) {
        EXPECT_EQ(f.error, LiveVoiceAudioError::failed);
    }
}

TEST_F(DeviceTest, TheEngineStopsEvenWhenTheDeviceIsLetGoAtOnce) {
    auto device = make();
    EXPECT_TRUE(backend->running());
    device->stop();
    // The last reference goes before the world has run, so whatever stopping still has to do must
    // not depend on the device being alive.
    device.reset();
    world.runUntilIdle();
    EXPECT_FALSE(backend->running());
}

TEST(MarkQueue, DueTakesFromTheFrontInOrder) {
    // Three chunks queued, two played. Marks a and b are due; c waits for chunk 3 and holds back
    // d, although d's own chunk has played, so marks never overtake each other.
    MarkQueue q{3, 2, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 1}}};
    EXPECT_EQ(q.due(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(q.marks.size(), 2u) << "stops at the first still waiting";
}

TEST(SystemMicPermission, FollowsTheCaptureDevice) {
    EXPECT_EQ(SystemMicPermission([] { return true; }).allowed(), true);
    EXPECT_EQ(SystemMicPermission([] { return false; }).allowed(), false);
}

} // namespace
} // namespace tandro
