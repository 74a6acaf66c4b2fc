/*
 * Checks how camera or screen pictures are chosen and packed for sending. A picture is reduced to
 * a small grey thumbnail, which the policy compares with the thumbnail of the last picture sent,
 * and a send is explained as a start, a request or a change. Pictures are encoded as JPEGs, scaled
 * down to a longest edge but not enlarged.
 */
#include "TandroVoice/live/live_frames.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;

namespace {

// Builds a picture of one colour with four bytes a pixel: red, green, blue and a fourth byte left
// at 0. The third member is the length of a row in bytes.
LiveImage solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    LiveImage image{width, height, static_cast<std::size_t>(width) * 4, {}};
    for (int i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), {r, g, b, 0});
    }
    return image;
}

rt::Instant at(double seconds) {
    return rt::Instant{} + rt::secs(seconds);
}

std::vector<std::uint8_t> thumb(std::uint8_t value) {
    // 144 is 16 × 9, one grey byte for each cell.
    return std::vector<std::uint8_t>(144, value);
}

} // namespace

TEST(LiveFrames, ThumbnailsAreSixteenByNineGrey) {
    EXPECT_EQ(LiveFrames::thumbnail(solid(64, 36, 255, 255, 255)), thumb(255));
    // Three columns are fewer than the sixteen cells across, yet each cell must still get a value.
    EXPECT_EQ(LiveFrames::thumbnail(solid(3, 1000, 0, 0, 0)), thumb(0));
    // Grey is weighted by colour: pure red gives 0.299 × 255, about 76.
    EXPECT_EQ(LiveFrames::thumbnail(solid(1, 1, 255, 0, 0)), thumb(76));
    EXPECT_TRUE(LiveFrames::thumbnail(LiveImage{}).empty());
    LiveImage cut = solid(4, 4, 1, 1, 1);
    // A 4 × 4 picture needs 64 bytes. With only 10 the result is empty, since reading on would
    // leave the buffer.
    cut.pixels.resize(10);
    EXPECT_TRUE(LiveFrames::thumbnail(cut).empty());

    // Left half black, right half white: the thumbnail keeps the split.
    LiveImage half = solid(32, 9, 0, 0, 0);
    for (int y = 0; y < 9; ++y) {
        for (int x = 16; x < 32; ++x) {
            for (int c = 0; c < 3; ++c) {
                half.pixels[static_cast<std::size_t>((y * 32 + x) * 4 + c)] = 255;
            }
        }
    }
    const auto t = LiveFrames::thumbnail(half);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[15], 255);
}

TEST(LiveFrames, Differences) {
    // A missing, empty or differently sized thumbnail counts as a full change, 1.0.
    EXPECT_EQ(LiveFrames::thumbDiff(std::nullopt, thumb(0)), 1.0);
    EXPECT_EQ(LiveFrames::thumbDiff(thumb(0), std::vector<std::uint8_t>(10, 0)), 1.0);
    EXPECT_EQ(LiveFrames::thumbDiff(std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}), 1.0);
    EXPECT_EQ(LiveFrames::thumbDiff(thumb(7), thumb(7)), 0.0);
    auto one = thumb(0);
    one[5] = 255;
    EXPECT_DOUBLE_EQ(LiveFrames::thumbDiff(thumb(0), one), 1.0 / 144);

    // The arguments are the request flag, the difference and the seconds since the last send. No
    // earlier send or a request is enough alone; otherwise both 0.06 and 2.5 seconds must be
    // reached.
    EXPECT_TRUE(LiveFrames::shouldSend(false, 0, std::nullopt));
    EXPECT_TRUE(LiveFrames::shouldSend(true, 0, 0.1));
    EXPECT_TRUE(LiveFrames::shouldSend(false, 0.06, 2.5));
    EXPECT_FALSE(LiveFrames::shouldSend(false, 0.059, 10));
    EXPECT_FALSE(LiveFrames::shouldSend(false, 0.5, 2.4));
}

TEST(LiveFramePolicy, SendsTheStartARequestAndChangesAfterTheGap) {
    LiveFramePolicy policy;
    EXPECT_EQ(policy.consider(thumb(0), at(0)), LiveFrameReason::start);
    EXPECT_EQ(policy.consider(thumb(0), at(5)), std::nullopt);
    const auto changed = thumb(16); // 16/255 ≈ 0.063
    // The gap runs from the send at 0, not from the refused picture at 5, which left nothing
    // behind.
    EXPECT_EQ(policy.consider(changed, at(2.4)), std::nullopt);
    EXPECT_EQ(policy.lastThumb, thumb(0));
    EXPECT_EQ(policy.consider(changed, at(2.5)), LiveFrameReason::change);
    // Slow drift adds up against the last picture sent.
    EXPECT_EQ(policy.consider(thumb(20), at(10)), std::nullopt);
    // Against the 16 that was sent the difference is 16/255, about 0.063. Against the refused 20
    // it would be 12/255, about 0.047, and too small.
    EXPECT_EQ(policy.consider(thumb(32), at(11)), LiveFrameReason::change);

    policy.requested = true;
    // A request passes 0.1 seconds after the last send and without any change, and is used up by
    // it.
    EXPECT_EQ(policy.consider(thumb(32), at(11.1)), LiveFrameReason::request);
    EXPECT_FALSE(policy.requested);
    policy.reset();
    EXPECT_EQ(policy, LiveFramePolicy{});
    policy.requested = true;
    // After a reset this is also a first picture, but the request is the reason given.
    EXPECT_EQ(policy.consider(thumb(32), at(12)), LiveFrameReason::request);
    policy.reset();
    EXPECT_EQ(policy.consider(thumb(32), at(12)), LiveFrameReason::start);
}

TEST(LiveFrames, JpegsAreScaledDownNeverUp) {
    struct Row {
        int w;
        int h;
        int longEdge;
        int outW;
        int outH;
    };
    // The short edge follows the same scale but is at least 1: 3000 × 1 at a long edge of 100
    // would otherwise lose its height. In the last row 10 × 1024 / 3000 = 3.4 gives 3.
    const Row rows[] = {{2912, 1638, 1456, 1456, 819},
                        {800, 600, 1024, 800, 600},
                        {3000, 1, 100, 100, 1},
                        {10, 3000, 1024, 3, 1024}};
    for (const auto& row : rows) {
        const auto out = LiveFrames::jpeg(solid(row.w, row.h, 10, 200, 30), row.longEdge, 0.7);
        // Stops the test here, as the lines below read through the optional.
        ASSERT_TRUE(out) << row.w;
        EXPECT_EQ(out->width, row.outW);
        EXPECT_EQ(out->height, row.outH);
        ASSERT_GT(out->data.size(), 4u);
        // A JPEG begins with the bytes FF D8 and ends with FF D9.
        EXPECT_EQ(out->data[0], 0xFF);
        EXPECT_EQ(out->data[1], 0xD8);
        EXPECT_EQ(out->data[out->data.size() - 1], 0xD9);
    }
    EXPECT_EQ(LiveFrames::jpeg(LiveImage{}, 100, 0.5), std::nullopt);

    const auto scaled = LiveFrames::scaled(solid(2912, 1638, 10, 200, 30), 1456, 819);
    EXPECT_EQ(scaled.pixels[0], 10);
    EXPECT_EQ(scaled.pixels[1], 200);
    EXPECT_EQ(scaled.pixels[2], 30);
}
