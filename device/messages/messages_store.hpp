#pragma once

#include "base/time/wall_time.hpp"
#include "device/messages/messages_query.hpp"
#include "platform/mime/uniform_type.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

/// One decoded message of the Messages database.
struct MessageRow {
    std::int64_t rowID = 0;
    /// Cleaned: without U+FFFC, trimmed; from the archived body when the text column is empty.
    std::string text;
    WallTime date{};
    bool fromMe = false;
    std::optional<std::string> handle;
    std::optional<std::string> chat;
    /// None when NULL or empty.
    std::optional<std::string> chatName;
    bool isGroup = false;
    /// Only filled when the query asked for the attachment column.
    bool hasAttachments = false;

    bool operator==(const MessageRow&) const = default;
};

/// One attachment of a message, as the `attachment` table holds it.
struct MessageAttachment {
    std::int64_t id = 0;
    std::int64_t messageID = 0;
    /// `filename`, a leading "~" expanded to the home folder.
    std::optional<std::string> path;
    std::optional<std::string> transferName;
    std::optional<std::string> mimeType;
    std::optional<std::string> uti;
    std::int64_t totalBytes = 0;
    std::optional<std::int64_t> transferState;
    bool isSticker = false;
    bool hidden = false;

    bool operator==(const MessageAttachment&) const = default;

    /// The transfer name, else the path's last part (each percent-decoded), else "attachment".
    std::string name() const;
    /// From the type identifier, else the MIME type, else the extension of `name()`.
    std::optional<platform::UniformType> type() const;
    bool isImage() const;
};

/// Read-only access to the Messages database at one path. Every call opens, uses and closes its own
/// connection (read-only, no mutex, 3 s busy timeout), so one store may serve several threads. Failures are
/// DeviceDataError sentences; nothing partial is returned. Blocking.
class MessagesStore {
public:
    explicit MessagesStore(std::string path) : path(std::move(path)) {}

    /// "Library/Messages/chat.db" in the home folder.
    static std::string defaultPath();
    /// Whether a store there reads a row of the message table (an empty table counts as unreadable).
    static bool canRead(const std::string& path);

    std::vector<MessageRow> run(const MessagesQuery& query) const;
    std::optional<std::string> service(std::int64_t rowID) const;
    std::int64_t maxRowID() const;
    std::int64_t errorCode(std::int64_t rowID) const;
    /// The person's sending accounts ("E:ada@example.com", "P:+15550100"), at most 50.
    std::vector<std::string> ownAccounts() const;
    /// Ordered by message, then attachment; opens nothing for an empty list.
    std::vector<MessageAttachment> attachments(const std::vector<std::int64_t>& forMessages) const;

    const std::string path;
};

} // namespace tandro::device
