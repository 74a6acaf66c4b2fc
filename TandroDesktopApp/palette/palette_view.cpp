/*
 * Draws the palette and routes its keys. body() reads the model and lays out the search field,
 * scope chips, result list, preview and footer. Input goes back to the model: typing writes the
 * query, chips and Tab set the scope, arrows and hovering move the selection. Query and scope
 * together form the key of the search task, so a change to either starts a fresh search and the
 * model's new groups are then drawn. Opening a row, by click or by Return, ends in the perform
 * callback with the item's target.
 */
#include "TandroDesktopApp/palette/palette_view.hpp"

#include "TandroApp/kit/chips.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/sleep.hpp"
#include "base/text/unicode.hpp"
#include "ui/core/row_list.hpp"

#include <algorithm>
#include <cstddef>

namespace tandro {

namespace {

// The pause gathers quick keystrokes into one search: a task cancelled while it sleeps never
// reaches the model. The shared pointer is taken by value, so the model outlives each suspension.
rt::Task<void> searchSoon(std::shared_ptr<PaletteModel> model, bool pause) {
    if (pause)
        co_await rt::sleepFor(rt::secs(PaletteView::searchPause));
    if (rt::cancelled())
        co_return;
    auto searching = model->search();
    co_await std::move(searching);
}

// Pairs a scope with its text id. Equality goes by value, so the chip that the selection builds
// afresh equals its twin in the list.
struct ScopeChip {
    PaletteScope scope;
    std::string id;
    bool operator==(const ScopeChip&) const = default;
};

ui::Node divider() {
    ui::Node line = ui::Divider();
    line.opacity(0.5);
    return line;
}

// The field is bound straight to the model's query, so there is no second copy of the text to keep
// in step. The orb is told when a service search is running.
ui::Node field(const std::shared_ptr<PaletteModel>& model, ui::Binding<bool> focused) {
    ui::Node input = ui::TextField("Ask tandro or search", ui::bind(model, &PaletteModel::query));
    input.textFieldStyle(ui::TextFieldStyle::plain)
        .font(ui::Font::system(20))
        .focused(focused)
        .accessibilityLabel("Ask tandro or search");
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 12},
                              {Orb{36, model->searching.get()}, std::move(input)});
    row.padding(ui::Edge::horizontal, 8).frame(ui::FrameSpec{.height = 50});
    return row;
}

ui::Node chips(const std::shared_ptr<PaletteModel>& model) {
    std::vector<ScopeChip> all;
    for (const auto s : PaletteScopes::allCases)
        all.push_back({s, std::string(PaletteScopes::id(s))});
    const PaletteScope current = model->scope.get();
    // The getter answers with the scope as it was when this view was built, and the setter writes
    // to the model, whose change leads to a new view with a new getter.
    ui::Binding<ScopeChip> selection{[current] {
                                         return ScopeChip{current, std::string(PaletteScopes::id(current))};
                                     },
                                     [model](ScopeChip chip) { model->scope = chip.scope; }};
    // The chips in rows of `perRow`, each chip as wide as its words.
    const auto rows = [&](std::size_t perRow) {
        std::vector<ui::Node> lines;
        // Eight chips at three per row make rows of 3, 3 and 2; the min() keeps the last row from
        // running past the end.
        for (std::size_t first = 0; first < all.size(); first += perRow) {
            const auto from = all.begin() + static_cast<std::ptrdiff_t>(first);
            const auto to = all.begin() + static_cast<std::ptrdiff_t>(std::min(first + perRow, all.size()));
            lines.push_back(Chips<ScopeChip>{
                .items = std::vector<ScopeChip>(from, to),
                .selection = selection,
                .title = [](const ScopeChip& chip) { return ui::own(PaletteScopes::title(chip.scope)); },
                .count = {},
                .look = ChipLook::soft});
        }
        ui::Node block = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(lines));
        // One set of choices, whichever row holds the current one.
        block.accessibilityTraits(ui::choiceRowsTrait)
            .padding(ui::Edge::horizontal, 8)
            .frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
        return block;
    };
    // One row where the panel has room for every chip whole, else as few rows as hold them whole: a chip's
    // words are never cut, at any width of the panel.
    std::vector<ui::Node> options;
    // Ordered from the widest layout to the narrowest, because the first that fits is taken. The
    // divisions round up: eight chips give 8, 4, 3, 2 and 1 per row, and seven give 7, 4, 3, 2 and
    // 1.
    for (const std::size_t perRow :
         {all.size(), (all.size() + 1) / 2, (all.size() + 2) / 3, std::size_t{2}, std::size_t{1}})
        options.push_back(rows(perRow));
    return ui::FirstFitting(ui::Axis::horizontal, std::move(options));
}

