/*
 * Builds the wide sales screens as nodes over one shared SalesModel, which holds the filters,
 * search words, lists and chosen ids. Chips and search boxes write to the model, the lists read
 * from it, and pressing a row starts openOrder or openInvoice. Once the model has a chosen id, the
 * outer views put the matching detail view beside the list. Loading hangs on a task keyed by the
 * filter in those outer views, so a list placed elsewhere needs something else to start its first
 * load.
 */
#include "TandroApp/sales/sales_lists.hpp"
#include "TandroApp/sales/sales_parts.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/chips.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/sales/invoice_detail_view.hpp"
#include "TandroApp/sales/order_detail_view.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "ui/core/row_list.hpp"

// The Orders and Invoices tabs of the wide layout: the lists with their filters and search beside the open
// record.

namespace tandro {

using namespace sales;

namespace {

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.foreground(kit::color(Palette::line));
    return line;
}

/// A row's look as a plain button: the whole rectangle takes presses, tinted while chosen.
ui::Node rowButton(ui::Node label, double sides, bool selected, std::function<void()> action) {
    // The order of these calls matters: the label is padded and widened first, so the tint and the
    // press area that follow cover the full row and not just the text.
    label.padding(ui::EdgeInsets{10, sides, 10, sides})
        .frame(
            ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 44, .alignment = ui::Alignment::leading()})
        .background(selected ? kit::color(Palette::sel) : ui::Color("clear"))
        .contentShape(ui::rectangle());
    ui::Node button = ui::Button(std::move(label), std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain);
    // Tells assistive technology what the tint tells the eye.
    if (selected)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    return button;
}

// Digits of equal width keep the amounts of neighbouring rows lined up.
ui::Node money(std::string text) {
    ui::Node amount = kit::Text(std::move(text), {.weight = ui::Weight::semibold, .color = Palette::ink});
    amount.monospacedDigit();
    return amount;
}

// Gives the chips a value with an id and equality to work with; the bare enum has no id member.
struct OrderFilterItem {
    SalesModel::OrderFilter id;
    bool operator==(const OrderFilterItem&) const = default;
};
struct InvoiceFilterItem {
    SalesModel::InvoiceFilter id;
    bool operator==(const InvoiceFilterItem&) const = default;
};

/// A row of the wide order list with the line under it. It reads the chosen order itself, so that choosing
/// one builds again only the rows on screen, never the list of every order.
struct ListedOrderRow {
    std::shared_ptr<SalesModel> model;
    SalesModel::ListedOrder order;
    ui::Node body(ui::Context&) const {
        // The action holds its own copy of the id and a share of the model, so a press does not
        // depend on this row or its list entry still being there.
        ui::Node row = OrderRow{model, order, model->selectedOrderId() == order->id,
                                [m = model, id = order->id] { app::start(m, openOrder(m, id)); }};
        return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(row), divider()});
    }
};

/// The rows of the order list, kept while their order is unchanged.
struct OrderRows {
    std::shared_ptr<SalesModel> model;
    // Comparing the shared pointers asks whether it is the same model object, not whether its
    // contents are equal. A changed filter or selection therefore does not make the row builder
    // look new.
    bool operator==(const OrderRows&) const = default;
    ui::Node operator()(const SalesModel::ListedOrder& order) const { return ListedOrderRow{model, order}; }
};

// An invoice together with whether it is the open one. Because selected takes part in the
// equality, going from invoice A to invoice B changes just two entries: A turns false and B turns
// true.
struct ListedInvoice {
    InvoicesResponse::Invoice invoice;
    bool selected = false;
    bool operator==(const ListedInvoice&) const = default;
};

// Unlike the order rows, these do not ask the model which record is chosen; the flag arrives
// inside the entry that InvoicesTable builds.
struct InvoiceRows {
    std::shared_ptr<SalesModel> model;
    bool operator==(const InvoiceRows& other) const { return model == other.model; }
    ui::Node operator()(const ListedInvoice& listed) const {
        ui::Node row = InvoiceRow{model, listed.invoice, listed.selected,
                                  [m = model, id = listed.invoice.id] { app::start(m, openInvoice(m, id)); }};
        return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(row), divider()});
    }
};

} // namespace

ui::Node OrderRow::body(ui::Context&) const {
    return rowButton(content(), 12, selected, action);
}

