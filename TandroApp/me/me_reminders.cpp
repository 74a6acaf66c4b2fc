/*
 * Groups and words the reminders, and adds, completes and deletes them. Typed text goes to the
 * service through readNewReminder, whose answer in reading feeds both the preview line and the
 * body that addReminder sends. The list belongs to the shared personal store, so changes made here
 * show wherever that store is read. Day words and groups depend on clock and zone, both asked anew
 * on each call.
 */
#include "TandroApp/me/me_model.hpp"

#include "TandroApp/app/personal_changes.hpp"
#include "TandroApp/app/put_back.hpp"
#include "TandroApp/app/written_time.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/trim.hpp"
#include "base/time/calendar.hpp"

#include <algorithm>

namespace tandro {

namespace {

/// The start of today and of the next two days, in the zone.
struct DayBounds {
    WallTime today;
    WallTime tomorrow;
    WallTime afterTomorrow;
};

// Adds calendar days rather than 24 hours, so the bounds stay at midnights when a day has 23 or 25
// hours. If the calendar gives no result, now stands in for today, and today for the later bounds.
DayBounds boundsOf(WallTime now, const TimeZone& zone) {
    const Calendar& calendar = zone.calendar();
    const WallTime today = calendar.startOfDay(now).value_or(now);
    return DayBounds{today, calendar.addingDays(today, 1).value_or(today),
                     calendar.addingDays(today, 2).value_or(today)};
}

// With the person Ana, "i_owe" gives "You promised Ana" and "owed" gives "Waiting on Ana". A kind
// not listed here gives no words, so a new one from the service is simply not shown.
std::optional<std::string> promiseWords(const std::optional<me_reminder::Promise>& promise,
                                        const std::optional<std::string>& person) {
    if (!promise)
        return std::nullopt;
    if (promise->rawValue == "i_owe")
        return person ? "You promised " + *person : std::string("You promised");
    if (promise->rawValue == "owed")
        return person ? "Waiting on " + *person : std::string("Owed to you");
    return std::nullopt;
}

} // namespace

std::vector<MeModel::ReminderGroup> MeModel::reminderGroups() const {
    // Done reminders are left out. Someday ones keep their list order, since only the dated ones
    // are sorted.
    std::vector<Reminder> dated, someday;
    for (const auto& reminder : reminders.get()) {
        if (reminder.doneAt)
            continue;
        (reminder.someday ? someday : dated).push_back(reminder);
    }
    std::stable_sort(dated.begin(), dated.end(), [](const Reminder& a, const Reminder& b) {
        return app::writtenBefore(a.dueAt, b.dueAt);
    });
    // The only border between Today and Later, so overdue reminders land in Today. On a Tuesday,
    // Monday 09:00 and Tuesday 23:59 go to Today and Wednesday 00:00 goes to Later.
    const WallTime tomorrow = boundsOf(clock(), zone).tomorrow;
    ReminderGroup today{"Today", {}}, later{"Later", {}};
    for (auto& reminder : dated) {
        // A date that does not read counts as the most distant future.
        const auto due = readTime(reminder.dueAt);
        (due && *due < tomorrow ? today : later).items.push_back(std::move(reminder));
    }
    // Groups without items are dropped, so the result is empty when nothing is open.
    std::vector<ReminderGroup> groups;
    for (auto* group : {&today, &later})
        if (!group->items.empty())
            groups.push_back(std::move(*group));
    if (!someday.empty())
        groups.push_back(ReminderGroup{"Someday", std::move(someday)});
    return groups;
}

std::string MeModel::due(const Reminder& reminder) const {
    if (reminder.someday)
        return "Someday";
    const auto due = readTime(reminder.dueAt);
    if (!due)
        return "Someday";
    // The tests below run from the earliest bound to the latest and each relies on the ones before
    // it. Overdue goes by day, not hour: at 15:00, a reminder due at 09:00 the same day still
    // reads "Today".
    const DayBounds bounds = boundsOf(clock(), zone);
    if (*due < bounds.today)
        return "Overdue since " + text::formatDate(*due, "MMMd", locale, zone.identifier());
    if (*due < bounds.tomorrow)
        return "Today " + TodayWords::clock(*due, zone, locale);
    if (*due < bounds.afterTomorrow)
        return "Tomorrow " + TodayWords::clock(*due, zone, locale);
    return TodayWords::dateLine(*due, zone, locale) + " " + TodayWords::clock(*due, zone, locale);
}

std::optional<std::string> MeModel::promise(const Reminder& reminder) {
    return promiseWords(reminder.promise, reminder.person);
}

std::optional<std::string> MeModel::readingLine() const {
    const auto& current = reading.get();
    if (!current)
        return std::nullopt;
    std::vector<std::string> parts;
    // Someday wins over a time the answer may also carry. A time that does not read adds no part,
    // and without a promise the line is then none.
    if (current->someday) {
        parts.emplace_back("Someday");
    } else if (const auto at = current->at ? readTime(*current->at) : std::nullopt) {
        std::string day = TodayWords::dateLine(*at, zone, locale);
        // The clock time is shown only when the person gave one; otherwise the day stands alone.
        if (current->timeGiven)
            day += " " + TodayWords::clock(*at, zone, locale);
        parts.push_back(std::move(day));
    }
    if (auto words = promiseWords(current->promise, current->person))
        parts.push_back(std::move(*words));
    if (parts.empty())
        return std::nullopt;
    std::string line = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i)
        line += " \u00B7 " + parts[i];
    return line;
}

