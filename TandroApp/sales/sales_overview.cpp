/*
 * Builds the sales overview page from a shared `SalesModel`: small node helpers come first, then
 * the `body` of the page and of its cards. The page's task loads the overview, and the cards read
 * whatever the model holds when they are drawn, so several of them word "still loading" and
 * "nothing there" differently. Presses write back into the model by setting `tab`, sometimes with
 * a filter, or start a coroutine through `app::start`. Where width matters, `FirstFitting` is
 * handed whole layouts from widest to narrowest, so their order in the list decides the result.
 */
#include "TandroApp/sales/sales_overview.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "base/async/clock.hpp"
#include "base/text/date_formatter.hpp"
#include "base/time/iso8601.hpp"
#include "ui/symbols.hpp"

#include <algorithm>

namespace tandro {

namespace {

// The pointer is taken by value so that the coroutine's own frame keeps the model alive while the
// load is suspended; a reference could outlive what it refers to.
rt::Task<void> loadOverview(std::shared_ptr<SalesModel> model) {
    co_await model->loadOverview();
}

// `id` is by value for the same reason as the model: the caller's string may be gone by the time
// the coroutine runs on.
rt::Task<void> openOrder(std::shared_ptr<SalesModel> model, std::string id) {
    co_await model->selectOrder(std::move(id));
}

// The header trait marks the text as a heading for assistive technology, which the headline style
// alone would not do.
ui::Node headline(ui::Words text) {
    ui::Node title = kit::Text(std::move(text), {.style = ui::TextStyle::headline, .color = Palette::ink});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    return title;
}

ui::Node muted(ui::Words text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

/// The colour of a channel by its place: the accent, then lighter.
ui::Color channelColor(std::size_t position) {
    // Place 0 gives opacity 1.0, place 1 gives 0.6, and place 2 and beyond share 0.3. The bar and
    // its legend both call this with the index in the split, which is what ties a segment to its
    // swatch.
    return kit::color(Palette::accent, position == 0 ? 1.0 : position == 1 ? 0.6 : 0.3);
}

ui::Node plainButton(ui::Node label, std::function<void()> action) {
    ui::Node button = ui::Button(std::move(label), std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain);
    return button;
}

ui::Node borderedButton(std::string title, std::function<void()> action) {
    ui::Node button = ui::Button(std::move(title), std::move(action));
    button.buttonStyle(ui::ButtonStyle::bordered);
    return button;
}

// The whole card is one button whose label is the panel, so the chevron is a hint and not a
// control of its own. A press only switches the tab; no payout is loaded from here.
ui::Node payoutsCard(const std::shared_ptr<SalesModel>& m) {
    ui::Node chevron = ui::SymbolImage(ui::sym::chevron_right);
    chevron.foreground(kit::color(Palette::accentText));
    ui::Node label =
        panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                         {ui::HStack({.alignment = ui::VAlign::center},
                                     {headline("Payouts"), ui::Spacer(), std::move(chevron)}),
                          muted("When your card sales reach your bank account, and what\u2019s in "
                                "each payout.",
                                ui::TextStyle::callout)}),
              16);
    // Makes the full rectangle the pressable area, including the empty stretch the spacer leaves
    // between heading and chevron.
    label.contentShape(ui::rectangle());
    ui::Node card = plainButton(std::move(label), [m] { m->tab = SalesModel::Tab::payouts; });
    card.testId("payouts-card");
    return card;
}

} // namespace

// The page.

