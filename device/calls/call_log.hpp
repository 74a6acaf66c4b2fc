#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// One line of a call's transcript.
struct CallSegment {
    std::string speaker;
    /// Milliseconds, on the log's one time base.
    double at = 0;
    std::string text;
    bool operator==(const CallSegment&) const = default;
};

/// The transcript of one call, cut into parts that are sent on one at a time, and the note it produced.
/// Segments after the last part end form the open part; closed parts never change.
struct CallLog {
    std::string id;
    std::string app;
    std::string appId;
    std::string source;
    double startedAt = 0;
    std::optional<double> endedAt;
    std::vector<CallSegment> segments;
    /// For each closed part, the index one past its last segment; ascends strictly within 1...segments.
    std::vector<std::int64_t> partEnds;
    std::set<std::int64_t> sentParts;
    std::optional<std::string> noteId;
    std::optional<std::string> noteTitle;
    std::optional<std::string> noteText;
    bool finished = false;

    bool operator==(const CallLog&) const = default;

    CallLog(std::string id, std::string app, std::string appId, std::string source, double startedAt);

    /// "mac-" and a fresh random UUID.
    static std::string newLocalId();
    /// "note-" and the first 32 hex digits of the SHA-256 of the note's id.
    static std::string noteCallId(std::string_view noteId);
    /// Whether `a` repeats `b`'s words within `window` seconds: 3 words or more, 60 % of them in `b`.
    static bool isEcho(const CallSegment& a, const CallSegment& b, double window);
    /// A duration in seconds as "m:ss" or "h:mm:ss"; negative and NaN read as 0, beyond the 64-bit range as
    /// its end.
    static std::string clock(double seconds);
    /// The words of a text: lower-cased, split at every character that is neither a letter nor a number.
    static std::vector<std::string> words(std::string_view text);

    /// Adds a trimmed segment to the open part: the owner's echo of what the other side said within 8 s is
    /// dropped, and the other side's words remove the owner's earlier echoes of them in the open part.
    void append(const CallSegment& segment);
    /// Closes the open part: its index, or none when it is empty.
    std::optional<std::int64_t> cutPart();
    std::int64_t partCount() const { return static_cast<std::int64_t>(partEnds.size()); }
    /// The segments of a closed part; empty outside 0...partCount - 1.
    std::vector<CallSegment> part(std::int64_t index) const;
    std::vector<std::int64_t> unsentParts() const;
    void markSent(std::int64_t index) { sentParts.insert(index); }
    void markUnsent(const std::vector<std::int64_t>& indices);
    std::int64_t wordCount() const;

    /// JSON; `decode` throws json::DecodeError for a missing or mistyped key and for part ends that do not
    /// ascend strictly within 1...the segment count.
    std::string encode() const;
    static CallLog decode(std::string_view json);

private:
    // Where the open part starts, within the segments even when the part ends were damaged.
    std::size_t openStart() const;
};

} // namespace tandro::device