rt::Task<void> MeModel::readNewReminder() {
    const std::string sent = text::trimWhitespaceAndNewlines(newReminder.peek());
    if (sent.empty() || demo.peek()) {
        reading = std::nullopt;
        co_return;
    }
    std::optional<MeReminderReadResponse> answer;
    // Calls the client directly, not through read, so a failure while typing sets neither problem
    // nor gate. The answer then stays empty and clears reading below.
    try {
        auto call = client_->send<API::MeReminderRead>(MeReminderReadBody{sent, zone.listedIdentifier()});
        answer = co_await std::move(call);
    } catch (...) {
    }
    // The person typed on: a later read answers for the new text.
    if (text::trimWhitespaceAndNewlines(newReminder.peek()) != sent)
        co_return;
    reading = std::move(answer);
}

rt::Task<bool> MeModel::addReminder() {
    const std::string typed = text::trimWhitespaceAndNewlines(newReminder.peek());
    if (typed.empty() || addingReminder.peek())
        co_return false;
    // Raised before the first wait, so a second call during the read or the write returns at once
    // and cannot add the reminder twice.
    addingReminder = true;
    // Submitting before any reading has arrived asks for one now; if that fails too, the typed
    // text is sent as it is.
    if (!reading.peek())
        co_await readNewReminder();
    const auto& read = reading.peek();
    MeReminderAddBody body;
    body.text = read && !read->text.empty() ? read->text : typed;
    body.timeZone = zone.listedIdentifier();
    // Without a reading the reminder is due now, as it is when a dated reading has no time. For a
    // someday reading at stays unset.
    if (!read)
        body.at = writeTime(clock());
    else if (!read->someday)
        body.at = read->at ? *read->at : writeTime(clock());
    if (read && read->promise)
        body.promise = *read->promise;
    if (read && read->person)
        body.person = *read->person;
    body.origin = MeReminderAddBody::Origin(MeReminderAddBody::Origin::typed);
    auto adding = write(client_->send<API::MeReminderAdd>(std::move(body)));
    auto answer = co_await std::move(adding);
    // Lowered before the answer is checked, so a failed add can be tried again. The typed text is
    // cleared only after success and is still there for that.
    addingReminder = false;
    if (!answer)
        co_return false;
    reminders.mutate([&](auto& list) { list.push_back(std::move(answer->reminder)); });
    newReminder = "";
    reading = std::nullopt;
    co_return true;
}

rt::Task<void> MeModel::setDone(Reminder reminder, bool done) {
    const auto& list = reminders.peek();
    // The reminder passed in is the caller's copy; one that has left the list meanwhile is not
    // sent.
    if (std::none_of(list.begin(), list.end(), [&](const Reminder& r) { return r.id == reminder.id; }))
        co_return;
    // Marking it undone clears the time, which brings the reminder back into reminderGroups.
    auto doneAt = done ? std::optional<std::string>(writeTime(clock())) : std::nullopt;
    if (demo.peek()) {
        personal_->edit(reminder.id, [&](Reminder& r) { r.doneAt = doneAt; });
        co_return;
    }
    auto saving = app::markReminder(*this, *personal_, *client_, reminder.id, std::move(doneAt));
    (void)co_await std::move(saving);
}

rt::Task<void> MeModel::deleteReminder(Reminder reminder) {
    // Holds its own copy of the id and matches on that alone, so a reminder edited since the
    // caller copied it is still removed.
    const auto removing = [id = reminder.id](std::vector<Reminder>& items) {
        std::erase_if(items, [&](const Reminder& r) { return r.id == id; });
    };
    if (demo.peek()) {
        reminders.mutate(removing);
        co_return;
    }
    // Only what this deletion removed comes back: another change or deletion made meanwhile stays.
    auto deleting = change(
        reminders, removing,
        [id = reminder.id](std::vector<Reminder>& now, const std::vector<Reminder>& before) {
            app::putBack(now, before, id);
        },
        client_->send<API::MeReminderDelete>({.path = {{"reminderId", reminder.id}}}));
    (void)co_await std::move(deleting);
}

} // namespace tandro