ui::Node SalesOverview::body(ui::Context&) const {
    // The closures below capture this copy of the pointer and not `this`, so they stay valid after
    // the view value is gone.
    const auto m = model;
    std::vector<ui::Node> rows;
    // A failed load adds a row at the top and leaves the rest of the page in place, so figures the
    // model still holds stay readable. "Try again" starts the same load as the page's task.
    if (const auto& problem = m->overviewProblem()) {
        rows.push_back(ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 10},
            {NoteView{*problem}, borderedButton("Try again", [m] { app::start(m, loadOverview(m)); })}));
    }
    // Both layouts below use this column, so it is copied into each and must not be moved into the
    // first.
    ui::Node left = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                               {TodaySoFar{m, [m] { m->tab = SalesModel::Tab::reports; }}, SoldMost{m}});
    left.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
    // The right column is built anew for each layout because its frame differs: 400 wide when
    // beside the money, as wide as the page allows when under it.
    const auto right = [m](ui::FrameSpec frame) {
        ui::Node column =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, {SalesNeeds{m}, payoutsCard(m)});
        column.frame(frame);
        return column;
    };
    // Beside the day's money where there is room, under it where there is not.
    ui::Node beside =
        ui::HStack({.alignment = ui::VAlign::top, .spacing = 14},
                   {left, right(ui::FrameSpec{.width = 400, .alignment = ui::Alignment::topLeading()})});
    ui::Node under = ui::VStack(
        {.alignment = ui::HAlign::leading, .spacing = 14},
        {left, right(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()})});
    // The first layout that fits the width is taken, so `beside` has to come before `under`; the
    // other way round, the stacked layout would win on wide windows too.
    rows.push_back(ui::FirstFitting(ui::Axis::horizontal, {std::move(beside), std::move(under)}));
    rows.push_back(RecentSales{m});
    ui::Node page =
        ui::ScrollView(ui::ScrollOptions{.showsIndicators = true},
                       ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(rows)));
    // The task is made inside the closure, so each run gets a fresh coroutine; a finished one
    // could not be run again.
    page.task([m] { return loadOverview(m); }).testId("sales-overview");
    return page;
}

// The day's money.

std::string TodaySoFar::asOf() const {
    const auto& day = model->today();
    // The clock's time is the starting value and stays when no day is loaded or when `at` does not
    // parse, so the heading has a time in either case.
    WallTime when = rt::clock().wall();
    if (day)
        if (const auto at = iso8601::parse(day->at))
            when = *at;
    // The business's time zone is passed explicitly, so the hour shown does not depend on where
    // the device is.
    return "Today so far \u00B7 " +
           text::formatDate(when, "jmm", model->locale, model->timeZone().identifier());
}

// Chooses between three states: the figures when the day carries money, a note about the role when
// loading succeeded without money, and a `ListState` for loading or failure. The order of the
// tests matters, since money already held is shown even when a later load has failed.
ui::Node TodaySoFar::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::Node> header{
        kit::Text(asOf(),
                  {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold, .color = Palette::muted}),
        ui::Spacer()};
    // The link is added only for someone allowed to see reports; otherwise the header is just the
    // time and the spacer.
    if (m->reports()->allowed()) {
        ui::Node reports =
            kit::Text("Reports", {.weight = ui::Weight::semibold, .color = Palette::accentText});
        reports.frame(ui::FrameSpec{.minHeight = 22}).contentShape(ui::rectangle());
        header.push_back(plainButton(std::move(reports), openReports));
    }
    std::vector<ui::Node> rows{ui::HStack({.alignment = ui::VAlign::center}, std::move(header))};
    const auto& day = m->today();
    // A day can be present without `money`, so both are tested before `total` is read.
    if (day && day->money) {
        const std::string total = m->money(day->money->total);
        ui::Node figure = ui::Text(total);
        // Monospaced digits keep the figure from shifting as it changes. The spoken label repeats
        // the context, as the bare amount would not say what it counts.
        figure.font(ui::Font::system(40, ui::Weight::semibold))
            .tracking(-0.8)
            .monospacedDigit()
            .foreground(kit::color(Palette::ink))
            .accessibilityLabel("Today so far: " + total);
        rows.push_back(std::move(figure));
        rows.push_back(muted(TodayWords::plural(m->salesToday(), "sale", "sales"), ui::TextStyle::callout));
        // `parts` is filled in the order of `split`, and the legend walks the same list, so index
        // i means the same channel in the bar and in the legend. Sorting one of them alone would
        // mismatch the colours.
        const auto split = m->split();
        std::vector<double> parts;
        for (const auto& row : split)
            parts.push_back(static_cast<double>(row.amount));
        rows.push_back(SplitBar{parts});
        for (std::size_t i = 0; i < split.size(); ++i) {
            ui::Node swatch = ui::ShapeView(ui::roundedRectangle(2));
            swatch.foreground(channelColor(i)).frame(10, 10).accessibilityHidden();
            ui::Node amount = kit::Text(m->money(split[i].amount), {.weight = ui::Weight::semibold});
            amount.monospacedDigit();
            ui::Node legend =
                ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                           {std::move(swatch), kit::Text(split[i].title, {.color = Palette::ink}),
                            kit::Text("\u00B7 " + TodayWords::plural(split[i].count, "sale", "sales"),
                                      {.color = Palette::muted}),
                            ui::Spacer(), std::move(amount)});
            // Swatch, title, count and amount are merged into one accessibility element, so a
            // channel is read out as a single phrase.
            legend.font(ui::Font::of(ui::TextStyle::callout))
                .accessibilityElement(ui::AccessibilityChildren::combine)
                .id(static_cast<std::int64_t>(i));
            rows.push_back(std::move(legend));
        }
        // Tips and refunds come from the report, which is optional on its own, so the total can
        // appear without this line. A `refunded` of 0, or anything below 1, reads "none" instead
        // of a formatted amount.
        if (const auto& report = m->report()) {
            rows.push_back(
                muted("Includes " + m->money(report->tips) + " in tips \u00B7 refunds today: " +
                          (report->refunded < 1 ? std::string("none") : m->money(report->refunded)),
                      ui::TextStyle::caption));
        }
    } else if (m->overviewLoaded() && !m->overviewProblem()) {
        rows.push_back(muted("Your role doesn\u2019t show the day\u2019s money."));
    } else {
        // Reached while loading or after a failure. The problem is passed as `std::nullopt`
        // because the page already shows it in its top row; the first argument turns the loading
        // look on until the overview has loaded.
        ui::Node state = ListState{!m->overviewLoaded(), std::nullopt, "", [m] { return loadOverview(m); }};
        state.padding(-16);
        rows.push_back(std::move(state));
    }
    ui::Node content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows));
    ui::Node card = panel(std::move(content), 18);
    card.testId("today-so-far");
    return card;
}

