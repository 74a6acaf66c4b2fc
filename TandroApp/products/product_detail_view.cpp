/*
 * Builds the editor of one product from a shared model that holds the product as read and a draft
 * of it. Controls write to the draft, the title and prices show it before the saved values, and
 * the Save button starts the task that saves it. The body shows the editor only when both are
 * there, else the read's problem or a loading state. Its view state opens the two sheets and holds
 * the key of the next save. The sizes sheet keeps its own texts and copies them to the draft on
 * Done.
 */
#include "TandroApp/products/product_detail_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/list_state.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/secondary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/products/photos_panel.hpp"
#include "TandroApp/products/product_format.hpp"
#include "TandroApp/products/stock_sheets.hpp"
#include "api/client/url_encoding.hpp"
#include "base/async/spawn.hpp"
#include "base/random/uuid.hpp"
#include "ui/symbols.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace tandro {

namespace {

using Size = ProductsModel::Size;

// The header trait lets a screen reader move from panel to panel by their titles.
ui::Node heading(ui::Words text) {
    ui::Node h = kit::Text(std::move(text), {.style = ui::TextStyle::headline});
    h.accessibilityTraits(ui::AccessibilityTrait::header);
    return h;
}

/// A binding to one field of the draft; writes do nothing while there is no
/// draft.
template <class T> ui::Binding<T> draftField(std::shared_ptr<ProductsModel> m, T ProductDraft::*field) {
    // Both halves capture the model and the member pointer by value, so the binding can outlive
    // the call that made it. Without a draft the reader gives a value-initialised T: an empty
    // text, or a switch that is off.
    return ui::Binding<T>{[m, field] {
                              const auto& d = m->draft.get();
                              return d ? (*d).*field : T{};
                          },
                          [m, field](T value) {
                              // The test comes before mutate because the lambda dereferences the
                              // draft without looking.
                              if (m->draft.peek())
                                  m->draft.mutate([&](auto& d) { (*d).*field = std::move(value); });
                          }};
}

// Saves under the key and then settles which key the next save uses. The model and the state come
// by value: a coroutine keeps its own copies of such parameters, while a reference could dangle
// once it is suspended.
rt::Task<void> save(std::shared_ptr<ProductsModel> m, ui::State<std::string> key) {
    auto saving = m->save(key.get());
    auto refused = co_await std::move(saving);
    // Comes before saveProblem is read below, so that the choice about the key rests on the
    // outcome of this save.
    m->noteSave(refused);
    // A failed save keeps its key, so that pressing Save again is the same
    // request to the service.
    if (!m->saveProblem.peek())
        key.set(makeUuid());
}

// Selects the id that is already selected, which is how "Try again" repeats a read that failed.
rt::Task<void> readAgain(std::shared_ptr<ProductsModel> m) {
    auto reading = m->select(m->selectedId.peek());
    co_await std::move(reading);
}

// The top of the editor: title and buttons, then the pills, then the room for the save's outcome.
// `key` is only handed on to the save task.
ui::Node header(const std::shared_ptr<ProductsModel>& m, const ProductResponse& product,
                const std::vector<Size>& sizes, ui::State<std::string> key) {
    const auto& draft = m->draft.get();
    // The title follows the name as it is typed. When the field is emptied it falls back to the
    // saved name, so the header does not go blank while a new name is being written.
    const std::string name = draft && !draft->name.empty() ? draft->name : ProductsModel::text(product.name);
    ui::Node title = kit::Text(
        name, {.style = ui::TextStyle::title2, .weight = ui::Weight::semibold, .color = Palette::ink});
    title.tracking(-0.3).lineLimit(2).accessibilityTraits(ui::AccessibilityTrait::header);
    // One answer drives both buttons: with no edits there is no Discard and Save is disabled.
    const bool edited = m->edited();
    std::vector<ui::Node> top{std::move(title), ui::Spacer()};
    if (edited) {
        ui::Node discard = ui::Button("Discard", [m] { m->discardChanges(); });
        discard.buttonStyle(ui::ButtonStyle::borderless);
        top.push_back(std::move(discard));
    }
    ui::Node saveButton =
        PrimaryButton{.title = "Save",
                      .busyTitle = std::string("Saving\u2026"),
                      .busy = m->saving.get(),
                      .disabled = !edited,
                      .action = [m, key] { app::start(m, save(m, key)); },
                      .shortcut = ui::KeyboardShortcut{ui::Key("s"), ui::KeyModifiers::command}};
    // A fixed width, so the row does not shift when the title changes to the longer "Saving…".
    saveButton.frame(ui::FrameSpec{.width = 110});
    top.push_back(std::move(saveButton));

    // The pills speak of the product as read, not of the draft: picking "Archived" in the details
    // panel leaves them as they are. The stock pill is left out when there is no summary to give.
    const auto [words, tone] = ProductDetailView::status(product);
    std::vector<ui::Node> pills{Pill{words, tone}};
    if (auto stock = ProductFormat::stockSummary(sizes))
        pills.push_back(Pill{stock->first, stock->second});
    // The last save's problem under the pills, in room taken as Save is pressed.
    std::vector<ui::Node> rows{ui::HStack({.alignment = ui::VAlign::firstTextBaseline}, std::move(top)),
                               ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(pills)),
                               outcomeRoom(m->saving.get(), m->saveProblem.get())};
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(rows));
}

