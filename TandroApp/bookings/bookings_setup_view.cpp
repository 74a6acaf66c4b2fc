/*
 * Draws the bookings setup screen and the sheets it opens, over one shared BookingsSetupModel. The
 * segmented control picks one of three lists; pressing a service or a member puts a copy of it in
 * an optional state, and the sheet bound to that state opens on the copy. Inside a sheet the
 * fields change local state only, until the confirming button hands that state to a model
 * coroutine through booking_sheet::closeUnless, along with the sheet's problem state and its close
 * callback. Removing time off needs no sheet: it runs straight from its row, and a shared count
 * keeps the note's room open until the last removal is back.
 */
#include "TandroApp/bookings/bookings_setup_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/bookings/booking_sheets.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tandro {

namespace {

using Service = BookingsSetupModel::Service;
using Member = BookingsSetupModel::Member;
using Part = BookingsSetupView::Part;

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.foreground(kit::color(Palette::line));
    return line;
}

// A row that takes clicks over its whole rectangle, without button chrome.
ui::Node clickable(ui::Node content, std::function<void()> action) {
    // The shape has to go on here, while the content is still held: the next line moves it into
    // the button.
    content.contentShape(ui::rectangle());
    ui::Node button = ui::Button(std::move(content), std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain);
    return button;
}

// The rows touch and the panel gets 0, because each row brings its own 14 points of padding while
// the dividers between them are to run from edge to edge.
ui::Node card(std::vector<ui::Node> rows) {
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 0);
}

// The second line holds the length and, where the service has a price, the amount after a dot. The
// test is for a price being there, not for its size, so a price of 0 cents still shows as an
// amount.
ui::Node serviceRow(const Service& s, const text::Locale& locale) {
    std::string facts = BookingsSetupModel::minutes(s.durationMin);
    if (s.priceCents)
        facts += " \u00b7 " + MoneyWords::money(*s.priceCents, "CAD", locale);
    ui::Node column =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                   {kit::Text(s.name, {.weight = ui::Weight::semibold, .color = Palette::ink}),
                    kit::Text(facts, {.style = ui::TextStyle::callout, .color = Palette::muted})});
    std::vector<ui::Node> parts{std::move(column), ui::Spacer()};
    // Only a service that customers can't book gets a pill; an active one goes unmarked.
    if (!s.active)
        parts.push_back(Pill{"Off", Pill::Tone::neutral});
    ui::Node chevron = ui::SymbolImage("chevron.right");
    chevron.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted));
    parts.push_back(std::move(chevron));
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center}, std::move(parts));
    row.padding(14);
    return row;
}

// Each row is keyed by its service's id, so a row keeps its identity when the list is loaded again
// in another order or with other entries.
ui::Node services(const std::shared_ptr<BookingsSetupModel>& m, ui::State<std::optional<Service>> editing,
                  const text::Locale& locale) {
    std::vector<ui::Node> rows;
    const auto& list = m->services.get();
    // Waits for the first load: before it the list is empty too, and the message would claim that
    // there are no services when nobody has asked yet.
    if (m->loaded.get() && list.empty()) {
        ui::Node empty =
            kit::Text("No services yet. Add one on the web, with its questions and who takes it.",
                      {.color = Palette::muted});
        empty.padding(14);
        rows.push_back(std::move(empty));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Service& s = list[i];
        std::vector<ui::Node> piece;
        // The divider belongs to the row below it and sits inside that row's keyed stack, so three
        // rows have two dividers and none hangs over the first.
        if (i)
            piece.push_back(divider());
        // The service is captured by value, because `s` refers into the model's list, which may
        // have been replaced by the time the row is pressed.
        piece.push_back(clickable(serviceRow(s, locale), [editing, s] { editing.set(s); }));
        ui::Node keyed = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(piece));
        keyed.id(s.id);
        rows.push_back(std::move(keyed));
    }
    return card(std::move(rows));
}

