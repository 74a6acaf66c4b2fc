/*
 * Builds the Sales screen and chooses its wide or narrow layout by the environment and the width
 * it is given. The wide layout stacks a header, a tab bar and the content of the model's current
 * tab; the narrow one wraps SalesPhoneView in a navigation stack. Both work on the same model and
 * share one piece of local state, an optional key that is present while the payment link sheet is
 * open. The payment links and payouts views further down serve both layouts, each loading through
 * its own task and showing a load problem above whatever data the model holds.
 */
#include "TandroApp/sales/sales_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/reports/reports_view.hpp"
#include "TandroApp/sales/sales_lists.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "api/client/idempotency_key.hpp"
#include "ui/symbols.hpp"

#include <algorithm>

namespace tandro {

namespace {

// The flag separates two uses: false for the first load, a refresh or a retry, and true for "Show
// more". The pointer is taken by value so that the coroutine keeps the model alive until the load
// ends.
rt::Task<void> loadLinks(std::shared_ptr<SalesModel> model, bool more) {
    co_await model->loadLinks(more);
}

// Holds the model by value for the same reason as loadLinks.
rt::Task<void> loadPayouts(std::shared_ptr<SalesModel> model) {
    co_await model->loadPayouts();
}

ui::Node muted(ui::Words text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

ui::Node borderedButton(std::string title, std::function<void()> action) {
    ui::Node button = ui::Button(std::move(title), std::move(action));
    button.buttonStyle(ui::ButtonStyle::bordered);
    return button;
}

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.foreground(kit::color(Palette::line));
    return line;
}

/// A failed load above whatever the list still holds, with the way to try again.
ui::Node problemBlock(const Problem& problem, std::function<void()> retry) {
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8},
                      {NoteView{problem}, borderedButton("Try again", std::move(retry))});
}

// Draws one button for each tab the model offers, so which tabs appear is decided by the model and
// not here. Pressing one just sets the model's tab, and content() follows from that.
ui::Node tabBar(const std::shared_ptr<SalesModel>& m) {
    const SalesModel::Tab selected = m->tab();
    std::vector<ui::Node> buttons;
    for (const SalesModel::Tab tab : m->tabs()) {
        const bool on = tab == selected;
        ui::Node label = kit::Text(std::string(SalesModel::title(tab)),
                                   {.style = ui::TextStyle::callout,
                                    .weight = on ? ui::Weight::semibold : ui::Weight::regular,
                                    .color = Palette::ink});
        // The clear background of an unselected tab would leave little to hit besides the letters,
        // so the rectangular content shape makes the padded area part of the button.
        label.padding(ui::Edge::horizontal, 10)
            .frame(ui::FrameSpec{.minHeight = 26})
            .background(on ? kit::color(Palette::surface) : ui::Color("clear"), ui::roundedRectangle(7))
            .contentShape(ui::rectangle());
        ui::Node button = ui::Button(std::move(label), [m, tab] { m->tab = tab; });
        // The id comes from the tab's raw value, so it doesn't depend on the title shown or on
        // which other tabs are present.
        button.buttonStyle(ui::ButtonStyle::plain).id(std::string(SalesModel::rawValue(tab)));
        // The selected look is just weight and background, so the trait is what tells a screen
        // reader which tab is on.
        if (on)
            button.accessibilityTraits(ui::AccessibilityTrait::selected);
        buttons.push_back(std::move(button));
    }
    ui::Node track = ui::HStack({.alignment = ui::VAlign::center, .spacing = 2}, std::move(buttons));
    track.padding(3).background(kit::color(Palette::fill3), ui::roundedRectangle(9)).testId("sales-tabs");
    // A window too narrow for every tab scrolls them sideways rather than cut one.
    return ui::ScrollView(ui::ScrollOptions{.axes = ui::Axis::horizontal, .showsIndicators = false},
                          ui::HStack({.alignment = ui::VAlign::center}, {std::move(track), ui::Spacer()}));
}

