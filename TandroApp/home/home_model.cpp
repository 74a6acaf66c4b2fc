/*
 * Holds what the home screen shows: a business's day, the person's own day, and the note about the
 * latest actions. `load` goes to one business or to the person alone; a business shows its kept
 * copy first, then the service's answer, then the bookings of the shown day. Loads can overlap, so
 * `orgId` is set before anything is awaited, and an answer is taken only if it still names the
 * space that was asked for. The personal store holds the reminders and the values of the events,
 * while `me` holds which events are listed; the getters join the two when read. Actions go through
 * that store and report by `actionsRunning`, `actionSaved` and `actionProblem`, which `actionNote`
 * turns into one line.
 */
#include "TandroApp/home/home_model.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/app/personal_changes.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/sleep.hpp"
#include "base/async/when_all.hpp"
#include "base/env/environment.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/trim.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>

namespace tandro {

namespace {

constexpr const char* didntWork = "That didn\u2019t work. Try again.";

// Either sign is enough: a 403 with any code counts, and so does `notAMember` under another
// status. Errors that didn't come as a server's answer are never a refusal.
bool isRoleRefusal(const APIError& e) {
    if (!e.is<APIError::server>())
        return false;
    const auto& s = e.as<APIError::server>();
    return s.status == 403 || s.code == APIError::Code::forbidden || s.code == APIError::Code::notAMember;
}

// False for errors that carry no status, such as `signedOut` or `notAvailable`, so callers that
// care about those test for them separately.
bool isStatus(const APIError& e, std::initializer_list<std::int64_t> statuses) {
    if (!e.is<APIError::server>())
        return false;
    const auto status = e.as<APIError::server>().status;
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// Home keeps its own flags and words: `loading` only while nothing is on screen, a refused action in
// `actionProblem`.
app::Shown quiet() {
    return {.raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }};
}

// One format for what goes into the store and into requests. Anything finer than a millisecond is
// dropped.
std::string stamp(WallTime t) {
    return iso8601::format(t, iso8601::Fraction::milliseconds);
}

using BookingItem = BookingsResponse::Item;

// The parameters are taken by value because a coroutine's frame outlives the caller's full
// expression; the copied shared pointer keeps the client alive while the request is under way.
rt::Task<std::vector<BookingItem>> bookingsPage(std::shared_ptr<APIClient> client, BookingsQuery query,
                                                std::string org) {
    APIClient::Options<BookingsQuery> options;
    options.query = std::move(query);
    options.org = std::move(org);
    auto call = client->send<API::Bookings>(std::move(options));
    auto page = co_await std::move(call);
    co_return std::move(page.items);
}

} // namespace

HomeModel::HomeModel(std::shared_ptr<APIClient> client, std::shared_ptr<app::PersonalStore> personal,
                     std::shared_ptr<TodayCaching> cache, std::shared_ptr<SettingsStore> defaults,
                     std::shared_ptr<app::OffMain> files)
    : clock([] { return rt::clock().wall(); }), locale(text::displayLocale()), client_(std::move(client)),
      personal_(std::move(personal)), cache_(std::move(cache)), defaults_(std::move(defaults)),
      files_(std::move(files)) {
    // Sets `show` directly and not through `setShow`, which would write the value straight back. A
    // stored word that isn't a known filter falls back to `all`; with nothing stored the member's
    // own default stands.
    if (defaults_) {
        if (const auto stored = defaults_->getString(showKey))
            show = todayShowFrom(*stored).value_or(TodayShow::all);
    }
}

HomeModel::~HomeModel() {
    // Its sleep wakes and the task ends on its queue without reading the model.
    dayTurn_.cancel();
}

// Marks one action as under way for as long as the object lives. The destructor lowers the count
// on every way out, an early `co_return` or an exception included. It is a count and not a flag
// because two actions can overlap, and the first to end must not hide the second.
class HomeModel::Running {
public:
    explicit Running(HomeModel& home) : home_(home) {
        home_.clearAction();
        home_.actionsRunning = home_.actionsRunning.peek() + 1;
    }
    ~Running() { home_.actionsRunning = home_.actionsRunning.peek() - 1; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    void saved() { home_.actionSaved = true; }

private:
    HomeModel& home_;
};

void HomeModel::clearAction() {
    actionProblem = std::nullopt;
    actionSaved = false;
}

// The order of the tests decides what is said. If two actions overlap, one fails and the other
// then saves, the line reads "Saving…" until both have ended, and then gives the failure, because
// a problem is tested before "Saved.".
std::optional<Problem> HomeModel::actionNote() const {
    if (actionsRunning.get() > 0)
        return Problem{"Saving\u2026", "", Problem::Tone::info};
    if (const auto& message = actionProblem.get())
        return Problem{*message, "", Problem::Tone::bad};
    if (actionSaved.get())
        return Problem{"Saved.", "", Problem::Tone::info};
    return std::nullopt;
}

// With an action still running the flags are left alone, so its outcome can be told when the
// screen is shown again.
void HomeModel::leave() {
    if (actionsRunning.peek() == 0)
        clearAction();
}

// Each failure takes a new number and replaces the waiting task, so the note's life is counted
// from the latest failure.
void HomeModel::failAction(std::string message) {
    actionSaved = false;
    actionProblem = std::move(message);
    dayTurn_.replace(rt::mainQueue(), clearAtTurn(++failures_));
}

rt::Task<void> HomeModel::clearAtTurn(std::uint64_t failure) {
    // The evening flag is compared along with the start of the range, so either of them changing
    // counts as a turn.
    const auto day = [this] {
        const auto shown = TodayRules::shownDay(clock(), zone());
        return std::pair{shown.evening, shown.range.lowerBound};
    };
    const auto shownThen = day();
    while (true) {
        // Taken once per round and used twice, so the turn and the distance to it are measured
        // from the same moment. A turn already passed gives a wait of one second, not a negative
        // one.
        const WallTime now = clock();
        // A second past the turn, so that a timer a little early against the wall clock finds the new day.
        const rt::Duration wait =
            std::max<rt::Duration>(TodayRules::shownDayTurns(now, zone()) - now, rt::Duration::zero()) +
            std::chrono::seconds(1);
        // A cancelled sleep returns false, and the model may be gone by then: no member may be
        // read before this test.
        if (!co_await rt::sleepFor(wait))
            co_return;
        // A newer failure has its own task and its own turn, so this one leaves the note to it.
        if (failure != failures_)
            co_return;
        // Compares the days instead of relying on the sleep: if the wall clock was set back
        // meanwhile, the day is unchanged, the note stays and the loop waits again.
        if (day() != shownThen) {
            clearAction();
            co_return;
        }
    }
}

// For a day that the service answered, as opposed to `showDemoMe`, which renews the store's lists.
void HomeModel::takeMe(std::optional<MeState> state) {
    storeMe(std::move(state), false);
}

void HomeModel::showDemoMe(std::optional<MeState> state) {
    demo = true;
    storeMe(std::move(state), true);
}

// Splits a day between the store and `me`. The store is filled before `me` is assigned, because
// `meEvents` skips a listed event that the store doesn't hold. A state without a day leaves the
// store untouched and is only assigned.
void HomeModel::storeMe(std::optional<MeState> state, bool renewing) {
    if (MeDay* day = state ? state->day() : nullptr) {
        std::vector<app::PersonalStore::Reminder> reminders;
        reminders.reserve(day->reminders.size());
        for (const auto& r : day->reminders) {
            app::PersonalStore::Reminder stored{};
            stored.id = r.id;
            stored.text = r.text;
            stored.dueAt = stamp(r.dueAt);
            stored.someday = false;
            stored.createdAt = stamp(r.createdAt);
            reminders.push_back(std::move(stored));
        }
        // From here on the reminders live in the store alone, so a reader can't find an old copy
        // in the day.
        day->reminders.clear();
        // The end of today is worked out in the new day's own time zone and not with `zone()`,
        // since `me` still holds the previous state at this point.
        if (renewing)
            personal_->renew(reminders);
        else
            personal_->takeDay(reminders, TodayRules::shownDay(clock(), day->timeZone).today.upperBound);
        // The day keeps which events it lists, in its order; their values are the store's. The day takes
        // none away: in the evening it lists tomorrow's, and Me's week is read again when it shows.
        std::vector<app::PersonalStore::Event> events;
        events.reserve(day->events.size());
        for (const auto& e : day->events) {
            app::PersonalStore::Event stored{};
            stored.id = e.id;
            stored.title = e.title;
            stored.start = stamp(e.start);
            stored.end = stamp(e.end);
            stored.allDay = e.allDay;
            if (e.closed)
                stored.closed = me_day::Closed{stamp(e.closed->from), stamp(e.closed->to)};
            stored.opened = e.opened;
            events.push_back(std::move(stored));
        }
        // The demo's making again keeps what the person did to its events (booking times opened or closed).
        if (renewing)
            personal_->renew(events);
        else
            personal_->take(events);
    }
    me = std::move(state);
}

// The filter is applied before it is written, so a settings store that throws costs only the
// remembering.
void HomeModel::setShow(TodayShow value) {
    show = value;
    if (defaults_) {
        try {
            defaults_->setString(showKey, rawValue(value));
        } catch (const std::exception&) {
            // The filter still applies for this session.
        }
    }
}

// The time the day on screen speaks for, so a kept copy gives its own older time. Empty when there
// is no day or its time can't be read.
std::optional<WallTime> HomeModel::asOf() const {
    const auto& day = today.get();
    if (!day)
        return std::nullopt;
    return iso8601::parse(day->at);
}

// Empty both without a day and with a day that has no money part, so a missing total isn't shown
// as zero.
std::optional<std::string> HomeModel::moneyToday() const {
    const auto& day = today.get();
    if (!day || !day->money)
        return std::nullopt;
    return MoneyWords::money(day->money->total, day->currency, locale);
}

// A successful read clears the problem, so a problem beside a day means the latest read failed and
// an earlier day is still on screen.
bool HomeModel::showingSaved() const {
    return problem.get().has_value() && today.get().has_value();
}

// A part that is absent adds nothing. Two overdue invoices, orders with 3 to send and 1 to get
// ready, no messages part and 1 approval give 2 + 4 + 0 + 1 = 7.
std::int64_t HomeModel::needsCount(const TodayOverviewResponse::Needs& needs) {
    std::int64_t n = 0;
    if (needs.overdueInvoices)
        n += needs.overdueInvoices->count;
    if (needs.orders)
        n += needs.orders->toSend + needs.orders->toGetReady;
    if (needs.messages && needs.messages->needsReply)
        n += *needs.messages->needsReply;
    if (needs.approvals)
        n += needs.approvals->count;
    return n;
}

// `reminders()` is empty while the person's half is hidden, and the sum is then the business's
// needs alone.
std::int64_t HomeModel::needsCount() const {
    const auto& day = today.get();
    return (day ? needsCount(day->needs) : 0) + static_cast<std::int64_t>(reminders().due.size());
}

std::vector<MeDay::Reminder> HomeModel::dueReminders() const {
    return reminders().due;
}

// Returns a copy in which the reminders are empty and the events are as first read, because
// `storeMe` moved the live values to the store. Use `meEvents` and `reminders` for what is
// current.
std::optional<MeDay> HomeModel::meDay() const {
    const auto& state = me.get();
    if (!state)
        return std::nullopt;
    if (const MeDay* day = state->day())
        return *day;
    return std::nullopt;
}

// There is something to filter only when a business is open and the person has a day beside it.
bool HomeModel::hasFilter() const {
    if (!orgId.get())
        return false;
    const auto& state = me.get();
    return state && state->day();
}

// A remembered `biz` counts only while the filter exists; otherwise someone with no business open
// would see nothing.
bool HomeModel::showMe() const {
    return !orgId.get() || !hasFilter() || show.get() != TodayShow::biz;
}

// Without a filter an open business is shown whatever `show` says. With one, `all` shows both
// halves, and `me` or `biz` leaves one of them.
bool HomeModel::showBiz() const {
    return orgId.get() && (!hasFilter() || show.get() != TodayShow::me);
}

// The person's own day decides first, then the business's, then this computer. The business's zone
// name is checked before a `TimeZone` is made from it, and an unknown name falls through to the
// computer's.
TimeZone HomeModel::zone() const {
    if (const auto& state = me.get(); state && state->day())
        return state->day()->timeZone;
    if (const auto& day = today.get(); day && isKnownTimeZone(day->timeZone))
        return TimeZone(day->timeZone);
    return TimeZone::current();
}

// Which events and in what order comes from the day; their titles, times and opened state come
// from the store, so a change made there shows without a new read.
std::vector<MeDay::Event> HomeModel::meEvents() const {
    const auto& state = me.get();
    if (!showMe() || !state || !state->day())
        return {};
    const auto& stored = personal_->events.get();
    std::vector<MeDay::Event> events;
    for (const auto& listed : state->day()->events) {
        const auto held =
            std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.id == listed.id; });
        if (held == stored.end())
            continue; // gone since (Me read the week without it)
        const auto start = iso8601::parse(held->start);
        const auto end = iso8601::parse(held->end);
        // An event whose start or end can't be read is left out, as it has no place in the day.
        if (!start || !end)
            continue;
        std::optional<MeDay::Closed> closed;
        if (held->closed) {
            const auto from = iso8601::parse(held->closed->from);
            const auto to = iso8601::parse(held->closed->to);
            // Both ends are needed; with only one readable, the event is listed without its closed
            // time.
            if (from && to)
                closed = MeDay::Closed{*from, *to};
        }
        events.push_back({held->id, held->title, *start, *end, held->allDay, closed, held->opened});
    }
    return events;
}

