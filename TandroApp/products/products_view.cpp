/*
 * Builds the products screen from one shared ProductsModel: a header, a column with search, filter
 * chips and list, and beside it the open product or a hint. The search box and the chips write
 * into the model, and the screen's task follows those two values, so a change there ends in a
 * reload of the list. The model's selectedId decides what stands beside the list and how much
 * width that needs; if the room falls short, a one-column arrangement takes over. Rows hold no
 * state of their own: they draw the item they are given and report a press through a callback.
 */
#include "TandroApp/products/products_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/chips.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/products/photos_panel.hpp"
#include "TandroApp/products/product_detail_view.hpp"
#include "TandroApp/products/stock_sheets.hpp"
#include "base/async/sleep.hpp"
#include "base/async/task.hpp"
#include "ui/core/row_list.hpp"
#include "ui/symbols.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace tandro {

namespace {

// The list column's fixed width, and also the first term of the sum in ProductsView::body that
// decides whether two columns fit, so both must go on using this one value.
constexpr double listWidth = 360;
// The least the product detail reads whole in (its panels stacked in one column): less than the page has
// beside the sections at the window's least width, its scroll bar apart.
constexpr double detailWidth = 380;
// The least the hint beside the list wraps in; narrower, it stands above the list.
constexpr double hintWidth = 160;

/// A filter chip's item.
struct FilterChip {
    ProductsModel::Filter id;
    bool operator==(const FilterChip&) const = default;
};

// The model is taken by value: a coroutine keeps its parameters in its own frame, so the model
// lives through the pause and the load. With keystrokes at 0, 0.1 and 0.2 s, the pause starts over
// twice and one load begins at about 0.5 s.
rt::Task<void> reload(std::shared_ptr<ProductsModel> m) {
    // The first load starts at once; later changes reload after a pause that each
    // keystroke restarts.
    if (m->loaded.peek()) {
        const bool waited = co_await rt::sleepFor(rt::secs(0.3));
        if (!waited)
            co_return;
    }
    // The first load skips the pause, so this is the one check that can stop it before it asks for
    // anything.
    if (rt::cancelled())
        co_return;
    auto loading = m->load();
    co_await std::move(loading);
}

// The count button only sets `counting`; the sheet is attached in ProductsView::body to that same
// state, which is why the state is created there and handed in.
ui::Node header(const std::shared_ptr<ProductsModel>&, const app::WebPage& webPage,
                const std::shared_ptr<const Browser>& browser, ui::State<bool> counting) {
    ui::Node title = kit::Text(
        "Products", {.style = ui::TextStyle::title2, .weight = ui::Weight::semibold, .color = Palette::ink});
    title.tracking(-0.3).accessibilityTraits(ui::AccessibilityTrait::header);
    ui::Node count =
        ui::Button(ui::Label("Count stock", ui::sym::number), [counting] { counting.set(true); });
    count.buttonStyle(ui::ButtonStyle::bordered);
    const std::string address = webPage ? webPage("/products/new") : std::string();
    // The address is worked out as the header is built, so the action holds just the string and
    // the browser pointer. Without a browser in the environment, a press does nothing.
    ui::Node make = PrimaryButton{
        .title = "New product", .icon = std::string(ui::sym::plus), .action = [browser, address] {
            if (browser)
                browser->open(address, "the page to make a new product");
        }};
    make.frame(ui::FrameSpec{.width = 160}).accessibilityHint("Opens in your browser");
    return ui::HStack({.alignment = ui::VAlign::center},
                      {std::move(title), ui::Spacer(), std::move(count), std::move(make)});
}

// Called once for the two columns and, while nothing is open, a second time for the list under the
// hint. Both copies read and write the same model, so search text and filter agree whichever one
// is placed.
ui::Node leftColumn(const std::shared_ptr<ProductsModel>& m) {
    ui::Node search = SearchBox{.prompt = "Search products", .text = ui::bind(m, &ProductsModel::search)};
    std::vector<FilterChip> filters;
    for (auto f : ProductsModel::allFilters)
        filters.push_back({f});
    // The chips keep no selection themselves: they read the model's filter and write it back, and
    // that write is what changes the screen's Query.
    ui::Node chips = Chips<FilterChip>{
        .items = filters,
        .selection = ui::Binding<FilterChip>{[m] { return FilterChip{m->filter.get()}; },
                                             [m](FilterChip f) { m->filter = f.id; }},
        .title = [](const FilterChip& f) { return std::string(ProductsModel::title(f.id)); }};
    ui::Node list = ProductsList{m, [m](const std::string& id) { app::start(m, m->select(id)); }};
    // A chosen row is filled with a square background, so without the clip it would show past the
    // rounded corners at the list's ends.
    list.background(kit::color(Palette::surface), ui::roundedRectangle(12))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(12))
        .clipShape(ui::roundedRectangle(12));
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                                 {std::move(search), std::move(chips), std::move(list)});
    column.frame(ui::FrameSpec{
        .width = listWidth, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()});
    return column;
}

