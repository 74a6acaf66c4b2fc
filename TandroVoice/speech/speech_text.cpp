/*
 * Turns chat markdown into text fit for speaking and divides it into pieces of limited length.
 * clean runs an ordered table of regex replacements, each on the result of the one before.
 * sentences relies on the locale's sentence segmentation and hands a sentence over the limit to
 * pack, which breaks it at commas.
 */
#include "TandroVoice/speech/speech_text.hpp"

#include "base/env/environment.hpp"
#include "base/text/regex.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <array>
#include <utility>

namespace tandro::voice::SpeechText {

namespace {

struct Rule {
    text::Regex pattern;
    std::string replacement;
};

// The order matters: code before anything reads inside it, links before bare addresses, whole table rows
// before stray bars, line ends while the line breaks still exist, whitespace last.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = [] {
        // For two list items, "- milk" above "- eggs", the bullets go first, then the line end
        // rule puts a full stop after "milk" because another line follows, and the whitespace rule
        // joins them as "milk. eggs". The last line gets no added stop.
        const std::array<std::pair<const char*, const char*>, 13> raw{{
            {"```[\\s\\S]*?```", " (code is in the chat) "},
            {"`([^`]+)`", "$1"},
            {"\\[([^\\]]+)\\]\\([^)]+\\)", "$1"},
            {"https?://\\S+", "the link"},
            {"(?m)^\\s*\\|.*\\|\\s*$", ""},
            {"(?m)^\\s*[-:| ]{3,}\\s*$", ""},
            {"(?m)^\\s{0,3}#{1,6}\\s+", ""},
            {"(?m)^\\s*(?:[-*•+]|\\d+[.)])\\s+", ""},
            {"[*_~]{1,3}", ""},
            {"\\|", ", "},
            {"(?m)([^\\s.!?:;,])[ \\t]*$(?=\\n\\s*\\S)", "$1."},
            {"([a-z][.!?…])([A-Z](?:[a-z'’]|\\s))", "$1 $2"},
            {"\\s+", " "},
        }};
        std::vector<Rule> out;
        for (const auto& [pattern, replacement] : raw) {
            out.push_back({text::Regex(pattern), replacement});
        }
        return out;
    }();
    return table;
}

// Fills each piece with as many clauses as fit, counting graphemes and one more for the comma
// between them. With max 10, "aaaa, bbbb, cc" gives "aaaa, bbbb", exactly 10 long, and then "cc";
// the comma at the break is lost. A single clause longer than max comes out whole.
void pack(const std::string& sentence, std::size_t max, std::vector<std::string>& out) {
    std::vector<std::string> clauses;
    std::size_t from = 0;
    while (from <= sentence.size()) {
        const std::size_t comma = sentence.find(',', from);
        const std::size_t end = comma == std::string::npos ? sentence.size() : comma;
        if (end > from) {
            clauses.push_back(sentence.substr(from, end - from));
        }
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    std::string piece;
    std::size_t pieceLength = 0;
    for (const std::string& clause : clauses) {
        const std::size_t clauseLength = text::graphemeCount(clause);
        if (!piece.empty() && pieceLength + clauseLength + 1 > max) {
            out.push_back(text::trimSpacesAndTabs(piece));
            piece.clear();
            pieceLength = 0;
        }
        if (!piece.empty()) {
            piece += ',';
            ++pieceLength;
        }
        piece += clause;
        pieceLength += clauseLength;
    }
    if (!piece.empty()) {
        out.push_back(text::trimSpacesAndTabs(piece));
    }
}

} // namespace

std::string clean(std::string_view text) {
    std::string out(text);
    for (const Rule& rule : rules()) {
        out = rule.pattern.replacingAll(out, rule.replacement);
    }
    return text::trimWhitespaceAndNewlines(out);
}

std::vector<std::string> sentences(std::string_view text, std::int64_t max, const text::Locale& locale) {
    std::vector<std::string> out;
    // A negative max would become a huge unsigned number, so it is treated as 0, which makes each
    // clause a piece of its own.
    const std::size_t limit = max < 0 ? 0 : static_cast<std::size_t>(max);
    for (const std::string& raw : text::sentences(text, locale)) {
        std::string sentence = text::trimWhitespaceAndNewlines(raw);
        if (sentence.empty()) {
            continue;
        }
        if (text::graphemeCount(sentence) <= limit) {
            out.push_back(std::move(sentence));
        } else {
            pack(sentence, limit, out);
        }
    }
    // Text that yields no sentence, such as spaces alone, is returned unchanged as one entry; only
    // empty text gives an empty list.
    if (out.empty() && !text.empty()) {
        out.emplace_back(text);
    }
    return out;
}

std::vector<std::string> sentences(std::string_view text, std::int64_t max) {
    return sentences(text, max, text::userLocale(Environment::process()));
}

} // namespace tandro::voice::SpeechText
