/*
 * Draws one week of the person's events, with buttons to move between weeks, and the sheet that
 * adds an event. The sheet's open flag is made outside the gate and handed to the content, where
 * "New event" sets it and the sheet's close callback clears it. Drawing reads the model; taps
 * start the model's coroutines through app::start, and what they change there is what the next
 * drawing shows. Loading, saving and failure share one note under the last day.
 */
#include "TandroApp/me/me_calendar_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_blocks.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/me/me_gated.hpp"
#include "TandroApp/me/me_model.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/trim.hpp"
#include "base/time/time_zone.hpp"
#include "ui/symbols.hpp"

#include <chrono>

namespace tandro {

namespace {

// Runs as the scroll view's task. Once the events are loaded it ends without asking again, so it
// leaves the demo week alone, since showDemo sets the same flag. Pull to refresh calls loadWeek()
// directly and loads regardless of the flag.
rt::Task<void> loadIfNeeded(std::shared_ptr<MeModel> model) {
    if (!model->eventsLoaded.peek())
        co_await model->loadWeek();
}

// Builds one event's row and copes with times that can't be read: no start leaves the time column
// blank, no end drops the "until" line. An all-day event shows neither clock time. A call from
// 14:00 to 15:00 has 14:00 at the left and "until 15:00" under its title, both in the model's zone
// and locale.
ui::Node eventRow(const std::shared_ptr<MeModel>& m, const MeModel::Event& event) {
    const auto start = MeModel::readTime(event.start);
    const auto end = MeModel::readTime(event.end);
    const auto clock = [&](WallTime t) { return TodayWords::clock(t, m->zone, m->locale); };
    ui::Node time = ui::Text(event.allDay ? "All day" : start ? clock(*start) : "");
    // The fixed width of 78 lines up the titles of all rows. A long clock text stays on one line
    // and may shrink to 0.8 of its size instead of pushing the title aside.
    time.font(ui::Font::of(ui::TextStyle::subheadline, ui::Weight::semibold))
        .monospacedDigit()
        .foreground(kit::color(Palette::ink))
        .lineLimit(1)
        .minimumScale(0.8)
        .frame(ui::FrameSpec{.width = 78, .alignment = ui::Alignment::leading()});
    std::vector<ui::Node> column{
        kit::Text(event.title, {.style = ui::TextStyle::body, .color = Palette::ink})};
    column.back().fontWeight(ui::Weight::semibold);
    if (!event.allDay && end)
        column.push_back(
            kit::Text("until " + clock(*end), {.style = ui::TextStyle::footnote, .color = Palette::muted}));
    // The line about closed booking times needs both ends readable, or it is left out. Its
    // callback holds a copy of the event, because it runs on a later tap, when the reference
    // passed to this function may no longer be valid.
    if (event.closed) {
        const auto from = MeModel::readTime(event.closed->from);
        const auto to = MeModel::readTime(event.closed->to);
        if (from && to)
            column.push_back(GuardLine{*from, *to, event.opened, m->zone,
                                       [m, event](bool open) { app::start(m, m->setOpen(event, open)); }});
    }
    ui::Node row =
        ui::HStack(ui::HStackOptions{ui::VAlign::top, 12},
                   {std::move(time), ui::VStack(ui::VStackOptions{ui::HAlign::leading, 3}, std::move(column)),
                    ui::Spacer(0)});
    row.padding(ui::EdgeInsets{10, 14, 10, 14});
    return me::filling(std::move(row));
}

ui::Node weekButton(ui::Node label, std::function<void()> action) {
    ui::Node button = ui::Button(std::move(label), std::move(action));
    button.buttonStyle(ui::ButtonStyle::borderless);
    return button;
}

// What the gate lets through: the week itself. Copies of `adding` stand for the same flag, so the
// callbacks can hold one each and still open and close the one sheet.
struct CalendarContent {
    std::shared_ptr<MeModel> model;
    ui::State<bool> adding;

