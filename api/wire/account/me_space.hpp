#pragma once

#include "api/wire/account/me_day.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The gate in front of the personal space (whether it is open, why not, how to open it) and the person's day.

namespace tandro {

namespace me_space {

/// The space with no gate in front of it.
struct Variant1 {
    bool open;
    /// Always written, as null when absent.
    json::Nullable<std::string> personalEmail;

    bool operator==(const Variant1&) const = default;
};

/// The gate: why the space waits for the person's own key and which ways of opening it are offered.
struct Variant2 {
    using Reason = me_day::Reason;
    struct OfferItem : json::OpenString<OfferItem> {
        using OpenString::OpenString;
        static constexpr Constant passkey{"passkey"};
        static constexpr Constant personalEmail{"personal_email"};
        static constexpr std::array known{passkey, personalEmail};
    };

    bool open;
    Reason reason;
    /// In the service's order.
    std::vector<OfferItem> offer;
    bool hasPasskey;
    json::Nullable<std::string> personalEmail;

    bool operator==(const Variant2&) const = default;
};

BOOST_DESCRIBE_STRUCT(Variant1, (), (open, personalEmail))
BOOST_DESCRIBE_STRUCT(Variant2, (), (open, reason, offer, hasPasskey, personalEmail))

} // namespace me_space

/// The state of the space. The gate is tried first: its keys include those of the open space.
struct MeSpaceResponse : json::UntaggedUnion<me_space::Variant1, me_space::Variant2> {
    using UntaggedUnion::UntaggedUnion;
    using Variant1 = me_space::Variant1;
    using Variant2 = me_space::Variant2;
    static constexpr std::array<std::size_t, 2> tryOrder{1, 0};
};

/// The state of the space after a code was confirmed; the same shapes as MeSpaceResponse, tried alike.
struct MeSpaceConfirmResponse : json::UntaggedUnion<me_space::Variant1, me_space::Variant2> {
    using UntaggedUnion::UntaggedUnion;
    using Variant1 = me_space::Variant1;
    using Variant2 = me_space::Variant2;
    static constexpr std::array<std::size_t, 2> tryOrder{1, 0};
};

struct MeSpaceCodeBody {
    /// The own address to send the code to; left out when absent.
    std::optional<std::string> email;

    bool operator==(const MeSpaceCodeBody&) const = default;
};

struct MeSpaceCodeResponse {
    std::string sentTo;

    bool operator==(const MeSpaceCodeResponse&) const = default;
};

struct MeSpaceConfirmBody {
    std::string code;

    bool operator==(const MeSpaceConfirmBody&) const = default;
};

struct MeTodayQuery {
    /// An IANA zone name; left out when absent, so no query item.
    std::optional<std::string> timeZone;

    bool operator==(const MeTodayQuery&) const = default;
};

/// The person's day, or why it is closed. A full day is tried first; anything less that still names a reason
/// is the closed day. Written so that the day overview's `me` part reads it key for key.
struct MeTodayResponse : json::UntaggedUnion<me_today::Variant1, me_today::Variant2> {
    using UntaggedUnion::UntaggedUnion;
    using Variant1 = me_today::Variant1;
    using Variant2 = me_today::Variant2;
};

BOOST_DESCRIBE_STRUCT(MeSpaceCodeBody, (), (email))
BOOST_DESCRIBE_STRUCT(MeSpaceCodeResponse, (), (sentTo))
BOOST_DESCRIBE_STRUCT(MeSpaceConfirmBody, (), (code))
BOOST_DESCRIBE_STRUCT(MeTodayQuery, (), (timeZone))

} // namespace tandro