// Shows the tax class of the product as read. It has no binding to the draft: the way to change it
// is the web page behind the button.
ui::Node taxRow(const ProductResponse& product, const app::WebPage& webPage) {
    ui::Node icon = ui::SymbolImage(ui::sym::percent);
    // Decoration only, so it is hidden from screen readers; the words beside it carry the meaning.
    icon.foreground(kit::color(Palette::accentText))
        .frame(30, 30)
        .background(kit::color(Palette::accentSoft), ui::roundedRectangle(8))
        .accessibilityHidden();
    // webPage is tested before it is called, as it may be unset; the button then gets an empty
    // address.
    ui::Node change =
        WebButton{"Change", webPage ? webPage(ProductDetailView::pagePath(product.id)) : std::string()};
    change.buttonStyle(ui::ButtonStyle::borderless);
    ui::Node row =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                   {std::move(icon),
                    ui::VStack({.alignment = ui::HAlign::leading, .spacing = 2},
                               {kit::Text("Tax: " + ProductDetailView::taxWords(product.taxClass.rawValue),
                                          {.weight = ui::Weight::semibold}),
                                kit::Text("tandro works out the rate where it\u2019s sold or delivered.",
                                          {.style = ui::TextStyle::caption, .color = Palette::muted})}),
                    ui::Spacer(), std::move(change)});
    row.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    return panel(std::move(row), 16);
}

// One row for each size of the product as read, with the draft's price and SKU laid over it. The
// two states are only set here; the sheets they open belong to ProductDetailView::body.
ui::Node sizesPanel(const std::shared_ptr<ProductsModel>& m, const std::vector<Size>& sizes,
                    ui::State<std::optional<Size>> stocking, ui::State<bool> editingSizes) {
    // With one size or none the words speak of a price alone, and from two on they speak of sizes.
    const bool several = sizes.size() >= 2;
    ui::Node edit =
        ui::Button(several ? "Edit sizes" : "Edit price", [editingSizes] { editingSizes.set(true); });
    edit.buttonStyle(ui::ButtonStyle::borderless);
    ui::Node top = ui::HStack(
        {.alignment = ui::VAlign::center},
        {heading(several ? "Sizes, prices and stock" : "Price and stock"), ui::Spacer(), std::move(edit)});
    top.padding(ui::Edge::bottom, 8);
    std::vector<ui::Node> rows{std::move(top)};
    const auto& draft = m->draft.get();
    for (const auto& size : sizes) {
        // Points into the draft's map and stays null when this size has no edit. It is good for
        // this pass only, so no button handler may capture it.
        const ProductDraft::SizeEdit* edited = nullptr;
        if (draft)
            if (auto found = draft->sizes.find(size.id); found != draft->sizes.end())
                edited = &found->second;
        // An edit counts as a whole, even where its SKU is empty: with a saved SKU "A1" and an
        // edit whose SKU is "", the row shows no SKU line instead of going back to "A1".
        const std::string sku = edited ? edited->sku : size.sku.value_or("");
        const std::int64_t price = edited ? edited->price : size.price;
        // A size without a name, as a product with a single price may have, is labelled "Price".
        std::vector<ui::Node> names{kit::Text(size.name.empty() ? std::string("Price") : size.name,
                                              {.weight = ui::Weight::semibold})};
        if (!sku.empty())
            names.push_back(
                kit::Text("SKU " + sku, {.style = ui::TextStyle::caption, .color = Palette::muted}));
        ui::Node money = kit::Text(m->money(price), {.weight = ui::Weight::semibold});
        money.monospacedDigit();
        std::vector<ui::Node> items{
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, std::move(names)), ui::Spacer(),
            std::move(money)};
        // Stock comes from the size as read. The draft's size edits hold only a price and a SKU,
        // so unsaved edits never change this pill.
        if (auto words = ProductsModel::stockWords(size))
            items.push_back(Pill{words->first, words->second});
        // Only a tracked size has a count to set. The handler keeps its own copy of the size,
        // because the loop's reference may be gone by the time the button is pressed.
        if (size.tracked) {
            ui::Node stock = ui::Button("Stock", [stocking, size] { stocking.set(size); });
            stock.buttonStyle(ui::ButtonStyle::bordered)
                .accessibilityLabel("Set the stock of " + size.title());
            items.push_back(std::move(stock));
        }
        ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(items));
        row.padding(ui::EdgeInsets{8, 0, 8, 0});
        ui::Node both =
            ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {ui::Divider(), std::move(row)});
        // Ties the row to its size and not to its place in the list, so it stays the same row when
        // sizes are added or taken off.
        both.id(size.id);
        rows.push_back(std::move(both));
    }
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, std::move(rows)), 16);
}

