// The live audio device end to end on PulseAudio: the private server with a null sink and source that
// scripts/test starts. Skipped, saying why, when no server answers.
#include "TandroVoice/audio/live_audio_io.hpp"
#include "platform/exception/platform_exception.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <thread>

namespace tandro::voice {
namespace {

TEST(LiveAudioIOPulse, PlaysAToneAndReportsItInOrder) {
    std::shared_ptr<platform::AudioBackend> backend;
    try {
        backend = platform::makePulseAudioBackend({});
    } catch (const platform::PlatformException& e) {
        GTEST_SKIP() << "no PulseAudio server to test against (scripts/test starts one): " << e.what();
    }
    auto control =
        std::make_shared<LiveAudioControl>("test.audio-control", LiveAudioControl::watchdogSeconds);
    auto io = std::make_shared<LiveAudioIO>(control, backend);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> played;
    std::size_t blocks = 0;
    io->setOnMic([&](const LiveMicBlock& b) {
        std::lock_guard lock(mutex);
        // 1600 samples of two bytes, which is 0.1 s at 16 kHz.
        EXPECT_EQ(b.pcm.size(), 3200u);
        ++blocks;
        changed.notify_all();
    });
    io->setOnPlayed([&](std::int64_t id) {
        std::lock_guard lock(mutex);
        played.push_back(id);
        changed.notify_all();
    });
    io->start();
    EXPECT_TRUE(io->running());
    EXPECT_TRUE(io->voiceProcessing());
    // 2400 samples last 0.1 s at 24 kHz. A step of 0.115 radians per sample makes a tone of about
    // 439 Hz.
    std::vector<float> tone(2400);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.3f * static_cast<float>(std::sin(static_cast<double>(i) * 0.115));
    }
    for (std::int64_t id = 1; id <= 3; ++id) {
        io->play(LiveWire::pcm16(tone), id);
    }
    {
        // Real time passes here, so the wait is bounded at 10 s. wait_for releases the mutex while
        // it sleeps, and without that the callbacks could not record anything.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10),
                                     [&] { return played.size() == 3 && blocks >= 3; }))
            << played.size() << " of 3 played, " << blocks << " microphone blocks";
        EXPECT_EQ(played, (std::vector<std::int64_t>{1, 2, 3}));
    }
    // Both callbacks refer to locals that are destroyed before io, since io was declared earlier.
    // They are taken off before that can happen.
    io->setOnMic(nullptr);
    io->setOnPlayed(nullptr);
    io->stop();
    // Work that stop leaves on the control queue has to finish before the backend's state is read.
    EXPECT_TRUE(control->drain(2));
    EXPECT_FALSE(backend->running());
}

} // namespace
} // namespace tandro::voice
