#include "device/messages/messages_store.hpp"

#include "base/env/environment.hpp"
#include "base/text/utf8.hpp"
#include "core/kit_brand.hpp"
#include "device/device_data_error.hpp"
#include "device/messages/message_text.hpp"
#include "device/messages/typed_stream.hpp"

#include <boost/url/pct_string_view.hpp>
#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <span>

#include "device/messages/sqlite_library.hpp" // last: it redirects SQLite's functions above

namespace tandro::device {

namespace {

using Binding = MessagesQuery::Binding;

std::string homeFolder() {
    if (auto home = Environment::process().nonEmpty("HOME"))
        return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string brand() {
    return KitBrand::current().name;
}

/// One connection for the length of one call.
class Connection {
public:
    explicit Connection(const std::string& path) {
        std::string why;
        if (!sqliteLibrary().available(&why))
            throw DeviceDataError("Messages couldn't be read: SQLite didn't load (" + why + ").");
        const int rc =
            sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK || db_ == nullptr) {
            sqlite3_close(db_);
            const std::string n = brand();
            throw DeviceDataError(
                n + " can't open Messages on this Mac. Give the " + n +
                " app Full Disk Access: System Settings, Privacy & Security, Full Disk Access.");
        }
        sqlite3_busy_timeout(db_, 3000);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void query(const std::string& sql, const std::vector<Binding>& bindings,
               const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK ||
            statement == nullptr) {
            sqlite3_finalize(statement);
            const std::string message = sqlite3_errmsg(db_);
            if (message.find("authorization") != std::string::npos ||
                message.find("unable to open") != std::string::npos) {
                const std::string n = brand();
                throw DeviceDataError(n + " can't read Messages yet. Give the " + n +
                                      " app Full Disk Access in System Settings.");
            }
            throw DeviceDataError("Messages couldn't be read: " + message);
        }
        struct Finalize {
            sqlite3_stmt* statement;
            ~Finalize() { sqlite3_finalize(statement); }
        } finalize{statement};
        int index = 1;
        for (const auto& binding : bindings) {
            if (const auto* text = std::get_if<Binding::Text>(&binding.value))
                sqlite3_bind_text(statement, index, text->value.c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(statement, index, std::get<Binding::Int>(binding.value).value);
            ++index;
        }
        int rc = 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        if (rc != SQLITE_DONE)
            throw DeviceDataError(std::string("Messages couldn't be read: ") + sqlite3_errmsg(db_));
    }

    std::optional<std::int64_t> scalar(const std::string& sql, const std::vector<Binding>& bindings = {}) {
        std::optional<std::int64_t> value;
        query(sql, bindings, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 0); });
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

std::optional<std::string> textColumn(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

/// As repairedUtf8, for a text that may be absent.
std::optional<std::string> repaired(std::optional<std::string> text) {
    return text ? std::optional(text::repairedUtf8(*text)) : std::nullopt;
}

/// The text with its %XX escapes decoded; the text unchanged when an escape is broken or the result is no
/// UTF-8.
std::string percentDecoded(const std::string& text) {
    const auto encoded = boost::urls::make_pct_string_view(text);
    if (!encoded)
        return text;
    std::string decoded = encoded->decode();
    return text::repairedUtf8(decoded) == decoded ? decoded : text;
}

std::string expandTilde(const std::string& path) {
    if (path == "~" || path.starts_with("~/"))
        return homeFolder() + path.substr(1);
    return path;
}

} // namespace

std::string MessagesStore::defaultPath() {
    return (std::filesystem::path(homeFolder()) / "Library/Messages/chat.db").string();
}

bool MessagesStore::canRead(const std::string& path) {
    try {
        Connection connection(path);
        return connection.scalar("SELECT 1 FROM message LIMIT 1").has_value();
    } catch (const DeviceDataError&) {
        return false;
    }
}

std::vector<MessageRow> MessagesStore::run(const MessagesQuery& query) const {
    Connection connection(path);
    const auto built = query.build();
    std::vector<MessageRow> rows;
    connection.query(built.sql, built.bindings, [&](sqlite3_stmt* s) {
        MessageRow row;
        row.rowID = sqlite3_column_int64(s, 0);
        row.text = cleanMessageText(text::repairedUtf8(textColumn(s, 1).value_or("")));
        if (row.text.empty() && sqlite3_column_type(s, 2) != SQLITE_NULL) {
            const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 2));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 2));
            const auto decoded = TypedStream::text(std::span<const std::uint8_t>(blob, blob ? size : 0));
            row.text = cleanMessageText(decoded.value_or(""));
        }
        row.hasAttachments = query.withAttachments && sqlite3_column_int64(s, 9) == 1;
        if (row.text.empty() && !row.hasAttachments)
            return;
        row.date = MessagesQuery::date(sqlite3_column_int64(s, 3));
        row.fromMe = sqlite3_column_int64(s, 4) == 1;
        // Every text leaves the reader as UTF-8, the sender's and the chat's as well as the message's.
        row.handle = repaired(textColumn(s, 5));
        row.chat = repaired(textColumn(s, 6));
        row.chatName = repaired(textColumn(s, 7));
        if (row.chatName && row.chatName->empty())
            row.chatName.reset();
        row.isGroup = sqlite3_column_int64(s, 8) == 43;
        rows.push_back(std::move(row));
    });
    return rows;
}