// A place's switch is locked while it is on and the other is off. With onSite true and atCounter
// false, "On your site" is disabled until the counter is switched on; with both true, either can
// go off; with both false, neither is locked.
ui::Node switchesPanels(const std::shared_ptr<ProductsModel>& m, const app::WebPage& webPage) {
    const auto& draft = m->draft.get();
    if (!draft)
        return ui::Empty();
    const ProductDraft& d = *draft;
    // Whether to keep selling matters only while stock is tracked, so the second switch is
    // disabled otherwise. Its value stays in the draft and is back in use when tracking is
    // switched on again.
    ui::Node stock = panel(
        ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                   {heading("Stock"),
                    SwitchRow{"Track stock", std::nullopt, draftField(m, &ProductDraft::trackStock)},
                    ui::Divider(),
                    SwitchRow{"Keep selling when sold out",
                              d.keepSelling ? std::string("On: people can still order at 0")
                                            : std::string("Off: \u201CSold out\u201D shows on your site"),
                              draftField(m, &ProductDraft::keepSelling), !d.trackStock}}),
        16);
    ui::Node google =
        WebButton{"On Google: your shopping listing", webPage ? webPage("/products/google") : std::string()};
    google.buttonStyle(ui::ButtonStyle::borderless);
    // The only place that sells cannot be switched off.
    ui::Node where =
        panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 10},
                         {heading("Where it sells"),
                          SwitchRow{"On your site", std::string("In the shop on your website"),
                                    draftField(m, &ProductDraft::onSite), d.onSite && !d.atCounter},
                          ui::Divider(),
                          SwitchRow{"At the counter", std::string("In Charge \u203A Items"),
                                    draftField(m, &ProductDraft::atCounter), d.atCounter && !d.onSite},
                          ui::Divider(), std::move(google)}),
              16);
    return ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                      {std::move(stock), std::move(where)});
}

// The panels come as a list and not as a finished column, so that body can set them beside the
// right-hand ones or run both lists together in one column.
std::vector<ui::Node> leftPanels(const std::shared_ptr<ProductsModel>& m, const ProductResponse& product,
                                 const app::WebPage& webPage) {
    return {PhotosPanel{m}, DetailsPanel{m}, taxRow(product, webPage)};
}

std::vector<ui::Node> rightPanels(const std::shared_ptr<ProductsModel>& m, const std::vector<Size>& sizes,
                                  const app::WebPage& webPage, ui::State<std::optional<Size>> stocking,
                                  ui::State<bool> editingSizes) {
    return {sizesPanel(m, sizes, stocking, editingSizes), switchesPanels(m, webPage)};
}

// A column of panels at least `minWidth` wide, which is also all it asks for: the columns side by side are
// chosen by the room their least widths take, not by what their texts would like.
ui::Node column(std::vector<ui::Node> panels, double minWidth) {
    ui::Node c = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(panels));
    // A minWidth of 0 leaves the ideal width unset, which is what the single stacked column uses;
    // otherwise the ideal equals the minimum.
    c.frame(ui::FrameSpec{.minWidth = minWidth,
                          .idealWidth = minWidth > 0 ? std::optional<double>(minWidth) : std::nullopt,
                          .maxWidth = ui::infinity,
                          .alignment = ui::Alignment::topLeading()});
    return c;
}

} // namespace

