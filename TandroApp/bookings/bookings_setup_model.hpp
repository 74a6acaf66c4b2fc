#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "api/wire/bookings/booking_hours.hpp"
#include "api/wire/bookings/booking_types.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

class APIClient;

/// The booking setup of one business: its bookable services, each team member's weekly hours, and time
/// off. Main thread only. A load reports through `loaded` and `problem`; the writes hand their problem back
/// to the sheet that asked. In demo nothing reaches the service.
class BookingsSetupModel final : public rt::Observable, public app::ModelCalls {
public:
    using Service = BookingTypesResponse::TypeValue;
    using Member = BookingHoursResponse::TeamItem;
    using Hour = BookingHoursResponse::TeamItem::Hour;
    /// Minutes since midnight: (start, end).
    using Span = std::pair<std::int64_t, std::int64_t>;
    /// Weekday (0 Sunday ... 6 Saturday) to its working span; a day without one is off.
    using Week = std::map<std::int64_t, Span>;

    /// One coming time off as the screen lists it.
    struct Upcoming {
        std::string id;
        /// The member's name, or "Everyone".
        std::string who;
        /// "yyyy-mm-dd".
        std::string date;
        std::string words;
        bool operator==(const Upcoming&) const = default;
    };

    BookingsSetupModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    rt::Prop<std::vector<Service>> services{};
    rt::Prop<std::optional<BookingHoursResponse>> hours{};
    rt::Prop<bool> loaded{false};
    rt::Prop<bool> demo{false};

    /// Where "now" comes from.
    std::function<WallTime()> now;

    const std::optional<std::string>& org() const { return org_; }
    /// The business's zone, the host's until the hours name a known one.
    [[nodiscard]] TimeZone timeZone() const;

    void showDemo();
    rt::Task<void> load();
    rt::Task<std::optional<Problem>> save(Service service, std::string name, std::int64_t durationMin,
                                          std::optional<std::int64_t> priceCents, bool active);

    rt::Task<std::optional<Problem>> saveHours(Member member, Week week);
    [[nodiscard]] std::vector<Upcoming> upcoming() const;
    rt::Task<std::optional<Problem>> addTimeOff(std::optional<std::string> userId, WallTime from,
                                                std::optional<WallTime> until, std::optional<Span> hours,
                                                std::string label);
    rt::Task<std::optional<Problem>> deleteTimeOff(std::string id);

    /// The member's spans of that weekday, earliest first.
    static std::vector<Hour> day(const Member& member, std::int64_t weekday);
    /// A time of day in the locale's short time ("9:00 AM", "09:00").
    static std::string clock(std::int64_t minutes, const text::Locale& locale);
    static std::string clock(std::int64_t minutes);
    /// "All day" or the clock span, then " · " and the label when there is one.
    static std::string window(std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                              const std::optional<std::string>& label, const text::Locale& locale);
    static std::string window(std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                              const std::optional<std::string>& label);
    /// "45 min", "2 h", "1 h 30 min".
    static std::string minutes(std::int64_t m);
    /// A day text (calendar_day::read: "2026-12-24", "2026--12--24") of a day that exists as the locale's
    /// short weekday, month and day; anything else, "2026-02-30" too, as it came.
    static std::string date(const std::string& day, const text::Locale& locale);
    static std::string date(const std::string& day);
    /// "Sun" ... "Sat"; out-of-range numbers are held to the ends.
    static std::string weekday(std::int64_t n);

    /// The same hours in the shape of the hours answer.
    static std::optional<BookingHoursResponse> asHours(const BookingTimeOffResponse& answer);

private:
    void replace(const Service& service);

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
