/*
 * Loads a business's services, team hours and time off, turns edits into service calls, and
 * renders times, spans and days as text. A load runs both reads together and publishes the results
 * in the observable fields, from which timeZone() and upcoming() derive the zone and the list of
 * coming time off. Writes return a problem, or none when done or when there is no business. After
 * a write, save() patches the local list, addTimeOff() takes the hours from the answer, and
 * saveHours() and deleteTimeOff() load again. In demo, showDemo() fills the fields, and load() and
 * the writes return before any request.
 */
#include "TandroApp/bookings/bookings_setup_model.hpp"

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/bookings/bookings_model.hpp"

#include "TandroApp/home/today_rules.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/client/idempotency_key.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/async/when_all.hpp"
#include "base/env/environment.hpp"
#include "base/json/json.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/trim.hpp"
#include "base/time/calendar.hpp"
#include "base/time/day.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace tandro {

namespace {

// Builds the hours answer as JSON text so that showDemo() can decode it into the same type a real
// load yields. The day off is counted in the host's zone, which is also the zone the answer names;
// if the calendar can't add the nine days, it falls on the day of `now`.
std::string demoHoursJSON(demo::Story story, WallTime now) {
    const TimeZone zone = TimeZone::current();
    const Calendar& calendar = zone.calendar();
    const auto off = calendar.components(calendar.addingDays(now, 9).value_or(now));
    char date[16];
    // Zero padding matters: upcoming() compares these dates as text.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", off.year, off.month, off.day);
    // The team's hours and a day off for the first of them nine days after the demo day; no closures.
    const auto& team = demo::facts(story).team;
    std::string members;
    for (std::size_t i = 0; i < team.size(); ++i) {
        std::string hours;
        for (const auto& [weekday, from, to] : team[i].hours) {
            if (!hours.empty())
                hours += ",";
            hours += R"({"weekday":)" + std::to_string(weekday) + R"(,"startMin":)" + std::to_string(from) +
                     R"(,"endMin":)" + std::to_string(to) + "}";
        }
        // Only the first member gets an entry. Its userId makes upcoming() show that member's
        // name, and the two null minutes make it read "All day · Day off".
        const std::string timeOff = i == 0
                                        ? R"({"id":"t1","userId":")" + team[i].id + R"(","date":")" + date +
                                              R"(","startMin":null,"endMin":null,"label":"Day off"})"
                                        : std::string();
        if (!members.empty())
            members += ",";
        members += R"({"id":")" + team[i].id + R"(","name":")" + team[i].name +
                   R"(","inPortal":true,"hours":[)" + hours + R"(],"timeOff":[)" + timeOff + "]}";
    }
    return R"({"timeZone":")" + zone.identifier() + R"(","blockHolidays":true,"team":[)" + members +
           R"(],"closed":[]})";
}

// The two reads of a load; the hours' failure is carried so that the services still arrive.
struct Read {
    // Both reads return this one type so that they fit in a single task vector: readTypes() fills
    // `types`, while readHours() fills `hours` or `failure`.
    std::optional<BookingTypesResponse> types;
    std::optional<BookingHoursResponse> hours;
    std::exception_ptr failure;
};

// A failure is left to throw here, which fails the joined read in load() as a whole; `types` is
// therefore set in each Read this returns.
rt::Task<Read> readTypes(rt::Task<BookingTypesResponse> call) {
    auto types = co_await std::move(call);
    co_return Read{std::move(types), std::nullopt, nullptr};
}

rt::Task<Read> readHours(rt::Task<app::ModelCalls::Attempt<BookingHoursResponse>> call) {
    auto hours = co_await std::move(call);
    co_return Read{std::nullopt, std::move(hours.value), hours.failure};
}

/// A write, then the reload that shows what it changed.
template <class T> rt::Task<void> thenReload(rt::Task<T> call, rt::Task<void> reload) {
    (void)co_await std::move(call);
    // Awaited only once the write has succeeded; if the write throws, the reload is not awaited
    // and the exception reaches the caller's attempt. A read failure inside load() ends up in
    // `problem`, so the write still counts as done.
    co_await std::move(reload);
}

// Callers use this when an attempt has no value. None would tell the sheet that the write was
// done, so an attempt without words of its own gets the general problem instead.
template <class T> Problem wordsOf(const app::ModelCalls::Attempt<T>& failed) {
    return failed.words(app::Call::write).value_or(Problem::didntGoThrough());
}

