#include "TandroApp/app/personal_store.hpp"

#include "base/time/iso8601.hpp"

#include <algorithm>
#include <set>

namespace tandro::app {

bool PersonalStore::dueBy(const Reminder& reminder, WallTime dayEnd) {
    if (reminder.doneAt || reminder.someday)
        return false;
    const auto due = iso8601::parse(reminder.dueAt);
    return due && *due < dayEnd;
}

void PersonalStore::takeDay(const std::vector<Reminder>& day, WallTime dayEnd) {
    std::set<std::string> sent;
    for (const auto& r : day)
        sent.insert(r.id);
    reminders.mutate([&](std::vector<Reminder>& list) {
        std::erase_if(list, [&](const Reminder& r) { return dueBy(r, dayEnd) && !sent.contains(r.id); });
        for (const auto& r : day) {
            const auto held =
                std::find_if(list.begin(), list.end(), [&](const Reminder& l) { return l.id == r.id; });
            if (held == list.end()) {
                list.push_back(r);
                continue;
            }
            held->text = r.text;
            held->dueAt = r.dueAt;
            held->someday = false;
            held->doneAt = std::nullopt;
        }
    });
}

void PersonalStore::add(const std::vector<Reminder>& more) {
    reminders.mutate([&](std::vector<Reminder>& list) {
        for (const auto& r : more)
            if (std::none_of(list.begin(), list.end(), [&](const Reminder& l) { return l.id == r.id; }))
                list.push_back(r);
    });
}

} // namespace tandro::app
