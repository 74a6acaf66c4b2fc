/*
 * Loads the notification settings of a business, sends one part of them per control, and turns the
 * service's words and times into page texts. The setters build a body holding just their own part
 * and pass it to save(), which swaps in the settings the service answers with; until then the old
 * ones stay. The text functions are static and use no page state. Times travel as wall-clock text:
 * date() reads it into a moment, clock() shows that moment and hhmm() writes one back as text, so
 * a round trip needs the same time zone on both ways.
 */
#include "TandroApp/settings/notification_settings_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/locale.hpp"
#include "base/text/unicode.hpp"
#include "base/time/calendar.hpp"

#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

namespace tandro {

NotificationSettingsModel::NotificationSettingsModel(std::shared_ptr<APIClient> client,
                                                     std::optional<std::string> org)
    : SettingsPage(std::move(client), std::move(org)) {}

rt::Task<void> NotificationSettingsModel::load() {
    const auto id = org();
    if (!id)
        co_return;
    auto reading = read(client()->send<API::NotifySettings>({.org = *id}));
    auto answer = co_await std::move(reading);
    if (answer)
        settings = std::move(*answer);
}

rt::Task<void> NotificationSettingsModel::save(NotifySettingsSaveBody body) {
    const auto id = org();
    if (!id)
        co_return;
    auto writing = write(client()->raw<API::NotifySettingsSave>(std::move(body), {.org = *id}));
    auto bytes = co_await std::move(writing);
    // A failed write leaves the current settings in place, so the page goes on holding what it
    // last received.
    if (!bytes)
        co_return;
    try {
        settings = decode<NotifySettingsResponse>(*bytes);
    } catch (...) {
        // An answer of another shape is dropped without a word.
    }
}

rt::Task<void> NotificationSettingsModel::setLevel(NotifySettingsResponse::Kind::KindType kind,
                                                   std::string level) {
    NotifySettingsSaveBody body;
    // Push and e-mail stay empty, so this entry carries a level and says nothing about the
    // channels.
    body.kinds = std::vector<NotifySettingsSaveBody::Kind>{
        {NotifySettingsSaveBody::Kind::KindType(kind.rawValue), NotifySettingsSaveBody::Kind::Level(level),
         std::nullopt, std::nullopt}};
    auto saving = save(std::move(body));
    co_await std::move(saving);
}

rt::Task<void> NotificationSettingsModel::setChannel(NotifySettingsResponse::Kind row,
                                                     std::optional<bool> push, std::optional<bool> email) {
    NotifySettingsSaveBody body;
    // The entry has a level as well, so the row's current one goes along unchanged; a channel
    // passed as nothing stays empty.
    body.kinds = std::vector<NotifySettingsSaveBody::Kind>{
        {row.kind, NotifySettingsSaveBody::Kind::Level(row.level.rawValue), push, email}};
    auto saving = save(std::move(body));
    co_await std::move(saving);
}

rt::Task<void> NotificationSettingsModel::setQuiet(std::string mode, std::optional<std::string> from,
                                                   std::optional<std::string> to) {
    // The stored hours may be needed to fill a missing end below, so nothing is sent before the
    // settings have loaded.
    if (!settings.peek())
        co_return;
    NotifySettingsSaveBody::QuietHours quiet{NotifySettingsSaveBody::QuietHours::Mode(mode), std::nullopt,
                                             std::nullopt, std::nullopt};
    // Suppose 22:00 to 07:00 is stored and from is "21:00": the body then carries 21:00 and 07:00.
    // Other modes send no ends, even if the caller gave some.
    if (mode == "custom") {
        const auto& stored = settings.peek()->quietHours;
        quiet.from = from ? *from : stored.from;
        quiet.to = to ? *to : stored.to;
    }
    NotifySettingsSaveBody body;
    body.quietHours = std::move(quiet);
    auto saving = save(std::move(body));
    co_await std::move(saving);
}

rt::Task<void> NotificationSettingsModel::setMorningPlan(std::optional<bool> on,
                                                         std::optional<std::string> at) {
    NotifySettingsSaveBody body;
    body.morningPlan = NotifySettingsSaveBody::MorningPlan{on, std::move(at)};
    auto saving = save(std::move(body));
    co_await std::move(saving);
}

rt::Task<void> NotificationSettingsModel::setWeeklySummary(bool on) {
    NotifySettingsSaveBody body;
    body.weeklySummary = NotifySettingsSaveBody::WeeklySummary{on};
    auto saving = save(std::move(body));
    co_await std::move(saving);
}

rt::Task<void> NotificationSettingsModel::setOrderCopy(bool on) {
    NotifySettingsSaveBody body;
    body.orderCopy = NotifySettingsSaveBody::OrderCopy{on};
    auto saving = save(std::move(body));
    co_await std::move(saving);
}

namespace {

struct KindWords {
    const char* title;
    const char* detail;
};

const std::map<std::string, KindWords>& kindWords() {
    static const std::map<std::string, KindWords> table{
        {"inbox", {"Inbox", "Assigned to you, mentions, unassigned in shared inboxes, your own mail"}},
        {"calls", {"Calls", "Missed calls, voicemail, tandro answering now"}},
        {"sales", {"Sales and orders", "New orders to make, payouts"}},
        {"bookings", {"Bookings", "New and changed. Changes within 2 hours always get through."}},
        {"approvals", {"Needs your OK", "Drafts and approvals, grouped into one alert"}},
        {"reviews", {"Reviews and comments", "New reviews and comments on your posts"}},
        {"marketing", {"Marketing", "Posts that went out, campaigns sent"}},
    };
    return table;
}

// Base-10 integers only: an optional sign and digits, nothing else.
std::optional<int> integer(std::string_view piece) {
    // The sign is stripped from a copy for the digit check, which leaves the piece itself intact
    // for parsing. An empty piece, a lone sign and a doubled one such as "+-5" fail the check.
    std::string_view digits = piece;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    long long value = 0;
    // std::from_chars accepts a minus but not a plus, so a plus is stepped over. The check above
    // has ruled out an empty piece, which makes front() valid.
    const auto* begin = piece.data() + (piece.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, piece.data() + piece.size(), value);
    // More digits than a long long can hold set error; the bound of one million either way keeps
    // the cast to int from losing anything.
    if (error != std::errc{} || end != piece.data() + piece.size() || value > 1000000 || value < -1000000)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::string NotificationSettingsModel::title(const std::string& kind) {
    const auto& table = kindWords();
    // A kind missing from the table still gets a heading, its own name capitalized, whereas
    // detail() gives an empty text for it.
    if (auto it = table.find(kind); it != table.end())
        return it->second.title;
    return text::capitalized(kind);
}

std::string NotificationSettingsModel::detail(const std::string& kind) {
    const auto& table = kindWords();
    if (auto it = table.find(kind); it != table.end())
        return it->second.detail;
    return {};
}

std::string NotificationSettingsModel::level(const std::string& level, const std::string&) {
    static const std::map<std::string, std::string> labels{
        {"all", "All"},
        {"smart", "Smart"},
        {"mine", "Only mine"},
        {"missed", "Missed calls and voicemail"},
        {"problems", "Only problems"},
        {"grouped", "Grouped"},
        {"reviews", "New reviews"},
        {"off", "Off"},
    };
    if (auto it = labels.find(level); it != labels.end())
        return it->second;
    return text::capitalized(level);
}

std::optional<WallTime> NotificationSettingsModel::date(const std::string& text,
                                                        const std::string& timeZone) {
    std::vector<int> numbers;
    std::string_view rest = text;
    while (true) {
        // Empty and unreadable pieces are skipped and the count is checked afterwards: "9:30"
        // gives 9 and 30, "9::30" gives the same, and "9:30:00" gives three numbers and so no
        // time.
        const auto colon = rest.find(':');
        const std::string_view piece = rest.substr(0, colon);
        if (!piece.empty())
            if (auto n = integer(piece))
                numbers.push_back(*n);
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    const int hour = numbers[0];
    const int minute = numbers[1];
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    try {
        const Calendar calendar(timeZone);
        // A default WallTime is the epoch, and its day is taken in the given zone: in New York
        // that is 31 December 1969.
        const auto day = calendar.components(WallTime{});
        return calendar.date(day.year, day.month, day.day, hour, minute);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Falls back to the text as given in two cases: it doesn't read as a time, or the formatter throws
// for this locale or zone.
std::string NotificationSettingsModel::clock(const std::string& text, const std::string& locale,
                                             const std::string& timeZone) {
    const auto when = date(text, timeZone);
    if (!when)
        return text;
    try {
        return text::DateFormatter::fromStyles(text::DateStyle::none, text::DateStyle::short_,
                                               text::Locale(locale), timeZone)
            .format(*when);
    } catch (const std::exception&) {
        return text;
    }
}

std::string NotificationSettingsModel::hhmm(WallTime date, const std::string& timeZone) {
    int hour = 0;
    int minute = 0;
    try {
        // If this throws, both numbers keep their zero and the result is "00:00". Otherwise five
        // past nine comes out as "09:05".
        const auto parts = Calendar(timeZone).components(date);
        hour = parts.hour;
        minute = parts.minute;
    } catch (const std::exception&) {
    }
    char out[16];
    std::snprintf(out, sizeof out, "%02d:%02d", hour, minute);
    return out;
}

} // namespace tandro
