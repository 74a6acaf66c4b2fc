#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/kit/pill.hpp"
#include "TandroApp/products/product_draft.hpp"
#include "api/wire/orders/product_changes.hpp"
#include "api/wire/orders/product_record.hpp"
#include "api/wire/orders/products.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"
#include "platform/files/opened_file.hpp"
#include "platform/image/image_codec.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tandro {

class APIClient;
class HttpTransport;

/// The Products section of one business: the list with its status filter, search and pages; the one open
/// product with the draft the editor works on, its save and its photos; stock changes and the stock count.
/// In demo it shows a small built-in flower shop instead of calling the service (only `setStock` and
/// `addPhoto` still send). Main thread only; `loading` is raised while a list request runs, `busy` while a
/// save or a stock change runs. Whoever starts one of its tasks keeps the model alive while it runs.
class ProductsModel final : public rt::Observable, public app::ModelCalls {
public:
    /// The product the demo opens: the wreath.
    static constexpr std::string_view demoProductId = "p1";
    /// Products per page.
    static constexpr std::int64_t pageSize = 50;
    /// Stock-count product reads in flight at once.
    static constexpr std::size_t countReads = 4;

    enum class Filter { all, active, draft, archived };
    static constexpr std::array allFilters{Filter::all, Filter::active, Filter::draft, Filter::archived};
    static std::string_view rawValue(Filter filter);
    static std::string_view title(Filter filter);
    /// Exactly the four raw values.
    static std::optional<Filter> filterFrom(std::string_view raw);

    /// One sellable size (variant) of a product.
    struct Size {
        std::string id;
        std::string productId;
        /// In the person's language.
        std::string productName;
        /// The option values' names joined by ", "; empty for a product without options.
        std::string name;
        std::optional<std::string> sku;
        std::int64_t price = 0;
        bool tracked = false;
        std::int64_t stock = 0;
        std::optional<std::int64_t> lowAt;

        bool operator==(const Size&) const = default;
        /// The product's name, then " · " and the size's name when it has one.
        [[nodiscard]] std::string title() const;
    };

    /// Picture bytes, shared between the model and the tiles that draw them.
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    /// A picture to add: bytes held (pasted, dropped), or a file opened, read by the codec's reader from its
    /// descriptor and never into the program.
    using PhotoSource = std::variant<Bytes, std::shared_ptr<const platform::OpenedFile>>;

