/*
 * Draws two forms for social posts: one changes the words of an existing post, the other writes a
 * new one. Both keep what is typed in the context's state and, on a press, hand an operation of
 * the model to sendOnce together with their own flag and close function. The new-post form gathers
 * its input only at the press, turning a picked moment into a date and a time and the picked
 * accounts into a list of ids. A problem held by the model is drawn inside the open form.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/pages/page_parts.hpp"
#include "TandroApp/marketing/pages/social_page.hpp"
#include "base/async/clock.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/trim.hpp"

#include <set>
#include <utility>
#include <vector>

namespace tandro {

namespace {

using M = MarketingPagesModel;
using Post = M::Post;
using Intent = MarketingSocialPostNewBody::Intent;

// A failed call's problem is said as the form's last section: no section above it moves as it comes.
void addProblem(std::vector<ui::Node>& sections, const M& m) {
    if (const auto& problem = m.problem.get())
        sections.push_back(ui::Section({NoteView{*problem}}));
}

} // namespace

ui::Node EditPostSheet::body(ui::Context& context) const {
    const auto m = model;
    auto text = context.state<std::string>("text", "");
    auto inFlight = context.state<bool>("inFlight", false);
    const text::Locale locale(context.env().locale);

    std::vector<ui::Node> sections;
    ui::Node editor = ui::TextField("What the post says", text.binding(),
                                    ui::TextFieldOptions{.minLines = 8, .maxLines = 24});
    editor.frame(ui::FrameSpec{.minHeight = 180});
    sections.push_back(ui::Section(ui::Empty(), {std::move(editor)},
                                   ui::Text("Goes out " + M::when(post.date, post.time, locale) +
                                            ". Photos and the day are changed on the web.")));
    addProblem(sections, *m);
    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    ui::Node cancel = ui::Button("Cancel", [close = close] {
        if (close)
            close();
    });
    ui::Node save = ui::Button("Save", [m, post = post, text, inFlight, close = close] {
        // The text is read at the press, not when the button is built. The two nullopts leave the
        // date and time unset in the body that edit sends, so only the words can change here.
        marketing_pages::sendOnce(m, inFlight, m->edit(post, *text, std::nullopt, std::nullopt), close);
    });
    // Work on any item of the model blocks saving, not just work on this post. Text of nothing but
    // spaces and line breaks trims to nothing and counts as empty.
    save.disabled(m->busyId.get().has_value() || *inFlight || text::trimWhitespaceAndNewlines(*text).empty());
    // The text state starts empty, so the post's own words are put into the editor when the form
    // appears.
    form.navigationTitle("Change the post")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(save)}})
        .onAppear([text, words = post.text] { text.set(words); });
    ui::Node sheet = ui::NavigationStack(std::move(form));
    sheet.frame(ui::FrameSpec{.minWidth = 460, .minHeight = 380});
    return sheet;
}

// Splits a moment into the day and the clock time of the current time zone. The zone is read once
// for both halves, so they can't come from different zones, and the POSIX locale keeps the layout
// the same in every user language: five past four in the afternoon gives "16:05".
std::pair<std::string, std::string> NewPostSheet::wallClock(WallTime moment) {
    const std::string zone = TimeZone::current().identifier();
    const auto day = text::DateFormatter::fromPattern("yyyy-MM-dd", text::Locale::posix(), zone);
    const auto clock = text::DateFormatter::fromPattern("HH:mm", text::Locale::posix(), zone);
    return {day.format(moment), clock.format(moment)};
}

namespace {

/// What the sheet sends, read when a button is pressed.
struct NewPostInput {
    std::string text;
    std::string link;
    std::vector<std::string> accountIds;
    M::PostWhen when;
    Intent intent;
};

// The toggle keeps no state of its own: it shows whether the account's id is in the shared set and
// adds or removes that id when switched.
ui::Node accountToggle(const MarketingSocialPostsResponse::Account& account,
                       ui::State<std::set<std::string>> picked) {
    std::string line = M::network(account.network);
    // An account without a handle shows its network alone, with no dot after it.
    if (account.handle)
        line += " \u00B7 " + *account.handle;
    ui::Node label =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                   {ui::Text(account.name),
                    kit::Text(std::move(line), {.style = ui::TextStyle::caption, .color = Palette::muted})});
    // Both closures copy the id, because they are called after this function has returned and must
    // not depend on the `account` reference.
    ui::Binding<bool> on{[picked, id = account.id] { return picked->contains(id); },
                         [picked, id = account.id](bool now) {
                             picked.update([&](std::set<std::string>& ids) {
                                 if (now)
                                     ids.insert(id);
                                 else
                                     ids.erase(id);
                             });
                         }};
    ui::Node toggle = ui::Toggle(std::move(label), on);
    toggle.frame(ui::FrameSpec{.minHeight = 44}).id(account.id);
    return toggle;
}

} // namespace

ui::Node NewPostSheet::body(ui::Context& context) const {
    const auto m = model;
    auto text = context.state<std::string>("text", "");
    auto link = context.state<std::string>("link", "");
    auto picked = context.state<std::set<std::string>>("picked", {});
    auto when = context.state<When>("when", When::next);
    // Starts one hour ahead: a sheet opened at 10:20 offers 11:20 once a day and time is asked
    // for.
    auto day = context.stateFrom<WallTime>("day", [&] { return context.now() + std::chrono::seconds(3600); });
    auto inFlight = context.state<bool>("inFlight", false);
    // The condition shared by both sending buttons. The check for a picked account is added to the
    // main button only, so a draft can be saved with no account chosen.
    const bool ready = !text::trimWhitespaceAndNewlines(*text).empty() && !m->busyId.get() && !*inFlight;

    std::vector<ui::Node> sections;
    ui::Node editor = ui::TextField("", text.binding(), ui::TextFieldOptions{.minLines = 7, .maxLines = 24});
    editor.frame(ui::FrameSpec{.minHeight = 160}).accessibilityLabel("What the post says");
    ui::Node linkField =
        ui::TextField("Link (optional)", link.binding(),
                      ui::TextFieldOptions{.title = "Link (optional)", .autocorrect = false});
    sections.push_back(ui::Section(ui::Text("What it says"), {std::move(editor), std::move(linkField)}));

    std::vector<ui::Node> accounts;
    if (social.accounts.empty())
        accounts.push_back(
            kit::Text("Connect an account on the web to post to first.", {.color = Palette::muted}));
    for (const auto& account : social.accounts)
        accounts.push_back(accountToggle(account, picked));
    sections.push_back(ui::Section(ui::Text("Post to"), std::move(accounts)));

    std::vector<ui::Node> timing{
        ui::Picker("When", when.binding(),
                   std::vector<ui::PickerChoice<When>>{{When::next, "Next posting time"},
                                                       {When::at, "Pick a day and time"}})};
    // The date picker is there only while a day and time is asked for. Going back to the next
    // posting time leaves `day` as it was, and the press then ignores it.
    if (*when == When::at)
        timing.push_back(
            ui::DatePicker("Day and time", day.binding(),
                           ui::DatePickerOptions{.parts = ui::DateParts::both, .earliest = context.now()}));
    // With 12 posts used and a limit of 30 this reads "12 of 30 posts this month on your plan.";
    // without a limit the footer is empty.
    ui::Node footer = social.limit
                          ? ui::Text(std::to_string(social.used) + " of " + std::to_string(*social.limit) +
                                     " posts this month on your plan.")
                          : ui::Empty();
    sections.push_back(ui::Section(ui::Empty(), std::move(timing), std::move(footer)));

    const bool publish = social.can.publish;
    // One handler serves all three intents. It holds a copy of the social answer, so the accounts
    // it walks are those the form was drawn with, while the states are read at the press.
    const auto press = [m, social = social, text, link, picked, when, day, inFlight,
                        close = close](Intent intent) {
        // sendOnce checks the flag too; checking here returns before the input is gathered and the
        // newPost task is created.
        if (*inFlight)
            return;
        NewPostInput input{*text, *link, {}, M::PostWhen::next(), std::move(intent)};
        if (*when == When::at) {
            auto [date, time] = wallClock(*day);
            input.when = M::PostWhen::at(std::move(date), std::move(time));
        }
        // Walks the accounts rather than the set, so the ids go out in the order shown instead of
        // sorted, and a picked id that matches no account is left out. With accounts "b" and "a"
        // both picked, the list is "b", "a".
        for (const auto& account : social.accounts)
            if (picked->contains(account.id))
                input.accountIds.push_back(account.id);
        // The link goes on as typed, even when empty: newPost trims it and drops an empty one.
        marketing_pages::sendOnce(m, inFlight,
                                  m->newPost(std::move(input.text), std::move(input.link),
                                             std::move(input.accountIds), std::move(input.when),
                                             std::move(input.intent)),
                                  close);
    };
    // Someone who can't publish gets the same button with another label and intent: the post goes
    // for approval instead of being scheduled.
    ui::Node main = ui::Button(publish ? "Schedule" : "Send for approval", [press, publish] {
        press(publish ? Intent(Intent::schedule) : Intent(Intent::approval));
    });
    main.frame(ui::FrameSpec{.minHeight = 44}).disabled(!ready || picked->empty());
    ui::Node draft = ui::Button("Save as a draft", [press] { press(Intent(Intent::draft)); });
    draft.frame(ui::FrameSpec{.minHeight = 44}).disabled(!ready);
    sections.push_back(ui::Section({std::move(main), std::move(draft)}));

    addProblem(sections, *m);
    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    ui::Node cancel = ui::Button("Cancel", [close = close] {
        if (close)
            close();
    });
    // Accounts in these two states are picked from the start; an account in another state stays
    // off until the user switches it on.
    std::vector<std::string> defaults;
    for (const auto& account : social.accounts)
        if (account.state == "working" || account.state == "ends_soon")
            defaults.push_back(account.id);
    // The defaults fill only an empty selection, so a choice already made survives the form
    // appearing again. When no account qualifies, the set stays empty and the main button stays
    // off until one is picked.
    form.navigationTitle("New post")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)}})
        .onAppear([picked, defaults] {
            if (picked->empty())
                picked.set(std::set<std::string>(defaults.begin(), defaults.end()));
        });
    ui::Node sheet = ui::NavigationStack(std::move(form));
    sheet.frame(ui::FrameSpec{.minWidth = 480, .minHeight = 560});
    return sheet;
}

} // namespace tandro
