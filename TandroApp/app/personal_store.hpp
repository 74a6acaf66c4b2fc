#pragma once

#include "api/wire/account/me_reminders.hpp"
#include "base/observe/observe.hpp"
#include "base/time/wall_time.hpp"

#include <string>
#include <vector>

namespace tandro::app {

/// The person's own reminders, one store for every screen that shows them: Me lists them all, Home's day
/// overview shows the open ones due by the end of the day. Both models read and change this one list, so a
/// change made on one screen shows on the other without a reload. Made once by the session; main thread only.
class PersonalStore final : public rt::Observable {
public:
    using Reminder = MeReminderListResponse::Reminder;

    rt::Prop<std::vector<Reminder>> reminders{};

    /// Whether the reminder is open and due before `dayEnd` (the reminders a day overview lists).
    static bool dueBy(const Reminder& reminder, WallTime dayEnd);

    /// Takes the open reminders due before `dayEnd` as a day overview sent them: a listed reminder of that
    /// window the answer no longer holds goes, the answer's are added or take the answer's text and time
    /// (and are open again), and everything else stays as it is.
    void takeDay(const std::vector<Reminder>& day, WallTime dayEnd);

    /// Adds the reminders the list does not hold yet (by id); those it holds stay as they are.
    void add(const std::vector<Reminder>& more);

    void clear() { reminders = std::vector<Reminder>{}; }
};

} // namespace tandro::app
