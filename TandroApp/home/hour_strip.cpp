/*
 * Draws one day as a vertical hour grid with bookings, the person's own events, guard windows and
 * a line at the current time. A draw starts in body, which fixes the shown hours, sorts the items
 * into all-day events, timed events and bookings, and works out the lanes before the width is
 * known. A layout callback then receives the offered size and passes one shared list of placements
 * through the helpers. Heights come from minutes of the day, with times outside the range pinned
 * to its ends, so text, bars and lines agree on where a time falls.
 */
#include "TandroApp/home/hour_strip.hpp"

#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <chrono>

namespace tandro {

namespace {

using namespace std::chrono;

// The least length a booking is given, both when body works out lanes and when placeBookings draws
// it. The two uses must match, or bars could overlap within a lane.
constexpr auto halfHour = seconds(1800);

} // namespace

// Worked out afresh from the items on each call. label, y and gridHeight may each ask again, while
// body keeps one result for the whole draw.
TodayRules::HourSpan HourStrip::span() const {
    return TodayRules::hourSpan(items, zone, range);
}

WallTime HourStrip::hourStart(int hour) const {
    // Hour 24 is the range's own end, which minute turns into 1440, so the closing line lands a
    // full day below hour 0.
    if (hour >= 24)
        return range.upperBound;
    // If the calendar gives no start of day, the range's lower bound stands in for it.
    const WallTime day = zone.calendar().startOfDay(range.lowerBound).value_or(range.lowerBound);
    return day + minutes(hour * 60);
}

std::string HourStrip::label(int hour, const text::Locale& locale) const {
    if (hour == 24)
        return "12 a.m.";
    // The last argument is true for midnight, noon and the first hour shown. With a span from 8 to
    // 18 that means 8 and 12, while 9 gets false.
    return TodayWords::hour(hourStart(hour), zone, locale, hour % 12 == 0 || hour == span().first);
}

// Pins times to the day: a booking that began before the range starts at minute 0, and one that
// runs past it ends at 1440. Checking the upper bound before asking for the minute of day keeps
// the range's end at 1440.
int HourStrip::minute(WallTime t) const {
    if (t <= range.lowerBound)
        return 0;
    if (t >= range.upperBound)
        return 1440;
    return TodayRules::minuteOfDay(t, zone);
}

double HourStrip::y(int m) const {
    return (m - span().first * 60) * hourHeight / 60 + topInset;
}

// Counts the gaps between hours, not the lines: 8 to 18 is ten hour heights plus both insets. body
// uses the same sum for its frame, so the two must change together.
double HourStrip::gridHeight() const {
    const auto s = span();
    return (s.last - s.first) * hourHeight + topInset + bottomInset;
}

namespace {

/// Where the grid puts a minute of the day, counted from the strip's first hour.
struct Grid {
    int first = 0;
    // The same sum as HourStrip::y, but with the first hour already held, so placing many items
    // doesn't work out the span again. With first = 8, minute 570 is 90 minutes in, which gives
    // one and a half hour heights plus the top inset. Minutes before the first hour come out above
    // the inset and may be negative.
    [[nodiscard]] double y(int minute) const {
        return (minute - first * 60) * HourStrip::hourHeight / 60 + HourStrip::topInset;
    }
};

/// The all-day events above the grid, each on its own row, with a rule under them.
ui::Node allDayRows(const std::vector<MeDay::Event>& allDay) {
    std::vector<ui::Node> rows;
    for (const auto& e : allDay) {
        ui::Node row = ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 8},
            {MeMark{20}, kit::Text(e.title, {.style = ui::TextStyle::footnote, .color = Palette::ink}),
             kit::Text("All day", {.style = ui::TextStyle::footnote, .color = Palette::muted})});
        row.padding(ui::EdgeInsets{10, 14, 10, 14})
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .id("allday-" + e.id);
        rows.push_back(std::move(row));
    }
    // The divider is added whatever the list holds, so body calls this only when there is an
    // all-day event; an empty list would leave a lone line.
    ui::Node divider = ui::Divider();
    divider.foreground(kit::color(Palette::line));
    rows.push_back(std::move(divider));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows));
}

