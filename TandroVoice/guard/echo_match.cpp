/*
 * Decides whether heard text is an echo of given reference texts, and if only its beginning is,
 * returns what follows. The check splits both sides into normalised words, aligns the heard words
 * with each reference and keeps the flags of the best alignment. Those flags are then judged for
 * the whole text, and after that for ever shorter beginnings under a separate coverage limit. Word
 * matching is loose, by sound or by one edit, but a verdict also needs one distinctive word found
 * exactly. The only shared data are constant tables.
 */
#include "TandroVoice/guard/echo_match.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <map>

namespace tandro::voice::EchoMatch {
using namespace tandro::text;
namespace {

// Gives one element per code point, so lengths and edit distances count characters, not UTF-8
// bytes. U16_NEXT advances the index itself, which is why the loop header has no increment.
std::u32string toUtf32(std::string_view utf8) {
    const std::u16string u16 = toUtf16(utf8);
    std::u32string out;
    for (std::size_t i = 0; i < u16.size();) {
        UChar32 c;
        U16_NEXT(u16.data(), i, u16.size(), c);
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

std::string fromUtf32(std::u32string_view s) {
    std::u16string u16;
    for (char32_t c : s) {
        if (c > 0xFFFF) {
            u16.push_back(static_cast<char16_t>(U16_LEAD(c)));
            u16.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            u16.push_back(static_cast<char16_t>(c));
        }
    }
    return toUtf8(u16);
}

std::size_t length(std::string_view word) {
    return toUtf32(word).size();
}

// Lets a digit match its spoken form. Only whole words are looked up: "10" becomes "ten", while
// "11" stays as it is.
const std::map<std::string, std::string, std::less<>>& numbers() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"0", "zero"}, {"1", "one"},   {"2", "two"},   {"3", "three"}, {"4", "four"}, {"5", "five"},
        {"6", "six"},  {"7", "seven"}, {"8", "eight"}, {"9", "nine"},  {"10", "ten"}};
    return table;
}

// Makes one pass and does not rescan inserted text. `from` must not be empty, or the index would
// stop advancing.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    s = std::move(out);
}

// Unlike words(), keeps case and punctuation, so the text left after a cut still reads as it was
// heard.
std::vector<std::string> chunks(std::string_view text) {
    std::vector<std::string> out;
    std::u32string current;
    for (char32_t c : toUtf32(text)) {
        if (isWhitespaceOrNewline(c)) {
            if (!current.empty()) {
                out.push_back(fromUtf32(current));
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        out.push_back(fromUtf32(current));
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (i > from) {
            out += ' ';
        }
        out += parts[i];
    }
    return out;
}

} // namespace

// These words may match and count towards coverage, but covers() does not accept them as the
// anchor.
const std::set<std::string, std::less<>>& stopWords() {
    static const std::set<std::string, std::less<>> words{
        "a",   "an", "the", "i",  "me",  "my",   "you",  "your", "it", "is", "to", "of", "and", "so",
        "but", "on", "in",  "at", "for", "that", "this", "um",   "uh", "er", "oh", "ah", "mm",  "hmm"};
    return words;
}

// Each run of letters and digits becomes a word, so "well-known" gives two. Text with neither
// gives an empty list.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::u32string current;
    auto flush = [&] {
        if (!current.empty()) {
            std::string w = fromUtf32(current);
            if (const auto it = numbers().find(w); it != numbers().end()) {
                w = it->second;
            }
            out.push_back(std::move(w));
            current.clear();
        }
    };
    // Composed first, so that an accented letter written as a letter and a mark stays one letter.
    for (char32_t c : toUtf32(lowercased(nfc(text)))) {
        // Skipped without ending the word, so "don't" becomes "dont" with either apostrophe.
        if (c == U'\'' || c == U'\u2019') {
            continue;
        }
        if (u_isalpha(static_cast<UChar32>(c)) ||
            (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0) {
            current.push_back(c);
        } else {
            flush();
        }
    }
    flush();
    return out;
}

// Builds a rough consonant key for English spelling: "knight" loses its k, then "gh", then the
// vowel, and ends as "nt", the same as "night".
std::string soundKey(std::string_view word) {
    std::string s;
    for (char c : lowercased(word)) {
        if (c >= 'a' && c <= 'z') {
            s += c;
        }
    }
    // A word with no letters a to z stands for itself; otherwise all words in another script would
    // share an empty key and sound alike.
    if (s.empty()) {
        return std::string(word);
    }
    for (auto [from, to] : {std::pair{"wr", "r"}, std::pair{"kn", "n"}, std::pair{"wh", "w"}}) {
        if (s.starts_with(from)) {
            s = to + s.substr(2);
        }
    }
    for (auto [from, to] :
         {std::pair{"gh", ""}, std::pair{"ph", "f"}, std::pair{"ck", "k"}, std::pair{"c", "k"},
          std::pair{"q", "k"}, std::pair{"x", "ks"}, std::pair{"z", "s"}}) {
        replaceAll(s, from, to);
    }
    // The replacements can use up the whole word, as with "gh", and the next step reads the first
    // letter.
    if (s.empty()) {
        return std::string(word);
    }
    // The first letter stays even if it is a vowel, so "apple" (apl) and "pull" (pl) keep
    // different keys.
    std::string kept(1, s[0]);
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (std::string_view("aeiouyhw").find(s[i]) == std::string_view::npos) {
            kept += s[i];
        }
    }
    // Runs after the vowels are gone, so letters that have just become neighbours merge too:
    // "titan" goes from "ttn" to "tn".
    std::string out;
    for (char c : kept) {
        if (out.empty() || out.back() != c) {
            out += c;
        }
    }
    return out;
}