ui::Node hint() {
    ui::Node words =
        kit::Text("Pick a product to see its sizes, prices and stock.", {.color = Palette::muted});
    // Free in width but held to its own height, so the words wrap onto more lines instead of being
    // cut short.
    words.fixedSize(false, true)
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
    return words;
}

// The open product's detail, or the hint while none is open, which wraps in whatever room is left.
ui::Node rightColumn(const std::shared_ptr<ProductsModel>& m, const app::WebPage& webPage) {
    const bool open = m->selectedId.get().has_value();
    ui::Node content = open ? ui::Node(ProductDetailView{m, webPage}) : hint();
    // An open product gets at least 380 in width and no least height; the hint gets at least 160
    // by 200. ProductsView::body picks its least widths by the same test, so a change here has to
    // be made there too.
    content.frame(ui::FrameSpec{.minWidth = open ? detailWidth : hintWidth,
                                .maxWidth = ui::infinity,
                                .minHeight = open ? std::optional<double>() : std::optional<double>(200),
                                .alignment = ui::Alignment::topLeading()});
    return content;
}

} // namespace

// The width is not known while this runs, so both arrangements are built each time and the Placed
// callback at the end picks one by the size it receives.
ui::Node ProductsView::body(ui::Context& context) const {
    const auto m = model;
    auto counting = context.state<bool>("counting", false);
    // Both columns where the detail gets what it needs beside the list, each scrolling on its own: the list
    // keeps its place while the detail scrolls beside it. Narrower, an open product shows alone with its way
    // back to the list, across the room there is. With nothing open, the hint takes what the list leaves, and
    // stands above the list where that is too little. Alone, the page scrolls up and down, once.
    constexpr double gap = 14;
    // The least width and height go on the content inside the scroll view, while the outer frame
    // lets the scroll view itself fill the room. `lowest` is empty for the detail beside the list,
    // where the row around it sets the least height, and 240 for a page that stands alone.
    const auto scrolled = [](ui::Node content, double least, std::optional<double> lowest) {
        content.frame(ui::FrameSpec{.minWidth = least,
                                    .maxWidth = ui::infinity,
                                    .minHeight = lowest,
                                    .alignment = ui::Alignment::topLeading()});
        ui::Node scroll = ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(content));
        scroll.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
        return scroll;
    };
    const bool open = m->selectedId.get().has_value();
    ui::Node detail = scrolled(rightColumn(m, webPage), open ? detailWidth : hintWidth, std::nullopt);
    detail.id("products-detail");
    ui::Node both =
        ui::HStack({.alignment = ui::VAlign::top, .spacing = gap}, {leftColumn(m), std::move(detail)});
    both.frame(ui::FrameSpec{.maxWidth = ui::infinity,
                             .minHeight = 240,
                             .maxHeight = ui::infinity,
                             .alignment = ui::Alignment::topLeading()})
        .id("products-both");
    std::optional<ui::Node> alone;
    if (!open) {
        // Too narrow for the hint beside the list: the hint above it, across the room there is.
        alone =
            scrolled(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, {hint(), leftColumn(m)}),
                     listWidth, 240);
        alone->id("products-hint-above");
    } else {
        // Selecting nothing is how a product is closed: once selectedId is empty, `open` is false
        // and the narrow arrangement is the list again.
        ui::Node toList = ui::Button(ui::Label("Products", std::string(ui::sym::chevron_left)),
                                     [m] { app::start(m, m->select(std::nullopt)); });
        toList.buttonStyle(ui::ButtonStyle::borderless)
            .accessibilityLabel("Back to the list")
            .testId("back-to-list");
        alone = scrolled(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                                    {std::move(toList), rightColumn(m, webPage)}),
                         detailWidth, 240);
        alone->id("product-alone");
    }
    // The callback keeps both nodes and returns a copy of the one it picks, so it can be asked
    // again for another size without using them up.
    ui::Node body = ui::Placed([both = std::move(both), alone = std::move(alone), open](ui::Size size) {
        // The detail's upright bar takes its width from the columns.
        constexpr double bar = 16;
        // With a product open this needs 360 + 14 + 380 + 16 = 770, with the hint 360 + 14 + 160 +
        // 16 = 550. At a width of 600 the hint therefore stands beside the list, but opening a
        // product replaces the list with the detail alone.
        const bool besideFits = size.width >= listWidth + gap + (open ? detailWidth : hintWidth) + bar;
        return std::vector<ui::Placement>{
            {{0, 0, size.width, size.height}, alone && !besideFits ? *alone : both}};
    });
    body.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    ui::Node screen =
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                   {header(m, webPage, context.env().get(browserEnvironment), counting), std::move(body)});
    // The padding goes on before the background, so the page colour covers the margin as well.
    screen.padding(24)
        .frame(ui::FrameSpec{
            .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::bg));
    // The lambda is a plain function that hands the model to reload, not a coroutine itself, so
    // nothing in the running task depends on the lambda's captures staying alive.
    screen.task(Query{m->filter.get(), m->search.get()}, [m] { return reload(m); });
    screen.sheet(
        counting.binding(),
        [m, counting]() -> ui::Node {
            return CountStockSheet{m, [counting] { counting.set(false); }};
        },
        ui::SheetOptions{ui::Size{520, 560}, {}, {}, {}});
    return screen;
}

