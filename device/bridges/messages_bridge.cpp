#include "device/bridges/messages_bridge.hpp"

#include "base/async/clock.hpp"
#include "base/json/codec.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"
#include "core/kit_brand.hpp"
#include "device/bridges/command.hpp"
#include "device/device_data_error.hpp"
#include "device/messages/self_handles.hpp"

#include <algorithm>
#include <mutex>
#include <regex>
#include <set>

namespace tandro::device::MessagesBridge {
BOOST_DESCRIBE_STRUCT(Result, (), (status, handle, service, rowId))
BOOST_DESCRIBE_STRUCT(Ledger, (), (entries, order))
} // namespace tandro::device::MessagesBridge

TANDRO_JSON_CODEC(tandro::device::MessagesBridge::Result)
TANDRO_JSON_CODEC(tandro::device::MessagesBridge::Ledger)

namespace tandro::device::MessagesBridge {

namespace {

std::mutex& ledgerLock() {
    static std::mutex lock;
    return lock;
}

std::string encoded(const Result& result) {
    std::string text = json::encode(result);
    return text::isWellFormedUtf8(text) ? text : "{}";
}

std::optional<std::string> serviceOf(const MessagesStore& store, std::int64_t rowID) {
    try {
        return store.service(rowID);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::int64_t errorOf(const MessagesStore& store, std::int64_t rowID) {
    try {
        return store.errorCode(rowID);
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<std::string> ownHandles(const SettingsStore& defaults) {
    return SelfHandles::saved(defaults).value_or(std::vector<std::string>{});
}

} // namespace

bool Ledger::begin(const std::string& id, std::size_t cap) {
    if (entries.contains(id))
        return false;
    entries[id] = -1;
    order.push_back(id);
    while (order.size() > cap) {
        entries.erase(order.front());
        order.erase(order.begin());
    }
    return true;
}

void Ledger::finish(const std::string& id, std::int64_t rowID) {
    if (const auto entry = entries.find(id); entry != entries.end())
        entry->second = rowID;
}

const std::string& sendScript() {
    static const std::string script =
        "on run argv\n"
        "  set theText to item 1 of argv\n"
        "  set theHandle to item 2 of argv\n"
        "  tell application \"Messages\"\n"
        "    set svc to missing value\n"
        "    try\n"
        "      set svc to 1st account whose service type = iMessage and enabled is true\n"
        "    end try\n"
        "    if svc is missing value then set svc to 1st account whose service type = SMS\n"
        "    send theText to participant theHandle of svc\n"
        "  end tell\n"
        "end run";
    return script;
}

bool allowed(const SettingsStore& defaults) {
    return defaults.getBool(allowKey).value_or(false);
}

std::string automationRefusal() {
    const auto& brand = KitBrand::current();
    return brand.name + " isn't allowed to use Messages on this Mac. " + brand.Owner() +
           " can allow it in the " + brand.name + " Mac app: Settings, Permissions, Replies in Messages.";
}

std::string handle(const std::string& to, const std::vector<std::string>& own) {
    static const std::regex address(R"(^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$)");
    static const std::regex phone(R"(^\+\d{8,15}$)");
    const auto& brand = KitBrand::current();
    const std::string trimmed = text::trimWhitespaceAndNewlines(to);
    if (trimmed.find_first_of(",;") != std::string::npos || text::lowercased(trimmed).starts_with("chat"))
        throw DeviceDataError(brand.name + " only sends to one person at a time, never a group.");
    std::string candidate;
    if (trimmed.find('@') != std::string::npos) {
        if (!std::regex_search(trimmed, address))
            throw DeviceDataError("\u201C" + trimmed + "\u201D isn't an address Messages can use.");
        candidate = text::lowercased(trimmed);
    } else {
        if (!std::regex_search(trimmed, phone))
            throw DeviceDataError("\u201C" + trimmed +
                                  "\u201D isn't a full phone number (like +12045550142).");
        candidate = trimmed;
    }
    std::set<std::string> mine;
    for (const auto& each : own)
        if (auto normal = SelfHandles::normalize(each))
            mine.insert(std::move(*normal));
    if (mine.contains(SelfHandles::normalize(candidate).value_or(candidate)))
        throw DeviceDataError("That's " + brand.owner + "'s own number or address; " + brand.name +
                              " doesn't send approvals there.");
    return candidate;
}

std::optional<MessageRow> awaitRow(const MessagesStore& store, const MessagesQuery& query, int polls,
                                   const std::function<bool(const MessageRow&)>& match) {
    for (int poll = 0; poll < polls; ++poll) {
        rt::blockingSleep(std::chrono::milliseconds(500));
        std::vector<MessageRow> rows;
        try {
            rows = store.run(query);
        } catch (const std::exception&) {
        }
        const auto found = std::find_if(rows.begin(), rows.end(), match);
        if (found != rows.end())
            return *found;
    }
    return std::nullopt;
}

Ledger loadLedger(const SettingsStore& defaults) {
    const auto text = defaults.getJson(ledgerKey);
    if (!text)
        return {};
    try {
        return json::decode<Ledger>(*text);
    } catch (const json::DecodeError&) {
        return {};
    }
}

void saveLedger(const Ledger& ledger, SettingsStore& defaults) {
    defaults.setJson(ledgerKey, json::encode(ledger));
}

std::string send(platform::CommandRunner& runner, SettingsStore& defaults, const std::string& to,
                 const std::string& text, const std::string& sendId, const MessagesStore& store,
                 const std::string& probePath) {
    const auto& brand = KitBrand::current();
    if (!allowed(defaults))
        throw DeviceDataError(brand.Owner() + " hasn't turned on sending messages " +
                              brand.ownerPronouns.subject + " approves on this Mac. " +
                              brand.ownerPronouns.Subject() + " can turn it on in the " + brand.name +
                              " Mac app: Settings, Permissions, \u201CSend messages you approve\u201D.");
    if (!MessagesStore::canRead(probePath))
        throw DeviceDataError(brand.name +
                              " needs Full Disk Access to check a message went out, so it won't send "
                              "one. Allow it in the " +
                              brand.name + " Mac app: Settings, Permissions.");
    if (AutomationPermission::determine("com.apple.MobileSMS") == false)
        throw DeviceDataError(automationRefusal());
    const std::string message = text::trimWhitespaceAndNewlines(text);
    if (message.empty() || text::graphemeCount(message) > textCap)
        throw DeviceDataError("The message is empty or too long.");
    if (sendId.empty())
        throw DeviceDataError("The send has no id, so it can't be checked as sent once.");
    const std::string recipient = handle(to, ownHandles(defaults));

    {
        std::unique_lock hold(ledgerLock());
        Ledger ledger = loadLedger(defaults);
        if (const auto entry = ledger.entries.find(sendId); entry != ledger.entries.end()) {
            const std::int64_t state = entry->second;
            hold.unlock();
            if (state < 0)
                throw DeviceDataError(
                    "This message was already handed to Messages once and wasn't confirmed, so it "
                    "isn't sent again. Check Messages.");
            return encoded(Result{"duplicate", recipient, serviceOf(store, state), state});
        }
        ledger.begin(sendId, ledgerCap);
        saveLedger(ledger, defaults);
    }

    const std::int64_t baseline = store.maxRowID();
    (void)Command::run(runner, "/usr/bin/osascript", {"-e", sendScript(), message, recipient}, scriptLimit);

    std::vector<std::string> phones, emails;
    if (recipient.starts_with("+"))
        phones.push_back(recipient);
    if (recipient.find('@') != std::string::npos)
        emails.push_back(recipient);
    MessagesQuery query(MessagesQuery::patterns(phones, emails), std::nullopt, std::nullopt, baseline, {}, 20,
                        true, false);
    query.fromMeOnly = true;
    query.directOnly = true;
    const auto found = awaitRow(store, query, polls, [&](const MessageRow& row) {
        return text::trimWhitespaceAndNewlines(row.text) == message;
    });
    if (!found)
        throw DeviceDataError(
            "Messages took the message but it didn't show up as sent within 12 seconds, so it isn't "
            "reported as sent. Check Messages before sending it again.");
    if (const std::int64_t error = errorOf(store, found->rowID); error != 0)
        throw DeviceDataError("Messages couldn't deliver it (error " + std::to_string(error) +
                              "). It wasn't sent.");
    {
        std::lock_guard hold(ledgerLock());
        Ledger ledger = loadLedger(defaults);
        ledger.finish(sendId, found->rowID);
        saveLedger(ledger, defaults);
    }
    return encoded(Result{"sent", recipient, serviceOf(store, found->rowID), found->rowID});
}

} // namespace tandro::device::MessagesBridge