// Maps the current tab to its wide view. Each case returns, so the empty view after the switch
// covers a value outside the listed ones and gives the function a result on every path.
ui::Node content(const std::shared_ptr<SalesModel>& m, const sales::WebPage& webPage) {
    switch (m->tab()) {
    case SalesModel::Tab::overview:
        return SalesOverview{m, webPage};
    case SalesModel::Tab::orders:
        return OrdersSplit{m, webPage};
    case SalesModel::Tab::invoices:
        return InvoicesWide{m, webPage};
    case SalesModel::Tab::links:
        return PaymentLinksList{m};
    case SalesModel::Tab::payouts: {
        ui::Node payouts = PayoutsView{m};
        // Payouts are short lines of label and amount. The cap of 640 keeps the two from drifting
        // far apart in a wide window.
        payouts.frame(ui::FrameSpec{.maxWidth = 640, .alignment = ui::Alignment::topLeading()});
        return payouts;
    }
    case SalesModel::Tab::reports:
        // The last argument is true here and false where the narrow layout pushes the same view.
        return ReportsView{m->reports(), webPage, true};
    }
    return ui::Empty();
}

} // namespace

// Prepares the sheet state, then the narrow screen, then the wide one, and lets the available
// width pick between the last two. Whichever path returns, the result goes through withSheet, so
// the payment link sheet works in both layouts.
ui::Node SalesView::body(ui::Context& context) const {
    const auto m = model;
    const SalesModel::Tab tab = m->tab();
    // Each opening of the sheet starts empty, under a key of its own.
    auto linking = context.state<std::optional<std::string>>("linking", std::nullopt);
    // The sheet hangs on the outermost node, with the key as its identity. Closing resets the
    // optional, and the next opening brings a different key, so nothing carries over from the
    // sheet before.
    const auto withSheet = [m, linking](ui::Node screen) {
        return screen.sheet(
            linking.binding(), [](const std::string& key) { return key; },
            [m, linking](const std::string& key) {
                return PaymentLinkSheet{m, [linking] { linking.set(std::nullopt); }, key};
            },
            ui::SheetOptions{ui::Size{480, 560}, {}, {}, {}});
    };
    // Shows the optional key as a yes or no for the narrow screen. A set that changes nothing is
    // ignored: true while the sheet is open must not make a new key, because that would replace
    // the sheet in use. From closed, true makes a key and false leaves it empty.
    ui::Binding<bool> asking{[linking] { return linking->has_value(); },
                             [linking](bool on) {
                                 if (on != linking->has_value())
                                     linking.set(on ? std::optional<std::string>(IdempotencyKey::make())
                                                    : std::nullopt);
                             }};
    // Built before the layout is known because both outcomes may need it: returned at once when
    // the environment is already narrow, or handed to the placement below as the fallback for a
    // small width.
    ui::Node narrow = ui::NavigationStack(SalesPhoneView{m, webPage, std::move(asking)});
    if (context.env().layout == ui::LayoutWidth::narrow)
        return withSheet(std::move(narrow));

    // The overview goes by the name of the whole area; other tabs use their own title.
    ui::Node title = ui::Text(tab == SalesModel::Tab::overview ? std::string("Sales")
                                                               : std::string(SalesModel::title(tab)));
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    // Sets a fresh key directly and doesn't go through the yes or no binding, which exists for the
    // narrow screen. The shortcut is Command, Shift and L.
    ui::Node link = ui::Button(ui::Label("Payment link", ui::sym::link),
                               [linking] { linking.set(IdempotencyKey::make()); });
    link.buttonStyle(ui::ButtonStyle::bordered)
        .keyboardShortcut(ui::Key("l"), ui::KeyModifiers::command | ui::KeyModifiers::shift)
        .testId("payment-link");
    // Captures the browser and the finished address by value, so the action can run after this
    // context is gone. It does nothing when the environment has no browser.
    const auto openNewInvoice = [browser = context.env().get(browserEnvironment),
                                 url = webPage ? webPage("/sales/invoices/new") : std::string()] {
        if (browser)
            browser->open(url, "the page to make a new invoice");
    };
    // Making an invoice is the main action on the invoices tab, so it is the primary button there
    // and a plain bordered one elsewhere. The same test is repeated below because the two kinds
    // are styled differently: the primary one gets a fixed width, the other a button style.
    ui::Node newInvoice = tab == SalesModel::Tab::invoices
                              ? ui::Node(PrimaryButton{"New invoice", std::nullopt, false,
                                                       std::string(ui::sym::plus), false, openNewInvoice})
                              : ui::Button(ui::Label("New invoice", ui::sym::plus), openNewInvoice);
    if (tab == SalesModel::Tab::invoices)
        newInvoice.frame(ui::FrameSpec{.width = 150});
    else
        newInvoice.buttonStyle(ui::ButtonStyle::bordered);
    newInvoice.accessibilityHint("Opens in your browser").testId("new-invoice");

    ui::Node header = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                                 {std::move(title), ui::Spacer(), std::move(link), std::move(newInvoice)});
    ui::Node shown = content(m, webPage);
    // Filling the space with a top leading alignment keeps short content under the tabs. Without
    // it a nearly empty tab could float in the middle.
    shown.frame(ui::FrameSpec{
        .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
    ui::Node screen = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                                 {std::move(header), tabBar(m), std::move(shown)});
    screen.padding(24)
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::bg))
        .testId("sales-screen");
    // Too narrow for a list's least row beside its open order or invoice (its column of 320 points, and the
    // screen's padding), the screen is the narrow one: the places to go, each pushed with a way back.
    narrow.environment([](ui::Environment& e) { e.layout = ui::LayoutWidth::narrow; }).id("sales-narrow");
    // The two layouts carry different ids, so that swapping them on a resize counts as changing
    // screens and not as updating one in place.
    screen.id("sales-wide");
    // Decides from the size actually offered, not from the window. The comparison is strict: 829
    // shows the narrow screen and 830 the wide one. The tab and the open record live in the model,
    // so a resize across the limit keeps the user's place.
    ui::Node fitted = ui::Placed([wide = std::move(screen), narrow = std::move(narrow)](ui::Size size) {
        constexpr double least = 830;
        return std::vector<ui::Placement>{
            {{0, 0, size.width, size.height}, size.width < least ? narrow : wide}};
    });
    // The placement is asked to take the whole area, since the size it gets is what the choice
    // above rests on.
    fitted.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    return withSheet(std::move(fitted));
}

