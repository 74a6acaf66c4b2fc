/*
 * Tests ProcessTapCapture without a sound server. copy() is given raw byte buffers and a format,
 * and start() is run against a service that fails in a chosen way. Each TapError has to come out
 * as a CallAudioError with a readable sentence, after which the capture can still be stopped.
 */
#include "device/calls/process_tap_capture.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::AudioFormat;
using platform::SampleFormat;
using platform::TapError;

// Interleaved, so one frame is 2 channels of 4 bytes, 8 bytes in a single buffer.
const AudioFormat stereo{SampleFormat::float32, 48000, 2, true};

TEST(ProcessTapCapture, CopiesWholeFramesOfTheFirstBuffers) {
    // 4100 bytes hold 512 whole frames and 4 bytes over, which are dropped; 3 bytes hold no frame
    // at all, so copy() returns nothing.
    std::vector<std::uint8_t> big(4100, 7), small(3, 1), other(100, 9);
    const auto out = ProcessTapCapture::copy({big}, stereo);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->frames, 512u);
    EXPECT_EQ(out->planes.size(), 1u);
    EXPECT_EQ(out->planes[0].size(), 4096u);
    EXPECT_EQ(out->planes[0][4095], 7);
    EXPECT_FALSE(ProcessTapCapture::copy({}, stereo));
    EXPECT_FALSE(ProcessTapCapture::copy({std::span<const std::uint8_t>()}, stereo));
    EXPECT_FALSE(ProcessTapCapture::copy({small}, stereo));

    // Two input buffers into one: only the first; two into two of other sizes: the smaller size each.
    const auto one = ProcessTapCapture::copy({big, other}, stereo);
    EXPECT_EQ(one->planes.size(), 1u);
    const AudioFormat planar{SampleFormat::float32, 48000, 2, false};
    // Planar frames take 4 bytes per buffer. The first holds 4 and the second 25, so both planes
    // are cut to 4 frames, or 16 bytes.
    const auto two = ProcessTapCapture::copy({std::span(big).first(16), other}, planar);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->frames, 4u);
    EXPECT_EQ(two->planes[1], std::vector<std::uint8_t>(16, 9));
}

// Stands in for the sound system: it reports the format first, except for noTap, and then throws,
// so a capture can know its format although the start failed.
struct FailingTaps : platform::ProcessTapService {
    TapError::Kind kind;
    int status;
    FailingTaps(TapError::Kind kind, int status) : kind(kind), status(status) {}
    std::unique_ptr<platform::ProcessTap> start(platform::ProcessTapRequest request) override {
        if (kind != TapError::Kind::noTap && request.onFormat) {
            request.onFormat(stereo);
        }
        throw TapError(kind, status, "failed");
    }
};

TEST(ProcessTapCapture, EveryFailureIsOneSentenceAndLeavesTheCaptureIdle) {
    const std::pair<TapError::Kind, std::string> cases[] = {
        {TapError::Kind::noTap, "Linux didn't make the audio tap."},
        {TapError::Kind::badFormat, "The call's audio format isn't readable."},
        {TapError::Kind::noOutput, "This computer has no audio output."},
        {TapError::Kind::noDevice, "Linux didn't make the capture device."},
        {TapError::Kind::notConnected, "Couldn't read the call's audio (error 5)."},
    };
    for (const auto& [kind, message] : cases) {
        // An empty process list means a global capture; the {7} below makes it a capture of chosen
        // processes.
        ProcessTapCapture capture({}, std::make_shared<FailingTaps>(kind, 5));
        EXPECT_TRUE(capture.isGlobal());
        capture.stop(); // before start: nothing
        // Only CallAudioError is caught, so a TapError passed on unchanged would fail the test.
        try {
            capture.start([](platform::AudioBuffer) {});
            ADD_FAILURE() << "started";
        } catch (const CallAudioError& e) {
            EXPECT_EQ(e.message, message);
            EXPECT_EQ(e.errorDescription(), message);
        }
        // Without an output the format is known all the same.
        EXPECT_EQ(capture.format().has_value(), kind != TapError::Kind::noTap);
        // Stopping after a failed start, even twice, must do nothing.
        capture.stop();
        capture.stop();
    }
    EXPECT_FALSE(ProcessTapCapture({7}, std::make_shared<FailingTaps>(TapError::Kind::noTap, 0)).isGlobal());
}

} // namespace
} // namespace tandro::device
