/*
 * Builds the panel for the customer selected in the model: a header, a row of actions, the ways to
 * reach them and, where allowed, their invoices. `body` copies the selected customer once and
 * hands that copy to the helper functions, so the parts drawn in one pass agree on who is shown.
 * Actions that lead to the web carry an address worked out while the panel is built, whereas
 * booking and charging set view state that opens a sheet. The invoices are read from the model,
 * where `select` clears and refills them.
 */
#include "TandroApp/customers/customer_detail_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/bookings/new_booking_sheet.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "api/client/idempotency_key.hpp"
#include "api/client/url_encoding.hpp"
#include "ui/symbols.hpp"

#include <boost/url.hpp>

namespace tandro {

namespace {

using Item = CustomersModel::Item;
using Invoice = CustomersModel::Invoice;

// Null and empty text both count as missing, so a field may be dereferenced once this returns
// true.
bool given(const json::Nullable<std::string>& text) {
    return text && !text->empty();
}

/// The owing pills: what they owe (bad once an invoice is late), then how many invoices are late.
std::vector<ui::Node> owing(const CustomersModel& model, const Item& customer) {
    // With a balance above zero and 2 late invoices this gives two pills, both bad; with a balance
    // and none late it gives one warn pill. A late count without a balance still gets its own
    // pill, and a customer with neither gets an empty list.
    std::vector<ui::Node> pills;
    if (customer.balanceDue > 0)
        pills.push_back(Pill{"Owes " + model.money(customer.balanceDue),
                             customer.overdueInvoices > 0 ? Pill::Tone::bad : Pill::Tone::warn});
    if (customer.overdueInvoices > 0)
        pills.push_back(Pill{TodayWords::plural(customer.overdueInvoices, "late invoice", "late invoices"),
                             Pill::Tone::bad});
    return pills;
}

ui::Node header(const CustomersModel& model, const Item& customer) {
    ui::Node name = ui::Text(customer.name);
    name.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink));
    std::vector<ui::Node> column{std::move(name)};
    if (given(customer.company))
        column.push_back(kit::Text(*customer.company, {.color = Palette::muted}));
    // The row is added even when `owing` returns no pills; it is then simply a row without
    // children.
    column.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, owing(model, customer)));
    // The spacer takes the width that is left over, which keeps the avatar and the texts at the
    // leading edge.
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 14},
                      {Avatar{customer.name, 60},
                       ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(column)),
                       ui::Spacer()});
}

ui::Node action(std::string title, std::string_view symbol, std::string hint, std::function<void()> act) {
    ui::Node label = ui::Label(std::move(title), std::string(symbol));
    // The unbounded width lets the label grow, so the buttons share the width of their row and do
    // not shrink to their titles.
    label.frame(ui::FrameSpec{.maxWidth = ui::infinity});
    ui::Node button = ui::Button(std::move(label), std::move(act));
    button.buttonStyle(ui::ButtonStyle::bordered).controlSize(ui::ControlSize::large);
    // An empty hint means the title says enough; "Charge" passes one.
    if (!hint.empty())
        button.accessibilityHint(std::move(hint));
    return button;
}

ui::Node contactLine(std::string_view symbol, std::string value, std::string label) {
    // The symbol tells nothing that the label does not say in words, so it is hidden from
    // assistive technology below.
    ui::Node icon = ui::SymbolImage(std::string(symbol));
    icon.font(ui::Font::of(ui::TextStyle::caption))
        .foreground(ui::Color("white"))
        .frame(24, 24)
        .background(kit::color(Palette::accent), ui::circle())
        .accessibilityHidden();
    ui::Node shown = kit::Text(std::move(value), {.color = Palette::ink});
    shown.textSelection();
    ui::Node line = ui::HStack(
        {.alignment = ui::VAlign::center, .spacing = 10},
        {std::move(icon),
         ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1},
                    {std::move(shown), kit::Text(std::move(label), {.style = ui::TextStyle::caption,
                                                                    .color = Palette::muted})})});
    // Value and label become one element, so a screen reader says the number and "Phone" together
    // and does not stop at each.
    line.accessibilityElement(ui::AccessibilityChildren::combine);
    return line;
}

