/*
 * Draws one order from the model: its panels when the order is loaded, a note with a retry when
 * loading failed, and a loading list otherwise. A local struct builds the panels from references
 * that hold for a single build, and `body` puts them in order and leaves out those with nothing to
 * show. Refunds and receipts open as sheets driven by two optional strings in view state. A button
 * stores a fresh idempotency key to open its sheet, the sheet receives that key, and clearing the
 * string closes it.
 */
#include "TandroApp/sales/order_detail_view.hpp"
#include "TandroApp/sales/sales_parts.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/amount_row.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/shipping/order_shipping_card.hpp"
#include "api/client/idempotency_key.hpp"
#include "base/text/unicode.hpp"
#include "ui/symbols.hpp"

namespace tandro {

using namespace sales;

namespace {

constexpr const char* dot = " \u00B7 ";

// The separator goes in only once there is text, so an empty list gives an empty string and a
// single part stands alone. Parts "a" and "b" become "a · b".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : dot) + part;
    return out;
}

// True while goods still have to reach the customer. A shipping order that is "ready" counts; once
// it is "sent", or if it was cancelled or has no delivery method, it doesn't.
bool toHandOver(const OrderResponse& o) {
    const auto& fulfil = o.fulfilmentStatus.rawValue;
    return o.deliveryMethod.rawValue != "none" && fulfil != "picked_up" && fulfil != "sent" && !o.cancelled;
}

// Borrows the order and the view, so it must not outlive the `body` call that creates it. Handlers
// made in `actions` capture state handles only, never this struct, because they run after it is
// gone.
struct Sections {
    std::shared_ptr<SalesModel> model;
    const OrderResponse& order;
    const OrderDetailView& view;

    [[nodiscard]] std::string money(std::int64_t amount) const {
        return MoneyWords::money(amount, order.currency, model->locale);
    }
    [[nodiscard]] std::string takenOff(std::int64_t amount) const {
        return MoneyWords::takenOff(amount, order.currency, model->locale);
    }

