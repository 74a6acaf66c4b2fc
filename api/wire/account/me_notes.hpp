#pragma once

#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The notes of the personal space: searching and listing, adding, editing and deleting.

namespace tandro {

namespace me_note {

/// The note record, carried alike by the list, add and edit answers.
struct Record {
    std::string id;
    std::string title;
    std::string body;
    bool pinned;
    /// A spoken duration in milliseconds; written as null when absent.
    json::Nullable<std::int64_t> spokenMs;
    std::string createdAt;
    std::string updatedAt;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Record, (), (id, title, body, pinned, spokenMs, createdAt, updatedAt))

} // namespace me_note

/// Not paged: a search text and a count limit, each left out when absent.
struct MeNoteListQuery {
    std::optional<std::string> q;
    std::optional<std::int64_t> limit;

    bool operator==(const MeNoteListQuery&) const = default;
};

struct MeNoteListResponse {
    using Note = me_note::Record;

    std::vector<Note> notes;

    bool operator==(const MeNoteListResponse&) const = default;
};

struct MeNoteAddBody {
    std::string body;
    std::optional<std::int64_t> spokenMs;

    bool operator==(const MeNoteAddBody&) const = default;
};

struct MeNoteAddResponse {
    using Note = me_note::Record;

    Note note;

    bool operator==(const MeNoteAddResponse&) const = default;
};

struct MeNoteEditBody {
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::optional<bool> pinned;

    bool operator==(const MeNoteEditBody&) const = default;
};

struct MeNoteEditResponse {
    using Note = me_note::Record;

    Note note;

    bool operator==(const MeNoteEditResponse&) const = default;
};

struct MeNoteDeleteResponse {
    bool deleted;

    bool operator==(const MeNoteDeleteResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(MeNoteListQuery, (), (q, limit))
BOOST_DESCRIBE_STRUCT(MeNoteListResponse, (), (notes))
BOOST_DESCRIBE_STRUCT(MeNoteAddBody, (), (body, spokenMs))
BOOST_DESCRIBE_STRUCT(MeNoteAddResponse, (), (note))
BOOST_DESCRIBE_STRUCT(MeNoteEditBody, (), (title, body, pinned))
BOOST_DESCRIBE_STRUCT(MeNoteEditResponse, (), (note))
BOOST_DESCRIBE_STRUCT(MeNoteDeleteResponse, (), (deleted))

} // namespace tandro
