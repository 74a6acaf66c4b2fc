/*
 * Draws a strip of days above a grid of free times and refills the grid whenever the service or
 * the day changes. The body ties its fetch to a key made of those two, and the retry button runs
 * the same closure. Overlapping fetches share a counter held in view state, and a fetch that is no
 * longer the newest ends without writing its answer. The time tapped in the grid goes out through
 * the caller's binding, which each fetch clears as it starts.
 */
#include "TandroApp/bookings/slot_picker.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/bookings/booking_format.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/time/calendar.hpp"

#include <chrono>
#include <cstdint>
#include <utility>

namespace tandro {

namespace {

using Slot = BookingsModel::Slot;

// What the picker shows of its fetches; `latest` numbers them, so that only the newest one lands.
struct Shown {
    ui::State<std::vector<Slot>> slots;
    ui::State<bool> loading;
    ui::State<std::optional<Problem>> problem;
    ui::State<std::shared_ptr<std::uint64_t>> latest;
};

rt::Task<void> fetch(std::shared_ptr<BookingsModel> model, std::optional<std::string> typeId, WallTime day,
                     std::optional<std::string> moving, ui::Binding<std::optional<Slot>> chosen,
                     Shown shown) {
    // The counter sits behind a shared pointer, so this raises the very number that earlier
    // fetches will read when they resume. If fetch 1 is waiting and fetch 2 starts, fetch 1 wakes
    // to find 2, returns, and leaves the loading flag for fetch 2 to clear.
    const std::uint64_t mine = ++*shown.latest.get();
    shown.loading.set(true);
    // Cleared before the request goes out, because the old choice may not be among the times that
    // come back.
    chosen.set(std::nullopt);
    auto asking = model->slots(std::move(typeId), day, std::move(moving));
    auto answer = co_await std::move(asking);
    // A fetch for another day or service (or a later "Try again") has started since: its answer is the one
    // to show, whichever of the two ends first.
    if (*shown.latest.get() != mine)
        co_return;
    // The problem is written on success too, which wipes one left by an earlier failure. Loading
    // goes off last: the body tests it first, so the list and the problem are both in place before
    // either can be drawn.
    shown.slots.set(std::move(answer.slots));
    shown.problem.set(std::move(answer.problem));
    shown.loading.set(false);
}

// Chosen: on the accent fill; else on the third fill.
ui::Node chip(ui::Node label, bool chosen, double radius, std::function<void()> action) {
    label.foreground(kit::color(chosen ? Palette::onAccent : Palette::ink))
        .background(kit::color(chosen ? Palette::accentFill : Palette::fill3), ui::roundedRectangle(radius))
        .contentShape(ui::roundedRectangle(radius));
    ui::Node button = ui::Button(std::move(label), std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain);
    if (chosen)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    return button;
}

ui::Node strip(const BookingsModel& model, ui::State<WallTime> day) {
    const Calendar& cal = model.timeZone.get().calendar();
    std::vector<ui::Node> buttons;
    for (const WallTime d : SlotPicker::days(model)) {
        ui::Node label = ui::VStack(
            {.alignment = ui::HAlign::center, .spacing = 2},
            {kit::Text(BookingFormat::pattern(d, "EEE", model), {.style = ui::TextStyle::caption2}),
             kit::Text(BookingFormat::pattern(d, "d", model),
                       {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold})});
        // The 44-point height must agree with the height given to the whole row below.
        label.frame(ui::FrameSpec{.width = 44, .height = 44});
        // Compared by calendar day, not by instant: the selected day starts as the current moment,
        // say 14:20, while the strip holds starts of days. Plain equality would leave today
        // unmarked until it was tapped.
        ui::Node button = chip(std::move(label), cal.isSameDay(d, day.get()), 10, [day, d] { day.set(d); });
        button.id(std::to_string(d.time_since_epoch().count()));
        buttons.push_back(std::move(button));
    }
    ui::Node row =
        ui::ScrollView(ui::ScrollOptions{.axes = ui::Axis::horizontal, .showsIndicators = false},
                       ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(buttons)));
    // As tall as its days: a scroll view would take all the height it is offered.
    row.frame(ui::FrameSpec{.height = 44});
    return row;
}

ui::Node times(const BookingsModel& model, const std::vector<Slot>& slots,
               const ui::Binding<std::optional<Slot>>& chosen) {
    // With nothing chosen this is an empty optional, which equals no slot, so no cell is marked.
    const auto current = chosen.get();
    std::vector<ui::Node> cells;
    for (const Slot& slot : slots) {
        ui::Node label = kit::Text(BookingFormat::time(BookingsModel::date(slot), model),
                                   {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold});
        label.monospacedDigit().frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 32});
        ui::Node cell = chip(std::move(label), current == slot, 8, [chosen, slot] { chosen.set(slot); });
        // The start alone may not tell two slots apart, so the hosts join the identity: a start
        // "S" with hosts "a" and "b" becomes "S|a|b".
        std::string key = slot.start;
        for (const auto& host : slot.hostIds)
            key += "|" + host;
        cell.id(std::move(key));
        cells.push_back(std::move(cell));
    }
    return ui::AdaptiveGrid({.minimum = 84, .spacing = 6, .rowSpacing = 6}, std::move(cells));
}

} // namespace