// Writes one weekday's hours as a single line. Spans of 540 to 720 and 780 to 1020 minutes come
// out as two clock ranges with a comma between them; a day without spans reads "Off" in the muted
// color.
ui::Node dayLine(const Member& member, std::int64_t d, const text::Locale& locale) {
    const auto spans = BookingsSetupModel::day(member, d);
    std::string hours;
    for (const auto& h : spans)
        hours += (hours.empty() ? "" : ", ") + BookingsSetupModel::clock(h.startMin, locale) + " \u2013 " +
                 BookingsSetupModel::clock(h.endMin, locale);
    const Palette::Named color = spans.empty() ? Palette::muted : Palette::ink;
    ui::Node name =
        kit::Text(BookingsSetupModel::weekday(d), {.style = ui::TextStyle::caption, .color = color});
    // A fixed width for the weekday makes the hours of all seven lines start at the same place.
    name.frame(ui::FrameSpec{.width = 44, .alignment = ui::Alignment::leading()});
    return ui::HStack({.alignment = ui::VAlign::center},
                      {std::move(name), kit::Text(spans.empty() ? "Off" : hours,
                                                  {.style = ui::TextStyle::caption, .color = color})});
}

// Shows a row for each team member with the whole week in it. The row is one button, and its
// "Edit" is plain text that tells what a press does, not a control of its own.
ui::Node team(const std::shared_ptr<BookingsSetupModel>& m, ui::State<std::optional<Member>> editingHours,
              const text::Locale& locale) {
    std::vector<ui::Node> rows;
    const auto& hours = m->hours.get();
    // Until the hours are there the list is simply empty and the card has no rows. The members are
    // copied, so the references taken in the loop point into this local vector.
    const std::vector<Member> members = hours ? hours->team : std::vector<Member>{};
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        std::vector<ui::Node> lines{
            kit::Text(member.name, {.weight = ui::Weight::semibold, .color = Palette::ink})};
        // Runs 1 to 6 and then 7 % 7 = 0, so day 0 comes last in the week. HoursSheet orders its
        // sections the same way.
        for (std::int64_t n = 1; n <= 7; ++n)
            lines.push_back(dayLine(member, n % 7, locale));
        ui::Node row = ui::HStack(
            {.alignment = ui::VAlign::top},
            {Avatar{member.name, 32},
             ui::VStack({.alignment = ui::HAlign::leading, .spacing = 3}, std::move(lines)), ui::Spacer(),
             kit::Text("Edit", {.style = ui::TextStyle::callout,
                                .weight = ui::Weight::semibold,
                                .color = Palette::accentText})});
        row.padding(14);
        std::vector<ui::Node> piece;
        if (i)
            piece.push_back(divider());
        // Puts a copy of the member in the state, and with it the hours as they were when this row
        // was drawn; the sheet starts from that copy.
        piece.push_back(clickable(std::move(row), [editingHours, member] { editingHours.set(member); }));
        ui::Node keyed = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(piece));
        keyed.id(member.id);
        rows.push_back(std::move(keyed));
    }
    return card(std::move(rows));
}

// The parameters are taken by value because the coroutine goes on after the press that started it
// has returned, when references to the row's data would no longer hold.
rt::Task<void> removeTimeOff(std::shared_ptr<BookingsSetupModel> model, std::string id,
                             ui::State<std::optional<Problem>> problem, ui::State<int> removing) {
    auto deleting = model->deleteTimeOff(std::move(id));
    auto outcome = co_await std::move(deleting);
    // The outcome is set before the count goes down. The other way round, the note's room could
    // close for a moment between the two and open again for a failure. An empty outcome clears the
    // note an earlier removal left.
    problem.set(std::move(outcome));
    // Reads the count afresh, after the wait, so that removals that overlap each take off their
    // own one: 2, then 1, then 0.
    removing.set(removing.get() - 1);
}