// Payment links.

ui::Node PaymentLinksList::body(ui::Context&) const {
    // A copy of the shared pointer, which the closures below capture so that they don't depend on
    // this view value.
    const auto m = model;
    std::vector<ui::Node> parts;
    // A retry asks for the first page, even if the failure came from "Show more". Links already
    // held are still listed below the problem.
    if (const auto& problem = m->linksProblem())
        parts.push_back(problemBlock(*problem, [m] { app::start(m, loadLinks(m, false)); }));
    const auto& links = m->links();
    // The three tests together mean a finished load that really found nothing. Before the first
    // answer, or after a failure, saying there are no links could be untrue.
    if (m->linksLoaded() && links.empty() && !m->linksProblem())
        parts.push_back(
            muted("No payment links yet. Send one with Payment link: they pay by card from the text "
                  "or email."));
    std::vector<ui::Node> rows;
    // Counts by index to put a divider before each row but the first, so three links get two
    // dividers and none trails at the end.
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto& link = links[i];
        if (i > 0)
            rows.push_back(divider());
        // The number is optional. With number 12 and "Deposit" the line reads "#12 · Deposit";
        // without a number it is just "Deposit", with no stray dot.
        std::string detail = link.number ? "#" + *link.number + " \u00B7 " + link.what : link.what;
        ui::Node detailText = muted(std::move(detail), ui::TextStyle::callout);
        detailText.lineLimit(2);
        // The model works out both the wording and the tone of the status, so the pill below only
        // displays them.
        const auto status = m->linkStatus(link);
        ui::Node total = kit::Text(m->money(link.total, link.currency),
                                   {.weight = ui::Weight::semibold, .color = Palette::ink});
        total.monospacedDigit();
        ui::Node row =
            ui::HStack({.alignment = ui::VAlign::top, .spacing = 12},
                       {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                                   {kit::Text(link.name.value_or("No name"),
                                              {.weight = ui::Weight::semibold, .color = Palette::ink}),
                                    std::move(detailText)}),
                        ui::Spacer(8),
                        ui::VStack({.alignment = ui::HAlign::trailing, .spacing = 4},
                                   {std::move(total), Pill{status.text, status.tone}})});
        // Combining the children makes a screen reader treat name, detail, amount and status as
        // one item.
        row.padding(ui::EdgeInsets{10, 14, 10, 14})
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .id(link.id);
        rows.push_back(std::move(row));
    }
    parts.push_back(panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 0));
    // Shown while the model has a next page. This is the one place that passes true, asking for
    // more links and not a fresh start.
    if (m->linksNext())
        parts.push_back(borderedButton("Show more", [m] { app::start(m, loadLinks(m, true)); }));
    ui::Node page =
        ui::ScrollView(ui::ScrollOptions{.showsIndicators = true},
                       ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(parts)));
    // Appearing and pulling to refresh both begin again from the first page.
    page.task([m] { return loadLinks(m, false); })
        .refreshable([m] { return loadLinks(m, false); })
        .testId("links");
    return page;
}