// Kept apart from body so that a list with its own way of opening a record can reuse the look
// without nesting a button.
ui::Node OrderRow::content() const {
    const SalesModel::Order& order = *this->order;
    // The fallback name feeds both the title and the avatar, so the two agree for an order without
    // a customer.
    const std::string name = order.customerName.value_or("Walk-in");
    ui::Node title = kit::Text(name, {.weight = ui::Weight::semibold, .color = Palette::ink});
    title.lineLimit(1);
    ui::Node summary = muted(order.summary, ui::TextStyle::caption);
    summary.lineLimit(1);
    // One status is worked out from four facts: cancellation, payment, fulfilment and the delivery
    // method. The pill takes both its words and its tone from that result.
    const auto status = SalesFormat::status(order.cancelled, order.paymentStatus.rawValue,
                                            order.fulfilmentStatus.rawValue, order.deliveryMethod.rawValue);
    ui::Node label = ui::HStack(
        {.alignment = ui::VAlign::top, .spacing = 10},
        {Avatar{name, 28},
         ui::VStack({.alignment = ui::HAlign::leading, .spacing = 3},
                    {ui::HStack({.alignment = ui::VAlign::center, .spacing = 6},
                                {std::move(title), muted("#" + order.number, ui::TextStyle::caption)}),
                     std::move(summary), Pill{status.text, status.tone}}),
         ui::Spacer(6), money(MoneyWords::money(order.total, order.currency, model->locale))});
    return label;
}

ui::Node OrdersList::body(ui::Context&) const {
    const auto m = model;
    // listedOrders is handed this vector as working space, and shown may refer to it. It has to
    // stay declared before shown and alive until the rows have been made.
    std::vector<SalesModel::ListedOrder> matched;
    const auto& shown = m->listedOrders(matched);
    std::vector<ui::Node> items;
    // An empty list has several causes, and ListState gets what it needs to tell them apart. A
    // list that was never loaded counts as loading, so the "nothing here" words are not offered
    // before a first answer. A search without matches ends up here as well.
    if (shown.empty()) {
        items.push_back(ListState{m->ordersLoading() || !m->ordersLoaded(), m->ordersProblem(),
                                  m->orderFilter() == SalesModel::OrderFilter::todo
                                      ? "Nothing to get ready. You\u2019re all caught up."
                                      : "No orders here.",
                                  [m] { return loadOrders(m); }});
    } else {
        // A failed load does not take away the orders already held: the problem and its retry go
        // above them.
        if (const auto& problem = m->ordersProblem())
            items.push_back(ListState{false, problem, "", [m] { return loadOrders(m); }});
        items.push_back(ui::ForEach(
            shown, [](const SalesModel::ListedOrder& o) { return o->id; }, OrderRows{m}));
        // The button exists only while there is a next page. It is disabled during a load, so a
        // second press cannot ask for the same page again.
        if (m->ordersNext()) {
            const bool loading = m->ordersLoading();
            ui::Node more = ui::Button(loading ? "Loading\u2026" : "Show more",
                                       [m] { app::start(m, loadMoreOrders(m)); });
            more.buttonStyle(ui::ButtonStyle::borderless).padding(12).disabled(loading).testId("more-orders");
            items.push_back(std::move(more));
        }
    }
    // A lazy column suits a list that grows with each "Show more", as rows are built when they
    // come near the screen.
    ui::Node column = ui::LazyVStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(items));
    column.accessibilityTraits(ui::rowListTrait);
    return ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(column));
}

ui::Node OrdersSplit::body(ui::Context&) const {
    const auto m = model;
    std::vector<OrderFilterItem> filters;
    for (const auto f : SalesModel::allOrderFilters)
        filters.push_back({f});
    // Choosing a chip only stores the filter in the model; the keyed task at the end of this body
    // does the loading.
    ui::Binding<OrderFilterItem> chosen{[m] { return OrderFilterItem{m->orderFilter()}; },
                                        [m](const OrderFilterItem& item) { m->orderFilter = item.id; }};
    ui::Node list = panel(OrdersList{m}, 0);
    list.frame(ui::FrameSpec{.maxHeight = ui::infinity});
    // The order search filters what the model already holds as the words change, so its submit
    // action is empty. The fixed width set below leaves the remaining space to the detail.
    ui::Node left = ui::VStack(
        {.alignment = ui::HAlign::leading, .spacing = 10},
        {SearchBox{"Search by name or #", ui::bind(m, &SalesModel::orderSearch), [] {}},
         Chips<OrderFilterItem>{filters,
                                chosen,
                                [](const OrderFilterItem& f) { return std::string(SalesModel::title(f.id)); },
                                {}},
         std::move(list)});
    left.frame(
        ui::FrameSpec{.width = 360, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
    // The placeholder gets a frame of its own so that it spreads across the column; an open order
    // lays itself out.
    ui::Node detail = ui::Empty();
    if (m->selectedOrderId()) {
        detail = OrderDetailView{m, webPage};
    } else {
        detail = muted("Pick an order to see it here.");
        detail.frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 200});
    }
    ui::Node right = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(detail));
    right.frame(ui::FrameSpec{
        .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::top()});
    ui::Node split =
        ui::HStack({.alignment = ui::VAlign::top, .spacing = 14}, {std::move(left), std::move(right)});
    // The filter is the task's key: it runs when the split appears and again when the filter
    // changes. Choosing another order leaves the key alone, so the list is not fetched again.
    split.task(m->orderFilter(), [m] { return loadOrders(m); }).testId("orders-split");
    return split;
}

