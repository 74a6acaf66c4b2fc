/*
 * Draws the two sheets that change an existing booking, by moving or cancelling it, and runs the
 * write behind their main button. Both bodies keep their input, the last problem and an
 * idempotency key in view state, and both hand the model's write to closeUnless. Its answer goes
 * back into the problem state, which the body passes to outcomeRoom; with no problem the sheet
 * closes instead. The busy flag comes from the shared model, so it is not kept per sheet.
 */
#include "TandroApp/bookings/booking_sheets.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/bookings/booking_format.hpp"
#include "TandroApp/bookings/slot_picker.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/random/uuid.hpp"
#include "base/text/unicode.hpp"

#include <utility>
#include <vector>

namespace tandro {

using Slot = BookingsModel::Slot;

std::string booking_sheet::newKey() {
    return text::uppercased(makeUuid());
}

// The parameters are taken by value because the coroutine outlives the call: references to the
// caller's temporaries would dangle once it suspends. An answer without a problem is stored too,
// which clears the message of an earlier try.
rt::Task<void> booking_sheet::closeUnless(rt::Task<std::optional<Problem>> write,
                                          ui::State<std::optional<Problem>> problem,
                                          std::function<void()> close) {
    auto outcome = co_await std::move(write);
    // Read before the outcome is moved into the state, so the test does not look at a moved-from
    // object.
    const bool done = !outcome;
    problem.set(std::move(outcome));
    if (done && close)
        close();
}

ui::Node booking_sheet::title(std::string text) {
    ui::Node heading =
        kit::Text(std::move(text), {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    return heading;
}

ui::Node booking_sheet::sheet(std::vector<ui::Node> items, double minWidth) {
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(items));
    stack.padding(20).frame(ui::FrameSpec{.minWidth = minWidth});
    return stack;
}

using booking_sheet::sheet;
using booking_sheet::title;

std::string MoveBookingSheet::moveTitle(const std::optional<Slot>& slot, const BookingsModel& model) {
    if (!slot)
        return "Move";
    return "Move to " + BookingFormat::time(BookingsModel::date(*slot), model);
}

ui::Node MoveBookingSheet::body(ui::Context& context) const {
    const auto m = model;
    // Empty until the picker writes through its binding; the button's title, its disabled flag and
    // the press all read this one state.
    auto slot = context.state<std::optional<Slot>>("slot", std::nullopt);
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    // Held in state rather than made per press, so trying again from the same open sheet sends the
    // same key.
    const auto key = context.stateFrom<std::string>("key", [] { return booking_sheet::newKey(); });

    std::vector<ui::Node> items{
        title("Move " + detail.name + "\u2019s booking"),
        kit::Text(detail.type.name + " with " + detail.host.name + ". They get an email with the new time.",
                  {.style = ui::TextStyle::callout, .color = Palette::muted}),
        SlotPicker{m, detail.type.id, detail.id, slot.binding()}};
    // The states are captured as handles, so a press reads the slot chosen by then; id, key and
    // close are copies. The check repeats the button's disabled flag, since dereferencing an empty
    // choice would be undefined behaviour.
    const auto move = [m, id = detail.id, slot, problem, key = *key, close = close] {
        if (!*slot)
            return;
        app::start(m, booking_sheet::closeUnless(m->move(id, **slot, key), problem, close));
    };
    // What the action comes to is said above the buttons, in room taken as it starts.
    items.push_back(outcomeRoom(m->busy.get(), *problem));
    items.push_back(ui::HStack(
        {SecondaryButton{.title = "Cancel", .action = close}, PrimaryButton{.title = moveTitle(*slot, *m),
                                                                            .busyTitle = "Moving\u2026",
                                                                            .busy = m->busy.get(),
                                                                            .disabled = !*slot,
                                                                            .action = move}}));
    return sheet(std::move(items), 480);
}

// Confirming needs no input, so there is no guard like the move sheet's: the reason is passed as
// typed, and BookingsModel::cancel trims it and sends none when it is blank.
ui::Node CancelBookingSheet::body(ui::Context& context) const {
    const auto m = model;
    auto reason = context.state<std::string>("reason", "");
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    const auto key = context.stateFrom<std::string>("key", [] { return booking_sheet::newKey(); });
    // Read once, so the label, the disabled flag and the room for the outcome agree within one
    // drawing.
    const bool busy = m->busy.get();

    ui::Node field =
        ui::TextField("Reason (optional)", reason.binding(),
                      ui::TextFieldOptions{.title = "Reason (optional)", .minLines = 1, .maxLines = 4});
    field.textFieldStyle(ui::TextFieldStyle::roundedBorder);
    std::vector<ui::Node> items{
        title("Cancel " + detail.name + "\u2019s booking?"),
        kit::Text("They get an email saying it\u2019s cancelled, with your reason if you write one.",
                  {.style = ui::TextStyle::callout, .color = Palette::muted}),
        std::move(field)};
    ui::Node label = ui::Text(busy ? "Cancelling\u2026" : "Cancel booking");
    label.frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 32});
    ui::Node confirm = ui::Button(
        std::move(label),
        [m, id = detail.id, reason, problem, key = *key, close = close] {
            app::start(m, booking_sheet::closeUnless(m->cancel(id, *reason, key), problem, close));
        },
        ui::ButtonRole::destructive);
    confirm.buttonStyle(ui::ButtonStyle::borderedProminent).tint(kit::color(Palette::badText)).disabled(busy);
    // What the action comes to is said above the buttons, in room taken as it starts.
    items.push_back(outcomeRoom(busy, *problem));
    items.push_back(ui::HStack({SecondaryButton{.title = "Keep it", .action = close}, std::move(confirm)}));
    return sheet(std::move(items), 440);
}

} // namespace tandro
