#pragma once

#include "base/async/time.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tandro::voice {

/// Measures, turn by turn, how soon the answer became audible after the person stopped speaking, and how
/// barge-ins went. A plain value: every operation takes its time from the caller.
struct LiveTurnMetrics {
    enum class Barge { cut, falseAlarm, missed };

    struct Report {
        std::string turn;
        std::optional<double> speechEndToAnswerMs;
        std::optional<double> speechEndToAckMs;
        std::optional<double> bargeDuckMs;
        std::optional<double> bargeStopMs;
        std::optional<Barge> barge;
        bool operator==(const Report&) const = default;
    };

    /// How long the person may talk over the still-playing assistant before the barge-in counts as missed.
    static constexpr rt::Duration missAfter = std::chrono::milliseconds(1500);

    std::optional<std::string> turn;
    std::optional<rt::Instant> speechEnd;
    std::optional<rt::Instant> ackAt;
    bool answered = false;
    std::set<std::string> acks;
    std::optional<rt::Instant> onset;
    std::optional<rt::Instant> duckAt;
    std::optional<std::string> bargeTurn;
    bool bargeReported = false;

    bool operator==(const LiveTurnMetrics&) const = default;

    void turnEnded(std::optional<std::string> turn, std::optional<rt::Instant> speechEnd);
    void utterance(const std::string& id, bool ack);
    std::optional<Report> played(std::string_view mark, rt::Instant at);
    void bargeOnset(rt::Instant at, std::optional<std::string> turn);
    void ducked(rt::Instant at);
    std::optional<Report> stopped(rt::Instant at);
    std::optional<Report> duckLifted(rt::Instant at);
    std::optional<Report> tick(rt::Instant now, bool ownerTalking, bool assistantPlaying);
    void bargeAbandoned();

private:
    std::optional<Report> finish(Barge kind, rt::Instant at);
};

/// "cut", "false", "missed".
std::string_view rawValue(LiveTurnMetrics::Barge barge);

} // namespace tandro::voice
