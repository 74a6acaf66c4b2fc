#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/personal_store.hpp"
#include "TandroApp/app/space.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/home/me_day.hpp"
#include "TandroApp/home/today_caching.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "base/async/task.hpp"
#include "base/async/task_slot.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class APIClient;
class SettingsStore;

namespace app {
class OffMain;
}

/// The Home screen's model: the current business's day and the person's own day, one per session, main
/// thread only. Every derived value is worked out again at each read from the fields and `clock`.
///
/// Its calls go through the model runner; `loading` is raised only while nothing is on screen, and a failed
/// personal action shows in `actionProblem`, not `problem`. Whoever starts one of its tasks keeps the model
/// alive while it runs (a view's `start(model, task)`).
class HomeModel final : public rt::Observable, public app::ModelCalls {
public:
    /// The user default that keeps the filter.
    static constexpr std::string_view showKey = "tandro.today.show";

    /// `personal` is the person's reminders and events, the one store Me lists too; the day overview is a
    /// view over it.
    /// `files` runs the cache's work when the cache is not instant; without one it runs where it is called.
    HomeModel(std::shared_ptr<APIClient> client, std::shared_ptr<app::PersonalStore> personal,
              std::shared_ptr<TodayCaching> cache, std::shared_ptr<SettingsStore> defaults,
              std::shared_ptr<app::OffMain> files);
    ~HomeModel() override;
    HomeModel(const HomeModel&) = delete;
    HomeModel& operator=(const HomeModel&) = delete;

    rt::Prop<std::optional<std::string>> orgId{};
    rt::Prop<std::optional<TodayOverviewResponse>> today{};
    /// The personal space; an open day's reminders live in the personal store, and its events are read
    /// there by id (set it with `takeMe`).
    rt::Prop<std::optional<MeState>> me{};
    /// The confirmed bookings of the shown day, by start; none when not loaded or not offered.
    rt::Prop<std::optional<std::vector<DayBooking>>> dayBookings{};
    /// The service refused the business's day to the person's role.
    rt::Prop<bool> notForThisRole{false};
    /// The last failed personal action, in one sentence. It is of the day it was shown on: it goes at the
    /// shown day's turn (17:00, and the start of a day) and when the day is read again (`load`).
    rt::Prop<std::optional<std::string>> actionProblem{};
    /// The person's actions still on their way to the service: the action note's room says "Saving…" from
    /// the moment one starts, and its outcome takes that room.
    rt::Prop<int> actionsRunning{0};
    /// Reloads the person asked for (an approval's, a retry's, a pull's) still running: the status note's
    /// room is held under the title from their input until the outcome takes it.
    rt::Prop<int> reloadsAsked{0};
    /// The last action that waited on the service was saved; it goes as `actionProblem` does.
    rt::Prop<bool> actionSaved{false};
    /// What the action note says, when it shows: "Saving…", the failure, or "Saved.".
    std::optional<Problem> actionNote() const;
    /// The page is left: what its note said of the actions done is not true of the next visit, and goes
    /// (a running action's note stays until its outcome).
    void leave();
    /// The filter; change it with `setShow`, which also stores it.
    rt::Prop<TodayShow> show{TodayShow::all};

    /// The source of "now" for every rule of the model.
    std::function<WallTime()> clock;
    /// The locale the money words are written in: the user's.
    text::Locale locale;

    /// Shows the personal space: an open day's reminders go into the personal store (as the day's open
    /// reminders, see `PersonalStore::takeDay`) and its events too (`PersonalStore::take`), the
    /// rest into `me`.
    void takeMe(std::optional<MeState> state);

    /// Stores the filter under `showKey` on every call; notifies only on a change.
    void setShow(TodayShow value);

    // Derived values.
    std::optional<WallTime> asOf() const;
    std::optional<std::string> moneyToday() const;
    bool showingSaved() const;
    static std::int64_t needsCount(const TodayOverviewResponse::Needs& needs);
    std::int64_t needsCount() const;
    std::vector<MeDay::Reminder> dueReminders() const;
    std::optional<MeDay> meDay() const;
    bool hasFilter() const;
    bool showMe() const;
    bool showBiz() const;
    TimeZone zone() const;
    std::vector<MeDay::Event> meEvents() const;
    TodayRules::ReminderSplit reminders() const;

    /// Fills the model for the space. Never throws; failures end in `problem`.
    rt::Task<void> load(Space space);
    rt::Task<void> markDone(std::string id);
    rt::Task<void> snooze(std::string id);
    rt::Task<void> setOpen(std::string eventId, bool open);
    /// True when the service created the reminder.
    rt::Task<bool> addReminder(std::string text, RemindWhen when);
    /// Clears the model and every kept copy (at sign-out). `actionProblem` and `show` stay.
    void reset();
    /// Filled by the demo: the person's reminder and event changes show in the store, kept as their own
    /// edits, and send nothing.
    rt::Prop<bool> demo{false};
    /// The demo's bookings of the day; no request.
    void showDemoDay(std::vector<DayBooking> bookings) {
        demo = true;
        dayBookings = std::move(bookings);
    }
    /// The demo's personal day, as `takeMe` shows it but beside the person's other reminders: the demo's
    /// take their new values whole (`PersonalStore::renew`), and none goes.
    void showDemoMe(std::optional<MeState> state);

private:
    /// Puts the open day's reminders and events into the personal store, the rest into `me`; `renewing`
    /// says how the reminders are taken.
    void storeMe(std::optional<MeState> state, bool renewing);
    rt::Task<void> loadBusiness(std::string id);
    rt::Task<void> loadMe(std::optional<std::string> keepOrg);
    rt::Task<std::optional<TodayOverviewResponse>> keptCopy(std::string id);
    rt::Task<void> loadDay(std::string org);

    /// Runs cache work at once when the cache is instant, else posts it to the file queue.
    void files(std::function<void(TodayCaching&)> work);
    void clearBusiness();
    /// Shows `message` in `actionProblem` until the shown day turns (or the next action, or a load).
    void failAction(std::string message);
    /// Clears the action note: its failure and its confirmation.
    void clearAction();
    /// Counts an action to the service from its start to its end, and marks it saved when `saved` holds.
    class Running;
    rt::Task<void> clearAtTurn(std::uint64_t failure);

    std::shared_ptr<APIClient> client_;
    std::shared_ptr<app::PersonalStore> personal_;
    std::shared_ptr<TodayCaching> cache_;
    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<app::OffMain> files_;
    /// Counts the failures `failAction` showed, so that a turn clears only the one it was set for.
    std::uint64_t failures_ = 0;
    rt::TaskSlot dayTurn_;
};

} // namespace tandro
