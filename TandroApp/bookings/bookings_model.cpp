/*
 * Holds the state of the bookings screens and keeps it in step with the server. Mode, anchor day
 * and time zone define a window; a change of mode or anchor is followed by load, which fetches the
 * upcoming and past lists for that window and merges them into bookings. shown filters that list
 * and days spreads it over the calendar. Writes go through written, which sends the request,
 * reloads and may select the booking again. State can change while a request is under way, so
 * fetchWindow and select check afterwards that their answer is still wanted.
 */
#include "TandroApp/bookings/bookings_model.hpp"

#include "TandroApp/bookings/bookings_setup_model.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "api/wire/common/page_cursor.hpp"
#include "base/async/clock.hpp"
#include "base/async/when_all.hpp"
#include "base/env/environment.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/trim.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace tandro {

namespace {

using namespace std::chrono_literals;

// The cast to unsigned char matters: passing tolower a negative char, as bytes above 127 can be,
// is undefined behaviour.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Turns blank input into an absent field, so create and cancel do not send an empty note or
// reason.
std::optional<std::string> unlessEmpty(std::string text) {
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

// ---- Modes and times ----

std::string_view BookingsModel::rawValue(Mode mode) {
    switch (mode) {
    case Mode::day:
        return "day";
    case Mode::week:
        return "week";
    case Mode::list:
        return "list";
    }
    return "day";
}

// raw[0] can be written without a check because rawValue has no empty result: "week" becomes
// "Week".
std::string BookingsModel::title(Mode mode) {
    std::string raw(rawValue(mode));
    raw[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(raw[0])));
    return raw;
}

// The reverse of rawValue, compared exactly: "week" gives Mode::week, while "Week" or an unknown
// word gives none.
std::optional<BookingsModel::Mode> BookingsModel::modeOf(std::string_view raw) {
    for (Mode m : allModes)
        if (rawValue(m) == raw)
            return m;
    return std::nullopt;
}

// Drops anything finer than a microsecond. Bookings and window bounds both pass through here, so
// they are compared at the same precision.
BookingsModel::Instant BookingsModel::instant(WallTime time) {
    return std::chrono::time_point_cast<std::chrono::microseconds>(time);
}

// distantPast marks a time that does not parse. Callers test for it, as end and shown do, and
// merged sorts such bookings first.
BookingsModel::Instant BookingsModel::readTime(std::string_view text) {
    if (auto read = iso8601::parse(text))
        return instant(*read);
    return distantPast;
}

// An unreadable end falls back to the start, giving a booking of no length; distantPast comes out
// when neither reads.
BookingsModel::Instant BookingsModel::end(const Booking& booking) {
    const auto read = readTime(booking.endsAt);
    return read == distantPast ? readTime(booking.startsAt) : read;
}

BookingsModel::Instant BookingsModel::end(const Detail& detail) {
    const auto read = readTime(detail.endsAt);
    return read == distantPast ? readTime(detail.startsAt) : read;
}

// Judged by the end, so a booking under way still counts: one from 9:00 to 9:30 is upcoming at
// 9:20 and no longer at 9:30.
bool BookingsModel::isUpcoming(const Detail& detail, WallTime now) {
    if (detail.status.rawValue != "confirmed")
        return false;
    return end(detail) > instant(now);
}

// ---- The model and its window ----

BookingsModel::BookingsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : anchor(rt::clock().wall()), timeZone(TimeZone::current()), clock([] { return rt::clock().wall(); }),
      locale(text::displayLocale()), client_(std::move(client)), org_(std::move(org)) {}

BookingsModel::~BookingsModel() = default;

// Works from its arguments, apart from the locale, so that fetchWindow can use the values it has
// kept. The end is exclusive, and a range whose end cannot be computed comes out empty. A week
// starts on the locale's first weekday, while day and list start on the day of at itself.
BookingsModel::Range BookingsModel::rangeOf(Mode m, WallTime at, const TimeZone& zone) const {
    const Calendar& cal = zone.calendar();
    const WallTime day = cal.startOfDay(at).value_or(at);
    WallTime start = day;
    int length = 1;
    switch (m) {
    case Mode::day:
        break;
    case Mode::week: {
        const int first = Calendar::firstWeekday(locale.identifier());
        // Days since the week began; adding 7 keeps the remainder from going negative. With first
        // weekday 2 and a day of weekday 1, (1 - 2 + 7) % 7 goes 6 days back.
        const int back = (cal.components(day).weekday - first + 7) % 7;
        if (auto earlier = cal.addingDays(day, -back))
            start = cal.startOfDay(*earlier).value_or(*earlier);
        length = 7;
        break;
    }
    case Mode::list:
        length = 14;
        break;
    }
    return Range{start, cal.addingDays(start, length).value_or(start)};
}

BookingsModel::Range BookingsModel::range() const {
    return rangeOf(mode.get(), anchor.get(), timeZone.get());
}

std::vector<BookingsModel::Booking> BookingsModel::shown() const {
    const auto& host = hostId.get();
    // Only what starts in the range on screen, so the count over the grid is the grid's, whatever the list
    // holds beyond it; one whose time does not read is kept, as no range can place it.
    const Range window = range();
    const Instant from = instant(window.start);
    const Instant to = instant(window.end);
    std::vector<Booking> out;
    for (const auto& b : bookings.get()) {
        const Instant at = start(b);
        const bool inRange = at == distantPast || (at >= from && at < to);
        // Cancelled and other unconfirmed bookings are left out, and without a chosen host
        // everyone's are taken. A booking starting exactly at the window's end belongs to the next
        // window.
        if (b.status.rawValue == "confirmed" && (!host || b.host.id == *host) && inRange)
            out.push_back(b);
    }
    return out;
}

std::vector<BookingsModel::Day> BookingsModel::days(const std::vector<Booking>& list, const Range& range,
                                                    const TimeZone& zone) {
    // Parsed once up front, since the loop below compares every booking with every day: 100
    // bookings over 14 days would otherwise mean 1400 parses.
    std::vector<Instant> starts;
    starts.reserve(list.size());
    for (const auto& b : list)
        starts.push_back(start(b));
    std::vector<Day> out;
    const Calendar& cal = zone.calendar();
    WallTime day = range.start;
    while (day < range.end) {
        // The bounds come from the calendar, not from adding 24 hours, so a day on which clocks
        // change keeps its real length. Days without bookings are returned too. A booking goes by
        // its start alone: 23:30 to 0:30 appears on the first day.
        const auto next = cal.addingDays(day, 1);
        if (!next || *next <= day)
            break;
        Day entry{day, {}};
        const Instant from = instant(day);
        const Instant to = instant(*next);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (starts[i] >= from && starts[i] < to)
                entry.bookings.push_back(list[i]);
        out.push_back(std::move(entry));
        day = *next;
    }
    return out;
}

std::vector<BookingsModel::Day> BookingsModel::days() const {
    return days(shown(), range(), timeZone.get());
}

bool BookingsModel::isToday() const {
    return timeZone.get().calendar().isSameDay(anchor.get(), clock());
}

rt::Task<void> BookingsModel::goToday() {
    // Set before loading, because fetchWindow takes its window from the anchor.
    anchor = clock();
    auto loading = load();
    co_await std::move(loading);
}

// Moves by the length rangeOf gives the mode, so successive windows meet without gap or overlap:
// -1 in the list goes 14 days back. If the calendar cannot give the new day, the anchor stays and
// the same window is loaded again.
rt::Task<void> BookingsModel::step(int count) {
    const Mode m = mode.peek();
    const int days = m == Mode::week ? count * 7 : m == Mode::list ? count * 14 : count;
    if (auto moved = timeZone.peek().calendar().addingDays(anchor.peek(), days))
        anchor = *moved;
    auto loading = load();
    co_await std::move(loading);
}

rt::Task<void> BookingsModel::setMode(Mode next) {
    mode = next;
    auto loading = load();
    co_await std::move(loading);
}

// ---- Loading ----

std::vector<BookingsModel::Booking> BookingsModel::merged(std::vector<Booking> upcoming,
                                                          std::vector<Booking> past) {
    std::vector<Booking> all;
    all.reserve(upcoming.size() + past.size());
    std::unordered_set<std::string> seen;
    seen.reserve(upcoming.size() + past.size());
    // upcoming goes first, so a booking found in both lists is kept in its upcoming form.
    for (auto* list : {&upcoming, &past})
        for (auto& b : *list)
            if (seen.insert(b.id).second)
                all.push_back(std::move(b));
    std::vector<Instant> keys;
    keys.reserve(all.size());
    for (const auto& b : all)
        keys.push_back(start(b));
    // Positions are sorted by the parsed keys instead of the bookings themselves, so no text is
    // parsed in the comparison and the bookings move once at the end. The stable sort leaves equal
    // starts in the order they were gathered.
    std::vector<std::size_t> order(all.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Booking> sorted;
    sorted.reserve(all.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(all[i]));
    return sorted;
}

rt::Task<void> BookingsModel::load() {
    auto once = loadOnce(true);
    co_await std::move(once);
}

// Without an org, or in the demo, nothing is requested. followZone allows one repeat when the
// answer reveals another time zone; the repeat passes false, so it cannot go on repeating.
rt::Task<void> BookingsModel::loadOnce(bool followZone) {
    if (!org_ || demo.peek()) {
        if (demo.peek())
            bookings = demoWindow();
        loaded = true;
        co_return;
    }
    // What is on screen stays, with its problem, until the new window is in.
    auto fetching = fetchWindow(followZone);
    auto reading = read(std::move(fetching), {.clearsProblem = false});
    // On success fetchWindow sets loaded itself; after a failure it is set here, so the first load
    // counts as finished either way.
    if (!co_await std::move(reading))
        loaded = true;
}

rt::Task<void> BookingsModel::fetchWindow(bool followZone) {
    // Services and team are fetched once and reused by later loads. If this request throws, the
    // lists are not asked for.
    if (services.peek().empty()) {
        auto call = client_->send<API::BookingTypes>({.org = org_});
        auto types = co_await std::move(call);
        services = std::move(types.types);
        team = std::move(types.team);
    }
    // Kept as copies because mode, anchor and zone can all change while the requests below are
    // suspended.
    const Mode keptMode = mode.peek();
    const WallTime keptAnchor = anchor.peek();
    const TimeZone keptZone = timeZone.peek();
    const Range window = rangeOf(keptMode, keptAnchor, keptZone);
    // Both lists are asked at once; neither's failure cuts the other short.
    std::vector<rt::Task<Attempt<std::vector<Booking>>>> lists;
    lists.push_back(
        attempt(app::Call::read, page(BookingsQuery::View::upcoming, window, *org_), {.raises = false}));
    lists.push_back(
        attempt(app::Call::read, page(BookingsQuery::View::past, window, *org_), {.raises = false}));
    auto both = rt::whenAll(std::move(lists));
    auto results = co_await std::move(both);
    // Either failure gives up the whole load before bookings is touched, so half a window does not
    // replace a full one.
    for (const auto& list : results)
        if (list.failure)
            std::rethrow_exception(list.failure);
    // The screen has moved to another window meanwhile, so this answer is dropped. The zone is not
    // compared here, since page may have changed it itself.
    if (mode.peek() != keptMode || anchor.peek() != keptAnchor)
        co_return;
    // Results stand in the order the tasks were pushed, upcoming then past, and both have a value
    // once the loop above has passed.
    bookings = merged(std::move(*results[0].value), std::move(*results[1].value));
    problem = std::nullopt;
    loaded = true;
    // A device five hours behind the business, for example, would have asked for days that begin
    // at 5:00 on the business's clock. The first answer stays on screen until the second arrives.
    if (followZone && !(timeZone.peek() == keptZone)) {
        // The window was worked out in the wrong zone: once more in the business's own.
        auto again = loadOnce(false);
        co_await std::move(again);
    }
}

// Collects the pages of one view, at most five requests of 100 bookings each, so up to 500; later
// pages are left out. The window arrives by value and stays the same for every page, even when the
// first answer changes timeZone.
rt::Task<std::vector<BookingsModel::Booking>> BookingsModel::page(BookingsQuery::View view, Range window,
                                                                  std::string org) {
    std::vector<Booking> out;
    std::optional<std::string> cursor;
    for (int asked = 0;; ++asked) {
        BookingsQuery query;
        query.view = view;
        query.from = iso8601::format(window.start);
        query.to = iso8601::format(window.end);
        query.cursor = cursor;
        query.limit = 100;
        auto call = client_->send<API::Bookings>({.query = std::move(query), .org = org});
        auto answer = co_await std::move(call);
        // An identifier that is not known is ignored, keeping the zone in use. The comparison
        // avoids setting the state again for each page.
        if (answer.timeZone != timeZone.peek().identifier() && isKnownTimeZone(answer.timeZone))
            timeZone = TimeZone(answer.timeZone);
        out.insert(out.end(), std::make_move_iterator(answer.items.begin()),
                   std::make_move_iterator(answer.items.end()));
        cursor = nextPageCursor(std::move(answer.nextCursor));
        if (!cursor || asked == 4)
            break;
    }
    co_return out;
}

// ---- The detail and free times ----

rt::Task<void> BookingsModel::select(std::optional<std::string> id) {
    // Set before the request, so the check after it can tell whether this is still the open
    // booking. The old detail is cleared at once and does not stay beside the new selection.
    selectedId = id;
    detail = std::nullopt;
    detailProblem = std::nullopt;
    if (!id || !org_)
        co_return;
    if (demo.peek()) {
        const auto& list = bookings.peek();
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const Booking& b) { return b.id == *id; });
        detail = demoDetail(found == list.end() ? std::nullopt : std::optional<Booking>(*found),
                            demo::storyOf(org_));
        co_return;
    }
    auto call = client_->send<API::Booking>({.path = {{"bookingId", *id}}, .org = org_});
    auto reading = attempt(app::Call::read, std::move(call), {.raises = false});
    auto got = co_await std::move(reading);
    // Another booking was selected, or the pane closed, while this one loaded; its late answer
    // must not overwrite the newer state.
    if (selectedId.peek() != id)
        co_return;
    if (got.value)
        detail = std::move(got.value);
    else
        detailProblem = got.partWords();
}