    ui::Node status() const {
        const auto words =
            SalesFormat::status(order.cancelled, order.paymentStatus.rawValue,
                                order.fulfilmentStatus.rawValue, order.deliveryMethod.rawValue);
        std::vector<ui::Node> rows{ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 6},
            {Pill{words.text, words.tone},
             Pill{order.channel.rawValue == "online" ? "Online shop" : "In person", Pill::Tone::neutral},
             ui::Spacer(),
             kit::Text("#" + order.number, {.style = ui::TextStyle::callout,
                                            .weight = ui::Weight::semibold,
                                            .color = Palette::muted})})};
        // The handover block, with its fulfilment buttons, disappears once the order is picked up,
        // sent or cancelled, and the pills above are then the whole panel.
        if (toHandOver(order)) {
            // "none" was ruled out by `toHandOver`, so any method other than "shipping" is worded
            // as a pickup.
            const bool shipping = order.deliveryMethod.rawValue == "shipping";
            ui::Node icon = ui::SymbolImage(std::string(shipping ? ui::sym::truck_box : ui::sym::storefront));
            // The words beside the icon already say Delivery or Pickup, so it is hidden from
            // screen readers.
            icon.foreground(kit::color(Palette::okText))
                .frame(ui::FrameSpec{.width = 28, .height = 28})
                .background(kit::color(Palette::okSoft), ui::roundedRectangle(7))
                .accessibilityHidden(true);
            rows.push_back(ui::HStack(
                {.alignment = ui::VAlign::top, .spacing = 10},
                {std::move(icon), ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8},
                                             {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                                                         {kit::Text(shipping ? "Delivery" : "Pickup",
                                                                    {.weight = ui::Weight::semibold}),
                                                          muted(order.fulfilmentStatus.rawValue == "ready"
                                                                    ? "Ready. Waiting for them."
                                                                    : "Not ready yet.",
                                                                ui::TextStyle::callout)}),
                                              FulfilButtons{model, order}})}));
        }
        ui::Node block =
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows)), 16);
        block.testId("order-status");
        return block;
    }

    ui::Node line(const OrderResponse::Line& l) const {
        std::vector<std::string> caption;
        // A single item needs no sum, because its total on the right already is the unit price
        // line. Three at 500 minor units show as "3 × " and the worded price, followed by the
        // variant if there is one.
        if (l.qty >= 2)
            caption.push_back(std::to_string(l.qty) + " \u00D7 " + money(l.unitPrice));
        if (l.variantName)
            caption.push_back(*l.variantName);
        std::vector<ui::Node> left{kit::Text(l.name, {.weight = ui::Weight::semibold}),
                                   muted(joined(caption), ui::TextStyle::caption)};
        // Counts refunded units, not money, and stays out of the way while none are refunded. The
        // line's total on the right isn't reduced by it.
        if (l.refundedQty >= 1)
            left.push_back(muted(std::to_string(l.refundedQty) + " refunded", ui::TextStyle::caption));
        ui::Node total = kit::Text(money(l.total), {.weight = ui::Weight::semibold});
        total.monospacedDigit();
        ui::Node row =
            ui::HStack({.alignment = ui::VAlign::top},
                       {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2}, std::move(left)),
                        ui::Spacer(), std::move(total)});
        // Joins the name, caption and total into one element, so a screen reader speaks the row as
        // a whole.
        row.accessibilityElement(ui::AccessibilityChildren::combine).id(l.id);
        return row;
    }

    ui::Node items() const {
        ui::Node heading = kit::Text("Items", {.style = ui::TextStyle::headline});
        heading.accessibilityTraits(ui::AccessibilityTrait::header);
        std::vector<ui::Node> rows{std::move(heading)};
        for (const auto& l : order.lines)
            rows.push_back(line(l));
        // A note can be present but empty, and then it would draw as a blank box, so both cases
        // are tested.
        if (order.note && !order.note->empty()) {
            ui::Node note = kit::Text(*order.note, {.style = ui::TextStyle::callout});
            note.padding(10)
                .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                .background(kit::color(Palette::fill3), ui::roundedRectangle(8));
            rows.push_back(std::move(note));
        }
        rows.push_back(ui::Divider());
        rows.push_back(AmountRow{"Subtotal", money(order.subtotal)});
        // Discount, delivery, tip and refund rows appear only above zero, while subtotal and total
        // are shown even when they are zero.
        if (order.discountTotal > 0)
            rows.push_back(AmountRow{"Discount", takenOff(order.discountTotal)});
        if (order.deliveryPrice > 0)
            rows.push_back(AmountRow{"Delivery", money(order.deliveryPrice)});
        for (const auto& tax : order.taxLines) {
            // The rate is optional text and is printed as it came: a tax named "VAT" with rate
            // "20" reads "VAT 20%", and without a rate just "VAT".
            ui::Node row =
                AmountRow{tax.ratePct ? tax.name + " " + *tax.ratePct + "%" : tax.name, money(tax.amount)};
            row.id("tax-" + tax.name);
            rows.push_back(std::move(row));
        }
        if (order.tipAmount > 0)
            rows.push_back(AmountRow{"Tip", money(order.tipAmount)});
        rows.push_back(ui::Divider());
        rows.push_back(AmountRow{"Total", money(order.total), true});
        // Stands below the total because the total is the order's own figure, with the refund
        // shown apart from it and not subtracted.
        if (order.refundedTotal > 0)
            rows.push_back(AmountRow{"Refunded", takenOff(order.refundedTotal)});
        rows.push_back(muted(view.paidLine(order), ui::TextStyle::caption));
        return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(rows)), 16);
    }

    // `body` calls this only when there is a name or an email. With just an email, the avatar is
    // made from the address and the title falls back to "Customer".
    ui::Node customer() const {
        std::vector<std::string> contact;
        if (order.customerPhone)
            contact.push_back(*order.customerPhone);
        if (order.customerEmail)
            contact.push_back(*order.customerEmail);
        ui::Node reach = muted(joined(contact), ui::TextStyle::callout);
        // Makes the phone number and email selectable, so they can be copied out of the panel.
        reach.textSelection();
        ui::Node row = ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 12},
            {Avatar{order.customerName.value_or(order.customerEmail.value_or("?")), 40},
             ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                        {kit::Text(order.customerName.value_or("Customer"), {.weight = ui::Weight::semibold}),
                         std::move(reach)}),
             ui::Spacer()});
        ui::Node block = panel(std::move(row), 16);
        block.accessibilityElement(ui::AccessibilityChildren::combine).testId("order-customer");
        return block;
    }

    // Refunds come first and receipts second, each in the order the response gives them. The two
    // lists aren't merged by time, so a later receipt can stand below an earlier refund or the
    // reverse.
    ui::Node history() const {
        ui::Node heading = kit::Text("What happened", {.style = ui::TextStyle::headline});
        heading.accessibilityTraits(ui::AccessibilityTrait::header);
        std::vector<ui::Node> rows{std::move(heading)};
        for (const auto& refund : order.refunds) {
            const auto& status = refund.status.rawValue;
            std::string words = "Refunded " + money(refund.amount);
            // Only "pending" and "failed" add words. Any other status leaves the plain "Refunded"
            // with its amount and time.
            if (status == "pending")
                words += " (on its way)";
            else if (status == "failed")
                words += " (didn\u2019t go through)";
            words += dot + model->time(refund.createdAt);
            ui::Node row = ui::Label(std::move(words), std::string(ui::sym::arrow_uturn_backward));
            row.font(ui::Font::of(ui::TextStyle::callout));
            rows.push_back(std::move(row));
        }
        for (const auto& receipt : order.receipts) {
            // The channel "sms" is worded as "text" and any other is printed by its raw value, so
            // "email" gives "Receipt by email".
            std::string words =
                "Receipt by " +
                (receipt.channel.rawValue == "sms" ? std::string("text") : receipt.channel.rawValue);
            if (receipt.sentTo)
                words += " to " + *receipt.sentTo;
            words += dot + model->time(receipt.createdAt);
            // A failed send is marked by the warning triangle in place of the envelope.
            ui::Node row = ui::Label(std::move(words), std::string(receipt.status.rawValue == "failed"
                                                                       ? ui::sym::exclamationmark_triangle
                                                                       : ui::sym::envelope));
            row.font(ui::Font::of(ui::TextStyle::callout));
            rows.push_back(std::move(row));
        }
        ui::Node block = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows));
        block.foreground(kit::color(Palette::ink));
        return panel(std::move(block), 16);
    }

    ui::Node actions(ui::State<std::optional<std::string>> refunding,
                     ui::State<std::optional<std::string>> receipt) const {
        // What can still be refunded, in minor units. It decides both the refund button and the
        // hint about the card reader.
        const std::int64_t left = SalesModel::refundable(order);
        const bool unpaid = order.paymentStatus.rawValue == "unpaid";
        // A response without this flag is treated as one that can be refunded from here.
        const bool inPerson = order.refundInPerson.value_or(false);
        std::vector<ui::Node> buttons;
        // The button needs money left, a paid order and no need for the card itself. Its press
        // only stores a new key, and that makes the sheet attached in `body` appear.
        if (left > 0 && !unpaid && !inPerson)
            buttons.push_back(
                ui::Button(ui::Label("Refund\u2026", std::string(ui::sym::arrow_uturn_backward)),
                           [refunding] { refunding.set(IdempotencyKey::make()); }));
        ui::Node again = ui::Button(ui::Label("Send receipt again", std::string(ui::sym::envelope)),
                                    [receipt] { receipt.set(IdempotencyKey::make()); });
        // An unpaid order keeps the button in view but disabled, whereas the refund button is left
        // out altogether.
        again.disabled(unpaid);
        buttons.push_back(std::move(again));
        std::vector<ui::Node> column{
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(buttons))};
        if (inPerson && left > 0)
            column.push_back(muted("To refund this one, tap their card on the reader at the register.",
                                   ui::TextStyle::caption));
        // `webPage` is optional, so it is tested before the call, and an empty address is passed
        // when it isn't set.
        column.push_back(WebButton{"Open in your browser", view.webPage
                                                               ? view.webPage(SalesModel::orderPage(order.id))
                                                               : std::string()});
        ui::Node block = ui::VStack({.alignment = ui::HAlign::center, .spacing = 8}, std::move(column));
        block.buttonStyle(ui::ButtonStyle::bordered).frame(ui::FrameSpec{.maxWidth = ui::infinity});
        return block;
    }
};

} // namespace

