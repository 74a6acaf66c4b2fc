/*
 * Draws the bookings calendar: titles and controls above a list, a day grid or a week grid, with
 * the details of the selected booking beside it or in its place. What is shown comes from the
 * shared BookingsModel, and presses start its coroutines through app::start. A grid takes one
 * range of hours from all the bookings shown; each day's column then picks its own bookings, gives
 * those that overlap lanes side by side and places them by the time since the range's first hour.
 * The setup screen opens from here as a sheet, and its Done button loads the model again, so that
 * changed services count at once.
 */
#include "TandroApp/bookings/bookings_view.hpp"

#include "TandroApp/app/browser.hpp"
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/bookings/booking_detail_view.hpp"
#include "TandroApp/bookings/booking_format.hpp"
#include "TandroApp/bookings/bookings_setup_view.hpp"
#include "TandroApp/bookings/new_booking_sheet.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/time/calendar.hpp"
#include "ui/core/row_list.hpp"

#include <algorithm>
#include <chrono>

namespace tandro {

namespace {

using Booking = BookingsModel::Booking;
using Instant = BookingsModel::Instant;
using Mode = BookingsModel::Mode;

using BookingFormat::wall;

// Turns the wall time into an instant first, so that the two can be subtracted. The result is
// negative when `a` comes before `b`.
double seconds(Instant a, WallTime b) {
    return std::chrono::duration<double>(a - BookingsModel::instant(b)).count();
}

} // namespace

// ---- The list ----

namespace {

// One booking in the list: its time, then its name over the service and the host. The name and the
// second line are each held to one line, so the rows keep one height.
ui::Node bookingRow(const Booking& b, const BookingsModel& model) {
    ui::Node time = kit::Text(BookingFormat::time(BookingsModel::start(b), model),
                              {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold});
    // The fixed width, with digits of equal width, makes the names start at the same place in
    // every row.
    time.monospacedDigit().frame(ui::FrameSpec{.width = 72, .alignment = ui::Alignment::leading()});
    ui::Node name = kit::Text(b.name, {.weight = ui::Weight::semibold, .color = Palette::ink});
    name.lineLimit(1);
    ui::Node what = kit::Text(b.type.name + " \u00b7 " + b.host.name,
                              {.style = ui::TextStyle::caption, .color = Palette::muted});
    what.lineLimit(1);
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12},
                              {std::move(time),
                               ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, {name, what}),
                               ui::Spacer(0)});
    // Combined into one element, so that a screen reader reads the row in one go and not text by
    // text.
    row.frame(ui::FrameSpec{.minHeight = 40}).accessibilityElement(ui::AccessibilityChildren::combine);
    return row;
}

// Builds a flat column of day headings and booking buttons. What a press does is left to the
// caller through `select`, which gets the booking's id.
ui::Node listBody(const std::shared_ptr<BookingsModel>& m, std::function<void(std::string)> select) {
    std::vector<ui::Node> items;
    // An optional id: with nothing selected, the comparisons below are false for every booking.
    const auto& selected = m->selectedId.get();
    for (const auto& day : m->days()) {
        // A day without bookings gets no heading in the list; the week grid keeps its empty days
        // as columns.
        if (day.bookings.empty())
            continue;
        ui::Node heading = kit::Text(
            BookingFormat::dayTitle(day.day, *m),
            {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted});
        heading.padding(ui::EdgeInsets{10, 0, 0, 0});
        items.push_back(std::move(heading));
        for (const auto& b : day.bookings) {
            ui::Node label = bookingRow(b, *m);
            // Selected or not, the row gets the same modifiers, and only the color and its opacity
            // differ. An opacity of 0 hides the background of the others, and the content shape
            // keeps their whole rectangle open to clicks.
            label.padding(ui::EdgeInsets{0, 10, 0, 10})
                .background(
                    kit::color(selected == b.id ? Palette::sel : Palette::bg, selected == b.id ? 1 : 0),
                    ui::roundedRectangle(8))
                .contentShape(ui::rectangle());
            // The id is copied into the action, since `b` refers to the day's list, which ends
            // with this call.
            ui::Node row = ui::Button(std::move(label), [select, id = b.id] { select(id); });
            row.buttonStyle(ui::ButtonStyle::plain).id(b.id);
            if (selected == b.id)
                row.accessibilityTraits(ui::AccessibilityTrait::selected);
            items.push_back(std::move(row));
        }
    }
    // Only after a load: before it nothing is shown either, and the words would be a guess.
    if (m->loaded.get() && m->shown().empty()) {
        ui::Node empty = kit::Text("No bookings in the next two weeks.", {.color = Palette::muted});
        empty.padding(ui::EdgeInsets{12, 0, 0, 0});
        items.push_back(std::move(empty));
    }
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(items));
    stack.accessibilityTraits(ui::rowListTrait)
        .padding(14)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    return ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(stack));
}

} // namespace