// Splits the open reminders from the store by the same end of today that `storeMe` gives to
// `takeDay`. Both lists are empty while the person's half is hidden or no day has been read.
TodayRules::ReminderSplit HomeModel::reminders() const {
    const auto& state = me.get();
    if (!showMe() || !state || !state->day())
        return {{}, {}, "today"};
    const WallTime now = clock();
    const TimeZone z = zone();
    std::vector<MeDay::Reminder> left;
    for (const auto& r : personal_->reminders.get()) {
        if (r.doneAt || r.someday)
            continue;
        // A reminder with an unreadable due time is dropped, while an unreadable creation time
        // only falls back to the due time.
        if (const auto due = iso8601::parse(r.dueAt))
            left.push_back({r.id, r.text, *due, iso8601::parse(r.createdAt).value_or(*due)});
    }
    return TodayRules::splitReminders(left, now, z, TodayRules::shownDay(now, z).today.upperBound);
}

// Loading.

rt::Task<void> HomeModel::load(Space space) {
    // The day read again is the service's word on it: a failed action's note was of the day read before.
    clearAction();
    // `load` is not a coroutine itself: the note above is cleared as soon as it is called, and the
    // id is copied into the task's frame, so `space` needn't outlive the call.
    if (space.businessId)
        return loadBusiness(*space.businessId);
    return loadMe(std::nullopt);
}