/// A line across the grid: `height` tall, as wide as it is offered.
ui::Node rule(const Palette::Named& colour, double height) {
    ui::Node line = ui::Node(ui::rectangle().fill(kit::color(colour)));
    line.frame(ui::FrameSpec{.height = height, .maxWidth = ui::infinity});
    return line;
}

/// Each hour's label and line.
void placeHours(const HourStrip& strip, Grid grid, TodayRules::HourSpan hours, const text::Locale& locale,
                double width, std::vector<ui::Placement>& placed) {
    // The last hour is included, so a span from 8 to 18 draws eleven lines around ten hours.
    for (int h = hours.first; h <= hours.last; ++h) {
        ui::Node text =
            kit::Text(strip.label(h, locale), {.style = ui::TextStyle::caption2, .color = Palette::muted});
        // The fixed width lines up the labels' right edges and, with the spacing of 8, starts each
        // hour line at 56.
        text.monospacedDigit().frame(ui::FrameSpec{.width = 48, .alignment = ui::Alignment::trailing()});
        ui::Node line =
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, {text, rule(Palette::line, 1)});
        line.id("hour-" + std::to_string(h));
        // The row is 12 tall and centred, so starting it 6 higher puts its line exactly on the
        // hour.
        placed.push_back({ui::Rect{0, grid.y(strip.minute(strip.hourStart(h))) - 6, width, 12}, line});
    }
}

/// The windows in which an own event closes bookings, each across the track with its guard line in the
/// first `lineWidth` of it (the bookings' part, clear of the events beside).
void placeGuards(const HourStrip& strip, Grid grid, const std::vector<MeDay::Event>& timed, double track,
                 double lineWidth, std::vector<ui::Placement>& placed) {
    for (const auto& e : timed) {
        if (!e.closed)
            continue;
        const double top = grid.y(strip.minute(e.closed->from));
        // A short window still gets 18 of height, so its guard line has some room.
        const double tall = std::max(grid.y(strip.minute(e.closed->to)) - top, 18.0);
        // An opened window keeps its place and changes only its tint and what GuardLine is told,
        // so it can be closed again from the same spot.
        ui::Node tint = ui::Node(ui::roundedRectangle(6).fill(e.opened ? kit::color(Palette::okSoft, 0.5)
                                                                       : kit::color(Palette::fill3)));
        // The callback holds its own copies of setOpen and the event's id, since it can run after
        // this loop and its references are gone. With no setOpen given, a change does nothing.
        ui::Node guard = GuardLine{e.closed->from, e.closed->to, e.opened, strip.zone,
                                   [set = strip.setOpen, id = e.id](bool value) {
                                       if (set)
                                           set(id, value);
                                   }};
        guard.padding(ui::EdgeInsets{2, 8, 0, 8})
            .frame(ui::FrameSpec{.maxWidth = lineWidth, .alignment = ui::Alignment::topLeading()});
        ui::Node window = ui::ZStack({ui::Alignment::topLeading()}, {tint, guard});
        // One event can have both a guard and a bar in the same grid, so the prefixes keep their
        // ids apart.
        window.id("guard-" + e.id).testId("guard-" + e.id);
        placed.push_back({ui::Rect{HourStrip::trackStart, top, track, tall}, window});
    }
}

