#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The link at which the person edits a proposed action in the web app, and the assistant's activity feed.

namespace tandro {

/// Written as {}, read from any JSON.
struct AssistantWebLinkBody {
    bool operator==(const AssistantWebLinkBody&) const = default;
};

struct AssistantWebLinkResponse {
    std::string url;
    std::string expiresAt;

    bool operator==(const AssistantWebLinkResponse&) const = default;
};

struct AssistantFeedQuery {
    /// A page cursor; no query item when absent.
    std::optional<std::string> before;

    bool operator==(const AssistantFeedQuery&) const = default;
};

/// Every absent optional, here and in the items, is written as null.
struct AssistantFeedResponse {
    /// One entry of the activity.
    struct Item {
        /// The nine statuses of an action, as a type of its own.
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant pending{"pending"};
            static constexpr Constant running{"running"};
            static constexpr Constant done{"done"};
            static constexpr Constant failed{"failed"};
            static constexpr Constant denied{"denied"};
            static constexpr Constant expired{"expired"};
            static constexpr Constant cancelled{"cancelled"};
            static constexpr Constant undoing{"undoing"};
            static constexpr Constant undone{"undone"};
            static constexpr std::array known{pending, running,   done,    failed, denied,
                                              expired, cancelled, undoing, undone};
        };

        std::string id;
        std::string at;
        std::string summary;
        std::string what;
        json::Nullable<std::string> by;
        json::Nullable<std::string> askedBy;
        json::Nullable<std::string> approvedBy;
        json::Nullable<std::string> actionId;
        json::Nullable<std::string> conversationId;
        json::Nullable<Status> status;
        json::Nullable<double> tier;
        json::Nullable<std::string> undoUntil;
        json::Nullable<std::string> href;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;
    /// The cursor of the next page, when there is one.
    json::Nullable<std::string> next;

    bool operator==(const AssistantFeedResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantWebLinkBody, (), ())
BOOST_DESCRIBE_STRUCT(AssistantWebLinkResponse, (), (url, expiresAt))
BOOST_DESCRIBE_STRUCT(AssistantFeedQuery, (), (before))
BOOST_DESCRIBE_STRUCT(AssistantFeedResponse::Item, (),
                      (id, at, summary, what, by, askedBy, approvedBy, actionId, conversationId, status, tier,
                       undoUntil, href))
BOOST_DESCRIBE_STRUCT(AssistantFeedResponse, (), (items, next))

} // namespace tandro