// Draft and archived are settled first, so they hide where the product sells: an archived product
// sold at the counter says "Archived", not "At the counter".
std::pair<std::string, Pill::Tone> ProductDetailView::status(const ProductResponse& product) {
    const std::string& status = product.status.rawValue;
    if (status == "draft")
        return {"Draft", Pill::Tone::neutral};
    if (status == "archived")
        return {"Archived", Pill::Tone::neutral};
    // A status other than the three known ones still shows the place, but in the neutral tone. Any
    // place other than "counter" reads "On your site", so a product sold in both places does too.
    const Pill::Tone tone = status == "active" ? Pill::Tone::ok : Pill::Tone::neutral;
    return {product.sellsAt.rawValue == "counter" ? "At the counter" : "On your site", tone};
}

std::string ProductDetailView::taxWords(const std::string& taxClass) {
    if (taxClass == "standard")
        return "the usual rate";
    if (taxClass == "reduced")
        return "the reduced rate";
    // Two different classes share one wording, so these words cannot be turned back into a class.
    if (taxClass == "zero" || taxClass == "exempt")
        return "none";
    // A class without wording of its own shows its raw value with spaces for underscores:
    // "second_hand" becomes "second hand".
    std::string words = taxClass;
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

// The path of the product's page on the web, used by the tax row and the sizes sheet. The id is
// encoded as a single segment, so that a character with a meaning in paths does not change which
// page is opened.
std::string ProductDetailView::pagePath(const std::string& productId) {
    return "/products/" + encodePathSegmentValue(productId);
}

ui::Node ProductDetailView::body(ui::Context& context) const {
    // Handlers capture this copy of the shared pointer and not the view, so the model stays alive
    // for as long as any of them is kept.
    const auto m = model;
    // One value does two jobs: being set opens the stock sheet, and what it holds says which size
    // the sheet is for.
    auto stocking = context.state<std::optional<Size>>("stocking", std::nullopt);
    auto editingSizes = context.state<bool>("editingSizes", false);
    // Held in view state so that the key outlasts a rebuild; a fresh one on every pass would turn
    // a repeated Save into a new request.
    auto key = context.state<std::string>("key", makeUuid());

    ui::Node content;
    const auto& product = m->product.get();
    // Both are needed, since the panels read the product for what is saved and the draft for what
    // is being edited. A product without a draft falls through to the branches below.
    if (product && m->draft.get()) {
        const auto sizes = ProductsModel::sizes(*product);
        // The least width of this layout is 340 + 14 + 320 = 674 points. With less room than that,
        // FirstFitting below goes on to the stacked column.
        ui::Node sideBySide =
            ui::HStack({.alignment = ui::VAlign::top, .spacing = 14},
                       {column(leftPanels(m, *product, webPage), 340),
                        column(rightPanels(m, sizes, webPage, stocking, editingSizes), 320)});
        // The panels are built a second time because the first set was moved into the columns
        // above. Both sets bind to the same draft and the same states, so switching layout loses
        // no edit held there.
        std::vector<ui::Node> stacked = leftPanels(m, *product, webPage);
        for (auto& p : rightPanels(m, sizes, webPage, stocking, editingSizes))
            stacked.push_back(std::move(p));
        // The order matters: the first layout that fits is taken, and the stacked column asks for
        // no width, so placed first it would win at any size.
        ui::Node columns =
            ui::FirstFitting(ui::Axis::horizontal, {std::move(sideBySide), column(std::move(stacked), 0)});
        content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                             {header(m, *product, sizes, key), std::move(columns)});
    } else if (const auto& problem = m->productProblem.get()) {
        ui::Node retry = ui::Button("Try again", [m] { app::start(m, readAgain(m)); });
        retry.buttonStyle(ui::ButtonStyle::bordered);
        content = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14},
                             {NoteView{*problem}, std::move(retry)});
    } else {
        // There is nothing to retry while a read is under way, so this gives a task that ends at
        // once. The inner lambda must capture nothing: its closure is gone after this expression,
        // and a coroutine that still used a capture would read freed memory.
        content = ListState{.loading = true,
                            .retry = [] { return rt::Task<void>([]() -> rt::Task<void> { co_return; }()); }};
    }
    // From here on the modifiers, handlers and sheets are put on whichever content was chosen, so
    // leaving and draft changes reach the model from the loading and problem states as well.
    content.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading()});
    // A change of the draft after a failed save or photo takes its note away: it was of the draft before.
    content.onChange(m->draft.get(), [m](const std::optional<ProductDraft>&) { m->draftChanged(); })
        .onDisappear([m] { m->leave(); });
    // Identified by the size's id, so the sheet belongs to one size. Closing from inside empties
    // the state, which is the same state that opened it.
    content.sheet(
        stocking.binding(), [](const Size& s) { return s.id; },
        [m, stocking](const Size& s) {
            return StockSheet{m, s, [stocking] { stocking.set(std::nullopt); }};
        },
        ui::SheetOptions{ui::Size{420, 360}, {}, {}, {}});
    // The lambda takes a copy of webPage and not the view, because it is called later, when the
    // sheet is shown.
    content.sheet(
        editingSizes.binding(),
        [m, webPage = webPage, editingSizes]() -> ui::Node {
            // The product is looked up again when the sheet is built, as it may have changed or
            // gone since the button was pressed.
            const auto& product = m->product.peek();
            if (!product)
                return ui::Empty();
            return SizesSheet{m, *product, webPage, [editingSizes] { editingSizes.set(false); }};
        },
        ui::SheetOptions{ui::Size{480, 320}, {}, {}, {}});
    return content;
}

