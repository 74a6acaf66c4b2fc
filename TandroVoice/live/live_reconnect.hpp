#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::voice {

/// When a line closes or fails: whether trying again makes sense, and how long to wait before each try, on
/// a schedule fixed to the moment of the loss within a 30 s window.
namespace LiveReconnect {
inline constexpr int attempts = 5;
inline constexpr double window = 30.0;
inline constexpr std::array<double, 5> offsets = {0.5, 2.5, 6.0, 12.0, 20.0};

/// Seconds to wait before try `attempt` (1 for the first), `elapsed` seconds after the loss; none to give up.
std::optional<double> wait(int attempt, double elapsed);
bool shouldRetry(const std::optional<std::string>& closeReason, std::string_view reason);
} // namespace LiveReconnect

/// The person's last sentence the assistant has not answered yet, kept across a dropped line.
struct LiveUnsentSentence {
    std::optional<std::string> pending;
    bool resent = false;
    std::string partial;

    bool operator==(const LiveUnsentSentence&) const = default;

    void heard(std::string_view text, bool final, bool turnRunning, bool assistantSpeaking);
    std::optional<std::string> unsent() const;
    std::optional<std::string> takeForResend();
    std::optional<std::string> takeForMessage();
    void reached() {
        pending.reset();
        resent = false;
    }
    void reset() { *this = LiveUnsentSentence{}; }
};

} // namespace tandro::voice
