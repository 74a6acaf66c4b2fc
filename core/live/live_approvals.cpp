/*
 * Folds a call's approval messages into entries and picks what to show. apply, applyLine and
 * applyBatch change the state; top, current and others work from it on each call and return
 * copies. Sequence numbers drive both sides: a message below the one held is dropped, and the
 * greatest is shown first. bodyHighlight stands apart: it uses no state and matches a spoken line
 * against a message body through TextSearch.
 */
#include "core/live/live_approvals.hpp"

#include "base/text/regex.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/live/text_search.hpp"

#include <algorithm>

namespace tandro {

namespace {

std::optional<LiveCountdown> countdownOf(const std::optional<double>& ms, double floor, WallTime receivedAt) {
    if (!ms) {
        return std::nullopt;
    }
    // The floor lengthens only the total, not the time left: 8000 ms while listening leaves 8 s of
    // 15, so fraction starts near 0.53.
    return LiveCountdown(receivedAt, *ms, std::max(*ms / 1000, floor));
}

// These floors match VoiceApprovalMessage::countdownTotal; changing one place alone makes the two
// lengths disagree.
double phaseFloor(VoiceApprovalPhase phase) {
    switch (phase) {
    case VoiceApprovalPhase::listening:
        return 15;
    case VoiceApprovalPhase::sending:
    case VoiceApprovalPhase::declined:
        return 10;
    default:
        return 0;
    }
}

// The entry of the greatest seq; the first one met keeps its place on equal seqs.
const LiveApprovals::Entry* best(const std::map<std::string, LiveApprovals::Entry>& entries) {
    const LiveApprovals::Entry* found = nullptr;
    for (const auto& [id, entry] : entries) {
        if (found == nullptr || entry.message.seq > found->message.seq) {
            found = &entry;
        }
    }
    return found;
}

} // namespace

std::optional<LiveCountdown> LiveApprovals::Entry::countdown() const {
    // Below the floor of 0 a countdown's own minimum of 0.001 s applies.
    return countdownOf(message.ms, phaseFloor(message.phase), receivedAt);
}

std::optional<LiveCountdown> LiveApprovals::Batch::countdown() const {
    return countdownOf(message.ms, 15, receivedAt);
}

bool LiveApprovals::apply(const VoiceApprovalMessage& message, WallTime now) {
    const auto existing = entries.find(message.id);
    // An equal seq passes and replaces the entry: with 5 held, 4 is refused while 5 and 6 are
    // taken.
    if (existing != entries.end() && message.seq < existing->second.message.seq) {
        return false;
    }
    // Here an equal seq is refused: after going at 7, the approval returns only with 8 or more. A
    // gone message is recorded even without an entry, so an earlier message that arrives late
    // cannot bring the approval back.
    if (const auto gone = goneAt.find(message.id); gone != goneAt.end() && gone->second >= message.seq) {
        return false;
    }
    if (message.phase == VoiceApprovalPhase::gone) {
        entries.erase(message.id);
        goneAt[message.id] = message.seq;
        return true;
    }
    Entry entry{message, now, message.reading ? message.reading->line : 0};
    // The old card must be read before insert_or_assign overwrites the entry that `existing`
    // points to.
    if (!entry.message.card && existing != entries.end()) {
        entry.message.card = existing->second.message.card;
    }
    entries.insert_or_assign(message.id, std::move(entry));
    return true;
}

void LiveApprovals::applyLine(std::string_view id, std::int64_t line) {
    const auto found = entries.find(std::string(id));
    if (found != entries.end() && found->second.message.phase == VoiceApprovalPhase::reading) {
        found->second.line = line;
    }
}

bool LiveApprovals::applyBatch(const VoiceApprovalBatchMessage& message, WallTime now) {
    if (batch && message.seq < batch->message.seq) {
        return false;
    }
    if (message.phase == "offer") {
        batch = Batch{message, now};
    } else {
        batch.reset();
    }
    return true;
}

std::optional<LiveApprovals::Top> LiveApprovals::top() const {
    const Entry* card = best(entries);
    // On equal seqs the card wins. With no entry the bar is -1, so a batch of seq 0 shows.
    const std::int64_t bar = card ? card->message.seq : -1;
    if (batch && batch->message.seq > bar) {
        return Top(*batch);
    }
    if (card) {
        return Top(*card);
    }
    return std::nullopt;
}

std::optional<LiveApprovals::Entry> LiveApprovals::current() const {
    const auto shown = top();
    if (shown && std::holds_alternative<Entry>(*shown)) {
        return std::get<Entry>(*shown);
    }
    return std::nullopt;
}

std::vector<LiveApprovals::Entry> LiveApprovals::others() const {
    const auto shown = current();
    std::vector<Entry> out;
    for (const auto& [id, entry] : entries) {
        // While the batch is on top, `shown` is empty, so the best entry is listed here too.
        if (shown && id == shown->id()) {
            continue;
        }
        const VoiceApprovalPhase phase = entry.message.phase;
        if (finished(phase) ||
            (phase == VoiceApprovalPhase::declined && !entry.message.undo.value_or(false))) {
            continue;
        }
        out.push_back(entry);
    }
    // The map yields entries in id order, and the stable sort keeps that order for equal seqs.
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry& a, const Entry& b) { return a.message.seq > b.message.seq; });
    return out;
}

std::optional<TextRange> LiveApprovals::bodyHighlight(std::string_view line, std::string_view body) {
    static const text::Regex lead("^(it says|they say|the message says|it reads)\\s*:\\s*",
                                  text::Regex::Options{.caseInsensitive = true});
    std::string rest = text::trimSpacesAndTabs(line);
    if (const auto match = lead.firstMatch(rest); match && match->begin == 0) {
        rest.erase(0, match->end);
    }
    // The views point into `rest`, which must stay unchanged from here on.
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t space = std::min(rest.find(' ', at), rest.size());
        if (space > at) {
            words.emplace_back(rest.data() + at, space - at);
        }
        at = space + 1;
    }
    // The limit bounds the work: 120 words already make 7260 runs to try.
    if (words.empty() || words.size() > 120) {
        return std::nullopt;
    }
    constexpr std::string_view kEdgePunctuation = ".?!,;:";
    TextSearch search(body);
    // Longer runs come first and, within a length, the leftmost, so the first hit is the answer.
    for (std::size_t n = words.size(); n >= 1; --n) {
        for (std::size_t start = 0; start + n <= words.size(); ++start) {
            std::string phrase(words[start]);
            for (std::size_t i = start + 1; i < start + n; ++i) {
                phrase.append(" ").append(words[i]);
            }
            if (text::graphemeCount(phrase) < 12) {
                continue;
            }
            // The run is tried as it stands, then without edge punctuation: "Meet at noon
            // tomorrow." can still match a body that goes on with a comma there. Stripping may
            // shorten a run below 12 characters, so the count is checked again.
            if (auto found = search.find(phrase)) {
                return found;
            }
            const std::size_t first = phrase.find_first_not_of(kEdgePunctuation);
            if (first == std::string::npos) {
                continue;
            }
            const std::size_t last = phrase.find_last_not_of(kEdgePunctuation);
            const std::string_view stripped = std::string_view(phrase).substr(first, last + 1 - first);
            if (stripped.size() != phrase.size() && text::graphemeCount(stripped) >= 12) {
                if (auto found = search.find(stripped)) {
                    return found;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace tandro