// Counts insertions, deletions and substitutions with a single row: after pass i, row[j] is the
// distance between the first i characters of one word and the first j of the other.
std::ptrdiff_t editDistance(std::string_view a8, std::string_view b8) {
    const std::u32string a = toUtf32(a8);
    const std::u32string b = toUtf32(b8);
    if (a.empty() || b.empty()) {
        return static_cast<std::ptrdiff_t>(std::max(a.size(), b.size()));
    }
    std::vector<std::ptrdiff_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = static_cast<std::ptrdiff_t>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::ptrdiff_t diagonal = row[0];
        row[0] = static_cast<std::ptrdiff_t>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs it as its diagonal.
            const std::ptrdiff_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The sound key ignores later vowels, so "cat" and "cut" are alike. An edit is forgiven only from
// four characters up: "hat" and "cat" stay apart, "hello" and "hallo" do not.
bool alike(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    const std::size_t la = length(a);
    const std::size_t lb = length(b);
    if (la >= 3 && lb >= 3 && soundKey(a) == soundKey(b)) {
        return true;
    }
    if (std::min(la, lb) < 4) {
        return false;
    }
    return editDistance(a, b) <= 1;
}

// Returns one flag per heard word, set where it matches in order within the best stretch of the
// reference. Words may be skipped on both sides.
std::vector<bool> align(const std::vector<std::string>& heard, const std::vector<std::string>& ref) {
    const std::size_t n = heard.size();
    std::vector<bool> best(n, false);
    if (n == 0 || ref.empty()) {
        return best;
    }
    std::vector<std::vector<bool>> match(n, std::vector<bool>(ref.size()));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < ref.size(); ++j) {
            match[i][j] = alike(heard[i], ref[j]);
        }
    }
    // Extra reference words a window may span, to allow for words that were not heard: 4 heard
    // words get a window of up to 7, and 10 get up to 15.
    const std::size_t slack = n <= 4 ? 3 : (n + 1) / 2;
    // Besides the start of the reference, only positions matching some heard word are tried;
    // starting on an unmatched word gains nothing over starting one later.
    std::vector<std::size_t> starts{0};
    for (std::size_t j = 1; j < ref.size(); ++j) {
        for (std::size_t i = 0; i < n; ++i) {
            if (match[i][j]) {
                starts.push_back(j);
                break;
            }
        }
    }
    std::size_t bestCount = 0;
    for (std::size_t c : starts) {
        const std::size_t w = std::min(ref.size() - c, n + slack);
        // l[i][k] is the longest in-order match between the heard words from i and the window from
        // k. Filling runs from the end because each cell needs its later neighbours; the extra row
        // and column of zeros stand for nothing left.
        std::vector<std::vector<std::size_t>> l(n + 1, std::vector<std::size_t>(w + 1, 0));
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t k = w; k-- > 0;) {
                l[i][k] = match[i][c + k] ? l[i + 1][k + 1] + 1 : std::max(l[i + 1][k], l[i][k + 1]);
            }
        }
        // Strictly greater, so the earliest window wins a tie. The walk below retraces the table
        // to find which heard words made up the count.
        if (l[0][0] > bestCount) {
            std::vector<bool> flags(n, false);
            std::size_t i = 0;
            std::size_t k = 0;
            while (i < n && k < w) {
                if (match[i][c + k] && l[i][k] == l[i + 1][k + 1] + 1) {
                    flags[i] = true;
                    ++i;
                    ++k;
                } else if (l[i + 1][k] < l[i][k + 1]) {
                    ++k;
                } else {
                    ++i;
                }
            }
            best = std::move(flags);
            bestCount = l[0][0];
        }
        // Every heard word is matched, so no later window can do better.
        if (l[0][0] == n) {
            break;
        }
    }
    return best;
}

