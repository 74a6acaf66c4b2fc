/*
 * Decides when parts of a streamed reply may be spoken and how long to wait for that reply.
 * SpeechFeed gets the whole reply so far on each push, looks for a cut in the unspoken rest and
 * sends the stretch before it through SpeechText; said_ marks how far it has got and only moves
 * forward. ReplyWait is a state machine driven by repeated step calls that are given the time. The
 * remaining helpers pick acknowledgements, divide spoken from unspoken sentences and format a
 * timing line.
 */
#include "TandroVoice/speech/reply_pacing.hpp"

#include "TandroVoice/speech/speech_text.hpp"
#include "base/text/regex.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace tandro::voice {

namespace {

double secondsSince(WallTime from, WallTime now) {
    return std::chrono::duration<double>(now - from).count();
}

bool isWhitespace(const std::string& c) {
    return text::trimWhitespaceAndNewlines(c).empty();
}

bool isSentenceMark(const std::string& c) {
    return c == "." || c == "!" || c == "?" || c == "…";
}

bool isClauseMark(const std::string& c) {
    return c == "," || c == ";" || c == ":" || c == "—" || c == "–";
}

std::string joined(const SpeechFeed::Characters& chars, std::size_t begin, std::size_t end) {
    std::string out;
    for (std::size_t i = begin; i < end && i < chars.size(); ++i) {
        out += chars[i];
    }
    return out;
}

enum class CutKind { sentence, clause, line };

// Judges a cut just before chars[c], with s as the start of the unspoken text. True means the cut
// falls inside open markup or a table row, or after a full stop that ends no sentence.
bool rejected(const SpeechFeed::Characters& chars, std::size_t s, std::size_t c, CutKind kind) {
    // Fences are counted from the start of the reply, not from s, because the one still open may
    // lie in text already handed out. One fence before c is odd, and its partner makes the count
    // even.
    if (SpeechFeed::count("```", chars, 0, c) % 2 == 1) {
        return true;
    }
    std::size_t lineStart = 0;
    for (std::size_t i = c; i > 0; --i) {
        if (chars[i - 1] == "\n") {
            lineStart = i;
            break;
        }
    }
    const std::string line = joined(chars, lineStart, c);
    if (kind != CutKind::line) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] == '|') {
            return true;
        }
    }
    if (kind == CutKind::sentence) {
        // In "2. Mix" the line up to the cut is just "2.", so the number stays with the text it
        // introduces.
        static const text::Regex listNumber("^\\d+\\.$");
        const std::string trimmed = text::trimSpacesAndTabs(line);
        if (listNumber.matchesWhole(trimmed)) {
            return true;
        }
        // The line's last word, without closing marks; an abbreviation before its full stop is no end.
        std::vector<std::string> lastWord;
        std::vector<std::string> word;
        for (const std::string& g : text::graphemes(line)) {
            if (isWhitespace(g)) {
                if (!word.empty()) {
                    lastWord = word;
                }
                word.clear();
            } else {
                word.push_back(g);
            }
        }
        if (!word.empty()) {
            lastWord = word;
        }
        while (!lastWord.empty() && SpeechFeed::closers().contains(lastWord.back())) {
            lastWord.pop_back();
        }
        // One full stop comes off, so "e.g." becomes "e.g", the form kept in abbreviations(). With
        // opening marks stripped and case lowered, "(Dr." is looked up as "dr".
        if (!lastWord.empty() && lastWord.back() == ".") {
            lastWord.pop_back();
            static const std::set<std::string> openers{"(", "\"", "'", "“", "‘"};
            std::size_t a = 0;
            std::size_t b = lastWord.size();
            while (a < b && openers.contains(lastWord[a])) {
                ++a;
            }
            while (b > a && openers.contains(lastWord[b - 1])) {
                --b;
            }
            const std::string bare = text::lowercased(joined(lastWord, a, b));
            if (SpeechFeed::abbreviations().contains(bare)) {
                return true;
            }
        }
    }
    // Inline code and bold are counted from s only, since an accepted cut leaves the marks before
    // it balanced.
    if (SpeechFeed::count("`", chars, s, c) % 2 == 1) {
        return true;
    }
    if (SpeechFeed::count("**", chars, s, c) % 2 == 1) {
        return true;
    }
    const auto openBracket = SpeechFeed::lastIndex("[", chars, s, c);
    const auto closeBracket = SpeechFeed::lastIndex("]", chars, s, c);
    if (openBracket && (!closeBracket || *openBracket > *closeBracket)) {
        return true;
    }
    const auto target = SpeechFeed::lastIndex("](", chars, s, c);
    const auto closeParen = SpeechFeed::lastIndex(")", chars, s, c);
    if (target && (!closeParen || *closeParen < *target)) {
        return true;
    }
    return false;
}

} // namespace

