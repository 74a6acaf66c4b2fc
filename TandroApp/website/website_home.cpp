/*
 * Builds the resting page of the website screen from what the model holds at the moment `body`
 * runs. The header comes first, then one of three contents: the held site with its status line and
 * two columns, the card for a first site, or the list state with its retry. The preview and the
 * work around it fill one column; the address, the help left and the web links fill the other.
 * Helpers return finished nodes and keep no state, and button actions capture what they need by
 * value because they run after the build is over.
 */
#include "TandroApp/website/website_home.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/kit/web_link.hpp"
#include "TandroApp/website/preview_pane.hpp"
#include "TandroApp/website/website_cards.hpp"
#include "TandroApp/website/website_format.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

namespace tandro {

// The rows appear in this order. `WebRow` holds string views, so each entry must point at text
// that lives as long as the program, as string literals do; `webRowsBlock` copies them into
// strings for its nodes.
const std::array<WebsiteHome::WebRow, 4> WebsiteHome::webRows{{
    {ui::sym::doc_text, "Pages and menu", "Add, order and rename pages"},
    {ui::sym::photo_on_rectangle, "Images and files", "Your photos and documents"},
    {ui::sym::magnifyingglass, "Search and sharing", "How it shows on Google and when shared"},
    {ui::sym::chart_bar, "Site stats", "Visits and where they came from"},
}};

namespace {

/// The width the preview's column asks for beside the other column.
constexpr double previewWidth = 360;

ui::Node header(ui::Context& context, const std::shared_ptr<WebsiteModel>& m) {
    ui::Node title = ui::Text("Website");
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> row{title, ui::Spacer()};
    // Without a held site the header is the title alone, as there is neither an address to view
    // nor anything to edit.
    if (const auto& site = m->site.get()) {
        ui::Node view = website::browserButton(
            context, ui::Label("View site", std::string(ui::sym::arrow_up_right_square)), site->liveUrl);
        view.buttonStyle(ui::ButtonStyle::bordered);
        row.push_back(std::move(view));
        // The button depends on the permission sent with the site. Pressing it only raises
        // `editing`, the flag that swaps this home for the studio pane; the captured shared
        // pointer keeps the model alive for as long as the action exists.
        if (site->can.edit) {
            ui::Node edit =
                PrimaryButton{"Edit with tandro",           std::nullopt, false,
                              std::string(ui::sym::pencil), false,        [m] { m->editing = true; },
                              ui::KeyboardShortcut{"e"}};
            edit.frame(ui::FrameSpec{.width = 180});
            row.push_back(std::move(edit));
        }
    }
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(row));
}

ui::Node webRowsBlock(ui::Context& context, const app::WebPage& webPage) {
    std::vector<ui::Node> rows;
    // The address is made once, as all the rows open the same "/site" page. `webPage` is empty by
    // default, so it is tested before the call; without it the rows are still built, with an empty
    // address.
    const std::string page = webPage ? webPage("/site") : std::string();
    for (std::size_t i = 0; i < WebsiteHome::webRows.size(); ++i) {
        const auto& entry = WebsiteHome::webRows[i];
        // Dividers go between rows, not around them: four rows get three.
        if (i > 0)
            rows.push_back(ui::Divider());
        ui::Node icon = ui::SymbolImage(std::string(entry.icon));
        icon.foreground(kit::color(Palette::onAccent))
            .frame(ui::FrameSpec{.width = 30, .height = 30})
            .background(kit::color(Palette::accentFill), ui::roundedRectangle(8))
            .accessibilityHidden();
        ui::Node words = ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 1},
            {kit::Text(std::string(entry.title), {.weight = ui::Weight::semibold, .color = Palette::ink}),
             kit::Text(std::string(entry.line), {.style = ui::TextStyle::caption, .color = Palette::muted})});
        ui::Node arrow = ui::SymbolImage(std::string(ui::sym::arrow_up_right));
        arrow.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
            .foreground(kit::color(Palette::muted))
            .accessibilityHidden();
        ui::Node label =
            ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, {icon, words, ui::Spacer(), arrow});
        // The frame stretches the row before the content shape is set, so the shape covers the
        // full width and height, including the gap left by the spacer, and not just the icon and
        // the words.
        label.padding(ui::Edge::horizontal, 12)
            .frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 52})
            .contentShape(ui::rectangle());
        ui::Node button = website::browserButton(context, std::move(label), page);
        // The spoken label is the title alone, matching the icon and arrow, which are hidden from
        // accessibility as decoration.
        button.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel(std::string(entry.title));
        rows.push_back(std::move(button));
    }
    ui::Node block = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows));
    block.background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12));
    return block;
}

} // namespace

