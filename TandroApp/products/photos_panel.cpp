/*
 * Draws the photo card of a product draft and carries chosen pictures into the draft. The card
 * shows a tile for each photo in the draft's order, the first being the main one, and an add tile
 * that opens the photo picker or the file chooser. Either way a coroutine opens the pictures one
 * after another through the model's photoQueue, under a time limit, hands each to addPhoto and
 * stops at the first failure. Outcomes are reported through the model's notePhoto, while
 * photoAdding and photoBusy keep the add tile off.
 */
#include "TandroApp/products/photos_panel.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/panel.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "platform/files/display_name.hpp"
#include "ui/symbols.hpp"

#include <algorithm>
#include <utility>

namespace tandro {

namespace {

/// Seconds one picked picture may take to read.
constexpr double pickedLimit = 30;
/// Seconds one chosen file may take to read.
constexpr double fileLimit = 20;

/// What a tile's picture task follows: a new picture held here or a newly known
/// address draws it again.
struct TileKey {
    std::string mediaKey;
    bool held = false;
    std::optional<std::string> url;
    // Compared field by field, so the picture task starts again when one part changes, for example
    // when url goes from empty to an address.
    bool operator==(const TileKey&) const = default;
};

// The coroutine owns its model pointer and key, so both last until the drawing is done even if the
// tile is gone by then.
rt::Task<void> drawTile(std::shared_ptr<ProductsModel> model, std::string mediaKey) {
    auto drawing = model->drawTile(std::move(mediaKey));
    co_await std::move(drawing);
}

// As the calls here use it, the second argument of movePhoto is the key of the photo to land in
// front of, and an empty one means the end. The first photo gets no move to the left and the last
// none to the right, so a single photo offers only its removal. The index must be within photos.
std::vector<ui::MenuItem> menuOf(const std::shared_ptr<ProductsModel>& m,
                                 const std::vector<ProductDraft::Photo>& photos, std::size_t index) {
    const std::string key = photos[index].mediaKey;
    std::vector<ui::MenuItem> items;
    if (index >= 1) {
        items.push_back(ui::MenuItem::button(
            "Make it the main photo", [m, key, first = photos[0].mediaKey] { m->movePhoto(key, first); }));
        items.push_back(ui::MenuItem::button(
            "Move left", [m, key, left = photos[index - 1].mediaKey] { m->movePhoto(key, left); }));
    }
    if (index + 1 < photos.size()) {
        // Moving right means landing in front of the photo two places on. In A B C D, moving B
        // passes D and gives A C B D; moving C finds nothing two places on, passes the empty value
        // and ends up last.
        std::optional<std::string> after;
        if (index + 2 < photos.size())
            after = photos[index + 2].mediaKey;
        items.push_back(ui::MenuItem::button("Move right", [m, key, after] { m->movePhoto(key, after); }));
    }
    items.push_back(ui::MenuItem::button("Take it off", [m, key] {
                        // The lambda captures nothing and takes the model and key as parameters,
                        // because a coroutine keeps its parameters in its own frame, while
                        // captures would vanish with the temporary lambda at the first suspension.
                        rt::spawn(rt::mainQueue(),
                                  [](std::shared_ptr<ProductsModel> m, std::string key) -> rt::Task<void> {
                                      auto removing = m->removePhoto(std::move(key));
                                      // The answer is passed on as it comes, so the card's line
                                      // reflects this removal and not an earlier action.
                                      m->notePhoto(co_await std::move(removing));
                                  }(m, key));
                    }).withRole(ui::ButtonRole::destructive));
    return items;
}

ui::Node tile(const std::shared_ptr<ProductsModel>& m, const std::vector<ProductDraft::Photo>& photos,
              std::size_t index) {
    // A reference into photos, good for this call only; the drag and drop closures capture it by
    // name and so hold copies of the string.
    const std::string& key = photos[index].mediaKey;
    ui::Node picture = PhotoTile{m, key, 92};
    if (index == 0) {
        ui::Node badge =
            kit::Text("Main", {.style = ui::TextStyle::caption2, .weight = ui::Weight::semibold});
        badge.foreground(ui::Color::white())
            .padding(ui::EdgeInsets{2, 5, 2, 5})
            .background(ui::Color::black().withOpacity(0.6), ui::roundedRectangle(4))
            .padding(5);
        picture.overlay(std::move(badge), ui::Alignment::bottomLeading());
    }
    // The other tiles get a clear border of the same width, so a change of main photo changes only
    // the colour.
    picture.border(index == 0 ? kit::color(Palette::accent, 0.7) : ui::Color::clear(), 2,
                   ui::roundedRectangle(10));
    // The menu keeps the list as it was at this draw, so the index and the neighbours it looks up
    // belong together.
    picture.contextMenu([m, photos, index] { return menuOf(m, photos, index); })
        .onDrag([key] {
            return ui::DropItem{ui::DropItem::Kind::text, key, {}};
        })
        .onDrop({"text"},
                [m, key](std::vector<ui::DropItem> items) {
                    // Only the first dropped item counts, and a tile dropped on itself is refused.
                    // In A B C D, dropping D on B asks for D in front of B, giving A D B C.
                    if (items.empty() || items.front().value == key)
                        return false;
                    m->movePhoto(items.front().value, key);
                    return true;
                })
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel("Photo " + std::to_string(index + 1) + (index == 0 ? ", the main photo" : ""));
    // The media key and not the position is the tile's identity, so a tile keeps its picture when
    // it is moved.
    picture.id(key);
    return picture;
}

// The menu only raises one of the two flags; the choosers themselves hang on the card in
// PhotosPanel::body, bound to the same flags.
ui::Node addTile(bool disabled, ui::State<bool> picking, ui::State<bool> importing) {
    ui::Node plus = ui::SymbolImage(ui::sym::plus);
    plus.font(ui::Font::of(ui::TextStyle::title3));
    ui::Node face =
        ui::VStack({.alignment = ui::HAlign::center, .spacing = 4},
                   {std::move(plus),
                    kit::Text("Add", {.style = ui::TextStyle::caption, .weight = ui::Weight::semibold})});
    face.foreground(kit::color(Palette::accentText))
        .frame(92, 92)
        .background(kit::color(Palette::fill3), ui::roundedRectangle(10))
        .contentShape(ui::roundedRectangle(10));
    ui::Node add = ui::Menu(
        std::move(face),
        [picking, importing] {
            return std::vector<ui::MenuItem>{
                ui::MenuItem::button("From Photos\u2026", [picking] { picking.set(true); }),
                ui::MenuItem::button("From a file\u2026", [importing] { importing.set(true); })};
        },
        ui::MenuOptions{false, {}});
    add.buttonStyle(ui::ButtonStyle::plain).disabled(disabled).accessibilityLabel("Add a photo").id("add");
    return add;
}

} // namespace

// A square of the same side and corner radius as a drawn picture, so the grid does not shift when
// the picture replaces it.
ui::Node PhotoTile::placeholder(double side) {
    ui::Node symbol = ui::SymbolImage(ui::sym::photo);
    symbol.foreground(kit::color(Palette::muted));
    ui::Node box = ui::ZStack({std::move(symbol)});
    // The rounded corners are the fill's own shape, drawn smooth, not a clip of a square fill.
    box.frame(side, side).background(kit::color(Palette::fill3), ui::roundedRectangle(10));
    return box;
}

ui::Node PhotoTile::body(ui::Context&) const {
    const auto m = model;
    const auto& tiles = m->tiles.get();
    ui::Node content;
    // A key can be in the map with no picture behind it, so both the entry and its value are
    // checked before the bytes are used.
    if (auto drawn = tiles.find(mediaKey); drawn != tiles.end() && drawn->second) {
        ui::Node image = ui::BytesImage(*drawn->second);
        // Lets the image scale to the frame set next; without it the picture would be drawn at its
        // own size.
        image.mutableData().as<ui::ImageProps>().resizable = true;
        image.frame(side, side).accessibilityHidden();
        content = std::move(image);
        content.frame(side, side).clipShape(ui::roundedRectangle(10));
    } else {
        content = placeholder(side);
        content.frame(side, side);
    }
    // Built on each draw from what the model holds now, so a new local copy or address gives a
    // different key.
    const TileKey key{mediaKey, m->localPhotos.get().contains(mediaKey), m->photoURL(mediaKey)};
    // Attached to whichever content was chosen, so the placeholder starts the very drawing that
    // will replace it.
    content.task(key, [m, k = mediaKey] { return drawTile(m, k); });
    return content;
}

// Gives nothing in three cases: there is no queue, the run brought no answer, or the file did not
// open. Callers get no reason and show one message for all three.
rt::Task<std::optional<std::shared_ptr<const platform::OpenedFile>>>
PhotoLoad::opened(std::shared_ptr<app::OffMain> queue, std::filesystem::path path, double seconds) {
    if (!queue)
        co_return std::nullopt;
    // The path is captured by value, because the opening runs on the queue and not in this
    // coroutine.
    auto opening = queue->run(seconds, [path] { return platform::OpenedFile::open(path); });
    auto done = co_await std::move(opening);
    if (!done || !*done)
        co_return std::nullopt;
    // Two layers are taken off: the outer is empty when the run gave no answer, the inner when the
    // open failed. Both were checked above.
    co_return std::move(**done);
}

// Goes through the pictures in order, each finished before the next is opened. A failure ends the
// whole batch but takes nothing back: if the third of five fails, the first two stay added and the
// last two are not tried.
rt::Task<void> PhotosPanel::add(std::shared_ptr<ProductsModel> model, std::vector<ui::PhotoItem> items) {
    // Clears the outcome of an earlier action first, so that what stands at the end comes from
    // this batch.
    model->notePhoto(std::nullopt);
    // Tied to the coroutine's scope, so the early returns below end it as well as the normal
    // finish.
    const app::Raised running(model->photoAdding);
    for (const auto& item : items) {
        auto loading = PhotoLoad::opened(model->photoQueue, item.path, pickedLimit);
        auto data = co_await std::move(loading);
        if (!data) {
            model->notePhoto(Problem{"That photo didn\u2019t come through.",
                                     "It may still be downloading. Try again in a moment.",
                                     Problem::Tone::attention});
            co_return;
        }
        // A picked picture is sent without a name, unlike a chosen file.
        auto adding = model->addPhoto(std::move(*data), std::nullopt);
        // addPhoto answers with a problem only when it refuses the picture; an empty answer lets
        // the loop go on.
        if (auto refused = co_await std::move(adding)) {
            model->notePhoto(std::move(refused));
            co_return;
        }
    }
}

// The same walk as add, with the shorter limit for files and its own message when one cannot be
// opened.
rt::Task<void> PhotosPanel::addFiles(std::shared_ptr<ProductsModel> model, std::vector<std::string> paths) {
    model->notePhoto(std::nullopt);
    const app::Raised running(model->photoAdding);
    for (const auto& path : paths) {
        auto loading = PhotoLoad::opened(model->photoQueue, path, fileLimit);
        auto data = co_await std::move(loading);
        if (!data) {
            model->notePhoto(Problem{"That file couldn\u2019t be opened.", "", Problem::Tone::bad});
            co_return;
        }
        // Read by its bytes, sent by its display name.
        auto adding = model->addPhoto(std::move(*data), platform::displayName(path));
        if (auto refused = co_await std::move(adding)) {
            model->notePhoto(std::move(refused));
            co_return;
        }
    }
}

ui::Node PhotosPanel::body(ui::Context& context) const {
    const auto m = model;
    auto importing = context.state<bool>("importing", false);
    auto picking = context.state<bool>("picking", false);
    const auto& draft = m->draft.get();
    // With no draft the list is empty, and the card shows just the add tile.
    const std::vector<ProductDraft::Photo> photos =
        draft ? draft->photos : std::vector<ProductDraft::Photo>{};
    const bool busy = m->photoBusy.get();
    // From the chooser's answer: the pictures are read and prepared before the upload raises `photoBusy`.
    const bool working = busy || m->photoAdding.get();

    std::vector<ui::Node> cells;
    for (std::size_t i = 0; i < photos.size(); ++i)
        cells.push_back(tile(m, photos, i));
    // With a limit of 20 the tile is still on at 19 photos (19 > 19 is false) and off at 20. It is
    // also off while work is running, so a second batch cannot be started from it.
    cells.push_back(addTile(photos.size() > ProductsModel::mostPhotos - 1 || working, picking, importing));

    ui::Node heading = kit::Text("Photos", {.style = ui::TextStyle::headline});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    // Dragging is mentioned only from two photos on, since one alone has nowhere to go.
    ui::Node caption =
        kit::Text(photos.size() < 2 ? "The first photo is the main one on your site."
                                    : "Drag to reorder. The first is the main photo on your site.",
                  {.style = ui::TextStyle::caption, .color = Palette::muted});
    // While a photo is added or taken off its line stands in the room its outcome will take, taken as the
    // chooser answers, so that nothing under the card moves as the picture is prepared or the outcome comes.
    std::vector<ui::Node> foot{outcomeRoom(working, m->photoProblem.get())};
    if (working) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        ui::Node adding = ui::HStack(
            {.alignment = ui::VAlign::center, .spacing = 6},
            {std::move(spinner), kit::Text("Adding the photo\u2026",
                                           {.style = ui::TextStyle::caption, .color = Palette::muted})});
        adding.id("adding");
        foot.push_back(std::move(adding));
    }
    std::vector<ui::Node> rows{
        std::move(heading),
        ui::AdaptiveGrid(
            {.minimum = 92, .maximum = 110, .spacing = 8, .rowSpacing = 8, .alignment = ui::HAlign::leading},
            std::move(cells)),
        std::move(caption)};
    // The row is left out when there is neither work nor a problem. The stack lays the outcome's
    // room and the progress line over each other from the same corner, so the row is as high as
    // the taller one and not the sum.
    if (working || m->photoProblem.get())
        rows.push_back(ui::ZStack({.alignment = ui::Alignment::topLeading()}, std::move(foot)));
    ui::Node card = panel(ui::VStack({.alignment = ui::HAlign::leading, .spacing = 8}, std::move(rows)), 16);