    ui::Node body(ui::Context&) const {
        const auto m = model;
        const auto addingState = adding;
        ui::Node header = me::filling(
            ui::HStack({me::title("Calendar"), ui::Spacer(),
                        PillButton{"New event", true, [addingState] { addingState.set(true); }}}));
        ui::Node before =
            weekButton(ui::SymbolImage(ui::sym::chevron_left), [m] { app::start(m, m->step(-1)); });
        before.frame(ui::FrameSpec{.minWidth = 44, .minHeight = 44}).accessibilityLabel("Week before");
        ui::Node after =
            weekButton(ui::SymbolImage(ui::sym::chevron_right), [m] { app::start(m, m->step(1)); });
        after.frame(ui::FrameSpec{.minWidth = 44, .minHeight = 44}).accessibilityLabel("Week after");
        ui::Node title = kit::Text(MeCalendarView::weekTitle(*m),
                                   {.style = ui::TextStyle::subheadline, .color = Palette::muted});
        title.fontWeight(ui::Weight::semibold);
        std::vector<ui::Node> column{
            std::move(header),
            ui::HStack(ui::HStackOptions{ui::VAlign::center, 8},
                       {std::move(before),
                        weekButton(ui::Text("This week"), [m] { app::start(m, m->thisWeek()); }),
                        std::move(after), std::move(title)})};
        // Shown only when the model reports a moment of last checking. That moment is written in
        // this computer's time zone, while the days and events below use the model's zone.
        if (const auto& stale = m->staleSince()) {
            const std::string when =
                text::DateFormatter::fromStyles(text::DateStyle::medium, text::DateStyle::short_, m->locale,
                                                systemTimeZoneId())
                    .format(*stale);
            ui::Node warning =
                ui::Label("Your calendar was last checked " + when + ". Times may be out of date.",
                          ui::sym::exclamationmark_triangle);
            warning.font(ui::Font::of(ui::TextStyle::footnote)).foreground(kit::color(Palette::muted));
            column.push_back(std::move(warning));
        }
        // The store also holds events of other weeks (Home's day): only the shown week counts.
        bool weekEmpty = true;
        for (const auto& day : m->days()) {
            // One event on any shown day turns this false for the rest of the loop.
            weekEmpty = weekEmpty && day.events.empty();
            std::vector<ui::Node> block{
                Eyebrow{text::formatDate(day.day, "EEEEMMMd", m->locale, m->zone.identifier())}};
            if (day.events.empty()) {
                ui::Node none = kit::Text("Nothing of yours this day.",
                                          {.style = ui::TextStyle::footnote, .color = Palette::muted});
                none.padding(ui::Edge::horizontal, 2);
                block.push_back(std::move(none));
            } else {
                std::vector<ui::Node> rows;
                for (std::size_t i = 0; i < day.events.size(); ++i) {
                    std::vector<ui::Node> parts;
                    // The divider belongs to the piece of the row beneath it, so three events get
                    // two dividers and the card never starts or ends with one.
                    if (i > 0) {
                        ui::Node divider = ui::Divider();
                        divider.foreground(kit::color(Palette::line));
                        parts.push_back(std::move(divider));
                    }
                    parts.push_back(eventRow(m, day.events[i]));
                    ui::Node piece = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, std::move(parts));
                    // Names the piece by its event, not by its place in the list, so the name
                    // stays right when an event is added above it.
                    piece.id(day.events[i].id);
                    rows.push_back(std::move(piece));
                }
                block.push_back(
                    TodayCard{ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, std::move(rows))});
            }
            ui::Node dayBlock = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 6}, std::move(block));
            dayBlock.id(MeModel::writeTime(day.day));
            column.push_back(std::move(dayBlock));
        }
        // An empty week counts only after a load; before that, no events merely means that none
        // have arrived yet.
        if (m->eventsLoaded() && weekEmpty)
            column.push_back(
                kit::Text("No calendar? Just tell tandro: \u201cDentist Friday at 2.\u201d It goes here and "
                          "closes booking times.",
                          {.style = ui::TextStyle::footnote, .color = Palette::muted}));

        // A problem comes after the rows are drawn (a write or a read fails): it is said past the last row,
        // in room kept for it, and moves none of them.
        column.push_back(noteRoom(m->loading() || m->busy(), m->problem()));
        ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 14}, std::move(column));
        // The first frame caps the column at 720; the second takes the full width and keeps that
        // column at the leading edge. Their order matters: swapped, the cap would apply to the
        // outer frame.
        stack.frame(ui::FrameSpec{.idealWidth = 720, .maxWidth = 720})
            .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
            .padding(24);
        ui::Node scroll = ui::ScrollView(ui::ScrollOptions{}, std::move(stack));
        scroll.refreshable([m] { return app::keepingAlive(m, m->loadWeek()); })
            .task([m] { return loadIfNeeded(m); })
            .sheet(
                adding.binding(),
                [m, addingState] {
                    return NewEventSheet{m, [addingState] { addingState.set(false); }};
                },
                ui::SheetOptions{ui::Size{440, 360}, {}, {}, {}});
        return scroll;
    }
};