// Builds the caption under the totals from the parts that are known. With brand "visa" and last
// digits "1234", the card part is the capitalized brand followed by "••1234".
std::string OrderDetailView::paidLine(const OrderResponse& order) const {
    std::vector<std::string> parts{SalesFormat::paidBy(
        order.channel.rawValue,
        order.paymentMethod ? std::optional<std::string>(order.paymentMethod->rawValue) : std::nullopt)};
    // The card part needs the payment, its brand and its last digits together. If one is absent
    // the whole part is skipped, so no half description appears.
    if (const auto& payment = order.payment; payment && payment->brand && payment->last4)
        parts.push_back(text::capitalized(*payment->brand) + " \u2022\u2022" + *payment->last4);
    if (order.paidAt)
        parts.push_back(model->time(*order.paidAt));
    // Only "unpaid" reads as not paid; each other status starts with "Paid". `dot` is wrapped in a
    // string because two plain character pointers can't be added.
    return (order.paymentStatus.rawValue == "unpaid" ? "Not paid yet" : "Paid") + std::string(dot) +
           joined(parts);
}

// The local copy of the model pointer is what the handlers capture, so they hold the model
// themselves and don't depend on this view object.
ui::Node OrderDetailView::body(ui::Context& context) const {
    const auto m = model;
    auto refunding = context.state<std::optional<std::string>>("refunding", std::nullopt);
    auto receipt = context.state<std::optional<std::string>>("receipt", std::nullopt);
    std::vector<ui::Node> content;
    // The order is tested first, so a loaded order is drawn even if a problem is also recorded.
    // With neither, the loading list at the end is shown.
    if (const auto& order = m->order()) {
        const Sections s{m, *order, *this};
        content.push_back(s.status());
        content.push_back(s.items());
        // Left out for orders without a delivery method and in demo mode. The formatting callback
        // captures a copy of the locale, so it doesn't refer back to the model.
        if (order->deliveryMethod.rawValue != "none" && !m->demo()) {
            const auto& locale = m->locale;
            ui::Node shipping = OrderShippingCard{
                std::make_shared<ShippingModel>(m->client(), m->org(), order->id,
                                                context.env().get(labelPrintingEnvironment)),
                [locale](std::int64_t amount, const std::string& currency) {
                    return MoneyWords::money(amount, currency, locale);
                }};
            // Carrying the order's id keeps the cards of two different orders from sharing one
            // identity.
            shipping.id("shipping-" + order->id).testId("order-shipping");
            content.push_back(std::move(shipping));
        }
        if (order->customerName || order->customerEmail)
            content.push_back(s.customer());
        if (!order->refunds.empty() || !order->receipts.empty())
            content.push_back(s.history());
        content.push_back(s.actions(refunding, receipt));
    } else if (const auto& problem = m->orderProblem()) {
        content.push_back(keyedNote(*problem));
        // The selected order is read when the button is pressed, so a retry opens the order
        // selected at that time, not the one that was selected when the button was drawn.
        ui::Node retry =
            ui::Button("Try again", [m] { app::start(m, openOrder(m, m->selectedOrderId.peek())); });
        retry.buttonStyle(ui::ButtonStyle::bordered);
        content.push_back(std::move(retry));
    } else {
        content.push_back(ListState{true, std::nullopt, "", [] { return nothing(); }});
    }
    ui::Node inner = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(content));
    // The key serves as the sheet's identity, so each opening, with its new key, is a new sheet.
    // This one hangs on the inner stack and the receipt sheet on the outer one, which leaves one
    // sheet to a node.
    inner.sheet(
        refunding.binding(), [](const std::string& key) { return key; },
        [m, refunding](const std::string& key) -> ui::Node {
            // The order is fetched again because the sheet is built after `body` has returned,
            // when the order may have been replaced or cleared. No order gives an empty sheet
            // instead of a null dereference.
            const auto& order = m->order.peek();
            if (!order)
                return ui::Empty();
            return RefundSheet{m, *order, [refunding] { refunding.set(std::nullopt); }, key};
        },
        ui::SheetOptions{ui::Size{460, 480}, {}, {}, {}});
    ui::Node screen = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(inner)});
    screen.testId("order-detail");
    // Works like the refund sheet but on its own state, so closing one leaves the other's key
    // untouched.
    screen.sheet(
        receipt.binding(), [](const std::string& key) { return key; },
        [m, receipt](const std::string& key) -> ui::Node {
            const auto& order = m->order.peek();
            if (!order)
                return ui::Empty();
            return ReceiptSheet{m, *order, [receipt] { receipt.set(std::nullopt); }, key};
        },
        ui::SheetOptions{ui::Size{440, 260}, {}, {}, {}});
    return screen;
}

} // namespace tandro
