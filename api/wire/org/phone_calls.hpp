#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The business's call history: a page of calls, and one call with its customer, voicemail and notes. Every
// optional is written as null, except the voicemail recording's address and its expiry.

namespace tandro {

struct PhoneCallsQuery {
    struct Filter : json::OpenString<Filter> {
        using OpenString::OpenString;
        static constexpr Constant all{"all"};
        static constexpr Constant missed{"missed"};
        static constexpr Constant voicemail{"voicemail"};
        static constexpr Constant tandro{"tandro"};
        static constexpr Constant in{"in"};
        static constexpr Constant out{"out"};
        static constexpr std::array known{all, missed, voicemail, tandro, in, out};
    };

    std::optional<Filter> filter;
    /// Search text.
    std::optional<std::string> q;
    /// The `nextCursor` of the page before.
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const PhoneCallsQuery&) const = default;
};

namespace phone_call {

struct Direction : json::OpenString<Direction> {
    using OpenString::OpenString;
    static constexpr Constant in{"in"};
    static constexpr Constant out{"out"};
    static constexpr std::array known{in, out};
};

/// What kind of call it was or became.
struct Kind : json::OpenString<Kind> {
    using OpenString::OpenString;
    static constexpr Constant live{"live"};
    static constexpr Constant answered{"answered"};
    static constexpr Constant tandro{"tandro"};
    static constexpr Constant voicemail{"voicemail"};
    static constexpr Constant missed{"missed"};
    static constexpr Constant outgoing{"outgoing"};
    static constexpr Constant spam{"spam"};
    static constexpr Constant blocked{"blocked"};
    static constexpr std::array known{live, answered, tandro, voicemail, missed, outgoing, spam, blocked};
};

struct AnsweredBy : json::OpenString<AnsweredBy> {
    using OpenString::OpenString;
    static constexpr Constant ai{"ai"};
    static constexpr Constant user{"user"};
    static constexpr Constant voicemail{"voicemail"};
    static constexpr Constant external{"external"};
    static constexpr Constant none{"none"};
    static constexpr std::array known{ai, user, voicemail, external, none};
};

/// One call as the list and the single-call answer both begin it.
struct Record {
    using Direction = phone_call::Direction;
    using Kind = phone_call::Kind;
    using AnsweredBy = phone_call::AnsweredBy;

    /// The `callId` of the single-call answer.
    std::string id;
    Direction direction;
    Kind kind;
    /// The other party's number.
    json::Nullable<std::string> number;
    json::Nullable<std::string> businessNumber;
    json::Nullable<std::string> name;
    std::string startedAt;
    json::Nullable<std::string> answeredAt;
    json::Nullable<std::string> endedAt;
    json::Nullable<AnsweredBy> answeredBy;
    /// Free text; there is no list of outcomes.
    json::Nullable<std::string> outcome;
    json::Nullable<std::int64_t> talkSeconds;
    /// Seconds the assistant spent on the call.
    json::Nullable<std::int64_t> aiSeconds;
    bool hasVoicemail;
    /// Listened to.
    bool heard;
    json::Nullable<std::string> summary;
    /// The conversation thread the call belongs to.
    json::Nullable<std::string> threadId;
    bool emergency;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (),
                      (id, direction, kind, number, businessNumber, name, startedAt, answeredAt, endedAt,
                       answeredBy, outcome, talkSeconds, aiSeconds, hasVoicemail, heard, summary, threadId,
                       emergency))

} // namespace phone_call

struct PhoneCallsResponse {
    using Call = phone_call::Record;

    /// One bad call fails the whole page.
    std::vector<Call> calls;
    json::Nullable<std::string> nextCursor;
    /// The zone of the call times.
    std::string timeZone;
    /// The business's phone line is open.
    bool lineOpen;

    bool operator==(const PhoneCallsResponse&) const = default;
};

/// One call: the list's call record, then what only the single call carries.
struct PhoneCallResponse : phone_call::Record {
    struct Customer {
        std::string id;
        json::Nullable<std::string> name;

        bool operator==(const Customer&) const = default;
    };

    /// The message left on the call. The recording's address and its expiry are left out when absent.
    struct Voicemail {
        std::int64_t seconds;
        json::Nullable<std::string> transcript;
        json::Nullable<std::string> language;
        /// A recording is available.
        bool audio;
        bool expired;
        bool heard;
        std::optional<std::string> audioUrl;
        std::optional<std::string> audioExpiresAt;

        bool operator==(const Voicemail&) const = default;
    };

    std::string timeZone;
    json::Nullable<std::string> answeredByName;
    json::Nullable<Customer> customer;
    json::Nullable<std::string> messageId;
    json::Nullable<Voicemail> voicemail;
    /// In order; may be empty.
    std::vector<std::string> notes;

    bool operator==(const PhoneCallResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(PhoneCallsQuery, (), (filter, q, cursor, limit))
BOOST_DESCRIBE_STRUCT(PhoneCallsResponse, (), (calls, nextCursor, timeZone, lineOpen))
BOOST_DESCRIBE_STRUCT(PhoneCallResponse::Customer, (), (id, name))
BOOST_DESCRIBE_STRUCT(PhoneCallResponse::Voicemail, (),
                      (seconds, transcript, language, audio, expired, heard, audioUrl, audioExpiresAt))
BOOST_DESCRIBE_STRUCT(PhoneCallResponse, (phone_call::Record),
                      (timeZone, answeredByName, customer, messageId, voicemail, notes))

} // namespace tandro
