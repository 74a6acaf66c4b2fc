/*
 * Turns a summary into sections and notes in one pass over its lines. Each line is trimmed and
 * then tried as a heading, as a bullet and finally as a note. A heading opens a section, and
 * bullets go to the section opened last. Sections gather in a working list and reach the result
 * only at the end, when it is known which of them received items.
 */
#include "core/live/voice_summary_text.hpp"

#include "base/text/regex.hpp"
#include "base/text/trim.hpp"

#include <unicode/utf8.h>

namespace tandro {

namespace {

bool isLineBreak(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Cut at every line break character by itself (so CR LF leaves an empty line between them).
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (isLineBreak(c)) {
            out.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            start = i;
        }
    }
    // The text after the last break counts even when empty, so the result has at least one line.
    out.push_back(text.substr(static_cast<std::size_t>(start)));
    return out;
}

// Marks are stripped from both ends, so a colon may stand inside or outside the bold: **Waiting on
// you:** and **Waiting on you**: give the same heading. The comparison is exact, case included;
// other text is kept as written.
VoiceSummaryText::Heading headingOf(std::string_view line) {
    const std::size_t first = line.find_first_not_of("*:");
    std::string_view rest;
    if (first != std::string_view::npos) {
        rest = line.substr(first, line.find_last_not_of("*:") + 1 - first);
    }
    if (rest == "Approved by voice") {
        return VoiceSummaryText::Heading::approvedByVoice();
    }
    if (rest == "Declined by voice") {
        return VoiceSummaryText::Heading::declinedByVoice();
    }
    if (rest == "Waiting on you") {
        return VoiceSummaryText::Heading::waitingOnYou();
    }
    return VoiceSummaryText::Heading::other(std::string(rest));
}

} // namespace

std::string VoiceSummaryText::Heading::title() const {
    // The cases are positions in the variant, so they must follow the order in which its
    // alternatives are declared.
    switch (value.index()) {
    case 1:
        return "Approved by voice";
    case 2:
        return "Declined by voice";
    case 3:
        return "Waiting on you";
    default:
        return std::get<Other>(value).text;
    }
}

VoiceSummaryText::Parsed VoiceSummaryText::parse(std::string_view text) {
    static const text::Regex heading("^\\*\\*(.+)\\*\\*:?$");
    static const text::Regex bullet("^[-*\\x{2022}]\\s+");
    std::vector<Section> working;
    Parsed out;
    for (const std::string_view raw : lines(text)) {
        // Trimming comes first because both patterns are anchored at the line's start; an indented
        // bullet therefore counts like any other.
        const std::string line = text::trimSpacesAndTabs(raw);
        if (line.empty()) {
            continue;
        }
        if (heading.matchesWhole(line)) {
            working.push_back(Section{headingOf(line), {}});
            continue;
        }
        if (const auto mark = bullet.firstMatch(line); mark && mark->begin == 0) {
            // A bullet before any heading opens a section whose heading is absent.
            if (working.empty()) {
                working.push_back(Section{});
            }
            working.back().items.push_back(line.substr(mark->end));
            continue;
        }
        // A note does not close the current section: bullets after it still join the last heading.
        out.notes.push_back(line);
    }
    for (auto& section : working) {
        if (!section.items.empty()) {
            out.sections.push_back(std::move(section));
        }
    }
    return out;
}

} // namespace tandro
