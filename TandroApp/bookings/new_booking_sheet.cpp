/*
 * Builds the sheet that books a customer into a free time and hands the filled-in values to the
 * model's create. The body keeps the entries in state handles and passes them to small builder
 * functions, whose controls write back through bindings, so the picker, the fields and the book
 * action share the same values. A task attached to the sheet loads the services if needed and
 * fills in a service when none is chosen. The book action passes create's task on with the problem
 * state and the close callback.
 */
#include "TandroApp/bookings/new_booking_sheet.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/bookings/booking_format.hpp"
#include "TandroApp/bookings/booking_sheets.hpp"
#include "TandroApp/bookings/slot_picker.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "base/text/trim.hpp"

#include <utility>
#include <vector>

namespace tandro {

namespace {

using Slot = BookingsModel::Slot;
using Customer = CustomersResponse::Item;

// On opening: services loaded unless a load is already under way, then the first one chosen.
rt::Task<void> chooseFirstService(std::shared_ptr<BookingsModel> m, ui::State<std::string> typeId) {
    if (m->services.peek().empty() && !m->loading.peek()) {
        auto loading = m->load();
        co_await std::move(loading);
    }
    // A choice already made is kept. The list is checked again because a load can leave it empty,
    // and front() on an empty list is undefined.
    if (typeId.get().empty() && !m->services.peek().empty())
        typeId.set(m->services.peek().front().id);
}

// The model is taken by value so that the coroutine's own copy keeps it alive across the await.
rt::Task<void> reload(std::shared_ptr<BookingsModel> m) {
    auto loading = m->load();
    co_await std::move(loading);
}

ui::Node services(const std::shared_ptr<BookingsModel>& m, ui::State<std::string> typeId,
                  ui::State<std::optional<Slot>> slot) {
    const auto& list = m->services.get();
    // Without services this state replaces both the picker and the free times, so no slot can be
    // chosen. Not yet loaded counts as loading, which keeps an unfinished first load apart from a
    // list that is really empty.
    if (list.empty())
        return ListState{.loading = m->loading.get() || !m->loaded.get(),
                         .problem = m->problem.get(),
                         .empty = "No services to book yet. Add one in Bookings on the web.",
                         .retry = [m] { return reload(m); }};
    std::vector<ui::PickerChoice<std::string>> choices;
    // The cast drops a fraction and the decimals to_string would print: a 45 minute service named
    // Cut reads "Cut · 45 min".
    for (const auto& s : list)
        choices.push_back(
            {s.id, s.name + " \u00b7 " + std::to_string(static_cast<long long>(s.durationMin)) + " min"});
    ui::Node picker = ui::Picker("Service", typeId.binding(), std::move(choices));
    // An empty id becomes nullopt, so the slot picker is given no service instead of a blank one.
    std::optional<std::string> service;
    if (!typeId->empty())
        service = *typeId;
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                      {std::move(picker), SlotPicker{m, std::move(service), std::nullopt, slot.binding()}});
}

ui::Node customerRow(const Customer& customer) {
    std::vector<ui::Node> lines{kit::Text(customer.name, {.weight = ui::Weight::semibold})};
    if (customer.email)
        lines.push_back(
            kit::Text(*customer.email, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node row =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                   {Avatar{customer.name, 32},
                    ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, std::move(lines))});
    // The name and email are read out by assistive technology as one element.
    row.accessibilityElement(ui::AccessibilityChildren::combine);
    return row;
}

// The placeholder is also passed as the title, so the two always carry the same words.
ui::Node field(ui::Words placeholder, ui::State<std::string> text, ui::ContentType type, int maxLines = 1) {
    ui::Node f =
        ui::TextField(placeholder, text.binding(),
                      ui::TextFieldOptions{.title = placeholder, .maxLines = maxLines, .contentType = type});
    f.textFieldStyle(ui::TextFieldStyle::roundedBorder);
    return f;
}

} // namespace

