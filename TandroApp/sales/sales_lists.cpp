#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/chips.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "ui/symbols.hpp"

// The order and invoice tabs and the payment-link sheet, as far as the Sales screen needs them: the lists
// with their filters and search, the open record, and making a link.

namespace tandro {

namespace {

rt::Task<void> loadOrders(std::shared_ptr<SalesModel> model) {
    co_await model->loadOrders();
}
rt::Task<void> loadMoreOrders(std::shared_ptr<SalesModel> model) {
    co_await model->loadMoreOrders();
}
rt::Task<void> loadInvoices(std::shared_ptr<SalesModel> model) {
    co_await model->loadInvoices();
}
rt::Task<void> openOrder(std::shared_ptr<SalesModel> model, std::optional<std::string> id) {
    co_await model->selectOrder(std::move(id));
}
rt::Task<void> openInvoice(std::shared_ptr<SalesModel> model, std::optional<std::string> id) {
    co_await model->selectInvoice(std::move(id));
}

ui::Node muted(std::string text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.foreground(kit::color(Palette::line));
    return line;
}

ui::Node rowButton(ui::Node label, bool selected, std::function<void()> action) {
    label.padding(ui::EdgeInsets{10, 14, 10, 14})
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(selected ? kit::color(Palette::sel) : ui::Color("clear"))
        .contentShape(ui::rectangle());
    ui::Node button = ui::Button(std::move(label), std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain);
    if (selected)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    return button;
}

/// What stands beside a list while a record is opening, failed or not chosen.
ui::Node detailState(bool chosen, const std::optional<Problem>& problem, std::string pick) {
    if (problem)
        return NoteView{*problem};
    return muted(chosen ? "Loading\u2026" : std::move(pick));
}

struct OrderFilterItem {
    SalesModel::OrderFilter id;
    bool operator==(const OrderFilterItem&) const = default;
};
struct InvoiceFilterItem {
    SalesModel::InvoiceFilter id;
    bool operator==(const InvoiceFilterItem&) const = default;
};

ui::Node orderDetail(const SalesModel& m, const OrderResponse& order) {
    const auto status = SalesFormat::status(order.cancelled, order.paymentStatus.rawValue,
                                            order.fulfilmentStatus.rawValue, order.deliveryMethod.rawValue);
    std::vector<ui::Node> lines{
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                   {kit::Text("Order #" + order.number,
                              {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold}),
                    Pill{status.text, status.tone}}),
        muted(order.customerName.value_or("Walk-in") + " \u00B7 " + m.time(order.createdAt),
              ui::TextStyle::callout)};
    lines.push_back(divider());
    for (const auto& line : order.lines) {
        std::string name = std::to_string(line.qty) + " \u00D7 " + line.name;
        if (line.variantName)
            name += " (" + *line.variantName + ")";
        ui::Node amount = kit::Text(m.money(line.total, order.currency));
        amount.monospacedDigit();
        lines.push_back(ui::HStack({.alignment = ui::VAlign::center},
                                   {kit::Text(name), ui::Spacer(), std::move(amount)}));
    }
    lines.push_back(divider());
    ui::Node total = kit::Text(m.money(order.total, order.currency), {.weight = ui::Weight::semibold});
    total.monospacedDigit();
    lines.push_back(
        ui::HStack({.alignment = ui::VAlign::center},
                   {kit::Text("Total", {.weight = ui::Weight::semibold}), ui::Spacer(), std::move(total)}));
    lines.push_back(muted(SalesFormat::paidBy(order.channel.rawValue,
                                              order.paymentMethod
                                                  ? std::optional<std::string>(order.paymentMethod->rawValue)
                                                  : std::nullopt),
                          ui::TextStyle::callout));
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(lines)), 16);
}

ui::Node invoiceDetail(const SalesModel& m, const InvoiceResponse& invoice) {
    std::vector<ui::Node> lines{
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                   {kit::Text(invoice.number.value_or("Draft"),
                              {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold}),
                    Pill::server(invoice.statusLabel.label, invoice.statusLabel.tone.rawValue)}),
        muted(invoice.customerName.value_or(""), ui::TextStyle::callout), divider()};
    for (const auto& line : invoice.lines) {
        ui::Node amount = kit::Text(m.money(line.amount, invoice.currency));
        amount.monospacedDigit();
        lines.push_back(ui::HStack({.alignment = ui::VAlign::center},
                                   {kit::Text(line.name), ui::Spacer(), std::move(amount)}));
    }
    lines.push_back(divider());
    for (const auto& [label, value] : {std::pair<std::string, std::int64_t>{"Total", invoice.total},
                                       std::pair<std::string, std::int64_t>{"Balance", invoice.balance}}) {
        ui::Node amount = kit::Text(m.money(value, invoice.currency), {.weight = ui::Weight::semibold});
        amount.monospacedDigit();
        lines.push_back(
            ui::HStack({.alignment = ui::VAlign::center}, {kit::Text(label, {.weight = ui::Weight::semibold}),
                                                           ui::Spacer(), std::move(amount)}));
    }
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(lines)), 16);
}

} // namespace