// Asks for one whole day in the model's zone, from its start to the next day's, with 24 hours as
// the fallback. Without an org the result is empty and has no problem; a failed request gives no
// slots and the words for it.
rt::Task<BookingsModel::Slots> BookingsModel::slots(std::optional<std::string> typeId, WallTime day,
                                                    std::optional<std::string> moving) {
    if (!org_)
        co_return Slots{};
    const TimeZone zone = timeZone.peek();
    const WallTime start = zone.calendar().startOfDay(day).value_or(day);
    const WallTime end = zone.calendar().addingDays(start, 1).value_or(start + 24h);
    BookingSlotsQuery query;
    query.typeId = std::move(typeId);
    query.from = iso8601::format(start);
    query.to = iso8601::format(end);
    query.bookingId = std::move(moving);
    auto call = client_->send<API::BookingSlots>({.query = std::move(query), .org = org_});
    auto reading = attempt(app::Call::read, std::move(call), {.raises = false});
    auto asked = co_await std::move(reading);
    auto& answer = asked.value;
    if (!answer)
        co_return Slots{{}, asked.partWords()};
    Slots out;
    // Compared with the clock when the answer is in, not when it was asked for; a slot starting
    // exactly now is left out.
    for (auto& slot : answer->slots)
        if (date(slot) > instant(clock()))
            out.slots.push_back(std::move(slot));
    co_return out;
}

