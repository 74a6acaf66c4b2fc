/*
 * Finds the brand's wake name in recognised text and extracts what was asked. tokenize splits the
 * text into folded words with byte ranges and sentence marks, nameScore rates a word, and scoreAt
 * also tries two words joined. The text overload of match accepts the name only near the start of
 * a sentence, while name looks at every word. request builds on match and falls back to the whole
 * text. Scores compare folded words, but the rest is cut from the original text through the byte
 * ranges.
 */
#include "TandroVoice/speech/wake_phrase.hpp"

#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::voice::WakePhrase {

namespace {

bool isApostrophe(std::string_view g) {
    return g == "'" || g == "’";
}

bool isWordCharacter(std::string_view g) {
    return isApostrophe(g) || text::containsLetterOrDigit(g);
}

// CR LF is a single grapheme, so it needs its own entry beside the plain line feed.
bool isBoundary(std::string_view g) {
    return g == "." || g == "!" || g == "?" || g == "\n" || g == "\r\n";
}

bool isRestSeparator(std::string_view g) {
    // The question mark is left out on purpose of the trimming: in "name, what time is it?" the
    // comma goes and the final "?" stays.
    static const std::set<std::string_view> marks{",", ".", "!", ":", ";", "-", "–", "—"};
    return text::trimWhitespaceAndNewlines(g).empty() || marks.contains(g);
}

std::string trimmedRest(std::string_view text, std::size_t from) {
    // The clamp matters because substr throws when the start lies past the end.
    const auto gs = text::graphemes(text.substr(std::min(from, text.size())));
    std::size_t first = 0;
    std::size_t last = gs.size();
    while (first < last && isRestSeparator(gs[first])) {
        ++first;
    }
    while (last > first && isRestSeparator(gs[last - 1])) {
        --last;
    }
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        out += gs[i];
    }
    return out;
}

// Apostrophes count as word characters and are removed here, so "what's" becomes the single word
// "whats". A lone apostrophe folds to nothing, and tokenize then emits no token for it.
std::string folded(std::string_view raw) {
    std::string word = text::foldedIgnoringCaseAndDiacritics(raw);
    std::string out;
    for (const std::string& g : text::graphemes(word)) {
        if (!isApostrophe(g)) {
            out += g;
        }
    }
    return out;
}

bool skippable(const std::string& word) {
    return greetings().contains(word) || fillers().contains(word);
}

const WakeName& wake() {
    return KitBrand::current().wake;
}

/// The score of a word, or of it joined with the next one (a name split in two, at 0.9 of its score).
double scoreAt(const std::vector<Token>& tokens, std::size_t i, bool nextMayFollowBoundary,
               std::size_t& nameEnd) {
    double score = nameScore(tokens[i].word);
    nameEnd = tokens[i].end;
    // Joining is tried only when the word scores nothing alone. A pair whose joined form rates
    // 0.75 gets 0.675, and nameEnd moves to the second word so that the rest starts after both.
    if (score == 0 && i + 1 < tokens.size() && (nextMayFollowBoundary || !tokens[i + 1].afterBoundary)) {
        const double joined = nameScore(tokens[i].word + tokens[i + 1].word) * 0.9;
        if (joined > 0) {
            score = joined;
            nameEnd = tokens[i + 1].end;
        }
    }
    return score;
}

} // namespace

const std::set<std::string>& greetings() {
    static const std::set<std::string> words{"hey", "hi",  "hello", "ok", "okay", "yo",
                                             "oi",  "hay", "hei",   "ay", "ey",   "a"};
    return words;
}

const std::set<std::string>& fillers() {
    static const std::set<std::string> words{"um", "uh", "er", "erm", "hmm", "oh", "so", "and", "right"};
    return words;
}

double minScore(double sensitivity) {
    // Written as a negation so that NaN takes this branch too. Otherwise the result falls
    // linearly: sensitivity 0.5 gives 0.725.
    if (!(sensitivity >= 0)) {
        return strongScore;
    }
    return std::min(sensitivity, 1.0) * -0.45 + 0.95;
}

// For "Hi. Bob's here" the tokens are hi at 0 to 2, bobs at 4 to 9 with afterBoundary set, and
// here at 10 to 14. The mark stays pending across spaces and commas until the next word takes it.
std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> out;
    bool boundary = false;
    std::size_t at = 0;
    std::optional<std::size_t> wordStart;
    const auto endWord = [&](std::size_t end) {
        if (!wordStart) {
            return;
        }
        std::string word = folded(text.substr(*wordStart, end - *wordStart));
        if (!word.empty()) {
            out.push_back({std::move(word), *wordStart, end, boundary});
        }
        boundary = false;
        wordStart.reset();
    };
    for (const std::string& g : text::graphemes(text)) {
        if (isWordCharacter(g)) {
            if (!wordStart) {
                wordStart = at;
            }
        } else {
            endWord(at);
            if (isBoundary(g)) {
                boundary = true;
            }
        }
        at += g.size();
    }
    // Closes a word that runs to the end of the text, with no separator after it to do so.
    endWord(at);
    return out;
}