// ---- The day grid ----

std::pair<int, int> DayGrid::hours(const BookingsModel& model) {
    // For callers that have no list at hand. DayGrid::body uses the other overload with the list
    // it has already asked for.
    return hours(model, model.shown());
}

// Starts from 8 to 18 and only ever widens. A booking from 7:30 to 19:15 gives 7 and 20. The
// second number is the hour of the last row, not an edge after it: labels and columns both count
// up to and including it.
std::pair<int, int> DayGrid::hours(const BookingsModel& model, const std::vector<Booking>& shown) {
    const Calendar& cal = model.timeZone.get().calendar();
    int first = 8;
    int last = 18;
    for (const auto& b : shown) {
        // Both times are taken as wall times, because the rows stand for hours on the clock and
        // not for instants.
        const WallTime start = wall(BookingsModel::start(b));
        const WallTime end = wall(BookingsModel::end(b));
        first = std::min(first, cal.components(start).hour);
        // A booking that ends at the next midnight runs to the end of its day.
        const auto e = cal.components(end);
        // Midnight has hour 0, which would count as 1 below and not widen the range at all. The
        // tests on the day and the order make sure that it is the end of the booking's day and not
        // a booking that starts and ends at the same midnight.
        const bool midnight =
            e.hour == 0 && e.minute == 0 && e.second == 0 && end > start && !cal.isSameDay(start, end);
        last = std::max(last, midnight ? 24 : e.hour + 1);
    }
    return {first, std::min(last, 24)};
}

// Gives each booking a lane and the number of lanes it shares the width with. For 9:00 to 10:00,
// 9:30 to 10:30 and 10:00 to 11:00 the lanes are 0, 1 and 0, each of 2: the third takes the first
// one's lane but still overlaps the second, so all three are drawn at half width.
std::map<std::string, std::pair<int, int>> DayGrid::lanesFor(const std::vector<Booking>& bookings) {
    std::map<std::string, std::pair<int, int>> table;
    std::vector<const Booking*> sorted;
    // Pointers into the caller's vector, good for the length of this call; the table that is
    // returned holds copies of the ids.
    for (const auto& b : bookings)
        sorted.push_back(&b);
    // Stable, so bookings with the same start keep the order they came in and don't swap lanes
    // from one drawing to the next.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Booking* a, const Booking* b) {
        return BookingsModel::start(*a) < BookingsModel::start(*b);
    });
    std::vector<const Booking*> group;
    // Earlier than any start, so the first booking always opens a group; the flush it sets off
    // finds the group empty and adds nothing.
    Instant groupEnd = BookingsModel::distantPast;
    // Places one finished group. `laneEnds` holds the end of the last booking in each lane, and
    // each booking takes the first lane that is free at its start. This relies on the group being
    // in order of start.
    const auto flush = [&] {
        std::vector<Instant> laneEnds;
        std::vector<std::pair<std::string, int>> placed;
        for (const Booking* b : group) {
            const Instant start = BookingsModel::start(*b);
            std::size_t lane = 0;
            // A lane that ends exactly at this start counts as free, so back-to-back bookings can
            // share it.
            while (lane < laneEnds.size() && laneEnds[lane] > start)
                ++lane;
            if (lane == laneEnds.size())
                laneEnds.push_back(BookingsModel::end(*b));
            else
                laneEnds[lane] = BookingsModel::end(*b);
            placed.emplace_back(b->id, static_cast<int>(lane));
        }
        // A second pass, because the number of lanes is known only once the whole group has been
        // placed, and each booking in it needs that number.
        for (const auto& [id, lane] : placed)
            table[id] = {lane, std::max<int>(1, static_cast<int>(laneEnds.size()))};
        group.clear();
    };
    for (const Booking* b : sorted) {
        const Instant start = BookingsModel::start(*b);
        // A booking that starts when the group ends, or later, overlaps nothing in it and opens a
        // new group. Two bookings that only touch therefore each get the full width.
        if (start >= groupEnd) {
            flush();
            groupEnd = BookingsModel::end(*b);
        } else {
            // The group lasts until its latest end. After 9:00 to 12:00, a booking from 9:30 to
            // 10:00 must not shorten it, or one at 11:00 would be drawn over the first.
            groupEnd = std::max(groupEnd, BookingsModel::end(*b));
        }
        group.push_back(b);
    }
    // In the loop a group is placed only when the next one opens, so the last group is placed
    // here.
    flush();
    return table;
}

