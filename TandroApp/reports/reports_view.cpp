/*
 * Draws the reports screen from a shared `ReportsModel`: the period picker, the totals, the way
 * into the end of day, and the owed, tax and download sections. Controls write the choice into the
 * model, and the scroll view's task, keyed by preset and basis, loads when that choice changes.
 * Show, Try again and refreshing call the model's load directly. The body first decides whether
 * the wide layout shows the end of day in place, then whether the role may see reports, and only
 * then lays out the report, a waiting state or a failure note.
 */
#include "TandroApp/reports/reports_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/reports/end_of_day_view.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

// Takes the model by value: the coroutine keeps its own share, so the model outlives the load even
// if the screen goes away meanwhile.
rt::Task<void> load(std::shared_ptr<ReportsModel> model) {
    co_await model->load();
}

/// The screen's load: a preset always loads; a custom period only before any report or for a new basis,
/// else it waits for "Show".
rt::Task<void> loadForChoice(std::shared_ptr<ReportsModel> model) {
    // Picking "Choose dates" changes the task's key from "month|accrual" to "custom|accrual" and
    // so lands here. The report held has the same basis and the dates were just copied from it, so
    // nothing is fetched. Changing the basis under custom dates makes the two differ, and the load
    // runs.
    const auto& held = model->report.peek();
    if (model->preset.peek() == ReportsModel::custom && held &&
        held->period.basis.rawValue == model->basis.peek())
        co_return;
    co_await model->load();
}

ui::Node bordered(ui::Node button) {
    button.buttonStyle(ui::ButtonStyle::bordered);
    return button;
}

// The two date pickers and their Show button. The dates are no part of the key of the screen's
// task, so moving one loads nothing until Show is pressed.
ui::Node dates(const std::shared_ptr<ReportsModel>& m) {
    // Builds a fresh set of controls for each arrangement, because the nodes are moved into the
    // stack that holds them. Both sets are bound to the same model props, so they agree whichever
    // is displayed.
    const auto row = [m](bool across) {
        // Each picker is bounded by the other's value, so the start cannot be picked after the
        // end. With an end of 9 December, the start offers nothing later than that day.
        ui::Node from =
            ui::DatePicker("From", ui::bind(m, &ReportsModel::from),
                           ui::DatePickerOptions{.parts = ui::DateParts::date, .latest = m->to()});
        ui::Node to =
            ui::DatePicker("To", ui::bind(m, &ReportsModel::to),
                           ui::DatePickerOptions{.parts = ui::DateParts::date, .earliest = m->from()});
        from.testId("from");
        to.testId("to");
        ui::Node show = bordered(ui::Button("Show", [m] { app::start(m, load(m)); }));
        show.frame(ui::FrameSpec{.minHeight = 28});
        std::vector<ui::Node> parts{std::move(from), std::move(to), std::move(show)};
        return across ? ui::HStack({.alignment = ui::VAlign::center, .spacing = 12}, std::move(parts))
                      : ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(parts));
    };
    // The order matters: the single row is offered first and the column is the fallback for a
    // narrow width.
    return ui::FirstFitting(ui::Axis::horizontal, {row(true), row(false)});
}

ui::Node period(const std::shared_ptr<ReportsModel>& m) {
    std::vector<ui::PickerChoice<std::string>> choices;
    for (const auto& preset : ReportsModel::presets)
        choices.push_back({std::string(preset.key), std::string(preset.title)});
    // Added apart from the presets because it has no fixed period of its own; it goes last in the
    // menu.
    choices.push_back({std::string(ReportsModel::custom), "Choose dates"});
    // "Choose dates" starts the custom period at the shown one; the picker itself never loads.
    ui::Binding<std::string> chosen{[m] { return m->preset(); },
                                    [m](std::string key) {
                                        // `chooseDates` sets the preset itself, after the dates,
                                        // so this branch must not set it too. The other branch
                                        // only stores the key, and the changed task key then
                                        // starts the load.
                                        if (key == ReportsModel::custom)
                                            m->chooseDates();
                                        else
                                            m->preset = std::move(key);
                                    }};
    ui::Node picker = ui::Picker("Period", std::move(chosen), std::move(choices), ui::PickerStyle::menu);
    picker.frame(ui::FrameSpec{.minHeight = 28}).testId("period-picker");
    std::vector<ui::Node> parts{std::move(picker)};
    if (m->preset() == ReportsModel::custom)
        parts.push_back(dates(m));
    // This is the period of the report on screen, not of the choice. After a switch to another
    // preset it keeps the old dates until the new report arrives, matching the figures below it.
    if (std::string range = m->range(); !range.empty())
        parts.push_back(
            kit::Text(std::move(range), {.style = ui::TextStyle::callout, .color = Palette::muted}));
    ui::Node panelled =
        panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(parts)), 16);
    panelled.testId("period");
    return panelled;
}

