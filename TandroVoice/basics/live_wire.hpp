#pragma once

#include "base/async/time.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tandro::voice {

using Bytes = std::vector<std::uint8_t>;

/// Where a picture on the live line comes from.
enum class LiveFrameSource { camera, screen };
/// Why a picture is sent.
enum class LiveFrameReason { change, request, start };

std::string_view rawValue(LiveFrameSource source);
std::string_view rawValue(LiveFrameReason reason);

/// The JSON header of a picture message.
struct LiveFrameHeader {
    LiveFrameSource source = LiveFrameSource::camera;
    LiveFrameReason reason = LiveFrameReason::change;
    double at = 0;
    std::optional<std::int64_t> w;
    std::optional<std::int64_t> h;
    std::optional<std::string> app;
    std::optional<std::string> title;

    bool operator==(const LiveFrameHeader&) const = default;

    /// Compact JSON with only the present keys; throws json::EncodeError when `at` is not finite.
    std::string json() const;
    /// Reads the header JSON; none for anything it does not accept.
    static std::optional<LiveFrameHeader> parse(std::string_view json);
};

/// One microphone block on its way up, with its place in the capture stream.
struct LiveUplinkFrame {
    static constexpr std::uint8_t playing = 1;
    static constexpr std::uint8_t speech = 2;
    static constexpr std::uint8_t leadIn = 4;
    static constexpr std::uint8_t dropped = 8;

    std::uint32_t seq = 0;
    std::uint32_t captureSample = 0;
    std::uint8_t flags = 0;
    Bytes pcm;
    rt::Instant at{};

    bool operator==(const LiveUplinkFrame&) const = default;

    /// Stamped (kind 3) or plain (kind 1) audio message.
    Bytes message(bool stamped) const;
    /// The same frame with the dropped bit and no audio.
    LiveUplinkFrame dropMarker() const;
    /// Reads a stamped audio message; `at` is the earliest instant, since the wire carries no time.
    static std::optional<LiveUplinkFrame> parse(std::span<const std::uint8_t> message);
};

/// The binary messages of the live line and the sample conversions of its audio. Little-endian throughout.
namespace LiveWire {

inline constexpr double inRate = 16000.0;
inline constexpr double outRate = 24000.0;
inline constexpr std::uint8_t tagAudio = 0x01;
inline constexpr std::uint8_t tagFrame = 0x02;
inline constexpr std::uint8_t tagStampedAudio = 0x03;
inline constexpr std::uint8_t tagVoice = 0x11;
inline constexpr std::size_t frameMaxBytes = 600000;
inline constexpr std::size_t micFrameSamples = 1600;
/// The longest picture header a reader takes.
inline constexpr std::uint32_t frameHeaderMaxBytes = 4096;
/// The longest mark, in bytes, a voice message can carry.
inline constexpr std::size_t markMaxBytes = 255;

struct Voice {
    std::string mark;
    Bytes pcm;
    bool operator==(const Voice&) const = default;
};
struct Frame {
    LiveFrameHeader header;
    Bytes jpeg;
    bool operator==(const Frame&) const = default;
};

Bytes audioMessage(std::span<const std::uint8_t> pcm);
Bytes frameMessage(const LiveFrameHeader& header, std::span<const std::uint8_t> jpeg);
std::optional<Frame> parseFrame(std::span<const std::uint8_t> message);
/// A mark longer than 255 bytes is cut back to a character boundary at or before byte 255.
Bytes voiceMessage(std::string_view mark, std::span<const std::uint8_t> pcm);
std::optional<Voice> parseVoice(std::span<const std::uint8_t> message);

/// Each sample × 32767, rounded half away from zero, clamped, as little-endian 16-bit.
Bytes pcm16(std::span<const float> samples);
/// Each little-endian 16-bit sample ÷ 32768; a last odd byte is ignored.
std::vector<float> floats(std::span<const std::uint8_t> pcm);
/// Root-mean-square of the samples (sum in 32-bit float); 0 for none.
float rms(std::span<const float> samples);

} // namespace LiveWire

} // namespace tandro::voice