namespace {

// A fill without a size of its own. The callers set its thickness: 1 for the lines of the grid, 2
// for the present time, 3 for the bar on a block.
ui::Node line(Palette::Named color) {
    return ui::ColorFill(kit::color(color));
}

// The block of a booking in the room it has: its name over its time and service, or all on one line where
// two do not fit (a half-hour booking), closer to its edges in a narrow day (a week in a small window).
ui::Node block(const Booking& b, const BookingsModel& model, bool selected, ui::Size room) {
    // The room is the block's final size, worked out by the column, and decides between the two
    // forms. At 48 points an hour, for example, half an hour leaves 24 - 2 = 22 points and gets
    // one line, while 45 minutes leave 34 and get two.
    const double height = room.height;
    ui::Node bar = line(Palette::accent);
    bar.frame(ui::FrameSpec{.width = 3, .maxHeight = ui::infinity});
    ui::Node name = kit::Text(
        b.name, {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::ink});
    name.lineLimit(1);
    const std::string time = BookingFormat::time(BookingsModel::start(b), model);
    ui::Node what = kit::Text(time + " \u00b7 " + b.type.name,
                              {.style = ui::TextStyle::caption2, .color = Palette::muted});
    what.lineLimit(1);
    constexpr double twoLines = 34;
    ui::Node texts = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, {name, what});
    // Replaces the stack made above. Both forms carry the name, the time and the service, so
    // nothing is lost in the short one but the line break.
    if (height < twoLines) {
        // One text, so that a narrow day's column cuts it once at its end.
        texts = ui::Text(std::vector<ui::TextRun>{
            ui::TextRun{.text = b.name, .bold = true, .color = kit::color(Palette::ink)},
            ui::TextRun{.text = "  " + time + " \u00b7 " + b.type.name,
                        .color = kit::color(Palette::muted)}});
        texts.font(ui::Font::of(ui::TextStyle::caption)).lineLimit(1);
    }
    const double side = room.width < 60 ? 3 : 6;
    texts.padding(ui::EdgeInsets{0, side, 0, side}).padding(ui::EdgeInsets{3, 0, 3, 0});
    ui::Node content = ui::HStack({.alignment = ui::VAlign::top, .spacing = 0},
                                  {std::move(bar), std::move(texts), ui::Spacer(0)});
    // Stretched to the whole room before the background and the border, so that they show the
    // booking's full length and not just the height of its words. Clipping comes after them and
    // cuts text that would spill out of a low block. The spoken label adds the host, whom the
    // block itself doesn't show.
    content
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(selected ? Palette::sel : Palette::accentSoft), ui::roundedRectangle(6))
        .border(kit::color(Palette::accent, selected ? 1 : 0), 1.5, ui::roundedRectangle(6))
        .clipShape(ui::roundedRectangle(6))
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(b.name + ", " + b.type.name + ", " + time + " with " + b.host.name);
    return content;
}

