/*
 * Cuts a text into lines and sorts each trimmed line, by the first rule that fits, into separator,
 * heading, bullet or plain text. Plain lines gather in `pending` until another kind of line, or
 * the end, flushes them as one paragraph. Blocks therefore come out in the order of the text.
 */
#include "core/brief_text.hpp"

#include "base/text/regex.hpp"
#include "base/text/trim.hpp"

#include <unicode/utf8.h>

namespace tandro {
namespace {

bool isNewline(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Every newline character separates on its own, so "\r\n" leaves an empty line between two lines.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::int32_t i = 0;
    std::int32_t lineStart = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        std::int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // Ill-formed bytes give a negative value, which is no newline, so they stay inside their
        // line.
        if (isNewline(c)) {
            lines.push_back(
                text.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(at - lineStart)));
            lineStart = i;
        }
    }
    // What follows the last newline is a line too, even when empty: "a\n" gives "a" and "", and an
    // empty text gives one empty line.
    lines.push_back(text.substr(static_cast<std::size_t>(lineStart)));
    return lines;
}

std::string stripMarks(std::string_view text) {
    static const text::Regex marks("[*_`]+");
    std::string out = text::trimSpacesAndTabs(marks.replacingAll(text, ""));
    // The marks go first so that a colon inside them is found: "**Today:**" becomes "Today:" and
    // then "Today".
    if (out.ends_with(':')) {
        out.pop_back();
    }
    return out;
}

} // namespace

std::vector<BriefText::Block> BriefText::blocks(std::string_view text) {
    static const text::Regex heading("^#{1,6}\\s+");
    // The space after the marker is required, so "**Today**" is not taken for a bullet and can
    // still reach the bold-line rule, while "2) Call" gives "Call".
    static const text::Regex bullet("^([-*\u2022]|\\d+[.)])\\s+");
    static const text::Regex boldLine("^\\*\\*[^*]+\\*\\*:?$");

    std::vector<Block> blocks;
    std::vector<std::string> pending;
    auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        std::string joined;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            joined += (i == 0 ? "" : "\n") + pending[i];
        }
        blocks.emplace_back(Paragraph{std::move(joined)});
        pending.clear();
    };

    for (auto raw : splitLines(text)) {
        const std::string line = text::trimSpacesAndTabs(raw);
        // Only the fence line itself is dropped; the lines between two fences are sorted like any
        // others.
        if (line.empty() || line.starts_with("```") || line == "---") {
            flush();
        } else if (auto match = heading.firstMatch(line)) {
            flush();
            blocks.emplace_back(Heading{stripMarks(std::string_view(line).substr(match->end))});
        } else if (auto item = bullet.firstMatch(line)) {
            flush();
            blocks.emplace_back(Bullet{line.substr(item->end)});
        } else if (boldLine.search(line)) {
            flush();
            blocks.emplace_back(Heading{stripMarks(line)});
        } else {
            pending.push_back(line);
        }
    }
    flush();
    return blocks;
}

} // namespace tandro
