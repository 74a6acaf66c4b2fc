#pragma once

#include "api/wire/assistant/answer_card.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The events of the assistant's answer streams, one per server-sent frame, by "event". Each frame reaches
// the union as {"event": its name, "data": its data}. The ask stream and the re-attached stream carry the
// same events; their unions are separate types over the cases declared here.

namespace tandro::assistant_wire {

namespace stream_event {

// Every case holds its tag in `event` beside its payload in `data`. Absent optionals are left out, except in
// the allowance's data.

struct Asked {
    struct DataValue {
        std::string turnId;
        std::string conversationId;
        std::string questionId;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Asked&) const = default;
};

struct Start {
    struct DataValue {
        std::string turnId;
        std::string conversationId;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Start&) const = default;
};

struct Text {
    struct DataValue {
        std::string turnId;
        /// The next piece of the reply's text.
        std::string delta;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Text&) const = default;
};

struct TextEnd {
    struct DataValue {
        std::string turnId;
        bool interim;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const TextEnd&) const = default;
};

struct Tools {
    struct DataValue {
        struct Chip {
            std::string name;
            std::string label;

            bool operator==(const Chip&) const = default;
        };

        std::string turnId;
        /// May be empty, never missing.
        std::vector<Chip> chips;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Tools&) const = default;
};

struct Card {
    struct DataValue {
        using Card = assistant_wire::Card;

        std::string turnId;
        Card card;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Card&) const = default;
};

struct Open {
    struct DataValue {
        struct Zone : json::OpenString<Zone> {
            using OpenString::OpenString;
            static constexpr Constant app{"app"};
            static constexpr Constant website{"website"};
            static constexpr std::array known{app, website};
        };

        std::string turnId;
        std::string href;
        Zone zone;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Open&) const = default;
};

struct Point {
    struct DataValue {
        std::string turnId;
        std::string target;
        std::string label;
        std::optional<std::string> href;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Point&) const = default;
};

struct Notice {
    struct DataValue {
        std::string turnId;
        std::string code;
        std::string text;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Notice&) const = default;
};

struct Allowance {
    /// No turn id here; `left` and `warn` are written as null when absent.
    struct DataValue {
        /// A fraction here, unlike the whole number of the status answer.
        double usedShare;
        json::Nullable<std::int64_t> left;
        /// A percentage of the allowance used; any finite number.
        json::Nullable<double> warn;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Allowance&) const = default;
};

struct Done {
    struct DataValue {
        std::string turnId;
        /// The stored reply message, as reports name it.
        std::string replyId;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Done&) const = default;
};

struct ErrorValue {
    struct DataValue {
        std::string turnId;
        std::string code;
        std::string message;

        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const ErrorValue&) const = default;
};

struct Reset {
    /// Reads from any JSON value, the key itself being required; written as {}.
    struct DataValue {
        bool operator==(const DataValue&) const = default;
    };

    std::string event;
    DataValue data;

    bool operator==(const Reset&) const = default;
};

BOOST_DESCRIBE_STRUCT(Asked::DataValue, (), (turnId, conversationId, questionId))
BOOST_DESCRIBE_STRUCT(Asked, (), (event, data))
BOOST_DESCRIBE_STRUCT(Start::DataValue, (), (turnId, conversationId))
BOOST_DESCRIBE_STRUCT(Start, (), (event, data))
BOOST_DESCRIBE_STRUCT(Text::DataValue, (), (turnId, delta))
BOOST_DESCRIBE_STRUCT(Text, (), (event, data))
BOOST_DESCRIBE_STRUCT(TextEnd::DataValue, (), (turnId, interim))
BOOST_DESCRIBE_STRUCT(TextEnd, (), (event, data))
BOOST_DESCRIBE_STRUCT(Tools::DataValue::Chip, (), (name, label))
BOOST_DESCRIBE_STRUCT(Tools::DataValue, (), (turnId, chips))
BOOST_DESCRIBE_STRUCT(Tools, (), (event, data))
BOOST_DESCRIBE_STRUCT(Card::DataValue, (), (turnId, card))
BOOST_DESCRIBE_STRUCT(Card, (), (event, data))
BOOST_DESCRIBE_STRUCT(Open::DataValue, (), (turnId, href, zone))
BOOST_DESCRIBE_STRUCT(Open, (), (event, data))
BOOST_DESCRIBE_STRUCT(Point::DataValue, (), (turnId, target, label, href))
BOOST_DESCRIBE_STRUCT(Point, (), (event, data))
BOOST_DESCRIBE_STRUCT(Notice::DataValue, (), (turnId, code, text))
BOOST_DESCRIBE_STRUCT(Notice, (), (event, data))
BOOST_DESCRIBE_STRUCT(Allowance::DataValue, (), (usedShare, left, warn))
BOOST_DESCRIBE_STRUCT(Allowance, (), (event, data))
BOOST_DESCRIBE_STRUCT(Done::DataValue, (), (turnId, replyId))
BOOST_DESCRIBE_STRUCT(Done, (), (event, data))
BOOST_DESCRIBE_STRUCT(ErrorValue::DataValue, (), (turnId, code, message))
BOOST_DESCRIBE_STRUCT(ErrorValue, (), (event, data))
BOOST_DESCRIBE_STRUCT(Reset::DataValue, (), ())
BOOST_DESCRIBE_STRUCT(Reset, (), (event, data))

} // namespace stream_event

/// The thirteen events, compared exactly in this order; a known tag with a bad payload fails the event (the
/// stream skips it), anything else is kept whole as `Unknown`.
struct StreamEvents
    : json::TaggedUnion<
          "event", json::Case<"asked", stream_event::Asked>, json::Case<"start", stream_event::Start>,
          json::Case<"text", stream_event::Text>, json::Case<"text_end", stream_event::TextEnd>,
          json::Case<"tools", stream_event::Tools>, json::Case<"card", stream_event::Card>,
          json::Case<"open", stream_event::Open>, json::Case<"point", stream_event::Point>,
          json::Case<"notice", stream_event::Notice>, json::Case<"allowance", stream_event::Allowance>,
          json::Case<"done", stream_event::Done>, json::Case<"error", stream_event::ErrorValue>,
          json::Case<"reset", stream_event::Reset>> {
    using TaggedUnion::TaggedUnion;
    using Asked = stream_event::Asked;
    using Start = stream_event::Start;
    using Text = stream_event::Text;
    using TextEnd = stream_event::TextEnd;
    using Tools = stream_event::Tools;
    using Card = stream_event::Card;
    using Open = stream_event::Open;
    using Point = stream_event::Point;
    using Notice = stream_event::Notice;
    using Allowance = stream_event::Allowance;
    using Done = stream_event::Done;
    using ErrorValue = stream_event::ErrorValue;
    using Reset = stream_event::Reset;
};

} // namespace tandro::assistant_wire

namespace tandro {

/// One event of the streamed answer to a question.
struct AssistantAskStreamEvent : assistant_wire::StreamEvents {
    using StreamEvents::StreamEvents;
};

/// One event of the re-attached stream of a conversation: the same events, as a type of its own.
struct AssistantStreamEvent : assistant_wire::StreamEvents {
    using StreamEvents::StreamEvents;
};

} // namespace tandro