// ---- The writes ----

namespace {

// A write, then the reload that shows it and the selection kept on the booking it changed.
rt::Task<void> thenShown(rt::Task<std::string> call, rt::Task<void> reload,
                         std::optional<rt::Task<void>> reselect) {
    (void)co_await std::move(call);
    // Reached when the write has not thrown, so a failed write leaves the list as it is. written
    // creates all three tasks beforehand, so this order needs tasks that begin when awaited.
    co_await std::move(reload);
    if (reselect)
        co_await std::move(*reselect);
}

} // namespace

// Common path of create, move and cancel: no value means it went through. picking says that the
// user chose a time, which changes how words puts a conflict.
rt::Task<std::optional<Problem>> BookingsModel::written(rt::Task<std::string> call,
                                                        std::optional<std::string> reselect, bool picking) {
    std::optional<rt::Task<void>> again;
    if (reselect)
        again = select(reselect);
    auto writing = attempt(app::Call::write, thenShown(std::move(call), load(), std::move(again)));
    auto wrote = co_await std::move(writing);
    if (wrote.failure)
        co_return words(wrote.failure, picking);
    co_return std::nullopt;
}

rt::Task<std::optional<Problem>> BookingsModel::create(std::string typeId, Slot start, std::string name,
                                                       std::string email, std::string note,
                                                       std::optional<std::string> customerId,
                                                       std::string key) {
    if (!org_)
        co_return std::nullopt;
    BookingCreateBody body;
    body.typeId = std::move(typeId);
    body.start = start.start;
    if (!customerId) {
        body.name = text::trimSpacesAndTabs(name);
        body.email = lowerAscii(text::trimSpacesAndTabs(email));
    }
    body.customerId = std::move(customerId);
    body.note = unlessEmpty(text::trimWhitespaceAndNewlines(note));
    auto writing =
        written(client_->raw<API::BookingCreate>(std::move(body), {.idempotencyKey = key, .org = org_}),
                std::nullopt, true);
    co_return co_await std::move(writing);
}