ui::Node OrdersSplit::body(ui::Context&) const {
    const auto m = model;
    std::vector<OrderFilterItem> filters;
    for (const auto f : SalesModel::allOrderFilters)
        filters.push_back({f});
    ui::Binding<OrderFilterItem> chosen{[m] { return OrderFilterItem{m->orderFilter()}; },
                                        [m](const OrderFilterItem& item) { m->orderFilter = item.id; }};
    const auto shown = m->shownOrders();
    const auto selected = m->selectedOrderId();
    std::vector<ui::Node> rows;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& order = shown[i];
        if (i > 0)
            rows.push_back(divider());
        const auto status =
            SalesFormat::status(order.cancelled, order.paymentStatus.rawValue,
                                order.fulfilmentStatus.rawValue, order.deliveryMethod.rawValue);
        ui::Node amount = kit::Text(m->money(order.total, order.currency), {.weight = ui::Weight::semibold});
        amount.monospacedDigit();
        ui::Node label = ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 10},
            {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                        {kit::Text("#" + order.number + " \u00B7 " + order.customerName.value_or("Walk-in"),
                                   {.weight = ui::Weight::semibold, .color = Palette::ink}),
                         muted(order.summary, ui::TextStyle::caption)}),
             ui::Spacer(), Pill{status.text, status.tone}, std::move(amount)});
        ui::Node row = rowButton(std::move(label), selected == order.id,
                                 [m, id = order.id] { app::start(m, openOrder(m, id)); });
        row.id(order.id);
        rows.push_back(std::move(row));
    }
    std::vector<ui::Node> left{
        Chips<OrderFilterItem>{filters,
                               chosen,
                               [](const OrderFilterItem& f) { return std::string(SalesModel::title(f.id)); },
                               {}},
        SearchBox{"Search orders", ui::bind(m, &SalesModel::orderSearch), {}}};
    if (shown.empty() || m->ordersProblem())
        left.push_back(ListState{m->ordersLoading() || !m->ordersLoaded(), m->ordersProblem(),
                                 "No orders here.", [m] { return loadOrders(m); }});
    if (!rows.empty())
        left.push_back(
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 0));
    if (m->ordersNext()) {
        ui::Node more = ui::Button("Show more", [m] { app::start(m, loadMoreOrders(m)); });
        more.buttonStyle(ui::ButtonStyle::bordered);
        left.push_back(std::move(more));
    }
    ui::Node list =
        ui::ScrollView(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(left)));
    list.frame(
            ui::FrameSpec{.width = 420, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .task(m->orderFilter(), [m] { return loadOrders(m); });
    const auto& order = m->order();
    ui::Node detail =
        order ? orderDetail(*m, *order)
              : detailState(selected.has_value(), m->orderProblem(), "Pick an order to see it here.");
    detail.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
    ui::Node split =
        ui::HStack({.alignment = ui::VAlign::top, .spacing = 14}, {std::move(list), std::move(detail)});
    split.testId("orders-split");
    return split;
}

ui::Node InvoicesWide::body(ui::Context&) const {
    const auto m = model;
    const auto& list = m->invoices();
    std::vector<InvoiceFilterItem> filters;
    for (const auto f : SalesModel::allInvoiceFilters)
        filters.push_back({f});
    ui::Binding<InvoiceFilterItem> chosen{[m] { return InvoiceFilterItem{m->invoiceFilter()}; },
                                          [m](const InvoiceFilterItem& item) { m->invoiceFilter = item.id; }};
    std::vector<ui::Node> column;
    if (list) {
        column.push_back(ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 24},
            {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                        {muted("Owed to you", ui::TextStyle::caption),
                         kit::Text(m->money(list->owed, list->currency),
                                   {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold})}),
             ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                        {muted("Late", ui::TextStyle::caption),
                         kit::Text(m->money(list->overdue, list->currency), {.style = ui::TextStyle::title3,
                                                                             .weight = ui::Weight::semibold,
                                                                             .color = Palette::badText})})}));
    }
    column.push_back(ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 12},
        {Chips<InvoiceFilterItem>{
             filters, chosen, [](const InvoiceFilterItem& f) { return std::string(SalesModel::title(f.id)); },
             [list = list](const InvoiceFilterItem& f) -> std::optional<std::int64_t> {
                 if (!list)
                     return std::nullopt;
                 return f.id == SalesModel::InvoiceFilter::late     ? list->counts.overdue
                        : f.id == SalesModel::InvoiceFilter::drafts ? list->counts.draft
                                                                    : std::optional<std::int64_t>();
             }},
         ui::Spacer(), SearchBox{"Search invoices", ui::bind(m, &SalesModel::invoiceSearch), [m] {
                                     app::start(m, loadInvoices(m));
                                 }}}));
    const auto selected = m->selectedInvoiceId();
    std::vector<ui::Node> rows;
    if (list) {
        for (std::size_t i = 0; i < list->invoices.size(); ++i) {
            const auto& invoice = list->invoices[i];
            if (i > 0)
                rows.push_back(divider());
            ui::Node amount =
                kit::Text(m->money(invoice.total, invoice.currency), {.weight = ui::Weight::semibold});
            amount.monospacedDigit();
            ui::Node label = ui::HStack(
                {.alignment = ui::VAlign::center, .spacing = 10},
                {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                            {kit::Text(invoice.number.value_or("Draft"),
                                       {.weight = ui::Weight::semibold, .color = Palette::ink}),
                             muted(invoice.customerName.value_or(""), ui::TextStyle::caption)}),
                 ui::Spacer(), Pill::server(invoice.statusLabel.label, invoice.statusLabel.tone.rawValue),
                 std::move(amount)});
            ui::Node row = rowButton(std::move(label), selected == invoice.id,
                                     [m, id = invoice.id] { app::start(m, openInvoice(m, id)); });
            row.id(invoice.id);
            rows.push_back(std::move(row));
        }
    }
    std::vector<ui::Node> left;
    if (rows.empty() || m->invoicesProblem())
        left.push_back(ListState{m->invoicesLoading() || !m->invoicesLoaded(), m->invoicesProblem(),
                                 "No invoices here.", [m] { return loadInvoices(m); }});
    if (!rows.empty())
        left.push_back(
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 0));
    ui::Node table =
        ui::ScrollView(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(left)));
    table.frame(
        ui::FrameSpec{.width = 460, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
    const auto& invoice = m->invoice();
    ui::Node detail =
        invoice ? invoiceDetail(*m, *invoice)
                : detailState(selected.has_value(), m->invoiceProblem(), "Pick an invoice to see it here.");
    detail.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
    column.push_back(
        ui::HStack({.alignment = ui::VAlign::top, .spacing = 14}, {std::move(table), std::move(detail)}));
    ui::Node page = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(column));
    page.task(m->invoiceFilter(), [m] { return loadInvoices(m); }).testId("invoices-wide");
    return page;
}