// Draws one day as layers: hour lines at the back, then the line of the present time, then the
// bookings on top.
ui::Node column(const std::shared_ptr<BookingsModel>& m, const std::vector<Booking>& shown, WallTime day,
                std::pair<int, int> hours, double hourHeight) {
    const Calendar& cal = m->timeZone.get().calendar();
    const auto c = cal.components(day);
    // The top edge of the column as a time, from which all heights below are measured. If the
    // calendar has no such time on that day, the day's own value stands in.
    const WallTime top = cal.wallTime(c.year, c.month, c.day, hours.first, 0).value_or(day);
    // The next day comes from the calendar, so this code doesn't have to assume a length for the
    // day.
    const WallTime next = cal.addingDays(day, 1).value_or(day);
    std::vector<Booking> bookings;
    for (const auto& b : shown) {
        const Instant start = BookingsModel::start(b);
        // A booking belongs to the day it starts on and is drawn only there, even when it runs
        // past midnight. One that starts at midnight belongs to the day that begins then.
        if (start >= BookingsModel::instant(day) && start < BookingsModel::instant(next))
            bookings.push_back(b);
    }
    // One row more than the difference, since the last hour has a row of its own: 8 to 18 makes 11
    // rows, which at 48 points are 528 points high. The labels in DayGrid::body run over the same
    // hours and must stay as many.
    const int rows = hours.second - hours.first + 1;
    const double height = hourHeight * rows;

    std::vector<ui::Node> lines;
    for (int i = 0; i < rows; ++i) {
        // The line sits at the top of its row, so it marks the start of the hour.
        ui::Node hourLine = line(Palette::line);
        hourLine.frame(ui::FrameSpec{.height = 1});
        ui::Node row = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0},
                                  {std::move(hourLine), ui::Spacer(0)});
        row.frame(ui::FrameSpec{.height = hourHeight, .alignment = ui::Alignment::topLeading()});
        lines.push_back(std::move(row));
    }
    std::vector<ui::Node> layers{
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(lines))};

    const WallTime present = m->clock();
    const double elapsed = std::chrono::duration<double>(present - top).count();
    // Only on today's column, and only while the time falls within the rows; before the first hour
    // the padding below would be negative.
    if (cal.isSameDay(day, present) && elapsed > 0 && elapsed < rows * 3600.0) {
        ui::Node nowLine = line(Palette::badText);
        // Moved down by padding: the renderer keeps an offset view inside its own frame.
        nowLine.frame(ui::FrameSpec{.height = 2})
            .padding(ui::EdgeInsets{elapsed / 3600 * hourHeight, 0, 0, 0})
            .accessibilityHidden();
        layers.push_back(std::move(nowLine));
    }

    // Worked out from this day's bookings alone, so a crowded day doesn't narrow the blocks of
    // another.
    const auto lanes = DayGrid::lanesFor(bookings);
    const auto selected = m->selectedId.get();
    // The bookings are copied, with their selection, because the function given to Placed runs
    // later, once the size is known, when this call's locals are gone.
    std::vector<std::pair<Booking, bool>> placed;
    for (const auto& b : bookings)
        placed.emplace_back(b, selected == b.id);
    // The lanes need the column's real width, which is known only at layout; hence a function of
    // the size and not a finished stack.
    layers.push_back(ui::Placed([m, placed, lanes, top, hourHeight, height](ui::Size size) {
        std::vector<ui::Placement> out;
        for (const auto& [b, isSelected] : placed) {
            const auto found = lanes.find(b.id);
            const auto [lane, count] = found == lanes.end() ? std::pair<int, int>{0, 1} : found->second;
            // Leaves 3 points at each side. In a column 206 wide with two lanes each lane is 100,
            // so the second block starts at 1 * 100 + 3 = 103 and is 98 wide, with 2 points
            // between neighbors.
            const double laneWidth = (size.width - 6) / count;
            // One point below the exact place, and the height below is two points less, so the
            // hour lines stay visible between blocks. At 48 points an hour from 8:00, a booking at
            // 9:30 starts at 72 + 1 = 73.
            const double y = hourHeight * seconds(BookingsModel::start(b), top) / 3600 + 1;
            // Never asks for less than 22 points, so that a booking of a few minutes can still be
            // read and pressed: ten minutes at 48 points an hour would leave 6. The limit to the
            // column comes after this one and wins over it.
            double h = std::max(22.0, hourHeight * seconds(BookingsModel::end(b), top) / 3600 -
                                          hourHeight * seconds(BookingsModel::start(b), top) / 3600 - 2);
            // Held inside the column: a booking running into the next day ends at the last hour row.
            h = std::max(0.0, std::min(h, height - y));
            // The block gets the same width and height as the placement below, as it chooses its
            // form by them. The id goes into the action by value.
            ui::Node button = ui::Button(block(b, *m, isSelected, ui::Size{laneWidth - 2, h}),
                                         [m, id = b.id] { app::start(m, m->select(id)); });
            button.buttonStyle(ui::ButtonStyle::plain).id(b.id);
            if (isSelected)
                button.accessibilityTraits(ui::AccessibilityTrait::selected);
            out.push_back(
                ui::Placement{ui::Rect{lane * laneWidth + 3, y, laneWidth - 2, h}, std::move(button)});
        }
        return out;
    }));
    ui::Node stack = ui::ZStack(ui::ZStackOptions{ui::Alignment::topLeading()}, std::move(layers));
    ui::Node edge = line(Palette::line);
    edge.frame(ui::FrameSpec{.width = 1, .maxHeight = ui::infinity});
    // The least and the greatest height are the same, which fixes the column to its rows. The edge
    // is laid over it and not beside it, so it takes no width from the bookings.
    stack.frame(ui::FrameSpec{.minHeight = height, .maxHeight = height})
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .overlay(std::move(edge), ui::Alignment::leading());
    return stack;
}

} // namespace

