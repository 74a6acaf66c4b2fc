/*
 * Draws the open invoice and carries out what its buttons ask. `body` picks between the invoice, a
 * load problem and a placeholder, and `Sections` builds the panels from the invoice for that one
 * pass. Buttons either start a coroutine on the model, whose outcome lands in the screen's state
 * as a problem or a done note, or open a sheet under a fresh idempotency key. The state handles
 * are copied into each handler, so later results reach the same screen. Selecting another invoice
 * clears the notes and renews the action keys.
 */
#include "TandroApp/sales/invoice_detail_view.hpp"
#include "TandroApp/sales/sales_parts.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "api/client/idempotency_key.hpp"
#include "base/text/number_format.hpp"
#include "ui/symbols.hpp"

namespace tandro {

using namespace sales;

namespace {

/// The send, the reminder and the receipt each keep a key until their own success: a reminder after a
/// failed send is never taken for that send's retry.
struct Keys {
    std::string send = IdempotencyKey::make();
    std::string remind = IdempotencyKey::make();
    std::string receipt = IdempotencyKey::make();
    bool operator==(const Keys&) const = default;
};

/// The sheet that is up, with the key it was opened under.
struct OpenSheet {
    InvoiceDetailView::Sheet sheet;
    std::string key;
    bool operator==(const OpenSheet&) const = default;
};

// Handles to the screen's state, passed by value: a copy held by a handler or coroutine still sets
// what `body` reads. `opening` covers only the web link; the other actions go by the model's own
// `busy`.
struct DetailState {
    ui::State<std::optional<Problem>> problem;
    ui::State<std::optional<std::string>> done;
    ui::State<Keys> keys;
    ui::State<bool> opening;
    ui::State<std::optional<OpenSheet>> sheet;
};

using Action = rt::Task<std::optional<Problem>> (SalesModel::*)(std::string, std::string);

// Serves the send, the reminder and the receipt: `action` names the model method and `key` the
// field of `Keys` it uses. Parameters are taken by value because the coroutine goes on after the
// click handler has returned. An empty result means success.
rt::Task<void> running(std::shared_ptr<SalesModel> model, std::string invoiceId, Action action,
                       std::string Keys::*key, std::string note, DetailState state) {
    auto acting = ((*model).*action)(invoiceId, (*state.keys).*key);
    auto result = co_await std::move(acting);
    // Set on success too, where the empty result clears the problem.
    state.problem.set(result);
    if (!result) {
        state.done.set(std::move(note));
        // Starts from the keys as they are now, after the wait, and renews only the one used.
        // After a successful send, for example, `send` is new while a `remind` key kept from a
        // failed reminder stays. On failure nothing is renewed, so a retry repeats its key.
        Keys next = *state.keys;
        next.*key = IdempotencyKey::make();
        state.keys.set(std::move(next));
    }
}

// Asks the model for a link to view the invoice and opens that or `fallback`. `busy` is set by the
// caller before the start and cleared here, whichever address was used.
rt::Task<void> opening(std::shared_ptr<SalesModel> model, std::string invoiceId, std::string fallback,
                       std::shared_ptr<const Browser> browser, ui::State<bool> busy) {
    auto asking = model->webLink(invoiceId, InvoiceWebLinkBody::Action(InvoiceWebLinkBody::Action::view));
    auto answer = co_await std::move(asking);
    // No link (a failed request, no business, no web address): the web app's own page of it instead.
    const auto* url = std::get_if<std::string>(&answer);
    if (browser)
        browser->open(url ? *url : fallback, "the invoice on the web");
    // Reached even without a browser, so the button does not stay disabled.
    busy.set(false);
}

// Holds the invoice and the view by reference, so it must not outlive the `body` call that makes
// it. Handlers built here copy what they need instead of capturing `this`.
struct Sections {
    std::shared_ptr<SalesModel> model;
    const InvoiceResponse& invoice;
    const InvoiceDetailView& view;

