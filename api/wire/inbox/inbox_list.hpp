#pragma once

#include "api/wire/inbox/conversation_channel.hpp"
#include "api/wire/inbox/inbox_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The inbox list: the query by view, channel filter, search text and cursor, and the page with its rows,
// counters, views, permissions and change-feed cursor.

namespace tandro {

namespace inbox {

/// The channel filter of a list.
struct Source : json::OpenString<Source> {
    using OpenString::OpenString;
    static constexpr Constant all{"all"};
    static constexpr Constant email{"email"};
    static constexpr Constant text{"text"};
    static constexpr Constant chat{"chat"};
    static constexpr Constant social{"social"};
    static constexpr Constant google{"google"};
    static constexpr std::array known{all, email, text, chat, social, google};
};

/// A view a page belongs to; unlike the query's views it does not know "all" and "drafts".
struct PageView : json::OpenString<PageView> {
    using OpenString::OpenString;
    static constexpr Constant inbox{"inbox"};
    static constexpr Constant reply{"reply"};
    static constexpr Constant mine{"mine"};
    static constexpr Constant unassigned{"unassigned"};
    static constexpr Constant ok{"ok"};
    static constexpr Constant waiting{"waiting"};
    static constexpr Constant snoozed{"snoozed"};
    static constexpr Constant starred{"starred"};
    static constexpr Constant sent{"sent"};
    static constexpr Constant done{"done"};
    static constexpr Constant updates{"updates"};
    static constexpr Constant orders{"orders"};
    static constexpr Constant junk{"junk"};
    static constexpr Constant trash{"trash"};
    static constexpr std::array known{inbox,   reply, mine, unassigned, ok,     waiting, snoozed,
                                      starred, sent,  done, updates,    orders, junk,    trash};
};

} // namespace inbox

/// Every field is left out when absent, so an empty query adds nothing to the URL.
struct InboxListQuery {
    struct View : json::OpenString<View> {
        using OpenString::OpenString;
        static constexpr Constant inbox{"inbox"};
        static constexpr Constant reply{"reply"};
        static constexpr Constant mine{"mine"};
        static constexpr Constant unassigned{"unassigned"};
        static constexpr Constant ok{"ok"};
        static constexpr Constant waiting{"waiting"};
        static constexpr Constant snoozed{"snoozed"};
        static constexpr Constant starred{"starred"};
        static constexpr Constant sent{"sent"};
        static constexpr Constant done{"done"};
        static constexpr Constant updates{"updates"};
        static constexpr Constant orders{"orders"};
        static constexpr Constant junk{"junk"};
        static constexpr Constant trash{"trash"};
        static constexpr Constant all{"all"};
        static constexpr Constant drafts{"drafts"};
        static constexpr std::array known{inbox, reply, mine,    unassigned, ok,   waiting, snoozed, starred,
                                          sent,  done,  updates, orders,     junk, trash,   all,     drafts};
    };
    using Source = inbox::Source;

    std::optional<View> view;
    std::optional<Source> source;
    std::optional<std::string> q;
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const InboxListQuery&) const = default;
};

/// Every field is written; absent optionals as null.
struct InboxListResponse {
    using View = inbox::PageView;
    using View2 = inbox::PageView;
    using Source = inbox::Source;

    /// One conversation as the list shows it.
    struct Item {
        using Channel = inbox::Channel;
        using Channel2 = inbox::Channel;
        using Status = inbox::Status;
        using Place = inbox::Place;
        using Order = inbox::Order;
        /// A reply draft waiting on the conversation.
        struct Draft {
            struct By : json::OpenString<By> {
                using OpenString::OpenString;
                static constexpr Constant tandro{"tandro"};
                static constexpr Constant person{"person"};
                static constexpr std::array known{tandro, person};
            };

            std::string id;
            By by;

            bool operator==(const Draft&) const = default;
        };
        /// Which part of the unfiltered inbox the row belongs to.
        struct Section : json::OpenString<Section> {
            using OpenString::OpenString;
            static constexpr Constant reply{"reply"};
            static constexpr Constant rest{"rest"};
            static constexpr Constant all{"all"};
            static constexpr std::array known{reply, rest, all};
        };

        /// The row's identity.
        std::string key;
        std::string threadId;
        /// All threads the row groups.
        std::vector<std::string> threadIds;
        json::Nullable<std::string> customerId;
        std::string name;
        Channel channel;
        std::vector<Channel2> channels;
        std::string lastAt;
        std::string preview;
        json::Nullable<std::string> subject;
        bool unread;
        bool needsReply;
        json::Nullable<Draft> draft;
        Status status;
        Place place;
        bool starred;
        json::Nullable<std::string> snoozedUntil;
        json::Nullable<std::string> assignedTo;
        bool assignedToMe;
        json::Nullable<Order> order;
        bool isPublic;
        Section section;

        bool operator==(const Item&) const = default;
    };
    /// How many conversations each view holds.
    struct Counts {
        std::int64_t inbox;
        std::int64_t reply;
        std::int64_t mine;
        std::int64_t unassigned;
        std::int64_t ok;
        std::int64_t waiting;
        std::int64_t snoozed;
        std::int64_t starred;
        std::int64_t sent;
        std::int64_t done;
        std::int64_t updates;
        std::int64_t orders;
        std::int64_t junk;
        std::int64_t trash;
        /// The updates folder holds something new.
        bool updatesDot;

        bool operator==(const Counts&) const = default;
    };
    struct Can {
        /// The person may write to customers.
        bool reply;
        /// The person may have the assistant draft replies.
        bool draft;

        bool operator==(const Can&) const = default;
    };
    using Live = inbox::Live;

    std::vector<Item> items;
    /// Absent on the last page.
    json::Nullable<std::string> nextCursor;
    View view;
    Source source;
    /// The views offered to the signed-in person.
    std::vector<View2> views;
    Counts counts;
    Can can;
    Live live;

    bool operator==(const InboxListResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InboxListQuery, (), (view, source, q, cursor, limit))
BOOST_DESCRIBE_STRUCT(InboxListResponse::Item::Draft, (), (id, by))
BOOST_DESCRIBE_STRUCT(InboxListResponse::Item, (),
                      (key, threadId, threadIds, customerId, name, channel, channels, lastAt, preview,
                       subject, unread, needsReply, draft, status, place, starred, snoozedUntil, assignedTo,
                       assignedToMe, order, isPublic, section))
BOOST_DESCRIBE_STRUCT(InboxListResponse::Counts, (),
                      (inbox, reply, mine, unassigned, ok, waiting, snoozed, starred, sent, done, updates,
                       orders, junk, trash, updatesDot))
BOOST_DESCRIBE_STRUCT(InboxListResponse::Can, (), (reply, draft))
BOOST_DESCRIBE_STRUCT(InboxListResponse, (), (items, nextCursor, view, source, views, counts, can, live))

} // namespace tandro
