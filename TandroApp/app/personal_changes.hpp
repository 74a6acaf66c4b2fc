#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/personal_store.hpp"
#include "base/async/task.hpp"

#include <optional>
#include <string>

namespace tandro {
class APIClient;
}

namespace tandro::app {

// The changes of one of the person's reminders or events that Home and Me both make: each shows in the
// store at once, is written through the model's runner with `shown`, and when it fails only what it
// changed goes back, so that other changes and loads made meanwhile stay. Each hands back whether the
// service took it. The caller holds the model, the store and the client while it runs.

/// Reminder `id` done at `doneAt`, or open again for none.
rt::Task<bool> markReminder(ModelCalls& calls, PersonalStore& store, APIClient& client, std::string id,
                            std::optional<std::string> doneAt, Shown shown = {});
/// Reminder `id` due at `dueAt`.
rt::Task<bool> moveReminder(ModelCalls& calls, PersonalStore& store, APIClient& client, std::string id,
                            std::string dueAt, Shown shown = {});
/// Event `id` opened for bookings around it, or not. A refusal sets the opposite of what was asked, not
/// what it was before.
rt::Task<bool> openEvent(ModelCalls& calls, PersonalStore& store, APIClient& client, std::string id,
                         bool open, Shown shown = {});

} // namespace tandro::app
