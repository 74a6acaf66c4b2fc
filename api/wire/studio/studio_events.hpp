/*
 * Types the payloads of the studio's live stream and ties each to its tag. The tag under "event"
 * picks a wire::EventRecord, whose "data" is one of the small structs below, or studio::Budget for
 * "budget". Several of the structs only put a shared studio type under one named key. A new event
 * therefore touches four places: its data struct, the Boost description, a case in the union and
 * the matching alias.
 */
#pragma once

#include "api/wire/common/event_record.hpp"
#include "api/wire/studio/studio_messages.hpp"
#include "api/wire/studio/studio_runner.hpp"
#include "api/wire/studio/studio_sites.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>

// The events of the studio's live stream: a union on "event" of twelve records {event, data}. A tag that
// matches none of them keeps the whole value; a matched tag whose record does not fit is an error.

namespace tandro {

namespace studio_event {

// Carries a whole studio::Runner, where QueuedData below carries only the runner's queued count.
struct SnapshotData {
    using State = studio::Runner;

    State state;

    bool operator==(const SnapshotData&) const = default;
};

/// Reads nothing: any value under "data" is taken; written as {}.
struct ResetData {
    // With no members to compare, two resets are equal whatever was under "data" when they were
    // read.
    bool operator==(const ResetData&) const = default;
};

struct RunData {
    using Run = studio::Run;

    Run run;

    bool operator==(const RunData&) const = default;
};

// Null is a value with a meaning here, so it is written out as {"turn": null} and the key is not
// dropped.
struct TurnData {
    using Turn = studio::Turn;

    /// None when no turn is open.
    json::Nullable<Turn> turn;

    bool operator==(const TurnData&) const = default;
};

// The text is tied to its run by id alone; the run itself travels in RunData.
struct TypingData {
    std::string runId;
    std::string text;

    bool operator==(const TypingData&) const = default;
};

struct MessageData {
    using Message = studio::Message;

    Message message;

    bool operator==(const MessageData&) const = default;
};

struct VersionData {
    using Version = studio::Version;

    Version version;

    bool operator==(const VersionData&) const = default;
};

// As with the turn, an absent dev is written as {"dev": null}.
struct DevData {
    using Dev = studio::Dev;

    json::Nullable<Dev> dev;

    bool operator==(const DevData&) const = default;
};

struct QueuedData {
    /// The runner's new queued count.
    std::int64_t queued;

    bool operator==(const QueuedData&) const = default;
};

struct FactsData {
    /// The site's name.
    std::string name;

    bool operator==(const FactsData&) const = default;
};

struct IdleData {
    struct Reason : json::OpenString<Reason> {
        using OpenString::OpenString;
        static constexpr Constant quiet{"quiet"};
        static constexpr Constant paused{"paused"};
        // A new reason needs both its constant and an entry here; the array's size follows from
        // the entries.
        static constexpr std::array known{quiet, paused};
    };

    Reason reason;

    bool operator==(const IdleData&) const = default;
};

// The macro has to stand in the namespace of the struct it describes, hence inside studio_event. A
// field missing from its list still compiles and still counts in operator==, but code that walks
// the description does not see it.
BOOST_DESCRIBE_STRUCT(SnapshotData, (), (state))
BOOST_DESCRIBE_STRUCT(ResetData, (), ())
BOOST_DESCRIBE_STRUCT(RunData, (), (run))
BOOST_DESCRIBE_STRUCT(TurnData, (), (turn))
BOOST_DESCRIBE_STRUCT(TypingData, (), (runId, text))
BOOST_DESCRIBE_STRUCT(MessageData, (), (message))
BOOST_DESCRIBE_STRUCT(VersionData, (), (version))
BOOST_DESCRIBE_STRUCT(DevData, (), (dev))
BOOST_DESCRIBE_STRUCT(QueuedData, (), (queued))
BOOST_DESCRIBE_STRUCT(FactsData, (), (name))
BOOST_DESCRIBE_STRUCT(IdleData, (), (reason))

} // namespace studio_event

// For example, {"event": "queued", "data": {"queued": 3}} matches the "queued" case and becomes an
// EventRecord<QueuedData> whose data.queued is 3. "budget" is the one case that uses a shared
// studio type directly, without a struct from studio_event. The aliases repeat the record types of
// the cases, so a payload changed in a case must be changed in its alias too.
struct StudioEventsEvent
    : json::TaggedUnion<"event", json::Case<"snapshot", wire::EventRecord<studio_event::SnapshotData>>,
                        json::Case<"reset", wire::EventRecord<studio_event::ResetData>>,
                        json::Case<"run", wire::EventRecord<studio_event::RunData>>,
                        json::Case<"turn", wire::EventRecord<studio_event::TurnData>>,
                        json::Case<"typing", wire::EventRecord<studio_event::TypingData>>,
                        json::Case<"message", wire::EventRecord<studio_event::MessageData>>,
                        json::Case<"version", wire::EventRecord<studio_event::VersionData>>,
                        json::Case<"dev", wire::EventRecord<studio_event::DevData>>,
                        json::Case<"queued", wire::EventRecord<studio_event::QueuedData>>,
                        json::Case<"facts", wire::EventRecord<studio_event::FactsData>>,
                        json::Case<"budget", wire::EventRecord<studio::Budget>>,
                        json::Case<"idle", wire::EventRecord<studio_event::IdleData>>> {
    using TaggedUnion::TaggedUnion;
    using Snapshot = wire::EventRecord<studio_event::SnapshotData>;
    using Reset = wire::EventRecord<studio_event::ResetData>;
    using Run = wire::EventRecord<studio_event::RunData>;
    using Turn = wire::EventRecord<studio_event::TurnData>;
    using Typing = wire::EventRecord<studio_event::TypingData>;
    using Message = wire::EventRecord<studio_event::MessageData>;
    using Version = wire::EventRecord<studio_event::VersionData>;
    using Dev = wire::EventRecord<studio_event::DevData>;
    using Queued = wire::EventRecord<studio_event::QueuedData>;
    using Facts = wire::EventRecord<studio_event::FactsData>;
    using Budget = wire::EventRecord<studio::Budget>;
    using Idle = wire::EventRecord<studio_event::IdleData>;
};

} // namespace tandro
