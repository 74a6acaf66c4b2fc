/*
 * Holds the shapes exchanged with the media library as plain data. A list answer's `next` goes
 * back as the `cursor` of the following query, so the library is walked page by page, each request
 * depending on the answer before it. The query's filter and the listed items share one kind type,
 * so an item's kind can be used as the filter unchanged.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The site's media library: listing its files, uploading one (raw bytes) and deleting one. Answers write an
// absent optional as null; the queries leave it out.

namespace tandro {

namespace studio {

struct MediaKind : json::OpenString<MediaKind> {
    using OpenString::OpenString;
    static constexpr Constant image{"image"};
    static constexpr Constant video{"video"};
    static constexpr Constant file{"file"};
    // Lists each constant above; a kind added there has to be added here as well.
    static constexpr std::array known{image, video, file};
};

} // namespace studio

struct StudioMediaQuery {
    using Kind = studio::MediaKind;

    std::optional<Kind> kind;
    /// The previous page's "next".
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const StudioMediaQuery&) const = default;
};

struct StudioMediaResponse {
    struct Item {
        using Kind = studio::MediaKind;
        /// Where the site uses the file.
        struct Use {
            std::vector<std::string> pages;
            bool current;
            bool live;

            bool operator==(const Use&) const = default;
        };

        std::string id;
        Kind kind;
        std::string name;
        std::string src;
        json::Nullable<std::string> thumbnail;
        std::string type;
        std::int64_t size;
        // Null and 0 are different values: an absent width or height is written as null.
        json::Nullable<std::int64_t> width;
        json::Nullable<std::int64_t> height;
        std::string filename;
        std::string alt;
        std::string createdAt;
        Use use;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;
    // Null leaves no cursor to send for a further page.
    json::Nullable<std::string> next;

    bool operator==(const StudioMediaResponse&) const = default;
};

struct StudioUploadQuery {
    /// The file's own name, beside the library name of the path.
    std::optional<std::string> filename;

    bool operator==(const StudioUploadQuery&) const = default;
};

// Has neither the id nor the src of a listed Item, so an Item cannot be built from this answer
// alone.
struct StudioUploadResponse {
    std::string name;
    std::int64_t size;
    std::string type;
    json::Nullable<std::int64_t> width;
    json::Nullable<std::int64_t> height;
    bool added;

    bool operator==(const StudioUploadResponse&) const = default;
};

struct StudioMediaDeleteResponse {
    bool deleted;

    bool operator==(const StudioMediaDeleteResponse&) const = default;
};

// MediaKind has no entry because it is an open string, not an object with keys.
BOOST_DESCRIBE_STRUCT(StudioMediaQuery, (), (kind, cursor, limit))
BOOST_DESCRIBE_STRUCT(StudioMediaResponse::Item::Use, (), (pages, current, live))
BOOST_DESCRIBE_STRUCT(StudioMediaResponse::Item, (),
                      (id, kind, name, src, thumbnail, type, size, width, height, filename, alt, createdAt,
                       use))
BOOST_DESCRIBE_STRUCT(StudioMediaResponse, (), (items, next))
BOOST_DESCRIBE_STRUCT(StudioUploadQuery, (), (filename))
BOOST_DESCRIBE_STRUCT(StudioUploadResponse, (), (name, size, type, width, height, added))
BOOST_DESCRIBE_STRUCT(StudioMediaDeleteResponse, (), (deleted))

} // namespace tandro
