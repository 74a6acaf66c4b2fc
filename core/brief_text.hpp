#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

// Nothing calls this yet: the morning brief's card on Home will.
/// Turns a short text in light Markdown into flat display blocks. Code fences and rules only separate
/// paragraphs; no other Markdown is read.
struct BriefText {
    /// A heading line, marks stripped.
    struct Heading {
        std::string text;
        bool operator==(const Heading&) const = default;
    };
    /// One list item without its marker; inline marks kept.
    struct Bullet {
        std::string text;
        bool operator==(const Bullet&) const = default;
    };
    /// Consecutive plain lines joined with a line feed; inline marks kept.
    struct Paragraph {
        std::string text;
        bool operator==(const Paragraph&) const = default;
    };
    using Block = std::variant<Heading, Bullet, Paragraph>;

    static std::vector<Block> blocks(std::string_view text);
};

} // namespace tandro
