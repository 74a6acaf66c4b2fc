/*
 * Turns text into styled runs in one scan from left to right. `Parser::inlines` keeps plain text
 * pending until a lookahead (`codeEnd`, `link` or `closer`) has found the end of a construct, then
 * emits what was pending and handles the inside, calling itself for links and emphasis. Lookaheads
 * that touch the end of the whole text set `open_`, which stops `settle` from moving the restart
 * point on. `Streaming` keeps the runs and that point between calls, and hands them to
 * `Parser::resume` when the next text extends the last.
 */
#include "TandroApp/kit/inline_markdown.hpp"

#include "base/text/utf8.hpp"

#include <cstddef>
#include <map>
#include <tuple>

namespace tandro::InlineMarkdown {

namespace {

// The style a nested range inherits. A set `link` also tells `inlines` that it is inside a link,
// where another "[" is plain text.
struct Style {
    bool bold = false;
    bool italic = false;
    std::optional<std::string> link{};
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// ASCII only. The cast matters because a plain char may be negative for bytes from 0x80 up.
bool isPunctuation(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && ((u >= '!' && u <= '/') || (u >= ':' && u <= '@') || (u >= '[' && u <= '`') ||
                        (u >= '{' && u <= '~'));
}

// Every byte of a multi-byte character counts as alphanumeric, so an underscore between two
// accented letters is inside a word and stays text.
bool isAlphanumeric(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

class Parser {
public:
    // Keeps a view, so the text must outlive the parser; the runs own copies of their text.
    explicit Parser(std::string_view text) : s_(text) {}

    // Moves the runs out, so a parser serves one call of `run` or `resume`; `settled` can still be
    // read afterwards.
    std::vector<Run> run() {
        inlines(0, s_.size(), Style{});
        return std::move(out_);
    }

    // Parses the rest of a text that extends one whose parse gave `runs` and settled at `from`.
    std::vector<Run> resume(std::vector<Run> runs, const Settled& from) {
        out_ = std::move(runs);
        // Drops what was emitted after the settled point. The last kept run may also have grown by
        // merging since then, so it is cut back to its length at that point.
        out_.resize(from.runs);
        if (!out_.empty())
            out_.back().text.resize(from.lastLength);
        inlines(from.at, s_.size(), Style{}, 0, from.plainFrom);
        return std::move(out_);
    }

    // The last point of the top level that no text added at the end can change: every answer before it
    // was found without reaching the end of the text.
    [[nodiscard]] const Settled& settled() const { return settled_; }

private:
    // Called where an answer depends on the text ending here (more text could change it).
    void reachedEnd(std::size_t end) const {
        // A nested range ends before a closer that was already found, so reaching its end leaves
        // nothing open; only the end of the whole text does.
        if (end == s_.size())
            open_ = true;
    }

    // A run of `c` starting at `i`: its length.
    std::size_t runLength(std::size_t i, std::size_t end) const {
        std::size_t j = i;
        while (j < end && s_[j] == s_[i])
            ++j;
        // A run that touches the end could still grow: "*" may become "**".
        if (j == end)
            reachedEnd(end);
        return j - i;
    }

    // The start of the text counts as white space, and so does the end of a range in `after`. At
    // the start of a nested range this still sees the character before it, often the opener's
    // marker.
    char before(std::size_t i) const { return i == 0 ? ' ' : s_[i - 1]; }
    char after(std::size_t i, std::size_t end) const {
        if (i >= end) {
            reachedEnd(end);
            return ' ';
        }
        return s_[i];
    }
    // Whether `i + 1` is inside the text (an escape at `i` has a character to escape).
    bool hasNext(std::size_t i, std::size_t end) const {
        if (i + 1 < end)
            return true;
        reachedEnd(end);
        return false;
    }

    // Whether the run of `n` markers at `i` can open emphasis. It needs something other than white
    // space after it, and before punctuation it also needs white space or punctuation in front. An
    // underscore cannot open inside a word, so "snake_case" stays text while "a*b*" has an
    // emphasis.
    bool leftFlanking(std::size_t i, std::size_t n, std::size_t end) const {
        const char next = after(i + n, end);
        const char prev = before(i);
        if (isSpace(next))
            return false;
        if (isPunctuation(next) && !isSpace(prev) && !isPunctuation(prev))
            return false;
        return s_[i] != '_' || !isAlphanumeric(prev);
    }

    // The mirror of `leftFlanking`: whether the run can close. In "_a_b_" the middle underscore
    // has a letter after it and cannot, so the last one closes and "a_b" is the emphasis.
    bool rightFlanking(std::size_t i, std::size_t n, std::size_t end) const {
        const char next = after(i + n, end);
        const char prev = before(i);
        if (isSpace(prev))
            return false;
        if (isPunctuation(prev) && !isSpace(next) && !isPunctuation(next))
            return false;
        return s_[i] != '_' || !isAlphanumeric(next);
    }

    // The end of the code span opened by the backticks at `i`, or npos.
    std::size_t codeEnd(std::size_t i, std::size_t end, std::size_t& ticks) const {
        // Only a run of exactly as many backticks closes: in "``a`b``" the single one at 3 is
        // passed over and 5 is returned. `ticks` is set on failure too, as callers use it to step
        // over the opener.
        ticks = runLength(i, end);
        for (std::size_t j = i + ticks; j < end;) {
            if (s_[j] == '`') {
                const std::size_t m = runLength(j, end);
                if (m == ticks)
                    return j;
                j += m;
            } else {
                ++j;
            }
        }
        reachedEnd(end);
        return std::string_view::npos;
    }

    // Positions in the whole text, not in the link: "[a](b)" at 0 gives 2, 4 and 5.
    struct LinkSpan {
        std::size_t textEnd;  // the "]"
        std::size_t urlStart; // after "("
        std::size_t urlEnd;   // the ")"
    };

    // "[text](url)" opened at `i`: brackets balance in the text and parentheses in the address, which has no
    // white space.
    std::optional<LinkSpan> link(std::size_t i, std::size_t end) const {
        const auto key = std::make_pair(i, end);
        // `inlines` and `search` may ask about the same bracket, so failures are cached as well. A
        // hit need not call `reachedEnd` again, since `open_` is never reset within a parser.
        if (auto hit = links_.find(key); hit != links_.end())
            return hit->second;
        auto found = findLink(i, end);
        links_[key] = found;
        return found;
    }

    std::optional<LinkSpan> findLink(std::size_t i, std::size_t end) const {
        // The bracket at `i` is itself counted, so depth returns to 0 at its own partner:
        // "[a[b]c](u)" ends its text at the second "]".
        int depth = 0;
        std::size_t j = i;
        for (; j < end; ++j) {
            const char c = s_[j];
            if (c == '\\' && hasNext(j, end)) {
                ++j;
            } else if (c == '`') {
                std::size_t ticks = 0;
                // Brackets inside a code span do not count. The steps below stop one short because
                // the loop adds the last one.
                const std::size_t close = codeEnd(j, end, ticks);
                if (close != std::string_view::npos)
                    j = close + ticks - 1;
                else
                    j += ticks - 1;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']' && --depth == 0) {
                break;
            }
        }
        // A "]" at the very end also counts as open, since "(" may be the next character to
        // arrive.
        if (j >= end || j + 1 >= end) {
            reachedEnd(end);
            return std::nullopt;
        }
        if (s_[j + 1] != '(')
            return std::nullopt;
        const std::size_t textEnd = j;
        const std::size_t urlStart = j + 2;
        // Counts only parentheses inside the address: in "[a](b(c)d)" the first ")" brings it back
        // to 0 and the second ends the link.
        int parens = 0;
        for (std::size_t k = urlStart; k < end; ++k) {
            const char c = s_[k];
            if (isSpace(c))
                return std::nullopt;
            if (c == '\\' && hasNext(k, end)) {
                ++k;
            } else if (c == '(') {
                ++parens;
            } else if (c == ')') {
                if (parens == 0) {
                    // An empty address makes no link, so "[a]()" stays as typed.
                    if (k == urlStart)
                        return std::nullopt;
                    return LinkSpan{textEnd, urlStart, k};
                }
                --parens;
            }
        }
        reachedEnd(end);
        return std::nullopt;
    }

    // The closing run for an opener of `n` markers `c` that ends at `from`; nested openers of the same
    // marker are skipped with their closers. Sets `length` to the closer's run length.
    std::size_t closer(std::size_t from, std::size_t end, char c, std::size_t n, std::size_t& length,
                       int depth = 0) const {
        // Bounds the recursion between `closer` and `search`; an opener nested deeper is treated
        // as unclosed.
        if (depth > 32)
            return std::string_view::npos;
        // Each opener is looked at once, however many searches pass it.
        const auto key = std::make_tuple(from, end, n);
        // The key leaves out the marker because both callers pass a `from` right after a run of
        // it, so the position already decides it.
        if (auto hit = closers_.find(key); hit != closers_.end()) {
            length = hit->second.second;
            return hit->second.first;
        }
        const std::size_t found = search(from, end, c, n, length, depth);
        closers_[key] = {found, length};
        return found;
    }

    std::size_t search(std::size_t from, std::size_t end, char c, std::size_t n, std::size_t& length,
                       int depth) const {
        // Escapes, code spans and whole links are jumped over, so a marker inside them cannot
        // close the emphasis.
        for (std::size_t j = from; j < end;) {
            const char here = s_[j];
            if (here == '\\' && hasNext(j, end)) {
                j += 2;
            } else if (here == '`') {
                std::size_t ticks = 0;
                const std::size_t close = codeEnd(j, end, ticks);
                j = close != std::string_view::npos ? close + ticks : j + ticks;
            } else if (here == '[') {
                if (auto span = link(j, end))
                    j = span->urlEnd + 1;
                else
                    ++j;
            } else if (here == c) {
                const std::size_t m = runLength(j, end);
                const bool right = rightFlanking(j, m, end);
                const bool left = leftFlanking(j, m, end);
                // Closing is tried before opening, so a run that could do both closes: in "*a*b*"
                // the middle marker ends the emphasis on "a".
                if (right && m >= n) {
                    length = m;
                    return j;
                }
                // A run that can only open is skipped together with its closer. In "*a **b** c*"
                // the run at 3 leads to its closer at 6 and the search goes on at 8; otherwise the
                // run at 6, long enough for a single marker, would end the outer emphasis.
                if (left && !right) {
                    std::size_t inner = 0;
                    const std::size_t close = closer(j + m, end, c, m, inner, depth + 1);
                    j = close != std::string_view::npos ? close + inner : j + m;
                } else {
                    j += m;
                }
            } else {
                ++j;
            }
        }
        reachedEnd(end);
        return std::string_view::npos;
    }

    // Merges with the last run when all styles match, so the pieces left by escapes and unclosed
    // markers do not show up as separate runs.
    void emit(std::string_view text, const Style& style, bool code = false) {
        if (text.empty())
            return;
        if (!out_.empty()) {
            Run& last = out_.back();
            if (last.bold == style.bold && last.italic == style.italic && last.code == code &&
                last.link == style.link) {
                last.text += text;
                return;
            }
        }
        out_.push_back(Run{std::string(text), style.bold, style.italic, code, style.link});
    }

    // Notes a point of the top level reached with nothing before it waiting on the end of the text.
    void settle(std::size_t at, std::size_t plainFrom) {
        // Once an answer has depended on the end of the text, no later point may settle, even if
        // the scan goes on past it.
        if (open_)
            return;
        settled_ = Settled{at, plainFrom, out_.size(), out_.empty() ? 0 : out_.back().text.size()};
    }

    // Emits the runs of [begin, end). Throughout the loop, [plainFrom, i) is plain text not
    // emitted yet; each construct flushes it first and then moves `plainFrom` past itself.
    // `pendingFrom` is set on a resume, where the pending text may start before `begin`.
    void inlines(std::size_t begin, std::size_t end, const Style& style, int depth = 0,
                 std::optional<std::size_t> pendingFrom = std::nullopt) {
        // Past this depth the rest is emitted with its markers as text, which bounds the
        // recursion.
        if (depth > 32) {
            emit(s_.substr(begin, end - begin), style);
            return;
        }
        std::size_t plainFrom = pendingFrom.value_or(begin);
        auto flush = [&](std::size_t upTo) { emit(s_.substr(plainFrom, upTo - plainFrom), style); };
        for (std::size_t i = begin;;) {
            // Only the top level settles, as a restart inside a construct would lose its style. It
            // comes before the end check so that "ab" settles at 2, with its plain text pending
            // from 0.
            if (depth == 0)
                settle(i, plainFrom);
            if (i >= end)
                break;
            const char c = s_[i];
            // The backslash is left out and the escaped character starts the next plain stretch:
            // "a\*b" emits "a" and then "*b", merged into "a*b". Before anything but punctuation a
            // backslash stays as text.
            if (c == '\\' && hasNext(i, end) && isPunctuation(s_[i + 1])) {
                flush(i);
                plainFrom = i + 1;
                i += 2;
            } else if (c == '`') {
                std::size_t ticks = 0;
                const std::size_t close = codeEnd(i, end, ticks);
                // The whole run is passed over, so a shorter part of it cannot open a span.
                if (close == std::string_view::npos) {
                    i += ticks;
                    continue;
                }
                flush(i);
                std::string_view code = s_.substr(i + ticks, close - i - ticks);
                // One space on both sides is padding ("`` `x` ``").
                if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ' &&
                    code.find_first_not_of(' ') != std::string_view::npos)
                    code = code.substr(1, code.size() - 2);
                emit(code, style, true);
                i = close + ticks;
                plainFrom = i;
            } else if (c == '[' && !style.link) {
                auto span = link(i, end);
                if (!span) {
                    ++i;
                    continue;
                }
                flush(i);
                Style inner = style;
                // Only the text between the brackets is parsed for styles; the address just loses
                // its escapes.
                inner.link = unescaped(s_.substr(span->urlStart, span->urlEnd - span->urlStart));
                inlines(i + 1, span->textEnd, inner, depth + 1);
                i = span->urlEnd + 1;
                plainFrom = i;
            } else if (c == '*' || c == '_') {
                const std::size_t n = runLength(i, end);
                if (!leftFlanking(i, n, end)) {
                    i += n;
                    continue;
                }
                // One marker gives italic, two bold, three both. For "****a****" three are used on
                // each side, which leaves one "*" as text before and after.
                const std::size_t use = n >= 3 ? 3 : n;
                std::size_t m = 0;
                const std::size_t close = closer(i + n, end, c, use, m, 0);
                if (close == std::string_view::npos) {
                    i += n;
                    continue;
                }
                // Markers beyond the ones used stay as text, before the opener and after the closer.
                flush(i + n - use);
                Style inner = style;
                // Adds to the outer style, so "b" in "*a **b** c*" is both bold and italic.
                inner.bold = inner.bold || use >= 2;
                inner.italic = inner.italic || use != 2;
                inlines(i + n, close, inner, depth + 1);
                plainFrom = close + use;
                // The rest of a longer closing run is scanned again and may open: in "*a**b*" the
                // second "*" of the pair opens the emphasis on "b".
                i = close + use;
            } else {
                ++i;
            }
        }
        // This text is emitted after the last point settled, so `resume` cuts it off and emits it
        // again from `plainFrom`.
        flush(end);
    }

    static std::string unescaped(std::string_view url) {
        std::string out;
        for (std::size_t i = 0; i < url.size(); ++i) {
            if (url[i] == '\\' && i + 1 < url.size() && isPunctuation(url[i + 1]))
                ++i;
            out += url[i];
        }
        return out;
    }

    std::string_view s_;
    std::vector<Run> out_;
    // Mutable, like the caches, because the const lookaheads write to it.
    mutable bool open_ = false; // an answer so far depended on where the text ends
    Settled settled_;
    mutable std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::pair<std::size_t, std::size_t>>
        closers_;
    mutable std::map<std::pair<std::size_t, std::size_t>, std::optional<LinkSpan>> links_;
};

} // namespace

std::optional<std::vector<Run>> parse(std::string_view text) {
    // The parser works on bytes. In well-formed UTF-8 an ASCII marker byte never occurs inside a
    // longer character, so no run is cut in the middle of one.
    if (!text::isWellFormedUtf8(text))
        return std::nullopt;
    return Parser(text).run();
}

const std::vector<Run>* Streaming::parse(std::string_view text) {
    // A text that extends the last one (which was well formed, so ends on a character) is parsed again
    // from where that parse settled.
    const bool extends = parsed_ && text.size() >= text_.size() && text.starts_with(text_);
    // For an extension only the added bytes are checked. A piece that ends partway through a
    // character fails and clears the state, so the next call parses from the start.
    if (!text::isWellFormedUtf8(extends ? text.substr(text_.size()) : text)) {
        clear();
        return nullptr;
    }
    Parser parser(text);
    runs_ = extends ? parser.resume(std::move(runs_), settled_) : parser.run();
    // Must come from the same parse as `runs_`, since its counts refer to them.
    settled_ = parser.settled();
    text_.assign(text);
    parsed_ = true;
    return &runs_;
}

// Clearing alone keeps the capacity, so the shrinking asks for the memory of a long reply to be
// given back. Runs handed out by `parse` are gone after this.
void Streaming::clear() {
    text_.clear();
    text_.shrink_to_fit();
    runs_.clear();
    runs_.shrink_to_fit();
    settled_ = {};
    parsed_ = false;
}

} // namespace tandro::InlineMarkdown
