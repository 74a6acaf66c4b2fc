/*
 * Carries a site's pages, figures, search texts and sections as plain data, with no behaviour
 * beyond memberwise equality. A versionId links several of the exchanges: the search answer holds
 * one that may be null, while the save body and the sections query need a plain string, so a null
 * has to be dealt with before either is built from it. Lists are nested as they are shown: groups
 * hold pages, and section lists hold both their present sections and the ones that can be added.
 */
#pragma once

#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A version's pages, the site's figures, its search settings and their saving, and the sections of a page.
// Answers write an absent optional as null (except an addable section's "hidden", left out); the query leaves
// it out.

namespace tandro {

// Pages come in groups, not as one flat list, so finding a path means searching each group.
struct StudioPagesResponse {
    struct Group {
        struct Page {
            std::string path;
            std::string name;
            json::Nullable<std::string> about;

            bool operator==(const Page&) const = default;
        };

        // Code and label can be null independently of each other, and a group may still hold pages
        // when both are.
        json::Nullable<std::string> code;
        json::Nullable<std::string> label;
        std::vector<Page> pages;

        bool operator==(const Group&) const = default;
    };

    std::vector<Group> groups;

    bool operator==(const StudioPagesResponse&) const = default;
};

struct StudioStatsResponse {
    struct Live {
        std::string publishedAt;

        bool operator==(const Live&) const = default;
    };
    /// A stored picture of a version.
    struct Picture {
        std::string versionId;
        std::string name;

        bool operator==(const Picture&) const = default;
    };
    /// The version that waits for approval.
    struct Waiting {
        // The count stands beside the details of a single version, so a count above 1 does not
        // bring further entries with it.
        std::int64_t count;
        std::string title;
        std::string versionId;
        std::string at;
        std::string previewUrl;

        bool operator==(const Waiting&) const = default;
    };
    // Apart from `enquiries`, each count here may be null, which is not the same as 0, so test for
    // null before adding or comparing. In the trend, [4, null, 6] stays three elements with 6 at
    // index 2; dropping the null would move 6 to index 1.
    struct Week {
        json::Nullable<std::int64_t> visitors;
        json::Nullable<std::int64_t> visitorsBefore;
        std::int64_t enquiries;
        json::Nullable<std::int64_t> enquiriesBefore;
        json::Nullable<std::int64_t> googleClicks;
        json::Nullable<std::int64_t> ai;
        /// Null elements keep their place.
        std::vector<json::Nullable<std::int64_t>> trend;

        bool operator==(const Week&) const = default;
    };
    // Not interchangeable with the Page of the pages answer or of the search answer: the three
    // share path and name, but their other fields differ.
    struct Page {
        std::string path;
        std::string name;
        json::Nullable<std::int64_t> visits;

        bool operator==(const Page&) const = default;
    };
    struct Media {
        std::int64_t photos;
        std::int64_t files;

        bool operator==(const Media&) const = default;
    };

    // These four blocks can be null independently. A null week is also different from a week whose
    // counts are null: the first has no `enquiries` either.
    json::Nullable<Live> live;
    json::Nullable<Picture> picture;
    json::Nullable<Waiting> waiting;
    json::Nullable<Week> week;
    std::vector<Page> pages;
    Media media;
    // Null is kept apart from 0 for both of these counts, so a missing figure does not read as an
    // empty catalogue.
    json::Nullable<std::int64_t> products;
    json::Nullable<std::int64_t> bookingTypes;

    bool operator==(const StudioStatsResponse&) const = default;
};

struct StudioSearchResponse {
    struct Page {
        struct Image {
            // Either source may be null on its own. An Image with both null is still a different
            // value from a null `image` on the page.
            json::Nullable<std::string> media;
            json::Nullable<std::string> url;

            bool operator==(const Image&) const = default;
        };

        std::string id;
        std::string path;
        std::string name;
        std::string title;
        std::string description;
        bool noindex;
        json::Nullable<Image> image;

        bool operator==(const Page&) const = default;
    };

    // Null leaves nothing to put into StudioSearchSaveBody, whose versionId is a plain string.
    json::Nullable<std::string> versionId;
    bool editable;
    std::string host;
    /// Free values, kept as they came.
    std::vector<json::Value> titleRange;
    // As in `titleRange`, neither the number of elements nor their type is fixed here, so check
    // both before using them as limits.
    std::vector<json::Value> descriptionRange;
    std::vector<Page> pages;

    bool operator==(const StudioSearchResponse&) const = default;
};

/// Always all four keys.
struct StudioSearchSaveBody {
    // Since no field is optional, changing only the title still sends a description. The current
    // one has to be copied in, or an empty text goes out in its place.
    std::string versionId;
    std::string page;
    std::string title;
    std::string description;