/// The bookings, side by side in their lanes across the first `width` of the track.
void placeBookings(const HourStrip& strip, Grid grid, const std::vector<DayBooking>& bookings,
                   const std::vector<TodayRules::Lane>& lanes, double width, const text::Locale& locale,
                   std::vector<ui::Placement>& placed) {
    for (std::size_t i = 0; i < bookings.size(); ++i) {
        const DayBooking& bk = bookings[i];
        // Each booking gets an equal share of the width by its lane count. With a width of 300 and
        // two lanes, c is 150: lane 1 starts 150 into the track and is 147 wide, leaving a gap of
        // 3.
        const double c = width / lanes[i].of;
        // A booking from 10:00 to 10:10 is drawn as if it ended at 10:30, the same stretch body
        // used for its lane.
        const WallTime extended = std::max(bk.end, bk.start + halfHour);
        const double top = grid.y(strip.minute(bk.start));
        const double tall = std::max(grid.y(strip.minute(extended)) - top - 2, 22.0);
        ui::Node name = kit::Text(bk.name, {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold});
        name.lineLimit(1);
        ui::Node type = ui::Empty();
        // The type gets a second line only when the bar is tall enough; the accessibility label
        // carries it either way.
        if (tall > 34) {
            type = kit::Text(bk.type, {.style = ui::TextStyle::caption2, .color = Palette::muted});
            type.lineLimit(1);
        }
        ui::Node content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {name, type});
        ui::Node bar = ui::Node(ui::rectangle().fill(kit::color(Palette::accent)));
        bar.frame(ui::FrameSpec{.width = 3, .maxHeight = ui::infinity});
        ui::Node fill = ui::Node(ui::roundedRectangle(4).fill(kit::color(Palette::accentSoft)));
        ui::Node back = ui::ZStack({ui::Alignment::leading()}, {fill, bar});
        // Fading goes by the booking's real end, not the extended one: a 10:00 to 10:10 booking
        // dims from 10:10 although its bar reaches to 10:30.
        content.foreground(kit::color(Palette::ink))
            .padding(ui::EdgeInsets{3, 7, 3, 7})
            .frame(ui::FrameSpec{.width = c - 3, .height = tall, .alignment = ui::Alignment::topLeading()})
            .background(back)
            .clipShape(ui::roundedRectangle(4))
            .opacity(bk.end <= strip.now ? 0.55 : 1)
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .accessibilityLabel(TodayWords::clock(bk.start, strip.zone, locale) + ", " + bk.name + ", " +
                                bk.type)
            .id("booking-" + bk.id)
            .testId("booking-" + bk.id);
        placed.push_back({ui::Rect{c * lanes[i].lane + HourStrip::trackStart, top, c - 3, tall}, content});
    }
}

/// The person's own timed events, in the part of the track after `start`.
void placeEvents(const HourStrip& strip, Grid grid, const std::vector<MeDay::Event>& timed, double start,
                 double width, const text::Locale& locale, std::vector<ui::Placement>& placed) {
    for (const auto& e : timed) {
        const double top = grid.y(strip.minute(e.start));
        const double tall = std::max(grid.y(strip.minute(e.end)) - top - 2, 24.0);
        // As tall is at least 24, this comes to 12, which rounds the shortest event into a pill.
        const double r = std::min(tall / 2, 12.0);
        ui::Node title =
            kit::Text(e.title, {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold});
        title.lineLimit(1);
        ui::Node content = ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {MeMark{18}, title});
        content.foreground(kit::color(Palette::ink))
            .padding(ui::EdgeInsets{0, 8, 0, 8})
            .frame(ui::FrameSpec{.width = width, .height = tall, .alignment = ui::Alignment::leading()})
            .background(kit::color(Palette::surface2), ui::roundedRectangle(r))
            .border(kit::color(Palette::line), 1, ui::roundedRectangle(r))
            .accessibilityElement(ui::AccessibilityChildren::ignore)
            .accessibilityLabel("Me. " + e.title + ", " + TodayWords::clock(e.start, strip.zone, locale) +
                                "\u2013" + TodayWords::clock(e.end, strip.zone, locale) +
                                ". Only you can see this.")
            .id("event-" + e.id)
            .testId("event-" + e.id);
        placed.push_back({ui::Rect{HourStrip::trackStart + start, top, width, tall}, content});
    }
}