    // Uses the invoice's own currency with the model's locale, so one invoice never mixes
    // currencies on screen.
    [[nodiscard]] std::string money(std::int64_t amount) const {
        return MoneyWords::money(amount, invoice.currency, model->locale);
    }

    // The name comes from the linked customer first, then from the name written on the invoice,
    // then from the placeholder. The status words and tone are the service's own.
    ui::Node header() const {
        std::vector<ui::Node> rows{
            ui::HStack({.alignment = ui::VAlign::center},
                       {kit::Text(invoice.number.value_or("Draft"), {.style = ui::TextStyle::headline}),
                        ui::Spacer(),
                        Pill::server(invoice.statusLabel.label, invoice.statusLabel.tone.rawValue)}),
            kit::Text(invoice.customer ? invoice.customer->name
                                       : invoice.customerName.value_or("No customer yet"),
                      {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold})};
        // Only a linked customer can have an email here; a name written on the invoice brings
        // none.
        if (invoice.customer && invoice.customer->email) {
            ui::Node email = muted(*invoice.customer->email, ui::TextStyle::callout);
            email.textSelection();
            rows.push_back(std::move(email));
        }
        rows.push_back(muted(view.dates(invoice), ui::TextStyle::caption));
        return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows)), 16);
    }

    ui::Node lines() const {
        std::vector<ui::Node> rows;
        for (const auto& line : invoice.lines) {
            std::vector<ui::Node> left{kit::Text(line.name, {.weight = ui::Weight::semibold})};
            // 1000 thousandths is exactly one unit, where the breakdown is left out. A `qtyMilli`
            // of 2500 adds a caption with 2.5 times the unit price.
            if (line.qtyMilli != 1000)
                left.push_back(muted(InvoiceDetailView::qty(line.qtyMilli, model->locale) + " \u00D7 " +
                                         money(line.unitPrice),
                                     ui::TextStyle::caption));
            ui::Node amount = kit::Text(money(line.amount));
            // An amount keeps its one line; the name beside it wraps instead.
            amount.monospacedDigit().fixedSize();
            ui::Node row =
                ui::HStack({.alignment = ui::VAlign::top},
                           {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2}, std::move(left)),
                            ui::Spacer(), std::move(amount)});
            // Name, breakdown and amount are combined into one accessibility element, and the row
            // is identified by the line's id rather than its position.
            row.accessibilityElement(ui::AccessibilityChildren::combine).id(line.id);
            rows.push_back(std::move(row));
        }
        rows.push_back(ui::Divider());
        rows.push_back(AmountRow{"Subtotal", money(invoice.subtotal)});
        for (const auto& tax : invoice.taxLines) {
            // A tax named "HST" with a rate of "13" reads "HST 13%"; without a rate the name
            // stands alone.
            ui::Node row =
                AmountRow{tax.ratePct ? tax.name + " " + *tax.ratePct + "%" : tax.name, money(tax.amount)};
            // The prefix keeps tax rows apart from the line rows above, which use bare line ids in
            // the same stack.
            row.id("tax-" + tax.name);
            rows.push_back(std::move(row));
        }
        rows.push_back(AmountRow{"Total", money(invoice.total), true});
        if (invoice.paidTotal > 0)
            rows.push_back(AmountRow{"Paid", money(invoice.paidTotal)});
        // A draft shows no debt even when its balance is above zero, and a settled invoice drops
        // the row.
        if (invoice.balance > 0 && invoice.status.rawValue != "draft")
            rows.push_back(AmountRow{"Still owed", money(invoice.balance), true});
        return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows)), 16);
    }

    // Each action button follows its own flag from the service, so several can show at once; the
    // web button is there in every case.
    ui::Node actions(const DetailState& state, const std::shared_ptr<const Browser>& browser) const {
        const auto m = model;
        const auto& can = invoice.can;
        const bool busy = m->busy();
        // Copied because the handlers run after this pass, when the `invoice` reference may be
        // gone.
        const std::string id = invoice.id;
        // Makes a click handler for one keyed action. Both notes are cleared before the start, so
        // an earlier outcome does not stand beside the new one.
        const auto run = [m, id, state](Action action, std::string Keys::*key, std::string note) {
            return [m, id, state, action, key, note] {
                state.problem.set(std::nullopt);
                state.done.set(std::nullopt);
                app::start(m, running(m, id, action, key, note, state));
            };
        };
        // The key is made at the click, not while drawing: redrawing keeps the open sheet's key,
        // and opening the sheet again gives a new one. It also serves as the sheet's identity
        // below.
        const auto open = [state](InvoiceDetailView::Sheet sheet) {
            return [state, sheet] { state.sheet.set(OpenSheet{sheet, IdempotencyKey::make()}); };
        };
        std::vector<ui::Node> column;
        if (can.send)
            column.push_back(PrimaryButton{
                "Send by email", std::string("Sending\u2026"), busy, std::string(ui::sym::paperplane), false,
                run(&SalesModel::send, &Keys::send, "Sent. They\u2019ll get the link to pay.")});
        // `remind` and `sendReceipt` are optional flags; an absent one counts as not allowed.
        if (can.remind.value_or(false))
            column.push_back(PrimaryButton{"Send a reminder", std::string("Sending\u2026"), busy,
                                           std::string(ui::sym::bell), false,
                                           run(&SalesModel::remind, &Keys::remind, "Reminder sent.")});
        if (can.sendReceipt.value_or(false))
            column.push_back(
                SecondaryButton{"Email the receipt", std::string(ui::sym::envelope), false, busy,
                                run(&SalesModel::sendInvoiceReceipt, &Keys::receipt, "Receipt sent.")});
        if (can.recordPayment)
            column.push_back(SecondaryButton{"Record a payment", std::string(ui::sym::banknote), false, busy,
                                             open(InvoiceDetailView::Sheet::payment)});
        // `creditNote` decides whenever it is present, even when false: with `creditNote` false
        // and `credit` true there is no button. `credit` counts only when `creditNote` is absent.
        const bool credit = can.creditNote ? *can.creditNote : can.credit;
        std::vector<ui::Node> change;
        if (credit)
            change.push_back(SecondaryButton{"Credit note", std::string(ui::sym::minus_circle), false, busy,
                                             open(InvoiceDetailView::Sheet::credit)});
        if (can.cancel)
            change.push_back(SecondaryButton{"Cancel invoice", std::string(ui::sym::xmark_circle), false,
                                             busy, open(InvoiceDetailView::Sheet::cancel)});
        // An empty row would still take up the column's spacing, so it is added only with a button
        // in it.
        if (!change.empty())
            column.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(change)));
        // Separate from `busy`: fetching the link disables this button alone, and a running send
        // does not disable it.
        const bool fetching = *state.opening;
        ui::Node web =
            ui::Button(ui::Label(fetching   ? "Opening\u2026"
                                 : can.edit ? "Edit in your browser"
                                            : "Open in your browser",
                                 std::string(ui::sym::arrow_up_right_square)),
                       [m, id, state, browser,
                        fallback = view.webPage ? view.webPage(SalesModel::invoicePage(id)) : std::string()] {
                           // Set before the coroutine starts, so the button is disabled for the
                           // whole wait.
                           state.opening.set(true);
                           app::start(m, opening(m, id, fallback, browser, state.opening));
                       });
        web.buttonStyle(ui::ButtonStyle::bordered).disabled(fetching).testId("invoice-web");
        column.push_back(std::move(web));
        ui::Node block = ui::VStack({.alignment = ui::HAlign::center, .spacing = 8}, std::move(column));
        block.testId("invoice-actions");
        return block;
    }
};

} // namespace

