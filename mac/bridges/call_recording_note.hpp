#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandro::mac {

/// A phone call recording kept in Apple Notes, as the Notes scripts report it.
struct CallRecordingNote {
    struct Attachment {
        std::string id;
        /// None when Notes cannot tell it.
        std::optional<std::string> name;
        bool operator==(const Attachment&) const = default;
    };
    std::string id;
    std::string name;
    /// ISO 8601 creation time.
    std::string created;
    std::optional<std::string> modified;
    /// The plain text, already cut by the caller's cap.
    std::optional<std::string> body;
    std::vector<Attachment> attachments;
    bool operator==(const CallRecordingNote&) const = default;
};

} // namespace tandro::mac
