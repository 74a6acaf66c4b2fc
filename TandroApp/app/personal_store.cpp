/*
 * Merges reminders and events from three sources into the shared lists: service answers, plain
 * additions and new makings of the demo. Service answers and demo events go through `takeSent`,
 * which takes a test for what may be removed and a rule for updating an item already held. Demo
 * reminders need the ids of earlier makings as well, so `renew` handles them itself. Items are
 * matched by id throughout, and new ones go to the end of the list.
 */
#include "TandroApp/app/personal_store.hpp"

#include "base/time/iso8601.hpp"

#include <algorithm>
#include <set>

namespace tandro::app {

namespace {

// The search covers the list as it grows, so an id that occurs twice in `more` is added once, with
// its first value.
template <class Item> void addMissing(rt::Prop<std::vector<Item>>& items, const std::vector<Item>& more) {
    items.mutate([&](std::vector<Item>& list) {
        for (const auto& item : more)
            if (std::none_of(list.begin(), list.end(), [&](const Item& l) { return l.id == item.id; }))
                list.push_back(item);
    });
}

// What a read of a window does to a list: a listed item of the window the answer no longer holds goes, the
// answer's items are added or `take` their values, and items outside the window stay.
template <class Item, class InWindow, class Take>
void takeSent(rt::Prop<std::vector<Item>>& items, const std::vector<Item>& sent, InWindow inWindow,
              Take take) {
    // Gathered first so that the erase can tell which listed items were not sent. With A and B
    // inside the window and C outside, an answer of B and D removes A, updates B, keeps C and
    // appends D.
    std::set<std::string> ids;
    for (const auto& item : sent)
        ids.insert(item.id);
    items.mutate([&](std::vector<Item>& list) {
        std::erase_if(list, [&](const Item& item) { return inWindow(item) && !ids.contains(item.id); });
        for (const auto& item : sent) {
            const auto held =
                std::find_if(list.begin(), list.end(), [&](const Item& l) { return l.id == item.id; });
            if (held == list.end())
                list.push_back(item);
            else
                take(*held, item);
        }
    });
}

} // namespace

// The bound is exclusive: for a `dayEnd` of midnight, 23:59 is due and 00:00 is not. A due time
// that does not parse is never due, so `takeDay` does not remove such a reminder.
bool PersonalStore::dueBy(const Reminder& reminder, WallTime dayEnd) {
    if (reminder.doneAt || reminder.someday)
        return false;
    const auto due = iso8601::parse(reminder.dueAt);
    return due && *due < dayEnd;
}

void PersonalStore::takeDay(const std::vector<Reminder>& day, WallTime dayEnd) {
    takeSent(
        reminders, day, [&](const Reminder& r) { return dueBy(r, dayEnd); },
        [](Reminder& held, const Reminder& sent) {
            held.text = sent.text;
            held.dueAt = sent.dueAt;
            // An overview lists open, dated reminders, so being sent overrides a held "someday" or
            // done mark. Members not assigned here keep their held values.
            held.someday = false;
            held.doneAt = std::nullopt;
        });
}

bool PersonalStore::meets(const Event& event, WallTime from, WallTime to) {
    const auto start = iso8601::parse(event.start);
    const auto end = iso8601::parse(event.end);
    // Both comparisons are strict: for a window from 10:00 to 11:00, an event from 09:00 to 10:00
    // is outside, and so is one that starts at 11:00.
    return start && end && (*start < to) && (*end > from);
}

namespace {

void takeEvent(PersonalStore::Event& held, const PersonalStore::Event& answer) {
    // Moved out before the assignment overwrites `held`, and put back if the answer has no
    // calendar.
    auto calendar = std::move(held.calendar);
    held = answer;
    if (!held.calendar)
        held.calendar = std::move(calendar);
}

} // namespace

void PersonalStore::takeWindow(const std::vector<Event>& sent, WallTime from, WallTime to) {
    takeSent(
        events, sent, [&](const Event& e) { return meets(e, from, to); }, takeEvent);
}

void PersonalStore::take(const std::vector<Event>& sent) {
    // With a test that is false for every event, `takeSent` erases nothing.
    takeSent(
        events, sent, [](const Event&) { return false; }, takeEvent);
}

void PersonalStore::add(const std::vector<Reminder>& more) {
    addMissing(reminders, more);
}

void PersonalStore::add(const std::vector<Event>& more) {
    addMissing(events, more);
}

void PersonalStore::renew(const std::vector<Reminder>& made) {
    // New ids are collected apart and merged after the loop, so `madeBefore` speaks of earlier
    // makings even when `made` repeats an id.
    std::set<std::string> taken;
    reminders.mutate([&](std::vector<Reminder>& list) {
        for (const auto& anew : made) {
            const bool madeBefore = madeReminders_.contains(anew.id);
            const auto held =
                std::find_if(list.begin(), list.end(), [&](const Reminder& r) { return r.id == anew.id; });
            // Four cases: held and made before takes the new making plus edits; held but not made
            // before is left alone; missing but made before was deleted and stays away; missing
            // and new is added.
            if (held != list.end()) {
                if (madeBefore)
                    *held = reminderEdits_.applied(anew.id, anew);
            } else if (!madeBefore) {
                list.push_back(anew);
                taken.insert(anew.id);
            }
        }
    });
    // A held reminder the demo had not made stays the store's own at every making.
    madeReminders_.merge(taken);
}

void PersonalStore::recordEdit(const Reminder& before, const Reminder& after) {
    reminderEdits_.record(after.id, before, after);
}

void PersonalStore::renew(const std::vector<Event>& made) {
    // No ids of earlier makings are kept for events, so a made event missing from the list is
    // added again, as made.
    takeSent(
        events, made, [](const Event&) { return false; },
        [&](Event& held, const Event& anew) { held = eventEdits_.applied(anew.id, anew); });
}

} // namespace tandro::app
