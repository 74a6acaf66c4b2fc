#pragma once

#include "base/time/wall_time.hpp"
#include "core/live/live_countdown.hpp"
#include "core/live/voice_approval_message.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

/// The approvals of one live call: the service's approval messages folded into one entry per approval, the
/// batch offer in force and the approvals that went away. A plain value with one owner (the live session).
struct LiveApprovals {
    struct Entry {
        /// The latest accepted message, its card filled in from the previous one when it came without.
        VoiceApprovalMessage message;
        WallTime receivedAt;
        /// The line of message.reading being read aloud.
        std::int64_t line = 0;

        bool operator==(const Entry&) const = default;

        const std::string& id() const { return message.id; }
        const std::optional<VoiceApprovalCard>& card() const { return message.card; }
        /// From the message's `ms`, counted from receivedAt; none without `ms`.
        std::optional<LiveCountdown> countdown() const;
    };

    struct Batch {
        VoiceApprovalBatchMessage message;
        WallTime receivedAt;

        bool operator==(const Batch&) const = default;

        /// From the message's `ms`, at least 15 s long; none without `ms`.
        std::optional<LiveCountdown> countdown() const;
    };

    /// What should be in front of the person: an approval's card or the batch offer.
    using Top = std::variant<Entry, Batch>;

    std::map<std::string, Entry> entries;
    /// Only ever holds a message in phase "offer".
    std::optional<Batch> batch;
    /// The seq of the message that removed each approval; only grows until reset().
    std::map<std::string, std::int64_t> goneAt;

    bool operator==(const LiveApprovals&) const = default;

    /// No entries and no batch (goneAt does not count).
    bool isEmpty() const { return entries.empty() && !batch; }

    /// Takes an approval message; false when it is stale (a lower seq than the entry's, or not above the seq
    /// at which its approval went) and nothing changed.
    bool apply(const VoiceApprovalMessage& message, WallTime now);
    /// Moves the line being read, for an approval in phase `reading` only.
    void applyLine(std::string_view id, std::int64_t line);
    /// Takes a batch message; false when its seq is below the batch in force.
    bool applyBatch(const VoiceApprovalBatchMessage& message, WallTime now);

    /// The entry of the greatest seq, or the batch when its seq is greater still.
    std::optional<Top> top() const;
    /// The entry that `top` shows; none when it shows the batch or nothing.
    std::optional<Entry> current() const;
    /// The other entries worth listing, greatest seq first: not finished, and declined only with `undo`.
    std::vector<Entry> others() const;

    void reset() { *this = LiveApprovals{}; }

    /// Where in `body` the line being read aloud occurs: the longest run of its words (at least 12
    /// characters) found in the body ignoring case and diacritics, earliest in the line among equals.
    static std::optional<TextRange> bodyHighlight(std::string_view line, std::string_view body);
};

} // namespace tandro