ui::Node WebsiteHome::statusLine(ui::Context& context, const WebsiteModel::Site& site) const {
    const auto [words, tone] = WebsiteFormat::status(site);
    std::vector<ui::Node> row{Pill{words, tone}};
    ui::Node host = kit::Text(site.mainHost, {.weight = ui::Weight::semibold});
    // The host starts as plain text and is replaced by a button only when the live address is
    // present and parses. A site never published, or one with an unreadable address, still shows
    // its host name, just without a link.
    if (const auto live = site.liveUrl ? WebsiteModel::address(*site.liveUrl) : std::nullopt) {
        // The address is copied into the action because `site` is a reference that may be gone by
        // the time of the press. The environment may hold no browser, in which case the press does
        // nothing.
        ui::Node link = ui::Button(
            kit::Text(site.mainHost, {.weight = ui::Weight::semibold, .color = Palette::accentText}),
            [browser = context.env().get(browserEnvironment), to = *live] {
                if (browser)
                    browser->open(to, "your website");
            });
        link.buttonStyle(ui::ButtonStyle::borderless);
        host = std::move(link);
    }
    row.push_back(std::move(host));
    if (site.live) {
        // Clock, zone and locale all come from the environment, so "today" is judged by the time
        // the screen is built with and not by a separate reading of the system clock.
        const auto& env = context.env();
        row.push_back(
            kit::Text("\u00b7 last published " +
                          WebsiteFormat::when(site.live->publishedAt, env.currentTime(),
                                              TimeZone::orCurrent(env.timeZone), text::Locale(env.locale)),
                      {.color = Palette::muted}));
    }
    ui::Node line = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8}, std::move(row));
    line.font(ui::Font::of(ui::TextStyle::callout));
    return line;
}

ui::Node WebsiteHome::address(ui::Context&, const WebsiteModel::Site& site) const {
    ui::Node heading = kit::Text("Web address", {.style = ui::TextStyle::headline});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> top{heading, ui::Spacer()};
    // The link is shown only to those allowed to connect a domain. When no page maker was given,
    // it gets no address instead of an empty one.
    if (site.can.connectDomain)
        top.push_back(WebLink{"Manage", webPage ? std::optional(webPage("/site")) : std::nullopt});
    ui::Node lock = ui::SymbolImage(std::string(ui::sym::lock_fill));
    lock.foreground(kit::color(Palette::muted)).accessibilityHidden();
    std::vector<ui::Node> hostRow{lock, kit::Text(site.mainHost, {.weight = ui::Weight::semibold})};
    // A domain counts as connected when the main host differs from the free one. When the two are
    // equal, the free host is the sole address, so both the pill and the "Also at" line are left
    // out.
    const bool connected = site.mainHost != site.freeHost;
    if (connected)
        hostRow.push_back(Pill{"Connected", Pill::Tone::ok});
    std::vector<ui::Node> rows{
        ui::HStack(std::move(top)),
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(hostRow))};
    if (connected)
        rows.push_back(kit::Text("Also at " + site.freeHost + ".",
                                 {.style = ui::TextStyle::caption, .color = Palette::muted}));
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows)), 16);
}