// A given customer makes the typed name and email irrelevant. Otherwise the name must hold more
// than spaces and tabs and the email must contain an @: "Ana" with "ana@b" passes, "  " with the
// same email does not.
bool NewBookingSheet::valid(const std::string& typeId, bool slotChosen,
                            const std::optional<Customer>& customer, const std::string& name,
                            const std::string& email) {
    if (typeId.empty() || !slotChosen)
        return false;
    return customer || (!text::trimSpacesAndTabs(name).empty() && email.find('@') != std::string::npos);
}

std::string NewBookingSheet::bookTitle(const std::optional<Slot>& slot, const BookingsModel& model) {
    if (!slot)
        return "Book";
    return "Book " + BookingFormat::time(BookingsModel::date(*slot), model);
}

// The width matches the 480 that body passes to booking_sheet::sheet, so change both together.
ui::SheetOptions NewBookingSheet::options() {
    return ui::SheetOptions{ui::Size{480, 560}, {}, {}, {}};
}

ui::Node NewBookingSheet::body(ui::Context& context) const {
    const auto m = model;
    // With the services known the first one is chosen from the start, so that the free times are first
    // asked for it rather than for no service; otherwise the opening task chooses it once they are loaded.
    auto typeId = context.stateFrom<std::string>("typeId", [m] {
        const auto& list = m->services.peek();
        return list.empty() ? std::string() : list.front().id;
    });
    auto slot = context.state<std::optional<Slot>>("slot", std::nullopt);
    auto name = context.state<std::string>("name", "");
    auto email = context.state<std::string>("email", "");
    auto note = context.state<std::string>("note", "");
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    // Kept in state, so redrawing does not make a new key and pressing again after a failure
    // passes create the same one.
    const auto key = context.stateFrom<std::string>("key", [] { return booking_sheet::newKey(); });

    std::vector<ui::Node> items{booking_sheet::title(customer ? "Book " + customer->name : "New booking"),
                                services(m, typeId, slot)};
    if (customer) {
        items.push_back(customerRow(*customer));
    } else {
        items.push_back(field("Customer\u2019s name", name, ui::ContentType::name));
        items.push_back(field("Their email", email, ui::ContentType::emailAddress));
    }
    items.push_back(field("Note (optional)", note, ui::ContentType::none, 3));
    items.push_back(kit::Text("They get the confirmation email, as when they book themselves.",
                              {.style = ui::TextStyle::caption, .color = Palette::muted}));
    // Stays nullopt for a typed-in customer. For a given one the name and email fields are not
    // shown, so create gets those two as empty strings together with this id.
    std::optional<std::string> customerId;
    if (customer)
        customerId = customer->id;
    // The state handles are captured, not their contents, so the entries are read when the button
    // is pressed; the key, customer id and close callback are copied now.
    const auto book = [m, typeId, slot, name, email, note, customerId, problem, key = *key, close = close] {
        // Guards the double dereference below, which is undefined without a chosen slot.
        if (!*slot)
            return;
        app::start(m, booking_sheet::closeUnless(
                          m->create(*typeId, **slot, *name, *email, *note, customerId, key), problem, close));
    };
    // What the action comes to is said above the buttons, in room taken as it starts.
    items.push_back(outcomeRoom(m->busy.get(), *problem));
    items.push_back(
        ui::HStack({SecondaryButton{.title = "Cancel", .action = close},
                    PrimaryButton{.title = bookTitle(*slot, *m),
                                  .busyTitle = "Booking\u2026",
                                  .busy = m->busy.get(),
                                  .disabled = !valid(*typeId, slot->has_value(), customer, *name, *email),
                                  .action = book}}));
    ui::Node sheet = booking_sheet::sheet(std::move(items), 480);
    sheet.task([m, typeId] { return chooseFirstService(m, typeId); });
    return sheet;
}

// The builder owns its model and customer and copies them into each sheet, so it can run again
// when the sheet is reopened. Closing clears the same flag that presents it.
ui::Node& presentingNewBooking(ui::Node& content, ui::State<bool> shown, std::shared_ptr<BookingsModel> model,
                               std::optional<Customer> customer) {
    return content.sheet(
        shown.binding(),
        [model = std::move(model), customer = std::move(customer), shown]() -> ui::Node {
            return NewBookingSheet{model, customer, [shown] { shown.set(false); }};
        },
        NewBookingSheet::options());
}

} // namespace tandro