ui::Node card(const ReportsModel& m, const std::string& title, std::int64_t amount, bool late) {
    // No currency is passed, so the amount takes that of the period report held in the model, the
    // same one the totals come from.
    ui::Node figure = kit::Text(m.money(amount), {.style = ui::TextStyle::title2,
                                                  .weight = ui::Weight::semibold,
                                                  .color = late ? Palette::badText : Palette::ink});
    // Keeps a long amount on one line by shrinking it to no less than 0.7 of its size, rather than
    // wrapping and making one card taller than its neighbours.
    figure.monospacedDigit().lineLimit(1).minimumScale(0.7);
    ui::Node shown =
        panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4},
                         {kit::Text(title, {.style = ui::TextStyle::footnote, .color = Palette::muted}),
                          std::move(figure)}),
              16);
    // The title and figure are announced as one element, so the amount is not read without its
    // meaning. The title is also the card's identity, so titles in one group must differ.
    shown.accessibilityElement(ui::AccessibilityChildren::combine).id(title);
    return shown;
}

ui::Node cards(const ReportsModel& m, const SalesReportsResponse& report) {
    // Called once for each arrangement below, since each stack takes ownership of its own three
    // cards. The overdue card is marked late only above zero, so an amount of 0 keeps the ordinary
    // ink.
    const auto make = [&] {
        return std::vector<ui::Node>{card(m, "Paid this month", report.totals.paidThisMonth, false),
                                     card(m, "Owed to you", report.totals.owed, false),
                                     card(m, "Overdue", report.totals.overdue, report.totals.overdue > 0)};
    };
    ui::Node fitted = ui::FirstFitting(
        ui::Axis::horizontal, {ui::HStack({.alignment = ui::VAlign::center, .spacing = 12}, make()),
                               ui::VStack({.alignment = ui::HAlign::center, .spacing = 10}, make())});
    fitted.testId("cards");
    return fitted;
}

// `pushed` is the narrow screen's own flag, which the wide layout's end of day never sets.
ui::Node endOfDayLink(const std::shared_ptr<ReportsModel>& m, const app::WebPage& webPage, bool wide,
                      const ui::State<bool>& pushed) {
    // Both symbols are hidden from assistive technology: they only decorate, and the two texts
    // already say what the link opens.
    ui::Node calendar = ui::SymbolImage(ui::sym::calendar);
    calendar.foreground(kit::color(Palette::accentText)).accessibilityHidden();
    ui::Node chevron = ui::SymbolImage(ui::sym::chevron_right);
    chevron.foreground(kit::color(Palette::muted)).accessibilityHidden();
    ui::Node label = panel(
        ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 12},
            {std::move(calendar),
             ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                        {kit::Text("End of day", {.style = ui::TextStyle::headline, .color = Palette::ink}),
                         kit::Text("Today\u2019s in-person sales, how people paid and the cash drawer",
                                   {.style = ui::TextStyle::callout, .color = Palette::muted})}),
             ui::Spacer(8), std::move(chevron)}),
        16);
    // Makes the whole panel respond, including the empty stretch the spacer leaves before the
    // chevron.
    label.contentShape(ui::rectangle());
    // Wide, the end of day opens in place, as the model's; narrow, it is pushed by this screen's own flag,
    // so a screen pushed afresh starts at the reports whatever the wide tab left open.
    ui::Node link = ui::Button(std::move(label), [m, wide, pushed] {
        if (wide)
            m->showingDay = true;
        else
            pushed.set(true);
    });
    link.buttonStyle(ui::ButtonStyle::plain).testId("end-of-day-link");
    // The destination is attached only in the narrow layout. In the wide one the button sets the
    // model's flag, and the body swaps the page instead.
    if (!wide)
        link.navigationDestination(pushed.binding(), [m, webPage] {
            // The view is told it is not in the wide layout. Nothing surrounds a pushed page, so
            // it gets its own padding, background and title here.
            ui::Node day = EndOfDayView{m, webPage, false};
            day.padding(16);
            ui::Node page = ui::ScrollView(std::move(day));
            page.frame(ui::FrameSpec{.maxWidth = ui::infinity,
                                     .maxHeight = ui::infinity,
                                     .alignment = ui::Alignment::topLeading()})
                .background(kit::color(Palette::bg))
                .navigationTitle("End of day");
            return page;
        });
    return link;
}