// A page's words are the program's own; the rest name what was found (a person, an invoice, a file).
ui::Words shown(const PaletteItem& item, const std::string& text) {
    return item.scope == PaletteScope::pages ? ui::own(text) : ui::Words(text);
}

// Builds one result as a button: symbol, title over subtitle, and the Return mark when selected.
// Title and subtitle are held to one line each.
ui::Node row(const std::shared_ptr<PaletteModel>& model, const PaletteItem& item, bool selected,
             const std::function<void(PaletteTarget)>& perform) {
    ui::Node symbol = ui::SymbolImage(item.symbol);
    symbol.foreground(kit::color(Palette::accentText))
        .frame(ui::FrameSpec{.width = 28, .height = 28})
        .background(kit::color(Palette::fill3), ui::roundedRectangle(8));
    ui::Node title = kit::Text(shown(item, item.title), {.weight = ui::Weight::semibold});
    title.lineLimit(1);
    ui::Node subtitle =
        kit::Text(shown(item, item.subtitle), {.style = ui::TextStyle::callout, .color = Palette::muted});
    subtitle.lineLimit(1);
    std::vector<ui::Node> parts{
        std::move(symbol),
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, {std::move(title), std::move(subtitle)}),
        ui::Spacer(0)};
    if (selected) {
        ui::Node mark = kit::Text("\u21a9", {.style = ui::TextStyle::callout, .color = Palette::muted});
        // The Return key's mark is seen, not read: the row's name is what it opens.
        mark.fontDesign(ui::FontDesign::monospaced).accessibilityHidden();
        parts.push_back(std::move(mark));
    }
    ui::Node label = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(parts));
    label.padding(ui::Edge::horizontal, 10)
        .frame(ui::FrameSpec{.minHeight = 44})
        .background(selected ? kit::color(Palette::accentSoft) : ui::Color::clear(), ui::roundedRectangle(10))
        .contentShape(ui::roundedRectangle(10));
    // The closure copies the target and the callback, since the item is a reference into groups
    // that the next search replaces.
    ui::Node button = ui::Button(std::move(label), [perform, target = item.target] { perform(target); });
    // Only entering a row selects it. When the pointer leaves, the last row stays selected, so
    // Return still has something to open.
    button.buttonStyle(ui::ButtonStyle::plain).onHover([model, item](bool inside) {
        if (inside)
            model->select(item);
    });
    if (selected)
        button.accessibilityTraits(ui::AccessibilityTrait::selected);
    // This must be the same id the model keeps in selectedId, because the list scrolls to that id.
    button.id(item.id);
    return button;
}