ui::Node contact(const Item& customer) {
    std::vector<ui::Node> lines;
    if (given(customer.phone))
        lines.push_back(contactLine(ui::sym::phone_fill, *customer.phone, "Phone"));
    if (given(customer.email))
        lines.push_back(contactLine(ui::sym::envelope_fill, *customer.email, "Email"));
    // A company alone does not count here: the header shows it, and such a customer still gets
    // this sentence.
    if (lines.empty())
        lines.push_back(kit::Text("No email or phone yet.", {.color = Palette::muted}));
    ui::Node panelled =
        panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(lines)), 16);
    panelled.testId("customer-contact");
    return panelled;
}

ui::Node invoiceRow(const CustomersModel& model, const Invoice& invoice,
                    const std::function<void(std::string)>& openInvoice) {
    // An invoice may be in another currency than the model's, so its own code goes along with the
    // total.
    ui::Node amount =
        kit::Text(model.money(invoice.total, invoice.currency), {.weight = ui::Weight::semibold});
    // Digits of equal width in a trailing-aligned frame of at least 84 keep the amounts of all
    // rows in one column; a longer amount can still be wider.
    amount.monospacedDigit().frame(ui::FrameSpec{.minWidth = 84, .alignment = ui::Alignment::trailing()});
    ui::Node label =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                   {kit::Text(invoice.number.value_or("Draft"),
                              {.weight = ui::Weight::semibold, .color = Palette::accentText}),
                    kit::Text(SalesModel::day(invoice.issueDate, model.locale),
                              {.style = ui::TextStyle::callout, .color = Palette::muted}),
                    ui::Spacer(), Pill::server(invoice.statusLabel.label, invoice.statusLabel.tone.rawValue),
                    std::move(amount)});
    // The content shape covers the whole rectangle, so a click in the gap made by the spacer also
    // counts.
    label.frame(ui::FrameSpec{.minHeight = 36}).contentShape(ui::rectangle());
    // The handler holds its own copy of the id, because the model can replace its invoices while
    // the row is on screen. Without a callback a click does nothing.
    ui::Node row = ui::Button(std::move(label), [openInvoice, id = invoice.id] {
        if (openInvoice)
            openInvoice(id);
    });
    row.buttonStyle(ui::ButtonStyle::plain).id(invoice.id);
    return row;
}

ui::Node invoicesPanel(const std::shared_ptr<CustomersModel>& m, const Item& customer,
                       const std::function<void(std::string)>& openInvoice) {
    ui::Node heading = kit::Text("Invoices", {.style = ui::TextStyle::headline});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> column{std::move(heading)};
    const auto& list = m->invoices();
    // Right after `select` the list is empty and `invoicesLoaded` is false, so the first argument
    // says that the read is still running. Once an empty answer is in, the sentence with the first
    // name applies. Trying again selects the same customer, which clears the invoices and the
    // problem before reading anew, and `keepingAlive` holds the model for that task.
    if (list.empty() || m->invoicesProblem()) {
        ui::Node state = ListState{!m->invoicesLoaded(), m->invoicesProblem(),
                                   "No invoices or estimates for " +
                                       CustomerDetailView::firstName(customer.name) + " yet.",
                                   [m, customer] { return app::keepingAlive(m, m->select(customer)); }};
        state.padding(-16);
        column.push_back(std::move(state));
    }
    for (const auto& invoice : list)
        column.push_back(invoiceRow(*m, invoice, openInvoice));
    ui::Node panelled =
        panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(column)), 16);
    panelled.testId("customer-invoices");
    return panelled;
}

} // namespace

std::string CustomerFormat::contact(const Item& customer) {
    // The order of the fields is the order of preference. The loop goes over pointers so that no
    // text is copied, hence the two dereferences on return: one for the pointer, one for the
    // nullable field.
    for (const auto* field : {&customer.company, &customer.email, &customer.phone})
        if (given(*field))
            return **field;
    return "No email or phone yet";
}

std::string CustomerDetailView::firstName(const std::string& name) {
    // Leading and doubled spaces give empty words, which are skipped. For " Ana Li" the first
    // space is found at 0, so `at` moves to 1; the next is at 4, and `substr(1, 3)` gives "Ana".
    std::size_t at = 0;
    while (at < name.size()) {
        // Without a further space `find` returns `npos`, which the minimum turns into the end of
        // the name.
        const auto end = std::min(name.find(' ', at), name.size());
        if (end > at)
            return name.substr(at, end - at);
        at = end + 1;
    }
    // Reached when the name is empty or made of spaces alone.
    return name;
}

