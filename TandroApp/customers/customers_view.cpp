/*
 * Lays out the customers screen: title and buttons above, and below them the searchable list
 * beside the selected customer, or one of the two alone when there is little width. The model
 * holds the search, the list and the selection, so the parts meet there: the search box writes the
 * text, a task tied to that text loads the list, and a click on a row selects the customer that
 * the detail then shows. The sheets for adding and importing hang on view state of the screen
 * itself.
 */
#include "TandroApp/customers/customers_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/customers/add_customer_sheet.hpp"
#include "TandroApp/customers/customer_detail_view.hpp"
#include "TandroApp/customers/import_contacts_sheet.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "base/async/sleep.hpp"
#include "ui/core/row_list.hpp"
#include "ui/symbols.hpp"

#include <algorithm>

namespace tandro {

namespace {

using Item = CustomersModel::Item;

/// The screen's load: once the list has had an outcome, a changed search waits for 0.3 s of quiet first.
rt::Task<void> loadShown(std::shared_ptr<CustomersModel> model) {
    // The first load starts at once, so that the screen does not open with a needless pause.
    if (model->loaded.peek()) {
        auto pause = rt::sleepFor(rt::secs(0.3));
        (void)co_await std::move(pause);
    }
    // A further keystroke replaces the task during its pause, and this check ends the replaced one
    // before it asks. Typing "ann" quickly leads to one request for "ann", not to three.
    if (rt::cancelled())
        co_return;
    auto loading = model->load();
    co_await std::move(loading);
}

ui::Node importMenu(const app::WebPage& webPage, std::shared_ptr<const Browser> browser,
                    const std::function<void()>& fromContacts) {
    // Worked out here and copied into the menu entry, which then needs nothing of the view when it
    // is chosen.
    const std::string fileImport = webPage ? webPage("/customers/email-list") : std::string();
    ui::Node menu =
        ui::Menu(ui::Label("Import", ui::sym::square_and_arrow_down), [fromContacts, browser, fileImport] {
            std::vector<ui::MenuItem> items;
            // Without a source of contacts `fromContacts` is empty, and the menu offers the file
            // import alone.
            if (fromContacts)
                items.push_back(ui::MenuItem::button("From Contacts\u2026", fromContacts)
                                    .withSymbol(std::string(ui::sym::person_crop_circle)));
            items.push_back(ui::MenuItem::button("From a file, in your browser", [browser, fileImport] {
                                if (browser)
                                    browser->open(fileImport, "the page to import customers from a file");
                            }).withSymbol(std::string(ui::sym::arrow_up_forward_square)));
            return items;
        });
    menu.fixedSize().testId("customers-import");
    return menu;
}

} // namespace

std::string CustomersList::emptyWords(const std::string& search) {
    // An empty list has two meanings, and the search tells them apart: no match for the text, or
    // no customers at all.
    if (!search.empty())
        return "No one matches \u201C" + search + "\u201D.";
    return "No customers yet. They\u2019re added when they buy, book or you add them.";
}

ui::Node CustomerRow::body(ui::Context&) const {
    ui::Node name = kit::Text(customer.name, {.weight = ui::Weight::semibold, .color = Palette::ink});
    name.lineLimit(1);
    std::vector<ui::Node> top{std::move(name)};
    // The pill follows the late count and not the balance, while the amount further down follows
    // the balance alone.
    if (customer.overdueInvoices > 0)
        top.push_back(Pill{"Late", Pill::Tone::bad});
    ui::Node line = kit::Text(CustomerFormat::contact(customer),
                              {.style = ui::TextStyle::caption, .color = Palette::muted});
    // Name and contact line keep to one line each, so a long text is cut and does not make its row
    // taller.
    line.lineLimit(1);
    std::vector<ui::Node> row{
        Avatar{customer.name, 28},
        ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 2},
            {ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(top)), std::move(line)}),
        ui::Spacer(6)};
    // Someone who owes nothing gets no amount, which leaves the name more room.
    if (customer.balanceDue > 0) {
        ui::Node amount = kit::Text(MoneyWords::money(customer.balanceDue, model->currency(), model->locale),
                                    {.weight = ui::Weight::semibold, .color = Palette::ink});
        // The amount keeps its full width; when space runs short the name is cut and not the
        // money.
        amount.monospacedDigit().lineLimit(1).fixedSize();
        row.push_back(ui::VStack({.alignment = ui::HAlign::trailing, .spacing = 1},
                                 {std::move(amount), kit::Text("owed", {.style = ui::TextStyle::caption2,
                                                                        .color = Palette::muted})}));
    }
    ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(row));
    // The content shape makes the padding and the gap of the spacer react to clicks like the rest,
    // and 44 is the least height even for short texts.
    label.padding(ui::EdgeInsets{9, 12, 9, 12})
        .frame(ui::FrameSpec{.minHeight = 44})
        .background(selected ? kit::color(Palette::sel) : ui::Color("clear"), ui::rectangle())
        .contentShape(ui::rectangle());
    ui::Node button = ui::Button(std::move(label), action);
    button.buttonStyle(ui::ButtonStyle::plain).accessibilityElement(ui::AccessibilityChildren::combine);
    // The background shows the selection to the eye; the trait tells it to assistive technology.
    if (selected)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    return button;
}