ReplyWait::Verdict ReplyWait::step(const std::optional<std::string>& turnId, bool connected, WallTime now) {
    if (connected) {
        // The offline clock measures one unbroken spell: a connected step clears it, so short
        // drops don't add up to offlineTimeout.
        offlineSince.reset();
    } else if (!offlineSince) {
        offlineSince = now;
    }
    // If "a" was running when the wait began, steps with "a" leave startedAt empty and "b" sets
    // it. Once a step sees no turn, previousTurn is dropped and the next id counts whatever its
    // value.
    if (!startedAt && turnId) {
        if (turnId != previousTurn) {
            startedAt = now;
        }
    } else if (previousTurn && !turnId) {
        previousTurn.reset();
    }
    const std::string& name = KitBrand::current().name;
    if (offlineSince && secondsSince(*offlineSince, now) >= offlineTimeout) {
        return Verdict::timeout("Lost the connection to " + name + ". Check your signal and try again.");
    }
    // A missing turn id means the reply is complete only while connected; offline it proves
    // nothing, so the wait goes on.
    if (startedAt && connected && !turnId) {
        return Verdict::done();
    }
    if (!startedAt && secondsSince(since, now) >= startTimeout) {
        return Verdict::timeout(name + " didn't answer. Try again.");
    }
    if (startedAt && secondsSince(*startedAt, now) >= runTimeout) {
        return Verdict::timeout("Still working on it. The reply will show in the chat.");
    }
    return Verdict::waiting();
}

const std::set<std::string>& SpeechFeed::abbreviations() {
    static const std::set<std::string> words{"mr",  "mrs",  "ms",  "dr",  "prof",   "sr",  "jr",  "st",
                                             "vs",  "etc",  "e.g", "i.e", "approx", "inc", "ltd", "co",
                                             "no",  "jan",  "feb", "mar", "apr",    "jun", "jul", "aug",
                                             "sep", "sept", "oct", "nov", "dec"};
    return words;
}

const std::set<std::string>& SpeechFeed::closers() {
    static const std::set<std::string> marks{"\"", "'", "”", "’", ")", "]", "*", "_"};
    return marks;
}

std::size_t SpeechFeed::count(std::string_view of, const Characters& in, std::size_t begin, std::size_t end) {
    const auto needle = text::graphemes(of);
    end = std::min(end, in.size());
    std::size_t found = 0;
    if (needle.empty() || begin >= end || needle.size() > end - begin) {
        return 0;
    }
    std::size_t i = begin;
    while (i + needle.size() <= end) {
        if (std::equal(needle.begin(), needle.end(), in.begin() + static_cast<std::ptrdiff_t>(i))) {
            ++found;
            i += needle.size();
        } else {
            ++i;
        }
    }
    return found;
}

