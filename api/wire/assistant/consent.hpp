#pragma once

#include "base/json/json.hpp"

#include <array>
#include <string>
#include <vector>

// The person's consent to the assistant's outside AI providers, with the disclosure it is given for.

namespace tandro {

namespace assistant_wire {

// The read and the save answer with this same form.

/// The person's standing. The two acceptance fields are written as null when absent.
struct Consent {
    /// The current disclosure version; a save echoes it unchanged.
    std::string version;
    /// The service's verdict on the current version.
    bool accepted;
    json::Nullable<std::string> acceptedAt;
    json::Nullable<std::string> acceptedVersion;

    bool operator==(const Consent&) const = default;
};

struct Disclosure {
    /// One outside provider.
    struct Provider {
        struct Purpose : json::OpenString<Purpose> {
            using OpenString::OpenString;
            static constexpr Constant answers{"answers"};
            static constexpr Constant voice{"voice"};
            static constexpr std::array known{answers, voice};
        };

        std::string id;
        std::string name;
        Purpose purpose;
        std::string does;
        /// What is sent to it.
        std::vector<std::string> sends;
        std::string where;
        /// Whether it trains on the data.
        bool trains;
        std::string privacyUrl;

        bool operator==(const Provider&) const = default;
    };

    std::string title;
    std::string lead;
    std::vector<Provider> providers;
    std::vector<std::string> points;
    /// How to withdraw consent.
    std::string revoke;
    std::string privacyUrl;
    /// The wording of the two choices.
    std::string accept;
    std::string decline;

    bool operator==(const Disclosure&) const = default;
};

BOOST_DESCRIBE_STRUCT(Consent, (), (version, accepted, acceptedAt, acceptedVersion))
BOOST_DESCRIBE_STRUCT(Disclosure::Provider, (), (id, name, purpose, does, sends, where, trains, privacyUrl))
BOOST_DESCRIBE_STRUCT(Disclosure, (), (title, lead, providers, points, revoke, privacyUrl, accept, decline))

} // namespace assistant_wire

struct AssistantConsentResponse {
    using Consent = assistant_wire::Consent;
    using Disclosure = assistant_wire::Disclosure;

    Consent consent;
    Disclosure disclosure;

    bool operator==(const AssistantConsentResponse&) const = default;
};

struct AssistantConsentSaveBody {
    /// The version of the disclosure shown, for agreeing and for taking the agreement back alike.
    std::string version;
    bool accepted;

    bool operator==(const AssistantConsentSaveBody&) const = default;
};

struct AssistantConsentSaveResponse {
    using Consent = assistant_wire::Consent;
    using Disclosure = assistant_wire::Disclosure;

    Consent consent;
    Disclosure disclosure;

    bool operator==(const AssistantConsentSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantConsentResponse, (), (consent, disclosure))
BOOST_DESCRIBE_STRUCT(AssistantConsentSaveBody, (), (version, accepted))
BOOST_DESCRIBE_STRUCT(AssistantConsentSaveResponse, (), (consent, disclosure))

} // namespace tandro
