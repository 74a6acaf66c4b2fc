/*
 * Builds the marketing section as a tree of ui nodes: a header with two browser buttons, a tab
 * bar, and the area for the selected page, stacked by MarketingView::body. The shared
 * MarketingModel ties them together: pressing a native tab writes its tab value, and tabBar and
 * pageArea read that same value to pick the highlight and the page. Tabs that exist on the web
 * alone, like both header buttons, go through opening, which hands an address to the browser found
 * in the environment. The data arrives through the load task that body attaches.
 */
#include "TandroApp/marketing/marketing_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/web_address.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/marketing/map_rank_view.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "TandroApp/marketing/marketing_overview.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "TandroApp/marketing/pages/email_page.hpp"
#include "TandroApp/marketing/pages/reviews_page.hpp"
#include "TandroApp/marketing/pages/social_page.hpp"
#include "TandroApp/marketing/web_link.hpp"
#include "ui/symbols.hpp"

#include <boost/url.hpp>

namespace tandro {

namespace {

// Taking the pointer by value keeps the model alive in the coroutine frame until loading ends,
// even if the view that started it is gone by then.
rt::Task<void> load(std::shared_ptr<MarketingModel> model) {
    co_await model->load();
}

/// Opens an address in the browser; the browser itself drops what it does not open.
std::function<void()> opening(const ui::Context& context, std::optional<std::string> url) {
    // The browser is looked up while the view is built and captured with the address, so the
    // action needs no context when it runs. Without a browser or an address the press does
    // nothing.
    return [browser = context.env().get(browserEnvironment), url = std::move(url)] {
        if (browser && url)
            browser->open(*url, "the page on the web");
    };
}

ui::Node header(const MarketingView& view, ui::Context& context) {
    const auto m = view.model;
    ui::Node title = ui::Text("Marketing");
    title.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink))
        .accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node email = ui::Button(ui::Label("New email", ui::sym::envelope), opening(context, view.newEmail()));
    email.buttonStyle(ui::ButtonStyle::bordered)
        .accessibilityHint("Opens in your browser")
        .testId("new-email");
    // The overview's own social page when it names one, else the web app's.
    std::optional<std::string> social;
    if (const auto& overview = m->overview.get(); overview && overview->social)
        social = webAddress(overview->social->webUrl);
    // Testing social itself covers both a missing overview and an overview that gave no address.
    // If this step finds nothing either, the button stays visible and pressing it has no effect.
    if (!social && view.webPage)
        social = view.webPage("/marketing/social");
    ui::Node post = PrimaryButton{
        .title = "New post", .icon = std::string(ui::sym::plus), .action = opening(context, social)};
    post.frame(ui::FrameSpec{.width = 140}).accessibilityHint("Opens in your browser").testId("new-post");
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                      {std::move(title), ui::Spacer(), std::move(email), std::move(post)});
}

// Both states share padding, height and text colour, so selecting a tab alters just its weight and
// background. The content shape comes after padding and frame so that it takes them in.
ui::Node tabLabel(std::vector<ui::Node> items, bool on) {
    ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 4}, std::move(items));
    label.font(ui::Font::of(ui::TextStyle::callout, on ? ui::Weight::semibold : ui::Weight::regular))
        .padding(ui::Edge::horizontal, 10)
        .frame(ui::FrameSpec{.minHeight = 26})
        .foreground(kit::color(Palette::ink))
        .background(on ? kit::color(Palette::surface) : ui::Color("clear"), ui::roundedRectangle(7))
        .contentShape(ui::rectangle());
    return label;
}

std::vector<ui::Node> titled(const std::string& title, std::optional<std::int64_t> badge) {
    std::vector<ui::Node> items{ui::Text(title)};
    // A missing, zero or negative badge leaves the title alone: 3 gives two items, 0 gives one.
    if (badge && *badge >= 1)
        items.push_back(Badge{*badge});
    return items;
}

/// One native tab: selecting it switches the page area.
ui::Node tabButton(const std::string& title, std::optional<std::int64_t> badge, bool on,
                   std::function<void()> action) {
    ui::Node button = ui::Button(tabLabel(titled(title, badge), on), std::move(action));
    button.buttonStyle(ui::ButtonStyle::plain);
    if (on)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    return button;
}

/// A page only the web app has: it opens there and never shows as selected.
ui::Node webTab(const MarketingModel::Page& page, const ui::Context& context) {
    auto items = titled(MarketingFormat::pageTitle(page.key.rawValue), page.badge);
    ui::Node arrow = ui::SymbolImage(std::string(ui::sym::arrow_up_right));
    arrow.font(ui::Font::of(ui::TextStyle::caption2, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted));
    // Added last, so the arrow follows the title and any badge.
    items.push_back(std::move(arrow));
    ui::Node button =
        ui::Button(tabLabel(std::move(items), false), opening(context, webAddress(page.webUrl)));
    button.buttonStyle(ui::ButtonStyle::plain).accessibilityHint("Opens in your browser");
    return button;
}