ui::Node WebsiteHome::body(ui::Context& context) const {
    // The actions below capture this shared pointer instead of `this`, so they stay valid after
    // this view value is gone.
    const auto m = model;
    std::vector<ui::Node> page{header(context, m)};
    const auto& site = m->site.get();
    // A held site is tested first, so it stays on screen while a reload runs or after one fails;
    // `loading` and `problem` matter here only when there is no site to show.
    if (site) {
        page.push_back(statusLine(context, *site));
        // The preview panel.
        ui::Node preview = PreviewPane{m->previewURL(), m->demo.get(),           false,
                                       false,           demo::storyOf(m->org()), m->latestLive()};
        preview.frame(ui::FrameSpec{.height = 300})
            .clipShape(ui::roundedRectangle(10))
            .border(kit::color(Palette::line), 1, ui::roundedRectangle(10))
            .accessibilityLabel("A preview of your website");
        std::vector<ui::Node> left{std::move(preview)};
        if (const auto version = m->waiting())
            left.push_back(WaitingCard{m, *version, review});
        // `working()` is already false without a runner or a run. The checks are repeated because
        // this line reads the runner separately, and they guard the two dereferences below.
        if (const auto& runner = m->runner.get(); m->working() && runner && runner->run)
            left.push_back(RunCard{*runner->run, runner->queued});
        ui::Node leftPanel =
            panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(left)), 12);
        std::vector<ui::Node> right{address(context, *site)};
        const auto& runner = m->runner.get();
        // No runner state means no budget, and a budget without a count gives no sentence either;
        // in both cases the whole panel is left out. A count of zero is different: it has a
        // sentence, so the panel stays.
        if (auto help = WebsiteFormat::help(runner ? std::optional(runner->budget) : std::nullopt,
                                            text::Locale(context.env().locale))) {
            ui::Node heading = kit::Text("Help from Studio", {.style = ui::TextStyle::headline});
            heading.accessibilityTraits(ui::AccessibilityTrait::header);
            right.push_back(panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6},
                                             {heading, kit::Text(*help, {.style = ui::TextStyle::callout,
                                                                         .color = Palette::muted})}),
                                  16));
        }
        right.push_back(webRowsBlock(context, webPage));
        ui::Node leftColumn = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, {leftPanel});
        // The preview asks for the same width whatever its cards say, so that every business's home goes
        // beside or under at the same width; its texts wrap to what it is given.
        leftColumn.frame(ui::FrameSpec{.idealWidth = previewWidth, .maxWidth = ui::infinity});
        ui::Node rightColumn =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(right));
        // Beside the preview where there is room, under it where there is not.
        ui::Node beside = ui::HStack({.alignment = ui::VAlign::top, .spacing = 14},
                                     {leftColumn, ui::Node(rightColumn).frame(ui::FrameSpec{.width = 380})});
        ui::Node under =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                       {leftColumn, ui::Node(rightColumn).frame(ui::FrameSpec{.maxWidth = ui::infinity})});
        // The order is the preference. Side by side asks for 360 + 14 + 380 = 754 across, or 802
        // with the page's padding of 24 on each side; with less room the stacked layout is taken.
        ui::Node columns = ui::FirstFitting(ui::Axis::horizontal, {std::move(beside), std::move(under)});
        page.push_back(ui::ScrollView(ui::ScrollOptions{ui::Axis::vertical, true}, std::move(columns)));
    } else if (m->loaded.get() && !m->problem.get()) {
        // Only a load that finished without a problem proves that the business has no site.
        // Offering a first site any earlier could invite someone to start one they already have.
        page.push_back(NoSiteCard{m});
    } else {
        // A model that has not loaded yet counts as loading even before its first read begins. The
        // retry wraps `load()` in `keepingAlive` because that task does not hold the model itself.
        page.push_back(ListState{m->loading.get() || !m->loaded.get(), m->problem.get(), "",
                                 [m] { return app::keepingAlive(m, m->load()); }});
    }
    ui::Node stack = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(page));
    // The frame takes all the space offered and pins the content to the top left, so a short page
    // does not drift to the middle.
    stack.padding(24).frame(ui::FrameSpec{
        .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
    return stack;
}

} // namespace tandro
