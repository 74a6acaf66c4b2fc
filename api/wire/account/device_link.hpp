#pragma once

#include "api/wire/account/code_passkey_sign_in.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Signing a computer in with the phone (device link), signing out, and handoff links to the web app.

namespace tandro {

/// Asks for a new device link; writes {} and reads from any JSON.
struct DeviceLinkStartBody {
    bool operator==(const DeviceLinkStartBody&) const = default;
};

struct DeviceLinkStartResponse {
    /// The approving device reads and answers the request under this code.
    std::string code;
    /// Shown as a QR code.
    std::string url;
    std::string pollToken;
    std::string expiresAt;
    std::int64_t pollSeconds;

    bool operator==(const DeviceLinkStartResponse&) const = default;
};

struct DeviceLinkPollBody {
    std::string pollToken;

    bool operator==(const DeviceLinkPollBody&) const = default;
};

struct DeviceLinkPollResponse {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant waiting{"waiting"};
        static constexpr Constant approved{"approved"};
        static constexpr Constant denied{"denied"};
        static constexpr Constant expired{"expired"};
        static constexpr std::array known{waiting, approved, denied, expired};
    };
    using SignIn = SignedInAnswer;

    Status status;
    /// Present once the link is approved (not tied to the status); left out when absent. A present but
    /// incomplete answer fails the whole poll answer.
    std::optional<SignIn> signIn;

    bool operator==(const DeviceLinkPollResponse&) const = default;
};

/// A computer's sign-in request as the approving device sees it.
struct DeviceLinkResponse {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant waiting{"waiting"};
        static constexpr Constant approved{"approved"};
        static constexpr Constant denied{"denied"};
        static constexpr std::array known{waiting, approved, denied};
    };

    std::string device;
    /// Always written, as null when absent.
    json::Nullable<std::string> place;
    bool sameNetwork;
    Status status;
    std::string expiresAt;

    bool operator==(const DeviceLinkResponse&) const = default;
};

struct DeviceLinkAnswerBody {
    /// True approves the request, false refuses it.
    bool approve;

    bool operator==(const DeviceLinkAnswerBody&) const = default;
};

struct DeviceLinkAnswerResponse {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant approved{"approved"};
        static constexpr Constant denied{"denied"};
        static constexpr std::array known{approved, denied};
    };

    Status status;

    bool operator==(const DeviceLinkAnswerResponse&) const = default;
};

struct SignOutQuery {
    struct Scope : json::OpenString<Scope> {
        using OpenString::OpenString;
        static constexpr Constant this_{"this"};
        static constexpr Constant everywhere{"everywhere"};
        static constexpr std::array known{this_, everywhere};
    };

    /// Left out when absent, so no query item.
    std::optional<Scope> scope;

    bool operator==(const SignOutQuery&) const = default;
};

struct SignOutResponse {
    /// The service's count of the sessions it ended (a number, unlike a single device's sign-out).
    std::int64_t signedOut;

    bool operator==(const SignOutResponse&) const = default;
};

struct HandoffBody {
    std::string to;
    std::optional<std::string> path;
    std::optional<std::string> orgId;

    bool operator==(const HandoffBody&) const = default;
};

struct HandoffResponse {
    std::string url;
    std::string expiresAt;

    bool operator==(const HandoffResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(DeviceLinkStartBody, (), ())
BOOST_DESCRIBE_STRUCT(DeviceLinkStartResponse, (), (code, url, pollToken, expiresAt, pollSeconds))
BOOST_DESCRIBE_STRUCT(DeviceLinkPollBody, (), (pollToken))
BOOST_DESCRIBE_STRUCT(DeviceLinkPollResponse, (), (status, signIn))
BOOST_DESCRIBE_STRUCT(DeviceLinkResponse, (), (device, place, sameNetwork, status, expiresAt))
BOOST_DESCRIBE_STRUCT(DeviceLinkAnswerBody, (), (approve))
BOOST_DESCRIBE_STRUCT(DeviceLinkAnswerResponse, (), (status))
BOOST_DESCRIBE_STRUCT(SignOutQuery, (), (scope))
BOOST_DESCRIBE_STRUCT(SignOutResponse, (), (signedOut))
BOOST_DESCRIBE_STRUCT(HandoffBody, (), (to, path, orgId))
BOOST_DESCRIBE_STRUCT(HandoffResponse, (), (url, expiresAt))

} // namespace tandro