ui::Node CustomersList::body(ui::Context&) const {
    const auto m = model;
    const auto& list = m->customers();
    const auto& problem = m->problem();
    std::vector<ui::Node> rows;
    // A problem is put above the customers that are still listed, since a failed load leaves the
    // old list in place. Before the first outcome `loaded` is false, so an empty list is said to
    // be loading and not to be empty.
    if (list.empty() || problem)
        rows.push_back(ListState{m->loading() || !m->loaded(), problem, emptyWords(m->search()),
                                 [m] { return app::keepingAlive(m, m->load()); }});
    const auto& chosen = m->selected();
    for (const auto& customer : list) {
        // Compared by id, because the selected customer is a copy whose figures may differ from
        // those in the row.
        const bool on = chosen && chosen->id == customer.id;
        // The handler owns a copy of the customer, so it does not depend on a list that a load may
        // replace.
        ui::Node row = CustomerRow{m, customer, on, [select = select, customer] {
                                       if (select)
                                           select(customer);
                                   }};
        ui::Node line = ui::Divider();
        line.foreground(kit::color(Palette::line));
        ui::Node entry =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {std::move(row), std::move(line)});
        // The customer's id names the entry, so a row stays tied to its person when others are
        // added above it.
        entry.id(customer.id);
        rows.push_back(std::move(entry));
    }
    // The button is there while the model has a cursor for a further page. It is disabled during a
    // request, when `loadMore` would return without asking anyway.
    if (m->next()) {
        const bool busy = m->loading();
        ui::Node more =
            ui::Button(busy ? "Loading\u2026" : "Show more", [m] { app::start(m, m->loadMore()); });
        more.buttonStyle(ui::ButtonStyle::borderless).padding(12).disabled(busy).id("show-more");
        rows.push_back(std::move(more));
    }
    ui::Node column = ui::LazyVStack(ui::VStackOptions{ui::HAlign::center, 0}, std::move(rows));
    column.accessibilityTraits(ui::rowListTrait);
    return ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, {}}, std::move(column));
}

