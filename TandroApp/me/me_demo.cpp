/*
 * Fills the model with sample reminders, notes and events, so the pages have something to show
 * without a load. Each fixture is written out as a JSON object and decoded through a list answer
 * type, then handed to the store or the notes list. Times are counted from the `now` passed in, so
 * the samples stay near the present day. The gate is opened first and the loaded flags are set
 * last, once the lists are in place.
 */
#include "TandroApp/me/me_model.hpp"

#include "TandroApp/home/today_rules.hpp"
#include "base/time/calendar.hpp"

#include <chrono>

namespace tandro {

namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Adds the quote marks but escapes nothing, so the text must hold no quote mark or backslash. No
// value becomes a bare JSON null.
std::string quoted(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "null";
}

/// Decodes one fixture through the list answer it comes in; a fixture that does not decode is left out.
template <class Answer, class Item, class Field>
void decodeInto(std::vector<Item>& out, const std::string& listKey, const std::string& object, Field field) {
    // Each call decodes a single object, so one that throws costs no other fixture its place.
    // `listKey` and `field` must name the same list, as "notes" goes with
    // &MeNoteListResponse::notes.
    try {
        auto answer = json::decode<Answer>("{\"" + listKey + "\":[" + object + "],\"staleSince\":null}");
        for (auto& item : answer.*field)
            out.push_back(std::move(item));
    } catch (const std::exception&) {
    }
}

} // namespace

void MeModel::showDemo(WallTime now, bool anew) {
    demo = true;
    gate = Gate{Gate::open{}};
    const Calendar& calendar = zone.calendar();
    // If the calendar gives no start of day, `now` stands in and the offsets below count from that
    // moment.
    const WallTime today = calendar.startOfDay(now).value_or(now);

    struct ReminderFixture {
        const char* id;
        const char* text;
        std::optional<WallTime> due;
        std::optional<std::string> promise;
        std::optional<std::string> person;
    };
    // Hours count from the start of today: 18 is this evening at 18:00, 34 is tomorrow at 10:00,
    // and 81 is 72 + 9, three days on at 09:00. The first is always ten minutes overdue. These are
    // elapsed hours, so a clock change in between moves the time shown.
    const ReminderFixture reminderFixtures[] = {
        {"r1", "Call the plumber back", now - minutes(10), std::nullopt, std::nullopt},
        {"r2", "Pick up the dry cleaning", today + hours(18), std::nullopt, std::nullopt},
        {"r3", "Send Maya the photos from Sunday", today + hours(34), "i_owe", "Maya"},
        {"r4", "Tom returns the ladder", today + hours(81), "owed", "Tom"},
        {"r5", "Book a weekend away", std::nullopt, std::nullopt, std::nullopt},
    };
    std::vector<Reminder> demoReminders;
    for (const auto& fixture : reminderFixtures) {
        // A reminder with no due time still carries a `dueAt`, filled with `now`; "someday" set to
        // true is what marks it as undated, as for "r5".
        const std::string object =
            std::string("{\"id\":\"") + fixture.id + "\",\"text\":\"" + fixture.text + "\",\"dueAt\":\"" +
            writeTime(fixture.due.value_or(now)) + "\",\"someday\":" + (fixture.due ? "false" : "true") +
            ",\"promise\":" + quoted(fixture.promise) + ",\"person\":" + quoted(fixture.person) +
            ",\"origin\":\"typed\",\"notify\":true,\"doneAt\":null,\"nudgedAt\":null,"
            "\"createdAt\":\"" +
            writeTime(now - hours(24)) + "\"}";
        decodeInto<MeReminderListResponse>(demoReminders, "reminders", object,
                                           &MeReminderListResponse::reminders);
    }
    // Made again (at a turn of the day), each keeps what the person did to it.
    personal_->renew(demoReminders);

    struct NoteFixture {
        const char* id;
        const char* title;
        const char* body;
        bool pinned;
    };
    const NoteFixture noteFixtures[] = {
        {"n1", "Gift ideas", "A good pen for Dad. The cookbook Maya mentioned.", true},
        {"n2", "Garden", "Plant the tulip bulbs before the first frost.", false},
        {"n3", "Books to read", "The one about the lighthouse keeper, and the new one from the library.",
         false},
    };
    std::vector<Note> demoNotes;
    for (const auto& fixture : noteFixtures) {
        const std::string object = std::string("{\"id\":\"") + fixture.id + "\",\"title\":\"" +
                                   fixture.title + "\",\"body\":\"" + fixture.body +
                                   "\",\"pinned\":" + (fixture.pinned ? "true" : "false") +
                                   ",\"spokenMs\":null,\"createdAt\":\"" + writeTime(now) +
                                   "\",\"updatedAt\":\"" + writeTime(now) + "\"}";
        decodeInto<MeNoteListResponse>(demoNotes, "notes", object, &MeNoteListResponse::notes);
    }
    // Replaces the whole list, with no merging of the notes held before, unlike the reminders
    // above.
    notes = std::move(demoNotes);

    // Brings the calendar back to the week that holds `now`, whichever week was shown.
    weekStart = monday(now, zone);

    struct EventFixture {
        const char* id;
        const char* title;
        WallTime start;
        minutes length;
        bool closes;
    };
    // The person's day is the one Home's demo day shows (the next from 17:00): the same events under the
    // same ids, so the store keeps one of each and the week books nothing twice.
    const WallTime homesDay = TodayRules::shownDay(now, zone).range.lowerBound;
    const EventFixture eventFixtures[] = {
        {"demo-me1", "Supplier call", homesDay + hours(14), minutes(60), true},
        {"demo-me2", "Pick up the kids", homesDay + hours(18), minutes(15), false},
        {"e3", "Lunch with Sam", today + hours(36) + minutes(30), minutes(60), false},
    };
    std::vector<Event> demoEvents;
    for (const auto& fixture : eventFixtures) {
        // Both ends count from the event's start. The 60-minute call at 14:00 closes 13:30 to
        // 15:30, half an hour either side; an event of another length would need a different
        // figure from 90 to keep that margin.
        const std::string closed = fixture.closes
                                       ? "{\"from\":\"" + writeTime(fixture.start - minutes(30)) +
                                             "\",\"to\":\"" + writeTime(fixture.start + minutes(90)) + "\"}"
                                       : std::string("null");
        const std::string object = std::string("{\"id\":\"") + fixture.id + "\",\"title\":\"" +
                                   fixture.title + "\",\"start\":\"" + writeTime(fixture.start) +
                                   "\",\"end\":\"" + writeTime(fixture.start + fixture.length) +
                                   "\",\"allDay\":false,\"calendar\":{\"id\":\"c1\",\"name\":\"Personal\","
                                   "\"colour\":null},\"closed\":" +
                                   closed + ",\"opened\":false}";
        decodeInto<MeEventListResponse>(demoEvents, "events", object, &MeEventListResponse::events);
    }
    // `anew` matters for the events alone: the reminders go through renew() on every call.
    anew ? personal_->renew(demoEvents) : personal_->add(demoEvents);

    // With these set, the calendar's own first load finds nothing to do.
    remindersLoaded = true;
    notesLoaded = true;
    eventsLoaded = true;
}

} // namespace tandro
