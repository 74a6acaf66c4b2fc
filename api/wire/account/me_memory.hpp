#pragma once

#include "base/json/json.hpp"

#include <array>
#include <string>
#include <vector>

// What the assistant remembers about the person, and forgetting one fact.

namespace tandro {

/// Absent optionals, here and in the nested records, are written as null.
struct MeMemoryResponse {
    /// One remembered fact.
    struct Item {
        /// Where the fact came from.
        struct Source {
            struct Kind : json::OpenString<Kind> {
                using OpenString::OpenString;
                static constexpr Constant connectedAccount{"connected_account"};
                static constexpr Constant conversation{"conversation"};
                static constexpr Constant manual{"manual"};
                static constexpr std::array known{connectedAccount, conversation, manual};
            };

            Kind kind;
            /// A display name of the source, such as a connected account.
            json::Nullable<std::string> label;

            bool operator==(const Source&) const = default;
        };
        /// The personal topic a fact touches.
        struct Topic : json::OpenString<Topic> {
            using OpenString::OpenString;
            static constexpr Constant health{"health"};
            static constexpr Constant moneyTrouble{"money_trouble"};
            static constexpr Constant familyConflict{"family_conflict"};
            static constexpr Constant religion{"religion"};
            static constexpr Constant sexuality{"sexuality"};
            static constexpr Constant union_{"union"};
            static constexpr Constant ethnicity{"ethnicity"};
            static constexpr Constant legal{"legal"};
            static constexpr std::array known{health,    moneyTrouble, familyConflict, religion,
                                              sexuality, union_,       ethnicity,      legal};
        };

        /// The value the forget call takes as `itemId`.
        std::string id;
        std::string text;
        Source source;
        bool asked;
        json::Nullable<Topic> topic;
        std::string learnedAt;
        std::string updatedAt;
        /// Whether the person may have this fact forgotten.
        bool canForget;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;

    bool operator==(const MeMemoryResponse&) const = default;
};

struct MeMemoryForgetResponse {
    bool forgotten;
    /// By when the fact is also gone from the service's backups.
    std::string goneFromBackupsBy;

    bool operator==(const MeMemoryForgetResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(MeMemoryResponse::Item::Source, (), (kind, label))
BOOST_DESCRIBE_STRUCT(MeMemoryResponse::Item, (),
                      (id, text, source, asked, topic, learnedAt, updatedAt, canForget))
BOOST_DESCRIBE_STRUCT(MeMemoryResponse, (), (items))
BOOST_DESCRIBE_STRUCT(MeMemoryForgetResponse, (), (forgotten, goneFromBackupsBy))

} // namespace tandro