// 3000 gives "3", 2500 gives two and a half and 1125 keeps all three decimals, with the locale's
// decimal sign. Whole units skip the locale, so 1234000 is "1234" without grouping.
std::string InvoiceDetailView::qty(std::int64_t milli, const text::Locale& locale) {
    if (milli % 1000 == 0)
        return std::to_string(milli / 1000);
    return text::formatNumber(static_cast<double>(milli) / 1000.0, locale,
                              text::NumberOptions{.minimumFractionDigits = 0, .maximumFractionDigits = 3});
}

// Parts are joined by middle dots, and a missing due date or a view count of zero drops its part
// along with the dot.
std::string InvoiceDetailView::dates(const InvoiceResponse& invoice) const {
    std::string line = "Issued " + SalesModel::day(invoice.issueDate, model->locale);
    if (invoice.dueDate)
        line += " \u00B7 due " + SalesModel::day(invoice.dueDate, model->locale);
    if (invoice.viewCount > 0)
        line += " \u00B7 viewed " + TodayWords::plural(invoice.viewCount, "time", "times");
    return line;
}

// A held invoice comes first: while there is one, the model's invoice problem is not shown, only
// the problems of this screen's own actions.
ui::Node InvoiceDetailView::body(ui::Context& context) const {
    const auto m = model;
    const DetailState state{context.state<std::optional<Problem>>("problem", std::nullopt),
                            context.state<std::optional<std::string>>("done", std::nullopt),
                            context.state<Keys>("keys", Keys{}), context.state<bool>("opening", false),
                            context.state<std::optional<OpenSheet>>("sheet", std::nullopt)};
    std::vector<ui::Node> content;
    if (const auto& invoice = m->invoice()) {
        const Sections s{m, *invoice, *this};
        content.push_back(s.header());
        content.push_back(s.lines());
        content.push_back(s.actions(state, context.env().get(browserEnvironment)));
        // What an action comes to is said under its buttons, after them: nothing above moves as it comes.
        if (const auto& problem = *state.problem)
            content.push_back(keyedNote(*problem));
        // Shown as a note of the info tone, under a fixed key of its own.
        if (const auto& done = *state.done)
            content.push_back(keyedNote(Problem{*done, "", Problem::Tone::info}, "done"));
    } else if (const auto& problem = m->invoiceProblem()) {
        content.push_back(keyedNote(*problem));
        // The selected id is read at the click, so the retry opens whichever invoice is selected
        // then.
        ui::Node retry =
            ui::Button("Try again", [m] { app::start(m, openInvoice(m, m->selectedInvoiceId.peek())); });
        retry.buttonStyle(ui::ButtonStyle::bordered);
        content.push_back(std::move(retry));
    } else {
        // Neither an invoice nor a problem is there yet.
        content.push_back(ListState{true, std::nullopt, "", [] { return nothing(); }});
    }
    ui::Node screen = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(content));
    // Notes and keys belong to one invoice. Without this, "Reminder sent." could appear under the
    // next one, and a key kept from a failed send could go out with a different invoice.
    screen.testId("invoice-detail")
        .onChange(m->selectedInvoiceId(),
                  [state](const std::optional<std::string>&) {
                      state.problem.set(std::nullopt);
                      state.done.set(std::nullopt);
                      state.keys.set(Keys{});
                  })
        .sheet(
            state.sheet.binding(), [](const OpenSheet& open) { return open.key; },
            [m, state](const OpenSheet& open) -> ui::Node {
                // The sheet takes its own copy of the invoice as held when it is built; if none is
                // held any more, the sheet is empty.
                const auto& invoice = m->invoice.peek();
                if (!invoice)
                    return ui::Empty();
                if (open.sheet == Sheet::payment)
                    return RecordPaymentSheet{m, *invoice,
                                              [state](bool recorded) {
                                                  // Closes in both cases; the note appears only when a
                                                  // payment was recorded, so dismissing the sheet says
                                                  // nothing.
                                                  state.sheet.set(std::nullopt);
                                                  if (recorded)
                                                      state.done.set("Payment recorded.");
                                              },
                                              open.key};
                // Credit and cancel share one sheet and differ by the flag. Its `close` carries no
                // outcome, so no done note is set here.
                return CreditSheet{m, *invoice, open.sheet == Sheet::cancel,
                                   [state] { state.sheet.set(std::nullopt); }, open.key};
            },
            ui::SheetOptions{ui::Size{500, 560}, {}, {}, {}});
    return screen;
}

} // namespace tandro