ui::Node CustomersView::body(ui::Context& context) const {
    const auto m = model;
    auto adding = context.state<bool>("adding", false);
    // The import shows while it holds its model; each "From Contacts…" makes a new one.
    auto importing =
        context.state<std::optional<std::shared_ptr<ContactsImportModel>>>("importing", std::nullopt);
    const auto browser = context.env().get(browserEnvironment);
    const auto desk = context.env().get(contactsEnvironment);
    std::function<void()> fromContacts;
    // Both the service and its source must be there; otherwise the function stays empty and
    // `importMenu` leaves out its entry.
    if (desk && desk->source)
        fromContacts = [m, importing, source = desk->source] {
            // A new model for each import means that nothing of an earlier one is carried over. It
            // also gets the customers model and its client.
            importing.set(std::make_shared<ContactsImportModel>(source, m, m->client()));
        };

    ui::Node title = ui::Text("Customers");
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node add = PrimaryButton{.title = "Add a customer",
                                 .icon = std::string(ui::sym::plus),
                                 .action = [adding] { adding.set(true); },
                                 .shortcut = ui::KeyboardShortcut{ui::Key("n"), ui::KeyModifiers::command}};
    add.frame(ui::FrameSpec{.width = 170});
    ui::Node header = ui::HStack(
        {.alignment = ui::VAlign::center},
        {std::move(title), ui::Spacer(), importMenu(webPage, browser, fromContacts), std::move(add)});

    // `start` takes the model along with the task, so the model outlives a read that is still
    // running.
    ui::Node list = CustomersList{m, [m](const Item& customer) { app::start(m, m->select(customer)); }};
    list.frame(ui::FrameSpec{.maxHeight = ui::infinity})
        .background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12))
        .clipShape(ui::roundedRectangle(12));
    // The search box only writes the text into the model. Its last callback is empty because the
    // task at the end of this method reacts to the change.
    ui::Node column =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                   {SearchBox{"Name, email, phone or company", ui::bind(m, &CustomersModel::search), [] {}},
                    std::move(list)});
    column.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity}).id("customer-list");

    ui::Node shown = ui::Empty();
    // The same selection decides here between the customer and the invitation to pick one, and
    // further down whether there is a way back to the list.
    if (m->selected()) {
        shown = CustomerDetailView{m, sales, bookings, webPage, openInvoice};
    } else {
        shown = kit::Text("Pick a customer to see them here.", {.color = Palette::muted});
        shown.frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 200});
    }
    ui::Node detail =
        ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, {}}, std::move(shown));
    detail
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .id("customer-detail");

    // Too narrow for the list beside the open customer, the two show one at a time, the customer with its
    // way back to the list.
    std::optional<ui::Node> alone;
    if (m->selected()) {
        // Going back means selecting no one, which also clears the invoices; on the next pass
        // `alone` stays empty and a narrow screen shows the list again.
        ui::Node toList = ui::Button(ui::Label("Customers", std::string(ui::sym::chevron_left)),
                                     [m] { app::start(m, m->select(std::nullopt)); });
        toList.buttonStyle(ui::ButtonStyle::borderless)
            .accessibilityLabel("Back to the list")
            .testId("back-to-list");
        // The detail is copied here and not moved, because the wide layout below needs it too.
        alone = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, {std::move(toList), detail});
        alone->frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity}).id("customer-alone");
    }
    ui::Node content = ui::Placed([column = std::move(column), detail = std::move(detail),
                                   alone = std::move(alone)](ui::Size size) {
        constexpr double least = 340, most = 520, gap = 14, detailLeast = 380, detailEnough = 560;
        // The limit is 340 + 14 + 380 = 734. Below it one part fills the whole area: the open
        // customer if there is one, else the list.
        if (size.width < least + gap + detailLeast)
            return std::vector<ui::Placement>{{{0, 0, size.width, size.height}, alone ? *alone : column}};
        // The list takes the room the detail does not need, so that its names are cut only where there is
        // none.
        const double list = std::clamp(size.width - gap - detailEnough, least, most);
        // The detail begins after the list and the gap and takes what remains, so the three widths
        // add up to the whole.
        return std::vector<ui::Placement>{{{0, 0, list, size.height}, column},
                                          {{list + gap, 0, size.width - list - gap, size.height}, detail}};
    });
    content.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    ui::Node screen = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                                 {std::move(header), std::move(content)});
    screen.padding(24)
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::bg))
        .testId("customers-screen")
        .sheet(
            adding.binding(),
            [m, adding] {
                // The sheet gets the same model, so a customer added there appears in this list
                // and is selected.
                return ui::Node(AddCustomerSheet{m, [adding] { adding.set(false); }});
            },
            ui::SheetOptions{ui::Size{440, 480}, {}, {}, {}})
        .sheet(
            importing.binding(),
            [](const std::shared_ptr<ContactsImportModel>& made) {
                // The address of the import's model serves as the identity of its sheet. It is
                // unique while the state holds that model, which is as long as the sheet is shown.
                return std::to_string(reinterpret_cast<std::uintptr_t>(made.get()));
            },
            [importing](const std::shared_ptr<ContactsImportModel>& made) {
                // Closing empties the state, which hides the sheet and lets go of the import's
                // model.
                return ImportContactsSheet{made, [importing] { importing.set(std::nullopt); }};
            },
            ui::SheetOptions{ui::Size{520, 480}, {}, {}, {}})
        .task(m->search(), [m] { return loadShown(m); });
    return screen;
}

} // namespace tandro