ui::Node DayGrid::body(ui::Context&) const {
    const auto shown = model->shown();
    // One range for all the days, so that an hour lies at the same height in each column and one
    // set of labels serves them all.
    const auto hourRange = hours(*model, shown);
    std::vector<ui::Node> rows;
    // A single day gets no header here, as BookingsView::rangeTitle already names it above the
    // grid.
    if (days.size() >= 2) {
        ui::Node gap = ui::Spacer();
        // As wide as the hour labels below, so that the titles start where the columns start.
        gap.frame(ui::FrameSpec{.width = gutter, .height = 1});
        std::vector<ui::Node> titles{std::move(gap)};
        for (const WallTime day : days) {
            const bool today = model->timeZone.get().calendar().isSameDay(day, model->clock());
            // Where the whole title does not fit, a shorter one keeps the day's number; only the last is cut.
            // A screen reader hears the whole title whichever shows.
            const auto words = BookingFormat::dayTitles(day, *model);
            std::vector<ui::Node> forms;
            for (const auto& text : words) {
                ui::Node form = kit::Text(text, {.style = ui::TextStyle::caption,
                                                 .weight = ui::Weight::semibold,
                                                 .color = today ? Palette::accentText : Palette::muted});
                form.lineLimit(1).accessibilityLabel(words.front());
                forms.push_back(std::move(form));
            }
            ui::Node title = ui::FirstFitting(ui::Axis::horizontal, std::move(forms));
            // The days share the width equally whatever their titles' lengths.
            title.frame(ui::FrameSpec{.minWidth = 0, .idealWidth = 0, .maxWidth = ui::infinity});
            titles.push_back(std::move(title));
        }
        ui::Node header = ui::HStack({.spacing = 0}, std::move(titles));
        header.padding(ui::EdgeInsets{8, 0, 8, 0});
        rows.push_back(std::move(header));
        ui::Node divider = ui::Divider();
        divider.foreground(kit::color(Palette::line));
        rows.push_back(std::move(divider));
    }
    const Calendar& cal = model->timeZone.get().calendar();
    // The hour labels are formatted on the first day and used for all of them; without any days
    // the present time stands in.
    const WallTime first = days.empty() ? model->clock() : days.front();
    const auto c = cal.components(first);
    std::vector<ui::Node> labels;
    // Includes the last hour, as the columns do; one label fewer and the last line would stand
    // without its hour.
    for (int hour = hourRange.first; hour <= hourRange.second; ++hour) {
        // Hour 24, which a booking ending at midnight brings in, isn't an hour of the day, so it
        // is written as hour 0.
        const WallTime at = cal.wallTime(c.year, c.month, c.day, hour % 24, 0).value_or(model->clock());
        ui::Node label = kit::Text(BookingFormat::pattern(at, "j", *model),
                                   {.style = ui::TextStyle::caption2, .color = Palette::muted});
        // The width and the 8 points of padding add up to the gutter again, the same width as the
        // gap in the header.
        label
            .frame(ui::FrameSpec{
                .width = gutter - 8, .height = hourHeight, .alignment = ui::Alignment::topTrailing()})
            .padding(ui::EdgeInsets{0, 0, 0, 8});
        labels.push_back(std::move(label));
    }
    std::vector<ui::Node> columns{
        ui::VStack({.alignment = ui::HAlign::trailing, .spacing = 0}, std::move(labels))};
    // The columns sit 7 points lower than the labels, so that each label lies across its hour's line.
    for (const WallTime day : days) {
        ui::Node c = column(model, shown, day, hourRange, hourHeight);
        c.padding(ui::EdgeInsets{7, 0, 0, 0});
        columns.push_back(std::move(c));
    }
    ui::Node body = ui::HStack({.alignment = ui::VAlign::top, .spacing = 0}, std::move(columns));
    body.padding(ui::EdgeInsets{8, 0, 8, 0});
    // Only the hours scroll. The header and its divider are rows outside the scroll view and stay
    // in sight.
    rows.push_back(ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(body)));
    ui::Node grid = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows));
    grid.frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 360});
    return grid;
}