// Waits for the model to store the event, then closes the sheet. On failure the sheet stays open
// with what was typed, and clearing `saving` lets the person press Add again. The parameters are
// taken by value because the coroutine goes on after the button's callback has returned.
rt::Task<void> addAndClose(std::shared_ptr<MeModel> model, std::string title, WallTime start, int minutes,
                           bool blocks, std::function<void()> close, ui::State<bool> saving) {
    const bool added = co_await model->addEvent(std::move(title), start, minutes, blocks);
    if (added)
        close();
    saving.set(false);
}

} // namespace

std::string MeCalendarView::weekTitle(const MeModel& model) {
    // The week's end is the first moment after it, so one second is taken off to land on the last
    // day. A week from Monday Mar 3 ends at Mar 10, 00:00; a second earlier is Mar 9, 23:59:59,
    // which gives "Mar 3 – Mar 9".
    const WallTime sunday = model.weekEnd() - std::chrono::seconds(1);
    const std::string& zone = model.zone.identifier();
    return text::formatDate(model.weekStart(), "MMMd", model.locale, zone) + " \u2013 " +
           text::formatDate(sunday, "MMMd", model.locale, zone);
}

ui::Node MeCalendarView::body(ui::Context& context) const {
    auto adding = context.state<bool>("adding", false);
    return MeGated{model, webPage, CalendarContent{model, adding}};
}

std::string NewEventSheet::lengthLabel(int minutes) {
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    // Whole hours are caught before the mixed form, so 120 gives "2 h" and not "2 h 0 min"; 90
    // falls through to 90 / 60 = 1 and 90 % 60 = 30.
    if (minutes % 60 == 0)
        return std::to_string(minutes / 60) + " h";
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

ui::Node NewEventSheet::body(ui::Context& context) const {
    const auto m = model;
    auto title = context.state<std::string>("title", "");
    // Suggests a start one hour ahead: opened at 14:07, the picker stands at 15:07.
    auto start = context.state<WallTime>("start", context.now() + std::chrono::seconds(3600));
    auto minutes = context.state<int>("minutes", 60);
    auto blocks = context.state<bool>("blocks", true);
    auto saving = context.state<bool>("saving", false);

    std::vector<ui::PickerChoice<int>> lengths;
    // The list must contain 60, the length selected at first, or the picker would open with no
    // matching choice.
    for (int length : {15, 30, 45, 60, 90, 120, 180})
        lengths.push_back(ui::PickerChoice<int>{length, lengthLabel(length)});
    ui::Node note = kit::Text("Customers can\u2019t book you around it. Your team sees \u201cBusy\u201d.",
                              {.style = ui::TextStyle::footnote, .color = Palette::muted});
    ui::Node toggleLabel = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2},
                                      {ui::Text("Close booking times"), std::move(note)});
    ui::Node form =
        ui::Form({ui::TextField("What is it?", title.binding(), ui::TextFieldOptions{.title = "What is it?"}),
                  ui::DatePicker("Starts", start.binding()),
                  ui::Picker("How long", minutes.binding(), std::move(lengths)),
                  ui::Toggle(std::move(toggleLabel), blocks.binding())},
                 ui::FormStyle::grouped);
    ui::Node cancel = ui::Button("Cancel", close);
    cancel.cancelAction();
    // The callback holds the state handles and reads them at the tap, so it sends what the form
    // holds then. `saving` is set before the coroutine starts, which disables the button and keeps
    // a second tap from adding the event twice.
    ui::Node add = ui::Button(*saving ? "Saving\u2026" : "Add", [m, title, start, minutes, blocks, saving,
                                                                 close = close] {
        saving.set(true);
        app::start(m, addAndClose(m, title.get(), start.get(), minutes.get(), blocks.get(), close, saving));
    });
    // A title of nothing but spaces and tabs can't be added. The trimming serves this test only;
    // addEvent() is given the title as typed.
    add.defaultAction().disabled(text::trimSpacesAndTabs(*title).empty() || *saving);
    form.navigationTitle("New event")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(add)}});
    ui::Node stack = ui::NavigationStack(std::move(form));
    // The same 440 by 360 that the calendar passes in its sheet options; change the two together.
    stack.frame(ui::FrameSpec{.minWidth = 440, .minHeight = 360});
    return stack;
}

} // namespace tandro