std::optional<std::size_t> SpeechFeed::lastIndex(std::string_view of, const Characters& in, std::size_t begin,
                                                 std::size_t end) {
    const auto needle = text::graphemes(of);
    end = std::min(end, in.size());
    if (needle.empty() || begin >= end || needle.size() > end - begin) {
        return std::nullopt;
    }
    // The index is tested before it is lowered, so the body runs from end - needle.size() down to
    // begin and never sees a wrapped value, even when begin is 0.
    for (std::size_t i = end - needle.size() + 1; i-- > begin;) {
        if (std::equal(needle.begin(), needle.end(), in.begin() + static_cast<std::ptrdiff_t>(i))) {
            return i;
        }
    }
    return std::nullopt;
}

// Keeps the last acceptable sentence or line end in best, so one call can release several
// sentences together, and the last long enough clause end in clip as a fallback. Returning s means
// nothing may go out yet.
std::size_t SpeechFeed::safeCut(const Characters& chars, std::size_t s, bool firstClip) {
    const std::size_t n = chars.size();
    if (s >= n) {
        return s;
    }
    std::size_t best = s;
    std::optional<std::size_t> clip;
    const auto consider = [&](std::size_t c, CutKind kind) {
        if (rejected(chars, s, c, kind)) {
            return;
        }
        if (kind == CutKind::clause) {
            if (c - s >= 40) {
                clip = c;
            }
        } else {
            best = c;
        }
    };
    std::size_t i = s;
    while (i < n) {
        const std::string& c = chars[i];
        if (c == "\n") {
            if (i > s) {
                consider(i, CutKind::line);
            }
            ++i;
        } else if (isSentenceMark(c)) {
            std::size_t j = i;
            while (j < n && isSentenceMark(chars[j])) {
                ++j;
            }
            // Marks at the very end of the text stay undecided: after "Wait." the stream may still
            // bring more dots, a closing quote or a digit.
            if (j == n) {
                break;
            }
            while (j < n && closers().contains(chars[j])) {
                ++j;
            }
            if (j == n) {
                break;
            }
            // Whitespace must follow the marks, so "3.5" gives no cut. Going on from j lets a line
            // break there be tried as a line cut too.
            if (isWhitespace(chars[j])) {
                consider(j, CutKind::sentence);
            }
            i = j;
        } else if (isClauseMark(c)) {
            if (i + 1 < n && isWhitespace(chars[i + 1])) {
                consider(i + 1, CutKind::clause);
            }
            ++i;
        } else {
            ++i;
        }
    }
    if (best != s) {
        return best;
    }
    // With 95 unspoken characters, no usable sentence or line end, and commas at offsets 20 and
    // 50, only the second passes the test for 40, and the first 51 characters go out.
    if (firstClip && clip && n - s >= 90) {
        return *clip;
    }
    return s;
}

void SpeechFeed::track(std::string_view text) {
    Characters fresh = text::graphemes(text);
    // The iterators rely on said_ never exceeding text_.size(). Text shorter than said_, or of
    // that same length but with its spoken part changed, is ignored.
    if (fresh.size() >= said_ &&
        std::equal(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(said_), fresh.begin())) {
        text_ = std::move(fresh);
    } else if (fresh.size() > said_) {
        // What was handed out stays as it was, even when the stream revised it.
        Characters kept(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(said_));
        // If "Hello." was handed out and the stream now reads "Howdy. Bye", text_ becomes "Hello.
        // Bye": the new tail is joined by position.
        kept.insert(kept.end(), fresh.begin() + static_cast<std::ptrdiff_t>(said_), fresh.end());
        text_ = std::move(kept);
    }
}

std::vector<std::string> SpeechFeed::take(std::size_t end) {
    if (said_ >= end) {
        return {};
    }
    const std::string piece = joined(text_, said_, end);
    // said_ moves even when cleaning leaves nothing to say, so a piece such as "---" is consumed
    // once. It adds nothing to count_, so the next push may still cut at a clause.
    said_ = end;
    std::vector<std::string> out;
    for (std::string& sentence : SpeechText::sentences(SpeechText::clean(piece), 280)) {
        if (text::containsLetterOrDigit(sentence)) {
            out.push_back(std::move(sentence));
        }
    }
    count_ += static_cast<std::int64_t>(out.size());
    return out;
}

