/*
 * Builds the controls that act on one order and carries each press to the sales model. A press
 * starts a coroutine that awaits the model's write and puts its outcome in the view's problem
 * state: a Problem is shown as a note, and none runs the close callback if there is one. The
 * sheets keep what is typed in one form struct per sheet, held in the context's state and read
 * again at the moment of the press. Handlers capture copies of the model pointer, order id and
 * state handles instead of the view itself.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/sales/order_detail_view.hpp"
#include "TandroApp/sales/sales_parts.hpp"
#include "base/text/trim.hpp"
#include "ui/symbols.hpp"

// What acts on one order: the fulfilment buttons and the sent sheet, the refund and the receipt sheets.

namespace tandro {

using namespace sales;

namespace {

using ProblemState = ui::State<std::optional<Problem>>;

// Runs one fulfilment write and reports it. The parameters are taken by value so that the
// coroutine's frame owns them, and the model stays alive across the await even if the view that
// started it is gone. An empty done is allowed: the plain buttons pass {} because they have no
// sheet to close.
rt::Task<void> step(std::shared_ptr<SalesModel> model, std::string orderId, OrderFulfilBody body,
                    ProblemState problem, std::function<void()> done) {
    auto stepping = model->fulfil(std::move(orderId), std::move(body));
    auto result = co_await std::move(stepping);
    // Set on success as well, where the result is none, so the note of an earlier failed try goes
    // away.
    problem.set(result);
    if (!result && done)
        done();
}

/// Runs one write of a sheet: its problem shows, its absence closes the sheet.
rt::Task<void> closingOnSuccess(rt::Task<std::optional<Problem>> write, ProblemState problem,
                                std::function<void()> close) {
    // The write was made by the caller and is only awaited here, so one helper serves both the
    // refund and the receipt. The problem is set before close runs, while the sheet's state is
    // still in use.
    auto result = co_await std::move(write);
    problem.set(result);
    if (!result && close)
        close();
}

/// The write sheets' one column.

} // namespace

// Fulfilment.

ui::Node FulfilButtons::body(ui::Context& context) const {
    // Later callbacks capture this copy rather than this, so they hold the model themselves and
    // don't depend on the lifetime of the view struct.
    const auto m = model;
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    auto sending = context.state<bool>("sending", false);
    std::vector<ui::Node> column;
    // Only the exact status "ready" leads to the second step; with any other status the button
    // offered is "Mark ready". Once ready, the delivery method decides: "shipping" asks for the
    // sending details first, and other methods are marked picked up directly.
    const bool ready = order.fulfilmentStatus.rawValue == "ready";
    const std::string id = order.id;
    if (!ready) {
        column.push_back(PrimaryButton{
            "Mark ready", std::string("Marking\u2026"), m->busy(), std::string(ui::sym::checkmark), false,
            [m, id, problem] {
                app::start(m,
                           step(m, id, OrderFulfilBody(OrderFulfilBody::Ready{"ready", true}), problem, {}));
            }});
        column.push_back(kit::Text("They get a text or email saying it\u2019s ready.",
                                   {.style = ui::TextStyle::caption, .color = Palette::muted}));
    } else if (order.deliveryMethod.rawValue == "shipping") {
        // Makes no request: it only opens the sheet, whose own button does the write. That is why
        // it has no busy words here.
        column.push_back(PrimaryButton{"Mark sent", std::nullopt, false, std::string(ui::sym::shippingbox),
                                       false, [sending] { sending.set(true); }});
    } else {
        column.push_back(PrimaryButton{
            "Mark picked up", std::string("Marking\u2026"), m->busy(), std::string(ui::sym::checkmark), false,
            [m, id, problem] {
                app::start(m,
                           step(m, id, OrderFulfilBody(OrderFulfilBody::PickedUp{"picked_up"}), problem, {}));
            }});
    }
    // What a step comes to is said under its button: nothing above it moves as it comes.
    if (const auto& shown = *problem)
        column.push_back(keyedNote(*shown));
    ui::Node buttons = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(column));
    buttons.testId("fulfil-buttons");
    // The sheet hangs on the whole button column and follows the sending flag. Its close callback
    // sets that flag to false, so a successful write and "Cancel" shut it the same way.
    buttons.sheet(
        sending.binding(),
        [m, order = order, sending] {
            return ui::Node(SentSheet{m, order, [sending] { sending.set(false); }});
        },
        ui::SheetOptions{ui::Size{420, 300}, {}, {}, {}});
    return buttons;
}

namespace {
// What is typed in the sent sheet, kept as one state value so that the press reads the three
// answers together.
struct SentForm {
    std::string carrier, tracking;
    bool notify = true;
    bool operator==(const SentForm&) const = default;
};
} // namespace

ui::Node SentSheet::body(ui::Context& context) const {
    const auto m = model;
    auto form = context.state<SentForm>("form", SentForm{});
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    // Makes a two-way binding for one text field, picked by a pointer to member:
    // text(&SentForm::carrier) reads and writes the carrier alone. The lambdas hold the state
    // handle by value, since they are called after body has returned.
    const auto text = [form](std::string SentForm::*member) {
        return ui::Binding<std::string>{[form, member] { return (*form).*member; },
                                        [form, member](const std::string& value) {
                                            // The state is replaced as a whole, so the change
                                            // starts from a copy of the current form; starting
                                            // from an empty one would lose the other answers.
                                            SentForm next = *form;
                                            next.*member = value;
                                            form.set(std::move(next));
                                        }};
    };
    std::vector<ui::Node> rows{
        ui::TextField("Carrier (Canada Post, Purolator\u2026)", text(&SentForm::carrier),
                      ui::TextFieldOptions{.title = "Carrier (Canada Post, Purolator\u2026)"}),
        ui::TextField("Tracking number", text(&SentForm::tracking),
                      ui::TextFieldOptions{.title = "Tracking number", .autocorrect = false}),
        ui::Toggle("Tell them it\u2019s on its way", ui::Binding<bool>{[form] { return (*form).notify; },
                                                                       [form](const bool& on) {
                                                                           SentForm next = *form;
                                                                           next.notify = on;
                                                                           form.set(std::move(next));
                                                                       }})};
    if (const auto& shown = *problem)
        rows.push_back(keyedNote(*shown));
    ui::Node sheet = ui::Form({ui::Section(std::move(rows))}, ui::FormStyle::grouped);
    ui::Node cancel = ui::Button("Cancel", close);
    cancel.cancelAction();
    ui::Node send = ui::Button(
        m->busy() ? "Saving\u2026" : "Mark sent", [m, id = order.id, form, problem, close = close] {
            // Trimmed at the press, not while typing. A field left blank is sent as absent rather
            // than as empty text: a carrier of two spaces trims to nothing and becomes nullopt.
            const std::string carrier = text::trimSpacesAndTabs((*form).carrier);
            const std::string tracking = text::trimSpacesAndTabs((*form).tracking);
            OrderFulfilBody::Sent sent{"sent",
                                       carrier.empty() ? std::nullopt : std::optional<std::string>(carrier),
                                       tracking.empty() ? std::nullopt : std::optional<std::string>(tracking),
                                       std::nullopt,
                                       std::nullopt,
                                       (*form).notify};
            // The close callback goes along as done, so the sheet stays open with the typed text
            // when the write fails.
            app::start(m, step(m, id, OrderFulfilBody(std::move(sent)), problem, close));
        });
    // Each press that reaches fulfil makes its own idempotency key, so a second press during a
    // write would count as a separate request. Disabling the button while the model is busy holds
    // that back.
    send.disabled(m->busy());
    sheet.navigationTitle("Order #" + order.number + " sent")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(send)}});
    ui::Node stack = ui::NavigationStack(std::move(sheet));
    stack.frame(ui::FrameSpec{.minWidth = 420, .minHeight = 300}).testId("sent-sheet");
    return stack;
}

// The refund.

namespace {
// What is chosen and typed in the refund sheet. It starts with everything chosen, so an untouched
// form gives back all that is left.
struct RefundForm {
    bool everything = true;
    std::string amount, reason;
    bool operator==(const RefundForm&) const = default;
};
} // namespace

ui::Node RefundSheet::body(ui::Context& context) const {
    const auto m = model;
    auto form = context.state<RefundForm>("form", RefundForm{});
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    // Captures by reference, so it may be called only while body runs. The press handler below
    // takes its own copies of what it needs.
    const auto money = [&](std::int64_t amount) {
        return MoneyWords::money(amount, order.currency, m->locale);
    };
    // The most that can go back: the order's total less what was already refunded, never below
    // zero.
    const std::int64_t left = SalesModel::refundable(order);
    const auto typed = m->minor((*form).amount);
    // The amount named on the button. Text that gives no amount counts as 0 here, and valid then
    // keeps the button from being used.
    const std::int64_t amount = (*form).everything ? left : typed.value_or(0);
    // A typed amount must be above zero and at most what is left. With 3000 left, 3000 is accepted
    // while 3001 and 0 are not. With everything chosen the typed text is ignored, even if it is
    // unreadable.
    const bool valid = (*form).everything || (typed && *typed > 0 && *typed <= left);
    const auto text = [form](std::string RefundForm::*member) {
        return ui::Binding<std::string>{[form, member] { return (*form).*member; },
                                        [form, member](const std::string& value) {
                                            RefundForm next = *form;
                                            next.*member = value;
                                            form.set(std::move(next));
                                        }};
    };
    std::vector<ui::Node> rows{
        sheetTitle("Refund order #" + order.number),
        ui::Picker("What to give back",
                   ui::Binding<bool>{[form] { return (*form).everything; },
                                     [form](const bool& on) {
                                         RefundForm next = *form;
                                         next.everything = on;
                                         form.set(std::move(next));
                                     }},
                   std::vector<ui::PickerChoice<bool>>{{true, "Everything (" + money(left) + ")"},
                                                       {false, "An amount"}},
                   ui::PickerStyle::inline_)};
    if (!(*form).everything) {
        rows.push_back(sheetField("Amount to give back", text(&RefundForm::amount)));
        // Only an amount that is too high gets words of its own; an empty, unreadable or zero
        // amount just leaves the refund button off.
        if (typed && *typed > left)
            rows.push_back(kit::Text("That\u2019s more than the " + money(left) + " left on this order.",
                                     {.style = ui::TextStyle::caption, .color = Palette::badText}));
    }
    rows.push_back(sheetField("Reason (optional, for your records)", text(&RefundForm::reason)));
    rows.push_back(
        kit::Text("It goes back the way they paid. Card refunds take 5 to 10 days to show. You\u2019ll "
                  "confirm with Touch ID first.",
                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
    // What the action comes to is said above the buttons, in room taken as it starts.
    rows.push_back(outcomeRoom(m->busy(), *problem));
    rows.push_back(ui::HStack(
        {.alignment = ui::VAlign::center},
        {SecondaryButton{"Cancel", std::nullopt, false, false, close},
         PrimaryButton{"Refund " + money(amount), std::string("Refunding\u2026"), m->busy(), std::nullopt,
                       !valid, [m, id = order.id, left, form, problem, key = key, close = close] {
                           // The form is read again at the press, while left is the figure
                           // computed when this body was built, the same one shown in the picker.
                           // The key comes from the sheet, so another try after a failure repeats
                           // the same key and the service can tell it is the same refund.
                           const auto now = m->minor((*form).amount);
                           const std::int64_t back = (*form).everything ? left : now.value_or(0);
                           auto refunding = m->refund(id, back, (*form).reason, key);
                           app::start(m, closingOnSuccess(std::move(refunding), problem, close));
                       }}}));
    return sheetColumn(std::move(rows), 440, "refund-sheet");
}

// The receipt again.

ui::Node ReceiptSheet::body(ui::Context& context) const {
    const auto m = model;
    // Starts with the customer's address when the order has one, otherwise empty; an empty field
    // has no @ and so keeps "Send" off.
    auto email = context.state<std::string>("email", order.customerEmail.value_or(""));
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    std::vector<ui::Node> rows{
        sheetTitle("Send the receipt again"),
        sheetField("Their email", email.binding(),
                   ui::TextFieldOptions{.contentType = ui::ContentType::emailAddress})};
    // What the action comes to is said above the buttons, in room taken as it starts.
    rows.push_back(outcomeRoom(m->busy(), *problem));
    rows.push_back(ui::HStack({.alignment = ui::VAlign::center},
                              {SecondaryButton{"Cancel", std::nullopt, false, false, close},
                               PrimaryButton{"Send", std::string("Sending\u2026"), m->busy(), std::nullopt,
                                             (*email).find('@') == std::string::npos,
                                             [m, id = order.id, email, problem, key = key, close = close] {
                                                 // The text goes over as typed; sendReceipt trims it
                                                 // and makes it lower case before the request. As
                                                 // with the refund, the sheet's key is reused on
                                                 // every try.
                                                 auto sending = m->sendReceipt(id, *email, key);
                                                 app::start(
                                                     m, closingOnSuccess(std::move(sending), problem, close));
                                             }}}));
    return sheetColumn(std::move(rows), 420, "receipt-sheet");
}

} // namespace tandro