// Needs enough matches, an anchor word and the given share. One or two words must all match;
// longer texts need at least two matches, and 3 of 4 gives a share of 0.75.
bool covers(const std::vector<std::string>& words, const std::vector<bool>& matched,
            const std::set<std::string, std::less<>>& said, double coverage) {
    const std::size_t n = words.size();
    if (n == 0) {
        return false;
    }
    const auto a = static_cast<std::size_t>(std::count(matched.begin(), matched.end(), true));
    if (n < 3 ? a < n : a < 2) {
        return false;
    }
    bool anchor = false;
    for (std::size_t i = 0; i < n && i < matched.size(); ++i) {
        // The anchor must be in a reference letter for letter, not merely alike. A fully matched
        // "it is on" therefore still fails.
        if (matched[i] && length(words[i]) >= 3 && !stopWords().contains(words[i]) &&
            said.contains(words[i])) {
            anchor = true;
            break;
        }
    }
    return anchor && static_cast<double>(a) / static_cast<double>(n) >= coverage;
}

// Counts as words() does but removes whole chunks: dropping 1 from "Well-known, yes" leaves "yes",
// since the first chunk holds two words. Whitespace between the remaining chunks becomes single
// spaces.
std::string dropWords(std::string_view text, std::ptrdiff_t n) {
    const std::vector<std::string> parts = chunks(text);
    if (parts.empty() || n <= 0) {
        return joined(parts, 0);
    }
    std::ptrdiff_t sum = 0;
    std::size_t i = 0;
    for (; i < parts.size(); ++i) {
        sum += static_cast<std::ptrdiff_t>(words(parts[i]).size());
        if (sum >= n) {
            break;
        }
    }
    // If the text has fewer than n words the loop runs off the end; the clamp then gives an empty
    // result.
    return joined(parts, std::min(i + 1, parts.size()));
}

// A full echo yields true with empty text. Otherwise the result is false with the text to keep:
// all of it, trimmed, or the part after an echoed beginning. Empty or overlong input is returned
// without comparison.
Verdict check(std::string_view heard, const std::vector<std::string>& refs, double coverage) {
    const std::string t = trimWhitespaceAndNewlines(heard);
    const std::vector<std::string> h = words(t);
    const std::size_t n = h.size();
    if (n == 0 || n > maxHeardWords) {
        return {false, t};
    }
    std::set<std::string, std::less<>> said;
    std::vector<bool> flags(n, false);
    std::size_t kept = 0;
    for (const auto& ref : refs) {
        std::vector<std::string> r = words(ref);
        if (r.size() > referenceWordCap) {
            // Keeps the end of a long reference and drops its oldest words.
            r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(referenceWordCap));
        }
        if (r.empty()) {
            continue;
        }
        // Anchors may come from any reference, while the flags come from the single one with the
        // most matches.
        said.insert(r.begin(), r.end());
        std::vector<bool> a = align(h, r);
        const auto count = static_cast<std::size_t>(std::count(a.begin(), a.end(), true));
        if (count > kept) {
            kept = count;
            flags = std::move(a);
        }
    }
    if (covers(h, flags, said, coverage)) {
        return {true, ""};
    }
    if (n >= 3) {
        // Tries the longest beginning first, so as much echo as possible is cut. It stops at two
        // words, and the whole text is left out because it has just failed.
        for (std::size_t m = n - 1; m >= 2; --m) {
            // A beginning must end on a matched word, or the cut would also take unmatched speech
            // after the echo.
            if (!flags[m - 1]) {
                continue;
            }
            const std::vector<std::string> head(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(m));
            const std::vector<bool> headFlags(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(m));
            if (covers(head, headFlags, said, strictCoverage)) {
                // With "the weather is sunny stop" heard against "the weather is sunny", m = 4 has
                // a share of 4/4 and the anchor "weather"; if the whole text did not pass, "stop"
                // is what remains.
                return {false, dropWords(t, static_cast<std::ptrdiff_t>(m))};
            }
        }
    }
    return {false, t};
}

} // namespace tandro::voice::EchoMatch
