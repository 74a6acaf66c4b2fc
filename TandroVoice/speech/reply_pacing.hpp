#pragma once

#include "base/time/wall_time.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tandro::voice {

/// How long to wait for an assistant reply, and what to say when it does not come.
struct ReplyWait {
    static constexpr double startTimeout = 25;
    static constexpr double runTimeout = 240;
    static constexpr double offlineTimeout = 12;

    struct Verdict {
        enum class Kind { timeout, waiting, done };
        Kind kind = Kind::waiting;
        /// What to show or say when it timed out.
        std::string text;
        static Verdict timeout(std::string text) { return {Kind::timeout, std::move(text)}; }
        static Verdict waiting() { return {Kind::waiting, {}}; }
        static Verdict done() { return {Kind::done, {}}; }
        bool operator==(const Verdict&) const = default;
    };

    WallTime since;
    /// The turn already running when the wait began; the reply comes in another one.
    std::optional<std::string> previousTurn;
    std::optional<WallTime> startedAt;
    std::optional<WallTime> offlineSince;

    ReplyWait(WallTime since, std::optional<std::string> runningTurn)
        : since(since), previousTurn(std::move(runningTurn)) {}

    /// Called repeatedly while waiting with the turn running now and the connection's state.
    Verdict step(const std::optional<std::string>& turnId, bool connected, WallTime now);
    bool operator==(const ReplyWait&) const = default;
};

/// Cuts a streaming reply into spoken pieces as early as is safe: at sentence and line ends (and, for the
/// first piece, a long clause), never inside code, bold text, a link or a table row, nor after an
/// abbreviation or a list number. Characters are user-perceived characters.
class SpeechFeed {
public:
    using Characters = std::vector<std::string>;

    static const std::set<std::string>& abbreviations();
    static const std::set<std::string>& closers();

    /// The whole reply so far in; what may be spoken now out.
    std::vector<std::string> push(std::string_view text);
    /// Everything that can be said now (held back only inside an open code fence).
    std::vector<std::string> flush(const std::optional<std::string>& text);
    /// Everything left.
    std::vector<std::string> finish(const std::optional<std::string>& text);

    std::int64_t count() const { return count_; }
    bool started() const { return count_ > 0; }

    /// The index up to which `text` may be handed out from `from` (`from` itself when nothing may).
    static std::size_t safeCut(const Characters& text, std::size_t from, bool firstClip);
    /// Non-overlapping occurrences, left to right.
    static std::size_t count(std::string_view of, const Characters& in, std::size_t begin, std::size_t end);
    /// Where the last occurrence begins (an index into `in`).
    static std::optional<std::size_t> lastIndex(std::string_view of, const Characters& in, std::size_t begin,
                                                std::size_t end);

private:
    void track(std::string_view text);
    std::vector<std::string> take(std::size_t end);

    Characters text_;
    std::size_t said_ = 0;
    std::int64_t count_ = 0;
};

/// A short spoken acknowledgement, never the same one twice in a row.
namespace Acknowledgement {
const std::vector<std::string>& lines();
/// A uniform draw from lo to hi inclusive.
using Draw = std::function<int(int lo, int hi)>;
/// Draws from the system's generator.
Draw systemDraw();
std::pair<int, std::string> pick(std::optional<int> after, const Draw& draw = systemDraw());
} // namespace Acknowledgement

namespace SpokenProgress {
/// The sentences up to index `at` (the last one spoken) and the rest, each joined with spaces.
std::pair<std::string, std::string> split(const std::vector<std::string>& sentences, std::int64_t at);
} // namespace SpokenProgress

/// The moments of one voice turn, reported once as a log line.
struct VoiceTiming {
    std::optional<WallTime> release;
    std::optional<WallTime> sent;
    std::optional<WallTime> turnStart;
    std::optional<WallTime> firstText;
    std::optional<WallTime> firstAudio;
    std::optional<WallTime> turnEnd;

    explicit VoiceTiming(std::optional<WallTime> release) : release(release) {}

    /// The timing line, once both the first audio and the turn's end are known.
    std::optional<std::string> report();
    void skip() { logged_ = true; }

private:
    bool logged_ = false;
};

} // namespace tandro::voice
