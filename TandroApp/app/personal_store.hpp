#pragma once

#include "TandroApp/app/demo_refill.hpp"
#include "api/wire/account/me_events.hpp"
#include "api/wire/account/me_reminders.hpp"
#include "base/observe/observe.hpp"
#include "base/time/wall_time.hpp"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tandro::app {

/// The person's own reminders and calendar events, one store for every screen that shows them: Me lists all
/// the reminders and a week of events, Home's day overview the open reminders due by the end of the day and
/// the day's events. Both models read and change these lists, so a change made on one screen shows on the
/// other without a reload. Made once by the session; main thread only.
class PersonalStore final : public rt::Observable {
public:
    using Reminder = MeReminderListResponse::Reminder;
    using Event = MeEventListResponse::Event;

    rt::Prop<std::vector<Reminder>> reminders{};
    /// The events of the windows read so far (Me's weeks, Home's day).
    rt::Prop<std::vector<Event>> events{};

    /// Whether the reminder is open and due before `dayEnd` (the reminders a day overview lists).
    static bool dueBy(const Reminder& reminder, WallTime dayEnd);

    /// Takes the open reminders due before `dayEnd` as a day overview sent them: a listed reminder of that
    /// window the answer no longer holds goes, the answer's are added or take the answer's text and time
    /// (and are open again), and everything else stays as it is.
    void takeDay(const std::vector<Reminder>& day, WallTime dayEnd);

    /// Adds the reminders the list does not hold yet (by id); those it holds stay as they are.
    void add(const std::vector<Reminder>& more);
    /// Adds the events the list does not hold yet (by id); those it holds stay as they are.
    void add(const std::vector<Event>& more);
    /// The demo's reminders made again: each held one the demo made before takes the new making with the
    /// person's own edits of it (done, moved, edited), one the person deleted stays away, the others are
    /// added; the rest stay as they are, a held one the demo had not made before too.
    void renew(const std::vector<Reminder>& made);
    /// Changes reminder `id` with `set` as the person asked, recording the members it changed as their edit,
    /// which each new making of the demo keeps.
    template <class Set> void edit(const std::string& id, Set&& set) {
        editIn(reminders, reminderEdits_, id, std::forward<Set>(set));
    }
    /// Records the person's change of a reminder from `before` to `after` (a change already shown).
    void recordEdit(const Reminder& before, const Reminder& after);
    /// Changes event `id` with `set` as the person asked, recording the members it changed as their edit,
    /// which each new making of the demo keeps.
    template <class Set> void editEvent(const std::string& id, Set&& set) {
        editIn(events, eventEdits_, id, std::forward<Set>(set));
    }
    /// Puts these, with the person's own edits of them, in place of those held under their ids and adds the
    /// others; the rest stay.
    void renew(const std::vector<Event>& made);

    /// Whether the event's span meets [from, to); an event whose times do not read meets none.
    static bool meets(const Event& event, WallTime from, WallTime to);

    /// Takes the events of [from, to) as an answer sent them: a listed event of that window the answer no
    /// longer holds goes, the answer's are added or take the answer's values (keeping a calendar the answer
    /// does not name), and events outside the window stay as they are.
    void takeWindow(const std::vector<Event>& sent, WallTime from, WallTime to);
    /// Takes these events as an answer sent them, as `takeWindow` does, but takes none away.
    void take(const std::vector<Event>& sent);

    void clear() {
        reminders = std::vector<Reminder>{};
        events = std::vector<Event>{};
        madeReminders_.clear();
        reminderEdits_.clear();
        eventEdits_.clear();
    }

private:
    template <class Item, class Set>
    static void editIn(rt::Prop<std::vector<Item>>& items, demo::Edits<Item>& edits, const std::string& id,
                       Set&& set) {
        items.mutate([&](std::vector<Item>& list) {
            for (auto& item : list)
                if (item.id == id) {
                    const Item before = item;
                    set(item);
                    edits.record(id, before, item);
                }
        });
    }

    /// The ids of the reminders the demo made.
    std::set<std::string> madeReminders_;
    /// The person's own edits of them, and of the demo's events.
    demo::Edits<Reminder> reminderEdits_;
    demo::Edits<Event> eventEdits_;
};

} // namespace tandro::app