std::optional<std::string> MessagesStore::service(std::int64_t rowID) const {
    Connection connection(path);
    std::optional<std::string> value;
    connection.query("SELECT service FROM message WHERE ROWID = ?", {Binding::int_(rowID)},
                     [&](sqlite3_stmt* s) { value = textColumn(s, 0); });
    return value;
}

std::int64_t MessagesStore::maxRowID() const {
    Connection connection(path);
    return connection.scalar("SELECT coalesce(max(ROWID), 0) FROM message").value_or(0);
}

std::int64_t MessagesStore::errorCode(std::int64_t rowID) const {
    Connection connection(path);
    return connection.scalar("SELECT coalesce(error, 0) FROM message WHERE ROWID = " + std::to_string(rowID))
        .value_or(0);
}

std::vector<std::string> MessagesStore::ownAccounts() const {
    Connection connection(path);
    std::vector<std::string> accounts;
    connection.query("SELECT DISTINCT account FROM message WHERE is_from_me = 1 AND account IS NOT NULL AND "
                     "account != '' LIMIT 50",
                     {}, [&](sqlite3_stmt* s) { accounts.push_back(textColumn(s, 0).value_or("")); });
    return accounts;
}

std::vector<MessageAttachment>
MessagesStore::attachments(const std::vector<std::int64_t>& forMessages) const {
    if (forMessages.empty())
        return {};
    Connection connection(path);
    std::string sql = "SELECT maj.message_id AS kit_message_id, a.ROWID AS kit_attachment_id, a.*\nFROM "
                      "message_attachment_join maj\nJOIN attachment a ON a.ROWID = maj.attachment_id\nWHERE "
                      "maj.message_id IN (";
    std::vector<Binding> bindings;
    for (std::size_t i = 0; i < forMessages.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
        bindings.push_back(Binding::int_(forMessages[i]));
    }
    sql += ")\nORDER BY maj.message_id, a.ROWID";
    std::vector<MessageAttachment> out;
    connection.query(sql, bindings, [&](sqlite3_stmt* s) {
        std::map<std::string, std::int64_t> ints;
        std::map<std::string, std::string> texts;
        const int columns = sqlite3_column_count(s);
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(s, c);
            if (name == nullptr)
                continue;
            std::string key(name);
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                ints[key] = sqlite3_column_int64(s, c);
                texts.erase(key);
                break;
            case SQLITE_TEXT:
                texts[key] = textColumn(s, c).value_or("");
                ints.erase(key);
                break;
            default:
                break;
            }
        }
        auto integer = [&](const char* key) -> std::optional<std::int64_t> {
            const auto found = ints.find(key);
            return found == ints.end() ? std::nullopt : std::optional(found->second);
        };
        auto text = [&](const char* key) -> std::optional<std::string> {
            const auto found = texts.find(key);
            return found == texts.end() ? std::nullopt : std::optional(found->second);
        };
        MessageAttachment a;
        a.id = integer("kit_attachment_id").value_or(0);
        a.messageID = integer("kit_message_id").value_or(0);
        // The path stays the bytes the file has on disk; the texts shown leave as UTF-8.
        if (auto file = text("filename"))
            a.path = expandTilde(*file);
        a.transferName = repaired(text("transfer_name"));
        a.mimeType = repaired(text("mime_type"));
        a.uti = repaired(text("uti"));
        a.totalBytes = integer("total_bytes").value_or(0);
        a.transferState = integer("transfer_state");
        a.isSticker = integer("is_sticker") == 1;
        a.hidden = integer("hide_attachment") == 1;
        out.push_back(std::move(a));
    });
    return out;
}

std::string MessageAttachment::name() const {
    if (transferName && !transferName->empty())
        return percentDecoded(*transferName);
    if (path) {
        // A path ending in "/" has no last part to show.
        const auto slash = path->find_last_of('/');
        const std::string last = slash == std::string::npos ? *path : path->substr(slash + 1);
        if (!last.empty())
            return text::repairedUtf8(percentDecoded(last));
    }
    return "attachment";
}

std::optional<platform::UniformType> MessageAttachment::type() const {
    if (uti)
        if (auto known = platform::UniformType::fromIdentifier(*uti))
            return known;
    if (mimeType)
        if (auto known = platform::UniformType::fromMIMEType(*mimeType))
            return known;
    const std::string file = name();
    const auto dot = file.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == file.size())
        return std::nullopt;
    return platform::UniformType::fromExtension(file.substr(dot + 1));
}

bool MessageAttachment::isImage() const {
    if (mimeType) {
        std::string lower = *mimeType;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower.starts_with("image/"))
            return true;
    }
    const auto kind = type();
    return kind && kind->conformsToImage();
}

} // namespace tandro::device
