#pragma once

#include "base/time/wall_time.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tandro::voice {
struct VoiceSession;
}

namespace tandro::device {

/// Watches a freshly opened microphone: asks for one rebuild when no buffer came 1.5 s after opening, or
/// buffers came but none louder than silence 2.5 s after. Holds no timer: the owner reports and asks.
struct MicWatch {
    enum class Verdict { ok, rebuild };

    static constexpr double noAudioAfter = 1.5;
    static constexpr double silentAfter = 2.5;
    static constexpr float silence = 1e-7f;

    WallTime openedAt;
    std::int64_t buffers = 0;
    std::optional<WallTime> lastSound;
    bool rebuilt = false;

    explicit MicWatch(WallTime openedAt) : openedAt(openedAt) {}
    bool operator==(const MicWatch&) const = default;

    /// One buffer of the given RMS level; a level that is not a number is silent.
    void buffer(float rms, WallTime at);
    /// `rebuild` at most once in the watch's life, and only while no sound was heard.
    Verdict check(WallTime now);

    static std::string_view rawValue(Verdict verdict);
    /// Exactly "ok" or "rebuild".
    static std::optional<Verdict> verdictFrom(std::string_view raw);
};

/// Whether the voice session speaks through an open microphone: hands-free, active and following up.
bool speaksThroughMic(const voice::VoiceSession& session, bool handsFree);

} // namespace tandro::device
