/*
 * Draws one order's shipping record out of `ShippingModel` and turns presses into the model's
 * tasks. `body` starts the load, reads the record with the model's problem, sentence and busy
 * flag, and stacks the summary, label cards and the sections the record allows. Buttons change no
 * rows themselves: they start a task, and a step's answer replaces the record from which the rows
 * are built. The text helpers all lean on `joined`, which lets them pass absent values along
 * without checking each one.
 */
#include "TandroApp/shipping/shipping_panel.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/web_address.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/text/date_formatter.hpp"
#include "base/time/iso8601.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <utility>
#include <vector>

// The panel's frame, its summary block and its label cards; the buy, local-delivery, pickup and return
// sections are in shipping_sections.cpp.

namespace tandro {

namespace {

// Takes the pointer by value so that the coroutine holds its own share of the model until the load
// has finished, even if the panel goes away meanwhile.
rt::Task<void> loadShipping(std::shared_ptr<ShippingModel> model) {
    co_await model->load();
}

// The statuses whose words are drawn in the bad-news colour; any other status, an unfamiliar one
// included, stays muted.
bool failed(const std::string& status) {
    return status == "label_failed" || status == "exception";
}

} // namespace

// Absent and empty parts are left out together with their separator: "A", "", none and "B" give "A
// · B", and no usable part at all gives an empty string.
std::string ShippingPanel::joined(std::initializer_list<std::optional<std::string>> parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!part || part->empty())
            continue;
        if (!out.empty())
            out += " \u00B7 ";
        out += *part;
    }
    return out;
}

// Fills the width on offer with its lines at the leading edge, so cards with short and long lines
// come out equally wide.
ui::Node ShippingPanel::card(std::vector<ui::Node> lines) {
    ui::Node inside = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(lines));
    inside.padding(10)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(kit::color(Palette::fill3), ui::roundedRectangle(10));
    return inside;
}

std::string ShippingPanel::labelTitle(const Record::Label& label) {
    const std::string title = joined({label.carrier, label.service});
    return title.empty() ? "Label" : title;
}

// A time that doesn't parse is dropped, and the line still tells the event's words and place.
std::string ShippingPanel::eventLine(const Record::Label::Event& event, const text::Locale& locale,
                                     std::string_view timeZone) {
    std::optional<std::string> when;
    if (const auto at = iso8601::parse(event.at))
        when = text::DateFormatter::fromStyles(text::DateStyle::medium, text::DateStyle::short_, locale,
                                               timeZone)
                   .format(*at);
    return joined({when, event.words, event.where});
}

// An absent `buyerPaid` reads as "nothing", whereas a present amount, zero included, goes through
// `money`. `priceUntil` is only told along with a label cost. With no buyer payment, a cost that
// `money` words as "$5" and an end of "Friday", the line is "The customer paid nothing · your
// label $5 until Friday".
ui::Node ShippingPanel::how(const Record::Shipping& shipping, const std::string& currency) const {
    const std::string paid =
        "The customer paid " + (shipping.buyerPaid ? money(*shipping.buyerPaid, currency) : "nothing");
    std::optional<std::string> cost;
    if (shipping.labelCost) {
        cost = "your label " + money(*shipping.labelCost, currency);
        if (shipping.priceUntil)
            *cost += " until " + *shipping.priceUntil;
    }
    std::vector<ui::Node> lines{
        kit::Text(shipping.title, {.weight = ui::Weight::semibold}),
        kit::Text(joined({paid, cost}), {.style = ui::TextStyle::callout, .color = Palette::muted})};
    if (const auto& gift = shipping.gift) {
        std::optional<std::string> message;
        if (gift->message)
            message = "\u201C" + *gift->message + "\u201D";
        // Each flag that is off gives an absent part, which `joined` skips: a gift with no
        // recipient, no message and only `hidePrices` set reads "Gift for someone · no prices on
        // the packing slip".
        lines.push_back(
            kit::Text(joined({"Gift for " + gift->recipient.value_or("someone"), message,
                              gift->hidePrices ? std::optional<std::string>("no prices on the packing slip")
                                               : std::nullopt,
                              gift->texted ? std::optional<std::string>("we texted them it\u2019s on its way")
                                           : std::nullopt}),
                      {.style = ui::TextStyle::callout}));
    }
    ui::Node block = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(lines));
    block.accessibilityElement(ui::AccessibilityChildren::combine);
    return block;
}

