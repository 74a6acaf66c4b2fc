/*
 * Draws the sheet that brings contacts in as customers, one screen for each phase of the import
 * model. `ImportContactsSheet::body` builds the header, reads the phase and picks one of the local
 * functions for the rest; the task it hangs on the sheet starts the model. The screens keep no
 * picks or results themselves: they read the model, and their buttons either start one of its
 * tasks or call the `close` and `openSettings` they were handed. A `ContactPickRow` writes its
 * contact's id into the model's `selected`, while the picker's main button goes by the model's
 * `addable()`. The word helpers are static and need no model or context.
 */
#include "TandroApp/customers/import_contacts_sheet.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "platform/permissions/settings_opener.hpp"
#include "ui/core/row_list.hpp"
#include "ui/symbols.hpp"

#include <algorithm>

namespace tandro {

namespace {

using Phase = ContactsImportModel::Phase;
using Fit = ContactsImportModel::Fit;

ui::Node muted(ui::Words text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

// Has the same minimum height and full width as the importing screen, so the sheet keeps its room
// while it waits.
ui::Node waiting(ui::Words words) {
    ui::Node spinner = ui::Spinner();
    spinner.controlSize(ui::ControlSize::small);
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                              {std::move(spinner), muted(std::move(words))});
    row.frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 160});
    return row;
}

// Nothing here asks for access until "Continue" is pressed: that button is what starts the model's
// `allow()`. Its closure copies the shared pointer, so the model is still there when the press
// comes after this function has returned.
ui::Node explain(const std::shared_ptr<ContactsImportModel>& m, const std::function<void()>& close) {
    ui::Node symbol = ui::SymbolImage(std::string(ui::sym::person_crop_circle_badge_plus));
    symbol.font(ui::Font::system(40)).foreground(kit::color(Palette::accentText)).accessibilityHidden();
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12},
                      {std::move(symbol),
                       kit::Text("Bring people in from your contacts", {.style = ui::TextStyle::headline}),
                       ui::Text("tandro reads the contacts on this Mac so you can pick who to "
                                "add as customers."),
                       ui::Text("Only the people you pick are added to your business, with "
                                "their name, email, phone and "
                                "company. The rest stay on this Mac."),
                       muted("Next, your Mac asks if tandro may see your contacts. You can "
                             "change this any time in Settings.",
                             ui::TextStyle::callout),
                       ui::Spacer(0),
                       ui::HStack({SecondaryButton{"Not now", std::nullopt, false, false, close},
                                   PrimaryButton{"Continue", std::nullopt, false, std::nullopt, false,
                                                 [m] { app::start(m, m->allow()); }}})});
}

// Takes no model: both buttons only run the callbacks that `body` hands in.
ui::Node denied(const std::function<void()>& close, const std::function<void()>& openSettings) {
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12},
                      {kit::Text("tandro can\u2019t see your contacts", {.style = ui::TextStyle::headline}),
                       ui::Text("To import, turn on tandro in System Settings \u203A Privacy & "
                                "Security \u203A Contacts."),
                       muted("You can still add customers one at a time.", ui::TextStyle::callout),
                       ui::HStack({SecondaryButton{"Close", std::nullopt, false, false, close},
                                   PrimaryButton{"Open Settings", std::nullopt, false, std::nullopt, false,
                                                 openSettings}})});
}