/// A section's parts in one column.
ui::Node section(std::vector<ui::Node> parts) {
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(parts));
}

} // namespace

ui::Node ReportsView::body(ui::Context& context) const {
    // The closures below capture this shared pointer, not the view, so they stay valid after the
    // view value is gone.
    const auto m = model;
    // Kept in this screen's own context; it shares a name with the model's `showingDay` but not
    // its value.
    const auto dayPushed = context.state<bool>("showingDay", false);
    // Returns before the column is built, so the period's task and refresh action are not attached
    // to this page. Going back clears the flag, and the next build takes the other path.
    if (wide && m->showingDay()) {
        ui::Node back =
            ui::Button(ui::Label("Reports", ui::sym::chevron_left), [m] { m->showingDay = false; });
        back.buttonStyle(ui::ButtonStyle::plain)
            .foreground(kit::color(Palette::accentText))
            .frame(ui::FrameSpec{.minHeight = 28})
            .contentShape(ui::rectangle())
            .testId("reports-back");
        ui::Node day = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12},
                                  {std::move(back), EndOfDayView{m, webPage, true}});
        // Scrolled, since the sales screen gives its tab a fixed height on the desktop.
        ui::Node page = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(day));
        page.frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
        return page;
    }

    std::vector<ui::Node> items;
    // A refusal replaces everything, the picker and the retry included, since the model never sets
    // `allowed` back to true and asking again could not help.
    if (!m->allowed()) {
        items.push_back(NoteView{Problem{"Your role doesn\u2019t show reports.", "Ask the owner.",
                                         Problem::Tone::attention, std::nullopt, false}});
    } else {
        items.push_back(period(m));
        // The held report is tested first, so its figures stay up while a newer one loads or after
        // a load fails. Only with no report does the waiting state appear, until the first load
        // settles. If that load failed, neither is drawn and the note below stands alone.
        if (const auto& report = m->report()) {
            items.push_back(cards(*m, *report));
            // The report itself says whether this person may open the end of day, so the link
            // cannot appear before a report has arrived.
            if (report->can.endOfDay)
                items.push_back(endOfDayLink(m, webPage, wide, dayPushed));
            items.push_back(section(owed(*report)));
            items.push_back(section(tax(*report)));
            items.push_back(section(downloads(*report)));
        } else if (!m->loaded() || m->loading()) {
            // The state view pads itself; the screen's column already does.
            ui::Node loading = ListState{true, std::nullopt, "", [m] { return load(m); }};
            loading.padding(-16);
            items.push_back(std::move(loading));
        }
        // A failed read's note and its retry come after the rows are drawn: past the last row, in room kept
        // for them, they move none of them.
        std::vector<ui::Node> note;
        if (const auto& problem = m->problem()) {
            note.push_back(keyedNote(*problem));
            note.push_back(
                bordered(ui::Button("Try again", [m] { app::start(m, load(m)); })).id("try-again"));
        }
        // Added even when there is no problem, with an empty note, so the column has the same last
        // item before and after a failure.
        items.push_back(noteRoom(m->loading(), std::move(note)));
    }
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 18}, std::move(items));
    // Pushed on its own (narrow), nothing around pads it: its cards keep clear of the edges and the scroll
    // bar.
    if (!wide)
        column.padding(16);
    // At most 900 wide, at the scroll view's leading edge.
    column.frame(ui::FrameSpec{.maxWidth = 900, .alignment = ui::Alignment::leading()})
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
    ui::Node content = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(column));
    // The task goes through `loadForChoice`, which may decide that nothing needs fetching, while
    // refreshing calls `load` and so asks again even for an unchanged custom period. The key joins
    // preset and basis, as in "quarter|accrual", so a change to either one runs the task anew.
    content
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .refreshable([m] { return load(m); })
        .task(m->preset() + "|" + m->basis(), [m] { return loadForChoice(m); })
        .testId("reports");
    return content;
}

} // namespace tandro
