#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/personal_store.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "api/wire/account/me_events.hpp"
#include "api/wire/account/me_notes.hpp"
#include "api/wire/account/me_reminders.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

class APIClient;

/// The personal space: reminders and promises, notes and one week of the person's own calendar, behind a
/// gate that opens with the person's own key. Main thread only; every call goes through the runner
/// (`app::ModelCalls`), so failures end up in `problem` (or, for a refused read, `gate`; for the gate's own
/// calls, `gateProblem`). Changes and deletions show at once and are put back when the service refuses them
/// (`change`); additions wait for the service.
///
/// Whoever starts one of its tasks keeps the model alive while it runs (a view's `start(model, task)`).
class MeModel final : public rt::Observable, public app::ModelCalls {
public:
    using Reminder = MeReminderListResponse::Reminder;
    using Note = MeNoteListResponse::Note;
    using Event = MeEventListResponse::Event;

    /// Whether the space is open on this device.
    struct Gate {
        /// Waits for the person's own key. `reason` is the service's, kept as it came.
        struct closed {
            std::string reason;
            bool hasPasskey = false;
            /// Where a code goes; none when the person must type an address.
            std::optional<std::string> personalEmail;
            bool operator==(const closed&) const = default;
        };
        /// Not asked yet.
        struct unknown {
            bool operator==(const unknown&) const = default;
        };
        struct open {
            bool operator==(const open&) const = default;
        };
        /// Not on for this person.
        struct off {
            bool operator==(const off&) const = default;
        };

        std::variant<closed, unknown, open, off> value{unknown{}};

        bool operator==(const Gate&) const = default;
        template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
        template <class C> [[nodiscard]] const C* as() const { return std::get_if<C>(&value); }
    };

    /// The typed gate code: whatever is set, only its number characters are kept, the first six.
    class GateCode {
    public:
        const std::string& get() const { return value_.get(); }
        const std::string& operator()() const { return get(); }
        const std::string& peek() const { return value_.peek(); }
        void set(std::string value) { value_.set(kept(value)); }
        GateCode& operator=(std::string value) {
            set(std::move(value));
            return *this;
        }
        /// The number characters of a text (decimal digits of any script and other numerals), first six.
        static std::string kept(std::string_view text);

    private:
        rt::Prop<std::string> value_{};
    };

    struct ReminderGroup {
        std::string title;
        std::vector<Reminder> items;
        bool operator==(const ReminderGroup&) const = default;
    };

    struct Day {
        WallTime day;
        std::vector<Event> events;
        bool operator==(const Day&) const = default;
    };

    /// `personal` is the person's reminders and events, the one store Home's day overview reads too.
    MeModel(std::shared_ptr<APIClient> client, std::shared_ptr<app::PersonalStore> personal);

    // Gate.
    rt::Prop<Gate> gate{};
    rt::Prop<std::string> gateEmail{};
    GateCode gateCode{};
    rt::Prop<std::optional<std::string>> codeSentTo{};
    rt::Prop<bool> gateBusy{false};
    rt::Prop<std::optional<std::string>> gateProblem{};
    // Reminders: the shared store's list.
    rt::Prop<std::vector<Reminder>>& reminders;
    rt::Prop<bool> remindersLoaded{false};
    rt::Prop<std::optional<MeReminderReadResponse>> reading{};
    rt::Prop<std::string> newReminder{};
    rt::Prop<bool> addingReminder{false};
    // Notes.
    rt::Prop<std::vector<Note>> notes{};
    rt::Prop<bool> notesLoaded{false};
    rt::Prop<std::string> noteSearch{};
    // Week.
    rt::Prop<WallTime> weekStart;
    /// The shared store's events: the weeks read here and Home's day (`days()` picks the shown week).
    rt::Prop<std::vector<Event>>& events;
    rt::Prop<bool> eventsLoaded{false};
    rt::Prop<std::optional<WallTime>> staleSince{};
    /// Demo data: the loaders make no requests.
    rt::Prop<bool> demo{false};

    /// Where "now" comes from for the reminder and week rules.
    std::function<WallTime()> clock;
    /// The time zone of the reminder and week rules and of the calendar screen.
    TimeZone zone;
    /// The locale of the due words and dates.
    text::Locale locale;

    /// Monday 00:00 of the week that holds `time` in `zone` (the first instant of that Monday).
    static WallTime monday(WallTime time, const TimeZone& zone);

    // Loading.
    rt::Task<void> loadAll();
    rt::Task<void> loadReminders();
    rt::Task<void> loadNotes();
    rt::Task<void> loadWeek();

    // The gate.
    rt::Task<void> loadGate();
    rt::Task<void> sendGateCode();
    rt::Task<void> confirmGateCode();

    // Reminders.
    [[nodiscard]] std::vector<ReminderGroup> reminderGroups() const;
    [[nodiscard]] std::string due(const Reminder& reminder) const;
    [[nodiscard]] static std::optional<std::string> promise(const Reminder& reminder);
    [[nodiscard]] std::optional<std::string> readingLine() const;
    rt::Task<void> readNewReminder();
    rt::Task<bool> addReminder();
    rt::Task<void> setDone(Reminder reminder, bool done);
    rt::Task<void> deleteReminder(Reminder reminder);

    // Notes.
    [[nodiscard]] std::vector<Note> sortedNotes() const;
    rt::Task<std::optional<Note>> addNote(std::string text);
    /// True when the service stored the change (or, in demo mode, when it was made here); false when there
    /// is no such note or the service refused, the note then put back.
    rt::Task<bool> saveNote(std::string id, std::optional<std::string> title, std::optional<std::string> body,
                            std::optional<bool> pinned);
    rt::Task<void> deleteNote(std::string id);

    // Week.
    [[nodiscard]] WallTime weekEnd() const;
    rt::Task<void> step(int weeks);
    rt::Task<void> thisWeek();
    [[nodiscard]] std::vector<Day> days() const;
    rt::Task<bool> addEvent(std::string title, WallTime start, int minutes, bool blocks);
    rt::Task<void> setOpen(Event event, bool open);

    /// Fills the model with a small personal space laid out around `now`. Shown `anew` (the demo's day
    /// turned), what it made before takes the new day's values, as a fresh start lays them out.
    void showDemo(WallTime now, bool anew = false);

    /// Reads a service time stamp, with or without fractional seconds; none when it reads in neither form.
    static std::optional<WallTime> readTime(std::string_view text);
    /// Writes a moment in UTC with milliseconds and "Z".
    static std::string writeTime(WallTime time);

protected:
    /// A refused read of the space changes the gate (off, or closed without a key) instead of the problem.
    bool refused(const APIError& error, app::Call call) override;

private:
    /// The start of day `index` of the shown week (a local midnight).
    [[nodiscard]] WallTime dayOfWeek(int index) const;

    std::shared_ptr<APIClient> client_;
    std::shared_ptr<app::PersonalStore> personal_;
};

} // namespace tandro
