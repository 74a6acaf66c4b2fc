/*
 * Draws one day's in-person sales from what the shared ReportsModel holds. body first chooses what
 * to show: a refusal for a role without access, the held day, or a loading or failed state. For a
 * held day, content hands the same EndOfDayResponse to a builder for each section and arranges the
 * panels by width. Data moves through the model alone: the day buttons, the retry and the task on
 * showing start a load there, and the sections read the result back from it. The drawer's buttons
 * lead to the web app instead.
 */
#include "TandroApp/reports/end_of_day_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/reports/reports_model.hpp"
#include "TandroApp/reports/reports_view.hpp"
#include "base/text/list_format.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

// The model is taken by value, so the coroutine's own frame keeps it alive while the load is
// suspended. An empty day is passed on as it is, which asks for the business's today.
rt::Task<void> loadDay(std::shared_ptr<ReportsModel> model, std::optional<std::string> day) {
    co_await model->loadEndOfDay(std::move(day));
}

/// Each showing fetches the business's today again; a day the person moved to stays as it is.
rt::Task<void> loadWhenShown(std::shared_ptr<ReportsModel> model) {
    // Both must be held to skip the load. A day chosen without an answer, as after a failed read,
    // is fetched again, and so is an answer without a chosen day, since that one is today and its
    // figures may have grown.
    if (model->endOfDay.peek() && model->day.peek())
        co_return;
    co_await model->loadEndOfDay(model->day.peek());
}

ui::Node muted(ui::Words text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

ui::Node heading(ui::Words text) {
    ui::Node title = kit::Text(std::move(text), {.style = ui::TextStyle::headline});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    return title;
}

// Digits of equal width keep the amounts lined up from row to row.
ui::Node figure(std::string text) {
    ui::Node shown = kit::Text(std::move(text), {.weight = ui::Weight::semibold});
    shown.monospacedDigit();
    return shown;
}

std::string sales(std::int64_t count) {
    return TodayWords::plural(count, "sale", "sales");
}

// The button shows only a symbol, so the label is what a screen reader has to say. It is disabled
// while a day loads, so a second press can't start another load on top of the first.
ui::Node dayButton(const std::shared_ptr<ReportsModel>& m, std::string_view symbol, std::string label,
                   std::optional<std::string> day) {
    ui::Node image = ui::SymbolImage(std::string(symbol));
    image.frame(ui::FrameSpec{.minWidth = 28, .minHeight = 28});
    // The press comes after this function has returned, so the model and the day are captured as
    // copies; a captured reference would dangle by then. The day is copied again for each press.
    ui::Node button = ui::Button(std::move(image), [m, day] { app::start(m, loadDay(m, day)); });
    button.buttonStyle(ui::ButtonStyle::bordered)
        .disabled(m->dayLoading())
        .accessibilityLabel(std::move(label));
    return button;
}

ui::Node header(const std::shared_ptr<ReportsModel>& m, const EndOfDayResponse& e) {
    // Without registers the line is just "In person", with no separator left hanging after it.
    const std::string where = e.registers.empty()
                                  ? std::string("In person")
                                  : "In person \u00B7 " + text::formatList(e.registers, m->locale);
    ui::Node title =
        kit::Text("End of day \u00B7 " + ReportsModel::dayTitle(e.day, m->locale),
                  {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold, .color = Palette::ink});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> parts{ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                                           {muted(where, ui::TextStyle::footnote), std::move(title)}),
                                ui::Spacer(8)};
    // A neighbour the model doesn't offer gets no button at all, rather than a disabled one.
    if (auto before = m->dayBefore())
        parts.push_back(dayButton(m, ui::sym::chevron_left, "Day before", std::move(before)));
    if (auto after = m->dayAfter())
        parts.push_back(dayButton(m, ui::sym::chevron_right, "Day after", std::move(after)));
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(parts));
}

ui::Node paid(const ReportsModel& m, const EndOfDayResponse& e) {
    std::vector<ui::Node> rows{heading("How people paid")};
    if (e.paid.empty())
        rows.push_back(muted("No in-person sales on this day."));
    for (const auto& item : e.paid) {
        std::string detail = sales(item.count);
        // Tips are already part of the row's amount, so this only says how much of it they are;
        // they must not be added to it. Without tips the line holds the count alone.
        if (item.tips >= 1)
            detail += " \u00B7 includes " + m.money(item.tips) + " tips";
        ui::Node row =
            ui::HStack({.alignment = ui::VAlign::center},
                       {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                                   {kit::Text(ReportsModel::how(item.how),
                                              {.weight = ui::Weight::semibold, .color = Palette::ink}),
                                    muted(std::move(detail), ui::TextStyle::footnote)}),
                        ui::Spacer(), figure(m.money(item.amount))});
        // A screen reader gets the way of paying, the count and the amount as one element. The raw
        // value as identity relies on each way of paying coming once in the response.
        row.accessibilityElement(ui::AccessibilityChildren::combine).id(item.how.rawValue);
        rows.push_back(std::move(row));
    }
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows));
}