// The title and the optional detail together form the toggle's label, while the accessibility
// label is the title alone, so a detail that changes with the switch does not change the control's
// name.
ui::Node SwitchRow::body(ui::Context&) const {
    std::vector<ui::Node> lines{ui::Text(title)};
    if (detail)
        lines.push_back(kit::Text(*detail, {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node label = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, std::move(lines));
    label.frame(ui::FrameSpec{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    ui::Node toggle = ui::Toggle(std::move(label), isOn);
    toggle.toggleStyle(ui::ToggleStyle::toggleSwitch)
        .tint(kit::color(Palette::accent))
        .frame(ui::FrameSpec{.minHeight = 36})
        .disabled(disabled)
        .accessibilityLabel(title);
    return toggle;
}

// Text fields, category chips and the status menu, all writing straight to the draft. Without a
// draft the panel is empty, since the chips below read it directly.
ui::Node DetailsPanel::body(ui::Context&) const {
    const auto m = model;
    const auto& draft = m->draft.get();
    if (!draft)
        return ui::Empty();
    auto label = [](std::string text) {
        return kit::Text(std::move(text),
                         {.style = ui::TextStyle::subheadline, .weight = ui::Weight::semibold});
    };
    ui::Node name = ui::TextField("Name", draftField(m, &ProductDraft::name));
    name.textFieldStyle(ui::TextFieldStyle::roundedBorder).accessibilityLabel("Name");
    // The field has no title of its own, as a label stands above it; the accessibility label names
    // it instead. It grows from 4 lines to at most 12.
    ui::Node about = ui::TextField("", draftField(m, &ProductDraft::about),
                                   ui::TextFieldOptions{.minLines = 4, .maxLines = 12});
    about.textFieldStyle(ui::TextFieldStyle::plain)
        .padding(6)
        .frame(ui::FrameSpec{.minHeight = 80, .alignment = ui::Alignment::topLeading()})
        .background(kit::color(Palette::surface2), ui::roundedRectangle(8))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(8))
        .accessibilityLabel("About it, on your site");
    std::vector<ui::Node> rows{heading("Details"), label("Name"), std::move(name),
                               label("About it (on your site)"), std::move(about)};
    const auto& categories = m->categories.get();
    // Without categories the whole strip is left out, label included.
    if (!categories.empty()) {
        std::vector<ui::Node> chips;
        for (const auto& category : categories) {
            const auto& ids = draft->categoryIds;
            // Chosen means that the id is in the draft's list, so unsaved choices show at once.
            const bool on = std::find(ids.begin(), ids.end(), category.id) != ids.end();
            ui::Node face = ui::HStack({.alignment = ui::VAlign::center, .spacing = 4},
                                       {ui::SymbolImage(on ? ui::sym::checkmark : ui::sym::plus),
                                        ui::Text(ProductsModel::text(category.name))});
            face.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
                .foreground(kit::color(on ? Palette::accentText : Palette::ink))
                .padding(ui::EdgeInsets{0, 10, 0, 10})
                .frame(ui::FrameSpec{.minHeight = 28})
                .background(kit::color(on ? Palette::accentSoft : Palette::fill3), ui::capsule());
            // The handler keeps the category's id and the on or off it was drawn with, and a press
            // does the opposite. With a and b chosen, pressing b leaves a; pressing c instead
            // gives a, b, c, as new ids go to the end.
            ui::Node chip = ui::Button(std::move(face), [m, id = category.id, on] {
                m->draft.mutate([&](auto& d) {
                    // The draft may have gone between drawing and pressing, so it is tested inside
                    // mutate before it is used.
                    if (!d)
                        return;
                    if (on)
                        std::erase(d->categoryIds, id);
                    else
                        d->categoryIds.push_back(id);
                });
            });
            chip.buttonStyle(ui::ButtonStyle::plain)
                .accessibilityLabel(ProductsModel::text(category.name))
                .id(category.id);
            // Colour and symbol alone would not tell a screen reader that the chip is on.
            if (on)
                chip.accessibilityTraits(ui::AccessibilityTrait::selected);
            chips.push_back(std::move(chip));
        }
        ui::Node strip =
            ui::ScrollView(ui::ScrollOptions{.axes = ui::Axis::horizontal, .showsIndicators = false},
                           ui::HStack({.alignment = ui::VAlign::center, .spacing = 6}, std::move(chips)));
        // The label keeps its word whole; the strip beside it scrolls.
        ui::Node label = kit::Text("Categories:", {.style = ui::TextStyle::caption, .color = Palette::muted});
        label.fixedSize();
        rows.push_back(ui::HStack({.alignment = ui::VAlign::center, .spacing = 6},
                                  {std::move(label), std::move(strip)}));
    }
    // The first text of each pair is the raw status stored in the draft and the second is what
    // people read. The raw values must stay the ones that ProductDetailView::status compares with,
    // or its pill would miss a draft or archived product.
    ui::Node show = ui::Picker<std::string>(
        "Show it", draftField(m, &ProductDraft::status),
        {{"active", "On sale"}, {"draft", "Draft (hidden)"}, {"archived", "Archived"}},
        ui::PickerStyle::menu);
    show.fixedSize();
    rows.push_back(std::move(show));
    return panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows)), 16);
}