ui::Node picker(const std::shared_ptr<ContactsImportModel>& m, ui::State<bool> choosingMore) {
    std::vector<ui::Node> column;
    // The box is bound to the model's own `search`, and `shown()` below is read from the same
    // model, so its callback has nothing to add.
    column.push_back(SearchBox{"Search your contacts", ui::bind(m, &ContactsImportModel::search), [] {}});
    // With limited access the list holds only part of the address book, so the line says why
    // someone may be missing.
    if (m->access() == ContactsAccess::limited) {
        ui::Node more = ui::Button("Choose more", [choosingMore] { choosingMore.set(true); });
        more.buttonStyle(ui::ButtonStyle::borderless);
        column.push_back(
            ui::HStack({.alignment = ui::VAlign::center},
                       {muted("tandro sees only the contacts you chose.", ui::TextStyle::caption),
                        ui::Spacer(), std::move(more)}));
    }
    std::vector<ui::Node> rows;
    // Tests `contacts()` and not `shown()`, so a search that matches nobody doesn't claim that the
    // Mac has no contacts. A failed read is left out too, as it says nothing about how many there
    // are.
    if (m->contacts().empty() && !m->problem()) {
        ui::Node none = muted("No contacts on this Mac.");
        none.frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 120});
        rows.push_back(std::move(none));
    }
    for (const auto& contact : m->shown()) {
        ui::Node line = ui::Divider();
        line.foreground(kit::color(Palette::line));
        ui::Node entry = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0},
                                    {ContactPickRow{m, contact}, std::move(line)});
        // The contact's id names the entry, not its place in the list, because a search changes
        // the places: the third row may become the first.
        entry.id(contact.id);
        rows.push_back(std::move(entry));
    }
    // A failed read and its retry are said past the list's last row, in room kept for them: they come after
    // the rows are drawn and move none of them.
    std::vector<ui::Node> note;
    if (const auto& problem = m->problem()) {
        ui::Node again = ui::Button("Try again", [m] { app::start(m, m->load()); });
        again.buttonStyle(ui::ButtonStyle::bordered);
        note.push_back(keyedNote(*problem));
        note.push_back(std::move(again));
    }
    // Called on each draw, with an empty `note` when there is no problem, since the room has to be
    // there before a note needs it.
    ui::Node room = noteRoom(m->loading(), std::move(note));
    room.id("note-room");
    rows.push_back(std::move(room));
    ui::Node contacts = ui::LazyVStack(ui::VStackOptions{ui::HAlign::leading, 0}, std::move(rows));
    contacts.accessibilityTraits(ui::rowListTrait);
    ui::Node list =
        ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true, false, {}}, std::move(contacts));
    list.frame(ui::FrameSpec{.minHeight = 240, .maxHeight = ui::infinity}).testId("contacts-list");
    column.push_back(std::move(list));
    // One count drives both the title and the disabled state, so they can't disagree: 0 gives
    // "Pick who to add" on a disabled button, 3 gives "Add 3 customers" on an enabled one.
    const std::size_t n = m->addable().size();
    column.push_back(PrimaryButton{ImportContactsSheet::addTitle(n), std::nullopt, false,
                                   std::string(ui::sym::plus), n == 0,
                                   [m] { app::start(m, m->importPicked()); }});
    column.push_back(muted("People already in your customers are skipped, so no one is added twice.",
                           ui::TextStyle::caption));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(column));
}

ui::Node importing(const ContactsImportModel& m) {
    // The bar shows what is finished and the words name the one in hand: with 3 of 10 done the bar
    // stands at 0.3 and the line says "Adding 4 of 10…". Taking at least 1 as the divisor keeps a
    // total of 0 from giving 0/0, which is not a number.
    const std::int64_t progress = m.progress(), total = m.total();
    ui::Node bar = ui::ProgressBar(static_cast<double>(progress) /
                                   static_cast<double>(std::max<std::int64_t>(total, 1)));
    ui::Node column = ui::VStack({.alignment = ui::HAlign::center, .spacing = 10},
                                 {std::move(bar), muted(ImportContactsSheet::addingWords(progress, total))});
    column.frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 160});
    return column;
}