std::int64_t levenshtein(std::string_view a, std::string_view b) {
    const auto x = text::graphemes(a);
    const auto y = text::graphemes(b);
    std::vector<std::int64_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) {
        row[j] = static_cast<std::int64_t>(j);
    }
    for (std::size_t i = 1; i <= x.size(); ++i) {
        // One row serves for the whole table, so the value up and to the left must be saved before
        // it is overwritten. "kitten" and "sitting" give 3.
        std::int64_t diagonal = row[0];
        row[0] = static_cast<std::int64_t>(i);
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::int64_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

double nameScore(std::string_view word) {
    const WakeName& name = wake();
    // Listed variants come first and may be of any length. Distance 0 has no score below, so the
    // exact name scores only through this table.
    if (const auto it = name.variants.find(std::string(word)); it != name.variants.end()) {
        return it->second;
    }
    // In shorter words one or two edits change too much of the word to suggest the name.
    if (text::graphemeCount(word) < 5) {
        return 0;
    }
    const std::int64_t d = levenshtein(word, name.word);
    if (d == 1) {
        return 0.75;
    }
    if (d == 2) {
        const bool nearStart = std::any_of(name.nearStarts.begin(), name.nearStarts.end(),
                                           [word](const std::string& s) { return word.starts_with(s); });
        return nearStart ? 0.55 : 0;
    }
    return 0;
}

std::optional<WakeMatch> match(const std::vector<Token>& tokens, std::size_t from, std::string_view text) {
    if (from >= tokens.size()) {
        return std::nullopt;
    }
    bool greeted = false;
    // Up to three greetings or fillers may precede the name. If all three are skipped this default
    // stands, and the end-of-tokens check in the loop guarantees that a token exists there.
    std::size_t candidate = from + 3;
    for (std::size_t offset = 0; offset < 3; ++offset) {
        const std::size_t i = from + offset;
        if (!skippable(tokens[i].word)) {
            candidate = i;
            break;
        }
        greeted = greeted || greetings().contains(tokens[i].word);
        if (i + 1 == tokens.size()) {
            return std::nullopt;
        }
    }
    // A sentence break right before the name ends this attempt. In "Hey. Name" the text overload
    // tries again at the name itself, which then matches without the greeting bonus.
    if (candidate != from && tokens[candidate].afterBoundary) {
        return std::nullopt;
    }
    std::size_t nameEnd = 0;
    double score = scoreAt(tokens, candidate, false, nameEnd);
    if (!(score > 0)) {
        return std::nullopt;
    }
    if (greeted) {
        score = std::min(score + 0.1, 1.0);
    }
    return WakeMatch{score, greeted, trimmedRest(text, nameEnd)};
}

std::optional<WakeMatch> match(std::string_view text, double minScore) {
    const auto tokens = tokenize(text);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Only the first word and words after a boundary can start a phrase, so a name in the
        // middle of a sentence is left to the name function.
        if (i != 0 && !tokens[i].afterBoundary) {
            continue;
        }
        if (auto m = match(tokens, i, text); m && m->score >= minScore) {
            return m;
        }
    }
    return std::nullopt;
}

std::optional<WakeMatch> name(std::string_view text, double minScore) {
    const auto tokens = tokenize(text);
    std::optional<WakeMatch> best;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::size_t nameEnd = 0;
        // Here the two halves of a split name may even have a sentence break between them, which
        // match does not allow.
        double score = scoreAt(tokens, i, true, nameEnd);
        if (!(score > 0)) {
            continue;
        }
        const bool greeted = i > 0 && greetings().contains(tokens[i - 1].word);
        if (greeted) {
            score = std::min(score + 0.1, 1.0);
        }
        // The strict comparison keeps the earlier mention when scores are equal.
        if (score >= minScore && (!best || score > best->score)) {
            best = WakeMatch{score, greeted, trimmedRest(text, nameEnd)};
        }
    }
    return best;
}

std::string request(std::string_view text) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(text);
    // The 0.5 threshold lets a near name at 0.55 through, but the same score from a joined pair
    // becomes 0.495 and needs a greeting to pass.
    if (const auto m = match(trimmed, 0.5)) {
        return m->rest.empty() ? std::string() : text::uppercasedFirst(m->rest);
    }
    for (const Token& token : tokenize(trimmed)) {
        // Any prefix of two or more characters counts as a cut-off name, so "hey" followed by the
        // name's first letters yields an empty request. One other word is enough to return the
        // whole trimmed text.
        const bool cutName = text::graphemeCount(token.word) >= 2 && wake().word.starts_with(token.word);
        if (!skippable(token.word) && !cutName) {
            return trimmed;
        }
    }
    return "";
}

} // namespace tandro::voice::WakePhrase
