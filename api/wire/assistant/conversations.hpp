#pragma once

#include "api/wire/assistant/ask_answer.hpp"
#include "base/json/json.hpp"

#include <array>
#include <string>
#include <vector>

// The person's past conversations with the assistant in one business, and one conversation with its messages.

namespace tandro {

struct AssistantConversationsResponse {
    struct Conversation {
        /// The client platform the conversation belongs to.
        struct Surface : json::OpenString<Surface> {
            using OpenString::OpenString;
            static constexpr Constant web{"web"};
            static constexpr Constant android{"android"};
            static constexpr Constant ios{"ios"};
            static constexpr Constant macos{"macos"};
            static constexpr std::array known{web, android, ios, macos};
        };

        /// What later questions carry as `conversationId`.
        std::string id;
        /// Written as null when absent.
        json::Nullable<std::string> title;
        Surface surface;
        /// The latest activity, carried as text.
        std::string lastAt;

        bool operator==(const Conversation&) const = default;
    };

    /// In the service's order.
    std::vector<Conversation> conversations;

    bool operator==(const AssistantConversationsResponse&) const = default;
};

struct AssistantConversationResponse {
    using Message = assistant_wire::Message;

    std::string id;
    /// In conversation order.
    std::vector<Message> messages;

    bool operator==(const AssistantConversationResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantConversationsResponse::Conversation, (), (id, title, surface, lastAt))
BOOST_DESCRIBE_STRUCT(AssistantConversationsResponse, (), (conversations))
BOOST_DESCRIBE_STRUCT(AssistantConversationResponse, (), (id, messages))

} // namespace tandro
