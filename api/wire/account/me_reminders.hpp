#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The reminders and promises of the personal space: listing, reading one out of typed text, adding, changing
// (done, a new time, nudged), editing and deleting.

namespace tandro {

namespace me_reminder {

/// Whether a reminder is a promise the person made or one made to them; the same in every reminder type.
struct Promise : json::OpenString<Promise> {
    using OpenString::OpenString;
    static constexpr Constant iOwe{"i_owe"};
    static constexpr Constant owed{"owed"};
    static constexpr std::array known{iOwe, owed};
};

/// The reminder record, carried alike by the list, add, change and edit answers. Absent optionals are written
/// as null.
struct Record {
    using Promise = me_reminder::Promise;
    /// Where the reminder came from.
    struct Origin : json::OpenString<Origin> {
        using OpenString::OpenString;
        static constexpr Constant typed{"typed"};
        static constexpr Constant ask{"ask"};
        static constexpr Constant note{"note"};
        static constexpr Constant call{"call"};
        static constexpr Constant email{"email"};
        static constexpr Constant letKnow{"let_know"};
        static constexpr std::array known{typed, ask, note, call, email, letKnow};
    };

    std::string id;
    std::string text;
    /// Required also for a someday reminder.
    std::string dueAt;
    bool someday;
    json::Nullable<Promise> promise;
    /// The other party of the promise.
    json::Nullable<std::string> person;
    Origin origin;
    bool notify;
    json::Nullable<std::string> doneAt;
    json::Nullable<std::string> nudgedAt;
    std::string createdAt;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (),
                      (id, text, dueAt, someday, promise, person, origin, notify, doneAt, nudgedAt,
                       createdAt))

} // namespace me_reminder

struct MeReminderListResponse {
    using Reminder = me_reminder::Record;

    std::vector<Reminder> reminders;

    bool operator==(const MeReminderListResponse&) const = default;
};

/// Text to read a reminder out of.
struct MeReminderReadBody {
    std::string text;
    std::optional<std::string> timeZone;

    bool operator==(const MeReminderReadBody&) const = default;
};

/// The service's reading of that text; absent optionals are written as null.
struct MeReminderReadResponse {
    using Promise = me_reminder::Promise;

    std::string text;
    json::Nullable<std::string> at;
    /// The text gave no day.
    bool someday;
    bool timeGiven;
    json::Nullable<Promise> promise;
    json::Nullable<std::string> person;

    bool operator==(const MeReminderReadResponse&) const = default;
};

struct MeReminderAddBody {
    using Promise = me_reminder::Promise;
    /// The origins a client may give when adding (any other text is still carried).
    struct Origin : json::OpenString<Origin> {
        using OpenString::OpenString;
        static constexpr Constant typed{"typed"};
        static constexpr Constant note{"note"};
        static constexpr std::array known{typed, note};
    };

    std::string text;
    std::optional<std::string> timeZone;
    std::optional<std::string> at;
    std::optional<Promise> promise;
    std::optional<std::string> person;
    std::optional<bool> notify;
    std::optional<Origin> origin;

    bool operator==(const MeReminderAddBody&) const = default;
};

struct MeReminderAddResponse {
    using Reminder = me_reminder::Record;

    Reminder reminder;

    bool operator==(const MeReminderAddResponse&) const = default;
};

namespace me_reminder_change {

/// Marks the reminder done or not done.
struct Variant1 {
    bool done;

    bool operator==(const Variant1&) const = default;
};

/// Moves the reminder to this time.
struct Variant2 {
    std::string at;

    bool operator==(const Variant2&) const = default;
};

struct Variant3 {
    bool nudged;

    bool operator==(const Variant3&) const = default;
};

BOOST_DESCRIBE_STRUCT(Variant1, (), (done))
BOOST_DESCRIBE_STRUCT(Variant2, (), (at))
BOOST_DESCRIBE_STRUCT(Variant3, (), (nudged))

} // namespace me_reminder_change

/// One change to a reminder, told apart by which key it holds ("done", then "at", then "nudged").
struct MeReminderChangeBody : json::UntaggedUnion<me_reminder_change::Variant1, me_reminder_change::Variant2,
                                                  me_reminder_change::Variant3> {
    using UntaggedUnion::UntaggedUnion;
    using Variant1 = me_reminder_change::Variant1;
    using Variant2 = me_reminder_change::Variant2;
    using Variant3 = me_reminder_change::Variant3;
};

struct MeReminderChangeResponse {
    using Reminder = me_reminder::Record;

    Reminder reminder;

    bool operator==(const MeReminderChangeResponse&) const = default;
};

/// Every field optional and left out when absent. The time is `dueAt` here, `at` in the add and change
/// bodies.
struct MeReminderEditBody {
    using Promise = me_reminder::Promise;

    std::optional<std::string> text;
    std::optional<std::string> dueAt;
    std::optional<Promise> promise;
    std::optional<std::string> person;
    std::optional<bool> notify;

    bool operator==(const MeReminderEditBody&) const = default;
};

struct MeReminderEditResponse {
    using Reminder = me_reminder::Record;

    Reminder reminder;

    bool operator==(const MeReminderEditResponse&) const = default;
};

struct MeReminderDeleteResponse {
    bool deleted;

    bool operator==(const MeReminderDeleteResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(MeReminderListResponse, (), (reminders))
BOOST_DESCRIBE_STRUCT(MeReminderReadBody, (), (text, timeZone))
BOOST_DESCRIBE_STRUCT(MeReminderReadResponse, (), (text, at, someday, timeGiven, promise, person))
BOOST_DESCRIBE_STRUCT(MeReminderAddBody, (), (text, timeZone, at, promise, person, notify, origin))
BOOST_DESCRIBE_STRUCT(MeReminderAddResponse, (), (reminder))
BOOST_DESCRIBE_STRUCT(MeReminderChangeResponse, (), (reminder))
BOOST_DESCRIBE_STRUCT(MeReminderEditBody, (), (text, dueAt, promise, person, notify))
BOOST_DESCRIBE_STRUCT(MeReminderEditResponse, (), (reminder))
BOOST_DESCRIBE_STRUCT(MeReminderDeleteResponse, (), (deleted))

} // namespace tandro