// ---- The screen ----

std::string BookingsView::rangeTitle(const BookingsModel& model) {
    // In day mode the title is the date with the number of bookings; in the other modes it is the
    // first and the last date.
    const auto range = model.range();
    if (model.mode.get() == Mode::day) {
        std::string title = BookingFormat::pattern(range.start, "EEEEMMMMd", model);
        // Left out before the first load, when the count would say 0 without anyone having looked.
        if (model.loaded.get())
            title += " \u00b7 " + TodayWords::plural(static_cast<std::int64_t>(model.shown().size()),
                                                     "booking", "bookings");
        return title;
    }
    // The range ends at the start of the day after it, so the title steps back one day: a range
    // from June 1 to June 8 reads as June 1 to June 7.
    const WallTime last = model.timeZone.get().calendar().addingDays(range.end, -1).value_or(range.end);
    return BookingFormat::pattern(range.start, "MMMMd", model) + " \u2013 " +
           BookingFormat::pattern(last, "MMMMd", model);
}

namespace {

// For the first showing only. "Try again" and the reload after setup call load directly, since
// they want fresh data even when some is already there.
rt::Task<void> loadIfNeeded(std::shared_ptr<BookingsModel> model) {
    if (model->loaded.peek())
        co_return;
    auto loading = model->load();
    co_await std::move(loading);
}

ui::Node bordered(ui::Node button) {
    button.buttonStyle(ui::ButtonStyle::bordered);
    return button;
}

// Builds the row of steps and choices. Both groups are kept as lists of nodes, because they are
// laid out twice, once for a wide screen and once for a narrow one.
ui::Node controls(const std::shared_ptr<BookingsModel>& m) {
    const Mode mode = m->mode.get();
    const bool week = mode == Mode::week;
    ui::Node today = bordered(ui::Button("Today", [m] { app::start(m, m->goToday()); }));
    // Has nothing to do when today is already shown, so it is off then. In the list it stays on
    // whatever the date.
    today.keyboardShortcut(ui::Key("t")).disabled(m->isToday() && mode != Mode::list);
    ui::Node previous =
        bordered(ui::Button(ui::SymbolImage("chevron.left"), [m] { app::start(m, m->step(-1)); }));
    previous.keyboardShortcut(ui::Key("leftArrow"))
        .accessibilityLabel(week ? "Previous week" : "Previous day");
    ui::Node next =
        bordered(ui::Button(ui::SymbolImage("chevron.right"), [m] { app::start(m, m->step(1)); }));
    next.keyboardShortcut(ui::Key("rightArrow")).accessibilityLabel(week ? "Next week" : "Next day");
    std::vector<ui::Node> steps{std::move(today), std::move(previous), std::move(next)};
    if (m->loading.get()) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        steps.push_back(std::move(spinner));
    }
    std::vector<ui::Node> choices;
    const auto& team = m->team.get();
    // With one person, or before the team is there, there is nobody to choose between and the
    // picker is left out.
    if (team.size() >= 2) {
        // No id stands for everyone, so the choices are optional ids and the first of them is
        // empty.
        std::vector<ui::PickerChoice<std::optional<std::string>>> people{{std::nullopt, "Everyone"}};
        for (const auto& person : team)
            people.push_back({person.id, person.name});
        ui::Node whose = ui::Picker(ui::Empty(), ui::bind(m, &BookingsModel::hostId), std::move(people));
        whose.accessibilityLabel("Whose bookings").fixedSize();
        choices.push_back(std::move(whose));
    }
    std::vector<ui::PickerChoice<Mode>> modes;
    for (Mode each : BookingsModel::allModes)
        modes.push_back({each, BookingsModel::title(each)});
    // Reads the mode from the model and changes it through setMode, which is a coroutine and so
    // has to be started. The person picker above is bound straight to its field.
    ui::Binding<Mode> chosen{[m] { return m->mode.get(); },
                             [m](Mode next) { app::start(m, m->setMode(next)); }};
    ui::Node view = ui::Picker(ui::Empty(), chosen, std::move(modes), ui::PickerStyle::segmented);
    view.accessibilityLabel("Calendar view").frame(ui::FrameSpec{.width = 220});
    choices.push_back(std::move(view));
    // The steps and the choices on one row where they fit, else the choices on a row under the steps.
    const auto row = [](std::vector<ui::Node> first, const std::vector<ui::Node>& then) {
        // The spacer pushes the second group to the far edge. With nothing to follow, as in the
        // stacked form, it keeps the first group at the near edge.
        first.push_back(ui::Spacer());
        first.insert(first.end(), then.begin(), then.end());
        return ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(first));
    };
    // Has to come before the stacked form: it copies both groups, and the next statement moves
    // them away.
    ui::Node beside = row(steps, choices);
    ui::Node under = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8},
                                {row(std::move(steps), {}), row(std::move(choices), {})});
    return ui::FirstFitting(ui::Axis::horizontal, {std::move(beside), std::move(under)});
}