// Reports three groups, those added, those who were customers already and those that failed, and
// leaves out a group that is empty. "Done" is there in every case, so the screen can be left even
// when all three are empty.
ui::Node done(const std::shared_ptr<ContactsImportModel>& m, const std::function<void()>& close) {
    const auto& outcome = m->outcome();
    std::vector<ui::Node> column;
    if (!outcome.added.empty()) {
        ui::Node added = ui::Label(
            "Added " +
                TodayWords::plural(static_cast<std::int64_t>(outcome.added.size()), "customer", "customers") +
                ".",
            std::string(ui::sym::checkmark_circle_fill));
        added.font(ui::Font::of(ui::TextStyle::headline)).foreground(kit::color(Palette::okText));
        column.push_back(std::move(added));
    }
    if (const auto words = ImportContactsSheet::alreadyWords(outcome.already); !words.empty())
        column.push_back(muted(words));
    for (std::size_t i = 0; i < outcome.failed.size(); ++i) {
        const auto& [name, reason] = outcome.failed[i];
        ui::Node note = NoteView{Problem{name + " wasn\u2019t added.", reason, Problem::Tone::attention}};
        // Numbered by position, because two failed contacts can have the same name and would then
        // share an id.
        note.id("failed-" + std::to_string(i));
        column.push_back(std::move(note));
    }
    std::vector<ui::Node> buttons;
    // Runs the same `importPicked()` as the picker's main button; which contacts go in this time
    // is the model's decision, not this list's.
    if (!outcome.failed.empty())
        buttons.push_back(SecondaryButton{"Try them again", std::nullopt, false, false,
                                          [m] { app::start(m, m->importPicked()); }});
    buttons.push_back(PrimaryButton{"Done", std::nullopt, false, std::nullopt, false, close});
    column.push_back(ui::HStack(std::move(buttons)));
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(column));
}

} // namespace

// Takes the number that can be added, which is why zero reads as an instruction and not as "Add 0
// customers".
std::string ImportContactsSheet::addTitle(std::size_t n) {
    if (n == 0)
        return "Pick who to add";
    return "Add " + TodayWords::plural(static_cast<std::int64_t>(n), "customer", "customers");
}

// The count covers everyone while at most five names are written out. Seven names A to G begin "7
// were already customers: A, B, C, D, E" and an ellipsis stands for the other two. An empty result
// tells the done screen to leave the line out.
std::string ImportContactsSheet::alreadyWords(const std::vector<std::string>& names) {
    if (names.empty())
        return "";
    if (names.size() == 1)
        return names.front() + " was already a customer.";
    std::string words = std::to_string(names.size()) + " were already customers: ";
    for (std::size_t i = 0; i < names.size() && i < 5; ++i)
        words += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > 5)
        words += "\u2026";
    return words + ".";
}

// `progress` counts those finished, so one is added to name the one being worked on: 0 of 10 reads
// "Adding 1 of 10…". The cap at `total` keeps the last step, 10 of 10, from reading 11.
std::string ImportContactsSheet::addingWords(std::int64_t progress, std::int64_t total) {
    return "Adding " + std::to_string(std::min(progress + 1, total)) + " of " + std::to_string(total) +
           "\u2026";
}

ui::Node ContactPickRow::body(ui::Context&) const {
    const auto m = model;
    // Fit comes before picked in what follows: a contact that can't be added gets the dashed
    // circle and faint colour even if its id is in `selected`.
    const Fit fit = m->fit(contact);
    const bool picked = m->selected().contains(contact.id);
    const bool ok = fit == Fit::ok;
    ui::Node mark = ui::SymbolImage(std::string(!ok      ? ui::sym::circle_dashed
                                                : picked ? ui::sym::checkmark_circle_fill
                                                         : ui::sym::circle));
    mark.font(ui::Font::of(ui::TextStyle::title3))
        .foreground(kit::color(!ok      ? Palette::faint
                               : picked ? Palette::accent
                                        : Palette::muted))
        .accessibilityHidden();
    // The second line falls back from e-mail to the first phone, then the company, then nothing. A
    // missing e-mail and an empty one are treated alike, so a contact with only a phone and a
    // company shows the phone.
    std::string under = ContactsImportModel::email(contact).value_or("");
    if (under.empty())
        under = !contact.phones.empty() ? contact.phones.front() : contact.company.value_or("");
    ui::Node name = kit::Text(contact.name,
                              {.weight = ui::Weight::semibold, .color = ok ? Palette::ink : Palette::muted});
    name.lineLimit(1);
    ui::Node second = muted(std::move(under), ui::TextStyle::caption);
    second.lineLimit(1);
    std::vector<ui::Node> row{
        std::move(mark),
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, {std::move(name), std::move(second)}),
        ui::Spacer()};
    if (fit == Fit::known)
        row.push_back(Pill{"Already a customer", Pill::Tone::neutral});
    else if (fit == Fit::noEmail)
        row.push_back(Pill{"Needs an email", Pill::Tone::neutral});
    ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(row));
    // The content shape makes the whole rectangle take the click, including the empty stretch that
    // the spacer leaves between name and pill.
    label.padding(ui::EdgeInsets{6, 4, 6, 4})
        .frame(ui::FrameSpec{.minHeight = 44})
        .contentShape(ui::rectangle());
    // Copies the id and `ok` as they were when the row was drawn, so the press doesn't depend on
    // this row object still existing.
    ui::Node button = ui::Button(std::move(label), [m, id = contact.id, ok] {
        if (!ok)
            return;
        // A toggle in one step: `erase` returns 0 when the id wasn't in the set, and only then is
        // it inserted. Looking up and changing happen in the same mutation.
        m->selected.mutate([&](std::set<std::string>& now) {
            if (!now.erase(id))
                now.insert(id);
        });
    });
    button.buttonStyle(ui::ButtonStyle::plain)
        .disabled(!ok)
        .accessibilityElement(ui::AccessibilityChildren::combine);
    // The mark is hidden from assistive technology, so this trait is what tells a screen reader
    // that the row is picked.
    if (picked)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    if (fit == Fit::known)
        button.accessibilityHint("Already a customer");
    else if (fit == Fit::noEmail)
        button.accessibilityHint("Can\u2019t be added: a customer needs an email");
    return button;
}