// `removing` counts the removals on their way, from the press: their outcome comes in room taken as the
// person acts.
ui::Node timeOff(const std::shared_ptr<BookingsSetupModel>& m, ui::State<bool> adding,
                 ui::State<std::optional<Problem>> problem, ui::State<int> removing,
                 const text::Locale& locale) {
    // The label is stretched to the full width before it becomes clickable, so the press works
    // right of the words as well.
    ui::Node label = ui::Label("Add time off", "plus");
    label.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold))
        .foreground(kit::color(Palette::accentText))
        .padding(14)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    std::vector<ui::Node> rows{clickable(std::move(label), [adding] { adding.set(true); })};
    // Each entry has a divider above it, the first one too, since the row that adds time off
    // always stands over it.
    for (const auto& entry : m->upcoming()) {
        const std::string date = BookingsSetupModel::date(entry.date, locale);
        ui::Node column =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                       {kit::Text(entry.who + " \u00b7 " + date,
                                  {.weight = ui::Weight::semibold, .color = Palette::ink}),
                        kit::Text(entry.words, {.style = ui::TextStyle::callout, .color = Palette::muted})});
        // The id is copied into the action, as `entry` lasts no longer than its turn of the loop.
        ui::Node remove = ui::Button(
            ui::SymbolImage("trash"),
            [m, id = entry.id, problem, removing] {
                // Counted up before the coroutine starts, so its own count down can't come first
                // and take the number below zero, even if it were to finish at once.
                removing.set(removing.get() + 1);
                app::start(m, removeTimeOff(m, id, problem, removing));
            },
            ui::ButtonRole::destructive);
        // The button shows an icon alone; the date in its label is what tells one trash button
        // from the next for a screen reader.
        remove.buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel("Remove time off on " + date);
        ui::Node row = ui::HStack({.alignment = ui::VAlign::center},
                                  {std::move(column), ui::Spacer(), std::move(remove)});
        row.padding(14);
        ui::Node keyed =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {divider(), std::move(row)});
        keyed.id(entry.id);
        rows.push_back(std::move(keyed));
    }
    return card(std::move(rows));
}

// Runs as the screen's task. With a model that has loaded before, it returns at once and the
// screen opens on the lists already held.
rt::Task<void> loadIfNeeded(std::shared_ptr<BookingsSetupModel> model) {
    if (model->loaded.peek())
        co_return;
    auto loading = model->load();
    co_await std::move(loading);
}

// The sheets' common frame: a form in a navigation container with Cancel and the confirming button.
ui::Node sheetFrame(ui::Node form, std::string title, std::function<void()> close, std::string confirm,
                    bool busy, std::function<void()> confirmAction, ui::Size least) {
    // The cancel button gets no disabled state, so the sheet can still be closed while a save is
    // on its way.
    ui::Node cancel = ui::Button("Cancel", std::move(close));
    cancel.cancelAction();
    ui::Node ok = ui::Button(busy ? "Saving\u2026" : std::move(confirm), std::move(confirmAction));
    // Off while the model is busy, so that a second press, or the default key, can't start the
    // same save twice. The sheets pass the model's own flag here, not one of their own.
    ok.defaultAction().disabled(busy);
    // The title and the toolbar belong to the form inside the navigation container, so they are
    // set before the form is moved into it.
    form.navigationTitle(std::move(title))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(ok)}});
    ui::Node stack = ui::NavigationStack(std::move(form));
    stack.frame(ui::FrameSpec{.minWidth = least.width, .minHeight = least.height});
    return stack;
}

} // namespace