// Groups and items are laid out in the model's order, the same order in which the arrow keys step
// through them. Headers are rows here but not items, so the selection passes over them.
ui::Node results(const std::shared_ptr<PaletteModel>& model,
                 const std::function<void(PaletteTarget)>& perform,
                 const std::shared_ptr<ui::ScrollProxy>& proxy) {
    const auto& groups = model->groups.get();
    const auto selected = model->selected();
    std::vector<ui::Node> rows;
    // The model drops empty groups, so an empty list means there is no row at all and the hint
    // takes their place.
    if (groups.empty()) {
        ui::Node empty =
            kit::Text(ui::own(PaletteView::emptyText(model->query.get())), {.color = Palette::muted});
        empty.padding(12);
        rows.push_back(std::move(empty));
    }
    for (const auto& group : groups) {
        // The group with scope all holds the single "ask" row, which stands without a header.
        if (group.scope != PaletteScope::all) {
            ui::Node header = kit::Text(
                ui::own(group.title()),
                {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted});
            // The prefix keeps a header's id apart from the item ids in the same list.
            header.padding(ui::EdgeInsets{8, 10, 0, 10}).id("header." + std::string(group.id()));
            rows.push_back(std::move(header));
        }
        for (const auto& item : group.items)
            rows.push_back(row(model, item, selected && selected->id == item.id, perform));
    }
    ui::Node list = ui::LazyVStack({.alignment = ui::HAlign::leading, .spacing = 2}, std::move(rows));
    ui::Node scroll = ui::ScrollView({.axes = ui::Axis::vertical, .showsIndicators = true, .proxy = proxy},
                                     std::move(list));
    scroll.frame(ui::FrameSpec{.minWidth = 320, .maxWidth = ui::infinity})
        .onChange(model->selectedId.get(), [proxy, model](const std::optional<std::string>& id) {
            // A row the pointer is over shows already: scrolled to, the list would move under the
            // pointer (one resting over the lower rows as the palette opens would open it
            // scrolled).
            if (id && !model->pointed())
                proxy->scrollTo(*id);
        });
    return scroll;
}

// Shows the selected item's title and its label and value lines in a pane of fixed width. Long
// text is cut by line limits, two for the title and four for a value, and the pane is read out as
// one element.
ui::Node preview(const PaletteItem& item) {
    ui::Node title = kit::Text(shown(item, item.title), {.style = ui::TextStyle::headline});
    title.lineLimit(2);
    std::vector<ui::Node> lines{std::move(title)};
    for (const auto& line : item.preview) {
        ui::Node value = kit::Text(shown(item, line.value), {.style = ui::TextStyle::callout});
        value.lineLimit(4);
        lines.push_back(ui::VStack(
            {.alignment = ui::HAlign::leading, .spacing = 1},
            {kit::Text(ui::own(line.label), {.style = ui::TextStyle::caption, .color = Palette::muted}),
             std::move(value)}));
    }
    // Takes up the height left over, so the lines stay at the top.
    lines.push_back(ui::Spacer(0));
    ui::Node pane = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10}, std::move(lines));
    pane.padding(10)
        .frame(ui::FrameSpec{.width = 240, .alignment = ui::Alignment::topLeading()})
        .accessibilityElement(ui::AccessibilityChildren::combine);
    return ui::HStack({.alignment = ui::VAlign::top, .spacing = 0}, {divider(), std::move(pane)});
}

ui::Node key(ui::Words cap, ui::Words caption) {
    ui::Node keyCap = kit::Text(std::move(cap), {.style = ui::TextStyle::caption});
    keyCap.fontDesign(ui::FontDesign::monospaced)
        .padding(ui::Edge::horizontal, 5)
        .background(kit::color(Palette::fill3), ui::roundedRectangle(4));
    return ui::HStack({.alignment = ui::VAlign::center, .spacing = 4},
                      {std::move(keyCap), kit::Text(std::move(caption), {.style = ui::TextStyle::caption,
                                                                         .color = Palette::muted})});
}

// The caps name keys that handle() acts on, so a change to one needs the same change in the other.
// Without a shortcut label the right side stays empty.
ui::Node footer(const std::optional<std::string>& shortcutLabel) {
    std::vector<ui::Node> parts{key("\u21a9", "open"), key("\u2318\u21a9", "ask in tandro"),
                                key("\u21e5", "scope"), key("esc", "close"), ui::Spacer()};
    if (shortcutLabel)
        parts.push_back(kit::Text(ui::own(*shortcutLabel + " \u00b7 change it in Settings"),
                                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 14}, std::move(parts));
    row.padding(ui::EdgeInsets{0, 10, 2, 10});
    return row;
}

} // namespace