// Edits prices and SKUs as plain texts in the sheet's own state, so half-typed prices never reach
// the draft and Cancel has nothing to undo.
ui::Node SizesSheet::body(ui::Context& context) const {
    const auto m = model;
    const auto sizes = ProductsModel::sizes(product);
    // Filled from the draft (or the product as read) each time the sheet is
    // shown.
    auto filled = [m, sizes] {
        std::map<std::string, std::string> prices;
        std::map<std::string, std::string> skus;
        const auto& draft = m->draft.peek();
        for (const auto& size : sizes) {
            std::int64_t price = size.price;
            std::string sku = size.sku.value_or("");
            // An edit already in the draft wins over the saved size, so opening the sheet a second
            // time shows what Done wrote the first time.
            if (draft)
                if (auto found = draft->sizes.find(size.id); found != draft->sizes.end()) {
                    price = found->second.price;
                    sku = found->second.sku;
                }
            // The price becomes editable text in the model's currency; minorAllowingZero turns it
            // back into a number on Done.
            prices[size.id] = ProductFormat::plain(price, m->currency.peek());
            skus[size.id] = sku;
        }
        return std::pair{prices, skus};
    };
    // Two maps keyed by size id, one for each column of fields. filled() gives only their starting
    // texts; after that they hold what is typed.
    auto prices = context.state<std::map<std::string, std::string>>("prices", filled().first);
    auto skus = context.state<std::map<std::string, std::string>>("skus", filled().second);
    // A binding to one entry of either map. A write copies the whole map, changes the one entry
    // and sets the map again, so the other sizes keep their texts. An id that is missing reads as
    // empty text.
    auto text = [](ui::State<std::map<std::string, std::string>> texts, std::string id) {
        return ui::Binding<std::string>{[texts, id] {
                                            auto found = texts.get().find(id);
                                            return found == texts.get().end() ? std::string() : found->second;
                                        },
                                        [texts, id](std::string value) {
                                            auto now = texts.get();
                                            now[id] = std::move(value);
                                            texts.set(std::move(now));
                                        }};
    };
    // Looks up one size's text in either map: Done uses it for SKUs too. It uses find because the
    // map is const, and a missing id has to give empty text.
    auto priceOf = [](const std::map<std::string, std::string>& texts, const std::string& id) {
        auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second;
    };
    // One price that cannot be read holds back Done for all sizes, so the draft does not take some
    // of the prices without the others. The test is for a missing value, so a price that reads as
    // 0 passes.
    bool bad = false;
    for (const auto& size : sizes)
        bad = bad || !m->minorAllowingZero(priceOf(prices.get(), size.id));

    ui::Node title = kit::Text(sizes.size() < 2 ? "Price" : "Sizes and prices",
                               {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    title.accessibilityTraits(ui::AccessibilityTrait::header);
    std::vector<ui::Node> rows{std::move(title)};
    for (const auto& size : sizes) {
        // A nameless size goes by the product's name here, while the panel behind the sheet calls
        // it "Price".
        ui::Node name = kit::Text(size.name.empty() ? ProductsModel::text(product.name) : size.name,
                                  {.weight = ui::Weight::semibold});
        name.frame(ui::FrameSpec{.minWidth = 120, .alignment = ui::Alignment::leading()});
        ui::Node price = ui::TextField("Price", text(prices, size.id));
        price.textFieldStyle(ui::TextFieldStyle::roundedBorder)
            .frame(ui::FrameSpec{.width = 110})
            .accessibilityLabel("Price of " + size.title());
        ui::Node sku = ui::TextField("SKU", text(skus, size.id));
        sku.textFieldStyle(ui::TextFieldStyle::roundedBorder)
            .frame(ui::FrameSpec{.maxWidth = ui::infinity})
            .accessibilityLabel("SKU of " + size.title());
        ui::Node row = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10},
                                  {std::move(name), std::move(price), std::move(sku)});
        row.id(size.id);
        rows.push_back(std::move(row));
    }
    // Shown together with the disabled Done button, to say why it cannot be pressed.
    if (bad)
        rows.push_back(kit::Text("Type each price as a number, like 58.00.",
                                 {.style = ui::TextStyle::caption, .color = Palette::badText}));
    // The sheet edits only the sizes there are; adding or removing one is done on the product's
    // web page.
    ui::Node web = WebButton{"Add or take off sizes in your browser",
                             webPage ? webPage(ProductDetailView::pagePath(product.id)) : std::string()};
    web.buttonStyle(ui::ButtonStyle::borderless);
    rows.push_back(std::move(web));
    // Cancel only closes the sheet, leaving the draft as it was. Done first writes each size to
    // the draft and then closes.
    rows.push_back(ui::HStack(
        {SecondaryButton{.title = "Cancel", .action = close},
         PrimaryButton{
             .title = "Done", .disabled = bad, .action = [m, sizes, prices, skus, priceOf, close = close] {
                 for (const auto& size : sizes) {
                     // The texts are read again at the press, not taken from the pass that worked
                     // out `bad`.
                     const auto price = m->minorAllowingZero(priceOf(prices.get(), size.id));
                     // Guards both dereferences below: a size without a readable price is passed
                     // over, and without a draft there is nowhere to write.
                     if (!price || !m->draft.peek())
                         continue;
                     m->draft.mutate([&](auto& d) {
                         // Replaces the size's whole edit, so price and SKU have to be written
                         // together. Sizes left untouched get an entry too, holding the values
                         // they were shown with.
                         d->sizes[size.id] = ProductDraft::SizeEdit{*price, priceOf(skus.get(), size.id)};
                     });
                 }
                 // close may be unset, so it is tested before the call.
                 if (close)
                     close();
             }}}));
    rows.push_back(kit::Text("Changes are kept when you press Save.",
                             {.style = ui::TextStyle::caption, .color = Palette::muted}));
    ui::Node sheet = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 12}, std::move(rows));
    // The minimum matches the width of 480 that ProductDetailView::body gives the sheet.
    sheet.padding(20).frame(ui::FrameSpec{.minWidth = 480, .alignment = ui::Alignment::topLeading()});
    return sheet;
}

} // namespace tandro