ui::Node ShippingPanel::label(const Record::Label& label, const std::string& currency,
                              const text::Locale& locale, std::string_view timeZone) const {
    std::vector<ui::Node> top{kit::Text(labelTitle(label), {.weight = ui::Weight::semibold})};
    if (label.testMode)
        top.push_back(Pill{"Test label", Pill::Tone::neutral});
    // Added even when there is no cost, so the title and the test pill stay at the leading edge.
    top.push_back(ui::Spacer());
    if (label.cost) {
        ui::Node cost = kit::Text(money(*label.cost, currency), {.style = ui::TextStyle::callout});
        cost.monospacedDigit();
        top.push_back(std::move(cost));
    }
    std::vector<ui::Node> lines{
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(top)),
        kit::Text(label.words, {.style = ui::TextStyle::callout,
                                .color = failed(label.status) ? Palette::badText : Palette::muted})};
    if (label.trackingNumber) {
        const std::string tracking = "Tracking " + *label.trackingNumber;
        // The address comes with the record and becomes a link only if `isWebURL` accepts it.
        // Otherwise the number is plain text that can be selected, so it can still be copied; the
        // condition below is the exact opposite of this one.
        ui::Node line = label.trackingUrl && app::isWebURL(*label.trackingUrl)
                            ? ui::Text({ui::Link(tracking, *label.trackingUrl)})
                            : kit::Text(tracking);
        if (!label.trackingUrl || !app::isWebURL(*label.trackingUrl))
            line.textSelection();
        line.font(ui::Font::of(ui::TextStyle::callout));
        lines.push_back(std::move(line));
    }
    for (const auto& event : label.events)
        lines.push_back(kit::Text(eventLine(event, locale, timeZone),
                                  {.style = ui::TextStyle::caption, .color = Palette::muted}));

    std::vector<ui::Node> actions;
    // The handlers capture this pointer and a copy of the label's id, not the panel or the `label`
    // reference, both of which may be gone when the button is pressed.
    const auto m = model;
    if (label.printable) {
        ui::Node print = ui::Button(ui::Label("Print label", ui::sym::printer),
                                    [m, id = label.id] { app::start(m, m->print({id})); });
        print.buttonStyle(ui::ButtonStyle::borderless);
        actions.push_back(std::move(print));
    }
    if (label.canCancel) {
        ui::Node cancel = ui::Button(
            "Cancel label", [m, id = label.id] { app::start(m, m->cancelLabel(id)); },
            ui::ButtonRole::destructive);
        cancel.buttonStyle(ui::ButtonStyle::borderless);
        actions.push_back(std::move(cancel));
    }
    // Added even when the label can be neither printed nor cancelled: the empty row keeps its 44
    // units of height, so losing the buttons doesn't pull up the cards below.
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 16}, std::move(actions));
    row.frame(ui::FrameSpec{.minHeight = 44});
    lines.push_back(std::move(row));
    return card(std::move(lines));
}

ui::Node ShippingPanel::body(ui::Context& c) const {
    const auto m = model;
    // Asked for before the check on the record, so the same four states exist whether or not the
    // panel shows anything. The buy, local and pickup sections all receive this one `Local`.
    const Local state{c.state<bool>("parcelOpen", false), c.state<std::string>("pickupCode", ""),
                      c.state<bool>("failing", false), c.state<std::string>("failReason", "")};
    ui::Node shown = ui::Empty();
    const auto& view = m->view();
    // A record with no shipping, labels or returns draws nothing, not even the heading, just like
    // no record yet.
    if (view && (view->shipping || !view->labels.empty() || !view->returns.empty())) {
        const bool busy = m->busy();
        ui::Node heading = kit::Text("Shipping", {.style = ui::TextStyle::headline});
        heading.accessibilityTraits(ui::AccessibilityTrait::header);
        std::vector<ui::Node> items{std::move(heading)};
        // What an action comes to is said after the rows are drawn: past the panel's last row, in room kept
        // for it, it moves none of them (nor what follows the panel).
        std::vector<ui::Node> notes;
        // A problem and a sentence can stand here together: a print doesn't clear the last step's
        // `done`, so a failed fetch adds its problem beside it.
        if (const auto& problem = m->problem())
            notes.push_back(keyedNote(*problem));
        if (const auto& done = m->done()) {
            ui::Node line = ui::HStack({.alignment = ui::VAlign::center, .spacing = 6},
                                       {ui::SymbolImage(ui::sym::checkmark_circle_fill), ui::Text(*done)});
            line.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::okText));
            notes.push_back(std::move(line));
        }
        if (view->shipping)
            items.push_back(how(*view->shipping, view->currency));

        const text::Locale locale(c.env().locale);
        std::vector<std::string> printable;
        for (const auto& one : view->labels) {
            ui::Node card = label(one, view->currency, locale, c.env().timeZone);
            // The prefix keeps labels and returns apart among their siblings: a label and a return
            // that both have the id "7" become "label:7" and "return:7".
            card.id("label:" + one.id);
            items.push_back(std::move(card));
            if (one.printable)
                printable.push_back(one.id);
        }
        // A single printable label already has the button on its card. With labels a, b and c of
        // which b isn't printable, this one prints a and c, in the record's order, as one job.
        if (printable.size() >= 2) {
            ui::Node all = ui::Button(ui::Label("Print all labels", ui::sym::printer),
                                      [m, printable] { app::start(m, m->print(printable)); });
            all.disabled(busy);
            items.push_back(std::move(all));
        }
        if (view->can.buyLabel)
            items.push_back(buy(state));
        // The local and pickup sections read fields of `shipping`, so the permission alone isn't
        // enough; buying needs only its permission.
        if (view->can.localSteps && view->shipping)
            items.push_back(local(view->shipping->localStatus, state));
        if (view->can.pickupSteps && view->shipping)
            items.push_back(pickup(*view->shipping, state));
        for (const auto& one : view->returns) {
            ui::Node card = ret(one);
            card.id("return:" + one.id);
            items.push_back(std::move(card));
        }
        if (!view->on && view->shipping && view->shipping->kind == Record::Shipping::Kind::ship)
            items.push_back(kit::Text("Shipping labels aren\u2019t open for your business yet. Mark it sent "
                                      "with its tracking instead.",
                                      {.style = ui::TextStyle::caption, .color = Palette::muted}));

        // A running load counts here but not in the `disabled` below: the buttons stay usable
        // while the record is read again.
        items.push_back(noteRoom(busy || m->loading(), std::move(notes), NoteRoomHolds::note));
        shown = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(items)), 16);
        // Blocks the whole panel while a step or print runs. A second press would be a step of its
        // own with a new idempotency key, not a repeat of the first.
        shown.disabled(busy);
    }
    // The load runs once the panel is placed, also while it shows nothing, and again for another order.
    ui::Node out = ui::VStack({}, {std::move(shown)});
    out.task(m->orderId(), [m] { return loadShipping(m); });
    return out;
}

} // namespace tandro
