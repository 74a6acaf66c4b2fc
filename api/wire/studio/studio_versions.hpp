#pragma once

#include "api/wire/studio/studio_sites.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A site's versions page by page, restoring and undoing a version, and cancelling the studio's running work.
// Answers write an absent optional as null; the query and the bodies leave it out.

namespace tandro {

struct StudioVersionsQuery {
    /// The previous page's "next".
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const StudioVersionsQuery&) const = default;
};

struct StudioVersionsResponse {
    /// The version record with the version's number after it.
    struct Version : studio::Version {
        std::int64_t number;

        bool operator==(const Version&) const = default;
    };

    std::vector<Version> versions;
    json::Nullable<std::string> next;

    bool operator==(const StudioVersionsResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct StudioRestoreBody {
    bool operator==(const StudioRestoreBody&) const = default;
};

struct StudioRestoreResponse {
    /// The run that carries out the restore.
    std::string runId;

    bool operator==(const StudioRestoreResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct StudioUndoBody {
    bool operator==(const StudioUndoBody&) const = default;
};

struct StudioUndoResponse {
    /// How the service undid the version.
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant quick{"quick"};
        static constexpr Constant restore{"restore"};
        static constexpr std::array known{quick, restore};
    };

    Kind kind;
    json::Nullable<std::string> versionId;
    json::Nullable<std::string> runId;

    bool operator==(const StudioUndoResponse&) const = default;
};

struct StudioCancelBody {
    std::optional<std::string> runId;

    bool operator==(const StudioCancelBody&) const = default;
};

struct StudioCancelResponse {
    bool stopped;

    bool operator==(const StudioCancelResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(StudioVersionsQuery, (), (cursor, limit))
BOOST_DESCRIBE_STRUCT(StudioVersionsResponse::Version, (studio::Version), (number))
BOOST_DESCRIBE_STRUCT(StudioVersionsResponse, (), (versions, next))
BOOST_DESCRIBE_STRUCT(StudioRestoreBody, (), ())
BOOST_DESCRIBE_STRUCT(StudioRestoreResponse, (), (runId))
BOOST_DESCRIBE_STRUCT(StudioUndoBody, (), ())
BOOST_DESCRIBE_STRUCT(StudioUndoResponse, (), (kind, versionId, runId))
BOOST_DESCRIBE_STRUCT(StudioCancelBody, (), (runId))
BOOST_DESCRIBE_STRUCT(StudioCancelResponse, (), (stopped))

} // namespace tandro