// Leaves `orgId` and `loading` to the caller. `me` goes too, because it arrived with the former
// business's answer.
void HomeModel::clearBusiness() {
    // A failed action of one business's day is not of the next one's.
    clearAction();
    today = std::nullopt;
    me = std::nullopt;
    dayBookings = std::nullopt;
    problem = std::nullopt;
    notForThisRole = false;
}

// May run `work` at once or later on the queue, after the caller has returned, so `work` has to
// own what it captures. The queued job holds its own reference to the cache for the same reason.
void HomeModel::files(std::function<void(TodayCaching&)> work) {
    if (cache_->instant() || !files_) {
        work(*cache_);
        return;
    }
    files_->send([cache = cache_, work = std::move(work)] { work(*cache); });
}

rt::Task<std::optional<TodayOverviewResponse>> HomeModel::keptCopy(std::string id) {
    if (cache_->instant() || !files_)
        co_return cache_->load(id);
    auto read = files_->run(2.0, [cache = cache_, id] { return cache->load(id); });
    auto copy = co_await std::move(read);
    // The outer optional is empty when `run` brought no result, the inner one when the cache holds
    // no copy; both come out as no copy.
    if (!copy)
        co_return std::nullopt;
    co_return std::move(*copy);
}

rt::Task<void> HomeModel::loadBusiness(std::string id) {
    if (orgId.peek() == id) {
        // Reading the same business again keeps its day on screen, so `loading` is raised only if
        // there is none.
        loading = !today.peek().has_value();
    } else {
        // Set before the first wait, so that loads of another business still under way find a
        // different id and drop their answers.
        orgId = id;
        clearBusiness();
        auto read = keptCopy(id);
        auto copy = co_await std::move(read);
        // Another space was opened while the file was read; everything, `loading` included, now
        // belongs to that load.
        if (orgId.peek() != id)
            co_return;
        // A second load of the same business may have brought a fresh day during the wait, and the
        // older copy must not replace it.
        if (!today.peek())
            today = std::move(copy);
        loading = !today.peek().has_value();
    }

    APIClient::Options<NoQuery> options;
    options.org = id;
    auto call = attempt(app::Call::read, client_->send<API::TodayOverview>(std::move(options)), quiet());
    auto outcome = co_await std::move(call);

    if (orgId.peek() != id)
        co_return;
    if (outcome.value) {
        const TodayOverviewResponse& answer = *outcome.value;
        today = answer;
        // Has to come before `loadDay`, which picks its range with `zone()`, and that looks at
        // `me` first. An answer without the person's part empties `me`.
        takeMe(answer.me ? MeState::from(*answer.me) : std::nullopt);
        problem = std::nullopt;
        notForThisRole = false;
        files([copy = answer, id](TodayCaching& cache) { cache.save(copy, id); });
        if (answer.bookings) {
            auto day = loadDay(id);
            co_await std::move(day);
        } else {
            dayBookings = std::nullopt;
        }
    } else if (const APIError* e = outcome.error(); e && isRoleRefusal(*e)) {
        // A refusal takes away both the day on screen and the kept copy, or the next opening would
        // show it again from the file. The person's own day is then read with `orgId` left as it
        // is.
        today = std::nullopt;
        dayBookings = std::nullopt;
        notForThisRole = true;
        files([id](TodayCaching& cache) { cache.remove(id); });
        auto own = loadMe(id);
        co_await std::move(own);
    } else if (e && e->is<APIError::notAvailable>()) {
        today = std::nullopt;
    } else if (auto words = outcome.words(app::Call::read)) {
        // The day stays on screen beside the words, which is the state that `showingSaved`
        // reports.
        problem = std::move(*words);
    }
    // Lowered only if this business is still the open one, since the load of another may have just
    // raised it.
    if (orgId.peek() == id)
        loading = false;
}

