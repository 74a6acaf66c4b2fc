/*
 * Draws Sales for a narrow width: a root list with the day's summary, the permitted places and the
 * recent sales, and the screens that list orders and invoices. What is open lives in the shared
 * SalesModel, so navigation runs through it: a tap sets the model's tab or starts a task that
 * shows a record, and bindings computed from the tab and the selected ids push or pop the matching
 * screen. Loads, refreshes and retries are coroutines that hold the model by shared pointer, so it
 * outlives the view that started them.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/reports/reports_view.hpp"
#include "TandroApp/sales/invoice_detail_view.hpp"
#include "TandroApp/sales/order_detail_view.hpp"
#include "TandroApp/sales/sales_lists.hpp"
#include "TandroApp/sales/sales_parts.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "ui/symbols.hpp"

// The narrow layout of Sales: one list of places, each pushing its screen.

namespace tandro {

using namespace sales;

namespace {

// Takes the pointer by value on purpose: the coroutine frame keeps its own copy, so the model
// stays alive across the await even if the screen that started the load is gone.
rt::Task<void> loadOverview(std::shared_ptr<SalesModel> model) {
    co_await model->loadOverview();
}

/// A pushed screen: the content padded in a scroll view on the screen background, with its title.
ui::Node page(ui::Node content, std::string title, std::function<rt::Task<void>()> onShow) {
    content.padding(16);
    ui::Node screen = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(content));
    screen.background(kit::color(Palette::bg)).navigationTitle(std::move(title)).task(std::move(onShow));
    return screen;
}

/// The open order's or invoice's title: its number, from the list that showed it, else from its record.
std::string orderTitle(const SalesModel& m) {
    // The selected id is optional, and an empty optional equals no string. With nothing selected
    // both loops find no match and the title comes from the last line.
    const auto& id = m.selectedOrderId();
    // The recent sales are searched first because an order can be opened straight from the
    // overview, when the orders list may not hold it.
    for (const auto& o : m.recent())
        if (o.id == id)
            return "Order #" + o.number;
    for (const auto& o : m.orders())
        if (o->id == id)
            return "Order #" + o->number;
    // Reached when neither list has the order. The loaded record gives the number, and until there
    // is one the title is plain "Order".
    return m.order() ? "Order #" + m.order()->number : std::string("Order");
}

// Works like orderTitle, list first and then the record, but an invoice's number is itself
// optional. One that is found without a number is titled "Draft", as is one that isn't found at
// all.
std::string invoiceTitle(const SalesModel& m) {
    const auto& id = m.selectedInvoiceId();
    // The invoices are held behind something that can be empty, so it is tested before its rows
    // are walked.
    if (const auto& list = m.invoices())
        for (const auto& invoice : list->invoices)
            if (invoice.id == id)
                return invoice.number.value_or("Draft");
    return m.invoice() ? m.invoice()->number.value_or("Draft") : std::string("Draft");
}

/// Whether the order or invoice open on its tab is pushed over the tab's list: the model's place
/// (`SalesModel::showOrder`), so what the wide layout has open is pushed here and going back closes it.
ui::Binding<bool> openOn(const std::shared_ptr<SalesModel>& m, SalesModel::Tab tab) {
    // Picks the selection that belongs to the tab. Anything but the orders tab gets the invoice
    // selection, so openOn is meant for those two tabs alone.
    const auto selected = [m, tab]() -> rt::Prop<std::optional<std::string>>& {
        return tab == SalesModel::Tab::orders ? m->selectedOrderId : m->selectedInvoiceId;
    };
    // Both halves are needed. An order may stay selected while the model is on the invoices tab,
    // and then the orders binding reads false and the invoices binding looks at its own selection.
    return {[m, tab, selected] { return m->tab.get() == tab && selected().get().has_value(); },
            [m, tab, selected](bool open) {
                // Setting true does nothing, since a record is opened by selecting it in the
                // model. Closing when nothing is selected also stops here, so a repeated close
                // starts no second task.
                if (open || !selected().peek())
                    return;
                // The selection is cleared before the task is started, so the binding already
                // reads false and the page can go without waiting for the model's own closing
                // work.
                selected() = std::nullopt;
                app::start(m, tab == SalesModel::Tab::orders ? openOrder(m, std::nullopt)
                                                             : openInvoice(m, std::nullopt));
            }};
}

// The title is worked out here from the model each time the page is built, so it can change from
// "Order" to the numbered form once the record or a list has the number.
ui::Node orderPage(const std::shared_ptr<SalesModel>& m, const sales::WebPage& webPage) {
    return page(OrderDetailView{m, webPage}, orderTitle(*m), nothing);
}

ui::Node invoicePage(const std::shared_ptr<SalesModel>& m, const sales::WebPage& webPage) {
    return page(InvoiceDetailView{m, webPage}, invoiceTitle(*m), nothing);
}

/// The list's search field, in the bar above the pushed screen where a search goes.
ui::ToolbarItem searchItem(SearchBox box) {
    // The box becomes a general node first, because the frame is set on a node. The fixed width is
    // 220.
    ui::Node field = std::move(box);
    field.frame(ui::FrameSpec{.width = 220});
    return ui::ToolbarItem{ui::ToolbarPlacement::automatic, std::move(field)};
}

/// Whether the place of a tab is open: the model's tab, so a place opened here is the wide layout's tab and a
/// tab open there is pushed here; going back returns to the overview.
ui::Binding<bool> placeOf(const std::shared_ptr<SalesModel>& m, SalesModel::Tab tab) {
    // The setter closes a place only while the model is still on it. If the tab has already moved
    // from orders to invoices, a late close from the orders screen leaves invoices alone instead
    // of throwing the user back to the overview.
    return {[m, tab] { return m->tab.get() == tab; },
            [m, tab](bool open) {
                if (open)
                    m->tab = tab;
                else if (m->tab.peek() == tab)
                    m->tab = SalesModel::Tab::overview;
            }};
}

/// A place of the list: a row leading on to its screen, which is pushed while the model is on the place's
/// tab (`placeOf`).
ui::Node placeRow(const std::shared_ptr<SalesModel>& m, SalesModel::Tab tab, ui::Node label,
                  std::function<ui::Node()> screen) {
    // The row doesn't push its screen itself. Tapping sets the model's tab, placeOf then reads
    // true for that tab, and the destination attached to this same row shows the screen.
    ui::Node chevron = ui::SymbolImage(std::string(ui::sym::chevron_right));
    chevron.foreground(kit::color(Palette::muted));
    ui::Node row =
        ui::Button(ui::HStack({.alignment = ui::VAlign::center}, {std::move(label), ui::Spacer(), chevron}),
                   [m, tab] { m->tab = tab; });
    // The plain style keeps the label's own look, and the unlimited width lets the spacer move the
    // chevron to the far edge.
    row.buttonStyle(ui::ButtonStyle::plain)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .navigationDestination(placeOf(m, tab), std::move(screen));
    return row;
}

// Takes away the picker's padding and background, so that it sits in the list as a bare control
// and not as a filled row.
ui::Node filterRow(ui::Node picker) {
    picker.padding(0).background(ui::Color("clear"));
    return picker;
}

} // namespace

// Chooses between three notes. Without the day's figures, or without the orders part of them, it
// says nothing about work to do, as "All caught up" would then be a claim with no data behind it.
std::string SalesPhoneView::ordersNote() const {
    const auto& day = model->today();
    if (!day || !day->needs.orders)
        return "Everything people bought";
    // Two counts are added into one: 3 to send and 2 to get ready read "5 to get ready". A sum of
    // zero or less reads "All caught up".
    const std::int64_t n = day->needs.orders->toSend + day->needs.orders->toGetReady;
    return n <= 0 ? "All caught up" : std::to_string(n) + " to get ready";
}

// The late count appears when the day's figures have an overdue part and its count is above zero,
// so 2 gives "2 late". Missing figures and a count of zero share the general line.
std::string SalesPhoneView::invoicesNote() const {
    const auto& day = model->today();
    if (day && day->needs.overdueInvoices && day->needs.overdueInvoices->count > 0)
        return std::to_string(day->needs.overdueInvoices->count) + " late";
    return "Send, remind, get paid";
}

// Collects the sections in the order they appear, then puts the list under a heading. The closures
// capture the shared pointer m, not this view, so they stay valid after the view value is gone.
ui::Node SalesPhoneView::body(ui::Context&) const {
    const auto m = model;
    // One binding serves two triggers: the day's summary sets it, and the reports destination
    // reads it. Setting it true moves the model to the reports tab.
    const auto reportsShown = placeOf(m, SalesModel::Tab::reports);
    // Kept as a named closure because it is used twice, by the reports row and by the list itself
    // when that row is left out.
    const auto reportsScreen = [reports = m->reports(), webPage = webPage] {
        ui::Node screen = ReportsView{reports, webPage, false};
        screen.background(kit::color(Palette::bg)).navigationTitle("Reports");
        return screen;
    };
    std::vector<ui::Node> sections;
    // The button just sets the binding it was given. SalesView owns the sheet and makes the key
    // for it when that binding turns true.
    ui::Node link = PrimaryButton{"Payment link", std::nullopt,
                                  false,          std::string(ui::sym::link),
                                  false,          [linking = linking] { linking.set(true); }};
    sections.push_back(ui::Section({std::move(link)}));
    // A failed load adds a section and removes nothing, so figures and sales the model still holds
    // stay in view below the note.
    if (const auto& problem = m->overviewProblem()) {
        ui::Node retry = ui::Button("Try again", [m] { app::start(m, loadOverview(m)); });
        sections.push_back(ui::Section({NoteView{*problem}, std::move(retry)}));
    }
    sections.push_back(ui::Section({TodaySoFar{m, [reportsShown] { reportsShown.set(true); }}}));
    // A place gets a row when the model's check for it passes. The row also carries the
    // destination, so leaving a row out leaves that tab with nothing to push its screen, apart
    // from reports, which is covered further down.
    std::vector<ui::Node> places;
    // Orders and invoices need a second line for their notes, which the labels made from a plain
    // string below don't have.
    const auto twoLines = [](std::string title, std::string note) {
        return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                          {ui::Text(std::move(title)), muted(std::move(note), ui::TextStyle::footnote)});
    };
    if (m->canOrders())
        places.push_back(placeRow(
            m, SalesModel::Tab::orders,
            ui::Label(twoLines("Orders", ordersNote()), ui::SymbolImage(std::string(ui::sym::shippingbox))),
            [m, webPage = webPage] {
                return ui::Node(OrdersPhoneList{m, webPage});
            }));
    if (m->canInvoices())
        places.push_back(placeRow(
            m, SalesModel::Tab::invoices,
            ui::Label(twoLines("Invoices", invoicesNote()), ui::SymbolImage(std::string(ui::sym::doc_text))),
            [m, webPage = webPage] {
                return ui::Node(InvoicesPhoneList{m, webPage});
            }));
    if (m->canLinks())
        places.push_back(
            placeRow(m, SalesModel::Tab::links, ui::Label("Payment links", std::string(ui::sym::link)), [m] {
                ui::Node screen = PaymentLinksList{m};
                screen.navigationTitle("Payment links");
                return screen;
            }));
    if (m->canPayouts())
        places.push_back(placeRow(m, SalesModel::Tab::payouts,
                                  ui::Label("Payouts", std::string(ui::sym::building_columns)), [m] {
                                      ui::Node screen = PayoutsView{m};
                                      screen.navigationTitle("Payouts");
                                      return screen;
                                  }));
    if (m->reports()->allowed())
        places.push_back(placeRow(m, SalesModel::Tab::reports,
                                  ui::Label("Reports", std::string(ui::sym::chart_bar)), reportsScreen));
    sections.push_back(ui::Section(std::move(places)));
    // The section is left out when there are no recent sales, so its header never stands over
    // nothing.
    if (const auto& recent = m->recent(); !recent.empty()) {
        std::vector<ui::Node> rows;
        for (const auto& o : recent) {
            ui::Node when = muted(m->time(o.createdAt) + " \u00B7 " + o.summary, ui::TextStyle::footnote);
            // Time and summary share one line. A long summary is cut there and doesn't make the
            // row taller.
            when.lineLimit(1);
            ui::Node total = kit::Text(MoneyWords::money(o.total, o.currency, m->locale),
                                       {.weight = ui::Weight::semibold});
            total.monospacedDigit();
            ui::Node label = ui::HStack(
                {.alignment = ui::VAlign::center},
                {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                            {kit::Text(o.customerName.value_or("Walk-in"), {.weight = ui::Weight::semibold}),
                             std::move(when)}),
                 ui::Spacer(), std::move(total)});
            // Opened in its place, on the Orders tab, as every way into an order opens it.
            ui::Node row =
                ui::NavigationRow(std::move(label), [m, id = o.id] { app::start(m, showOrder(m, id)); });
            // The sale's own id identifies the row, so a refresh that adds or reorders sales
            // doesn't depend on row positions.
            row.id(o.id);
            rows.push_back(std::move(row));
        }
        sections.push_back(ui::Section(ui::Text("Recent sales"), std::move(rows)));
    }
    ui::Node list = ui::List(std::move(sections));
    // The first load and pull to refresh run the same coroutine, which is also what "Try again"
    // starts.
    list.navigationTitle("Sales")
        .task([m] { return loadOverview(m); })
        .refreshable([m] { return loadOverview(m); })
        .testId("sales-phone");
    // The day's summary opens the same reports screen as its row, and opens it without one.
    if (!m->reports()->allowed())
        list.navigationDestination(reportsShown, reportsScreen);
    // The root page has no bar of its own (a pushed page's bar has the way back): it says where it is here.
    ui::Node heading = kit::Text("Sales", {.style = ui::TextStyle::title2, .weight = ui::Weight::semibold});
    heading.accessibilityTraits(ui::AccessibilityTrait::header)
        .padding(ui::EdgeInsets{16, 16, 4, 16})
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    // The heading is a sibling of the list, not a row in it, so it stays put while the list
    // scrolls.
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0},
                      {std::move(heading), std::move(list)});
}

// Builds the filter row, a state row when needed, the orders and a button for more. The pushed
// order isn't tied to its row: the destination sits on the list and takes the order from the
// model, so it still works when the filter or search hides that row.
ui::Node OrdersPhoneList::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::PickerChoice<SalesModel::OrderFilter>> filters;
    for (const auto f : SalesModel::allOrderFilters)
        filters.push_back({f, std::string(SalesModel::title(f))});
    // The picker is the first row whatever the result, so a filter that matches nothing can still
    // be changed.
    std::vector<ui::Node> rows{filterRow(ui::Picker("Show", ui::bind(m, &SalesModel::orderFilter),
                                                    std::move(filters), ui::PickerStyle::segmented))};
    // Lends storage to listedOrders, whose result is taken by reference and may refer to it. It
    // must therefore be declared before the result and live as long as the loop that reads it.
    std::vector<SalesModel::ListedOrder> matched;
    const auto& shown = m->listedOrders(matched);
    // A problem adds this row even when there are orders, so a failed refresh is told above the
    // rows still held. "Not loaded yet" counts as loading, which keeps "No orders here." from
    // showing before the first answer.
    if (shown.empty() || m->ordersProblem())
        rows.push_back(ListState{m->ordersLoading() || !m->ordersLoaded(), m->ordersProblem(),
                                 "No orders here.", [m] { return loadOrders(m); }});
    for (const auto& o : shown) {
        ui::Node label = OrderRow{m, o, false, {}}.content();
        // Starts showOrder, which changes the model. The destination on the list notices through
        // openOn, so the row needs no screen of its own.
        ui::Node row =
            ui::NavigationRow(std::move(label), [m, id = o->id] { app::start(m, showOrder(m, id)); });
        row.id(o->id);
        rows.push_back(std::move(row));
    }
    if (m->ordersNext()) {
        // Read once so that the wording and the disabled state agree. While a load runs the button
        // can't start another.
        const bool loading = m->ordersLoading();
        ui::Node more =
            ui::Button(loading ? "Loading\u2026" : "Show more", [m] { app::start(m, loadMoreOrders(m)); });
        more.disabled(loading);
        rows.push_back(std::move(more));
    }
    ui::Node list = ui::List({ui::Section(std::move(rows))});
    // The search box is given an empty action here, so searching orders starts no load from this
    // view, unlike the invoices search. The loading task is given the current filter as its value,
    // which ties the load to the filter chosen.
    list.toolbar({searchItem(SearchBox{"Name or #", ui::bind(m, &SalesModel::orderSearch), {}})})
        .navigationDestination(openOn(m, SalesModel::Tab::orders),
                               [m, webPage = webPage] { return orderPage(m, webPage); })
        .navigationTitle("Orders")
        .refreshable([m] { return loadOrders(m); })
        .task(m->orderFilter(), [m] { return loadOrders(m); })
        .testId("orders-phone");
    return list;
}

// Follows the orders list, with totals on top and a way to make an invoice on the web. It needs
// the context to reach the browser in the environment.
ui::Node InvoicesPhoneList::body(ui::Context& context) const {
    const auto m = model;
    std::vector<ui::PickerChoice<SalesModel::InvoiceFilter>> filters;
    for (const auto f : SalesModel::allInvoiceFilters)
        filters.push_back({f, std::string(SalesModel::title(f))});
    const auto& list = m->invoices();
    // No list yet and a list without invoices are treated alike here; the state row below tells
    // them apart by whether the load has finished.
    const bool empty = !list || list->invoices.empty();
    std::vector<ui::Node> rows{InvoiceTotals{m},
                               filterRow(ui::Picker("Show", ui::bind(m, &SalesModel::invoiceFilter),
                                                    std::move(filters), ui::PickerStyle::segmented))};
    if (empty || m->invoicesProblem())
        rows.push_back(ListState{m->invoicesLoading() || !m->invoicesLoaded(), m->invoicesProblem(),
                                 "No invoices here yet.", [m] { return loadInvoices(m); }});
    if (list)
        for (const auto& invoice : list->invoices) {
            ui::Node total = kit::Text(MoneyWords::money(invoice.total, invoice.currency, m->locale),
                                       {.weight = ui::Weight::semibold});
            total.monospacedDigit();
            // Both fallbacks are normal for an unfinished invoice: without a customer it reads "No
            // customer yet", and without a number "Draft", the same word invoiceTitle uses.
            ui::Node label =
                ui::HStack({.alignment = ui::VAlign::center},
                           {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 3},
                                       {kit::Text(invoice.customerName.value_or("No customer yet"),
                                                  {.weight = ui::Weight::semibold}),
                                        muted(invoice.number.value_or("Draft"), ui::TextStyle::footnote)}),
                            ui::Spacer(),
                            ui::VStack({.alignment = ui::HAlign::trailing, .spacing = 3},
                                       {std::move(total), Pill::server(invoice.statusLabel.label,
                                                                       invoice.statusLabel.tone.rawValue)})});
            ui::Node row = ui::NavigationRow(std::move(label),
                                             [m, id = invoice.id] { app::start(m, showInvoice(m, id)); });
            row.id(invoice.id);
            rows.push_back(std::move(row));
        }
    // The browser and the address are looked up while the button is built and captured by value,
    // so the action doesn't hold on to the context reference. With no browser in the environment,
    // a tap does nothing.
    ui::Node newInvoice = ui::Button(ui::Label("New invoice", std::string(ui::sym::plus)),
                                     [browser = context.env().get(browserEnvironment),
                                      url = webPage ? webPage("/sales/invoices/new") : std::string()] {
                                         if (browser)
                                             browser->open(url, "the page to make a new invoice");
                                     });
    newInvoice.accessibilityHint("Opens in your browser");
    ui::Node shown = ui::List({ui::Section(std::move(rows))});
    // This search box does have an action, which loads the invoices again. The destination is on
    // the list for the same reason as with orders: the selected id in the model decides what is
    // pushed.
    shown
        .toolbar({searchItem(SearchBox{"Search invoices", ui::bind(m, &SalesModel::invoiceSearch),
                                       [m] { app::start(m, loadInvoices(m)); }}),
                  ui::ToolbarItem{ui::ToolbarPlacement::primaryAction, std::move(newInvoice)}})
        .navigationDestination(openOn(m, SalesModel::Tab::invoices),
                               [m, webPage = webPage] { return invoicePage(m, webPage); })
        .navigationTitle("Invoices")
        .refreshable([m] { return loadInvoices(m); })
        .task(m->invoiceFilter(), [m] { return loadInvoices(m); })
        .testId("invoices-phone");
    return shown;
}

} // namespace tandro