// The switch has no default, which lets a compiler warn when a part is added without its title.
std::string_view BookingsSetupView::rawValue(Part part) {
    switch (part) {
    case Part::services:
        return "Services";
    case Part::hours:
        return "Hours";
    case Part::timeOff:
        return "Time off";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Services";
}

// Holds the state of the whole screen: the part shown, what each sheet is open on, and the
// removals with their last problem. Each sheet is closed by putting its state back, to nullopt or
// false, which is what the close callbacks do.
ui::Node BookingsSetupView::body(ui::Context& context) const {
    const auto m = model;
    auto part = context.state<Part>("part", opensOn);
    auto editing = context.state<std::optional<Service>>("editing", std::nullopt);
    auto editingHours = context.state<std::optional<Member>>("editingHours", std::nullopt);
    auto addingTimeOff = context.state<bool>("addingTimeOff", false);
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    auto removing = context.state<int>("removing", 0);
    const text::Locale locale(context.env().locale);

    std::vector<ui::PickerChoice<Part>> choices;
    for (Part p : parts)
        choices.push_back({p, std::string(rawValue(p))});
    ui::Node picker = ui::Picker(ui::Empty(), part.binding(), std::move(choices), ui::PickerStyle::segmented);
    picker.accessibilityLabel("Show");

    std::vector<ui::Node> items{std::move(picker)};
    // The note's room while a call that can fail is on its way (the first load, a removal from its press)
    // and while a note shows; it goes with the next success.
    const auto& shown = *problem ? *problem : m->problem.get();
    // A removal's problem goes before the model's own and hides it until a later removal succeeds
    // and empties the state. With two removals on their way the room stays until both are back,
    // whichever ends first.
    ui::Node room = outcomeRoom(!m->loaded.get() || m->loading.get() || *removing > 0, shown);
    room.id("note-room");
    items.push_back(std::move(room));
    // Only the list of the chosen part is built; changing the part builds another in the same
    // scroll view.
    ui::Node list = *part == Part::services ? services(m, editing, locale)
                    : *part == Part::hours  ? team(m, editingHours, locale)
                                            : timeOff(m, addingTimeOff, problem, removing, locale);
    ui::Node scroll = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(list));
    // Opens while `editing` holds a service, and the service's id tells one presentation from
    // another. The 420 by 320 in the options repeats the least size in ServiceSheet::body, so the
    // two change together; the same goes for the other sheets.
    scroll.sheet(
        editing.binding(), [](const Service& s) { return s.id; },
        [m, editing](const Service& s) {
            return ServiceSheet{m, s, [editing] { editing.set(std::nullopt); }};
        },
        ui::SheetOptions{ui::Size{420, 320}, {}, {}, {}});
    items.push_back(std::move(scroll));

    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(items));
    // Spreads over all the room before the background is put on, so the color covers the whole
    // screen and not just the rows. The first load hangs on this stack too.
    stack.padding(20)
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::bg))
        .task([m] { return loadIfNeeded(m); })
        .sheet(
            editingHours.binding(), [](const Member& member) { return member.id; },
            [m, editingHours](const Member& member) {
                return HoursSheet{m, member, [editingHours] { editingHours.set(std::nullopt); }};
            },
            ui::SheetOptions{ui::Size{420, 520}, {}, {}, {}});
    // Holds nothing but the stack. It gives the third sheet a node of its own, as the scroll view
    // carries the service sheet and the stack the hours sheet.
    ui::Node screen = ui::ZStack({std::move(stack)});
    screen.sheet(
        addingTimeOff.binding(),
        [m, addingTimeOff] {
            return TimeOffSheet{m, [addingTimeOff] { addingTimeOff.set(false); }};
        },
        ui::SheetOptions{ui::Size{420, 360}, {}, {}, {}});
    return screen;
}

// ---- The service sheet ----

ServiceSheet::Price ServiceSheet::price(std::string_view text) {
    // Filters first and parses after: "CA$ 12,50" keeps "12.50" and gives 1250 cents. A minus sign
    // is dropped with the other characters, so the result is never negative.
    std::string kept;
    for (char c : text) {
        const char d = c == ',' ? '.' : c;
        if ((d >= '0' && d <= '9') || d == '.')
            kept += d;
    }
    // Rules out what the parser can't read to its end: nothing kept, a point alone, or more than
    // one point, as in "1.2.3". A point at either end is fine: "5." reads as 5 and ".5" as a half.
    if (kept.empty() || kept == "." || std::count(kept.begin(), kept.end(), '.') > 1)
        return {};
    double number = 0;
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), number);
    // from_chars gives the same error for a number too large and for one too small, and leaves
    // `number` as it was, so the digits have to tell which it is.
    if (error == std::errc::result_out_of_range) {
        // Too many digits before the point for a double; below it, too small to be a cent.
        const auto whole = kept.substr(0, kept.find('.'));
        // A digit other than 0 before the point means too large. A long run of zeros after the
        // point, as in "0.000…1", has none there and counts as 0 cents. Without a point the whole
        // text is looked at.
        if (whole.find_first_not_of('0') != std::string::npos)
            return {std::nullopt, true};
        return {std::int64_t{0}, false};
    }
    if (error != std::errc{} || end != kept.data() + kept.size())
        return {};
    // Rounds to whole cents: 0.125 becomes 12.5 and then 13.
    const double cents = std::round(number * 100);
    // The bound is 2 to the 63rd, one more than the largest 64-bit value, which a double can't
    // hold exactly; hence "less than". The negated form also catches an infinite product. The cast
    // below would be undefined for either.
    if (!(cents < 9'223'372'036'854'775'808.0))
        return {std::nullopt, true};
    return {static_cast<std::int64_t>(cents), false};
}