ui::Node ProductsList::body(ui::Context&) const {
    const auto m = model;
    std::vector<ui::Node> rows;
    const auto& items = m->items.get();
    const auto& problem = m->problem.get();
    // A problem adds the state row even when products are there, so after a failed load the
    // message stands above the rows still held.
    if (items.empty() || problem) {
        const std::string& search = m->search.get();
        // Not yet loaded counts as loading, or the list would claim to have no products in the
        // moment before the first load begins. Retry calls load directly and so skips the pause
        // that reload makes.
        rows.push_back(ListState{.loading = m->loading.get() || !m->loaded.get(),
                                 .problem = problem,
                                 .empty = search.empty() ? std::string("No products here.")
                                                         : "Nothing matches \u201C" + search + "\u201D.",
                                 .retry = [m] { return m->load(); }});
    }
    const auto& selected = m->selectedId.get();
    // With none open, the one the person came back from shows as the list's chosen row (where the keyboard
    // lands); pressing the open one again changes nothing.
    const auto& chosen = selected ? selected : m->lastOpened.get();
    for (const auto& item : items) {
        // An empty `chosen` equals no id, so then no row is marked. The press compares with
        // `selected`, not `chosen`: if "a" is open, pressing "a" does nothing, but if "a" is
        // merely the last one opened, pressing it opens it again.
        ui::Node row = ProductRow{m, item, chosen == item.id, [select = select, id = item.id, selected] {
                                      if (selected != id)
                                          select(id);
                                  }};
        ui::Node divider = ui::Divider();
        ui::Node both = ui::VStack({.spacing = 0}, {std::move(row), std::move(divider)});
        // The product's id names the row, so it is known by its product and not by its place when
        // a reload or "Show more" changes the list.
        both.id(item.id);
        rows.push_back(std::move(both));
    }
    // The button is there only while the model holds a next page, and any load under way disables
    // it, so a second press cannot ask for more in the meantime.
    if (m->next.get()) {
        const bool loading = m->loading.get();
        ui::Node more =
            ui::Button(loading ? "Loading\u2026" : "Show more", [m] { app::start(m, m->loadMore()); });
        more.buttonStyle(ui::ButtonStyle::borderless).padding(12).disabled(loading);
        rows.push_back(std::move(more));
    }
    ui::Node stack = ui::LazyVStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows));
    stack.accessibilityTraits(ui::rowListTrait);
    return ui::ScrollView(ui::ScrollOptions{.showsIndicators = true}, std::move(stack));
}