// Without `keepOrg` this opens the person's own space and clears the business. With it, the call
// follows a refusal: the business stays open, and a failed read says nothing of its own.
rt::Task<void> HomeModel::loadMe(std::optional<std::string> keepOrg) {
    if (!keepOrg) {
        // Coming from a business, its `me` is dropped. On a repeated read of the person's own
        // space it stays, so the screen doesn't go blank.
        if (orgId.peek() || today.peek())
            me = std::nullopt;
        orgId = std::nullopt;
        today = std::nullopt;
        dayBookings = std::nullopt;
        problem = std::nullopt;
        notForThisRole = false;
    }
    // Raised only while nothing is on screen; cleared at the end, a cancelled load's too.
    app::Shown shown = quiet();
    shown.raises = !me.peek().has_value() && !keepOrg;
    if (!shown.raises)
        loading = false;

    APIClient::Options<MeTodayQuery> options;
    options.query = MeTodayQuery{TimeZone::current().listedIdentifier()};
    auto call = attempt(app::Call::read, client_->send<API::MeToday>(std::move(options)), std::move(shown));
    auto outcome = co_await std::move(call);

    // Compares two optionals: both empty means the person's own space is still open, and equal ids
    // mean that the refused business is.
    if (orgId.peek() == keepOrg) {
        if (outcome.value) {
            takeMe(MeState::from(*outcome.value));
            if (!keepOrg)
                problem = std::nullopt;
        } else if (const APIError* e = outcome.error();
                   e && (isStatus(*e, {403, 404}) || e->is<APIError::signedOut>() ||
                         e->is<APIError::notAvailable>())) {
            // These answers mean that there is no day to show, so the old one goes without words.
            // Other failures leave it in place.
            me = std::nullopt;
        } else if (auto words = outcome.words(app::Call::read); words && !keepOrg) {
            problem = std::move(*words);
        }
    }
    loading = false;
}