// The inverse of price for the field: two decimals, no currency and no grouping. Where the C
// locale writes a decimal comma, price still reads the text back as the same cents. The buffer is
// ample, as the largest 64-bit amount takes about 20 characters.
std::string ServiceSheet::priceText(std::optional<std::int64_t> cents) {
    if (!cents)
        return "";
    char out[64];
    std::snprintf(out, sizeof out, "%.2f", static_cast<double>(*cents) / 100.0);
    return out;
}

namespace {

// Takes everything by value, so the save has its own copies and doesn't depend on the sheet still
// being there. It returns the problem, or nothing when the save went through.
rt::Task<std::optional<Problem>> saveService(std::shared_ptr<BookingsSetupModel> model, Service service,
                                             std::string name, std::int64_t minutes,
                                             std::optional<std::int64_t> cents, bool active) {
    auto saving = model->save(std::move(service), std::move(name), minutes, cents, active);
    co_return co_await std::move(saving);
}

} // namespace

// The fields start from the service the sheet was opened with. Nothing goes back to the model
// before Save, so Cancel has nothing to undo.
ui::Node ServiceSheet::body(ui::Context& context) const {
    const auto m = model;
    auto name = context.state<std::string>("name", service.name);
    auto minutes = context.state<std::int64_t>("minutes", service.durationMin);
    auto priceField = context.state<std::string>("price", priceText(service.priceCents));
    auto active = context.state<bool>("active", service.active);
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);

    std::vector<ui::PickerChoice<std::int64_t>> choices;
    for (std::int64_t length : lengths)
        choices.push_back({length, BookingsSetupModel::minutes(length)});
    // The renderer draws no field titles of its own: each label stands beside its field, which keeps it as
    // its name and placeholder.
    std::vector<ui::Node> rows{
        ui::LabeledRow("Name", ui::TextField("Name", name.binding(), ui::TextFieldOptions{.title = "Name"})),
        ui::Picker("How long", minutes.binding(), std::move(choices)),
        ui::LabeledRow("Price (leave empty for free)",
                       ui::TextField("Price (leave empty for free)", priceField.binding(),
                                     ui::TextFieldOptions{.title = "Price (leave empty for free)"})),
        ui::Toggle("Customers can book it", active.binding()),
    };
    if (*problem)
        rows.push_back(keyedNote(**problem));
    ui::Node form = ui::Form(std::move(rows), ui::FormStyle::grouped);
    // `service` and `close` are copied into the action by name, so that it doesn't hold on to
    // `this`; the sheet value may be gone when the button is pressed. The fields are read at the
    // press, not when the action is made.
    auto save = [m, service = service, close = close, name, minutes, priceField, active, problem] {
        const Price read = price(priceField.get());
        // The one check made before the model is called. The sheet stays open with the typed text
        // as it was, and no save is started.
        if (read.tooHigh) {
            problem.set(Problem{"That price is too high.", "", Problem::Tone::attention});
            return;
        }
        app::start(m, booking_sheet::closeUnless(
                          saveService(m, service, name.get(), minutes.get(), read.cents, active.get()),
                          problem, close));
    };
    // The title is the name the service came with; it doesn't follow what is typed into the name
    // field.
    return sheetFrame(std::move(form), service.name, close, "Save", m->busy.get(), std::move(save),
                      ui::Size{420, 320});
}

// ---- The hours sheet ----

std::vector<std::int64_t> HoursSheet::starts() {
    std::vector<std::int64_t> out;
    // Gives 96 choices, 0 to 1425. Stopping short of 1440 leaves room for the 15 minutes that a
    // span needs at least.
    for (std::int64_t m = 0; m < 1440; m += 15)
        out.push_back(m);
    return out;
}

