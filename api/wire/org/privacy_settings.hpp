#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How long the service keeps the business's data, and the two switches of each of its websites.

namespace tandro {

namespace privacy_settings {

/// How long each kind of data is kept; read-only for the client.
struct Keep {
    std::int64_t salesYears;
    std::int64_t inboxYears;
    std::int64_t textsDays;
    /// Days the account is kept after the person deletes it.
    std::int64_t accountDays;

    bool operator==(const Keep&) const = default;
};

struct Site {
    /// Whether visitors are counted; readers take "on" and "setting_up" as the switch on, anything else off.
    struct Analytics : json::OpenString<Analytics> {
        using OpenString::OpenString;
        static constexpr Constant on{"on"};
        static constexpr Constant off{"off"};
        static constexpr Constant settingUp{"setting_up"};
        static constexpr Constant later{"later"};
        static constexpr std::array known{on, off, settingUp, later};
    };

    /// The `siteId` of a save.
    std::string id;
    std::string name;
    json::Nullable<std::string> host;
    Analytics analytics;
    /// AI companies may learn from the site.
    bool aiTraining;

    bool operator==(const Site&) const = default;
};

/// The settings, read and saved alike.
struct Record {
    using Keep = privacy_settings::Keep;
    using Site = privacy_settings::Site;

    Keep keep;
    bool canDownload;
    /// The person may change the site switches.
    bool canChange;
    std::vector<Site> sites;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Keep, (), (salesYears, inboxYears, textsDays, accountDays))
BOOST_DESCRIBE_STRUCT(Site, (), (id, name, host, analytics, aiTraining))
BOOST_DESCRIBE_STRUCT(Record, (), (keep, canDownload, canChange, sites))

} // namespace privacy_settings

struct PrivacySettingsResponse : privacy_settings::Record {
    bool operator==(const PrivacySettingsResponse&) const = default;
};

/// A change of one site's switches; what is left out stays. Visitor counting travels as a boolean here.
struct PrivacySiteSaveBody {
    std::optional<bool> analytics;
    std::optional<bool> aiTraining;

    bool operator==(const PrivacySiteSaveBody&) const = default;
};

/// The whole settings after the change, every site included.
struct PrivacySiteSaveResponse : privacy_settings::Record {
    bool operator==(const PrivacySiteSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(PrivacySettingsResponse, (privacy_settings::Record), ())
BOOST_DESCRIBE_STRUCT(PrivacySiteSaveBody, (), (analytics, aiTraining))
BOOST_DESCRIBE_STRUCT(PrivacySiteSaveResponse, (privacy_settings::Record), ())

} // namespace tandro