rt::Task<std::optional<Problem>> BookingsModel::move(std::string id, Slot to, std::string key) {
    if (!org_)
        co_return std::nullopt;
    // id is copied into both the path and the reselection. Moving it into one could empty the
    // other, as the order in which arguments are evaluated is not fixed.
    auto writing = written(client_->raw<API::BookingReschedule>(
                               BookingRescheduleBody{to.start},
                               {.path = {{"bookingId", id}}, .idempotencyKey = key, .org = org_}),
                           id, true);
    co_return co_await std::move(writing);
}

rt::Task<std::optional<Problem>> BookingsModel::cancel(std::string id, std::string reason, std::string key) {
    if (!org_)
        co_return std::nullopt;
    BookingCancelBody body;
    body.reason = unlessEmpty(text::trimWhitespaceAndNewlines(reason));
    // Passes false for picking, so a conflict is told in the server's own message and not as a
    // time just taken.
    auto writing =
        written(client_->raw<API::BookingCancel>(
                    std::move(body), {.path = {{"bookingId", id}}, .idempotencyKey = key, .org = org_}),
                id, false);
    co_return co_await std::move(writing);
}

// Rethrows the failure to find its type. Server errors with the codes conflict and invalid get
// wording of their own, other API errors go to app::problemOf, and a null pointer or any other
// exception ends in the general message.
Problem BookingsModel::words(std::exception_ptr failure, bool picking) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (const auto* server = std::get_if<APIError::server>(&error.value())) {
            const std::string& code = server->code.rawValue;
            const std::string& message = server->message;
            if (code == "conflict") {
                // With an empty message, a move reads "That time was just taken." with "Pick
                // another time." below; a cancellation reads "That can't be done now."
                if (picking)
                    return Problem{"That time was just taken.",
                                   message.empty() ? "Pick another time." : message,
                                   Problem::Tone::attention};
                return Problem{message.empty() ? "That can\u2019t be done now." : message, "",
                               Problem::Tone::attention};
            }
            if (code == "invalid")
                return Problem{message, "", Problem::Tone::bad};
        }
        return app::problemOf(error);
    } catch (...) {
    }
    return Problem::didntGoThrough();
}

// ---- Setup ----

std::shared_ptr<BookingsSetupModel> BookingsModel::setup() {
    // Made on first use and shared from then on. The demo flag is looked at just this once, so
    // showDemo has to run before the first call for the setup to show the demo as well.
    if (!setup_) {
        setup_ = std::make_shared<BookingsSetupModel>(client_, org_);
        if (demo.peek())
            setup_->showDemo();
    }
    return setup_;
}

} // namespace tandro