    ui::FileImporterOptions files;
    files.contentTypes = {"public.image"};
    files.multiple = true;
    // An empty answer starts nothing, which also leaves an earlier problem standing, as addFiles
    // would clear it.
    files.onPicked = [m](std::vector<std::string> paths) {
        if (!paths.empty())
            rt::spawn(rt::mainQueue(), app::keepingAlive(m, addFiles(m, std::move(paths))));
    };
    // The count is worked out in signed numbers, because an unsigned difference would wrap round
    // to a huge value if there were more photos than the limit. With 17 photos it is 3; with 21
    // the difference is -1 and the floor makes it 1.
    ui::PhotoPickerOptions pictures;
    // What is left of twenty, and one at least (the add tile is off at twenty
    // anyway).
    pictures.maxCount =
        static_cast<int>(std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(ProductsModel::mostPhotos) -
                                                         static_cast<std::ptrdiff_t>(photos.size())));
    // Runs on the main queue like the file import; only the opening of each picture goes to
    // photoQueue.
    pictures.onPicked = [m](std::vector<ui::PhotoItem> items) {
        if (!items.empty())
            rt::spawn(rt::mainQueue(), app::keepingAlive(m, add(m, std::move(items))));
    };
    // The choosers hang on the card and not on the add tile, which is disabled as soon as the work
    // begins.
    card.fileImporter(importing.binding(), std::move(files))
        .photoPicker(picking.binding(), std::move(pictures));
    return card;
}

} // namespace tandro