// Formatting the same clock texts over and over (the hours sheet lists 97 of them per day): one formatter
// per locale.
const text::DateFormatter& timeFormatter(const text::Locale& locale) {
    // The lock covers lookup and insertion, not the caller's later formatting. The returned
    // reference outlives the lock because a std::map doesn't move its elements and nothing here
    // erases one.
    static std::mutex mutex;
    static std::map<std::string, text::DateFormatter> kept;
    std::lock_guard lock(mutex);
    auto found = kept.find(locale.identifier());
    if (found == kept.end())
        found = kept.emplace(locale.identifier(),
                             text::DateFormatter::fromStyles(text::DateStyle::none, text::DateStyle::short_,
                                                             locale, "UTC"))
                    .first;
    return found->second;
}

} // namespace

BookingsSetupModel::BookingsSetupModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : now([] { return rt::clock().wall(); }), client_(std::move(client)), org_(std::move(org)) {}

// upcoming() and addTimeOff() both turn instants into day texts through this zone, so they agree
// on where a day begins.
TimeZone BookingsSetupModel::timeZone() const {
    const auto& h = hours.get();
    return h ? TimeZone::orCurrent(h->timeZone) : TimeZone::current();
}

void BookingsSetupModel::showDemo() {
    demo = true;
    // The business's own services and team, the ones its bookings name.
    const auto story = demo::storyOf(org_);
    services = BookingsModel::demoServices(story);
    try {
        hours = json::decode<BookingHoursResponse>(demoHoursJSON(story, now()));
    } catch (...) {
        // Without hours the demo still shows its services; upcoming() is then empty and timeZone()
        // gives the host's zone.
        hours = std::nullopt;
    }
    loaded = true;
}

rt::Task<void> BookingsSetupModel::load() {
    // Keeps a load in demo from replacing the built-in data. `loaded` still has to go up, since no
    // request will follow to raise it.
    if (!org_ || demo.peek()) {
        loaded = true;
        co_return;
    }
    std::vector<rt::Task<Read>> reads;
    reads.push_back(readTypes(client_->send<API::BookingTypes>({.org = org_})));
    // The inner attempt turns a failed hours read into a value, so it can't take the services down
    // with it through whenAll.
    reads.push_back(readHours(
        attempt(app::Call::read, client_->send<API::BookingHours>({.org = org_}), {.raises = false})));
    auto both = attempt(app::Call::read, rt::whenAll(std::move(reads)), {.raises = false});
    auto read = co_await std::move(both);
    std::exception_ptr failure = read.failure;
    // No value means the services read failed: the hours result is dropped even if it arrived, and
    // both fields keep what they had.
    if (read.value) {
        auto& results = *read.value;
        // The results are read in the order the tasks were pushed: 0 is the services, 1 the hours.
        services = std::move(results[0].types->types);
        failure = results[1].failure;
        // When only the hours fail, the new services stay in place beside the previous hours, and
        // the failure is reported below.
        if (!failure) {
            hours = std::move(results[1].hours);
            problem = std::nullopt;
            loaded = true;
            co_return;
        }
    }
    problem = app::problemOf(failure, app::Call::read);
    loaded = true;
}

// Swaps in the edited service at its present position. An id that is no longer in the list changes
// nothing; the service is not appended.
void BookingsSetupModel::replace(const Service& service) {
    const auto& list = services.peek();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Service& s) { return s.id == service.id; });
    if (found == list.end())
        return;
    const auto index = static_cast<std::size_t>(found - list.begin());
    // Inside the lambda `now` is the list being changed, not the clock member. The position is
    // passed as an index because the iterator belongs to the const list from peek().
    services.mutate([&](std::vector<Service>& now) { now[index] = service; });
}