    bool operator==(const StudioSearchSaveBody&) const = default;
};

struct StudioSearchSaveResponse {
    /// The save changed nothing.
    bool unchanged;
    // Nothing in the type ties this to `unchanged`, so test it for null whichever way the flag is
    // set.
    json::Nullable<std::string> versionId;

    bool operator==(const StudioSearchSaveResponse&) const = default;
};

struct StudioSectionsQuery {
    std::string versionId;
    // The one part of the query that may be left out; versionId is sent each time.
    std::optional<std::string> path;

    bool operator==(const StudioSectionsQuery&) const = default;
};

struct StudioSectionsResponse {
    struct List {
        struct Section {
            std::string id;
            std::string type;
            std::string name;
            std::string summary;
            // A plain flag for a section already in the list, unlike the optional one in
            // AddableItem::Section, where an absent key differs from false.
            bool hidden;

            bool operator==(const Section&) const = default;
        };
        /// A kind of section that can be added to the list.
        struct AddableItem {
            // Differs from the list's own Section: it holds `props` but no name or summary. Its
            // `hidden` is a std::optional on purpose of format, since json::Nullable would write
            // null where the key is to be left out.
            struct Section {
                std::string id;
                std::string type;
                /// Left out when none.
                std::optional<bool> hidden;
                // An open JSON object, so its keys are not checked against any struct here.
                json::Object props;

                bool operator==(const Section&) const = default;
            };

            std::string type;
            std::string name;
            bool single;
            Section section;
            std::string placeholder;

            bool operator==(const AddableItem&) const = default;
        };

        std::string doc;
        std::string name;
        // Sections present now and sections that may be added are separate vectors of different
        // types, and either can be empty.
        std::vector<Section> sections;
        std::vector<AddableItem> addable;

        bool operator==(const List&) const = default;
    };

    bool v2;
    json::Nullable<std::string> page;
    json::Nullable<std::string> lang;
    std::vector<List> lists;

    bool operator==(const StudioSectionsResponse&) const = default;
};

// Each list must keep up with its struct. If `trend` were dropped from the Week entry, operator==
// would still compare it, but it would no longer be among the described members. Nested structs
// need entries of their own, because describing an outer struct does not describe the types of its
// fields.
BOOST_DESCRIBE_STRUCT(StudioPagesResponse::Group::Page, (), (path, name, about))
BOOST_DESCRIBE_STRUCT(StudioPagesResponse::Group, (), (code, label, pages))
BOOST_DESCRIBE_STRUCT(StudioPagesResponse, (), (groups))
BOOST_DESCRIBE_STRUCT(StudioStatsResponse::Live, (), (publishedAt))
BOOST_DESCRIBE_STRUCT(StudioStatsResponse::Picture, (), (versionId, name))
BOOST_DESCRIBE_STRUCT(StudioStatsResponse::Waiting, (), (count, title, versionId, at, previewUrl))
BOOST_DESCRIBE_STRUCT(StudioStatsResponse::Week, (),
                      (visitors, visitorsBefore, enquiries, enquiriesBefore, googleClicks, ai, trend))
BOOST_DESCRIBE_STRUCT(StudioStatsResponse::Page, (), (path, name, visits))
BOOST_DESCRIBE_STRUCT(StudioStatsResponse::Media, (), (photos, files))
BOOST_DESCRIBE_STRUCT(StudioStatsResponse, (),
                      (live, picture, waiting, week, pages, media, products, bookingTypes))
BOOST_DESCRIBE_STRUCT(StudioSearchResponse::Page::Image, (), (media, url))
BOOST_DESCRIBE_STRUCT(StudioSearchResponse::Page, (), (id, path, name, title, description, noindex, image))
BOOST_DESCRIBE_STRUCT(StudioSearchResponse, (),
                      (versionId, editable, host, titleRange, descriptionRange, pages))
BOOST_DESCRIBE_STRUCT(StudioSearchSaveBody, (), (versionId, page, title, description))
BOOST_DESCRIBE_STRUCT(StudioSearchSaveResponse, (), (unchanged, versionId))
BOOST_DESCRIBE_STRUCT(StudioSectionsQuery, (), (versionId, path))
BOOST_DESCRIBE_STRUCT(StudioSectionsResponse::List::Section, (), (id, type, name, summary, hidden))
BOOST_DESCRIBE_STRUCT(StudioSectionsResponse::List::AddableItem::Section, (), (id, type, hidden, props))
BOOST_DESCRIBE_STRUCT(StudioSectionsResponse::List::AddableItem, (),
                      (type, name, single, section, placeholder))
BOOST_DESCRIBE_STRUCT(StudioSectionsResponse::List, (), (doc, name, sections, addable))
BOOST_DESCRIBE_STRUCT(StudioSectionsResponse, (), (v2, page, lang, lists))

} // namespace tandro
