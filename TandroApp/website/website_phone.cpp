/*
 * Builds the narrow website screens from one shared WebsiteModel. The home picks its sections from
 * the model's state: an open site gives cards and links, a finished load without a site gives the
 * card for having none, and anything else gives a loading or problem state that can load again.
 * Its edit link opens the studio with the same model and review callback, so both screens show one
 * state. Neither publishes by itself: Publish in the studio only calls that callback.
 */
#include "TandroApp/website/website_phone.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/website/preview_pane.hpp"
#include "TandroApp/website/studio_chat.hpp"
#include "TandroApp/website/website_cards.hpp"
#include "TandroApp/website/website_format.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

ui::Node WebsitePhone::body(ui::Context& context) const {
    // The lambdas below capture this shared pointer rather than `this`, so a refresh or a pushed
    // studio does not depend on this view value still existing.
    const auto m = model;
    std::vector<ui::Node> sections;
    if (const auto& site = m->site.get()) {
        const auto [words, tone] = WebsiteFormat::status(*site);
        std::vector<ui::Node> top{
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                       {Pill{words, tone}, kit::Text(site->mainHost, {.weight = ui::Weight::semibold})})};
        // A live address that WebsiteModel::address cannot use gives no button, rather than one
        // that leads nowhere.
        if (site->liveUrl && WebsiteModel::address(*site->liveUrl))
            top.push_back(website::browserButton(
                context, ui::Label("View site", std::string(ui::sym::arrow_up_right_square)), site->liveUrl));
        if (site->can.edit)
            top.push_back(ui::NavigationLink(ui::Label("Edit with tandro", std::string(ui::sym::pencil)),
                                             [m, review = review] {
                                                 return ui::Node(StudioPhone{m, review});
                                             }));
        sections.push_back(ui::Section(std::move(top)));
        // The run can be missing although a runner is known, so both are tested before either is
        // dereferenced.
        if (const auto& runner = m->runner.get(); m->working() && runner && runner->run)
            sections.push_back(ui::Section({RunCard{*runner->run, runner->queued}}));
        if (const auto version = m->waiting())
            sections.push_back(ui::Section({WaitingCard{m, *version, review}}));
        // Without a runner the budget goes in as none, and the section appears only when the
        // format returns words.
        const auto& runner = m->runner.get();
        if (auto help = WebsiteFormat::help(runner ? std::optional(runner->budget) : std::nullopt,
                                            text::Locale(context.env().locale)))
            sections.push_back(ui::Section(ui::Text("Help from Studio"),
                                           {kit::Text(*help, {.style = ui::TextStyle::callout})}));
        sections.push_back(ui::Section({website::browserButton(
            context, ui::Label("Pages, images and search", std::string(ui::sym::arrow_up_right_square)),
            webPage ? std::optional(webPage("/site")) : std::nullopt)}));
    } else if (m->loaded.get() && !m->problem.get()) {
        sections.push_back(ui::Section({NoSiteCard{m}}));
    } else {
        // The first argument is true until a load has finished, not just during one: with loading
        // false and loaded false it is still true, and a problem is passed beside it.
        sections.push_back(ListState{m->loading.get() || !m->loaded.get(), m->problem.get(), "",
                                     [m] { return app::keepingAlive(m, m->load()); }});
    }
    ui::Node list = ui::List(std::move(sections));
    list.navigationTitle("Website")
        .refreshable([m] { return app::keepingAlive(m, m->load()); })
        .testId("website-phone");
    return list;
}

ui::Node StudioPhone::body(ui::Context& context) const {
    const auto m = model;
    // Starts on the chat; only the chosen pane is built, under a picker that stays in place.
    auto showPreview = context.state<bool>("showPreview", false);
    ui::Node picker = ui::Picker("Show", showPreview.binding(),
                                 std::vector<ui::PickerChoice<bool>>{{false, "Chat"}, {true, "Preview"}},
                                 ui::PickerStyle::segmented);
    picker.padding(ui::Edge::horizontal, 16).padding(ui::Edge::vertical, 8);
    ui::Node content = ui::Empty();
    if (*showPreview)
        content = PreviewPane{m->previewURL(),         m->demo.get(),  false, true,
                              demo::storyOf(m->org()), m->latestLive()};
    else
        content = StudioChat{m};
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::center, .spacing = 0}, {picker, content});
    const auto& site = m->site.get();
    stack.navigationTitle(site ? site->name : "Website").testId("studio-phone");
    // Without the right to publish there is no button; with it, the button is shown but disabled
    // while the model cannot publish.
    if (site && site->can.publish) {
        ui::Node publish = ui::Button("Publish", review);
        publish.disabled(!m->canPublish());
        stack.toolbar({ui::ToolbarItem{ui::ToolbarPlacement::primaryAction, std::move(publish)}});
    }
    return stack;
}

} // namespace tandro