// Payouts.

namespace {

// Builds the card from the top down and leaves out lines that have nothing to say. With no next
// payout, a single sentence stands in for the amount, date and breakdown.
ui::Node nextCard(const SalesModel& m, const PayoutsResponse& payouts) {
    std::vector<ui::Node> lines{kit::Text(
        "Next payout",
        {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold, .color = Palette::muted})};
    if (const auto& next = payouts.next) {
        ui::Node amount = ui::Text(m.money(next->amount, next->currency));
        amount.font(ui::Font::system(34, ui::Weight::semibold))
            .monospacedDigit()
            .foreground(kit::color(Palette::ink));
        lines.push_back(std::move(amount));
        // The status is compared as raw text, and "failed" is the one value treated specially. Any
        // other status reads as a payout on course.
        const bool failed = next->status.rawValue == "failed";
        // A failed payout keeps its arrival date and gains a note after it, and the colour changes
        // too, so the failure isn't told by colour alone.
        lines.push_back(kit::Text(
            "Reaches your bank " + m.day(next->arrival) + (failed ? " \u00B7 didn\u2019t go through" : ""),
            {.style = ui::TextStyle::callout, .color = failed ? Palette::badText : Palette::muted}));
        // The breakdown is optional. When present, the sales line is always shown, while refunds
        // and card costs appear only above zero. These amounts use the payout's own currency.
        if (const auto& b = next->breakdown) {
            lines.push_back(divider());
            lines.push_back(
                AmountRow{TodayWords::plural(b->count, "sale", "sales"), m.money(b->sales, next->currency)});
            if (b->refunds > 0)
                lines.push_back(AmountRow{"Refunds", m.takenOff(b->refunds, next->currency)});
            if (b->costs > 0)
                lines.push_back(AmountRow{"Card costs", m.takenOff(b->costs, next->currency)});
        }
    } else {
        lines.push_back(muted("Nothing on its way right now."));
    }
    // Needs a value of at least 1, so neither a missing amount nor zero adds the sentence. This
    // figure is not part of the next payout and takes the currency of the whole response.
    if (payouts.onTheWay && *payouts.onTheWay >= 1)
        lines.push_back(
            muted(m.money(*payouts.onTheWay, payouts.currency) + " more is on its way from recent sales.",
                  ui::TextStyle::caption));
    ui::Node card = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(lines)), 16);
    card.accessibilityElement(ui::AccessibilityChildren::combine).testId("next-payout");
    return card;
}