std::string CustomerDetailView::newInvoice(const app::WebPage& webPage, const Item& customer) {
    const std::string page = webPage ? webPage("/sales/invoices/new") : std::string();
    auto parsed = boost::urls::parse_uri_reference(page);
    // An address that does not parse is handed back as it is, without the customer.
    if (!parsed)
        return page;
    // The parse result only views the characters of `page`; this copy owns its own and can be
    // changed.
    boost::urls::url address(*parsed);
    // Appending keeps the query items already in the address and encodes the id where a query
    // needs it.
    address.params().append({"customer", customer.id});
    // The web app may read its query form-style, where a bare "+" is a space.
    std::string items(address.encoded_query());
    // The search goes on 3 characters further because "%2B" is that long: "customer=a+b" becomes
    // "customer=a%2Bb". It works on a string of its own, as the encoded query is a view into the
    // address about to be changed.
    for (std::size_t at = items.find('+'); at != std::string::npos; at = items.find('+', at + 3))
        items.replace(at, 1, "%2B");
    // Set as text that is already encoded; set as plain text, the percent sign of "%2B" would be
    // encoded once more.
    address.set_encoded_query(items);
    return std::string(address.buffer());
}

std::string CustomerDetailView::profilePath(const Item& customer) {
    return "/customers/" + encodePathSegmentValue(customer.id);
}

ui::Node CustomerDetailView::body(ui::Context& context) const {
    const auto m = model;
    const auto& shown = m->selected();
    if (!shown)
        return ui::Empty();
    // A copy, since `shown` refers to the model's own value, which can change while the handlers
    // and sheets made below still need this customer.
    const Item customer = *shown;
    // The payment-link sheet shows while it holds the key of its tries.
    auto charging = context.state<std::optional<std::string>>("charging", std::nullopt);
    auto booking = context.state<bool>("booking", false);
    const auto browser = context.env().get(browserEnvironment);
    // Each link said by what it opens, should no browser open it.
    const auto open = [browser](std::string url, std::string purpose) {
        return [browser, url = std::move(url), purpose = std::move(purpose)] {
            if (browser)
                browser->open(url, purpose);
        };
    };

    std::vector<ui::Node> actions;
    if (bookings)
        actions.push_back(
            action("Book", ui::sym::calendar, "Books a service for them", [booking] { booking.set(true); }));
    actions.push_back(action("Invoice", ui::sym::doc_text, "Opens a new invoice for them in your browser",
                             open(newInvoice(webPage, customer), "the page to make a new invoice for them")));
    // Each press makes a new key, and storing it is what opens the sheet. The key stays the same
    // while the sheet is open, so trying again repeats one request under one key and does not
    // start a second charge.
    actions.push_back(
        action("Charge", ui::sym::creditcard, "", [charging] { charging.set(IdempotencyKey::make()); }));
    actions.push_back(action("Full profile", ui::sym::arrow_up_right_square,
                             "Their timeline, notes and permission to market, in your browser",
                             open(webPage ? webPage(profilePath(customer)) : std::string(),
                                  "the customer\u2019s page on the web")));

    std::vector<ui::Node> column{
        header(*m, customer), ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(actions)),
        contact(customer)};
    // Once the service has refused this role the invoices, the panel is left out altogether and
    // shows no problem.
    if (m->canInvoices())
        column.push_back(invoicesPanel(m, customer, openInvoice));
    ui::Node detail = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(column));
    detail.testId("customer-detail");
    // Done before the return below, so that booking does not depend on `sales`.
    if (bookings)
        presentingNewBooking(detail, booking, bookings, customer);
    if (!sales)
        return detail;
    // The key is also the identity of the sheet, so a new key means a new sheet. The close
    // callback empties the state, which hides the sheet and drops the key in one step.
    return detail.sheet(
        charging.binding(), [](const std::string& key) { return key; },
        [s = sales, charging, customer](const std::string& key) {
            return PaymentLinkSheet{s, [charging] { charging.set(std::nullopt); }, key, customer.name,
                                    customer.email.value_or("")};
        },
        ui::SheetOptions{ui::Size{460, 420}, {}, {}, {}});
}

} // namespace tandro
