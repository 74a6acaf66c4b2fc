/*
 * Draws the form for adding one customer and runs the add. The text fields and the
 * person-or-business picker write into one Typed state, and a change to it is what the next
 * drawing shows. Pressing Add hands a copy of the typed values and this opening's key to save,
 * which awaits the model and then either stores the problem for the sheet to show or closes it.
 * Nothing typed is cleared on failure, so the user can correct it and press Add again.
 */
#include "TandroApp/customers/add_customer_sheet.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "api/client/idempotency_key.hpp"
#include "base/text/trim.hpp"

namespace tandro {

namespace {

/// What the sheet holds while it is open.
struct Typed {
    // The company text stays here when the picker goes back to a person, so switching to business
    // again brings it back.
    std::string name, email, phone, company;
    bool business = false;
    bool operator==(const Typed&) const = default;
};

// The parameters are taken by value because the coroutine can outlast the body call that started
// it; its frame keeps the model and the texts alive across the wait.
rt::Task<void> save(std::shared_ptr<CustomersModel> model, Typed typed, std::string key,
                    ui::State<std::optional<Problem>> problem, std::function<void()> close) {
    // A company typed before switching back to "A person" is replaced with an empty text, as its
    // field is no longer on screen.
    auto adding = model->add(typed.name, typed.email, typed.phone,
                             typed.business ? typed.company : std::string(), typed.business, key);
    auto outcome = co_await std::move(adding);
    if (const auto* failed = std::get_if<Problem>(&outcome)) {
        problem.set(*failed);
        co_return;
    }
    // An empty std::function throws when called, so a sheet made without a close action must be
    // checked for here.
    if (close)
        close();
}

} // namespace

// A light gate for the Add button, not a full address check: "Ann" with "a@b" passes, while a name
// of blanks or an empty e-mail does not. The trimming serves the test alone; save passes the name
// on as typed.
bool AddCustomerSheet::valid(const std::string& name, const std::string& email) {
    return !text::trimSpacesAndTabs(name).empty() && email.find('@') != std::string::npos;
}

ui::Node AddCustomerSheet::body(ui::Context& context) const {
    const auto m = model;
    auto typed = context.state<Typed>("typed", Typed{});
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    // Every try of this opening goes under one key.
    auto key = context.state<std::string>("key", IdempotencyKey::make());

    // Makes one text field bound to one member of Typed, chosen by member pointer. The lambda may
    // hold `typed` by reference because it runs only during body, but the bindings copy the handle
    // since they are called after body has returned.
    const auto field = [&typed](std::string label, std::string Typed::*member, ui::ContentType type) {
        ui::Node made = ui::TextField(label,
                                      ui::Binding<std::string>{[typed, member] { return (*typed).*member; },
                                                               [typed, member](const std::string& value) {
                                                                   // Starts from the state as it is at the time of the
                                                                   // edit, not from `now`, so a change to one field
                                                                   // keeps what was typed in the others.
                                                                   Typed next = *typed;
                                                                   next.*member = value;
                                                                   typed.set(std::move(next));
                                                               }},
                                      ui::TextFieldOptions{.contentType = type});
        made.textFieldStyle(ui::TextFieldStyle::roundedBorder);
        return made;
    };
    // One snapshot serves the labels, the valid() check and the Add action, so what is sent is the
    // text that was checked.
    const Typed now = *typed;

    ui::Node title =
        kit::Text("Add a customer", {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node kind = ui::Picker("They are",
                               ui::Binding<bool>{[typed] { return (*typed).business; },
                                                 [typed](const bool& business) {
                                                     Typed next = *typed;
                                                     next.business = business;
                                                     typed.set(std::move(next));
                                                 }},
                               std::vector<ui::PickerChoice<bool>>{{false, "A person"}, {true, "A business"}},
                               ui::PickerStyle::segmented);
    std::vector<ui::Node> column{
        std::move(title), std::move(kind),
        field(now.business ? "Contact\u2019s name" : "Name", &Typed::name, ui::ContentType::name)};
    if (now.business)
        column.push_back(field("Business name", &Typed::company, ui::ContentType::none));
    column.push_back(field("Email", &Typed::email, ui::ContentType::emailAddress));
    column.push_back(field("Phone (optional)", &Typed::phone, ui::ContentType::none));
    column.push_back(kit::Text("Nothing is sent to them. They only get marketing if they say yes.",
                               {.style = ui::TextStyle::caption, .color = Palette::muted}));
    // What the action comes to is said above the buttons, in room taken as it starts.
    column.push_back(outcomeRoom(m->busy(), *problem));
    column.push_back(
        ui::HStack({SecondaryButton{"Cancel", std::nullopt, false, false, close},
                    PrimaryButton{"Add", std::string("Adding\u2026"), m->busy(), std::nullopt,
                                  !valid(now.name, now.email), [m, now, key = *key, problem, close = close] {
                                      app::start(m, save(m, now, key, problem, close));
                                  }}}));
    ui::Node sheet = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(column));
    sheet.padding(20).frame(ui::FrameSpec{.minWidth = 440}).testId("add-customer");
    return sheet;
}

} // namespace tandro