// Takes the gaps off the width, then shares the rest in proportion. Parts 50, 30 and 20 in a width
// of 304 leave 300 after two gaps, giving 150, 90 and 60. No parts give an empty result.
std::vector<double> SplitBar::widths(const std::vector<double>& parts, double width) {
    const double n = static_cast<double>(parts.size());
    double sum = 0;
    for (const double p : parts)
        sum += p;
    // Keeps the division below from dividing by zero: on a day with no sales the sum is 0, the
    // scale becomes 1, and each segment falls to its least width of 2.
    const double scale = std::max(1.0, sum);
    // There is one gap fewer than there are segments, and the inner `max` stops an empty list from
    // counting a negative gap. The 2 must equal the step `body` adds between segments.
    const double room = width - 2 * std::max(0.0, n - 1);
    std::vector<double> out;
    out.reserve(parts.size());
    // A segment raised to 2 takes nothing from its neighbours, so the widths can add up to more
    // than `room`. Parts 999 and 1 in a width of 102 give 99.9 and 2, where an exact share would
    // be 0.1.
    for (const double p : parts)
        out.push_back(std::max(2.0, p * room / scale));
    return out;
}

ui::Node SplitBar::body(ui::Context&) const {
    // The widths depend on the size offered, so they are worked out inside the placing closure. It
    // holds its own copy of `parts` because it runs after `body` has returned.
    ui::Node bar = ui::Placed([parts = parts](ui::Size size) {
        const auto sizes = widths(parts, size.width);
        std::vector<ui::Placement> placed;
        double x = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            ui::Node segment = ui::ColorFill(channelColor(i));
            placed.push_back({ui::Rect{x, 0, sizes[i], size.height}, std::move(segment)});
            // The next segment starts after this one's width plus the gap that `widths` has
            // already set aside.
            x += sizes[i] + 2;
        }
        return placed;
    });
    // Clipping to the capsule rounds the outer ends and cuts off what runs past the frame. The bar
    // is hidden from assistive technology because the legend gives the same split in words.
    bar.frame(ui::FrameSpec{.height = 10, .maxWidth = ui::infinity})
        .clipShape(ui::capsule())
        .accessibilityHidden()
        .testId("split-bar");
    return bar;
}

// Best sellers.