// Equal ends collapse to one price and a lone size goes unmentioned: a $10.00 product with one
// variant reads just "$10.00".
std::string ProductRow::price() const {
    std::string text = model->money(item.priceMin);
    if (item.priceMin != item.priceMax)
        text += " \u2013 " + model->money(item.priceMax);
    if (item.variants >= 2)
        text += " \u00B7 " + std::to_string(item.variants) + " sizes";
    return text;
}

ui::Node ProductRow::body(ui::Context&) const {
    ui::Node thumbnail;
    if (item.imageKey) {
        thumbnail = PhotoTile{model, *item.imageKey, 36};
    } else {
        ui::Node box = ui::SymbolImage(ui::sym::shippingbox);
        box.foreground(kit::color(Palette::muted))
            .frame(ui::FrameSpec{.width = 36, .height = 36})
            .background(kit::color(Palette::fill3), ui::roundedRectangle(8));
        thumbnail = std::move(box);
    }
    thumbnail.accessibilityHidden();
    ui::Node name =
        kit::Text(ProductsModel::text(item.name), {.weight = ui::Weight::semibold, .color = Palette::ink});
    name.lineLimit(1);
    std::vector<ui::Node> line{
        kit::Text(price(), {.style = ui::TextStyle::caption, .color = Palette::muted})};
    // Only these two raw values get a pill; a product with any other status shows its price line
    // alone.
    if (item.status.rawValue == "draft")
        line.push_back(Pill{"Draft", Pill::Tone::neutral});
    else if (item.status.rawValue == "archived")
        line.push_back(Pill{"Archived", Pill::Tone::neutral});
    std::vector<ui::Node> parts{
        std::move(thumbnail),
        ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 3},
            {std::move(name), ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(line))}),
        ui::Spacer(6)};
    // Sold out wins over a number. Otherwise the test is whether a stock is given, not whether it
    // is above zero: a given 0 reads "0 in stock", and a missing one shows nothing.
    if (item.soldOut)
        parts.push_back(Pill{"Sold out", Pill::Tone::bad});
    else if (item.stock)
        parts.push_back(kit::Text(std::to_string(*item.stock) + " in stock",
                                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(parts));
    label.padding(ui::EdgeInsets{8, 12, 8, 12})
        .frame(ui::FrameSpec{.maxWidth = ui::infinity, .minHeight = 44});
    if (selected)
        label.background(kit::color(Palette::sel));
    // Makes the whole rectangle take the press, including the empty stretch between the name and
    // the stock.
    label.contentShape(ui::rectangle());
    ui::Node row = ui::Button(std::move(label), action);
    row.buttonStyle(ui::ButtonStyle::plain).accessibilityElement(ui::AccessibilityChildren::combine);
    // Tells assistive technology what the background colour tells the eye.
    if (selected)
        row.accessibilityTraits(ui::AccessibilityTrait::selected);
    return row;
}

} // namespace tandro
