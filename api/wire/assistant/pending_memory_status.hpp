#pragma once

#include "api/wire/account/me_memory.hpp"
#include "api/wire/assistant/action_record.hpp"
#include "api/wire/assistant/ask_answer.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <string>
#include <vector>

// The actions waiting for the owner's approval, what the assistant remembers about the business (and
// forgetting one item), and whether the assistant can answer now.

namespace tandro {

struct AssistantPendingResponse {
    /// `conversationId` and `askedBy` are written as null when absent.
    struct Item {
        /// The person whose question led to the action.
        struct AskedBy {
            std::string id;
            json::Nullable<std::string> name;

            bool operator==(const AskedBy&) const = default;
        };
        using Proposal = assistant_wire::ActionRecord;

        Proposal proposal;
        json::Nullable<std::string> conversationId;
        json::Nullable<AskedBy> askedBy;
        /// Whether the signed-in person asked for it.
        bool mine;

        bool operator==(const Item&) const = default;
    };

    /// As the service reports it; not checked against `items`.
    std::int64_t count;
    std::vector<Item> items;

    bool operator==(const AssistantPendingResponse&) const = default;
};

/// The same items as the personal space's memory.
struct AssistantMemoryResponse {
    using Item = MeMemoryResponse::Item;

    std::vector<Item> items;

    bool operator==(const AssistantMemoryResponse&) const = default;
};

struct AssistantMemoryForgetResponse {
    bool forgotten;
    /// By when the item is also gone from the service's backups.
    std::string goneFromBackupsBy;

    bool operator==(const AssistantMemoryForgetResponse&) const = default;
};

struct AssistantStatusResponse {
    using Allowance = assistant_wire::Allowance;

    /// Whether the assistant can answer for the business now.
    bool ready;
    Allowance allowance;
    /// Suggested questions.
    std::vector<std::string> suggestions;

    bool operator==(const AssistantStatusResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantPendingResponse::Item::AskedBy, (), (id, name))
BOOST_DESCRIBE_STRUCT(AssistantPendingResponse::Item, (), (proposal, conversationId, askedBy, mine))
BOOST_DESCRIBE_STRUCT(AssistantPendingResponse, (), (count, items))
BOOST_DESCRIBE_STRUCT(AssistantMemoryResponse, (), (items))
BOOST_DESCRIBE_STRUCT(AssistantMemoryForgetResponse, (), (forgotten, goneFromBackupsBy))
BOOST_DESCRIBE_STRUCT(AssistantStatusResponse, (), (ready, allowance, suggestions))

} // namespace tandro