ui::Node card(ui::Node content) {
    content.background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
    return content;
}

// Takes the place of the whole calendar, and leaves opening the page to the caller.
ui::Node notSetUp(std::function<void()> openWeb) {
    ui::Node open = bordered(ui::Button("Set up bookings in your browser", std::move(openWeb)));
    ui::Node stack =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                   {kit::Text("Bookings isn\u2019t set up yet.",
                              {.style = ui::TextStyle::headline, .color = Palette::ink}),
                    kit::Text("Add a service with its hours, and customers can book it on your website.",
                              {.color = Palette::muted}),
                    std::move(open)});
    stack.padding(20)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(kit::color(Palette::surface), ui::roundedRectangle(12));
    return stack;
}

// Loads whether or not the model has loaded before, unlike loadIfNeeded, because the setup screen
// may have changed what it holds. Its own shared pointer keeps the model alive until the load is
// done.
rt::Task<void> reloadAfterSetup(std::shared_ptr<BookingsModel> model) {
    auto loading = model->load();
    co_await std::move(loading);
}

} // namespace

// Puts the screen together from the top: titles and buttons, controls, a problem if there is one,
// and then either the card for a business without services or the calendar.
ui::Node BookingsView::body(ui::Context& context) const {
    const auto m = model;
    auto settingUp = context.state<bool>("settingUp", false);
    auto creating = context.state<bool>("creating", false);

    ui::Node title = kit::Text(
        "Bookings", {.style = ui::TextStyle::title2, .weight = ui::Weight::semibold, .color = Palette::ink});
    title.tracking(-0.3).accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node titles =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                   {std::move(title),
                    kit::Text(rangeTitle(*m), {.style = ui::TextStyle::callout, .color = Palette::muted})});
    ui::Node setup = bordered(ui::Button(ui::Label("Services and hours", "slider.horizontal.3"),
                                         [settingUp] { settingUp.set(true); }));
    // A booking needs a service, so the button is off without one, and its shortcut with it. That
    // also covers the time before the first load, when the list is still empty.
    const bool bookable = !m->services.get().empty();
    // The shortcut sits on the button itself, so that pressing it presses the button.
    ui::Node add = PrimaryButton{.title = "New booking",
                                 .icon = "plus",
                                 .disabled = !bookable,
                                 .action = [creating] { creating.set(true); },
                                 .shortcut = ui::KeyboardShortcut{ui::Key("n"), ui::KeyModifiers::command},
                                 .shortcutOn = bookable};
    add.frame(ui::FrameSpec{.width = 160});
    // The buttons beside the titles where they fit, else on a row of their own under them.
    ui::Node beside =
        ui::HStack({.alignment = ui::VAlign::firstTextBaseline}, {titles, ui::Spacer(), setup, add});
    ui::Node under =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                   {std::move(titles), ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                                                  {std::move(setup), std::move(add), ui::Spacer()})});
    std::vector<ui::Node> rows{ui::FirstFitting(ui::Axis::horizontal, {std::move(beside), std::move(under)}),
                               controls(m)};
    // Stands above the calendar and doesn't replace it, so bookings loaded earlier stay in view
    // while the person tries again.
    if (const auto& problem = m->problem.get()) {
        ui::Node retry = bordered(ui::Button("Try again", [m] { app::start(m, m->load()); }));
        rows.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                                  {NoteView{*problem}, std::move(retry)}));
    }
    // All three tests are needed. Before a load, or after one that failed, the services may be
    // empty too, and that says nothing about whether bookings are set up.
    if (m->loaded.get() && m->services.get().empty() && !m->problem.get()) {
        const auto openURL = context.env().openURL;
        // The address is made when the card is built, and `webPage` is tested before it is called.
        // The action holds copies of both values, so it needs neither the context nor this view.
        rows.push_back(notSetUp([openURL, url = webPage ? webPage("/bookings") : std::string()] {
            // The environment may have no way to open an address, and Browser has its say on which
            // it accepts; if either says no, the press does nothing.
            if (openURL && Browser::accepts(url))
                openURL(url);
        }));
    } else {
        const Mode mode = m->mode.get();
        ui::Node calendar = ui::Empty();
        if (mode == Mode::list) {
            calendar = listBody(m, [m](std::string id) { app::start(m, m->select(std::move(id))); });
        } else {
            std::vector<WallTime> days;
            // Day mode gives one column, at the start of the range. Week mode gives one for each
            // day the model lists, with bookings or without.
            if (mode == Mode::day)
                days.push_back(m->range().start);
            else
                for (const auto& d : m->days())
                    days.push_back(d.day);
            calendar = DayGrid{m, std::move(days), 48, 52};
        }
        // Both forms are built, each with a detail view of its own, and the first that fits is
        // shown.
        if (m->selectedId.get()) {
            // The pane beside the calendar while the week still has a usable width; else the pane in the
            // calendar's place, with a way back to it.
            ui::Node shown = card(std::move(calendar));
            // With the pane of 300 and the gap of 14, an ideal width of 420 means that the two
            // side by side ask for 734 points; in less room the pane stands alone.
            shown.frame(ui::FrameSpec{.idealWidth = 420, .maxWidth = ui::infinity});
            ui::Node pane = BookingDetailView{m, webPage};
            pane.frame(ui::FrameSpec{.width = 300});
            ui::Node beside = ui::HStack({.alignment = ui::VAlign::top, .spacing = 14},
                                         {std::move(shown), std::move(pane)});
            // Selecting nothing is what brings the calendar back: the next drawing takes the other
            // branch.
            ui::Node back = bordered(ui::Button(ui::Label("Back to the calendar", "chevron.left"),
                                                [m] { app::start(m, m->select(std::nullopt)); }));
            back.keyboardShortcut(ui::Key::escape(), ui::KeyModifiers::none).testId("back-to-calendar");
            ui::Node whole = BookingDetailView{m, webPage};
            whole.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
            ui::Node alone = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                                        {std::move(back), std::move(whole)});
            rows.push_back(ui::FirstFitting(ui::Axis::horizontal, {std::move(beside), std::move(alone)}));
        } else {
            rows.push_back(card(std::move(calendar)));
        }
    }
    ui::Node screen = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(rows));
    // The load task and the setup sheet hang on the whole screen, so they are there in each of its
    // forms, also while the card for a business without services shows.
    screen.padding(24)
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::bg))
        .task([m] { return loadIfNeeded(m); })
        .sheet(
            settingUp.binding(),
            [m, settingUp] {
                // Closes the sheet first and loads after, so the person isn't kept waiting in it.
                // The load runs on the model, which the closing of the sheet doesn't touch.
                ui::Node done = ui::Button("Done", [m, settingUp] {
                    settingUp.set(false);
                    app::start(m, reloadAfterSetup(m));
                });
                // The model hands out the setup model, and the first part shown is left at its
                // default, the services.
                ui::Node root = BookingsSetupView{m->setup()};
                root.navigationTitle("Services and hours")
                    .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(done)}});
                ui::Node stack = ui::NavigationStack(std::move(root));
                stack.frame(ui::FrameSpec{.minWidth = 560, .minHeight = 560});
                return stack;
            },
            ui::SheetOptions{ui::Size{560, 560}, {}, {}, {}});
    // Adds the presentation of a new booking, driven by the state that the "New booking" button
    // sets.
    return presentingNewBooking(screen, creating, m);
}

} // namespace tandro
