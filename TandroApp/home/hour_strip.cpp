#include "TandroApp/home/hour_strip.hpp"

#include "TandroApp/home/today_blocks.hpp"
#include "TandroApp/home/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <chrono>

namespace tandro {

namespace {

using namespace std::chrono;

constexpr auto halfHour = seconds(1800);

ui::Node caption(const std::string& text, ui::TextStyle style, const Palette::Named& color) {
    ui::Node t = ui::Text(text);
    t.font(ui::Font::of(style)).foreground(kit::color(color));
    return t;
}

} // namespace

TodayRules::HourSpan HourStrip::span() const {
    return TodayRules::hourSpan(items, zone, range);
}

WallTime HourStrip::hourStart(int hour) const {
    if (hour >= 24)
        return range.upperBound;
    const WallTime day = zone.calendar().startOfDay(range.lowerBound).value_or(range.lowerBound);
    return day + minutes(hour * 60);
}

std::string HourStrip::label(int hour, const text::Locale& locale) const {
    if (hour == 24)
        return "12 a.m.";
    return TodayWords::hour(hourStart(hour), zone, locale, hour % 12 == 0 || hour == span().first);
}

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

double HourStrip::gridHeight() const {
    const auto s = span();
    return (s.last - s.first) * hourHeight + topInset + bottomInset;
}

ui::Node HourStrip::body(ui::Context& context) const {
    const text::Locale locale(context.env().locale);
    const TodayRules::HourSpan hours = span();
    const auto yOf = [first = hours.first](int m) { return (m - first * 60) * hourHeight / 60 + topInset; };
    const double height = (hours.last - hours.first) * hourHeight + topInset + bottomInset;

    std::vector<MeDay::Event> allDay, timed;
    std::vector<DayBooking> bookings;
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
    for (const auto& b : bookings)
        spans.push_back({b.start, std::max(b.end, b.start + halfHour)});
    const std::vector<TodayRules::Lane> lanes = TodayRules::lanes(spans);

    std::vector<ui::Node> column;

    if (!allDay.empty()) {
        std::vector<ui::Node> rows;
        for (const auto& e : allDay) {
            ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                                      {MeMark{20}, caption(e.title, ui::TextStyle::footnote, Palette::ink),
                                       caption("All day", ui::TextStyle::footnote, Palette::muted)});
            row.padding(ui::EdgeInsets{10, 14, 10, 14})
                .accessibilityElement(ui::AccessibilityChildren::combine)
                .id("allday-" + e.id);
            rows.push_back(std::move(row));
        }
        ui::Node divider = ui::Divider();
        divider.foreground(kit::color(Palette::line));
        rows.push_back(std::move(divider));
        column.push_back(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows)));
    }

    // Everything below is placed from the width offered, so it is captured by value.
    auto layout = [self = *this, hours, bookings, timed, lanes, locale, yOf](ui::Size size) {
        const double w = std::max(0.0, size.width - trackStart - trackEndInset);
        const double b = timed.empty() ? w : 0.62 * w;
        std::vector<ui::Placement> placed;

        for (int h = hours.first; h <= hours.last; ++h) {
            ui::Node text = ui::Text(self.label(h, locale));
            ui::FrameSpec labelFrame;
            labelFrame.width = 48;
            labelFrame.alignment = ui::Alignment::trailing();
            text.font(ui::Font::of(ui::TextStyle::caption2))
                .monospacedDigit()
                .foreground(kit::color(Palette::muted))
                .frame(labelFrame);
            ui::FrameSpec ruleFrame;
            ruleFrame.maxWidth = ui::infinity;
            ruleFrame.height = 1;
            ui::Node rule = ui::Node(ui::rectangle().fill(kit::color(Palette::line)));
            rule.frame(ruleFrame);
            ui::Node line = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, {text, rule});
            line.id("hour-" + std::to_string(h));
            placed.push_back({ui::Rect{0, yOf(self.minute(self.hourStart(h))) - 6, size.width, 12}, line});
        }

        for (const auto& e : timed) {
            if (!e.closed)
                continue;
            const double top = yOf(self.minute(e.closed->from));
            const double tall = std::max(yOf(self.minute(e.closed->to)) - top, 18.0);
            ui::Node tint = ui::Node(ui::roundedRectangle(6).fill(e.opened ? kit::color(Palette::okSoft, 0.5)
                                                                           : kit::color(Palette::fill3)));
            ui::Node guard =
                GuardLine{*e.closed, e.opened, self.zone, [set = self.setOpen, id = e.id](bool value) {
                              if (set)
                                  set(id, value);
                          }};
            guard.padding(ui::EdgeInsets{2, 8, 0, 8});
            ui::Node window = ui::ZStack({ui::Alignment::topLeading()}, {tint, guard});
            window.id("guard-" + e.id).testId("guard-" + e.id);
            placed.push_back({ui::Rect{trackStart, top, w, tall}, window});
        }

        for (std::size_t i = 0; i < bookings.size(); ++i) {
            const DayBooking& bk = bookings[i];
            const double c = b / lanes[i].of;
            const WallTime extended = std::max(bk.end, bk.start + halfHour);
            const double top = yOf(self.minute(bk.start));
            const double tall = std::max(yOf(self.minute(extended)) - top - 2, 22.0);
            ui::Node name = ui::Text(bk.name);
            name.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold)).lineLimit(1);
            ui::Node type = ui::Empty();
            if (tall > 34) {
                type = ui::Text(bk.type);
                type.font(ui::Font::of(ui::TextStyle::caption2))
                    .lineLimit(1)
                    .foreground(kit::color(Palette::muted));
            }
            ui::Node content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {name, type});
            ui::FrameSpec frame;
            frame.width = c - 3;
            frame.height = tall;
            frame.alignment = ui::Alignment::topLeading();
            ui::FrameSpec barFrame;
            barFrame.width = 3;
            barFrame.maxHeight = ui::infinity;
            ui::Node bar = ui::Node(ui::rectangle().fill(kit::color(Palette::accent)));
            bar.frame(barFrame);
            ui::Node fill = ui::Node(ui::roundedRectangle(4).fill(kit::color(Palette::accentSoft)));
            ui::Node back = ui::ZStack({ui::Alignment::leading()}, {fill, bar});
            content.foreground(kit::color(Palette::ink))
                .padding(ui::EdgeInsets{3, 7, 3, 7})
                .frame(frame)
                .background(back)
                .clipShape(ui::roundedRectangle(4))
                .opacity(bk.end <= self.now ? 0.55 : 1)
                .accessibilityElement(ui::AccessibilityChildren::combine)
                .accessibilityLabel(TodayWords::clock(bk.start, self.zone, locale) + ", " + bk.name + ", " +
                                    bk.type)
                .id("booking-" + bk.id)
                .testId("booking-" + bk.id);
            placed.push_back({ui::Rect{c * lanes[i].lane + trackStart, top, c - 3, tall}, content});
        }

        for (const auto& e : timed) {
            const double top = yOf(self.minute(e.start));
            const double tall = std::max(yOf(self.minute(e.end)) - top - 2, 24.0);
            const double r = std::min(tall / 2, 12.0);
            ui::Node title = ui::Text(e.title);
            title.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold)).lineLimit(1);
            ui::Node content =
                ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, {MeMark{18}, title});
            ui::FrameSpec frame;
            frame.width = w - b - 4;
            frame.height = tall;
            frame.alignment = ui::Alignment::leading();
            content.foreground(kit::color(Palette::ink))
                .padding(ui::EdgeInsets{0, 8, 0, 8})
                .frame(frame)
                .background(kit::color(Palette::surface2), ui::roundedRectangle(r))
                .border(kit::color(Palette::line), 1, ui::roundedRectangle(r))
                .accessibilityElement(ui::AccessibilityChildren::ignore)
                .accessibilityLabel("Me. " + e.title + ", " + TodayWords::clock(e.start, self.zone, locale) +
                                    "\u2013" + TodayWords::clock(e.end, self.zone, locale) +
                                    ". Only you can see this.")
                .id("event-" + e.id)
                .testId("event-" + e.id);
            placed.push_back({ui::Rect{trackStart + b + 4, top, w - b - 4, tall}, content});
        }

        if (self.range.contains(self.now)) {
            const double p = yOf(self.minute(self.now));
            const double height = (hours.last - hours.first) * hourHeight + topInset + bottomInset;
            if (p >= 12 && p <= height) {
                ui::Node dot = ui::Node(ui::circle().fill(kit::color(Palette::accent)));
                dot.frame(7, 7);
                ui::FrameSpec ruleFrame;
                ruleFrame.maxWidth = ui::infinity;
                ruleFrame.height = 1.5;
                ui::Node rule = ui::Node(ui::rectangle().fill(kit::color(Palette::accent)));
                rule.frame(ruleFrame);
                ui::Node line = ui::HStack({.alignment = ui::VAlign::center, .spacing = 0}, {dot, rule});
                line.accessibilityHidden().id("now").testId("now");
                placed.push_back({ui::Rect{52, p - 3.5, w + 4, 7}, line});
            }
        }
        return placed;
    };

    ui::FrameSpec gridFrame;
    gridFrame.maxWidth = ui::infinity;
    gridFrame.height = height;
    gridFrame.alignment = ui::Alignment::topLeading();
    ui::Node grid = ui::Placed(std::move(layout));
    grid.frame(gridFrame).padding(ui::EdgeInsets{6, 0, 6, 0}).testId("hour-grid");
    column.push_back(std::move(grid));

    ui::Node strip = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(column));
    strip.accessibilityElement(ui::AccessibilityChildren::contain)
        .accessibilityLabel("Your day, hour by hour");
    return strip;
}

} // namespace tandro
