/*
 * Provides two sheets that set stock: one for a single size with a reason, one for counting many
 * sizes in one go. Typed text stays in the sheet's state as text; each pass of body reads it
 * through ProductsModel::typedCount and compares the result with the known stock, which decides
 * the difference shown and whether Save is enabled. Save spawns a coroutine that sends through the
 * model, puts the answer into the sheet's `problem` state and closes the sheet only if nothing was
 * refused. The request keys live in the sheet's state too, so saving again after a failure sends
 * the same keys.
 */
#include "TandroApp/products/stock_sheets.hpp"

#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/search_box.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "base/random/uuid.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "ui/symbols.hpp"

#include <set>
#include <utility>
#include <vector>

namespace tandro {

namespace {

using Size = ProductsModel::Size;
using Reason = ProductStockBody::Reason;

ui::Node sheetTitle(ui::Words text) {
    ui::Node title =
        kit::Text(std::move(text), {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    return title;
}

/// "+3" in the gain colour or "−3" (a minus sign) in the loss colour; `prefix`
/// goes before the sign.
ui::Node difference(std::int64_t typed, std::int64_t stock, const std::string& prefix, ui::TextStyle style) {
    // Callers must leave out equal counts: the difference would be 0, the loop below would add no
    // digit and a bare minus sign would show.
    const bool gain = typed > stock;
    // Wide, so that no two counts overflow.
    const __int128 d = gain ? static_cast<__int128>(typed) - stock : static_cast<__int128>(stock) - typed;
    std::string digits;
    // Digits are taken from the right and put in front, as std::to_string has no overload for this
    // type. Typed 12 against a stock of 137 gives 125: "5", "25", "125", shown as "−125" in the
    // loss colour.
    for (__int128 n = d; n > 0; n /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    return kit::Text(
        prefix + (gain ? "+" : "\u2212") + digits,
        {.style = style, .weight = ui::Weight::semibold, .color = gain ? Palette::okText : Palette::badText});
}

// Everything comes by value because the coroutine goes on after the button's action has returned,
// and the sheet may be built anew meanwhile.
rt::Task<void> saveStock(std::shared_ptr<ProductsModel> m, Size size, std::int64_t typed, Reason reason,
                         std::string key, ui::State<std::optional<Problem>> problem,
                         std::function<void()> close) {
    auto setting = m->setStock(size.productId, {{size.id, typed}}, {size}, std::move(reason), std::move(key));
    auto refused = co_await std::move(setting);
    // Set on success as well, so an empty answer clears the message of an earlier failed try.
    problem.set(refused);
    if (!refused && close)
        close();
}

rt::Task<void> saveCount(std::shared_ptr<ProductsModel> m, std::map<std::string, std::int64_t> parsed,
                         ui::State<std::map<std::string, std::string>> keys,
                         ui::State<std::optional<Problem>> problem, ui::State<bool> saving,
                         std::function<void()> close) {
    // One key per product, kept for a save after a failure.
    auto held = keys.get();
    // Sizes of one product share its key: two sizes of product "a" and one of "b" make two keys.
    // Keys already held are left alone, which is what lets a repeated save be recognised as the
    // same one.
    for (const auto& size : m->countSizes.peek())
        if (!held.contains(size.productId))
            held.emplace(size.productId, makeUuid());
    // Stored before sending, so the keys are there for the next try whatever the answer is; it
    // must also come before `held` is moved into the call below.
    keys.set(held);
    auto sending = m->saveCount(std::move(parsed), std::move(held));
    auto refused = co_await std::move(sending);
    problem.set(refused);
    if (!refused && close)
        close();
    // Reached after a refusal too, so the button leaves its busy state and the count can be sent
    // again.
    saving.set(false);
}

// Takes the model by value, so the coroutine's frame keeps it alive until the load is done.
rt::Task<void> loadCount(std::shared_ptr<ProductsModel> m) {
    auto loading = m->loadCount();
    co_await std::move(loading);
}

ui::Node countRow(const Size& size, const std::map<std::string, std::int64_t>& parsed,
                  ui::State<std::map<std::string, std::string>> counts) {
    ui::Node title = kit::Text(size.title(), {.weight = ui::Weight::semibold});
    title.lineLimit(1);
    std::vector<ui::Node> line{kit::Text("tandro has " + std::to_string(size.stock),
                                         {.style = ui::TextStyle::caption, .color = Palette::muted})};
    // No entry means that nothing was typed or that the text does not read as a count; the row
    // then shows only the known stock. With a stock of 12, a typed 12 adds "· Matches" and a typed
    // 15 adds "· +3".
    if (auto typed = parsed.find(size.id); typed != parsed.end()) {
        if (typed->second == size.stock)
            line.push_back(kit::Text(
                "\u00B7 Matches",
                {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold, .color = Palette::muted}));
        else
            line.push_back(difference(typed->second, size.stock, "\u00B7 ", ui::TextStyle::caption));
    }
    // A copy for the two closures below, which outlive this call and so cannot hold on to the
    // `size` reference.
    const std::string id = size.id;
    // The field is bound to the raw text and not to the parsed number, so what the person types
    // stays as typed even while it is no valid count. Each edit copies the map, changes one entry
    // and sets the whole map back, which is how the state learns of the change.
    ui::Binding<std::string> text{[counts, id] {
                                      auto found = counts.get().find(id);
                                      return found == counts.get().end() ? std::string() : found->second;
                                  },
                                  [counts, id](std::string value) {
                                      auto now = counts.get();
                                      now[id] = std::move(value);
                                      counts.set(std::move(now));
                                  }};
    ui::Node field = ui::TextField("\u2013", std::move(text));
    field.textFieldStyle(ui::TextFieldStyle::roundedBorder)
        .multilineAlignment(ui::HAlign::center)
        .frame(ui::FrameSpec{.width = 70})
        .accessibilityLabel("On the shelf: " + size.title());
    ui::Node row =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                   {ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                               {std::move(title), ui::HStack({.alignment = ui::VAlign::center, .spacing = 4},
                                                             std::move(line))}),
                    ui::Spacer(), std::move(field)});
    row.padding(ui::EdgeInsets{8, 0, 8, 0});
    return row;
}

} // namespace

ui::Node StockSheet::body(ui::Context& context) const {
    const auto m = model;
    auto count = context.state<std::string>("count", std::string());
    auto reason = context.state<Reason>("reason", Reason(Reason::delivery));
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    // The new uuid is only the state's starting value: later passes of body go on with the first
    // one, so every Save pressed in this sheet carries the same key.
    auto key = context.state<std::string>("key", makeUuid());
    // Empty while the text does not read as a count. The difference, the disabled Save and the
    // action below all rest on this one value.
    const auto typed = ProductsModel::typedCount(count.get());

    std::vector<ui::Node> rows{
        sheetTitle(size.title()),
        kit::Text("tandro has " + std::to_string(size.stock) + ". How many are on the shelf now?",
                  {.color = Palette::muted})};
    ui::Node field = ui::TextField("On the shelf", count.binding());
    field.textFieldStyle(ui::TextFieldStyle::roundedBorder);
    rows.push_back(std::move(field));
    // Skips equal counts, as `difference` requires.
    if (typed && *typed != size.stock)
        rows.push_back(difference(*typed, size.stock, "", ui::TextStyle::callout));
    rows.push_back(ui::Picker<Reason>("Why", reason.binding(),
                                      {{Reason(Reason::delivery), "A delivery came in"},
                                       {Reason(Reason::count), "I counted"},
                                       {Reason(Reason::damaged), "Damaged or lost"},
                                       {Reason(Reason::other), "Something else"}}));
    const bool unchanged = !typed || *typed == size.stock;
    // What the save comes to is said above the buttons, in room taken as it starts.
    rows.push_back(outcomeRoom(m->busy.get(), problem.get()));
    // The action captures the count parsed in this pass, so what is sent is the number the sheet
    // was showing. The reason and the key are read from their states at the press.
    rows.push_back(
        ui::HStack({SecondaryButton{.title = "Cancel", .action = close},
                    PrimaryButton{.title = "Save",
                                  .busyTitle = std::string("Saving\u2026"),
                                  .busy = m->busy.get(),
                                  .disabled = unchanged,
                                  .action = [m, size = size, typed, reason, key, problem, close = close] {
                                      // Save is disabled in this case as well; the test guards the
                                      // dereference below.
                                      if (!typed)
                                          return;
                                      rt::spawn(rt::mainQueue(), saveStock(m, size, *typed, reason.get(),
                                                                           key.get(), problem, close));
                                  }}}));
    ui::Node sheet = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(rows));
    sheet.padding(20).frame(ui::FrameSpec{.minWidth = 420, .alignment = ui::Alignment::topLeading()});
    return sheet;
}

// Text that does not read as a count leaves no entry instead of a zero, so such a size is treated
// as not counted and its stock is not put at 0 by mistake.
std::map<std::string, std::int64_t>
CountStockSheet::parsed(const std::map<std::string, std::string>& counts) {
    std::map<std::string, std::int64_t> out;
    for (const auto& [id, text] : counts)
        if (auto n = ProductsModel::typedCount(text))
            out.emplace(id, *n);
    return out;
}

// A size without an entry is no change, and neither is a count equal to the stock. With stocks 5,
// 8 and 3 and only 5 and 9 typed for the first two, the result is 1.
std::size_t CountStockSheet::changes(const std::vector<Size>& sizes,
                                     const std::map<std::string, std::int64_t>& parsed) {
    std::size_t n = 0;
    for (const auto& size : sizes)
        if (auto typed = parsed.find(size.id); typed != parsed.end() && typed->second != size.stock)
            ++n;
    return n;
}

std::vector<Size> CountStockSheet::shown(const std::vector<Size>& sizes, const std::string& filter) {
    // The filter is trimmed before the test, so one made of spaces alone shows all sizes. Both
    // sides are lowercased, so " Red " finds a title with "RED" in it.
    const std::string query = text::lowercased(text::trimWhitespaceAndNewlines(filter));
    if (query.empty())
        return sizes;
    std::vector<Size> out;
    // Title and SKU are searched apart, so a query cannot match across the end of one and the
    // start of the other. Matches keep the order of `sizes`.
    for (const auto& size : sizes)
        if (text::lowercased(size.title()).find(query) != std::string::npos ||
            text::lowercased(size.sku.value_or("")).find(query) != std::string::npos)
            out.push_back(size);
    return out;
}

ui::Node CountStockSheet::body(ui::Context& context) const {
    const auto m = model;
    auto counts = context.state<std::map<std::string, std::string>>("counts", {});
    auto filter = context.state<std::string>("filter", std::string());
    auto problem = context.state<std::optional<Problem>>("problem", std::nullopt);
    auto keys = context.state<std::map<std::string, std::string>>("keys", {});
    auto saving = context.state<bool>("saving", false);

    const auto& sizes = m->countSizes.get();
    // Worked out over all sizes, not just those the filter shows: counts typed before filtering
    // stay in the totals and are saved along with the rest.
    const auto typed = parsed(counts.get());
    const std::size_t changed = changes(sizes, typed);

    ui::Node closeButton = ui::Button("Close", close);
    closeButton.cancelAction();
    std::vector<ui::Node> rows{ui::HStack({.alignment = ui::VAlign::center},
                                          {sheetTitle("Count stock"), ui::Spacer(), std::move(closeButton)}),
                               kit::Text("Count what\u2019s on the shelf. Only what you count changes.",
                                         {.style = ui::TextStyle::callout, .color = Palette::muted}),
                               SearchBox{.prompt = "Search", .text = filter.binding()}};

    std::vector<ui::Node> list;
    const auto& countProblem = m->countProblem.get();
    // This looks at the full list of sizes, so the empty message speaks of the products and not of
    // the filter. With a problem, the rows already held still follow below it.
    if (sizes.empty() || countProblem)
        list.push_back(ListState{.loading = m->countLoading.get(),
                                 .problem = countProblem,
                                 .empty = "No products keep count of their stock.",
                                 .retry = [m] { return m->loadCount(); }});
    for (const auto& size : shown(sizes, filter.get())) {
        ui::Node row = ui::VStack({.spacing = 0}, {countRow(size, typed, counts), ui::Divider()});
        // The size's id keeps each row, and the field in it, tied to its size while the filter
        // takes rows away and brings them back.
        row.id(size.id);
        list.push_back(std::move(row));
    }
    // A failed save is said past the list's last row, in room taken as Save is pressed: no row moves.
    list.push_back(outcomeRoom(saving.get(), problem.get()));
    ui::Node scroll =
        ui::ScrollView(ui::ScrollOptions{.showsIndicators = true},
                       ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(list)));
    scroll.frame(ui::FrameSpec{.minHeight = 260, .maxHeight = ui::infinity});
    rows.push_back(std::move(scroll));
    // Counts that match the stock are included here but not in the button's number: 3 typed of 40
    // sizes, one of them matching, read "3 of 40 counted" beside "2 changes".
    rows.push_back(
        kit::Text(std::to_string(typed.size()) + " of " + std::to_string(sizes.size()) + " counted",
                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
    rows.push_back(PrimaryButton{
        .title = changed > 0 ? "Save the count \u00B7 " +
                                   TodayWords::plural(static_cast<std::int64_t>(changed), "change", "changes")
                             : std::string("Save the count"),
        .busyTitle = std::string("Saving\u2026"),
        .busy = saving.get(),
        .icon = std::string(ui::sym::checkmark),
        .disabled = changed == 0,
        .action = [m, typed, keys, problem, saving, close = close] {
            // Set before the coroutine is spawned, so the button turns busy and the room for the
            // outcome is taken at once; saveCount sets it back as its last step.
            saving.set(true);
            rt::spawn(rt::mainQueue(), saveCount(m, typed, keys, problem, saving, close));
        }});
    ui::Node sheet = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(rows));
    sheet.padding(20).frame(
        ui::FrameSpec{.minWidth = 520, .minHeight = 560, .alignment = ui::Alignment::topLeading()});
    // Loads the sizes for the sheet. Unlike the products screen's task it is given no value to
    // follow, so typing or filtering does not load them again.
    sheet.task([m] { return loadCount(m); });
    return sheet;
}

} // namespace tandro