ui::Node tabBar(const std::shared_ptr<MarketingModel>& m, const ui::Context& context) {
    using Tab = MarketingModel::Tab;
    // Read once, so each tab in this pass is compared with the same selection.
    const Tab selected = m->tab.get();
    std::vector<ui::Node> tabs;
    // Built by hand rather than from the page list, so this tab is present even while that list is
    // empty.
    ui::Node overview =
        tabButton("Overview", std::nullopt, selected == Tab::overview, [m] { m->tab = Tab::overview; });
    overview.id("overview");
    tabs.push_back(std::move(overview));
    for (const auto& page : m->pages.get()) {
        const std::string& key = page.key.rawValue;
        // The overview tab already exists with this id; letting the listed page through would add
        // a second one.
        if (key == MarketingListResponse::Page::Key::overview.rawValue)
            continue;
        const auto tab = MarketingModel::tabFrom(key);
        // A page needs both isNative and a known Tab value to switch in place; failing either, it
        // becomes a web tab. The dereference of tab is reached only when it holds a value, and the
        // action copies that value.
        ui::Node item = MarketingModel::isNative(page) && tab
                            ? tabButton(MarketingFormat::pageTitle(key), page.badge, selected == *tab,
                                        [m, t = *tab] { m->tab = t; })
                            : webTab(page, context);
        item.id(key);
        tabs.push_back(std::move(item));
    }
    // Takes the items by value because it runs twice: once on a copy for the scrolling strip, once
    // on the original list.
    const auto track = [](std::vector<ui::Node> items) {
        ui::Node bar = ui::HStack({.alignment = ui::VAlign::center, .spacing = 2}, std::move(items));
        bar.padding(3)
            .background(kit::color(Palette::fill3), ui::roundedRectangle(9))
            .testId("marketing-tabs");
        return bar;
    };
    // The whole width where every tab fits; else the tabs scroll sideways rather than cut one.
    ui::Node strip = ui::ScrollView(ui::ScrollOptions{.axes = ui::Axis::horizontal, .showsIndicators = false},
                                    track(tabs));
    // Added after the strip took its copy, so the spacer stretches the full-width bar and is
    // absent from the scrolling one.
    tabs.push_back(ui::Spacer());
    return ui::FirstFitting(ui::Axis::horizontal, {track(std::move(tabs)), std::move(strip)});
}

/// The reviews, social and e-mail pages, over the marketing pages model of the same business.
ui::Node pagesPage(MarketingModel::Tab tab, const std::shared_ptr<MarketingPagesModel>& pages) {
    const std::string key(MarketingModel::rawValue(tab));
    ui::Node page = ui::Empty();
    // pageArea passes only reviews, social or email, so the last branch stands for email. A
    // further tab sent here would show the e-mail page unless it gets its own branch.
    if (tab == MarketingModel::Tab::reviews)
        page = ReviewsPage{pages};
    else if (tab == MarketingModel::Tab::social)
        page = SocialPage{pages};
    else
        page = EmailPage{pages};
    page.id("marketing-" + key);
    return page;
}

ui::Node pageArea(const MarketingView& view) {
    const auto& m = view.model;
    // There is no default case, so a compiler that checks enum switches can point here when Tab
    // gains a value. The empty node below covers a value that matches no case.
    switch (const auto tab = m->tab.get()) {
    case MarketingModel::Tab::overview:
        return MarketingOverviewWide{m};
    case MarketingModel::Tab::found:
        return MapRankView{m, view.webPage};
    case MarketingModel::Tab::reviews:
    case MarketingModel::Tab::social:
    case MarketingModel::Tab::email:
        return pagesPage(tab, m->more());
    }
    return ui::Empty();
}

} // namespace

std::string MarketingView::newEmail() const {
    const std::string base = webPage ? webPage("/marketing/email") : std::string();
    // The parsed result is a view into base, so base must live until the copy into address is
    // made. Text that does not parse is returned unchanged.
    auto parsed = boost::urls::parse_uri_reference(base);
    if (!parsed)
        return base;
    boost::urls::url address(*parsed);
    // Clearing first makes the new parameter the whole query: a base ending in "?a=1" comes out
    // ending in "?new=email".
    address.remove_query();
    address.params().append({"new", "email"});
    return std::string(address.buffer());
}

ui::Node MarketingView::body(ui::Context& context) const {
    const auto m = model;
    ui::Node content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                                  {header(*this, context), tabBar(m, context), pageArea(*this)});
    // Padding precedes frame and background, so the colour also covers the margin. The task is
    // keyed by the period's raw value, and its lambda holds the model rather than this view.
    content.padding(24)
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::bg))
        .task(m->period.get().rawValue, [m] { return load(m); })
        .testId("marketing");
    return content;
}

} // namespace tandro