ui::Node sellers(const ReportsModel& m, const EndOfDayResponse& e) {
    std::vector<ui::Node> rows{heading("Who sold")};
    if (e.sellers.empty())
        rows.push_back(muted("No in-person sales on this day."));
    for (std::size_t i = 0; i < e.sellers.size(); ++i) {
        const auto& seller = e.sellers[i];
        const std::string name = seller.name.value_or("Not recorded");
        ui::Node avatar = Avatar{name, 24};
        // The name beside the avatar already says who it is, so a screen reader would hear it
        // twice.
        avatar.accessibilityHidden();
        ui::Node shownName = kit::Text(name, {.color = Palette::ink});
        shownName.lineLimit(1);
        ui::Node row =
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                       {std::move(avatar), std::move(shownName), ui::Spacer(),
                        muted(sales(seller.count), ui::TextStyle::footnote), figure(m.money(seller.amount))});
        // Rows are identified by position, since more than one of them can read "Not recorded".
        row.frame(ui::FrameSpec{.minHeight = 44})
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .id(i);
        rows.push_back(std::move(row));
    }
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows));
}

// Figures are shown as the response gives them; nothing is summed here. Tips, discounts and
// refunds keep their rows at zero, while the number of tax rows follows the response, down to
// none.
ui::Node rest(const ReportsModel& m, const EndOfDayResponse& e) {
    std::vector<ui::Node> rows{heading("Taxes and the rest"),
                               AmountRow{"Sales before tax and tips", m.money(e.beforeTax)}};
    for (std::size_t i = 0; i < e.taxes.size(); ++i) {
        ui::Node row = AmountRow{e.taxes[i].name + " collected", m.money(e.taxes[i].amount)};
        row.id(i);
        rows.push_back(std::move(row));
    }
    rows.push_back(AmountRow{"Tips", m.money(e.tips)});
    rows.push_back(AmountRow{"Discounts given", m.money(e.discounts)});
    rows.push_back(AmountRow{"Refunds", m.money(e.refunds)});
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows));
}

/// The first word of who counted the drawer, split at spaces only; "Note" without one.
std::string counter(const std::optional<std::string>& countedBy) {
    // Leading spaces are stepped over one at a time. For "  Ana Roy" the finds at 0 and 1 give
    // empty words, then start is 2, the next space is at 5, and substr(2, 3) is "Ana". A text of
    // spaces only runs off the end and falls through to "Note".
    if (countedBy) {
        std::size_t start = 0;
        while (start < countedBy->size()) {
            // Without a further space find gives npos, which min turns into the end of the text:
            // for "Ana" that is 3, so the whole word is taken.
            const std::size_t space = std::min(countedBy->find(' ', start), countedBy->size());
            if (space > start)
                return countedBy->substr(start, space - start);
            start = space + 1;
        }
    }
    return "Note";
}

ui::Node drawer(const ReportsModel& m, const EndOfDayResponse& e, const app::WebPage& webPage) {
    const auto& d = e.drawer;
    std::vector<ui::Node> rows{heading("Cash drawer")};
    // This tests whether a float was recorded, not whether it is more than zero: a float of 0
    // still gets its row. The counted amount below works the same way.
    if (d.float_)
        rows.push_back(AmountRow{"Float at opening", m.money(*d.float_)});
    rows.push_back(AmountRow{"Cash sales, less change", m.money(d.cashIn)});
    rows.push_back(AmountRow{"Should be in the drawer", m.money(d.expected)});
    if (d.counted)
        rows.push_back(AmountRow{"Counted", m.money(*d.counted)});
    // Only a short drawer takes the warning colour; every other status takes the okay one. An
    // amount below 1 is left out, so the title stands alone.
    if (const auto status = m.drawerStatus()) {
        const Palette::Named& tone = status->short_ ? Palette::warnText : Palette::okText;
        std::vector<ui::Node> parts{kit::Text(status->title), ui::Spacer()};
        if (status->amount >= 1) {
            ui::Node amount = kit::Text(m.money(status->amount));
            amount.monospacedDigit();
            parts.push_back(std::move(amount));
        }
        ui::Node row = ui::HStack({.alignment = ui::VAlign::center}, std::move(parts));
        // Weight and colour are set on the whole row, so the title and the amount share them, over
        // a faint tint of the same tone.
        row.fontWeight(ui::Weight::semibold)
            .foreground(kit::color(tone))
            .padding(ui::EdgeInsets{6, 8, 6, 8})
            .background(kit::color(tone, 0.12), ui::roundedRectangle(8, true))
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .testId("drawer-status");
        rows.push_back(std::move(row));
    }
    // Counted by "Ana Roy", the line starts with "Ana:" and then the note in quotes; without a
    // name it starts with "Note:".
    if (d.note)
        rows.push_back(
            muted(counter(d.countedBy) + ": \u201C" + *d.note + "\u201D", ui::TextStyle::footnote));
    if (!d.counted)
        rows.push_back(muted("Not counted yet. Count it at closing to see if it\u2019s short or over.",
                             ui::TextStyle::footnote));
    // The address is made from the day on screen, not from the day chosen in the model, so it
    // matches the figures above it. Both buttons below lead to this one address and differ only in
    // their words.
    const std::string url = m.url(ReportsModel::Download::endOfDayOf(e.day), webPage);
    std::vector<ui::Node> buttons;
    // Counting depends on the response's permission; printing is offered either way.
    if (e.canCount)
        buttons.push_back(ExportButton{"Count the drawer", "Count the drawer", url});
    buttons.push_back(ExportButton{"Print or email", "Print or email this day\u2019s report", url});
    ui::Node actions = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(buttons));
    actions.padding(ui::Edge::top, 4);
    rows.push_back(std::move(actions));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows));
}

