#include "device/bridges/self_reply.hpp"

#include "base/settings/settings_store.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/bridges/command.hpp"
#include "device/bridges/messages_bridge.hpp"
#include "device/device_data_error.hpp"
#include "device/messages/self_handles.hpp"

#include <algorithm>

namespace tandro::device::SelfReply {

namespace {

constexpr const char* kBundle = "com.apple.MobileSMS";
constexpr double kScriptLimit = 30;
constexpr int kPolls = 20;

std::vector<std::string> saved(const SettingsStore& defaults) {
    return SelfHandles::saved(defaults).value_or(std::vector<std::string>{});
}

} // namespace

const std::string& prefix() {
    static const std::string text = KitBrand::current().name + ": ";
    return text;
}

std::string format(const std::string& text) {
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    line = text::trimWhitespaceAndNewlines(line);
    if (line.starts_with(prefix()))
        line.erase(0, prefix().size());
    const std::size_t budget = maxLength - text::graphemeCount(prefix());
    if (text::graphemeCount(line) > budget)
        line = text::trimSpacesAndTabs(text::graphemePrefix(line, budget - 1)) + "\u2026";
    return prefix() + line;
}

std::optional<std::string> confirmedHandle(const SettingsStore& defaults) {
    const auto handles = saved(defaults);
    const auto phone =
        std::find_if(handles.begin(), handles.end(), [](const auto& h) { return h.starts_with("+"); });
    if (phone != handles.end())
        return *phone;
    if (handles.empty())
        return std::nullopt;
    return handles.front();
}

bool isOwnHandle(const std::string& handle, const SettingsStore& defaults) {
    const auto normal = SelfHandles::normalize(handle);
    if (!normal)
        return false;
    const auto handles = saved(defaults);
    return std::find(handles.begin(), handles.end(), *normal) != handles.end();
}

std::string send(platform::CommandRunner& runner, const SettingsStore& defaults, const std::string& text,
                 const MessagesStore& store) {
    const auto& brand = KitBrand::current();
    const auto handle = confirmedHandle(defaults);
    if (!handle || !isOwnHandle(*handle, defaults))
        throw DeviceDataError(brand.Owner() + " hasn't confirmed " + brand.ownerPronouns.possessive +
                              " own number for notes to self yet (" + brand.name +
                              " Mac app: Settings, Notes to self), so " + brand.name + " can't reply there.");
    if (AutomationPermission::determine(kBundle) == false)
        throw DeviceDataError(MessagesBridge::automationRefusal());
    const std::string reply = format(text);
    std::int64_t baseline = 0;
    try {
        baseline = store.maxRowID();
    } catch (const std::exception&) {
    }
    (void)Command::run(runner, "/usr/bin/osascript", {"-e", MessagesBridge::sendScript(), reply, *handle},
                       kScriptLimit);
    const MessagesQuery query({}, std::nullopt, std::nullopt, baseline, {text::lowercased(*handle)}, 10, true,
                              false);
    const auto found = MessagesBridge::awaitRow(store, query, kPolls,
                                                [&](const MessageRow& row) { return row.text == reply; });
    if (!found)
        throw DeviceDataError(
            "The reply was handed to Messages but didn't show up in the notes-to-self thread, so it "
            "may not have sent.");
    std::int64_t error = 0;
    try {
        error = store.errorCode(found->rowID);
    } catch (const std::exception&) {
    }
    if (error != 0)
        throw DeviceDataError("Messages couldn't deliver the reply (error " + std::to_string(error) + ").");
    return "Replied in " + brand.owner + "'s notes to self: \u201C" + reply + "\u201D";
}

std::optional<bool> automationAllowed() {
    return AutomationPermission::determine(kBundle);
}

rt::Task<std::optional<bool>> automationStatus(std::shared_ptr<OffMain> offMain, double timeout) {
    return AutomationPermission::status(std::move(offMain), kBundle, timeout);
}

bool requestAccess(platform::CommandRunner& runner) {
    try {
        (void)Command::run(runner, "/usr/bin/osascript",
                           {"-e", "tell application \"Messages\" to count of accounts"}, 60);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tandro::device::SelfReply
