#pragma once

#include <cstddef>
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

/// Where a parse can go on from when the text grows: a point before which nothing depends on where the
/// text ends, the plain text pending there, and how many runs (and how much of the last) stood before it.
struct Settled {
    std::size_t at = 0;
    std::size_t plainFrom = 0;
    std::size_t runs = 0;
    std::size_t lastLength = 0;
};

/// Parses a text that grows at its end (a streamed reply) with the result `parse` gives, starting again
/// only from the last point that more text cannot change.
class Streaming {
public:
    /// The runs of the text, or null when it does not parse; valid until the next call.
    const std::vector<Run>* parse(std::string_view text);
    /// Forgets the last text.
    void clear();

private:
    std::string text_;
    std::vector<Run> runs_;
    Settled settled_;
    bool parsed_ = false;
};

} // namespace InlineMarkdown

} // namespace tandro