ui::Node ImportContactsSheet::body(ui::Context& context) const {
    const auto m = model;
    auto choosingMore = context.state<bool>("choosingMore", false);
    // The environment key defaults to null, so a sheet shown without a desktop still draws, and
    // "Open Settings" then does nothing.
    const auto desk = context.env().get(contactsEnvironment);
    const auto openSettings = [desk] {
        if (!desk || !desk->workspace)
            return;
        // Opening is done on the workspace's queue, so the press itself doesn't wait for it. The
        // job holds its own reference to the settings and asks `canOpen` first; if the address
        // can't be opened, nothing happens.
        desk->workspace->send([settings = desk->settings] {
            const std::string address(settingsAddress);
            if (settings && settings->canOpen(address))
                settings->open(address);
        });
    };
    const Phase phase = m->phase();
    ui::Node title =
        kit::Text("Import from Contacts", {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node leave = ui::Button(phase == Phase::done ? "Done" : "Cancel", close);
    // Together with `interactiveDismissDisabled` below, this closes both ways out while customers
    // are being added. Both must test the same phase, or the sheet could be left halfway through.
    leave.cancelAction().disabled(phase == Phase::importing);
    ui::Node header =
        ui::HStack({.alignment = ui::VAlign::center}, {std::move(title), ui::Spacer(), std::move(leave)});

    // The switch has no default: a phase added later and not handled there would leave this empty
    // node under the header.
    ui::Node screen = ui::Empty();
    switch (phase) {
    case Phase::starting:
        screen = waiting("One moment\u2026");
        break;
    case Phase::loading:
        screen = waiting("Reading your contacts\u2026");
        break;
    case Phase::explain:
        screen = explain(m, close);
        break;
    case Phase::denied:
        screen = denied(close, openSettings);
        break;
    case Phase::picking:
        screen = picker(m, choosingMore);
        break;
    case Phase::importing:
        screen = importing(*m);
        break;
    case Phase::done:
        screen = done(m, close);
        break;
    }
    ui::Node sheet =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, {std::move(header), std::move(screen)});
    // The task belongs to the sheet and not to one phase's screen, so it isn't tied to a screen
    // that is swapped out as the phase moves on. It is wrapped with the model's shared pointer to
    // keep the model alive while `start()` runs.
    sheet.padding(20)
        .frame(ui::FrameSpec{.minWidth = 520, .minHeight = 480, .alignment = ui::Alignment::topLeading()})
        .interactiveDismissDisabled(phase == Phase::importing)
        .testId("import-contacts")
        .task([m] { return app::keepingAlive(m, m->start()); });
    return sheet;
}

} // namespace tandro
