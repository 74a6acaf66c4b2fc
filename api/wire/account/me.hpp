#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Who is signed in, with which session and businesses, and on which devices.

namespace tandro {

struct MeResponse {
    struct User {
        std::string id;
        std::string name;
        std::string email;
        bool staff;
        bool needsTerms;

        bool operator==(const User&) const = default;
    };

    /// The session the request was made with.
    struct Session {
        std::string id;
        std::string expiresAt;
        std::string createdAt;

        bool operator==(const Session&) const = default;
    };

    /// One business of the person.
    struct Org {
        struct Role : json::OpenString<Role> {
            using OpenString::OpenString;
            static constexpr Constant owner{"owner"};
            static constexpr Constant admin{"admin"};
            static constexpr Constant manager{"manager"};
            static constexpr Constant editor{"editor"};
            static constexpr Constant bookkeeper{"bookkeeper"};
            static constexpr Constant cashier{"cashier"};
            static constexpr Constant member{"member"};
            static constexpr Constant orders{"orders"};
            static constexpr std::array known{owner,      admin,   manager, editor,
                                              bookkeeper, cashier, member,  orders};
        };

        std::string id;
        std::string name;
        Role role;
        bool demo;

        bool operator==(const Org&) const = default;
    };

    User user;
    Session session;
    /// In the service's order.
    std::vector<Org> orgs;
    bool demo;

    bool operator==(const MeResponse&) const = default;
};

struct SignedInDevicesResponse {
    /// One device on which the person is signed in.
    struct Device {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant phone{"phone"};
            static constexpr Constant tablet{"tablet"};
            static constexpr Constant computer{"computer"};
            static constexpr std::array known{phone, tablet, computer};
        };

        /// The device's sign-in session; signing it out takes this as `sessionId`.
        std::string id;
        std::string label;
        Kind kind;
        /// Always written, as null when absent.
        json::Nullable<std::string> place;
        std::string lastActiveAt;
        /// The device that made the request.
        bool current;

        bool operator==(const Device&) const = default;
    };

    std::vector<Device> devices;

    bool operator==(const SignedInDevicesResponse&) const = default;
};

struct SignedInDeviceSignOutResponse {
    /// Whether that device's session ended (a boolean, unlike the person's own sign-out).
    bool signedOut;

    bool operator==(const SignedInDeviceSignOutResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(MeResponse::User, (), (id, name, email, staff, needsTerms))
BOOST_DESCRIBE_STRUCT(MeResponse::Session, (), (id, expiresAt, createdAt))
BOOST_DESCRIBE_STRUCT(MeResponse::Org, (), (id, name, role, demo))
BOOST_DESCRIBE_STRUCT(MeResponse, (), (user, session, orgs, demo))
BOOST_DESCRIBE_STRUCT(SignedInDevicesResponse::Device, (), (id, label, kind, place, lastActiveAt, current))
BOOST_DESCRIBE_STRUCT(SignedInDevicesResponse, (), (devices))
BOOST_DESCRIBE_STRUCT(SignedInDeviceSignOutResponse, (), (signedOut))

} // namespace tandro
