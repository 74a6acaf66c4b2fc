#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "api/wire/bookings/booking_types.hpp"
#include "api/wire/bookings/bookings.hpp"
#include "base/async/clock.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class APIClient;
class BookingsSetupModel;

/// The bookings of one business: a day, a week or two weeks of them in the business's time zone, one
/// booking's detail, free start times, and making, moving and cancelling. Main thread only. Loads report
/// through `loading`, `loaded` and `problem`; the detail through `detailProblem`; the writes hand their
/// problem back to the sheet that asked and never touch `problem`.
///
/// Whoever starts one of its tasks keeps the model alive while it runs (a view's `start(model, task)`).
class BookingsModel final : public rt::Observable, public app::ModelCalls {
public:
    enum class Mode { day, week, list };
    static constexpr std::array allModes{Mode::day, Mode::week, Mode::list};
    static std::string_view rawValue(Mode mode);
    /// The raw value with its first letter upper-cased: "Day", "Week", "List".
    static std::string title(Mode mode);
    /// The mode of exactly that raw value.
    static std::optional<Mode> modeOf(std::string_view raw);

    using Booking = BookingsResponse::Item;
    using Detail = BookingResponse;
    using Service = BookingTypesResponse::TypeValue;
    using Person = BookingTypesResponse::TeamItem;
    using Slot = BookingSlotsResponse::Slot;

