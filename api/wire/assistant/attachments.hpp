#pragma once

#include "api/wire/assistant/answer_card.hpp"
#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>

// Uploading a file for a question (the file travels as the raw request body) and fetching it back.

namespace tandro {

/// Sent as URL query items, one per present field.
struct AssistantAttachmentUploadQuery {
    /// "1" marks pasted text; the client never sets it.
    struct Pasted : json::OpenString<Pasted> {
        using OpenString::OpenString;
        static constexpr Constant n1{"1"};
        static constexpr std::array known{n1};
    };

    std::string name;
    /// The conversation open in Ask, when there is one.
    std::optional<std::string> conversationId;
    std::optional<Pasted> pasted;

    bool operator==(const AssistantAttachmentUploadQuery&) const = default;
};

/// The client re-reads `attachment.id` and `attachment.name` from the JSON written here.
struct AssistantAttachmentUploadResponse {
    using Attachment = assistant_wire::AttachmentRecord;

    Attachment attachment;

    bool operator==(const AssistantAttachmentUploadResponse&) const = default;
};

/// The download's query.
struct AssistantAttachmentQuery {
    /// "1" asks for the thumbnail instead of the file.
    struct Thumb : json::OpenString<Thumb> {
        using OpenString::OpenString;
        static constexpr Constant n1{"1"};
        static constexpr std::array known{n1};
    };

    std::optional<Thumb> thumb;

    bool operator==(const AssistantAttachmentQuery&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantAttachmentUploadQuery, (), (name, conversationId, pasted))
BOOST_DESCRIBE_STRUCT(AssistantAttachmentUploadResponse, (), (attachment))
BOOST_DESCRIBE_STRUCT(AssistantAttachmentQuery, (), (thumb))

} // namespace tandro