// Steps through the zone's calendar instead of adding 24 hours at a time. If the start of today
// can't be found, the current moment stands in, and a day the calendar can't produce is left out,
// so the result can hold fewer than 14.
std::vector<WallTime> SlotPicker::days(const BookingsModel& model) {
    const Calendar& cal = model.timeZone.get().calendar();
    const WallTime now = model.clock();
    const WallTime today = cal.startOfDay(now).value_or(now);
    std::vector<WallTime> out;
    for (int i = 0; i < 14; ++i)
        if (auto d = cal.addingDays(today, i))
            out.push_back(*d);
    return out;
}

// The day is floored to whole seconds: 86,400 seconds after the epoch with no service gives
// "-|86400". Tapping today's button changes the day from the current moment to midnight, so that
// also makes a new key.
std::string SlotPicker::fetchKey(const std::optional<std::string>& typeId, WallTime day) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(day).time_since_epoch().count();
    return (typeId ? *typeId : std::string("-")) + "|" + std::to_string(seconds);
}

ui::Node SlotPicker::body(ui::Context& context) const {
    const auto m = model;
    auto day = context.stateFrom<WallTime>("day", [m] { return m->clock(); });
    const Shown shown{context.state<std::vector<Slot>>("slots", {}), context.state<bool>("loading", false),
                      context.state<std::optional<Problem>>("problem", std::nullopt),
                      context.stateFrom<std::shared_ptr<std::uint64_t>>(
                          "latest", [] { return std::make_shared<std::uint64_t>(0); })};
    // Everything is captured by value, so a run started later doesn't depend on this picker object
    // still existing.
    const auto refetch = [m, typeId = typeId, day = *day, moving = moving, chosen = chosen, shown] {
        return fetch(m, typeId, day, moving, chosen, shown);
    };

    // The fetch follows the person's choice of service or day: while it runs it keeps the room its failure
    // and "Try again" would take, so that the fields under the picker stay where they are if it fails.
    ui::Node content = ui::Empty();
    // Loading is tested first because a fetch doesn't clear the old times or the old problem when
    // it starts; both stay in state, hidden behind the spinner.
    if (*shown.loading) {
        ui::Node spinner = ui::Spinner();
        spinner.frame(ui::FrameSpec{.maxWidth = ui::infinity});
        content = noteRoom(true, {std::move(spinner)});
    } else if (*shown.problem) {
        ui::Node retry = ui::Button("Try again", [m, refetch] { app::start(m, refetch()); });
        retry.buttonStyle(ui::ButtonStyle::bordered);
        content = noteRoom(false, {NoteView{**shown.problem}, std::move(retry)});
    } else if (!shown.slots->empty()) {
        content = times(*m, *shown.slots, chosen);
    } else {
        content = kit::Text("No free times that day.", {.color = Palette::muted});
    }
    ui::Node picker =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, {strip(*m, day), std::move(content)});
    // The task hangs on the outer stack, which is there in every branch, and not on the content
    // that is swapped while the fetch runs.
    picker.task(fetchKey(typeId, *day), refetch);
    return picker;
}

} // namespace tandro
