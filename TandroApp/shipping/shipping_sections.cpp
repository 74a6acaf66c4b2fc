/*
 * Builds the parts of the shipping card that the owner acts on, each returned as a node tree made
 * from the record passed in and the view-local state. The buttons that change an order capture the
 * shared model and hand app::start a task made by one of its operations, so their closures stay
 * valid after the builder has returned. What is unfolded, typed or being explained lives in Local
 * instead and changes without a request. Parcel measurements are the exception among the typed
 * values, because their fields are bound to the model itself.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/shipping/shipping_panel.hpp"
#include "base/text/unicode.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <utility>
#include <vector>

// The action sections of the shipping panel: buying a label, local delivery, pickup and the return cards.

namespace tandro {

namespace {

/// Sends the failed delivery with its reason, then closes the reason entry, whatever the outcome.
rt::Task<void> tellCustomer(std::shared_ptr<ShippingModel> model, std::string reason,
                            ui::State<bool> failing) {
    // An empty entry is sent as no reason at all, while "Gate was locked" travels as typed. The
    // parameters are taken by value, so the coroutine owns its copies across the suspension.
    auto telling = model->local("failed", reason.empty() ? std::nullopt : std::optional<std::string>(reason));
    co_await std::move(telling);
    // Runs after the await, so the reason entry stays on screen while the request is under way.
    failing.set(false);
}

ui::Node stepButton(std::string title, ui::ButtonStyle style, std::function<void()> action,
                    ui::ButtonRole role = ui::ButtonRole::normal) {
    ui::Node button = ui::Button(std::move(title), std::move(action), role);
    button.buttonStyle(style);
    return button;
}

ui::Node field(ui::Words placeholder, ui::Binding<std::string> text) {
    ui::Node made = ui::TextField(std::move(placeholder), std::move(text));
    made.textFieldStyle(ui::TextFieldStyle::roundedBorder);
    return made;
}

// The minimum height of 44 holds even for an empty list, which local passes once an order is
// delivered.
ui::Node row(std::vector<ui::Node> items) {
    ui::Node made = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(items));
    made.frame(ui::FrameSpec{.minHeight = 44});
    return made;
}

ui::Node section(std::vector<ui::Node> items) {
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(items));
}

ui::Node mutedLine(ui::Words text, ui::TextStyle style = ui::TextStyle::callout) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

/// Each space-separated word with its first letter in upper case and the rest in lower case.
std::string capitalisedWords(const std::string& status) {
    // Splits on single spaces and writes each one back. "IN transit" finds the space at 2, turns
    // "IN" into "In", continues from 3 and ends as "In Transit". Underscores are not separators.
    std::string out;
    std::size_t from = 0;
    while (true) {
        const auto to = status.find(' ', from);
        // For the last word `to` is npos and the length is a huge number, which substr cuts to the
        // end of the string. A trailing space leaves `from` equal to the size, a start that substr
        // still accepts.
        out += text::uppercasedFirst(text::lowercased(status.substr(from, to - from)));
        // Leaves before the space is added, so the result gains no extra one at its end.
        if (to == std::string::npos)
            break;
        out += ' ';
        from = to + 1;
    }
    return out;
}

} // namespace

// An empty optional compares unequal to every literal, so an order without a status takes the last
// line, as does a status not listed here.
std::string ShippingPanel::localStatusLine(const std::optional<std::string>& localStatus) {
    if (localStatus == "out_for_delivery")
        return "Out for delivery.";
    if (localStatus == "delivered")
        return "Delivered.";
    if (localStatus == "failed")
        return "Couldn\u2019t deliver.";
    return "Not on its way yet.";
}

// The automatic wording depends on autoApproved only while the status is "approved". A plainly
// approved return paid by the shop reads "Approved. · the shop pays the return label". A status
// without its own sentence is shown as capitalised words, so a new one still gives readable text.
std::string ShippingPanel::returnLine(const Record::Return& ret) {
    std::string status;
    if (ret.status == "requested")
        status = "Waiting for your answer.";
    else if (ret.status == "approved")
        status = ret.autoApproved ? "Approved automatically (inside your returns window)." : "Approved.";
    else
        status = capitalisedWords(ret.status);
    return joined(
        {status, std::string("the ") + (ret.shopPays ? "shop" : "customer") + " pays the return label"});
}

// The purchase passes no measurements: the fields below write straight into the model's members
// through their bindings.
ui::Node ShippingPanel::buy(const Local& state) const {
    const auto m = model;
    ui::Node button = PrimaryButton{.title = "Buy the label",
                                    .busyTitle = "Buying\u2026",
                                    .busy = m->busy(),
                                    .icon = std::string(ui::sym::shippingbox),
                                    .disabled = false,
                                    .action = [m] { app::start(m, m->buyLabel()); }};
    // The title keeps to the leading edge, beside the disclosure triangle.
    ui::Node title = ui::Text("The box and weight");
    title.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    // The content is a closure that may be called after this method has returned, so it holds the
    // model by shared pointer and takes nothing from the panel or the local state.
    ui::Node box = ui::DisclosureGroup(std::move(title), state.parcelOpen.binding(), [m] {
        ui::Node sides = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                                    {field("Length cm", ui::bind(m, &ShippingModel::lengthCm)),
                                     field("Width cm", ui::bind(m, &ShippingModel::widthCm)),
                                     field("Height cm", ui::bind(m, &ShippingModel::heightCm))});
        return std::vector<ui::Node>{
            std::move(sides), field("Weight g", ui::bind(m, &ShippingModel::weightGrams)),
            mutedLine("Leave these empty and we pack the items by their weights.", ui::TextStyle::caption)};
    });
    box.font(ui::Font::of(ui::TextStyle::callout));
    return section({std::move(button), std::move(box)});
}

// Offers only the steps that fit the status. With "out_for_delivery" these are Delivered and
// Couldn't deliver; with "delivered" there are none; with no status, "failed" or an unlisted one
// they are On its way and Delivered, so a failed delivery can be sent out again.
ui::Node ShippingPanel::local(const std::optional<std::string>& localStatus, const Local& state) const {
    const auto m = model;
    const bool out = localStatus == "out_for_delivery";
    const bool delivered = localStatus == "delivered";
    std::vector<ui::Node> steps;
    // The word sent differs from the word read back: the step sends "out", while the record is
    // compared with "out_for_delivery".
    if (!out && !delivered)
        steps.push_back(stepButton("On its way", ui::ButtonStyle::borderedProminent,
                                   [m] { app::start(m, m->local("out", std::nullopt)); }));
    if (!delivered)
        steps.push_back(stepButton("Delivered", ui::ButtonStyle::bordered,
                                   [m] { app::start(m, m->local("delivered", std::nullopt)); }));
    // Only opens the reason entry. Nothing reaches the model until the owner presses Tell the
    // customer.
    if (out)
        steps.push_back(stepButton("Couldn\u2019t deliver", ui::ButtonStyle::bordered,
                                   [failing = state.failing] { failing.set(true); }));
    std::vector<ui::Node> items{mutedLine(localStatusLine(localStatus)), row(std::move(steps))};
    if (*state.failing) {
        items.push_back(field("What happened (the customer reads this)", state.failReason.binding()));
        items.push_back(
            ui::Button("Tell the customer", [m, reason = state.failReason, failing = state.failing] {
                // The closure holds the state handle, not its text, so the reason is read at the
                // moment of the press.
                app::start(m, tellCustomer(m, *reason, failing));
            }));
    }
    return section(std::move(items));
}

// The checks run from the latest stage back: collected wins over ready when both are set, and an
// order that is neither gets the button that announces it.
ui::Node ShippingPanel::pickup(const Record::Shipping& shipping, const Local& state) const {
    const auto m = model;
    if (shipping.pickedUp)
        return section({mutedLine("Collected.")});
    if (shipping.pickupReady) {
        const std::string& code = *state.pickupCode;
        // One digit anywhere is enough to enable the button: "AB" keeps it disabled, "A4" enables
        // it. Length and the other characters are not checked here. Comparing char ranges also
        // works for non-ASCII bytes, whatever the sign of char.
        const bool digits =
            std::any_of(code.begin(), code.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        ui::Node collected =
            stepButton("Collected", ui::ButtonStyle::borderedProminent,
                       [m, code = state.pickupCode] { app::start(m, m->pickup("collected", *code)); });
        collected.disabled(!digits);
        return section({row({field("Their pickup code", state.pickupCode.binding()), std::move(collected)})});
    }
    ui::Node ready = stepButton("Ready for pickup", ui::ButtonStyle::borderedProminent,
                                [m] { app::start(m, m->pickup("ready", std::nullopt)); });
    // This button stands outside a row, so it sets the row's minimum height itself.
    ready.frame(ui::FrameSpec{.minHeight = 44});
    return section(
        {std::move(ready), mutedLine("The customer gets their pickup code.", ui::TextStyle::caption)});
}

// The decision buttons depend on canDecide alone, not on the status text. Both copy the return's
// id, because the record reference need not outlive this call, and differ only in the flag they
// give decideReturn.
ui::Node ShippingPanel::ret(const Record::Return& ret) const {
    const auto m = model;
    std::vector<ui::Node> lines{kit::Text("Return: " + ret.reason, {.weight = ui::Weight::semibold}),
                                mutedLine(returnLine(ret))};
    if (ret.note)
        lines.push_back(kit::Text("\u201C" + *ret.note + "\u201D", {.style = ui::TextStyle::callout}));
    if (ret.canDecide)
        lines.push_back(row({stepButton("Approve", ui::ButtonStyle::borderedProminent,
                                        [m, id = ret.id] { app::start(m, m->decideReturn(id, true)); }),
                             stepButton(
                                 "Decline", ui::ButtonStyle::bordered,
                                 [m, id = ret.id] { app::start(m, m->decideReturn(id, false)); },
                                 ui::ButtonRole::destructive)}));
    return card(std::move(lines));
}

} // namespace tandro