// Invoices.

ui::Node InvoiceTotals::tile(std::string title, std::optional<std::string> value,
                             std::optional<std::string> note) {
    // A dash stands for "not known yet", which keeps a missing answer apart from a real zero.
    ui::Node shown =
        kit::Text(value.value_or("\u2013"),
                  {.style = ui::TextStyle::title2, .weight = ui::Weight::semibold, .color = Palette::ink});
    // Three tiles share a narrow row: an amount shrinks a little rather than lose its last digits.
    shown.monospacedDigit().lineLimit(1).minimumScale(0.7);
    // A missing note becomes a single space, so the caption line keeps its height and the tiles in
    // a row stay equally tall.
    ui::Node tile = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 3},
                                     {kit::Text(std::move(title), {.style = ui::TextStyle::caption,
                                                                   .weight = ui::Weight::semibold,
                                                                   .color = Palette::muted}),
                                      std::move(shown), muted(note.value_or(" "), ui::TextStyle::caption)}),
                          14);
    // Joins title, value and note into one element, so a screen reader does not present a bare
    // number without its title.
    tile.accessibilityElement(ui::AccessibilityChildren::combine);
    return tile;
}

ui::Node InvoiceTotals::body(ui::Context&) const {
    const auto& list = model->invoices();
    // Inside this body the name money means this lambda, which hides the function above that makes
    // a node. It returns text, or nullopt until a list has arrived.
    const auto money = [&](std::int64_t amount) -> std::optional<std::string> {
        if (!list)
            return std::nullopt;
        return model->money(amount);
    };
    const auto count = [&](std::int64_t n) -> std::optional<std::string> {
        if (!list)
            return std::nullopt;
        return TodayWords::plural(n, "invoice", "invoices");
    };
    // Both stay unset without a list, which gives a dash and a blank note. With a list, 0 drafts
    // reads "0" and "None waiting to send", while 2 reads "2" and "Not sent yet".
    std::optional<std::string> drafts, draftNote;
    if (list) {
        drafts = std::to_string(list->counts.draft);
        draftNote = list->counts.draft == 0 ? "None waiting to send" : "Not sent yet";
    }
    // The arguments are evaluated before the lambdas can test list, so each one needs its own
    // guard against reading an absent answer. The 0 passed in that case is never shown, because
    // the lambdas return nullopt.
    ui::Node row = ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 10},
        {tile("Waiting to be paid", money(list ? list->owed : 0), count(list ? list->counts.unpaid : 0)),
         tile("Late", money(list ? list->overdue : 0), count(list ? list->counts.overdue : 0)),
         tile("Drafts", drafts, draftNote)});
    row.testId("invoice-totals");
    return row;
}

ui::Node InvoiceRow::body(ui::Context&) const {
    // An invoice without a number shows as "Draft". The number keeps its natural width, so a long
    // customer name cannot squeeze it.
    ui::Node number = kit::Text(invoice.number.value_or("Draft"),
                                {.weight = ui::Weight::semibold, .color = Palette::accentText});
    number.fixedSize();
    ui::Node name = kit::Text(invoice.customerName.value_or("No customer yet"),
                              {.weight = ui::Weight::semibold, .color = Palette::ink});
    name.lineLimit(1);
    // The amount column keeps its width; the name gives way.
    ui::Node total = money(MoneyWords::money(invoice.total, invoice.currency, model->locale));
    // The minimum width with trailing alignment lines up the right edges of shorter amounts, while
    // a longer one may still grow past 96.
    total.fixedSize().frame(ui::FrameSpec{.minWidth = 96, .alignment = ui::Alignment::trailing()});
    // The avatar has a fallback of its own, a question mark, so it does not draw on the words "No
    // customer yet" as if they were a name.
    ui::Node label = ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 12},
        {std::move(number), Avatar{invoice.customerName.value_or("?"), 22}, std::move(name), ui::Spacer(8),
         Pill::server(invoice.statusLabel.label, invoice.statusLabel.tone.rawValue), std::move(total)});
    return rowButton(std::move(label), 14, selected, action);
}