// Making a payment link.

namespace {

struct LinkForm {
    std::string amount, what, name, email;
    bool operator==(const LinkForm&) const = default;
};

rt::Task<void> makeLink(std::shared_ptr<SalesModel> model, std::int64_t amount, LinkForm form,
                        std::string key, ui::State<std::optional<Problem>> problem,
                        ui::State<std::optional<SalesModel::PaymentLink>> made) {
    auto asking = model->paymentLink(amount, form.what, form.name, form.email, key);
    auto answer = co_await std::move(asking);
    if (auto* link = std::get_if<SalesModel::PaymentLink>(&answer)) {
        problem.set(std::nullopt);
        made.set(*link);
    } else {
        problem.set(std::get<Problem>(answer));
    }
}

} // namespace

ui::Node PaymentLinkSheet::body(ui::Context& context) const {
    const auto m = model;
    auto form = context.state<LinkForm>("form", LinkForm{{}, {}, name, email});
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    auto made = context.state<std::optional<SalesModel::PaymentLink>>("made", std::nullopt);
    const auto field = [&form](std::string placeholder, std::string LinkForm::*member) {
        return ui::TextField(std::move(placeholder),
                             ui::Binding<std::string>{[form, member] { return (*form).*member; },
                                                      [form, member](const std::string& value) {
                                                          LinkForm next = *form;
                                                          next.*member = value;
                                                          form.set(std::move(next));
                                                      }});
    };
    std::vector<ui::Node> column{
        kit::Text("Payment link", {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold})};
    if (const auto& link = *made) {
        column.push_back(kit::Text("Payment link ready", {.style = ui::TextStyle::headline}));
        column.push_back(
            muted(link->emailed ? "#" + link->number + " was e-mailed to them." : "#" + link->number));
        ui::Node url = kit::Text(link->url, {.style = ui::TextStyle::callout, .color = Palette::accentText});
        url.textSelection();
        column.push_back(std::move(url));
        column.push_back(SecondaryButton{"Copy link", std::string(ui::sym::link), true, false,
                                         [copy = context.env().copyText, url = link->url] {
                                             if (copy)
                                                 copy(url);
                                         }});
        column.push_back(PrimaryButton{"Done", std::nullopt, false, std::nullopt, false, close});
    } else {
        const auto amount = m->minor((*form).amount);
        column.push_back(field("Amount", &LinkForm::amount));
        column.push_back(field("What it\u2019s for", &LinkForm::what));
        column.push_back(field("Customer name (optional)", &LinkForm::name));
        column.push_back(field("Customer email (optional)", &LinkForm::email));
        if (const auto& shown = *problem)
            column.push_back(NoteView{*shown});
        column.push_back(PrimaryButton{"Make link", std::string("Making\u2026"), m->busy(), std::nullopt,
                                       !amount || *amount < 1, [m, amount, form, key = key, problem, made] {
                                           if (amount)
                                               app::start(m, makeLink(m, *amount, *form, key, problem, made));
                                       }});
        column.push_back(SecondaryButton{"Cancel", std::nullopt, false, false, close});
    }
    ui::Node sheet = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(column));
    sheet.padding(20).testId("payment-link-sheet");
    return sheet;
}

} // namespace tandro