rt::Task<std::optional<Problem>> BookingsSetupModel::save(Service service, std::string name,
                                                          std::int64_t durationMin,
                                                          std::optional<std::int64_t> priceCents,
                                                          bool active) {
    if (!org_)
        co_return std::nullopt;
    // Checked before the demo branch, so a name of only spaces and tabs is refused there too.
    std::string trimmed = text::trimSpacesAndTabs(name);
    if (trimmed.empty())
        co_return Problem{"Give the service a name.", "", Problem::Tone::attention};
    // Starting from a copy keeps the fields the sheet doesn't edit, and the request body is
    // converted from that same copy.
    Service edited = service;
    edited.name = std::move(trimmed);
    edited.durationMin = durationMin;
    edited.priceCents = priceCents;
    edited.active = active;
    if (demo.peek()) {
        replace(edited);
        co_return std::nullopt;
    }
    std::optional<BookingTypeSaveBody> body;
    try {
        body = json::convert<BookingTypeSaveBody>(edited);
    } catch (...) {
    }
    // A service that doesn't convert to the save body is refused before anything is sent, and the
    // list stays as it was.
    if (!body)
        co_return Problem{"Couldn\u2019t save this service here.", "Change it on the web for now.",
                          Problem::Tone::bad};
    auto call = client_->send<API::BookingTypeSave>(std::move(*body),
                                                    {.path = {{"typeId", service.id}}, .org = org_});
    auto saving = attempt(app::Call::write, std::move(call));
    auto saved = co_await std::move(saving);
    if (!saved.value)
        co_return wordsOf(saved);
    // The list shows the values that were sent, without a reload and without reading the answer; a
    // failed write returns above and leaves the old entry.
    replace(edited);
    co_return std::nullopt;
}

rt::Task<std::optional<Problem>> BookingsSetupModel::saveHours(Member member, Week week) {
    if (!org_)
        co_return std::nullopt;
    BookingMemberHoursBody body;
    // An empty or reversed span counts as a day off and is left out: {1: (540, 1020), 2: (540,
    // 540)} sends one entry, weekday 1 from 540 to 1020. The map gives at most one span per
    // weekday, in weekday order.
    for (const auto& [weekday, span] : week)
        if (span.first < span.second)
            body.hours.push_back(Hour{weekday, span.first, span.second});
    // In demo the edit is accepted but `hours` isn't changed.
    if (demo.peek())
        co_return std::nullopt;
    auto call = client_->send<API::BookingMemberHours>(std::move(body),
                                                       {.path = {{"userId", member.id}}, .org = org_});
    auto saving = attempt(app::Call::write, thenReload(std::move(call), load()));
    auto saved = co_await std::move(saving);
    if (!saved.value)
        co_return wordsOf(saved);
    co_return std::nullopt;
}

// Lists time off from today on, in the business's zone, by date. Without hours the list is empty.
std::vector<BookingsSetupModel::Upcoming> BookingsSetupModel::upcoming() const {
    const auto& h = hours.get();
    if (!h)
        return {};
    const std::string today = TodayRules::ymd(now(), timeZone());
    std::vector<Upcoming> rows;
    std::set<std::string> seen;
    const auto add = [&](const BookingHoursResponse::ClosedItem& item, const std::string& who) {
        // Text order equals date order for zero-padded dates, as in "2026-09-30" before
        // "2026-10-01"; today itself stays in. An id seen before is skipped, so an item repeated
        // under several members gives one row.
        if (item.date < today || !seen.insert(item.id).second)
            return;
        rows.push_back(Upcoming{item.id, who, item.date, window(item.startMin, item.endMin, item.label)});
    };
    // Closures go first, so an id that also appears under a member keeps "Everyone".
    for (const auto& item : h->closed)
        add(item, "Everyone");
    for (const auto& member : h->team)
        for (const auto& item : member.timeOff)
            add(item, item.userId ? member.name : "Everyone");
    // Stable, so on one date closures stay ahead of members' time off, and members keep their team
    // order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Upcoming& a, const Upcoming& b) { return a.date < b.date; });
    return rows;
}

rt::Task<std::optional<Problem>> BookingsSetupModel::addTimeOff(std::optional<std::string> userId,
                                                                WallTime from, std::optional<WallTime> until,
                                                                std::optional<Span> span, std::string label) {
    if (!org_)
        co_return std::nullopt;
    const TimeZone zone = timeZone();
    BookingTimeOffBody body;
    body.userId = std::move(userId);
    // The day is the business's, not UTC's: 23:30 UTC on March 9 is sent as March 10 for a zone
    // two hours ahead.
    body.from = TodayRules::ymd(from, zone);
    if (until)
        body.until = TodayRules::ymd(*until, zone);
    if (span)
        body.hours = std::vector<BookingTimeOffBody::Hour>{{span->first, span->second}};
    // A blank label is left unset rather than sent as empty text.
    if (std::string trimmed = text::trimSpacesAndTabs(label); !trimmed.empty())
        body.label = std::move(trimmed);
    if (demo.peek())
        co_return std::nullopt;
    // The key is made anew on each call, so calling again after a failure sends a different key.
    auto call = client_->send<API::BookingTimeOff>(std::move(body),
                                                   {.idempotencyKey = IdempotencyKey::make(), .org = org_});
    auto adding = attempt(app::Call::write, std::move(call));
    auto added = co_await std::move(adding);
    if (!added.value)
        co_return wordsOf(added);
    // The answer already carries the hours, so no reload is needed.
    hours = asHours(*added.value);
    co_return std::nullopt;
}

