#pragma once

#include "api/wire/inbox/conversation_channel.hpp"
#include "api/wire/inbox/inbox_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One entry of a conversation: a message received or sent, or an event or note line. Every absent optional is
// written as null.

namespace tandro::inbox {

struct Message {
    using Channel = inbox::Channel;
    /// Who the message is from, or whether it is an event or a note line.
    struct Direction : json::OpenString<Direction> {
        using OpenString::OpenString;
        static constexpr Constant in{"in"};
        static constexpr Constant out{"out"};
        static constexpr Constant event{"event"};
        static constexpr Constant note{"note"};
        static constexpr std::array known{in, out, event, note};
    };
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant message{"message"};
        static constexpr Constant enquiry{"enquiry"};
        static constexpr Constant reviewRequest{"review_request"};
        static constexpr Constant optOut{"opt_out"};
        static constexpr Constant optIn{"opt_in"};
        static constexpr Constant comment{"comment"};
        static constexpr Constant review{"review"};
        static constexpr Constant call{"call"};
        static constexpr Constant voicemail{"voicemail"};
        static constexpr Constant missedCall{"missed_call"};
        static constexpr Constant receiptLink{"receipt_link"};
        static constexpr Constant invoiceLink{"invoice_link"};
        static constexpr Constant estimateLink{"estimate_link"};
        static constexpr Constant paymentLink{"payment_link"};
        static constexpr Constant consentAsk{"consent_ask"};
        static constexpr Constant consentWelcome{"consent_welcome"};
        static constexpr Constant helpReply{"help_reply"};
        static constexpr Constant marketingText{"marketing_text"};
        static constexpr Constant other{"other"};
        static constexpr std::array known{message,        enquiry,     reviewRequest, optOut,      optIn,
                                          comment,        review,      call,          voicemail,   missedCall,
                                          receiptLink,    invoiceLink, estimateLink,  paymentLink, consentAsk,
                                          consentWelcome, helpReply,   marketingText, other};
    };
    /// Where the message stands on its way out or in.
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant received{"received"};
        static constexpr Constant draft{"draft"};
        static constexpr Constant queued{"queued"};
        static constexpr Constant sending{"sending"};
        static constexpr Constant live{"live"};
        static constexpr Constant sent{"sent"};
        static constexpr Constant delivered{"delivered"};
        static constexpr Constant read{"read"};
        static constexpr Constant logged{"logged"};
        static constexpr Constant failed{"failed"};
        static constexpr Constant other{"other"};
        static constexpr std::array known{received,  draft, queued, sending, live, sent,
                                          delivered, read,  logged, failed,  other};
    };
    /// The person of the business who wrote the message.
    using Author = inbox::Member;
    using Order = inbox::Order;
    struct Attachment {
        std::string name;
        std::string type;
        std::int64_t size;
        json::Nullable<std::string> url;
        /// Until when `url` works.
        json::Nullable<std::string> expiresAt;

        bool operator==(const Attachment&) const = default;
    };

    std::string id;
    std::string threadId;
    Channel channel;
    Direction direction;
    Kind kind;
    std::string body;
    json::Nullable<std::string> subject;
    Status status;
    std::string at;
    json::Nullable<std::string> sentAt;
    /// When a message waiting to go out will be sent.
    json::Nullable<std::string> sendAfter;
    json::Nullable<Author> author;
    /// The assistant wrote or handled the message.
    bool byTandro;
    json::Nullable<std::string> socialAuthor;
    /// A review's stars, as sent (not clamped).
    json::Nullable<std::int64_t> rating;
    json::Nullable<Order> order;
    std::vector<Attachment> attachments;
    /// Why sending failed.
    json::Nullable<std::string> error;
    std::vector<std::string> seenBy;

    bool operator==(const Message&) const = default;
};

BOOST_DESCRIBE_STRUCT(Message::Attachment, (), (name, type, size, url, expiresAt))
BOOST_DESCRIBE_STRUCT(Message, (),
                      (id, threadId, channel, direction, kind, body, subject, status, at, sentAt, sendAfter,
                       author, byTandro, socialAuthor, rating, order, attachments, error, seenBy))

} // namespace tandro::inbox