rt::Task<void> HomeModel::loadDay(std::string org) {
    const TodayRules::ShownDay shown = TodayRules::shownDay(clock(), zone());
    // Captures `shown` by reference, which holds because both queries are built before the first
    // wait.
    const auto query = [&](BookingsQuery::View view) {
        BookingsQuery q;
        q.view = std::move(view);
        q.from = stamp(shown.range.lowerBound);
        q.to = stamp(shown.range.upperBound);
        q.limit = 100;
        return q;
    };
    // The shown day can lie partly behind and partly ahead of now, so both views are asked over
    // the same range and joined afterwards.
    std::vector<rt::Task<std::vector<BookingItem>>> requests;
    requests.push_back(bookingsPage(client_, query(BookingsQuery::View::past), org));
    requests.push_back(bookingsPage(client_, query(BookingsQuery::View::upcoming), org));

    // An unreadable page leaves the day on screen; a refused one takes it away.
    auto both = attempt(app::Call::read, rt::whenAll(std::move(requests)), quiet());
    auto outcome = co_await std::move(both);

    // Checked before the refusal below as well, so that a late 403 for one business can't take
    // away the bookings of another.
    if (orgId.peek() != org)
        co_return;
    if (const APIError* e = outcome.error(); e && isStatus(*e, {403, 404})) {
        dayBookings = std::nullopt;
        co_return;
    }
    if (!outcome.value)
        co_return;
    const auto& pages = outcome.value;

    // A booking that starts around now may be in both pages. The id is recorded once, so the same
    // booking found in `past` and again in `upcoming` is listed once.
    std::set<std::string> seen;
    std::vector<DayBooking> bookings;
    for (const auto& page : *pages) {
        for (const auto& item : page) {
            if (item.status != BookingItem::Status::confirmed || seen.contains(item.id))
                continue;
            seen.insert(item.id);
            const auto start = iso8601::parse(item.startsAt);
            const auto end = iso8601::parse(item.endsAt);
            if (!start || !end)
                continue;
            bookings.push_back({item.id, *start, *end, item.name, item.type.name});
        }
    }
    // The pages are joined one after the other, so their times have to be put in order. The stable
    // sort leaves bookings with equal starts in the order they were read.
    std::stable_sort(bookings.begin(), bookings.end(),
                     [](const DayBooking& a, const DayBooking& b) { return a.start < b.start; });
    dayBookings = std::move(bookings);
}

