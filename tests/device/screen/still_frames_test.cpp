/*
 * Checks the arithmetic that shrinks a still, maps its pixels back to screen points and lets a
 * recorded frame expire.
 */
#include "device/screen/still_frames.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tandro::device {
namespace {

TEST(PixelScale, FitsTheLongEdgeAndTheBudget) {
    EXPECT_DOUBLE_EQ(pixelScale(2000, 1000, 1456, std::nullopt), 0.728);
    // 1456 × 728 is 1,059,968 pixels, already within the budget, so the scale stays.
    EXPECT_DOUBLE_EQ(pixelScale(2000, 1000, 1456, 1150000), 0.728);
    const double s = 1456.0 / 3000;
    // Fitting the edge leaves 1456 × 1456 = 2,119,936 pixels, so a second shrink by the square
    // root applies.
    EXPECT_DOUBLE_EQ(pixelScale(3000, 3000, 1456, 1150000), s * std::sqrt(1150000 / (3000 * s * 3000 * s)));
    // Small pictures are never enlarged.
    EXPECT_DOUBLE_EQ(pixelScale(600, 400, 1456, 1150000), 1);
    EXPECT_DOUBLE_EQ(pixelScale(0, 0, 1456, std::nullopt), 1);
}

TEST(StillFrame, ScreenPointClampsIntoTheStill) {
    const StillFrame frame{{100, 50, 500, 200}, 1000, 400, {}};
    // The input clamps to 0, 400, which maps to the left bottom corner.
    EXPECT_EQ(frame.screenPoint({-5, 500}), (ScreenPoint{100, 250}));
    EXPECT_EQ(frame.screenPoint({500, 200}), (ScreenPoint{350, 150}));
    // Zero width can't be divided by, so the frame's centre is returned.
    const StillFrame empty{{100, 50, 500, 200}, 0, 400, {}};
    EXPECT_EQ(empty.screenPoint({10, 10}), (ScreenPoint{350, 150}));
}

TEST(StillFrames, LatestWithinTenMinutes) {
    StillFrames frames;
    const rt::WallTime at{std::chrono::seconds(1000)};
    EXPECT_EQ(frames.latest(at), std::nullopt);
    const StillFrame frame{{0, 0, 10, 10}, 20, 20, at};
    frames.record(frame);
    EXPECT_EQ(frames.latest(at + std::chrono::seconds(600)), frame);
    // The limit itself still counts; one nanosecond more doesn't.
    EXPECT_EQ(frames.latest(at + std::chrono::seconds(600) + std::chrono::nanoseconds(1)), std::nullopt);
    EXPECT_EQ(frames.latest(at), frame);
    frames.clear();
    EXPECT_EQ(frames.latest(at), std::nullopt);
}

} // namespace
} // namespace tandro::device
