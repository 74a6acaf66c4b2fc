/*
 * Builds the node trees of two sheets, one for a campaign already there and one for starting a new
 * e-mail. Both bodies draw from the shared model and start their load as the form's task, with a
 * spinner standing in until the data or, for the new e-mail, a problem arrives. What the person
 * picks lives in named context states, whose handles are copied into the button closures and
 * coroutines that run after the body has returned. A press raises `inFlight`, which disables the
 * sending buttons, and a finished action leaves through `close`.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/app/web_address.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/marketing/pages/email_page.hpp"
#include "TandroApp/marketing/pages/page_parts.hpp"
#include "TandroApp/marketing/pages/social_page.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/unicode.hpp"
#include "base/time/calendar.hpp"
#include "ui/symbols.hpp"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace tandro {

namespace {

using M = MarketingPagesModel;
using Campaign = M::Campaign;
using Detail = MarketingEmailCampaignResponse;
using Tile = MarketingEmailNewResponse::Tile;

// Model and summary are taken by value, so the coroutine's frame owns them for as long as the load
// runs. It hands nothing back: CampaignSheet::body reads the opened campaign from the model.
rt::Task<void> openCampaign(std::shared_ptr<M> model, Campaign summary) {
    auto opening = model->open(std::move(summary));
    co_await std::move(opening);
}

// One row per version, then the audience and the state. The state word comes from campaignState,
// so "held" reads "Held for a check" and an unknown status is shown capitalised.
ui::Node versionsSection(const Detail& detail) {
    std::vector<ui::Node> rows;
    for (const auto& version : detail.versions) {
        std::vector<ui::Node> lines{kit::Text(version.subject, {.weight = ui::Weight::semibold})};
        if (!version.preheader.empty())
            lines.push_back(
                kit::Text(version.preheader, {.style = ui::TextStyle::callout, .color = Palette::muted}));
        // The language is said only when there is something to tell apart: a lone "en" version
        // gets no such line, while "en" beside "fr-CA" gives EN and FR-CA.
        if (detail.versions.size() >= 2)
            lines.push_back(kit::Text(text::uppercased(version.language),
                                      {.style = ui::TextStyle::caption2, .color = Palette::muted}));
        ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2}, std::move(lines));
        // The row is identified by its language, not its position, which relies on the versions
        // having different codes.
        stack.id(version.language);
        rows.push_back(std::move(stack));
    }
    // No count leaves the row out, which is not the same as a count of zero: 0 reads "0 people", 1
    // reads "1 person".
    if (detail.people)
        rows.push_back(ui::LabeledRow("Goes to", ui::Text(*detail.people == 1
                                                              ? std::string("1 person")
                                                              : std::to_string(*detail.people) + " people")));
    rows.push_back(ui::LabeledRow("State", ui::Text(M::campaignState(detail.campaign.status.rawValue))));
    return ui::Section(std::move(rows));
}

// Lines that must be fixed come first, then those only worth a look. The caller asks for this
// section only when at least one of the lists has an entry, so the heading never stands over
// nothing.
ui::Node checksSection(const Detail::Checks& checks) {
    std::vector<ui::Node> rows;
    for (const auto& fix : checks.fix) {
        ui::Node label = ui::Label(
            ui::Text(fix),
            ui::SymbolImage(ui::sym::exclamationmark_circle_fill).foreground(kit::color(Palette::badText)));
        // The prefix keeps ids apart when the same sentence stands in both lists.
        label.id("fix:" + fix);
        rows.push_back(std::move(label));
    }
    for (const auto& look : checks.look) {
        ui::Node label =
            ui::Label(ui::Text(look), ui::SymbolImage(ui::sym::eye).foreground(kit::color(Palette::muted)));
        label.id("look:" + look);
        rows.push_back(std::move(label));
    }
    return ui::Section(ui::Text("Before it goes"), std::move(rows));
}

} // namespace

// The zone is asked for at the call, so a changed system zone counts from the next call on.
// "2025-03-04" with "09:30" gives half past nine here; "9:30" is one character short and gives
// none.
std::optional<WallTime> CampaignSheet::date(const std::string& day, const std::string& time) {
    return M::moment(day, time, TimeZone::current().identifier());
}

ui::Node CampaignSheet::body(ui::Context& context) const {
    const auto m = model;
    auto scheduling = context.state<bool>("scheduling", false);
    // This first value is not what the picker shows: the Schedule button overwrites it before the
    // picker appears.
    auto day = context.stateFrom<WallTime>("day", [&] { return context.now(); });
    // Held from the press until the operation returns, past the reload that follows it.
    auto inFlight = context.state<bool>("inFlight", false);

    std::vector<ui::Node> sections;
    const auto& opened = m->campaign.get();
    if (!opened) {
        sections.push_back(ui::Section({marketing_pages::spinner()}));
    } else {
        const Detail& detail = *opened;
        sections.push_back(versionsSection(detail));
        if (detail.checks && (!detail.checks->fix.empty() || !detail.checks->look.empty()))
            sections.push_back(checksSection(*detail.checks));

        // What may be done from here.
        std::set<std::string> allowed;
        // Actions are looked up by their raw text, so one this sheet doesn't know simply gives no
        // button.
        for (const auto& action : detail.campaign.actions)
            allowed.insert(action.rawValue);
        // Only `fix` lines block. A campaign without checks, or with three `look` lines and no
        // `fix`, can be sent.
        const bool blocked = detail.checks && !detail.checks->fix.empty();
        // busyId counts whichever campaign it names, so an action running elsewhere holds these
        // buttons too; `inFlight` covers this sheet's own press.
        const bool held = m->busyId.get().has_value() || *inFlight;
        const auto& email = m->email.get();
        // The button closures run after this body has returned, so they capture this copy and not
        // the reference `detail`.
        const std::string id = detail.campaign.id;
        std::vector<ui::Node> actions;
        // Two permissions must agree: the campaign's own actions and the page's `can.send`. While
        // the model has no e-mail page loaded, neither sending button is offered.
        if (allowed.contains("schedule") && email && email->can.send) {
            ui::Node now = ui::Button("Send now", [m, id, inFlight, close = close] {
                // Passing no moment is what makes this a send at once; "Schedule it" below passes
                // an `At` through the same call.
                marketing_pages::sendOnce(m, inFlight, m->send(id, std::nullopt), close);
            });
            now.disabled(blocked || held);
            actions.push_back(std::move(now));
            if (!*scheduling) {
                // `clock` is taken when the body is built, so the fallback counts from there:
                // built at 14:00, it suggests 15:00. `date` is static, which lets the closure do
                // without `this`.
                actions.push_back(ui::Button("Schedule\u2026", [scheduling, day, suggested = detail.suggested,
                                                                clock = context.now()] {
                    // The day is set before `scheduling` turns on, so the picker first appears
                    // with the suggested moment, or the fallback when the service's text names
                    // none.
                    day.set(
                        date(suggested.date, suggested.time).value_or(clock + std::chrono::seconds(3600)));
                    scheduling.set(true);
                }));
            } else {
                actions.push_back(ui::DatePicker(
                    "When", day.binding(),
                    ui::DatePickerOptions{.parts = ui::DateParts::both, .earliest = context.now()}));
                // `day` is captured as a state handle and read at the press, so what goes out is
                // the picker's latest value and not the one from when the button was built.
                ui::Node at = ui::Button("Schedule it", [m, id, day, inFlight, close = close] {
                    // Written as the service reads it, whatever the person's calendar or digits.
                    auto [date, time] = NewPostSheet::wallClock(*day);
                    marketing_pages::sendOnce(
                        m, inFlight, m->send(id, MarketingEmailCampaignSendBody::At{date, time}), close);
                });
                at.disabled(blocked || held);
                actions.push_back(std::move(at));
            }
        }
        // Either action leads to the same button and the same model call. It is disabled by `held`
        // but not by `blocked`: a campaign with red lines can still be stopped.
        if (allowed.contains("cancel") || allowed.contains("unschedule")) {
            ui::Node stop = ui::Button(
                "Cancel sending",
                [m, id, inFlight, close = close] {
                    // Closes whatever the outcome; a refusal stands in the page's notes.
                    marketing_pages::sendOnce(m, inFlight, marketing_pages::ran(m->cancel(id)), close);
                },
                ui::ButtonRole::destructive);
            stop.disabled(held);
            actions.push_back(std::move(stop));
        }
        // A web address that fails isWebURL gives no button at all, even when editing is allowed.
        if (allowed.contains("edit") && app::isWebURL(detail.campaign.webUrl))
            actions.push_back(WebButton{"Change it on the web", detail.campaign.webUrl});
        ui::Node footer =
            blocked ? ui::Text("Fix the red lines first. They\u2019re changed on the web.") : ui::Empty();
        sections.push_back(ui::Section(ui::Empty(), std::move(actions), std::move(footer)));
    }

    // A failed call's problem is said as the form's last section: no section above it moves as it comes.
    if (const auto& shown = m->problem.get())
        sections.push_back(ui::Section({NoteView{*shown}}));
    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    // Calling an empty std::function throws, so `close` is tested first; without one the button
    // does nothing.
    ui::Node done = ui::Button("Close", [close = close] {
        if (close)
            close();
    });
    // The title comes from the summary, which is there before the campaign has loaded. The task
    // copies the summary because it runs after this body is done.
    form.navigationTitle(summary.name)
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(done)}})
        .task([m, summary = summary] { return openCampaign(m, summary); });
    ui::Node sheet = ui::NavigationStack(std::move(form));
    sheet.frame(ui::FrameSpec{.minWidth = 460, .minHeight = 460});
    return sheet;
}

// The new e-mail sheet.

std::string NewEmailSheet::title(const Tile& tile) {
    const std::string& key = tile.key.rawValue;
    if (key == "offer")
        return "Your offer";
    if (key == "products")
        return "Your products";
    if (key == "newsletter")
        return "Monthly newsletter";
    // An unknown key lands here too, and `line` falls through the same way, so title and second
    // line still match. Keep the two chains of keys in step.
    return "Start blank";
}

std::string NewEmailSheet::line(const Tile& tile, const text::Locale& locale) {
    const std::string& key = tile.key.rawValue;
    if (key == "offer") {
        // An offer tile that carries no offer gets an empty second line, not the blank tile's
        // words.
        if (!tile.offer)
            return "";
        std::string words = tile.offer->title;
        if (tile.offer->code)
            words += " with code " + *tile.offer->code;
        // With no time given, `when` writes the date alone. Title "Spring sale", code "MAI10" and
        // an end date read "Spring sale with code MAI10, until " and that date.
        if (tile.offer->endsOn)
            words += ", until " + M::when(*tile.offer->endsOn, std::nullopt, locale);
        return words;
    }
    if (key == "products") {
        std::string words;
        // The comma goes in front of a name once there are words already: "Soap" and "Candles"
        // give "Soap, Candles", and no products give an empty line.
        for (const auto& name : tile.products)
            words += (words.empty() ? "" : ", ") + name;
        return words;
    }
    if (key == "newsletter") {
        // The range is checked before the month is narrowed to int and the date below is
        // dereferenced. A missing month, 0 or 13 gets the general wording.
        if (!tile.month || *tile.month < 1 || *tile.month > 12)
            return "What\u2019s new this month";
        // Only the month's name is printed, so year and day are mere carriers. Noon on the 15th,
        // built and formatted in UTC, can't slip into a neighbouring month: 3 gives "March" in an
        // English locale.
        static const Calendar utc("UTC");
        const auto mid = utc.date(2001, static_cast<int>(*tile.month), 15, 12);
        return "What\u2019s new this " + text::DateFormatter::fromPattern("LLLL", locale, "UTC").format(*mid);
    }
    return "Your own words, from an empty email";
}

std::string NewEmailSheet::language(const std::string& code) {
    if (code == "en")
        return "English";
    if (code == "fr-CA")
        return "French (Canada)";
    if (code == "fr-CH")
        return "French (Switzerland)";
    if (code == "de-CH")
        return "German (Switzerland)";
    // Codes match exactly; one without a name here is shown as it is, so "de" reads "de".
    return code;
}

namespace {

// The sheet's three choices as state handles, bundled so that the load can fill in the same states
// that the tiles, toggles and start button use.
struct NewEmailChoice {
    ui::State<Tile::Key> tile;
    ui::State<std::set<std::string>> languages;
    ui::State<bool> tandroWrites;
};

// Runs as the sheet's task and puts the service's defaults into the choices once they are loaded.
// If the load brings nothing, the choices stay as they were.
rt::Task<void> loadChoices(std::shared_ptr<M> model, NewEmailChoice choice) {
    auto loading = model->loadNewEmail();
    co_await std::move(loading);
    const auto& choices = model->newEmail.peek();
    if (!choices)
        co_return;
    // The first tile is preselected. The empty case has to be tested first, as front() on an empty
    // vector is undefined.
    choice.tile.set(choices->tiles.empty() ? Tile::Key(Tile::Key::blank) : choices->tiles.front().key);
    std::set<std::string> ticked;
    for (const auto& language : choices->languages)
        if (language.checked)
            ticked.insert(language.value);
    choice.languages.set(std::move(ticked));
    const auto& help = choices->tandro;
    // The same condition decides in writerSection whether the toggle is shown. Keep them alike: if
    // this were looser, a choice the person can't see or turn off would be sent as on.
    choice.tandroWrites.set(help.on && !help.used && !help.held);
}

// Creates the campaign and ends the sheet with it. When nothing was made, `close` isn't called:
// the sheet stays open with its choices for another try.
rt::Task<void> startEmail(std::shared_ptr<M> model, Tile::Key tile, std::vector<std::string> languages,
                          bool tandroWrites, ui::State<bool> inFlight,
                          std::function<void(std::optional<Campaign>)> close) {
    auto creating = model->createEmail(std::move(tile), std::move(languages), tandroWrites);
    auto made = co_await std::move(creating);
    // Cleared before the result is looked at, so a failed creation frees the start button as well.
    inFlight.set(false);
    if (made && close)
        close(std::move(made));
}

// The whole row is one button, with a radio mark in front of the title and second line.
ui::Node tileRow(const Tile& tile, bool chosen, ui::State<Tile::Key> pick, const text::Locale& locale) {
    ui::Node mark = ui::SymbolImage(chosen ? ui::sym::largecircle_fill_circle : ui::sym::circle);
    // The mark is hidden from assistive technology, which hears the choice from the selected trait
    // set below.
    mark.foreground(chosen ? ui::Paint(ui::Color(ui::role::accent)) : ui::Paint(kit::color(Palette::muted)))
        .accessibilityHidden();
    ui::Node words = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                                {kit::Text(NewEmailSheet::title(tile), {.weight = ui::Weight::semibold}),
                                 kit::Text(NewEmailSheet::line(tile, locale),
                                           {.style = ui::TextStyle::callout, .color = Palette::muted})});
    ui::Node content =
        ui::HStack({.alignment = ui::VAlign::top, .spacing = 12}, {std::move(mark), std::move(words)});
    // The row is stretched to the full width and given a rectangular shape, so a press on the
    // blank space beside the words counts too.
    content
        .frame(
            ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 44, .alignment = ui::Alignment::leading()})
        .contentShape(ui::rectangle());
    ui::Node row = ui::Button(std::move(content), [pick, key = tile.key] { pick.set(key); });
    row.buttonStyle(ui::ButtonStyle::plain).id(tile.key.rawValue);
    if (chosen)
        row.accessibilityTraits(ui::AccessibilityTrait::selected);
    return row;
}

ui::Node writerSection(const MarketingEmailNewResponse::Tandro& help, ui::State<bool> tandroWrites) {
    if (help.on && !help.used && !help.held) {
        ui::Node label = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                                    {ui::Text("tandro writes it"),
                                     kit::Text("In every language you tick. You read it over before it goes.",
                                               {.style = ui::TextStyle::caption, .color = Palette::muted})});
        ui::Node toggle = ui::Toggle(std::move(label), tandroWrites.binding());
        toggle.frame(ui::FrameSpec{.minHeight = 44});
        return ui::Section(ui::Text("Who writes it"), {std::move(toggle)});
    }
    // `used` is tested before `held`, so with both set the month's limit is the reason given. The
    // last wording is for help that is off and neither used nor held.
    const char* words = help.used
                            ? "This month\u2019s writing help is used up. It starts with template words."
                        : help.held ? "tandro\u2019s writing help is paused. It starts with template words."
                                    : "It starts with template words you change.";
    return ui::Section(ui::Text("Who writes it"), {kit::Text(words, {.color = Palette::muted})});
}

} // namespace

ui::Node NewEmailSheet::body(ui::Context& context) const {
    const auto m = model;
    NewEmailChoice choice{context.state<Tile::Key>("tile", Tile::Key(Tile::Key::blank)),
                          context.state<std::set<std::string>>("languages", {}),
                          context.state<bool>("tandroWrites", false)};
    auto inFlight = context.state<bool>("inFlight", false);
    const text::Locale locale(context.env().locale);

    std::vector<ui::Node> sections;
    const auto& problem = m->problem.get();
    if (const auto& choices = m->newEmail.get()) {
        std::vector<ui::Node> tiles;
        for (const auto& tile : choices->tiles)
            tiles.push_back(tileRow(tile, tile.key == *choice.tile, choice.tile, locale));
        sections.push_back(
            ui::Section(ui::Text("What\u2019s it about?"), std::move(tiles),
                        ui::Text("tandro uses your own records: your running offer, your products "
                                 "and this month.")));
        sections.push_back(writerSection(choices->tandro, choice.tandroWrites));
        // With a single language there is nothing to choose; what goes out is still the set that
        // loadChoices filled.
        if (choices->languages.size() >= 2) {
            std::vector<ui::Node> toggles;
            for (const auto& offered : choices->languages) {
                // The toggles share one set. Each reads whether its own code is in it and inserts
                // or erases only that code, leaving the other ticks alone.
                ui::Binding<bool> on{[languages = choice.languages, code = offered.value] {
                                         return languages->contains(code);
                                     },
                                     [languages = choice.languages, code = offered.value](bool now) {
                                         languages.update([&](std::set<std::string>& codes) {
                                             if (now)
                                                 codes.insert(code);
                                             else
                                                 codes.erase(code);
                                         });
                                     }};
                ui::Node toggle = ui::Toggle(NewEmailSheet::language(offered.value), on);
                toggle.frame(ui::FrameSpec{.minHeight = 44}).id(offered.value);
                toggles.push_back(std::move(toggle));
            }
            sections.push_back(ui::Section(ui::Text("Languages"), std::move(toggles)));
        }
        const bool writes = *choice.tandroWrites;
        const auto& busy = m->busyId.get();
        ui::Node start = ui::Button(writes ? "Write it" : "Start the draft",
                                    [m, choice, inFlight, close = close, offered = choices->languages] {
                                        // Catches a second press that arrives before the sheet has
                                        // been redrawn with the button disabled.
                                        if (*inFlight)
                                            return;
                                        std::vector<std::string> codes;
                                        // Walks the offered list and not the set, so codes go out
                                        // in the service's order: "fr-CA" then "en" stays so,
                                        // where the sorted set would put "en" first. A ticked code
                                        // that isn't offered is dropped.
                                        for (const auto& language : offered)
                                            if (choice.languages->contains(language.value))
                                                codes.push_back(language.value);
                                        inFlight.set(true);
                                        app::start(m, startEmail(m, *choice.tile, std::move(codes),
                                                                 *choice.tandroWrites, inFlight, close));
                                    });
        start.frame(ui::FrameSpec{.minHeight = 44})
            .disabled(choice.languages->empty() || busy.has_value() || *inFlight);
        std::vector<ui::Node> rows{std::move(start)};
        // Shown only while the new e-mail itself is being made with writing help; another
        // campaign's action disables the button without this line.
        if (busy && *busy == M::newEmailId && writes)
            rows.push_back(
                ui::Label(ui::Text("tandro is writing it\u2026"), ui::SymbolImage(ui::sym::sparkles))
                    .foreground(kit::color(Palette::muted)));
        sections.push_back(ui::Section(std::move(rows)));
    } else if (!problem) {
        // Only while there are neither choices nor a problem: after a failed load the note below
        // takes the spinner's place.
        sections.push_back(ui::Section({marketing_pages::spinner()}));
    }

    // A failed call's problem is said as the form's last section: no section above it moves as it comes.
    if (const auto& shown = m->problem.get())
        sections.push_back(ui::Section({NoteView{*shown}}));
    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    // Ending with nullopt tells the caller that there is no new campaign to open.
    ui::Node cancel = ui::Button("Cancel", [close = close] {
        if (close)
            close(std::nullopt);
    });
    form.navigationTitle("New email")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)}})
        .task([m, choice] { return loadChoices(m, choice); });
    ui::Node sheet = ui::NavigationStack(std::move(form));
    sheet.frame(ui::FrameSpec{.minWidth = 480, .minHeight = 520});
    return sheet;
}

} // namespace tandro