rt::Task<std::optional<Problem>> BookingsSetupModel::deleteTimeOff(std::string id) {
    if (!org_ || demo.peek())
        co_return std::nullopt;
    auto call = client_->send<API::BookingTimeOffDelete>({.path = {{"timeOffId", id}}, .org = org_});
    auto deleting = attempt(app::Call::write, thenReload(std::move(call), load()), {.raises = false});
    auto deleted = co_await std::move(deleting);
    if (!deleted.value)
        co_return wordsOf(deleted);
    co_return std::nullopt;
}

// Converts by way of the JSON shape the two types share. None when that fails, and addTimeOff()
// stores the result as it is, so `hours` is then empty until a later load fills it.
std::optional<BookingHoursResponse> BookingsSetupModel::asHours(const BookingTimeOffResponse& answer) {
    try {
        return json::convert<BookingHoursResponse>(answer);
    } catch (...) {
        return std::nullopt;
    }
}

// ---- Texts ----

std::vector<BookingsSetupModel::Hour> BookingsSetupModel::day(const Member& member, std::int64_t weekday) {
    std::vector<Hour> out;
    for (const auto& h : member.hours)
        if (h.weekday == weekday)
            out.push_back(h);
    std::stable_sort(out.begin(), out.end(),
                     [](const Hour& a, const Hour& b) { return a.startMin < b.startMin; });
    return out;
}

// 540 gives 09:00. 1440 is the next midnight and reads the same as 0, because the date isn't
// shown.
std::string BookingsSetupModel::clock(std::int64_t minutes, const text::Locale& locale) {
    // A time of day alone: counted from a UTC midnight and written in UTC, so no zone's changes show.
    const WallTime at{std::chrono::minutes(minutes)};
    return timeFormatter(locale).format(at);
}

std::string BookingsSetupModel::clock(std::int64_t minutes) {
    return clock(minutes, text::displayLocale());
}

std::string BookingsSetupModel::window(std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                                       const std::optional<std::string>& label, const text::Locale& locale) {
    // Tests whether both minutes are present, not their values, so a start of 0 is midnight; with
    // just one of them the text is "All day".
    std::string out = start && end ? clock(*start, locale) + " \u2013 " + clock(*end, locale) : "All day";
    if (label && !label->empty())
        out += " \u00b7 " + *label;
    return out;
}

std::string BookingsSetupModel::window(std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                                       const std::optional<std::string>& label) {
    return window(start, end, label, text::displayLocale());
}

std::string BookingsSetupModel::minutes(std::int64_t m) {
    // Comes before the whole-hour test so that 0 reads "0 min" rather than "0 h"; 60 gives "1 h"
    // and 90 gives "1 h 30 min".
    if (m <= 59)
        return std::to_string(m) + " min";
    if (m % 60 == 0)
        return std::to_string(m / 60) + " h";
    return std::to_string(m / 60) + " h " + std::to_string(m % 60) + " min";
}

std::string BookingsSetupModel::date(const std::string& day, const text::Locale& locale) {
    // A day that exists: "2026-02-30" stays as written rather than passing for March 2.
    const auto read = calendar_day::read(day);
    return read ? text::formatDay(*read, "EEEMMMd", locale) : day;
}

std::string BookingsSetupModel::date(const std::string& day) {
    return date(day, text::displayLocale());
}

std::string BookingsSetupModel::weekday(std::int64_t n) {
    static constexpr const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The clamp keeps the index inside the array: -1 gives "Sun" and 7 gives "Sat".
    return names[std::clamp<std::int64_t>(n, 0, 6)];
}

} // namespace tandro