// Actions.

rt::Task<void> HomeModel::markDone(std::string id) {
    clearAction();
    // In the demo the change is made in the store alone: nothing is sent and no "Saving…" appears.
    if (demo.peek()) {
        personal_->edit(id, [done = stamp(clock())](auto& r) { r.doneAt = done; });
        co_return;
    }
    Running running(*this);
    auto saving = app::markReminder(*this, *personal_, *client_, std::move(id), stamp(clock()), quiet());
    // `running` is still alive in both branches, so the outcome is set first and shown once the
    // count falls at the end of the coroutine.
    if (co_await std::move(saving))
        running.saved();
    else
        failAction(std::string(didntWork));
}

rt::Task<void> HomeModel::snooze(std::string id) {
    const auto& listed = personal_->reminders.peek();
    // A reminder that is no longer listed ends here, before `clearAction`, so the note of an
    // earlier action stays.
    if (std::none_of(listed.begin(), listed.end(), [&](const auto& r) { return r.id == id; }))
        co_return;
    clearAction();
    // Worked out once, before anything is awaited, so the demo's edit and the saved change use the
    // same rule and zone.
    const std::string at = stamp(TodayRules::snoozeTo(clock(), zone(), 8).at);
    if (demo.peek()) {
        personal_->edit(id, [&](auto& r) { r.dueAt = at; });
        co_return;
    }
    Running running(*this);
    auto saving = app::moveReminder(*this, *personal_, *client_, std::move(id), at, quiet());
    if (co_await std::move(saving))
        running.saved();
    else
        failAction(std::string(didntWork));
}