std::vector<std::int64_t> HoursSheet::ends() {
    std::vector<std::int64_t> out;
    // Starts at 15 and includes 1440, the end of the day, so that a day can run up to midnight.
    for (std::int64_t m = 15; m <= 1440; m += 15)
        out.push_back(m);
    return out;
}

BookingsSetupModel::Week HoursSheet::weekOf(const Member& member) {
    BookingsSetupModel::Week week;
    // emplace leaves a key that is there alone, so of two spans on one weekday the first listed
    // stays. A weekday without spans gets no key, and a missing key is how the week says "not
    // working".
    for (const auto& h : member.hours)
        week.emplace(h.weekday, BookingsSetupModel::Span{h.startMin, h.endMin});
    return week;
}

// Moves the end only when it must. From 540 to 1020, a start of 600 gives 600 to 1020, while a
// start of 1020 gives 1020 to 1035. The latest start, 1425, pushes the end to 1440, which is still
// among the ends.
BookingsSetupModel::Span HoursSheet::withStart(BookingsSetupModel::Span span, std::int64_t start) {
    return {start, std::max(span.second, start + 15)};
}

// The mirror of withStart: from 540 to 1020, an end of 480 gives 465 to 480. The earliest end, 15,
// puts the start at 0.
BookingsSetupModel::Span HoursSheet::withEnd(BookingsSetupModel::Span span, std::int64_t end) {
    return {std::min(end - 15, span.first), end};
}

namespace {

std::vector<ui::PickerChoice<std::int64_t>> clockChoices(const std::vector<std::int64_t>& values,
                                                         const text::Locale& locale) {
    std::vector<ui::PickerChoice<std::int64_t>> out;
    // The end of the day, 1440, is shown as the clock time of minute 0, while the choice keeps the
    // value 1440; only the words wrap round.
    for (std::int64_t v : values)
        out.push_back({v, BookingsSetupModel::clock(v % 1440, locale)});
    return out;
}

rt::Task<std::optional<Problem>> saveWeek(std::shared_ptr<BookingsSetupModel> model, Member member,
                                          BookingsSetupModel::Week week) {
    auto saving = model->saveHours(std::move(member), std::move(week));
    co_return co_await std::move(saving);
}

} // namespace

ui::Node HoursSheet::body(ui::Context& context) const {
    const auto m = model;
    // The member's hours are just the starting value. From here on the sheet edits this copy, a
    // map from weekday to one span, and Save sends the map as a whole.
    auto week = context.stateFrom<BookingsSetupModel::Week>("week", [&] { return weekOf(member); });
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    const text::Locale locale(context.env().locale);
    const auto startChoices = clockChoices(starts(), locale);
    const auto endChoices = clockChoices(ends(), locale);

    std::vector<ui::Node> sections;
    for (std::int64_t n = 1; n <= 7; ++n) {
        const std::int64_t d = n % 7;
        // Used only while these rows are built, to see whether the day is worked. The bindings
        // below look the day up again each time, since a change of the map could leave this
        // iterator dangling.
        const auto found = week->find(d);
        // Turning the day on always starts it at 540 to 1020, that is 9:00 to 17:00. Turning it
        // off erases the entry, so hours chosen before are not there when it is turned on again.
        ui::Binding<bool> working{[week, d] { return week->contains(d); },
                                  [week, d](bool on) {
                                      week.update([&](BookingsSetupModel::Week& w) {
                                          if (on)
                                              w[d] = {540, 1020};
                                          else
                                              w.erase(d);
                                      });
                                  }};
        std::vector<ui::Node> rows{ui::Toggle("Working", working)};
        // The pickers exist only for a day that has an entry; their getters use at(), which throws
        // for a missing key.
        if (found != week->end()) {
            // The setter goes through withStart, so choosing a start past the end moves the end
            // along and the other picker shows it. The pair therefore stays at least 15 minutes
            // long after each choice.
            ui::Binding<std::int64_t> from{
                [week, d] { return week->at(d).first; },
                [week, d](std::int64_t s) {
                    week.update([&](BookingsSetupModel::Week& w) { w[d] = withStart(w[d], s); });
                }};
            ui::Binding<std::int64_t> until{
                [week, d] { return week->at(d).second; },
                [week, d](std::int64_t e) {
                    week.update([&](BookingsSetupModel::Week& w) { w[d] = withEnd(w[d], e); });
                }};
            rows.push_back(ui::Picker("From", from, startChoices));
            rows.push_back(ui::Picker("Until", until, endChoices));
        }
        ui::Node section = ui::Section(ui::Text(BookingsSetupModel::weekday(d)), std::move(rows));
        section.id("day-" + std::to_string(d));
        sections.push_back(std::move(section));
    }
    if (*problem)
        sections.push_back(ui::Section({NoteView{**problem}}));
    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    // Copies the member and the callback, as in the service sheet, and reads the week at the
    // press.
    auto save = [m, member = member, close = close, week, problem] {
        app::start(m, booking_sheet::closeUnless(saveWeek(m, member, week.get()), problem, close));
    };
    return sheetFrame(std::move(form), member.name + "\u2019s hours", close, "Save", m->busy.get(),
                      std::move(save), ui::Size{420, 520});
}

