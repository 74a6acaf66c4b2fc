#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Deleting the person's own account: where a deletion stands and what is in its way, asking for it, taking it
// back.

namespace tandro {

namespace account_deletion {

struct None {
    std::string status;

    bool operator==(const None&) const = default;
};

/// A scheduled deletion.
struct Scheduled {
    /// The tag as received.
    std::string status;
    std::string requestedAt;
    std::string eraseAt;

    bool operator==(const Scheduled&) const = default;
};

/// Whether a deletion is scheduled, by "status". The status and the cancel answers carry this same union.
struct Deletion : json::TaggedUnion<"status", json::Case<"none", account_deletion::None>,
                                    json::Case<"scheduled", account_deletion::Scheduled>> {
    using TaggedUnion::TaggedUnion;
    using None = account_deletion::None;
    using Scheduled = account_deletion::Scheduled;
};

BOOST_DESCRIBE_STRUCT(None, (), (status))
BOOST_DESCRIBE_STRUCT(Scheduled, (), (status, requestedAt, eraseAt))

} // namespace account_deletion

namespace deletion_blocker {

struct Staff {
    std::string kind;
    std::string message;

    bool operator==(const Staff&) const = default;
};

/// The person owns a business (with others in it, or with orders).
struct Owner {
    std::string kind;
    std::string orgId;
    std::string name;
    std::int64_t others;
    std::int64_t orders;
    std::string message;

    bool operator==(const Owner&) const = default;
};

/// A business is being handed to or from the person.
struct Transfer {
    struct Direction : json::OpenString<Direction> {
        using OpenString::OpenString;
        static constexpr Constant to{"to"};
        static constexpr Constant from{"from"};
        static constexpr std::array known{to, from};
    };

    std::string kind;
    std::string orgId;
    std::string name;
    Direction direction;
    std::string message;

    bool operator==(const Transfer&) const = default;
};

/// The person hosts upcoming bookings.
struct Host {
    std::string kind;
    std::int64_t upcoming;
    std::string message;

    bool operator==(const Host&) const = default;
};

struct DemoAccount {
    std::string kind;
    std::string message;

    bool operator==(const DemoAccount&) const = default;
};

BOOST_DESCRIBE_STRUCT(Staff, (), (kind, message))
BOOST_DESCRIBE_STRUCT(Owner, (), (kind, orgId, name, others, orders, message))
BOOST_DESCRIBE_STRUCT(Transfer, (), (kind, orgId, name, direction, message))
BOOST_DESCRIBE_STRUCT(Host, (), (kind, upcoming, message))
BOOST_DESCRIBE_STRUCT(DemoAccount, (), (kind, message))

} // namespace deletion_blocker

struct DeletionStatusResponse {
    using Deletion = account_deletion::Deletion;
    /// One thing in the way of a deletion, by "kind".
    struct Blocker : json::TaggedUnion<"kind", json::Case<"staff", deletion_blocker::Staff>,
                                       json::Case<"owner", deletion_blocker::Owner>,
                                       json::Case<"transfer", deletion_blocker::Transfer>,
                                       json::Case<"host", deletion_blocker::Host>,
                                       json::Case<"demo_account", deletion_blocker::DemoAccount>> {
        using TaggedUnion::TaggedUnion;
        using Staff = deletion_blocker::Staff;
        using Owner = deletion_blocker::Owner;
        using Transfer = deletion_blocker::Transfer;
        using Host = deletion_blocker::Host;
        using DemoAccount = deletion_blocker::DemoAccount;
    };

    Deletion deletion;
    std::vector<Blocker> blockers;
    bool canRequest;
    /// A fresh sign-in is needed before asking.
    bool reauthRequired;
    std::int64_t graceDays;
    /// When the account would be erased if asked for now.
    std::string eraseAtIfRequested;

    bool operator==(const DeletionStatusResponse&) const = default;
};

/// Asks for the deletion; writes {} and reads from any JSON.
struct RequestDeletionBody {
    bool operator==(const RequestDeletionBody&) const = default;
};

struct RequestDeletionResponse {
    /// A plain record here, not a union.
    using Deletion = account_deletion::Scheduled;

    Deletion deletion;
    bool signedOut;

    bool operator==(const RequestDeletionResponse&) const = default;
};

struct CancelDeletionResponse {
    using Deletion = account_deletion::Deletion;

    bool cancelled;
    Deletion deletion;

    bool operator==(const CancelDeletionResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(DeletionStatusResponse, (),
                      (deletion, blockers, canRequest, reauthRequired, graceDays, eraseAtIfRequested))
BOOST_DESCRIBE_STRUCT(RequestDeletionBody, (), ())
BOOST_DESCRIBE_STRUCT(RequestDeletionResponse, (), (deletion, signedOut))
BOOST_DESCRIBE_STRUCT(CancelDeletionResponse, (), (cancelled, deletion))

} // namespace tandro
