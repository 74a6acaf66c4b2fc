#pragma once

#include "base/json/json.hpp"

#include <array>
#include <string>
#include <vector>

// The inbox change feed: what happened since a cursor, so that a reader knows when to read again.

namespace tandro {

struct InboxChangesQuery {
    /// A page's or conversation's `live.cursor`, or the `cursor` of the feed's last answer.
    std::string cursor;

    bool operator==(const InboxChangesQuery&) const = default;
};

struct InboxChangesResponse {
    /// An absent message id is written as null.
    struct Change {
        struct TypeValue : json::OpenString<TypeValue> {
            using OpenString::OpenString;
            static constexpr Constant message{"message"};
            static constexpr Constant status{"status"};
            static constexpr Constant thread{"thread"};
            static constexpr Constant read{"read"};
            static constexpr Constant draft{"draft"};
            static constexpr Constant other{"other"};
            static constexpr std::array known{message, status, thread, read, draft, other};
        };

        TypeValue type;
        std::string threadId;
        json::Nullable<std::string> messageId;

        bool operator==(const Change&) const = default;
    };

    /// The cursor to send next time.
    std::string cursor;
    /// Read everything again, whatever `changes` holds.
    bool reset;
    std::vector<Change> changes;

    bool operator==(const InboxChangesResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxChangesQuery, (), (cursor))
BOOST_DESCRIBE_STRUCT(InboxChangesResponse::Change, (), (type, threadId, messageId))
BOOST_DESCRIBE_STRUCT(InboxChangesResponse, (), (cursor, reset, changes))

} // namespace tandro