ui::Node SoldMost::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::Node> rows{headline("Sold most today")};
    const auto& report = m->report();
    if (report && !report->topItems.empty()) {
        // Stops at three items or at the end of the list, whichever comes first, and keeps the
        // order in which the report lists them.
        for (std::size_t i = 0; i < report->topItems.size() && i < 3; ++i) {
            const auto& item = report->topItems[i];
            ui::Node icon = ui::SymbolImage(ui::sym::shippingbox);
            icon.foreground(kit::color(Palette::muted))
                .frame(32, 32)
                .background(kit::color(Palette::fill3), ui::roundedRectangle(8))
                .accessibilityHidden();
            ui::Node name = kit::Text(item.name, {.weight = ui::Weight::semibold, .color = Palette::ink});
            name.lineLimit(1);
            // An amount is never broken over two lines: the name gives way first.
            ui::Node total = kit::Text(m->money(item.total), {.weight = ui::Weight::semibold});
            // The fixed size holds the amount at its natural width, and the least width of 80 with
            // trailing alignment lines the amounts up at the right edge. A longer amount grows
            // past 80 and is not cut.
            total.monospacedDigit().lineLimit(1).fixedSize().frame(
                ui::FrameSpec{.minWidth = 80, .alignment = ui::Alignment::trailing()});
            ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12},
                                      {std::move(icon), std::move(name), ui::Spacer(),
                                       muted(std::to_string(item.qty) + " sold", ui::TextStyle::callout),
                                       std::move(total)});
            row.accessibilityElement(ui::AccessibilityChildren::combine).id(static_cast<std::int64_t>(i));
            rows.push_back(std::move(row));
        }
    } else {
        // An absent report and one without items both land here; whether the overview has loaded
        // decides the wording.
        rows.push_back(muted(m->overviewLoaded() ? "Nothing sold yet today." : "Loading\u2026"));
    }
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows)), 18);
}

// What needs the person.

ui::Node SalesNeeds::body(ui::Context&) const {
    const auto m = model;
    const auto needs = m->needs();
    std::vector<ui::Node> header{headline("Needs you"), ui::Spacer()};
    // The count is left out at zero, where the panel below already says that nothing is waiting.
    if (!needs.empty())
        header.push_back(Pill{TodayWords::plural(static_cast<std::int64_t>(needs.size()), "thing", "things"),
                              Pill::Tone::blue});
    std::vector<ui::Node> rows{ui::HStack({.alignment = ui::VAlign::center}, std::move(header))};
    if (needs.empty()) {
        rows.push_back(
            panel(muted(m->overviewLoaded() ? "Nothing waiting on you in Sales." : "Loading\u2026"), 14));
    } else {
        std::vector<ui::Node> list;
        for (std::size_t i = 0; i < needs.size(); ++i) {
            const auto& need = needs[i];
            // Dividers go between needs, not before the first, so the box's own border is not
            // doubled at the top.
            if (i > 0) {
                ui::Node divider = ui::Divider();
                divider.foreground(kit::color(Palette::line));
                list.push_back(std::move(divider));
            }
            // Two looks cover all needs: the orders tab gets the box icon and "Orders", and any
            // other tab gets the document icon and "Invoices".
            const bool orders = need.tab == SalesModel::Tab::orders;
            ui::Node icon = ui::SymbolImage(orders ? ui::sym::shippingbox_fill : ui::sym::doc_text_fill);
            icon.foreground(ui::Color("white"))
                .frame(28, 28)
                .background(kit::color(orders ? Palette::okText : Palette::muted), ui::roundedRectangle(7))
                .accessibilityHidden();
            ui::Node detail = muted(need.detail, ui::TextStyle::caption);
            detail.lineLimit(1);
            ui::Node words =
                ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                           {kit::Text(need.title, {.weight = ui::Weight::semibold, .color = Palette::ink}),
                            std::move(detail)});
            // `tab` is copied into the closure because `need` refers into the local list, which
            // ends with `body`. For invoices the filter is set to late ones as well, so the list
            // opens on what the need is about; for orders the filter is left as it was.
            ui::Node go = borderedButton(orders ? "Orders" : "Invoices", [m, tab = need.tab] {
                m->tab = tab;
                if (tab == SalesModel::Tab::invoices)
                    m->invoiceFilter = SalesModel::InvoiceFilter::late;
            });
            ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12},
                                      {std::move(icon), std::move(words), ui::Spacer(), std::move(go)});
            row.padding(ui::EdgeInsets{10, 12, 10, 12}).id(static_cast<std::int64_t>(i));
            list.push_back(std::move(row));
        }
        ui::Node box = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(list));
        box.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
            .background(kit::color(Palette::surface), ui::roundedRectangle(12))
            .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
        rows.push_back(std::move(box));
    }
    ui::Node panelNode = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows));
    panelNode.testId("sales-needs");
    return panelNode;
}

// The latest sales.