ui::Node InvoicesTable::body(ui::Context&) const {
    const auto m = model;
    const auto& list = m->invoices();
    std::vector<ui::Node> items;
    // With no list or an empty one this stands alone. After a failed reload it sits above the rows
    // of the last answer, which the next block still adds.
    if (!list || list->invoices.empty() || m->invoicesProblem())
        items.push_back(ListState{m->invoicesLoading() || !m->invoicesLoaded(), m->invoicesProblem(),
                                  m->invoiceFilter() == SalesModel::InvoiceFilter::late
                                      ? "Nothing is late."
                                      : "No invoices here yet.",
                                  [m] { return loadInvoices(m); }});
    if (list) {
        // selected is optional, and an empty optional never equals an id, so no row is tinted
        // while nothing is open.
        const auto selected = m->selectedInvoiceId();
        std::vector<ListedInvoice> listed;
        listed.reserve(list->invoices.size());
        // Pairs each invoice with its flag by copying it, so the entries do not depend on the
        // model's list staying unchanged. Choosing another invoice means building this vector
        // again.
        for (const auto& invoice : list->invoices)
            listed.push_back({invoice, selected == invoice.id});
        items.push_back(ui::ForEach(
            listed, [](const ListedInvoice& l) { return l.invoice.id; }, InvoiceRows{m}));
    }
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(items));
    column.accessibilityTraits(ui::rowListTrait);
    return panel(ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(column)), 0);
}

ui::Node InvoicesWide::body(ui::Context&) const {
    const auto m = model;
    const auto& list = m->invoices();
    std::vector<InvoiceFilterItem> filters;
    for (const auto f : SalesModel::allInvoiceFilters)
        filters.push_back({f});
    ui::Binding<InvoiceFilterItem> chosen{[m] { return InvoiceFilterItem{m->invoiceFilter()}; },
                                          [m](const InvoiceFilterItem& item) { m->invoiceFilter = item.id; }};
    // Submitting starts a load, because this search is answered by the service. The words typed
    // are kept in the model but are not part of the task's key below, so typing alone does not
    // fetch.
    ui::Node search = SearchBox{"Search invoices", ui::bind(m, &SalesModel::invoiceSearch),
                                [m] { app::start(m, loadInvoices(m)); }};
    search.frame(ui::FrameSpec{.width = 260});
    // The count function keeps a copy of the list in its capture, as the chips may call it after
    // this body has returned and its reference is gone.
    ui::Node bar = ui::HStack(
        {.alignment = ui::VAlign::center},
        {Chips<InvoiceFilterItem>{
             filters, chosen, [](const InvoiceFilterItem& f) { return std::string(SalesModel::title(f.id)); },
             [list = list](const InvoiceFilterItem& f) -> std::optional<std::int64_t> {
                 // Only the late and drafts chips carry a number, and only once a list has
                 // arrived: an answer with 2 overdue puts 2 on the late chip. Other filters return
                 // nullopt, which is no number at all rather than a zero.
                 if (!list)
                     return std::nullopt;
                 if (f.id == SalesModel::InvoiceFilter::late)
                     return list->counts.overdue;
                 if (f.id == SalesModel::InvoiceFilter::drafts)
                     return list->counts.draft;
                 return std::nullopt;
             }},
         ui::Spacer(), std::move(search)});
    ui::Node table = InvoicesTable{m};
    table.frame(ui::FrameSpec{
        .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::top()});
    // The table starts as the only child and so has the full width. An open invoice adds a second
    // column of 320, and the table takes what remains.
    std::vector<ui::Node> below{std::move(table)};
    if (m->selectedInvoiceId()) {
        ui::Node detail =
            ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, InvoiceDetailView{m, webPage});
        detail.frame(ui::FrameSpec{.width = 320, .maxHeight = ui::infinity}).testId("invoice-detail-column");
        below.push_back(std::move(detail));
    }
    ui::Node page = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12},
                               {InvoiceTotals{m}, std::move(bar),
                                ui::HStack({.alignment = ui::VAlign::top, .spacing = 14}, std::move(below))});
    // Changing the filter restarts the load, while opening or closing an invoice does not, since
    // the chosen id is not part of the key.
    page.task(m->invoiceFilter(), [m] { return loadInvoices(m); }).testId("invoices-wide");
    return page;
}

} // namespace tandro
