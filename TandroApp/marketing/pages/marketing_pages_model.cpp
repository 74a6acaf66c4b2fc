/*
 * Turns the service's dates, state words, network keys and errors into what the marketing pages
 * show. Dates pass through one strict reader, momentIn: `moment` uses it to get a real instant in
 * a zone, `when` to get words. Known keys are looked up in fixed tables and unknown ones are
 * capitalised, so a new key still reads as text. Refused calls end up in `problem`, the state that
 * the sheets and notes display.
 */
#include "TandroApp/marketing/marketing_pages_model.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "api/client/api_error.hpp"
#include "base/async/executor.hpp"
#include "base/async/spawn.hpp"
#include "base/env/environment.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tandro {

namespace {

/// A run of exactly `count` ASCII digits at `at`, as a number.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    // Too short a text gives none instead of a read past its end. Signs and spaces aren't digits,
    // so "+5" fails.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

/// Every word (between spaces, tabs and line ends) with its first character in upper case and the rest in
/// lower case.
std::string capitalised(std::string_view text) {
    // Separators are copied as they stand, so spacing survives: "on HOLD" gives "On Hold". The
    // loop also runs once at the very end of the text, where the last word is empty if the text
    // ends in a separator.
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto to = std::min(text.find_first_of(" \t\n\r", from), text.size());
        out += text::uppercasedFirst(text::lowercased(text.substr(from, to - from)));
        if (to < text.size())
            out += text[to];
        from = to + 1;
    }
    return out;
}

} // namespace

MarketingPagesModel::MarketingPagesModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : locale(text::displayLocale()), client_(std::move(client)), org_(std::move(org)) {}

// Setting the value already shown starts no load. The new value is stored before loadSocial is
// called. shared_from_this needs the model to be owned by a shared_ptr.
void MarketingPagesModel::setShow(std::string value) {
    if (show_.peek() == value)
        return;
    show_ = std::move(value);
    app::start(shared_from_this(), loadSocial());
}

namespace {

std::optional<WallTime> momentIn(std::string_view date, std::string_view time, const TimeZone& in) {
    // "yyyy-MM-dd" and "HH:mm" exactly: the one form the service writes, read the same whatever the
    // person's locale, calendar or digits.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || time.size() != 5 || time[2] != ':')
        return std::nullopt;
    const auto year = digits(date, 0, 4), month = digits(date, 5, 2), day = digits(date, 8, 2),
               hour = digits(time, 0, 2), minute = digits(time, 3, 2);
    // The day has no upper bound here, since that depends on the month; the comparison after the
    // conversion settles it.
    if (!year || !month || !day || !hour || !minute || *month < 1 || *month > 12 || *day < 1 || *hour > 23 ||
        *minute > 59)
        return std::nullopt;
    // For "2025-02-31" the calendar lands on 3 March, and as 3 isn't 31 the text is turned down.
    const auto moment = in.calendar().wallTime(*year, *month, *day, *hour, *minute);
    // A day past the month's end rolls over into the next; such a text names no day.
    if (!moment || in.calendar().components(*moment).day != *day)
        return std::nullopt;
    return moment;
}

const TimeZone& utc() {
    static const TimeZone zone("UTC");
    return zone;
}

} // namespace

// `zone` decides which instant the text names: the same "09:30" is a different moment in another
// zone.
std::optional<WallTime> MarketingPagesModel::moment(std::string_view date, std::string_view time,
                                                    const std::string& zone) {
    return momentIn(date, time, TimeZone::orCurrent(zone));
}

// Reads and formats in the same zone, UTC, so the words show the clock time the service wrote,
// unshifted by this computer's zone. Without a time, midnight is used for reading only and isn't
// said. Text that can't be read is returned as it came.
std::string MarketingPagesModel::when(const std::optional<std::string>& date,
                                      const std::optional<std::string>& time, const text::Locale& locale) {
    if (!date)
        return "when it\u2019s scheduled";
    const auto read = momentIn(*date, time.value_or("00:00"), utc());
    if (!read)
        return time ? *date + " " + *time : *date;
    std::string words = TodayWords::dateLine(*read, utc(), locale);
    if (time)
        words += ", " + TodayWords::shortTime(*read, utc(), locale);
    return words;
}

// Keys match exactly, case included. One that isn't listed, such as "on_hold", comes out as
// "On_hold", since an underscore doesn't separate words.
std::string MarketingPagesModel::postState(std::string_view shown) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> words{{
        {"draft", "Draft"},
        {"waiting", "Waiting for your OK"},
        {"scheduled", "Scheduled"},
        {"posting", "Going out"},
        {"out", "Out"},
        {"bad", "Didn\u2019t go out"},
        {"skipped", "Skipped"},
        {"paused", "Paused"},
    }};
    for (const auto& [key, said] : words)
        if (key == shown)
            return std::string(said);
    return capitalised(shown);
}

std::string MarketingPagesModel::network(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> names{{
        {"facebook", "Facebook"},
        {"instagram", "Instagram"},
        {"gbp", "Google"},
        {"bluesky", "Bluesky"},
        {"youtube", "YouTube"},
        {"linkedin", "LinkedIn"},
        {"tiktok", "TikTok"},
    }};
    for (const auto& [known, name] : names)
        if (known == key)
            return std::string(name);
    return capitalised(key);
}

std::string MarketingPagesModel::campaignState(std::string_view status) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> words{{
        {"draft", "Draft"},
        {"review", "Ready to check"},
        {"scheduled", "Scheduled"},
        {"sending", "Sending"},
        {"paused", "Paused"},
        {"sent", "Sent"},
        {"cancelled", "Cancelled"},
        {"held", "Held for a check"},
        {"waiting", "Waiting"},
    }};
    for (const auto& [key, said] : words)
        if (key == status)
            return std::string(said);
    return capitalised(status);
}

// The server's own sentence is shown only for these three codes and only when it isn't empty.
// Other errors, and these three without a message, get the app's general wording.
Problem MarketingPagesModel::problemOf(const APIError& error) {
    if (const auto* server = std::get_if<APIError::server>(&error.value())) {
        const std::string& code = server->code.rawValue;
        if ((code == "conflict" || code == "forbidden" || code == "invalid") && !server->message.empty())
            return Problem{server->message, "", Problem::Tone::attention};
    }
    return app::problemOf(error);
}

// The new problem replaces the one before it, so only the latest refusal is shown.
bool MarketingPagesModel::refused(const APIError& error, app::Call) {
    // The pages' own rule for every refusal, reads and actions alike; a sign-out never reaches here.
    problem = problemOf(error);
    return true;
}

} // namespace tandro
