#pragma once

#include "api/wire/account/me.hpp"
#include "api/wire/studio/studio_runner.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The business's websites in the studio: the person's studio view, the site list, one site with what the
// person may do, and starting a first site; with the version and live records other studio answers carry
// again. Every optional of an answer is written as null.

namespace tandro {

namespace studio {

/// One saved version of a website.
struct Version {
    /// Build state of the version.
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant building{"building"};
        static constexpr Constant ready{"ready"};
        static constexpr Constant failed{"failed"};
        static constexpr std::array known{building, ready, failed};
    };
    struct Check : json::OpenString<Check> {
        using OpenString::OpenString;
        static constexpr Constant pending{"pending"};
        static constexpr Constant passed{"passed"};
        static constexpr Constant failed{"failed"};
        static constexpr Constant skipped{"skipped"};
        static constexpr std::array known{pending, passed, failed, skipped};
    };
    /// What made the version.
    struct Source : json::OpenString<Source> {
        using OpenString::OpenString;
        static constexpr Constant build{"build"};
        static constexpr Constant chat{"chat"};
        static constexpr Constant restore{"restore"};
        static constexpr Constant edit{"edit"};
        static constexpr std::array known{build, chat, restore, edit};
    };

    std::string id;
    Status status;
    json::Nullable<Check> check;
    Source source;
    json::Nullable<std::string> message;
    json::Nullable<std::string> authorName;
    std::string createdAt;
    std::string previewUrl;
    bool live;
    bool wasLive;
    json::Nullable<std::string> parentId;

    bool operator==(const Version&) const = default;
};

/// Which version is published, and when.
struct Live {
    std::string versionId;
    std::string publishedAt;

    bool operator==(const Live&) const = default;
};

/// One website as listed.
struct Site {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant draft{"draft"};
        static constexpr Constant building{"building"};
        static constexpr Constant ready{"ready"};
        static constexpr Constant live{"live"};
        static constexpr Constant liveWithChanges{"live_with_changes"};
        static constexpr Constant offline{"offline"};
        static constexpr std::array known{draft, building, ready, live, liveWithChanges, offline};
    };
    using Latest = studio::Version;
    using Live = studio::Live;

    std::string id;
    std::string name;
    Status status;
    std::string mainHost;
    /// The free address under the service's own domain; may equal `mainHost`.
    std::string freeHost;
    json::Nullable<std::string> liveUrl;
    json::Nullable<Latest> latest;
    json::Nullable<Live> live;
    std::vector<std::string> languages;
    json::Nullable<std::string> thumbnail;
    std::string updatedAt;

    bool operator==(const Site&) const = default;
};

BOOST_DESCRIBE_STRUCT(Version, (),
                      (id, status, check, source, message, authorName, createdAt, previewUrl, live, wasLive,
                       parentId))
BOOST_DESCRIBE_STRUCT(Live, (), (versionId, publishedAt))
BOOST_DESCRIBE_STRUCT(Site, (),
                      (id, name, status, mainHost, freeHost, liveUrl, latest, live, languages, thumbnail,
                       updatedAt))

} // namespace studio

struct StudioMeResponse {
    struct User {
        std::string id;
        std::string name;
        std::string email;
        bool needsTerms;

        bool operator==(const User&) const = default;
    };
    struct Org {
        using Role = MeResponse::Org::Role;

        std::string id;
        std::string name;
        Role role;
        /// How many sites the organisation has.
        std::int64_t sites;

        bool operator==(const Org&) const = default;
    };

    User user;
    std::vector<Org> orgs;

    bool operator==(const StudioMeResponse&) const = default;
};

struct StudioSitesResponse {
    using Site = studio::Site;

    std::vector<Site> sites;

    bool operator==(const StudioSitesResponse&) const = default;
};

/// One site: the listed fields, then what the person may do and the studio's state.
struct StudioSiteResponse : studio::Site {
    struct Can {
        bool edit;
        bool publish;
        bool connectDomain;

        bool operator==(const Can&) const = default;
    };
    struct Features {
        bool contentPanel;
        bool sections;
        bool twoLanguages;
        bool shop;

        bool operator==(const Features&) const = default;
    };
    using Runner = studio::Runner;
    using Budget = studio::Budget;

    Can can;
    Features features;
    Runner runner;
    Budget budget;
    bool welcomeDone;

    bool operator==(const StudioSiteResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct StudioStartBody {
    bool operator==(const StudioStartBody&) const = default;
};

struct StudioStartResponse {
    using Site = studio::Site;

    Site site;

    bool operator==(const StudioStartResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(StudioMeResponse::User, (), (id, name, email, needsTerms))
BOOST_DESCRIBE_STRUCT(StudioMeResponse::Org, (), (id, name, role, sites))
BOOST_DESCRIBE_STRUCT(StudioMeResponse, (), (user, orgs))
BOOST_DESCRIBE_STRUCT(StudioSitesResponse, (), (sites))
BOOST_DESCRIBE_STRUCT(StudioSiteResponse::Can, (), (edit, publish, connectDomain))
BOOST_DESCRIBE_STRUCT(StudioSiteResponse::Features, (), (contentPanel, sections, twoLanguages, shop))
BOOST_DESCRIBE_STRUCT(StudioSiteResponse, (studio::Site), (can, features, runner, budget, welcomeDone))
BOOST_DESCRIBE_STRUCT(StudioStartBody, (), ())
BOOST_DESCRIBE_STRUCT(StudioStartResponse, (), (site))

} // namespace tandro
