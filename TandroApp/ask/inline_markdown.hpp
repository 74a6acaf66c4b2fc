#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// Inline markdown of the assistant's replies: strong (`**`, `__`), emphasis (`*`, `_`), code spans and
/// links; headings, lists and other blocks stay as typed, and so do white space and line breaks. A marker
/// that is not closed is plain text.
namespace InlineMarkdown {

struct Run {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    std::optional<std::string> link{};
    bool operator==(const Run&) const = default;
};

/// The styled runs of the text (neighbours of one style merged), or none when the text does not parse
/// (it is not UTF-8).
std::optional<std::vector<Run>> parse(std::string_view text);

} // namespace InlineMarkdown

} // namespace tandro
