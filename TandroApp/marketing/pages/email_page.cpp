/*
 * Shows the email campaigns as a list, with one sheet for an existing campaign and another for
 * starting a new one. The data lives in the shared MarketingPagesModel, while the page keeps two
 * pieces of view state, `opened` and `starting`, that decide which sheet is up. Buttons set that
 * state, and the sheets reset it through the callbacks they are given. A newly made campaign
 * passes from the second sheet to the first by way of `opened`.
 */
#include "TandroApp/marketing/pages/email_page.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/pages/page_notes.hpp"
#include "TandroApp/marketing/pages/page_parts.hpp"
#include "base/async/executor.hpp"
#include "base/async/spawn.hpp"
#include "core/app_info.hpp"
#include "ui/symbols.hpp"

#include <utility>
#include <vector>

namespace tandro {

namespace {

using M = MarketingPagesModel;
using Campaign = M::Campaign;

// Takes the pointer by value so the coroutine keeps the model alive until the load ends, even if
// the page has gone by then.
rt::Task<void> loadEmail(std::shared_ptr<M> model) {
    auto loading = model->loadEmail();
    co_await std::move(loading);
}

/// The row of one campaign, the label of its button.
ui::Node row(const Campaign& c, const text::Locale& locale) {
    ui::Node name = kit::Text(c.name, {.weight = ui::Weight::semibold});
    name.lineLimit(1);
    std::vector<ui::Node> lines{
        ui::HStack({.alignment = ui::VAlign::center},
                   {std::move(name), ui::Spacer(),
                    kit::Text(M::campaignState(c.status.rawValue), {.style = ui::TextStyle::caption,
                                                                    .weight = ui::Weight::semibold,
                                                                    .color = Palette::muted})})};
    if (c.subject) {
        ui::Node subject = kit::Text(*c.subject, {.style = ui::TextStyle::callout});
        subject.lineLimit(1);
        lines.push_back(std::move(subject));
    }
    // Numbers win over the schedule, and a campaign with neither gets no third line. With 40 sent
    // of 50, 5 clicks and 1 unsubscribed it reads "Sent to 40 of 50 · 5 clicked · 1 left the
    // list".
    std::optional<std::string> third;
    if (const auto& n = c.numbers)
        third = "Sent to " + std::to_string(n->sent) + " of " + std::to_string(n->total) + " \u00B7 " +
                std::to_string(n->clicked) + " clicked \u00B7 " + std::to_string(n->unsubscribed) +
                " left the list";
    else if (c.status.rawValue == "scheduled")
        third = "Goes out " + M::when(c.date, c.time, locale);
    if (third)
        lines.push_back(kit::Text(*third, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 4}, std::move(lines));
    // Stretches the label over the full width with its text at the leading edge, so the button
    // around it is as wide as the list.
    stack.padding(ui::EdgeInsets{4, 0, 4, 0})
        .frame(
            ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 44, .alignment = ui::Alignment::leading()});
    return stack;
}

} // namespace

ui::Node EmailPage::body(ui::Context& context) const {
    const auto m = model;
    auto opened = context.state<std::optional<Campaign>>("opened", std::nullopt);
    auto starting = context.state<bool>("starting", false);
    const text::Locale locale(context.env().locale);

    std::vector<ui::Node> rows;
    // Data comes before the loading flag: once a list is there it stays visible during a refresh.
    // The spinner appears just for a first load, and when there is neither data nor a load the
    // notes below are all that is left.
    if (const auto& email = m->email.get()) {
        // The pause adds a line and hides nothing: the campaigns stay listed and "New email" still
        // follows `can.draft`.
        if (email->paused)
            rows.push_back(kit::Text("Sending is paused for this business. Write to " +
                                         std::string(AppInfo::supportEmail) + " to find out why.",
                                     {.color = Palette::attnText}));
        rows.push_back(kit::Text(std::to_string(email->used) + " of " + std::to_string(email->limit) +
                                     " emails this month on your plan.",
                                 {.style = ui::TextStyle::caption, .color = Palette::muted}));
        if (email->campaigns.empty())
            rows.push_back(kit::Text("No emails yet.", {.color = Palette::muted}));
        for (const auto& c : email->campaigns) {
            // The action holds its own copy of the campaign, because a reload can replace the list
            // it came from. Setting `opened` is what brings up the sheet.
            ui::Node open = ui::Button(row(c, locale), [opened, c] { opened.set(c); });
            open.buttonStyle(ui::ButtonStyle::plain).id(c.id);
            rows.push_back(std::move(open));
        }
        if (email->can.draft) {
            ui::Node add =
                ui::Button(ui::Label("New email", ui::sym::plus), [starting] { starting.set(true); });
            add.frame(ui::FrameSpec{.minHeight = 44});
            rows.push_back(std::move(add));
        }
    } else if (m->loading.get()) {
        rows.push_back(marketing_pages::spinner());
    }

    // Added outside the branches, so the notes have their place with or without data.
    rows.push_back(PageNotes::room(m));
    ui::Node page = ui::List(std::move(rows));
    // Appearing and pulling to refresh run the same load.
    page.navigationTitle("Email")
        .task([m] { return loadEmail(m); })
        .refreshable([m] { return loadEmail(m); })
        .sheet(
            opened.binding(), [](const Campaign& c) { return IdentifiedCampaign{c}.id(); },
            [m, opened](const Campaign& c) {
                // The sheet closes itself by clearing `opened`, the state it is bound to.
                return CampaignSheet{m, c, [opened] { opened.set(std::nullopt); }};
            })
        .sheet(starting.binding(), [m, starting, opened] {
            // Called with the new campaign, or with none when nothing was made, in which case the
            // sheet just closes. Posting to the main queue puts the change of `opened` in a later
            // turn than that of `starting`; set together, both sheets would be asked for at once.
            // The campaign is copied into the posted work, as `made` ends with this call.
            return ui::Node(NewEmailSheet{m, [starting, opened](std::optional<Campaign> made) {
                                              starting.set(false);
                                              // The campaign's sheet opens once this one has gone.
                                              if (made)
                                                  rt::mainQueue().post(
                                                      [opened, c = *made] { opened.set(c); });
                                          }});
        });
    return page;
}

} // namespace tandro
