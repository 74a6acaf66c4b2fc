#pragma once

#include "api/wire/studio/studio_sites.hpp"
#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Making a version live, putting one back, and the site's publishing state and domains. Answers write an
// absent optional as null; both bodies always write the expected live version, as null when none.

namespace tandro {

namespace studio {

/// What happened, or what a request did.
struct PublishAction : json::OpenString<PublishAction> {
    using OpenString::OpenString;
    static constexpr Constant publish{"publish"};
    static constexpr Constant unpublish{"unpublish"};
    static constexpr Constant putBack{"put_back"};
    static constexpr std::array known{publish, unpublish, putBack};
};

/// The version that was live before.
struct Previous {
    std::string versionId;
    std::string liveAt;

    bool operator==(const Previous&) const = default;
};

struct HistoryItem {
    using Action = PublishAction;

    std::string id;
    Action action;
    json::Nullable<std::string> versionId;
    json::Nullable<std::string> by;
    std::string at;
    bool canPutBack;

    bool operator==(const HistoryItem&) const = default;
};

/// What a publish or put-back request did.
struct Done {
    using Action = PublishAction;

    Action action;
    json::Nullable<std::string> versionId;
    json::Nullable<std::string> previousVersionId;

    bool operator==(const Done&) const = default;
};

/// The answer of a publish or a put-back.
struct PublishResult {
    using Live = studio::Live;
    using Previous = studio::Previous;
    using HistoryItem = studio::HistoryItem;
    using Done = studio::Done;

    json::Nullable<Live> live;
    json::Nullable<Previous> previous;
    std::string mainHost;
    std::string freeHost;
    json::Nullable<std::string> staged;
    std::vector<HistoryItem> history;
    Done done;

    bool operator==(const PublishResult&) const = default;
};

BOOST_DESCRIBE_STRUCT(Previous, (), (versionId, liveAt))
BOOST_DESCRIBE_STRUCT(HistoryItem, (), (id, action, versionId, by, at, canPutBack))
BOOST_DESCRIBE_STRUCT(Done, (), (action, versionId, previousVersionId))
BOOST_DESCRIBE_STRUCT(PublishResult, (), (live, previous, mainHost, freeHost, staged, history, done))

} // namespace studio

struct StudioPublishBody {
    std::string versionId;
    /// The version last seen live; null when nothing was, so the service can refuse a publish over a change.
    json::Nullable<std::string> expectedLiveVersionId;

    bool operator==(const StudioPublishBody&) const = default;
};

/// Without a version it is {"expectedLiveVersionId":null}.
struct StudioPutBackBody {
    std::optional<std::string> versionId;
    json::Nullable<std::string> expectedLiveVersionId;

    bool operator==(const StudioPutBackBody&) const = default;
};

struct StudioPublishResponse : studio::PublishResult {
    bool operator==(const StudioPublishResponse&) const = default;
};

struct StudioPutBackResponse : studio::PublishResult {
    bool operator==(const StudioPutBackResponse&) const = default;
};

struct StudioPublishingResponse {
    using Live = studio::Live;
    using Previous = studio::Previous;
    using HistoryItem = studio::HistoryItem;
    /// A publish that waits in the queue.
    struct Queued {
        std::string versionId;
        std::string at;

        bool operator==(const Queued&) const = default;
    };
    struct Domain {
        struct Role : json::OpenString<Role> {
            using OpenString::OpenString;
            static constexpr Constant main{"main"};
            static constexpr Constant redirect{"redirect"};
            static constexpr Constant door{"door"};
            static constexpr std::array known{main, redirect, door};
        };
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant pending{"pending"};
            static constexpr Constant active{"active"};
            static constexpr Constant failed{"failed"};
            static constexpr Constant removing{"removing"};
            static constexpr std::array known{pending, active, failed, removing};
        };

        std::string hostname;
        Role role;
        Status status;
        bool verified;
        bool secure;

        bool operator==(const Domain&) const = default;
    };

    json::Nullable<Live> live;
    json::Nullable<Previous> previous;
    std::string mainHost;
    std::string freeHost;
    json::Nullable<std::string> staged;
    std::vector<HistoryItem> history;
    bool canGoLive;
    json::Nullable<Queued> queued;
    std::vector<Domain> domains;
    bool connected;

    bool operator==(const StudioPublishingResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(StudioPublishBody, (), (versionId, expectedLiveVersionId))
BOOST_DESCRIBE_STRUCT(StudioPutBackBody, (), (versionId, expectedLiveVersionId))
BOOST_DESCRIBE_STRUCT(StudioPublishResponse, (studio::PublishResult), ())
BOOST_DESCRIBE_STRUCT(StudioPutBackResponse, (studio::PublishResult), ())
BOOST_DESCRIBE_STRUCT(StudioPublishingResponse::Queued, (), (versionId, at))
BOOST_DESCRIBE_STRUCT(StudioPublishingResponse::Domain, (), (hostname, role, status, verified, secure))
BOOST_DESCRIBE_STRUCT(StudioPublishingResponse, (),
                      (live, previous, mainHost, freeHost, staged, history, canGoLive, queued, domains,
                       connected))

} // namespace tandro