namespace {

// The head and the sales are separate stacks, so the columns line up only because each row uses
// these same widths.
constexpr double timeWidth = 110, customerWidth = 170, paidWidth = 120, orderWidth = 70, amountWidth = 100;

// What a sale was gives way down to this much before the table drops a column.
constexpr double whatLeast = 90;

// A cell of a fixed width (`atLeast`: of that width or its content's, whichever is wider), or (no width) the
// one that takes what is left and gives way first.
ui::Node cell(ui::Node content, std::optional<double> width, bool trailing = false, bool atLeast = false) {
    // With a width of 70 the cell is exactly 70 and the other limits are unset. With no width it
    // has a least and ideal width of 90 and may grow without limit, which makes it the column that
    // absorbs spare room.
    const auto alignment = trailing ? ui::Alignment::trailing() : ui::Alignment::leading();
    if (atLeast) {
        // The content keeps its natural width across but not down, and is padded out to `width`
        // when narrower: with 110, a time 95 wide takes 110 and one 130 wide takes 130.
        content.fixedSize(true, false).frame(ui::FrameSpec{.minWidth = width, .alignment = alignment});
        return content;
    }
    content.frame(ui::FrameSpec{.width = width,
                                .minWidth = width ? std::nullopt : std::optional<double>(whatLeast),
                                .idealWidth = width ? std::nullopt : std::optional<double>(whatLeast),
                                .maxWidth = width ? std::nullopt : std::optional<double>(ui::infinity),
                                .alignment = alignment});
    return content;
}

} // namespace