ui::Node monthCard(const SalesModel& m, const PayoutsResponse& payouts) {
    // Both lines stay even when the month has no sales, unlike the optional lines in nextCard, so
    // the card keeps its shape through the month.
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                            {kit::Text("This month", {.style = ui::TextStyle::headline}),
                             AmountRow{TodayWords::plural(payouts.month.count, "card sale", "card sales"),
                                       m.money(payouts.month.sales, payouts.currency)},
                             AmountRow{"Card costs", m.takenOff(payouts.month.costs, payouts.currency)}}),
                 16);
}

// Draws its heading in any case, so the caller checks that there are earlier payouts before asking
// for this card.
ui::Node earlierCard(const SalesModel& m, const PayoutsResponse& payouts) {
    ui::Node title = kit::Text("Earlier", {.style = ui::TextStyle::headline});
    title.padding(ui::Edge::bottom, 6);
    std::vector<ui::Node> rows{std::move(title)};
    for (std::size_t i = 0; i < payouts.earlier.size(); ++i) {
        const auto& item = payouts.earlier[i];
        if (i > 0)
            rows.push_back(divider());
        // The order of the pushes is the order on screen: date, a pill if there is one, the
        // spacer, then the amount. The spacer has to come just before the amount to hold it at the
        // trailing edge.
        std::vector<ui::Node> parts{kit::Text(m.day(item.arrival), {.color = Palette::ink})};
        // Only the two states worth noticing get a pill. A payout with any other status shows just
        // its date and amount.
        if (item.status.rawValue == "failed")
            parts.push_back(Pill{"Didn\u2019t go through", Pill::Tone::bad});
        else if (item.status.rawValue == "pending")
            parts.push_back(Pill{"On its way", Pill::Tone::blue});
        // Each payout is written in its own currency, not the one of the response.
        ui::Node amount = kit::Text(m.money(item.amount, item.currency), {.weight = ui::Weight::semibold});
        amount.monospacedDigit();
        parts.push_back(ui::Spacer());
        parts.push_back(std::move(amount));
        ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(parts));
        row.padding(ui::Edge::vertical, 8)
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .id(item.id);
        rows.push_back(std::move(row));
    }
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 16);
}

} // namespace

// Picks one of a few states: cards when payouts are set up, directions when they aren't, and a
// spinner until the first load is done. A problem is added above and doesn't replace these.
ui::Node PayoutsView::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::Node> parts;
    if (const auto& problem = m->payoutsProblem())
        parts.push_back(problemBlock(*problem, [m] { app::start(m, loadPayouts(m)); }));
    if (const auto& payouts = m->payouts()) {
        // Having an answer and being set up are separate questions. An account without a bank
        // still gets a response, and it must lead to the directions and not to cards full of
        // zeros.
        if (payouts->setUp) {
            parts.push_back(nextCard(*m, *payouts));
            parts.push_back(monthCard(*m, *payouts));
            // Skipped when nothing came before, as the card would otherwise be a heading alone.
            if (!payouts->earlier.empty())
                parts.push_back(earlierCard(*m, *payouts));
        } else {
            parts.push_back(panel(
                ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                           {kit::Text("Payouts aren\u2019t set up yet", {.style = ui::TextStyle::headline}),
                            muted("Add your bank account on the web, under Settings, Payments. Card "
                                  "sales then reach it on their own.",
                                  ui::TextStyle::callout)}),
                16));
        }
    } else if (!m->payoutsLoaded()) {
        // Shown while there is no answer and the model doesn't count the load as done. Later
        // refreshes keep the cards in place, because payouts already held take the first branch.
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        parts.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                                   {std::move(spinner), muted("Getting your payouts\u2026")}));
    }
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(parts));
    // Lets the column use the full width and stay at the leading edge; the limit for wide windows
    // is set by content(), so the narrow layout isn't bound by it.
    column.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
    ui::Node page = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(column));
    // The same load runs on appearing, on refresh and from "Try again" above.
    page.task([m] { return loadPayouts(m); }).refreshable([m] { return loadPayouts(m); }).testId("payouts");
    return page;
}

} // namespace tandro
