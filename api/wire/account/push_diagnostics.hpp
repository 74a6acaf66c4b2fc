#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Registering a push token, removing it, a test notification, and the device's readiness report. The service
// speaks these with other kinds of clients too, hence the Android fields and other platforms.

namespace tandro {

/// One push token of this device; absent optionals are left out.
struct PushTokenBody {
    struct Platform : json::OpenString<Platform> {
        using OpenString::OpenString;
        static constexpr Constant android{"android"};
        static constexpr Constant ios{"ios"};
        static constexpr Constant macos{"macos"};
        static constexpr std::array known{android, ios, macos};
    };
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant alert{"alert"};
        static constexpr Constant voip{"voip"};
        static constexpr Constant liveActivity{"live_activity"};
        static constexpr Constant pushToStart{"push_to_start"};
        static constexpr std::array known{alert, voip, liveActivity, pushToStart};
    };
    struct Environment : json::OpenString<Environment> {
        using OpenString::OpenString;
        static constexpr Constant production{"production"};
        static constexpr Constant sandbox{"sandbox"};
        static constexpr std::array known{production, sandbox};
    };
    /// When notification previews show on the device.
    struct Previews : json::OpenString<Previews> {
        using OpenString::OpenString;
        static constexpr Constant always{"always"};
        static constexpr Constant whenUnlocked{"when_unlocked"};
        static constexpr Constant never{"never"};
        static constexpr std::array known{always, whenUnlocked, never};
    };

    Platform platform;
    /// As the platform's push service issued it, in text form.
    std::string token;
    std::optional<std::string> appVersion;
    std::optional<Kind> kind;
    std::optional<std::string> bundleId;
    std::optional<Environment> environment;
    /// The activity type name that goes with a live-activity token.
    std::optional<std::string> activityType;
    std::optional<std::string> locale;
    std::optional<Previews> previews;

    bool operator==(const PushTokenBody&) const = default;
};

struct PushTokenResponse {
    /// The service's id of the token; removing it takes this as `id`.
    std::string id;

    bool operator==(const PushTokenResponse&) const = default;
};

struct PushTokenDeleteResponse {
    bool removed;

    bool operator==(const PushTokenDeleteResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct PushTestBody {
    bool operator==(const PushTestBody&) const = default;
};

struct PushTestResponse {
    /// Which push platforms the service could use.
    struct Platforms {
        bool android;
        bool apple;

        bool operator==(const Platforms&) const = default;
    };

    std::int64_t sent;
    std::int64_t failed;
    std::int64_t removed;
    std::int64_t notOn;
    Platforms platforms;

    bool operator==(const PushTestResponse&) const = default;
};

/// The device's readiness report; absent optionals are left out.
struct DiagnosticsBody {
    bool ready;
    /// Why it is not ready, as text, in order.
    std::vector<std::string> reasons;
    std::optional<std::string> sdkReason;
    std::string androidRelease;
    std::int64_t sdkInt;
    std::optional<std::string> securityPatch;
    std::string appVersion;

    bool operator==(const DiagnosticsBody&) const = default;
};

struct DiagnosticsResponse {
    bool received;

    bool operator==(const DiagnosticsResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(PushTokenBody, (),
                      (platform, token, appVersion, kind, bundleId, environment, activityType, locale,
                       previews))
BOOST_DESCRIBE_STRUCT(PushTokenResponse, (), (id))
BOOST_DESCRIBE_STRUCT(PushTokenDeleteResponse, (), (removed))
BOOST_DESCRIBE_STRUCT(PushTestBody, (), ())
BOOST_DESCRIBE_STRUCT(PushTestResponse::Platforms, (), (android, apple))
BOOST_DESCRIBE_STRUCT(PushTestResponse, (), (sent, failed, removed, notOn, platforms))
BOOST_DESCRIBE_STRUCT(DiagnosticsBody, (),
                      (ready, reasons, sdkReason, androidRelease, sdkInt, securityPatch, appVersion))
BOOST_DESCRIBE_STRUCT(DiagnosticsResponse, (), (received))

} // namespace tandro
