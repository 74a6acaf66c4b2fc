#pragma once

#include "TandroVoice/basics/live_wire.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandro::voice {

/// A picture as the capture hands it over: 8-bit RGB with a fourth byte per pixel that is ignored, rows top
/// to bottom, `stride` bytes apart (at least 4 × width).
struct LiveImage {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> pixels;

    bool operator==(const LiveImage&) const = default;
    /// Whether the size and the buffer fit each other.
    bool valid() const;
};

/// The image operations of the shared picture stream: a tiny grey thumbnail to compare pictures, the send
/// decision, and scaled JPEG encoding.
namespace LiveFrames {
inline constexpr rt::Duration sampleInterval = std::chrono::seconds(1);
inline constexpr double change = 0.06;
inline constexpr rt::Duration minGap = std::chrono::milliseconds(2500);
inline constexpr int thumbW = 16;
inline constexpr int thumbH = 9;
inline constexpr int cameraLongEdge = 1024;
inline constexpr int screenLongEdge = 1456;

struct Jpeg {
    Bytes data;
    int width = 0;
    int height = 0;
};

/// 16 × 9 grey bytes, row after row (the aspect ratio is not kept); empty for an image that cannot be read.
std::vector<std::uint8_t> thumbnail(const LiveImage& image);
/// 0 (equal) to 1; 1 when there is no previous thumbnail, the lengths differ or the new one is empty.
double thumbDiff(const std::optional<std::vector<std::uint8_t>>& previous,
                 std::span<const std::uint8_t> next);
bool shouldSend(bool requested, double diff, std::optional<double> sinceLastSent);
/// The image scaled down (never up) to fit `longEdge`, as JPEG of `quality` 0…1; none when it cannot be made.
std::optional<Jpeg> jpeg(const LiveImage& image, int longEdge, double quality);
/// Area-averaged down-scaling to width × height (RGBX, tight rows).
LiveImage scaled(const LiveImage& image, int width, int height);
} // namespace LiveFrames

/// Decides which sampled pictures go out: the first one, a requested one, or one that changed enough after
/// the least gap.
struct LiveFramePolicy {
    std::optional<std::vector<std::uint8_t>> lastThumb;
    std::optional<rt::Instant> lastSentAt;
    bool requested = false;

    bool operator==(const LiveFramePolicy&) const = default;

    std::optional<LiveFrameReason> consider(std::vector<std::uint8_t> thumb, rt::Instant now);
    void reset() { *this = LiveFramePolicy{}; }
};

} // namespace tandro::voice
