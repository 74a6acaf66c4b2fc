/*
 * Applies one change to one reminder or event and tells the caller whether it was saved.
 * `markReminder` and `moveReminder` pair a setter for a single member with the matching request
 * body and hand both to `changeReminder`, which passes them to `calls.change` with an undo.
 * `openEvent` calls the runner itself, with an undo of its own. A saved reminder change is also
 * recorded in the store as the person's edit; an event change is not.
 */
#include "TandroApp/app/personal_changes.hpp"

#include "TandroApp/app/put_back.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tandro::app {

namespace {

// Runs `set` on every item with that id; an id the list does not hold changes nothing.
template <class Item, class Set> void setOn(std::vector<Item>& list, const std::string& id, Set set) {
    for (auto& item : list)
        if (item.id == id)
            set(item);
}

rt::Task<bool> changeReminder(ModelCalls& calls, PersonalStore& store, APIClient& client, std::string id,
                              std::function<void(PersonalStore::Reminder&)> set, MeReminderChangeBody body,
                              Shown shown) {
    APIClient::Options<NoQuery> options;
    options.path = {{"reminderId", id}};
    // What the person changed, recorded once the service took it, so that a refill of the demo keeps it.
    std::optional<std::pair<PersonalStore::Reminder, PersonalStore::Reminder>> edit;
    // Both copies are taken before `calls.change` touches the list, and `set` runs on the second
    // one, so the pair holds the values before and after. An id that is not listed leaves `edit`
    // empty: the request is still sent, but nothing is recorded.
    for (const auto& r : store.reminders.peek())
        if (r.id == id) {
            edit.emplace(r, r);
            set(edit->second);
        }
    // These lambdas refer to `id` and `set` in the coroutine's frame, so `saving` must be awaited
    // before this function returns.
    auto saving = calls.change(
        store.reminders, [&](auto& list) { setOn(list, id, set); },
        [&](auto& now, const auto& before) { putBackItem(now, before, id); },
        client.send<API::MeReminderChange>(std::move(body), std::move(options)), std::move(shown));
    const auto saved = co_await std::move(saving);
    if (saved && edit)
        store.recordEdit(edit->first, edit->second);
    co_return saved.has_value();
}

} // namespace

rt::Task<bool> markReminder(ModelCalls& calls, PersonalStore& store, APIClient& client, std::string id,
                            std::optional<std::string> doneAt, Shown shown) {
    // The request carries just this flag; the time itself goes into the store's reminder.
    const bool done = doneAt.has_value();
    auto saving = changeReminder(
        calls, store, client, std::move(id), [doneAt](PersonalStore::Reminder& r) { r.doneAt = doneAt; },
        MeReminderChangeBody{me_reminder_change::Variant1{done}}, std::move(shown));
    co_return co_await std::move(saving);
}

rt::Task<bool> moveReminder(ModelCalls& calls, PersonalStore& store, APIClient& client, std::string id,
                            std::string dueAt, Shown shown) {
    auto saving = changeReminder(
        calls, store, client, std::move(id), [dueAt](PersonalStore::Reminder& r) { r.dueAt = dueAt; },
        MeReminderChangeBody{me_reminder_change::Variant2{dueAt}}, std::move(shown));
    co_return co_await std::move(saving);
}

rt::Task<bool> openEvent(ModelCalls& calls, PersonalStore& store, APIClient& client, std::string id,
                         bool open, Shown shown) {
    APIClient::Options<NoQuery> options;
    options.path = {{"eventId", id}};
    // `value` is copied because the outer lambda has returned by the time the inner one runs; `id`
    // can be a reference since it lives in the coroutine's frame.
    const auto setTo = [&id](bool value) {
        return [&id, value](auto& list) {
            setOn(list, id, [value](PersonalStore::Event& e) { e.opened = value; });
        };
    };
    auto saving = calls.change(
        store.events, setTo(open), [&](auto& now, const auto&) { setTo(!open)(now); },
        client.send<API::MeEventOpen>(MeEventOpenBody{open}, std::move(options)), std::move(shown));
    const auto saved = co_await std::move(saving);
    co_return saved.has_value();
}

} // namespace tandro::app