// Query "ann" gives "ann|" followed by the scope's id, so a change to either part makes a new key
// and with it a new search.
std::string PaletteView::searchKey(const std::string& query, PaletteScope scope) {
    return query + "|" + std::string(PaletteScopes::id(scope));
}

// The limit of two characters matches the one in PaletteModel::search(): "a" asks for more typing,
// while "ab" without rows says that nothing was found.
std::string PaletteView::emptyText(const std::string& query) {
    return text::graphemeCount(query) < 2 ? "Type a name, an invoice number or a question."
                                          : "Nothing found. Press \u2318\u21a9 to ask tandro.";
}

// True means the key was used up here, false leaves it to others. Keys from another window are
// refused first, so they can't move this palette's selection.
bool PaletteView::handle(const ui::KeyDown& key) const {
    if (key.window != windowID)
        return false;
    const auto& name = key.key.key.name;
    const bool command = ui::has(key.key.modifiers, ui::KeyModifiers::command);
    if (name == "return") {
        // With Command held the target is to ask or attach, otherwise it is what the selected item
        // opens. The lambda names its return type because its two returns differ and both sides of
        // the choice must agree.
        const auto target = command ? model->askTarget() : [&]() -> std::optional<PaletteTarget> {
            if (auto item = model->selected())
                return item->target;
            return std::nullopt;
        }();
        // Return counts as used even when there is nothing to open.
        if (target && perform)
            perform(*target);
        return true;
    }
    if (name == "tab") {
        // Shift reverses the direction through the scopes.
        model->cycleScope(ui::has(key.key.modifiers, ui::KeyModifiers::shift) ? -1 : 1);
        return true;
    }
    if (name == "escape") {
        if (close)
            close();
        return true;
    }
    // The model stops at either end of the list, and the arrow is used up there too, so it does
    // not go on to the text field.
    if (name == "downArrow" || name == "upArrow") {
        model->move(name == "downArrow" ? 1 : -1);
        return true;
    }
    return false;
}

ui::Node PaletteView::body(ui::Context& c) const {
    const auto proxy = c.scrollProxy("results");
    auto focused = c.focus("field");
    const std::string query = model->query.get();
    const PaletteScope scope = model->scope.get();
    const auto selected = model->selected();

    std::vector<ui::Node> middle{results(model, perform, proxy)};
    // Without a selected item the preview is left out and the results have the row to themselves.
    if (selected)
        middle.push_back(preview(*selected));
    ui::Node content = ui::HStack({.alignment = ui::VAlign::top, .spacing = 10}, std::move(middle));
    content.frame(ui::FrameSpec{.minHeight = 260});

    ui::Node palette = ui::VStack(
        {.alignment = ui::HAlign::center, .spacing = 8},
        {field(model, focused), chips(model), divider(), std::move(content), footer(shortcutLabel)});
    // The field gets the focus as the palette appears, so typing can start at once. The key
    // handler holds its own copy of the view and does not depend on this object living on. The
    // search task is keyed by query and scope; an empty query skips the pause, so clearing the
    // field brings back the pages and actions without delay.
    palette.padding(10)
        .background(kit::color(Palette::surface), ui::roundedRectangle(26))
        .accessibilityElement(ui::AccessibilityChildren::contain)
        .accessibilityLabel("Ask tandro or search")
        .onAppear([focused] { focused.set(true); })
        .onKeyDown([view = *this](const ui::KeyDown& key) { return view.handle(key); })
        .task(searchKey(query, scope),
              [model = model, pause = !query.empty()] { return searchSoon(model, pause); });
    return palette;
}

} // namespace tandro