// ---- The time-off sheet ----

namespace {

// No `who` means the whole business, and no `until` means the single day `from`.
rt::Task<std::optional<Problem>> addDays(std::shared_ptr<BookingsSetupModel> model,
                                         std::optional<std::string> who, WallTime from,
                                         std::optional<WallTime> until, std::string label) {
    auto adding = model->addTimeOff(std::move(who), from, until, std::nullopt, std::move(label));
    co_return co_await std::move(adding);
}

} // namespace

ui::Node TimeOffSheet::body(ui::Context& context) const {
    const auto m = model;
    auto who = context.state<std::string>("who", "");
    auto from = context.state<WallTime>("from", context.now());
    auto until = context.state<WallTime>("until", context.now());
    auto several = context.state<bool>("several", false);
    auto label = context.state<std::string>("label", "");
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);

    std::vector<ui::PickerChoice<std::string>> people{{"", "The whole business"}};
    // Until the team's hours are there, the whole business is the only choice.
    if (const auto& hours = m->hours.get())
        for (const auto& member : hours->team)
            people.push_back({member.id, member.name});
    std::vector<ui::Node> rows{
        ui::Picker("Who", who.binding(), std::move(people)),
        ui::DatePicker(*several ? "From" : "Day", from.binding(),
                       ui::DatePickerOptions{.parts = ui::DateParts::date}),
        ui::Toggle("Several days", several.binding()),
    };
    // The second day shows only when several days are wanted, and its picker takes the first day
    // as its earliest.
    if (*several)
        rows.push_back(
            ui::DatePicker("Until", until.binding(),
                           ui::DatePickerOptions{.parts = ui::DateParts::date, .earliest = *from}));
    rows.push_back(ui::TextField("Why (only your team sees this)", label.binding(),
                                 ui::TextFieldOptions{.title = "Why (only your team sees this)"}));
    rows.push_back(kit::Text("Nobody can book then. Bookings already made stay as they are.",
                             {.style = ui::TextStyle::footnote, .color = Palette::muted}));
    if (*problem)
        rows.push_back(keyedNote(**problem));
    ui::Node form = ui::Form(std::move(rows), ui::FormStyle::grouped);
    // The days are picked in the business's zone, the one the model writes them in.
    form.environment([zone = m->timeZone().identifier()](ui::Environment& env) { env.timeZone = zone; });
    auto add = [m, close = close, who, from, until, several, label, problem] {
        std::optional<std::string> member;
        // The choice for the whole business is passed on as no member at all; any other choice is
        // a member's id.
        if (!who.get().empty())
            member = who.get();
        std::optional<WallTime> last;
        // The toggle decides, not the date: `until` keeps its value while its picker is hidden,
        // and a day picked before the toggle went off must not be sent.
        if (several.get())
            last = until.get();
        app::start(
            m, booking_sheet::closeUnless(addDays(m, member, from.get(), last, label.get()), problem, close));
    };
    return sheetFrame(std::move(form), "Time off", close, "Add", m->busy.get(), std::move(add),
                      ui::Size{420, 360});
}

} // namespace tandro
