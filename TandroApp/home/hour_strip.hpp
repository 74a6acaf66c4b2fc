#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/home/me_day.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <string>
#include <vector>

namespace tandro {

/// The shown day hour by hour: bookings side by side where they overlap, the person's own events beside
/// them, the windows in which an event closes bookings (each with its guard line), all-day events above the
/// grid and a line at the current time. Pure: the layout is worked out at each draw.
struct HourStrip {
    std::vector<DayItem> items{};
    TimeZone zone;
    DayRange range{};
    WallTime now{};
    /// Asks to open (true) or close again (false) bookings during an own event's closed window.
    std::function<void(const std::string&, bool)> setOpen{};

    static constexpr double hourHeight = 44;
    static constexpr double topInset = 12;
    static constexpr double bottomInset = 14;
    static constexpr double trackStart = 56;
    static constexpr double trackEndInset = 12;

    /// The moment the hour of the shown day begins (the end of the range from 24 on).
    WallTime hourStart(int hour) const;
    /// The text beside an hour's line.
    std::string label(int hour, const text::Locale& locale) const;
    /// The grid's minute of a time: 0 before the range, 1440 after it.
    int minute(WallTime t) const;
    /// The vertical position of a minute of the day.
    double y(int minute) const;
    /// The grid's height, without its padding.
    double gridHeight() const;

    ui::Node body(ui::Context& context) const;

private:
    TodayRules::HourSpan span() const;
};

} // namespace tandro