ui::Node RecentSales::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::Node> header{headline("Recent sales"), ui::Spacer()};
    if (m->canOrders()) {
        ui::Node all =
            kit::Text("All orders", {.weight = ui::Weight::semibold, .color = Palette::accentText});
        // The filter is put back to all before the tab changes, so a filter chosen earlier does
        // not narrow the list that "All orders" opens.
        header.push_back(plainButton(std::move(all), [m] {
            m->orderFilter = SalesModel::OrderFilter::all;
            m->tab = SalesModel::Tab::orders;
        }));
    }
    std::vector<ui::Node> rows{ui::HStack({.alignment = ui::VAlign::center}, std::move(header))};
    const auto& recent = m->recent();
    if (recent.empty()) {
        rows.push_back(muted(m->overviewLoaded() ? "No sales yet." : "Loading\u2026"));
    } else {
        const auto head = [](std::string text) {
            return kit::Text(
                std::move(text),
                {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted});
        };
        // The cells are kept by column, with the head at index 0 and the sales from 1. Each sale
        // must push exactly one cell to every column and one entry to `ids`, as `table` reads them
        // all by the same index.
        std::vector<ui::Node> whenCells, whoCells, whatCells, paidCells, numberCells, amountCells;
        whenCells.push_back(head("Time"));
        whoCells.push_back(head("Customer"));
        whatCells.push_back(head("What"));
        paidCells.push_back(head("Paid by"));
        numberCells.push_back(head("Order"));
        amountCells.push_back(head("Amount"));
        std::vector<std::string> ids{""}; // the heads, then each sale
        std::vector<std::string> times;
        // Collects each distinct time once, so sales in the same minute do not add identical
        // unseen layers to every cell.
        for (const auto& order : recent)
            if (std::string t = m->time(order.createdAt);
                std::find(times.begin(), times.end(), t) == times.end())
                times.push_back(std::move(t));
        // The time column is as wide as its widest time, so that none wraps ("Dec 29, 11:02 AM"): each cell
        // holds the column's times unseen under its own.
        const auto timeCell = [&times](ui::Node shown) {
            std::vector<ui::Node> layers;
            for (const auto& t : times) {
                ui::Node room = muted(t);
                // Hidden text still takes up its space, which is what sets the width. The digits
                // and line limit match the visible times so that both measure alike, and assistive
                // technology skips the copies.
                room.monospacedDigit().lineLimit(1).hidden().accessibilityHidden();
                layers.push_back(std::move(room));
            }
            layers.push_back(std::move(shown));
            return ui::ZStack(ui::ZStackOptions{ui::Alignment::leading()}, std::move(layers));
        };
        // The head needs the same unseen times as the cells under it; otherwise a time wider than
        // 110 would widen the sales' column alone and shift the later heads out of line.
        whenCells.front() = timeCell(std::move(whenCells.front()));
        for (const auto& order : recent) {
            // An order without a customer name reads "Walk-in", and the avatar is built from that
            // same word.
            const std::string name = order.customerName.value_or("Walk-in");
            ui::Node when = muted(m->time(order.createdAt));
            when.monospacedDigit().lineLimit(1);
            whenCells.push_back(timeCell(std::move(when)));
            ui::Node who = kit::Text(name, {.weight = ui::Weight::semibold});
            who.lineLimit(1);
            whoCells.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                                          {Avatar{name, 22}, std::move(who)}));
            ui::Node what = kit::Text(order.summary, {.color = Palette::ink});
            what.lineLimit(1);
            whatCells.push_back(std::move(what));
            // The payment method is optional and is handed on as an empty optional when the order
            // has none, with the channel there to word it.
            ui::Node paid = muted(SalesFormat::paidBy(
                order.channel.rawValue, order.paymentMethod
                                            ? std::optional<std::string>(order.paymentMethod->rawValue)
                                            : std::nullopt));
            paid.lineLimit(1);
            paidCells.push_back(std::move(paid));
            // The tab is switched before the load starts, so the press shows at once and the order
            // fills in afterwards. The id is copied because the press comes long after the loop's
            // `order` is gone.
            numberCells.push_back(plainButton(
                kit::Text("#" + order.number, {.weight = ui::Weight::semibold, .color = Palette::accentText}),
                [m, id = order.id] {
                    m->tab = SalesModel::Tab::orders;
                    app::start(m, openOrder(m, id));
                }));
            // The order's own currency is passed, unlike the day's totals, which are formatted
            // from the amount alone.
            ui::Node amount =
                kit::Text(m->money(order.total, order.currency), {.weight = ui::Weight::semibold});
            amount.monospacedDigit();
            amountCells.push_back(std::move(amount));
            ids.push_back(order.id);
        }
        // The table with the columns `shown` keeps (the amount always): "What" gives way first, down to its
        // least; then whole columns go, the payment first and the amount last.
        enum Column : unsigned { time = 1, customer = 2, paidBy = 4, number = 8 };
        // `shown` is a set of bits, one for each column that can be dropped. The cells are copied
        // from the vectors, not moved, because the table is built once for each option.
        const auto table = [&](unsigned shown) {
            std::vector<ui::Node> lines;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                std::vector<ui::Node> cells;
                if (shown & time)
                    cells.push_back(cell(whenCells[i], timeWidth, false, true));
                if (shown & customer)
                    cells.push_back(cell(whoCells[i], customerWidth));
                cells.push_back(cell(whatCells[i], std::nullopt));
                if (shown & paidBy)
                    cells.push_back(cell(paidCells[i], paidWidth));
                if (shown & number)
                    cells.push_back(cell(numberCells[i], orderWidth));
                cells.push_back(cell(amountCells[i], amountWidth, true));
                ui::Node line =
                    ui::HStack({.alignment = ui::VAlign::center, .spacing = 16}, std::move(cells));
                // The head row ends here: it has no divider and no id, and keeps the caption style
                // instead of the callout font the sales get.
                if (i == 0) {
                    line.padding(ui::Edge::bottom, 6);
                    lines.push_back(std::move(line));
                    continue;
                }
                line.font(ui::Font::of(ui::TextStyle::callout)).padding(ui::Edge::vertical, 8);
                ui::Node divider = ui::Divider();
                divider.foreground(kit::color(Palette::line));
                ui::Node row = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0},
                                          {std::move(divider), std::move(line)});
                // The order's id, not its place, identifies the row, so a row stays tied to its
                // sale when newer ones push it down.
                row.id(ids[i]);
                lines.push_back(std::move(row));
            }
            return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(lines));
        };
        const unsigned all = time | customer | paidBy | number;
        std::vector<ui::Node> options;
        // With times within 110, the full table needs 660 for its cells and 80 for five gaps, so
        // 740. Without the payment it needs 604, without the time as well 478, and with only the
        // number beside what was sold and the amount 292. Masks must stay in falling order of
        // width for the first fit to be the fullest.
        for (const unsigned shown :
             {all, all & ~paidBy, all & ~(paidBy | time), unsigned(customer | number), unsigned(number)})
            options.push_back(table(shown));
        // Only the amount and what was sold left: the whole table scrolls sideways instead.
        options.push_back(ui::ScrollView(ui::ScrollOptions{.axes = ui::Axis::horizontal}, table(all)));
        // The sideways scrolling table comes last because it is what remains when none of the
        // narrower tables fit; it keeps all the columns.
        rows.push_back(ui::FirstFitting(ui::Axis::horizontal, std::move(options)));
    }
    ui::Node card = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows)), 18);
    card.testId("recent-sales");
    return card;
}

} // namespace tandro
