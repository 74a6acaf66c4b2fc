#pragma once

#include "base/json/json.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// A note of the Notes reader that may hold a phone-call recording.
struct CallRecordingNote {
    struct Attachment {
        std::string id;
        std::optional<std::string> name;
        bool operator==(const Attachment&) const = default;
    };

    std::string id;
    std::string name;
    std::string created;
    std::optional<std::string> modified;
    std::optional<std::string> body;
    std::vector<Attachment> attachments;

    bool operator==(const CallRecordingNote&) const = default;

    /// Throws json::DecodeError.
    static CallRecordingNote decode(std::string_view json);

    /// The attachments named with an audio extension; when there are none, those with no extension.
    std::vector<Attachment> audioAttachments() const;
    /// `created` as an internet date-time, with or without fractional seconds.
    std::optional<WallTime> createdDate() const;
    /// The other party: the title after "Call with ", "Call With " or "Phone call with ".
    std::optional<std::string> counterparty() const;
    /// The body without a first line that repeats the title, trimmed.
    std::string text() const;
};
BOOST_DESCRIBE_STRUCT(CallRecordingNote::Attachment, (), (id, name))
BOOST_DESCRIBE_STRUCT(CallRecordingNote, (), (id, name, created, modified, body, attachments))

} // namespace tandro::device