std::vector<std::string> SpeechFeed::push(std::string_view text) {
    track(text);
    return take(safeCut(text_, said_, count_ == 0));
}

std::vector<std::string> SpeechFeed::flush(const std::optional<std::string>& text) {
    if (text) {
        track(*text);
    }
    // With a fence open, safeCut can only return a cut that lies before it; otherwise everything
    // goes out, an unfinished sentence included.
    if (count("```", text_, 0, text_.size()) % 2 == 1) {
        return take(safeCut(text_, said_, false));
    }
    return take(text_.size());
}

std::vector<std::string> SpeechFeed::finish(const std::optional<std::string>& text) {
    if (text) {
        track(*text);
    }
    return take(text_.size());
}

namespace Acknowledgement {

const std::vector<std::string>& lines() {
    static const std::vector<std::string> all{
        "Right, one moment.", "Let me check.",  "Looking now.",      "One moment.", "Let me have a look.",
        "Bear with me.",      "Just checking.", "Give me a second.", "On it.",      "Let me see."};
    return all;
}

Draw systemDraw() {
    return [](int lo, int hi) {
        thread_local std::mt19937 engine{std::random_device{}()};
        return std::uniform_int_distribution<int>(lo, hi)(engine);
    };
}

std::pair<int, std::string> pick(std::optional<int> after, const Draw& draw) {
    const int count = static_cast<int>(lines().size());
    int index = draw(0, count - 1);
    // An offset from 1 to count - 1 can't lead back to the same line: with 10 lines, a repeated 7
    // and an offset of 5 give 12 % 10 = 2.
    if (after && index == *after) {
        index = (*after + draw(1, count - 1)) % count;
    }
    index = ((index % count) + count) % count;
    return {index, lines()[static_cast<std::size_t>(index)]};
}

} // namespace Acknowledgement

std::pair<std::string, std::string> SpokenProgress::split(const std::vector<std::string>& sentences,
                                                          std::int64_t at) {
    const auto n = static_cast<std::int64_t>(sentences.size());
    if (n == 0) {
        return {"", ""};
    }
    // Clamping before the + 1 keeps a huge index from overflowing. For three sentences, at = -1
    // gives k = 0, at = 1 gives k = 2 and at = 9 gives k = 3, which leaves the second part empty.
    const std::int64_t k = std::min(std::max(at, std::int64_t{-1}), n - 1) + 1;
    std::pair<std::string, std::string> out;
    for (std::int64_t i = 0; i < n; ++i) {
        std::string& side = i < k ? out.first : out.second;
        side += side.empty() ? sentences[static_cast<std::size_t>(i)]
                             : " " + sentences[static_cast<std::size_t>(i)];
    }
    return out;
}

std::optional<std::string> VoiceTiming::report() {
    if (logged_ || !firstAudio || !turnEnd) {
        return std::nullopt;
    }
    logged_ = true;
    // firstAudio is certain to be set here, so the chain always ends in a value. Moments earlier
    // than the base print as negative numbers.
    const WallTime base = release ? *release : sent ? *sent : turnStart ? *turnStart : *firstAudio;
    const std::string label = release ? "release" : "sent";
    const auto ms = [base](const std::optional<WallTime>& m) -> std::string {
        if (!m) {
            return "-";
        }
        return std::to_string(std::llround(static_cast<double>((*m - base).count()) / 1e6));
    };
    return "[voice] timing from " + label + " (ms): sent " + ms(sent) + ", turn start " + ms(turnStart) +
           ", first text " + ms(firstText) + ", first audio " + ms(firstAudio) + ", turn end " + ms(turnEnd) +
           " (before streaming, speech started after the turn end plus one clip)";
}

} // namespace tandro::voice
