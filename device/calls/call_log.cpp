#include "device/calls/call_log.hpp"

#include "base/json/codec.hpp"
#include "base/random/uuid.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "platform/crypto/sha256.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>

namespace tandro::device {
namespace wire {

struct Segment {
    std::string speaker;
    double at;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(Segment, (), (speaker, at, text))

struct Log {
    std::string id;
    std::string app;
    std::string appId;
    std::string source;
    double startedAt;
    std::optional<double> endedAt;
    std::vector<Segment> segments;
    std::vector<std::int64_t> partEnds;
    std::vector<std::int64_t> sentParts;
    std::optional<std::string> noteId;
    std::optional<std::string> noteTitle;
    std::optional<std::string> noteText;
    bool finished;
};
BOOST_DESCRIBE_STRUCT(Log, (),
                      (id, app, appId, source, startedAt, endedAt, segments, partEnds, sentParts, noteId,
                       noteTitle, noteText, finished))

} // namespace wire
} // namespace tandro::device

TANDRO_JSON_CODEC(tandro::device::wire::Log)

namespace tandro::device {
namespace {

constexpr double echoWindow = 8;
constexpr const char* them = "them";

} // namespace

CallLog::CallLog(std::string id, std::string app, std::string appId, std::string source, double startedAt)
    : id(std::move(id)), app(std::move(app)), appId(std::move(appId)), source(std::move(source)),
      startedAt(startedAt) {}

std::string CallLog::newLocalId() {
    return "mac-" + makeUuid();
}

std::string CallLog::noteCallId(std::string_view noteId) {
    static constexpr char hex[] = "0123456789abcdef";
    const std::array<std::uint8_t, 32> digest = platform::sha256(noteId);
    std::string out = "note-";
    for (std::size_t i = 0; i < 16; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

std::vector<std::string> CallLog::words(std::string_view textIn) {
    const std::string lower = text::lowercased(textIn);
    std::vector<std::string> out;
    std::string word;
    const auto length = static_cast<std::int32_t>(lower.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(lower.data(), i, length, c);
        if (c >= 0 && text::isLetterOrDigit(static_cast<char32_t>(c))) {
            word.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        out.push_back(std::move(word));
    }
    return out;
}

namespace {

bool withinWindow(const CallSegment& a, const CallSegment& b, double window) {
    return !(std::abs(a.at - b.at) > window * 1000);
}

bool echoes(const std::vector<std::string>& said, const std::vector<std::string>& heard) {
    if (said.size() < 3 || heard.empty()) {
        return false;
    }
    const std::unordered_set<std::string> known(heard.begin(), heard.end());
    const auto found =
        std::count_if(said.begin(), said.end(), [&](const std::string& w) { return known.contains(w); });
    return static_cast<double>(found) / static_cast<double>(said.size()) >= 0.6;
}

} // namespace

bool CallLog::isEcho(const CallSegment& a, const CallSegment& b, double window) {
    return withinWindow(a, b, window) && echoes(words(a.text), words(b.text));
}

std::size_t CallLog::openStart() const {
    if (partEnds.empty()) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(partEnds.back(), 0, static_cast<std::int64_t>(segments.size())));
}

void CallLog::append(const CallSegment& segment) {
    CallSegment added{segment.speaker, segment.at, text::trimWhitespaceAndNewlines(segment.text)};
    if (added.text.empty()) {
        return;
    }
    const std::size_t start = openStart();
    const std::string& owner = KitBrand::current().ownerSpeaker;
    if (added.speaker == owner) {
        const std::vector<std::string> said = words(added.text);
        for (std::size_t i = start; i < segments.size(); ++i) {
            const CallSegment& other = segments[i];
            // The window first: only the few segments near in time are split into words.
            if (other.speaker == them && withinWindow(added, other, echoWindow) &&
                echoes(said, words(other.text))) {
                return;
            }
        }
    } else if (added.speaker == them) {
        const std::vector<std::string> heard = words(added.text);
        for (std::size_t i = segments.size(); i > start; --i) {
            const CallSegment& other = segments[i - 1];
            if (other.speaker == owner && withinWindow(other, added, echoWindow) &&
                echoes(words(other.text), heard)) {
                segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i - 1));
            }
        }
    }
    segments.push_back(std::move(added));
}

std::optional<std::int64_t> CallLog::cutPart() {
    const auto count = static_cast<std::int64_t>(segments.size());
    if (count == 0 || (!partEnds.empty() && partEnds.back() >= count)) {
        return std::nullopt;
    }
    partEnds.push_back(count);
    return partCount() - 1;
}

std::vector<CallSegment> CallLog::part(std::int64_t index) const {
    if (index < 0 || index >= partCount()) {
        return {};
    }
    const auto clampIndex = [&](std::int64_t at) {
        return static_cast<std::ptrdiff_t>(
            std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(segments.size())));
    };
    const std::ptrdiff_t from = clampIndex(index == 0 ? 0 : partEnds[static_cast<std::size_t>(index - 1)]);
    const std::ptrdiff_t to = clampIndex(partEnds[static_cast<std::size_t>(index)]);
    if (from >= to) {
        return {};
    }
    return {segments.begin() + from, segments.begin() + to};
}

std::vector<std::int64_t> CallLog::unsentParts() const {
    std::vector<std::int64_t> out;
    for (std::int64_t i = 0; i < partCount(); ++i) {
        if (!sentParts.contains(i)) {
            out.push_back(i);
        }
    }
    return out;
}

void CallLog::markUnsent(const std::vector<std::int64_t>& indices) {
    for (std::int64_t index : indices) {
        sentParts.erase(index);
    }
}

std::int64_t CallLog::wordCount() const {
    std::int64_t count = 0;
    for (const CallSegment& segment : segments) {
        count += static_cast<std::int64_t>(words(segment.text).size());
    }
    return count;
}

std::string CallLog::clock(double seconds) {
    std::int64_t n = 0;
    if (seconds >= 9.2233720368547758e18) {
        n = std::numeric_limits<std::int64_t>::max();
    } else if (seconds >= 1) {
        n = static_cast<std::int64_t>(seconds);
    }
    char out[48];
    if (n >= 3600) {
        std::snprintf(out, sizeof out, "%lld:%02lld:%02lld", static_cast<long long>(n / 3600),
                      static_cast<long long>(n % 3600 / 60), static_cast<long long>(n % 60));
    } else {
        std::snprintf(out, sizeof out, "%lld:%02lld", static_cast<long long>(n / 60),
                      static_cast<long long>(n % 60));
    }
    return out;
}

std::string CallLog::encode() const {
    wire::Log out{id,      app,       appId,
                  source,  startedAt, endedAt,
                  {},      partEnds,  {sentParts.begin(), sentParts.end()},
                  noteId,  noteTitle, noteText,
                  finished};
    for (const CallSegment& s : segments) {
        out.segments.push_back({s.speaker, s.at, s.text});
    }
    return json::encode(out);
}

CallLog CallLog::decode(std::string_view text) {
    wire::Log in = json::decode<wire::Log>(text);
    std::int64_t previous = 0;
    for (std::int64_t end : in.partEnds) {
        // A damaged log must not cut its parts out of range or out of order.
        if (end <= previous || end > static_cast<std::int64_t>(in.segments.size())) {
            json::DecodeError error("part ends must ascend strictly within 1..." +
                                    std::to_string(in.segments.size()));
            error.prependKey("partEnds");
            throw error;
        }
        previous = end;
    }
    CallLog out(std::move(in.id), std::move(in.app), std::move(in.appId), std::move(in.source), in.startedAt);
    out.endedAt = in.endedAt;
    for (wire::Segment& s : in.segments) {
        out.segments.push_back({std::move(s.speaker), s.at, std::move(s.text)});
    }
    out.partEnds = std::move(in.partEnds);
    out.sentParts = {in.sentParts.begin(), in.sentParts.end()};
    out.noteId = std::move(in.noteId);
    out.noteTitle = std::move(in.noteTitle);
    out.noteText = std::move(in.noteText);
    out.finished = in.finished;
    return out;
}

} // namespace tandro::device