/// The line at the current time, when it falls inside the shown range and the grid.
void placeNow(const HourStrip& strip, Grid grid, double height, double track,
              std::vector<ui::Placement>& placed) {
    // Without this check, minute would pin a time from another day to 0 or 1440 and the line could
    // show at an edge of the grid.
    if (!strip.range.contains(strip.now))
        return;
    const double p = grid.y(strip.minute(strip.now));
    // The current time can be inside the day yet outside the shown hours, such as 6:00 on a strip
    // that starts at 8.
    if (p < 12 || p > height)
        return;
    ui::Node dot = ui::Node(ui::circle().fill(kit::color(Palette::accent)));
    dot.frame(7, 7);
    ui::Node line =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 0}, {dot, rule(Palette::accent, 1.5)});
    line.accessibilityHidden().id("now").testId("now");
    // The dot is 7 wide, so from 52 its centre is at 55.5, about where the hour lines begin.
    // Moving up by 3.5 centres it on the current minute.
    placed.push_back({ui::Rect{52, p - 3.5, track + 4, 7}, line});
}

} // namespace

ui::Node HourStrip::body(ui::Context& context) const {
    const text::Locale locale(context.env().locale);
    const TodayRules::HourSpan hours = span();
    const Grid grid{hours.first};
    const double height = (hours.last - hours.first) * hourHeight + topInset + bottomInset;

    std::vector<MeDay::Event> allDay, timed;
    std::vector<DayBooking> bookings;
    // An item that is not a booking is read through me() unchecked, so each item must hold one or
    // the other.
    for (const auto& item : items) {
        if (const auto* b = item.booking())
            bookings.push_back(*b);
        else if (item.me()->allDay)
            allDay.push_back(*item.me());
        else
            timed.push_back(*item.me());
    }
    std::vector<TodayRules::Span> spans;
    spans.reserve(bookings.size());
    // Spans follow the order of bookings because placeBookings pairs lanes[i] with bookings[i].
    // Bookings at 10:00 to 10:10 and 10:15 to 10:45 don't overlap in time, but the first counts
    // until 10:30, so their spans do.
    for (const auto& b : bookings)
        spans.push_back({b.start, std::max(b.end, b.start + halfHour)});
    const std::vector<TodayRules::Lane> lanes = TodayRules::lanes(spans);

    std::vector<ui::Node> column;
    if (!allDay.empty())
        column.push_back(allDayRows(allDay));

    // Everything below is placed from the width offered, so it is captured by value.
    auto layout = [self = *this, hours, grid, height, bookings, timed, lanes, locale](ui::Size size) {
        // A width narrower than the margins gives a track of 0 instead of a negative one.
        const double track = std::max(0.0, size.width - trackStart - trackEndInset);
        // Bookings take the whole track, or the first 62% of it when the person's own events stand beside.
        const double bookingWidth = timed.empty() ? track : 0.62 * track;
        std::vector<ui::Placement> placed;
        placeHours(self, grid, hours, locale, size.width, placed);
        placeGuards(self, grid, timed, track, bookingWidth, placed);
        placeBookings(self, grid, bookings, lanes, bookingWidth, locale, placed);
        // Events take what the bookings leave, after a gap of 4: on a track of 300, bookings get
        // 186 and events start at 190 with 110.
        placeEvents(self, grid, timed, bookingWidth + 4, track - bookingWidth - 4, locale, placed);
        placeNow(self, grid, height, track, placed);
        return placed;
    };

    ui::Node placedGrid = ui::Placed(std::move(layout));
    // The height depends only on the hours shown, so it can be set here before the layout callback
    // learns the width.
    placedGrid
        .frame(ui::FrameSpec{
            .height = height, .maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .padding(ui::EdgeInsets{6, 0, 6, 0})
        .testId("hour-grid");
    column.push_back(std::move(placedGrid));

    ui::Node strip = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(column));
    strip.accessibilityElement(ui::AccessibilityChildren::contain)
        .accessibilityLabel("Your day, hour by hour");
    return strip;
}

} // namespace tandro
