/*
 * Turns timestamps supplied by the caller into two independent measurements: the delay from the
 * end of speech to the first audible answer, and the course of a barge-in. turnEnded opens the
 * first and played closes it with at most one report a turn, while ids registered through
 * utterance as acks set just the ack time. bargeOnset opens the second; stopped, duckLifted or
 * tick closes it through finish, and bargeAbandoned drops it without a report.
 */
#include "TandroVoice/live/live_turn_metrics.hpp"

#include "TandroVoice/live/live_duration.hpp"

namespace tandro::voice {

std::string_view rawValue(LiveTurnMetrics::Barge barge) {
    switch (barge) {
    case LiveTurnMetrics::Barge::cut:
        return "cut";
    case LiveTurnMetrics::Barge::falseAlarm:
        return "false";
    case LiveTurnMetrics::Barge::missed:
        return "missed";
    }
    return "cut";
}

void LiveTurnMetrics::turnEnded(std::optional<std::string> newTurn, std::optional<rt::Instant> end) {
    // Without a turn id the earlier turn stays open and its measurement goes on.
    if (!newTurn) {
        return;
    }
    turn = std::move(newTurn);
    speechEnd = end;
    ackAt.reset();
    answered = false;
}

void LiveTurnMetrics::utterance(const std::string& id, bool ack) {
    if (ack) {
        acks.insert(id);
    }
}

std::optional<LiveTurnMetrics::Report> LiveTurnMetrics::played(std::string_view mark, rt::Instant at) {
    if (!turn || answered || !speechEnd) {
        return std::nullopt;
    }
    // The part of a mark before its first colon names the utterance.
    std::string_view id = mark;
    // "a1:3" gives "a1", and ":a1" does too because empty pieces are skipped. A mark made of
    // colons alone keeps its whole text as the id.
    for (std::size_t start = 0; start <= mark.size();) {
        const std::size_t colon = mark.find(':', start);
        const std::size_t end = colon == std::string_view::npos ? mark.size() : colon;
        if (end > start) {
            id = mark.substr(start, end - start);
            break;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    // An ack is not the answer: the first one is timed, and the turn stays open until another
    // utterance plays.
    if (acks.contains(std::string(id))) {
        if (!ackAt) {
            ackAt = at;
        }
        return std::nullopt;
    }
    answered = true;
    Report report;
    report.turn = *turn;
    report.speechEndToAnswerMs = liveMs(*speechEnd, at);
    if (ackAt) {
        report.speechEndToAckMs = liveMs(*speechEnd, *ackAt);
    }
    return report;
}

void LiveTurnMetrics::bargeOnset(rt::Instant at, std::optional<std::string> interrupted) {
    // A repeated onset is ignored, so durations count from the first one.
    if (onset) {
        return;
    }
    onset = at;
    duckAt.reset();
    bargeTurn = interrupted ? std::move(interrupted) : turn;
    bargeReported = false;
}

void LiveTurnMetrics::ducked(rt::Instant at) {
    if (onset && !duckAt) {
        duckAt = at;
    }
}

std::optional<LiveTurnMetrics::Report> LiveTurnMetrics::finish(Barge kind, rt::Instant at) {
    if (!onset || bargeReported) {
        return std::nullopt;
    }
    bargeReported = true;
    Report report;
    report.turn = bargeTurn ? *bargeTurn : turn ? *turn : "-";
    if (duckAt) {
        report.bargeDuckMs = liveMs(*onset, *duckAt);
    }
    // A stop time is given for a cut alone; in the other two kinds the playback was not stopped by
    // the barge-in.
    if (kind == Barge::cut) {
        report.bargeStopMs = liveMs(*onset, at);
    }
    report.barge = kind;
    onset.reset();
    duckAt.reset();
    return report;
}

std::optional<LiveTurnMetrics::Report> LiveTurnMetrics::stopped(rt::Instant at) {
    return finish(Barge::cut, at);
}

std::optional<LiveTurnMetrics::Report> LiveTurnMetrics::duckLifted(rt::Instant at) {
    if (!onset || !duckAt) {
        return std::nullopt;
    }
    return finish(Barge::falseAlarm, at);
}

std::optional<LiveTurnMetrics::Report> LiveTurnMetrics::tick(rt::Instant now, bool ownerTalking,
                                                             bool assistantPlaying) {
    if (!onset || bargeReported) {
        return std::nullopt;
    }
    if (assistantPlaying) {
        if (ownerTalking && now - *onset >= missAfter) {
            return finish(Barge::missed, now);
        }
        return std::nullopt;
    }
    // Playback ended with no dip, so there is nothing to report. After a dip the onset is kept,
    // and stopped or duckLifted can still close it.
    if (!duckAt) {
        onset.reset();
    }
    return std::nullopt;
}

void LiveTurnMetrics::bargeAbandoned() {
    onset.reset();
    duckAt.reset();
}

} // namespace tandro::voice