ui::Node content(const std::shared_ptr<ReportsModel>& m, const EndOfDayResponse& e,
                 const app::WebPage& webPage, bool wide) {
    std::vector<ui::Node> items;
    items.push_back(header(m, e));
    ui::Node money = kit::Text(
        m->money(e.total),
        {.style = ui::TextStyle::largeTitle, .weight = ui::Weight::semibold, .color = Palette::ink});
    money.monospacedDigit();
    ui::Node total = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4},
                                      {std::move(money), muted(m->daySummary(), ui::TextStyle::callout)}),
                           16);
    total.accessibilityElement(ui::AccessibilityChildren::combine).testId("day-total");
    items.push_back(std::move(total));
    // The four panels are built once and moved into just one of the two layouts below. Their test
    // ids are set before that, because a moved node must not be used again.
    ui::Node paidPanel = panel(paid(*m, e), 16);
    ui::Node sellersPanel = panel(sellers(*m, e), 16);
    ui::Node restPanel = panel(rest(*m, e), 16);
    ui::Node drawerPanel = panel(drawer(*m, e, webPage), 16);
    paidPanel.testId("day-paid");
    sellersPanel.testId("day-sellers");
    restPanel.testId("day-rest");
    drawerPanel.testId("day-drawer");
    // Wide, the left column holds payments over sellers and the right one taxes over the drawer.
    // Narrow, the drawer moves up to second place and the sellers go last.
    if (wide) {
        items.push_back(ui::HStack({.alignment = ui::VAlign::top, .spacing = 14},
                                   {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                                               {std::move(paidPanel), std::move(sellersPanel)}),
                                    ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                                               {std::move(restPanel), std::move(drawerPanel)})}));
    } else {
        items.push_back(std::move(paidPanel));
        items.push_back(std::move(drawerPanel));
        items.push_back(std::move(restPanel));
        items.push_back(std::move(sellersPanel));
    }
    // A failed read comes after the day's rows are drawn: past them, in room kept for it, it moves none.
    items.push_back(noteRoom(m->dayLoading(), m->dayProblem()));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(items));
}

} // namespace

ui::Node EndOfDayView::body(ui::Context&) const {
    // The lambdas below run after this call, so they hold their own share of the model and not
    // this view.
    const auto m = model;
    ui::Node shown = ui::Empty();
    // The role is checked before anything else, so a day already held in the model is not drawn
    // for someone who may not see it.
    if (!m->dayAllowed()) {
        shown = NoteView{Problem{"Your role doesn\u2019t show the day\u2019s money.", "Ask the owner.",
                                 Problem::Tone::attention, std::nullopt, false}};
    } else if (const auto& e = m->endOfDay()) {
        // A held day wins over loading and failure: its figures stay on screen during a reload,
        // and content puts the problem below them.
        shown = content(m, *e, webPage, wide);
    } else {
        // Until a first load has ended this counts as loading, so the first drawing, made before
        // the task has started, isn't taken for an empty day. The retry asks for the same chosen
        // day again.
        shown = ListState{!m->dayLoaded() || m->dayLoading(), m->dayProblem(), "",
                          [m] { return loadDay(m, m->day.peek()); }};
        shown.padding(-16);
    }
    // One stable root, so that the task runs once per showing and not again when the content changes kind.
    ui::Node root = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(shown)});
    root.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .task([m] { return loadWhenShown(m); })
        .testId("end-of-day");
    return root;
}

} // namespace tandro
