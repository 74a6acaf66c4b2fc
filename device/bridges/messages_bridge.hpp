#pragma once

#include "device/messages/messages_store.hpp"
#include "platform/process/command_runner.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro {
class SettingsStore;
}

namespace tandro::device {

/// Sends one text to one person through Messages on the owner's behalf, at most once per send id (the send
/// ledger in the user defaults), and reports it sent only when the sent row shows up in the Messages
/// database without an error. Blocking (up to about 27 s); off the main thread only.
namespace MessagesBridge {

inline constexpr const char* allowKey = "messagesSendOthersAllowed";
inline constexpr const char* ledgerKey = "messagesSendLedger";
inline constexpr std::size_t ledgerCap = 500;
inline constexpr std::size_t textCap = 2000;
inline constexpr double scriptLimit = 15;
inline constexpr int polls = 24;

struct Result {
    /// "sent", or "duplicate" for a send id confirmed before.
    std::string status;
    std::string handle;
    std::optional<std::string> service;
    std::optional<std::int64_t> rowId;
    bool operator==(const Result&) const = default;
};

/// Send id → −1 (handed to Messages, not confirmed) or the confirmed message's row id.
struct Ledger {
    std::map<std::string, std::int64_t> entries;
    /// Oldest first.
    std::vector<std::string> order;
    bool operator==(const Ledger&) const = default;

    /// False when the id is there already; otherwise it counts as handed over, the oldest ids beyond `cap`
    /// forgotten.
    bool begin(const std::string& id, std::size_t cap);
    /// Only for an id still there.
    void finish(const std::string& id, std::int64_t rowID);
};

/// The script that hands a text to Messages: the first enabled iMessage account, else the first SMS one.
/// The text and the handle arrive as its arguments.
const std::string& sendScript();

/// Whether the owner turned on sends to others (never written by this program).
bool allowed(const SettingsStore& defaults);
/// The one person to send to, checked: an address or a full international number, never a group and never
/// one of the owner's own.
std::string handle(const std::string& to, const std::vector<std::string>& own);

/// The JSON of the Result. The readability probe reads the database at `probePath` (by default the
/// person's own).
std::string send(platform::CommandRunner& runner, SettingsStore& defaults, const std::string& to,
                 const std::string& text, const std::string& sendId, const MessagesStore& store,
                 const std::string& probePath = MessagesStore::defaultPath());

Ledger loadLedger(const SettingsStore& defaults);
void saveLedger(const Ledger& ledger, SettingsStore& defaults);

/// Reads the query every half second, `polls` times, until a row passes `match`; a failed read counts as no
/// rows.
std::optional<MessageRow> awaitRow(const MessagesStore& store, const MessagesQuery& query, int polls,
                                   const std::function<bool(const MessageRow&)>& match);

/// The sentence of a denied automation of Messages.
std::string automationRefusal();

} // namespace MessagesBridge

} // namespace tandro::device