    /// Booking times reach back to the distant past (an unreadable time), which nanosecond instants cannot.
    using Instant = std::chrono::sys_time<std::chrono::microseconds>;
    /// Before the start of year 1, and so before every readable time.
    static constexpr Instant distantPast{std::chrono::seconds(-62'135'596'801)};
    static Instant instant(WallTime time);

    /// A service time, with or without fractional seconds and with its zone; the distant past otherwise.
    static Instant readTime(std::string_view text);
    static Instant start(const Booking& booking) { return readTime(booking.startsAt); }
    static Instant start(const Detail& detail) { return readTime(detail.startsAt); }
    /// The end, or the start when the end does not read.
    static Instant end(const Booking& booking);
    static Instant end(const Detail& detail);
    static Instant date(const Slot& slot) { return readTime(slot.start); }
    /// Confirmed and not yet over.
    static bool isUpcoming(const Detail& detail, WallTime now);

    struct Range {
        WallTime start{};
        WallTime end{};
        bool operator==(const Range&) const = default;
    };
    struct Day {
        /// The first instant of the day.
        WallTime day{};
        std::vector<Booking> bookings;
        bool operator==(const Day&) const = default;
    };
    /// The free start times of a day, or why they could not be found.
    struct Slots {
        std::vector<Slot> slots;
        std::optional<Problem> problem;
        bool operator==(const Slots&) const = default;
    };

    /// The booking the demo opens: the first of the first business's day.
    static constexpr std::string_view demoBookingId = "demo-b2";

    /// One visit of a demo business's day: Home and the Bookings grid show the same ones on the day each
    /// shows.
    struct DemoVisit {
        std::string id;
        WallTime start;
        WallTime end;
        std::string name;
        std::string email;
        booking::Named service;
        booking::Named host;
    };
    /// The demo's one calendar: the three visits of a business's story on the calendar day holding `day` in
    /// `zone`, at their clock times whatever the clocks do that day, under the same ids whatever the day.
    /// Only the day Home names at `now` (the clock's day, the next one from 17:00) holds them; other days
    /// hold none.
    static std::vector<DemoVisit> demoDay(demo::Story story, WallTime day, const TimeZone& zone,
                                          WallTime now = rt::clock().wall());
    /// The demo business's bookable services (each offered by its whole team) and its team: the day, the
    /// new-booking sheet and the set-up all show these.
    static std::vector<Service> demoServices(demo::Story story);
    static std::vector<Person> demoTeam(demo::Story story);

    BookingsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);
    ~BookingsModel() override;

    rt::Prop<Mode> mode{Mode::day};
    rt::Prop<WallTime> anchor;
    /// The team member whose bookings are shown; none for everyone.
    rt::Prop<std::optional<std::string>> hostId{};
    /// The zone of all day arithmetic: the host's until a page names the business's.
    rt::Prop<TimeZone> timeZone;
    /// Every booking of the last applied load, all statuses, by start.
    rt::Prop<std::vector<Booking>> bookings{};
    rt::Prop<std::vector<Service>> services{};
    rt::Prop<std::vector<Person>> team{};
    /// A load has ended at least once.
    rt::Prop<bool> loaded{false};
    rt::Prop<std::optional<std::string>> selectedId{};
    rt::Prop<std::optional<Detail>> detail{};
    rt::Prop<std::optional<Problem>> detailProblem{};
    /// Built-in data: loading and the detail make no request.
    rt::Prop<bool> demo{false};

    /// Where "now" comes from.
    std::function<WallTime()> clock;
    /// The locale of the calendar (its first weekday).
    text::Locale locale;

    const std::optional<std::string>& org() const { return org_; }

    // The window.
    [[nodiscard]] Range range() const;
    [[nodiscard]] std::vector<Booking> shown() const;
    [[nodiscard]] std::vector<Day> days() const;
    [[nodiscard]] bool isToday() const;
    rt::Task<void> goToday();
    rt::Task<void> step(int count);
    rt::Task<void> setMode(Mode next);

    // Loading.
    rt::Task<void> load();

    // The detail and free times.
    rt::Task<void> select(std::optional<std::string> id);
    rt::Task<Slots> slots(std::optional<std::string> typeId, WallTime day, std::optional<std::string> moving);

    // The writes: none when done (or when there is no business), else the problem to show.
    rt::Task<std::optional<Problem>> create(std::string typeId, Slot start, std::string name,
                                            std::string email, std::string note,
                                            std::optional<std::string> customerId, std::string key);
    rt::Task<std::optional<Problem>> move(std::string id, Slot to, std::string key);
    rt::Task<std::optional<Problem>> cancel(std::string id, std::string reason, std::string key);
    /// The words of a failed write; `picking` when the person was choosing a time.
    static Problem words(std::exception_ptr failure, bool picking);

    // Demo.
    /// Fills the model with the demo's visits of the window; again later, it takes the open visit again
    /// from the new list.
    void showDemo();
    static std::optional<Detail> demoDetail(const std::optional<Booking>& booking,
                                            demo::Story story = demo::Story::bikeShop);

    /// The booking setup of this business, made on first use (in demo when this model is).
    std::shared_ptr<BookingsSetupModel> setup();

    /// The bookings of one list, merged: the upcoming copies first, each id once, stably by start.
    static std::vector<Booking> merged(std::vector<Booking> upcoming, std::vector<Booking> past);
    /// The bookings of `list` that fall on each day of `range` in `zone`.
    static std::vector<Day> days(const std::vector<Booking>& list, const Range& range, const TimeZone& zone);

private:
    [[nodiscard]] Range rangeOf(Mode mode, WallTime anchor, const TimeZone& zone) const;
    /// In demo: the calendar's visits of every day of the window.
    [[nodiscard]] std::vector<Booking> demoWindow() const;
    rt::Task<void> loadOnce(bool followZone);
    /// The services, once, and both lists of the window; throws the first list's failure first.
    rt::Task<void> fetchWindow(bool followZone);
    rt::Task<std::vector<Booking>> page(BookingsQuery::View view, Range window, std::string org);
    /// Runs a write with `busy` up; after a success reloads the window (and the detail of `reselect`).
    rt::Task<std::optional<Problem>> written(rt::Task<std::string> call, std::optional<std::string> reselect,
                                             bool picking);

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::shared_ptr<BookingsSetupModel> setup_;
};

} // namespace tandro