// `open` is the state wanted and not a toggle, so asking twice for the same state ends in that
// state.
rt::Task<void> HomeModel::setOpen(std::string eventId, bool open) {
    clearAction();
    if (demo.peek()) {
        personal_->editEvent(eventId, [open](auto& e) { e.opened = open; });
        co_return;
    }
    Running running(*this);
    auto saving = app::openEvent(*this, *personal_, *client_, std::move(eventId), open, quiet());
    if (co_await std::move(saving))
        running.saved();
    else
        failAction(std::string(didntWork));
}

rt::Task<bool> HomeModel::addReminder(std::string typed, RemindWhen when) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(typed);
    // Refused before a `Running` exists, so the message shows without a "Saving…" first, unless
    // another action is under way.
    if (trimmed.empty()) {
        failAction("Say what to remind you of.");
        co_return false;
    }
    Running running(*this);
    const WallTime now = clock();
    const TimeZone z = zone();
    WallTime at = now;
    // The later of the two times is used: once that point of the evening has passed, the reminder
    // is due now and not in the past. `tomorrow` lies on the next day and needs no such guard.
    if (when == RemindWhen::evening)
        at = std::max(now, TodayRules::dayPoint(now, z, 0, 1080));
    else if (when == RemindWhen::tomorrow)
        at = TodayRules::dayPoint(now, z, 1, 480);

    MeReminderAddBody body{};
    body.text = trimmed;
    body.timeZone = z.listedIdentifier();
    body.at = stamp(at);
    body.origin = MeReminderAddBody::Origin::typed;

    auto saving = write(client_->send<API::MeReminderAdd>(std::move(body)), quiet());
    auto answer = co_await std::move(saving);
    if (!answer) {
        failAction("That didn\u2019t save. Try again.");
        co_return false;
    }
    // What goes into the store is the reminder from the service's answer and not the typed text,
    // and only after the save has succeeded.
    running.saved();
    personal_->add({answer->reminder});
    co_return true;
}

// Clearing `orgId` also makes the loads of a business still under way drop their answers. The kept
// copies of all businesses go with the state.
void HomeModel::reset() {
    orgId = std::nullopt;
    today = std::nullopt;
    me = std::nullopt;
    dayBookings = std::nullopt;
    problem = std::nullopt;
    loading = false;
    notForThisRole = false;
    files([](TodayCaching& cache) { cache.removeAll(); });
}

} // namespace tandro
