#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

// A question put to the assistant: the non-streamed ask and the streamed ask send the same body.

namespace tandro {

namespace assistant_wire {

/// The screen a question was asked from, with the record shown on it.
struct AskPage {
    struct Entity {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant invoice{"invoice"};
            static constexpr Constant quote{"quote"};
            static constexpr Constant customer{"customer"};
            static constexpr Constant booking{"booking"};
            static constexpr Constant product{"product"};
            static constexpr Constant enquiry{"enquiry"};
            static constexpr std::array known{invoice, quote, customer, booking, product, enquiry};
        };

        Kind kind;
        std::string id;

        bool operator==(const Entity&) const = default;
    };

    std::string path;
    std::optional<Entity> entity;

    bool operator==(const AskPage&) const = default;
};

BOOST_DESCRIBE_STRUCT(AskPage::Entity, (), (kind, id))
BOOST_DESCRIBE_STRUCT(AskPage, (), (path, entity))

} // namespace assistant_wire

/// The body of the non-streamed ask. Every absent optional is left out; an empty `attachmentIds` is written
/// as an empty array.
struct AssistantAskBody {
    using Page = assistant_wire::AskPage;

    std::string text;
    /// The conversation continued; absent for a new one.
    std::optional<std::string> conversationId;
    std::optional<Page> page;
    /// Ids of attachments uploaded before the question.
    std::optional<std::vector<std::string>> attachmentIds;

    bool operator==(const AssistantAskBody&) const = default;
};

/// The body of the streamed ask, in the format of `AssistantAskBody`. The client never sends `page`, and
/// leaves `attachmentIds` out rather than sending an empty list.
struct AssistantAskStreamBody {
    using Page = assistant_wire::AskPage;

    std::string text;
    std::optional<std::string> conversationId;
    std::optional<Page> page;
    std::optional<std::vector<std::string>> attachmentIds;

    bool operator==(const AssistantAskStreamBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantAskBody, (), (text, conversationId, page, attachmentIds))
BOOST_DESCRIBE_STRUCT(AssistantAskStreamBody, (), (text, conversationId, page, attachmentIds))

} // namespace tandro
