/*
 * Sets up the personal space's model, converts its time stamps, loads its lists and runs the gate.
 * The loaders send nothing in demo mode; otherwise they await an answer, store it and then raise
 * their loaded flag. Notes and week also remember what they asked for, and drop an answer once the
 * search or the week has changed. The gate goes from loadGate through sendGateCode to
 * confirmGateCode, which opens it and runs loadAll. The gate's two writes share gateBusy, so
 * neither starts while the other runs.
 */
#include "TandroApp/me/me_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/async/when_all.hpp"
#include "base/env/environment.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

namespace tandro {

// Members are initialised in the order the header declares them, so weekStart is built before
// clock and zone and has to ask the runtime clock and the current zone itself. The parameter
// personal is moved from last, because reminders and events are bound to the store through it
// first.
MeModel::MeModel(std::shared_ptr<APIClient> client, std::shared_ptr<app::PersonalStore> personal)
    : reminders(personal->reminders), weekStart(monday(rt::clock().wall(), TimeZone::current())),
      events(personal->events), clock([] { return rt::clock().wall(); }), zone(TimeZone::current()),
      locale(text::displayLocale()), client_(std::move(client)), personal_(std::move(personal)) {}

// Works on whole graphemes, since a number character of another script can take several bytes. For
// example, "12-34 56 7" gives "123456": the dash and spaces are skipped and the loop stops before
// the 7.
std::string MeModel::GateCode::kept(std::string_view text) {
    std::string out;
    std::size_t count = 0;
    for (const auto& character : text::graphemes(text)) {
        if (count == 6)
            break;
        if (text::isNumber(character)) {
            out += character;
            ++count;
        }
    }
    return out;
}

std::optional<WallTime> MeModel::readTime(std::string_view text) {
    return iso8601::parse(text);
}

std::string MeModel::writeTime(WallTime time) {
    return iso8601::format(time, iso8601::Fraction::milliseconds);
}

WallTime MeModel::monday(WallTime time, const TimeZone& zone) {
    const Calendar& calendar = zone.calendar();
    // Wednesday is weekday 4, so (4 + 5) % 7 goes 2 days back; Sunday goes 6 back and Monday 0.
    const auto parts = calendar.components(time);
    // Weekday 1 is Sunday: Monday is (weekday + 5) % 7 days back.
    const int back = (parts.weekday + 5) % 7;
    if (const auto day = calendar.addingDays(time, -back))
        if (const auto start = calendar.startOfDay(*day))
            return *start;
    // Reached when the calendar cannot give that Monday: the start of the given day stands in, or
    // the time itself.
    return calendar.startOfDay(time).value_or(time);
}

namespace {

/// A list counts as loaded once its first load ends, even when that load was cancelled.
template <class T> rt::Task<T> loadedEvenIfCancelled(rt::Prop<bool>& loaded, rt::Task<T> reading) {
    // A normal end leaves the flag alone, so the caller can store the answer before raising it.
    // The flag is held by reference and must outlive the task.
    try {
        co_return co_await std::move(reading);
    } catch (const rt::Cancelled&) {
        loaded = true;
        throw;
    }
}

} // namespace

rt::Task<void> MeModel::loadAll() {
    // None of the three loads uses what another one stores, so they can run together.
    std::vector<rt::Task<void>> loads;
    loads.push_back(loadReminders());
    loads.push_back(loadNotes());
    loads.push_back(loadWeek());
    co_await rt::whenAll(std::move(loads));
}

rt::Task<void> MeModel::loadReminders() {
    if (!demo.peek()) {
        auto reading = read(client_->send<API::MeReminderList>());
        // Without an answer the old list stays, yet the flag still goes up below, so a failed load
        // does not look like one still running.
        if (auto answer = co_await loadedEvenIfCancelled(remindersLoaded, std::move(reading)))
            reminders = std::move(answer->reminders);
    }
    remindersLoaded = true;
}

rt::Task<void> MeModel::loadNotes() {
    if (demo.peek()) {
        notesLoaded = true;
        co_return;
    }
    // The same trimming is applied before sending and after the answer, so typing "milk " after
    // "milk" does not discard the answer for "milk".
    const std::string search = text::trimSpacesAndTabs(noteSearch.peek());
    MeNoteListQuery query;
    if (!search.empty())
        query.q = search;
    query.limit = 100;
    auto reading = read(client_->send<API::MeNoteList>({.query = query}));
    auto answer = co_await loadedEvenIfCancelled(notesLoaded, std::move(reading));
    // The person typed on while this ran: a later load answers for the new text.
    if (answer && text::trimSpacesAndTabs(noteSearch.peek()) != search)
        co_return;
    if (answer)
        notes = std::move(answer->notes);
    notesLoaded = true;
}

rt::Task<void> MeModel::loadWeek() {
    if (demo.peek()) {
        eventsLoaded = true;
        co_return;
    }
    // Kept from before the request, because step, thisWeek or addEvent may move weekStart while it
    // runs.
    const WallTime start = weekStart.peek();
    MeEventListQuery query{writeTime(start), writeTime(weekEnd())};
    auto reading = read(client_->send<API::MeEventList>({.query = query}));
    auto answer = co_await loadedEvenIfCancelled(eventsLoaded, std::move(reading));
    // The week moved while this ran.
    if (answer && weekStart.peek() != start)
        co_return;
    if (answer) {
        // The check above has shown that weekStart is still the one asked for, so weekEnd() gives
        // the end of the same window that was sent.
        personal_->takeWindow(answer->events, start, weekEnd());
        staleSince = answer->staleSince ? readTime(*answer->staleSince) : std::nullopt;
    }
    eventsLoaded = true;
}

// True means the gate now tells the story; false leaves the error to the usual handling. Failed
// writes return false at once, so they cannot close or switch off a space that is open.
bool MeModel::refused(const APIError& error, app::Call call) {
    if (call != app::Call::read)
        return false;
    if (const auto* server = std::get_if<APIError::server>(&error.value())) {
        // Tested before the code, so a 404 switches the space off whatever code comes with it.
        if (server->status == 404) {
            gate = Gate{Gate::off{}};
            return true;
        }
        // No passkey and no known address are assumed here, so sendGateCode will require a typed
        // address.
        if (server->code.rawValue == "forbidden") {
            gate = Gate{Gate::closed{"no_key", false, std::nullopt}};
            return true;
        }
    }
    if (error.is<APIError::notAvailable>()) {
        gate = Gate{Gate::off{}};
        return true;
    }
    return false;
}

namespace {

/// The gate an answer of the space stands for: the closed shape, the open shape, or anything else (off).
template <class Answer> MeModel::Gate gateOf(const Answer& answer) {
    // The variants are told apart by position: the second is the closed shape and the first the
    // open one. If their order in the wire type changes, this must change too.
    if (const auto* closed = answer.template as<typename Answer::Variant2>())
        return MeModel::Gate{
            MeModel::Gate::closed{closed->reason.rawValue, closed->hasPasskey,
                                  static_cast<const std::optional<std::string>&>(closed->personalEmail)}};
    if (answer.template is<typename Answer::Variant1>())
        return MeModel::Gate{MeModel::Gate::open{}};
    return MeModel::Gate{MeModel::Gate::off{}};
}

} // namespace

rt::Task<void> MeModel::loadGate() {
    if (demo.peek()) {
        gate = Gate{Gate::open{}};
        co_return;
    }
    auto reading = read(client_->send<API::MeSpace>());
    // A failed read gives no answer and so does not overwrite a gate that refused has just set.
    if (auto answer = co_await std::move(reading))
        gate = gateOf(*answer);
}

rt::Task<void> MeModel::sendGateCode() {
    const std::string email = text::lowercased(text::trimSpacesAndTabs(gateEmail.peek()));
    if (gateBusy.peek())
        co_return;
    // An address must be typed only when the closed gate knows none. With a known one, an empty
    // field passes and the body goes out without an email.
    if (const auto* closed = gate.peek().as<Gate::closed>();
        closed && !closed->personalEmail && email.find('@') == std::string::npos) {
        gateProblem = std::string("Enter your own email address.");
        co_return;
    }
    gateProblem = std::nullopt;
    MeSpaceCodeBody body;
    if (!email.empty())
        body.email = email;
    auto sending = attempt(app::Call::write, client_->send<API::MeSpaceCode>(body), {.flag = &gateBusy});
    auto outcome = co_await std::move(sending);
    if (outcome.value) {
        codeSentTo = outcome.value->sentTo;
    } else if (const APIError* error = outcome.error(); error && error->is<APIError::server>()) {
        // The service says why this address gets no code.
        gateProblem = error->as<APIError::server>().message;
    } else if (auto words = outcome.words(app::Call::write)) {
        gateProblem = words->headline;
    }
}

rt::Task<void> MeModel::confirmGateCode() {
    // Counts graphemes, as GateCode::kept does, so six digits of any script pass.
    if (text::graphemeCount(gateCode.peek()) != 6 || gateBusy.peek())
        co_return;
    gateProblem = std::nullopt;
    auto confirming =
        attempt(app::Call::write, client_->send<API::MeSpaceConfirm>(MeSpaceConfirmBody{gateCode.peek()}),
                {.flag = &gateBusy});
    auto outcome = co_await std::move(confirming);
    // Only the first variant opens the gate. Any other answer falls through to the message below,
    // like a failure that has words; a failure without words shows nothing.
    if (outcome.value && outcome.value->is<MeSpaceConfirmResponse::Variant1>()) {
        gate = Gate{Gate::open{}};
        codeSentTo = std::nullopt;
        gateCode = "";
        // Busy until the space has loaded.
        gateBusy = true;
        auto loading = loadAll();
        co_await std::move(loading);
        gateBusy = false;
    } else if (outcome.value || outcome.words(app::Call::write)) {
        gateProblem = std::string("That code didn\u2019t work. Check it, or send a new one.");
    }
}

} // namespace tandro