    /// Without `org` no operation sends anything.
    ProductsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string currency);

    rt::Prop<Filter> filter{Filter::all};
    /// As typed.
    rt::Prop<std::string> search{};
    rt::Prop<std::vector<ProductsResponse::Item>> items{};
    /// The next page's cursor; none on the last page.
    rt::Prop<std::optional<std::string>> next{};
    /// The ISO code of every money text of the section.
    rt::Prop<std::string> currency;
    /// A list load ended (answer applied or problem), or there is nothing to load. Never set back.
    rt::Prop<bool> loaded{false};
    rt::Prop<std::optional<std::string>> selectedId{};
    /// The product opened last, kept while none is open: the list shows it as the one it came back from.
    rt::Prop<std::optional<std::string>> lastOpened{};
    /// The open product as the service last answered it.
    rt::Prop<std::optional<ProductResponse>> product{};
    rt::Prop<std::optional<Problem>> productProblem{};
    /// The business's product languages; the first is the one a draft falls back to.
    rt::Prop<std::vector<std::string>> languages{};
    rt::Prop<std::vector<ProductsResponse::Category>> categories{};
    /// The open product as edited, and as last read or saved.
    rt::Prop<std::optional<ProductDraft>> draft{};
    rt::Prop<std::optional<ProductDraft>> draftWas{};
    rt::Prop<std::optional<Problem>> saveProblem{};
    /// The open product's own save runs, its re-read included: the editor's Save and the room of its note
    /// follow it, so that a stock change (which raises `busy` alone) leaves the editor as it is.
    rt::Prop<bool> saving{false};
    /// Why the last photo added or taken off did not go through; cleared as another product opens.
    rt::Prop<std::optional<Problem>> photoProblem{};
    /// Sets the save's or the photo's problem, and notes the draft it is of: the next change of the draft
    /// takes the save's away (`draftChanged`); the next save that goes through takes both. The photo's
    /// goes with the next add or removal.
    void noteSave(std::optional<Problem> problem);
    void notePhoto(std::optional<Problem> problem);
    /// The draft is not the one the save's problem was of: the problem is no longer true.
    void draftChanged();
    /// The product's page is left: a photo's problem is not of the next visit.
    void leave() { photoProblem = std::nullopt; }
    /// "https://" and the host of the website that serves product photos; set once.
    rt::Prop<std::optional<std::string>> mediaBase{};
    /// Picture bytes by media key: the demo's and those uploaded from here in this run.
    rt::Prop<std::map<std::string, Bytes>> localPhotos{};
    /// A photo is being uploaded, attached or taken off.
    rt::Prop<bool> photoBusy{false};
    /// A run of adds is under way, from the chooser's answer to its last photo: the pictures read and
    /// prepared before `photoBusy` rises count too.
    rt::Prop<bool> photoAdding{false};
    /// Tile pictures (PNG, at most `tileSide` pixels) by media key; none: the photo could not be drawn.
    rt::Prop<std::map<std::string, std::optional<Bytes>>> tiles{};
    /// The sizes of the stock count, in list order.
    rt::Prop<std::vector<Size>> countSizes{};
    rt::Prop<bool> countLoading{false};
    rt::Prop<std::optional<Problem>> countProblem{};
    rt::Prop<bool> demo{false};

    // What the photos work with, set by the session.
    /// Reads and writes pictures; none: no picture can be prepared.
    std::shared_ptr<platform::ImageCodec> images;
    /// Where pictures are prepared and picked files read.
    std::shared_ptr<app::OffMain> photoQueue = std::make_shared<app::OffMain>(app::OffMain::photosLabel);
    /// Loads the photos the website serves; none: only the photos held here show.
    std::shared_ptr<HttpTransport> photoTransport;

    [[nodiscard]] const std::optional<std::string>& org() const { return org_; }

    // The list.

    /// The first page for the current filter and search, replacing the list; a late answer for another
    /// filter or search is dropped.
    rt::Task<void> load();
    /// The next page, added to the list without the products already listed.
    rt::Task<void> loadMore();
    /// Opens a product (reads it and makes its drafts), or closes the open one with none.
    rt::Task<void> select(std::optional<std::string> id);
    void showDemo();
    /// The amount in `currency`, in the person's locale.
    [[nodiscard]] std::string money(std::int64_t minor) const;

    // The editor.

    /// There are unsaved changes.
    [[nodiscard]] bool edited() const;
    void discardChanges();
    /// Money typed by a person, in minor units of `currency`: commas read as points, anything but numbers
    /// and points dropped (minus signs too), the leading number read. None when nothing can be read.
    [[nodiscard]] std::optional<std::int64_t> minorAllowingZero(const std::string& text) const;
    /// Saves the draft under `key` (kept by the caller for a retry). Nothing when it went through or had
    /// nothing to do, else the problem to show.
    rt::Task<std::optional<Problem>> save(std::string key);

    // Photos.

    /// The most photos a product can have.
    static constexpr std::size_t mostPhotos = 20;
    /// Seconds a picture may take to be prepared.
    static constexpr double prepareLimit = 30;
    /// The largest photo a tile loads from the website.
    static constexpr std::size_t mostTileBytes = 20 * 1024 * 1024;
    /// The longest side of a tile's picture.
    static constexpr int tileSide = 300;

    /// Finds where the website of `siteId` serves photos, once per model; failures stay quiet.
    rt::Task<void> loadMediaBase(std::optional<std::string> siteId);
    /// Where the website serves the photo; none until that is known.
    [[nodiscard]] std::optional<std::string> photoURL(const std::string& mediaKey) const;
    /// Prepares a picked picture, uploads it to the website's media and attaches it to the open product.
    /// Nothing when it went through or was cancelled, else the problem to show. Sent in demo too.
    rt::Task<std::optional<Problem>> addPhoto(PhotoSource data, std::optional<std::string> filename);
    /// Takes the photo off the open product (in demo from both drafts only).
    rt::Task<std::optional<Problem>> removePhoto(std::string mediaKey);
    /// Moves a photo of the draft before another (none or an unknown key: to the end); sends nothing.
    void movePhoto(const std::string& mediaKey, const std::optional<std::string>& before);
    /// Takes a photo change's answer (the product) into the product and both drafts, keeping the person's
    /// order and other edits; only while `productId` is still the open product.
    void photosChanged(const std::string& answer, const std::string& productId);
    /// Makes a photo's tile picture once, off the main thread: from the bytes held here when they are a
    /// picture, else from the website (a photo larger than `mostTileBytes` is dropped).
    rt::Task<void> drawTile(std::string mediaKey);

    // Stock.

    /// Sets the stock of sizes of one product to the figures counted: the service gets the differences of
    /// the sizes of `from` that belong to the product. Nothing when it went through or there was nothing to
    /// change, else the problem to show. Sent in demo too.
    rt::Task<std::optional<Problem>> setStock(std::string productId,
                                              std::map<std::string, std::int64_t> counts,
                                              std::vector<Size> from, ProductStockBody::Reason reason,
                                              std::string key);
    /// The stock-keeping sizes of the listed products that keep a stock figure, in list order.
    rt::Task<void> loadCount();
    /// Sends the counted sizes of `countSizes` product by product (ids in text order) under each product's
    /// key, stopping at the first failure; then reloads the list.
    rt::Task<std::optional<Problem>> saveCount(std::map<std::string, std::int64_t> counts,
                                               std::map<std::string, std::string> keys);

    // Words.

    /// The text of a per-language name for the person's language: theirs, else "en", else the smallest code.
    static std::string text(const product_record::Texts& names);
    static std::string text(const product_record::Texts& names, const std::string& language);
    /// One size per variant, in variant order.
    static std::vector<Size> sizes(const ProductResponse& product);
    /// A tracked size's stock in words with its pill's tone; none for a size that keeps no stock.
    static std::optional<std::pair<std::string, Pill::Tone>> stockWords(const Size& size);
    /// A count typed by a person: spaces and tabs trimmed, an optional sign, ASCII digits only. None for
    /// text that is empty, not such a number, beyond 64 bits or negative.
    static std::optional<std::int64_t> typedCount(const std::string& text);

private:
    [[nodiscard]] std::string draftLanguage() const;
    void applyList(ProductsResponse answer);

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    // The draft as it was when the shown problem came.
    std::optional<ProductDraft> notedDraft_;
};

} // namespace tandro
