#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

// Nothing calls this yet: the summary shown after a voice conversation will.
/// Reads the summary of a voice conversation, a light Markdown in which bold lines head sections and bullet
/// lines list what falls under them, into headed sections and the loose lines around them.
struct VoiceSummaryText {
    struct Heading {
        struct Other {
            std::string text;
            bool operator==(const Other&) const = default;
        };
        struct ApprovedByVoice {
            bool operator==(const ApprovedByVoice&) const = default;
        };
        struct DeclinedByVoice {
            bool operator==(const DeclinedByVoice&) const = default;
        };
        struct WaitingOnYou {
            bool operator==(const WaitingOnYou&) const = default;
        };
        std::variant<Other, ApprovedByVoice, DeclinedByVoice, WaitingOnYou> value;

        bool operator==(const Heading&) const = default;

        static Heading other(std::string text) { return {Other{std::move(text)}}; }
        static Heading approvedByVoice() { return {ApprovedByVoice{}}; }
        static Heading declinedByVoice() { return {DeclinedByVoice{}}; }
        static Heading waitingOnYou() { return {WaitingOnYou{}}; }

        /// "Approved by voice", "Declined by voice", "Waiting on you", or the text of `other`.
        std::string title() const;
    };

    struct Section {
        /// None for the items before any heading.
        std::optional<Heading> heading;
        /// The bullet items in text order, without their marks.
        std::vector<std::string> items;
        bool operator==(const Section&) const = default;
    };

    struct Parsed {
        /// Only sections with at least one item.
        std::vector<Section> sections;
        /// Every line that is neither a heading nor a bullet, in text order.
        std::vector<std::string> notes;
        bool operator==(const Parsed&) const = default;
    };

    static Parsed parse(std::string_view text);
};

} // namespace tandro
