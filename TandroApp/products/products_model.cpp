/*
 * Holds the state behind the product list, the open product with its draft, and the stock count.
 * `load` and `loadMore` fill the rows, `select` reads one product and builds a pair of equal
 * drafts, and `save` sends the difference between them and then reads again. Since other calls can
 * change the filter, the selection or the draft while a request runs, the methods note what they
 * asked for and compare it after each wait. In demo mode the same methods answer from
 * `ProductsDemo` and send nothing.
 */
#include "TandroApp/products/products_model.hpp"

#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/products/products_demo.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "api/wire/common/page_cursor.hpp"
#include "base/async/task_group.hpp"
#include "base/env/environment.hpp"
#include "base/json/json.hpp"
#include "base/random/uuid.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/locale.hpp"
#include "base/text/money_format.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"

#include <algorithm>
#include <exception>
#include <set>

namespace tandro {

namespace {

/// A read of one product of the stock count, with its place in the list.
rt::Task<std::pair<std::size_t, ProductResponse>> countRead(std::shared_ptr<APIClient> client, std::string id,
                                                            std::size_t place,
                                                            std::optional<std::string> org) {
    auto reading =
        client->send<API::Product>({.path = {{"productId", std::move(id)}}, .org = std::move(org)});
    ProductResponse product = co_await std::move(reading);
    // Reads finish in any order, so the place travels with the product and lets the caller restore
    // the list's order.
    co_return std::pair{place, std::move(product)};
}

// Used for the first page and for later ones, so that a cursor goes out with the same filter,
// search and page size. No cursor means the first page, and an empty search is left out.
ProductsQuery queryOf(ProductsModel::Filter filter, const std::string& search,
                      std::optional<std::string> cursor) {
    ProductsQuery query{};
    if (!search.empty())
        query.q = search;
    // "all" goes out too: the service reads a missing status as something else.
    query.status = ProductsQuery::Status(std::string(ProductsModel::rawValue(filter)));
    query.cursor = std::move(cursor);
    query.limit = ProductsModel::pageSize;
    return query;
}

} // namespace

std::string_view ProductsModel::rawValue(Filter filter) {
    switch (filter) {
    case Filter::all:
        return "all";
    case Filter::active:
        return "active";
    case Filter::draft:
        return "draft";
    case Filter::archived:
        return "archived";
    }
    // Needed for a value outside the enumeration, which a cast could produce; the switch itself
    // covers every named one.
    return "all";
}

std::string_view ProductsModel::title(Filter filter) {
    switch (filter) {
    case Filter::all:
        return "All";
    case Filter::active:
        return "On sale";
    case Filter::draft:
        return "Drafts";
    case Filter::archived:
        return "Archived";
    }
    return "All";
}

std::optional<ProductsModel::Filter> ProductsModel::filterFrom(std::string_view raw) {
    // Searching through `rawValue` keeps the two directions in step, so a new filter needs its
    // name in one place only. The match is exact, so "Active" finds nothing.
    for (Filter f : allFilters)
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

std::string ProductsModel::Size::title() const {
    return name.empty() ? productName : productName + " \u00B7 " + name;
}

ProductsModel::ProductsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                             std::string currency)
    : currency(std::move(currency)), client_(std::move(client)), org_(std::move(org)) {}

// The fallback language for a new draft: the first language the list reply named, or "en" before
// there is one.
std::string ProductsModel::draftLanguage() const {
    const auto& list = languages.peek();
    return list.empty() ? "en" : list.front();
}

// The list.

void ProductsModel::applyList(ProductsResponse answer) {
    items = std::move(answer.items);
    next = nextPageCursor(std::move(answer.nextCursor));
    if (!answer.currency.empty())
        currency = std::move(answer.currency);
    languages = std::move(answer.languages);
    categories = std::move(answer.categories);
    problem = std::nullopt;
}

rt::Task<void> ProductsModel::load() {
    // Without an organisation or in the demo there is nothing to request, but the list still
    // counts as loaded.
    if (!org_ || demo.peek()) {
        loaded = true;
        co_return;
    }
    // The filter and the trimmed search are kept for the comparison after the wait. Trimming on
    // both sides means that typing a space at the end does not discard the answer.
    const Filter asked = filter.peek();
    const std::string words = text::trimSpacesAndTabs(search.peek());
    auto reading = client_->send<API::Products>({.query = queryOf(asked, words, std::nullopt), .org = org_});
    // The rows and an earlier problem stay while the request runs.
    auto running = read(std::move(reading), {.clearsProblem = false});
    auto answer = co_await std::move(running);
    if (!answer) {
        // A failed read also ends the first loading; the rows from before remain.
        loaded = true;
        co_return;
    }
    // An answer to a question the person has since changed is dropped before it touches the rows,
    // the cursor or the currency.
    if (filter.peek() != asked || text::trimSpacesAndTabs(search.peek()) != words)
        co_return;
    // Copied out first, because the next line moves the whole answer away.
    auto siteId = answer->photoSiteId;
    applyList(std::move(*answer));
    auto base = loadMediaBase(std::optional<std::string>(std::move(siteId)));
    co_await std::move(base);
    loaded = true;
}

rt::Task<void> ProductsModel::loadMore() {
    // `next` is empty once the last page is in, and a read already running blocks a second one,
    // which would ask for the same page again.
    if (!org_ || !next.peek() || loading.peek())
        co_return;
    const Filter asked = filter.peek();
    const std::string words = text::trimSpacesAndTabs(search.peek());
    auto reading = client_->send<API::Products>({.query = queryOf(asked, words, next.peek()), .org = org_});
    auto running = read(std::move(reading), {.clearsProblem = false});
    auto answer = co_await std::move(running);
    if (!answer)
        co_return;
    // A page asked for under another filter or search belongs to a list that is gone: its rows and cursor
    // would land in the new one.
    if (filter.peek() != asked || text::trimSpacesAndTabs(search.peek()) != words)
        co_return;
    // Rows can shift between two reads, so a page may repeat some. With a and b listed and b and c
    // arriving, only c is added.
    std::set<std::string> listed;
    for (const auto& item : items.peek())
        listed.insert(item.id);
    std::vector<ProductsResponse::Item> fresh;
    for (auto& item : answer->items)
        if (!listed.contains(item.id))
            fresh.push_back(std::move(item));
    if (!fresh.empty())
        items.mutate([&](auto& list) {
            list.insert(list.end(), std::make_move_iterator(fresh.begin()),
                        std::make_move_iterator(fresh.end()));
        });
    // The cursor moves on even if every row was already listed; otherwise the next call would
    // fetch the same page again.
    next = nextPageCursor(std::move(answer->nextCursor));
}

rt::Task<void> ProductsModel::select(std::optional<std::string> id) {
    const bool same = id == selectedId.peek();
    // Opening the same product again is a re-read and may keep unsaved edits. Another id, or none,
    // drops the drafts and the problems that belonged to them.
    if (!same) {
        draft = std::nullopt;
        draftWas = std::nullopt;
        saveProblem = std::nullopt;
        photoProblem = std::nullopt;
    }
    selectedId = id;
    // Clearing the selection leaves `lastOpened` on the product shown before.
    if (id)
        lastOpened = id;
    product = std::nullopt;
    productProblem = std::nullopt;
    if (!id || !org_)
        co_return;
    const std::string lang = draftLanguage();
    if (demo.peek()) {
        product = ProductsDemo::product(*id, demo::storyOf(org_));
        // An edited draft of the product opened again is kept, with what it was built from.
        if (const auto& found = product.peek(); found && !(same && edited())) {
            ProductDraft made(*found, lang);
            // Both drafts start equal, so `edited` answers no until something is changed.
            draft = made;
            draftWas = std::move(made);
        }
        co_return;
    }
    auto reading = client_->send<API::Product>({.path = {{"productId", *id}}, .org = org_});
    auto running =
        read(std::move(reading),
             {.raises = false, .clearsProblem = false, .onFailure = [this, asked = *id](const Problem& made) {
                  // The failure is kept beside the product instead of being raised for the list,
                  // and only if that product is still the selected one.
                  if (selectedId.peek() == asked)
                      productProblem = made;
                  return false;
              }});
    auto answer = co_await std::move(running);
    // A late answer for a product that is no longer selected must not replace the one now open.
    if (!answer || selectedId.peek() != id)
        co_return;
    auto siteId = answer->photoSiteId;
    // Asked after the wait, so edits typed while the read ran count as well. When they are kept,
    // `draftWas` stays too: the pair has to come from one reading, or untouched fields would look
    // edited.
    const bool keep = same && edited();
    product = *answer;
    if (!keep) {
        ProductDraft made(*answer, lang);
        draft = made;
        draftWas = std::move(made);
    }
    auto base = loadMediaBase(std::optional<std::string>(std::move(siteId)));
    co_await std::move(base);
}

void ProductsModel::showDemo() {
    // Set first, so that a later `load` or `select` takes the demo path and does not go to the
    // service.
    demo = true;
    const auto story = demo::storyOf(org_);
    items = ProductsDemo::items(story);
    categories = ProductsDemo::categories(story);
    localPhotos = ProductsDemo::photoData(images.get(), story);
    loaded = true;
}

std::string ProductsModel::money(std::int64_t minor) const {
    return MoneyWords::money(minor, currency.peek(), text::displayLocale());
}

// The editor.

bool ProductsModel::edited() const {
    const auto& now = draft.get();
    if (!now)
        return false;
    const auto& was = draftWas.get();
    // A draft with nothing to compare it to counts as edited, so it is not silently replaced.
    return !was || *now != *was;
}

void ProductsModel::noteSave(std::optional<Problem> problem) {
    // Remembers which draft the problem speaks of; `draftChanged` compares against it.
    notedDraft_ = draft.peek();
    // A save that went through is the draft's newest word: an older photo's problem is not of it.
    if (!problem)
        photoProblem = std::nullopt;
    saveProblem = std::move(problem);
}

void ProductsModel::notePhoto(std::optional<Problem> problem) {
    notedDraft_ = draft.peek();
    photoProblem = std::move(problem);
}

void ProductsModel::draftChanged() {
    // A change notice alone is not enough: the problem goes only when the draft differs from the
    // one that failed. Setting an equal draft leaves the message in place.
    if (saveProblem.peek() && draft.peek() != notedDraft_)
        saveProblem = std::nullopt;
}

void ProductsModel::discardChanges() {
    draft = draftWas.peek();
    saveProblem = std::nullopt;
}

std::optional<std::int64_t> ProductsModel::minorAllowingZero(const std::string& typed) const {
    std::string kept;
    for (std::string& character : text::graphemes(typed)) {
        // Comma and point both serve as the decimal mark, so "58,5" is kept as "58.5". Currency
        // signs, letters and spaces fall away.
        if (character == "," || character == ".")
            kept += '.';
        else if (text::isNumber(character))
            kept += character;
    }
    if (kept.empty())
        return std::nullopt;
    // The leading number, "." as its point: digits of other scripts end it, as they would any parse.
    std::string whole;
    std::string fraction;
    std::size_t at = 0;
    while (at < kept.size() && kept[at] >= '0' && kept[at] <= '9')
        whole += kept[at++];
    if (at < kept.size() && kept[at] == '.') {
        ++at;
        while (at < kept.size() && kept[at] >= '0' && kept[at] <= '9')
            fraction += kept[at++];
    }
    // A lone "." has no digits on either side and is no amount, whereas "0" is a valid zero and
    // ".5" is a half.
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    const int digits = text::currencyFractionDigits(currency.peek());
    // The value is checked after each digit, so it is at most `INT64_MAX` before the next
    // multiplication by ten, and that always fits in 128 bits.
    __int128 value = 0;
    const __int128 most = static_cast<__int128>(INT64_MAX);
    for (char c : whole) {
        value = value * 10 + (c - '0');
        if (value > most)
            return std::nullopt;
    }
    // Takes exactly as many fraction digits as the currency has and fills missing ones with 0. In
    // CAD "58.5" gives 5850; in JPY the loop does not run at all.
    for (int i = 0; i < digits; ++i) {
        value = value * 10 +
                (i < static_cast<int>(fraction.size()) ? fraction[static_cast<std::size_t>(i)] - '0' : 0);
        if (value > most)
            return std::nullopt;
    }
    // Halves away from zero: the first digit dropped decides.
    if (static_cast<int>(fraction.size()) > digits && fraction[static_cast<std::size_t>(digits)] >= '5')
        ++value;
    // Checked once more because rounding up can step just past the limit.
    if (value > most)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

rt::Task<std::optional<Problem>> ProductsModel::save(std::string key) {
    // An empty result means there is no problem to show; it is also the answer when there is
    // nothing to save.
    if (!org_ || !product.peek() || !draft.peek() || !draftWas.peek())
        co_return std::nullopt;
    if (demo.peek()) {
        // The demo accepts the edits as the new starting point, so the draft no longer counts as
        // edited.
        draftWas = draft.peek();
        co_return std::nullopt;
    }
    if (text::trimWhitespaceAndNewlines(draft.peek()->name).empty())
        co_return Problem{"Give it a name.", "", Problem::Tone::attention};
    const app::Raised raised(saving);
    // The id and the body are taken before the wait, because another product may be open when the
    // answer comes.
    const std::string saved = product.peek()->id;
    ProductSaveBody body = draft.peek()->body(*product.peek(), *draftWas.peek());
    // Asks for the raw reply, so that a write that succeeded is not reported as failed just
    // because its reply cannot be decoded.
    auto sending = client_->raw<API::ProductSave>(
        std::move(body), {.path = {{"productId", saved}}, .idempotencyKey = std::move(key), .org = org_});
    auto running = attempt(app::Call::write, std::move(sending));
    auto outcome = co_await std::move(running);
    if (!outcome.value)
        co_return outcome.words(app::Call::write);
    // The re-read and the list reload count as part of the save.
    busy = true;
    std::optional<ProductResponse> answer;
    // An unreadable reply leaves `answer` empty, and the branch below then reads the product
    // again.
    try {
        answer = json::decode<ProductResponse>(*outcome.value);
    } catch (const std::exception&) {
    }
    const auto& open = selectedId.peek();
    // The reply replaces the product and both drafts only if that product is still open.
    if (answer && open && *open == answer->id) {
        ProductDraft made(*answer, draftLanguage());
        product = std::move(*answer);
        draft = made;
        draftWas = std::move(made);
    } else if (open && *open == saved) {
        // The edits went through: they are the product's start now, so the read makes the drafts again
        // instead of keeping them as unsaved.
        draftWas = draft.peek();
        auto reopening = select(saved);
        co_await std::move(reopening);
    }
    // Another product opened meanwhile keeps its edits; the saved one shows in the list.
    auto reloading = load();
    co_await std::move(reloading);
    busy = false;
    co_return std::nullopt;
}

// Stock.

rt::Task<std::optional<Problem>> ProductsModel::setStock(std::string productId,
                                                         std::map<std::string, std::int64_t> counts,
                                                         std::vector<Size> from,
                                                         ProductStockBody::Reason reason, std::string key) {
    if (!org_)
        co_return std::nullopt;
    ProductStockBody body{};
    for (const auto& size : from) {
        // The caller may pass sizes of several products; one request covers one product, so the
        // rest are skipped.
        if (size.productId != productId)
            continue;
        auto found = counts.find(size.id);
        // Sizes without a count, with a negative one or with an unchanged one add nothing to the
        // request.
        if (found == counts.end() || found->second < 0 || found->second == size.stock)
            continue;
        std::int64_t delta = 0;
        // A difference past 64 bits is no count the service could take.
        if (__builtin_sub_overflow(found->second, size.stock, &delta))
            continue;
        // The change goes out as a difference from the stock the count started from: 6 in stock
        // and 4 counted sends -2.
        body.changes.push_back({size.id, delta});
    }
    // No differences means no request, and the caller sees it as done.
    if (body.changes.empty())
        co_return std::nullopt;
    body.reason = std::move(reason);
    busy = true;
    auto sending = client_->send<API::ProductStock>(
        std::move(body), {.path = {{"productId", productId}}, .idempotencyKey = std::move(key), .org = org_});
    auto running = attempt(app::Call::write, std::move(sending));
    auto outcome = co_await std::move(running);
    if (!outcome.value) {
        busy = false;
        co_return outcome.words(app::Call::write);
    }
    busy = true;
    // Only the open product is read again to show its new stock. The id is the same, so `select`
    // keeps unsaved edits of its draft.
    if (selectedId.peek() == productId) {
        auto reopening = select(productId);
        co_await std::move(reopening);
    }
    busy = false;
    co_return std::nullopt;
}

rt::Task<void> ProductsModel::loadCount() {
    if (!org_)
        co_return;
    if (demo.peek()) {
        countSizes = ProductsDemo::countSizes(demo::storyOf(org_));
        co_return;
    }
    countProblem = std::nullopt;
    std::vector<std::string> ids;
    // The count covers only rows already in the list: physical products that keep stock and are
    // not archived.
    for (const auto& item : items.peek())
        if (item.stock && item.type.rawValue == "physical" && item.status.rawValue != "archived")
            ids.push_back(item.id);
    // A static function takes its arguments by value, so they live in the coroutine's own frame. A
    // capturing lambda would lose its captures once the lambda object is gone.
    struct Body {
        static rt::Task<std::vector<std::vector<Size>>>
        run(std::shared_ptr<APIClient> client, std::vector<std::string> ids, std::optional<std::string> org) {
            // One slot for each product, filled by place, keeps the list's order whichever read
            // ends first.
            std::vector<std::vector<Size>> found(ids.size());
            // At most `countReads` reads run at a time, and the first failure ends the whole
            // count, so no partial list is shown.
            rt::TaskGroup<std::pair<std::size_t, ProductResponse>> group(
                {.limit = countReads, .failFast = true});
            for (std::size_t place = 0; place < ids.size(); ++place)
                group.add(countRead(client, ids[place], place, org));
            while (auto read = co_await group.next()) {
                for (auto& size : sizes(read->second))
                    if (size.tracked)
                        found[read->first].push_back(std::move(size));
            }
            co_return found;
        }
    };
    auto reading =
        attempt(app::Call::read, Body::run(client_, std::move(ids), org_), {.flag = &countLoading});
    auto outcome = co_await std::move(reading);
    if (!outcome.value) {
        // A count whose own task was cancelled (the sheet went) shows nothing.
        if (!rt::cancelled())
            countProblem = outcome.words(app::Call::read);
        co_return;
    }
    auto& found = *outcome.value;
    std::vector<Size> joined;
    for (auto& list : found)
        for (auto& size : list)
            joined.push_back(std::move(size));
    // Replaced only after every read succeeded; a failed count leaves the earlier sizes alone.
    countSizes = std::move(joined);
}

rt::Task<std::optional<Problem>> ProductsModel::saveCount(std::map<std::string, std::int64_t> counts,
                                                          std::map<std::string, std::string> keys) {
    // A copy, because `countSizes` may be replaced while the writes below are waiting. Every
    // product is compared with the same starting figures.
    const std::vector<Size> sizesNow = countSizes.peek();
    // A product with several changed sizes gets one request, so the ids are gathered without
    // repeats.
    std::set<std::string> products;
    for (const auto& size : sizesNow)
        if (auto found = counts.find(size.id); found != counts.end() && found->second != size.stock)
            products.insert(size.productId);
    // std::set keeps the ids in ascending text order.
    for (const auto& productId : products) {
        if (demo.peek())
            continue;
        // The caller's key for a product is used when there is one, so that repeating the press
        // can repeat the same request. Otherwise a new key is made.
        auto key = keys.find(productId);
        auto setting = setStock(productId, counts, sizesNow, ProductStockBody::Reason::count,
                                key != keys.end() ? key->second : makeUuid());
        // The first refusal ends the run: products before it are already written, and those after
        // it are not sent.
        if (auto refused = co_await std::move(setting))
            co_return refused;
    }
    if (demo.peek())
        co_return std::nullopt;
    // One reload at the end covers all the products written above.
    auto reloading = load();
    co_await std::move(reloading);
    co_return std::nullopt;
}

// Words.

std::string ProductsModel::text(const product_record::Texts& names) {
    return text(names, ProductDraft::personLanguage());
}

std::string ProductsModel::text(const product_record::Texts& names, const std::string& language) {
    // The person's language comes first, then English, then the smallest language code, and an
    // empty text if there are no names at all.
    if (auto it = names.find(language); it != names.end())
        return it->second;
    if (auto it = names.find("en"); it != names.end())
        return it->second;
    return names.empty() ? std::string() : names.begin()->second;
}

std::vector<ProductsModel::Size> ProductsModel::sizes(const ProductResponse& product) {
    std::vector<Size> out;
    const std::string productName = text(product.name);
    for (const auto& variant : product.variants) {
        std::string name;
        // The parts follow the order of the product's options, joined as in "Red, Large".
        // `ProductFormat::stockSummary` cuts at that comma to shorten the name. A product without
        // options gets an empty name.
        for (const auto& option : product.options) {
            // An option the variant does not set, or a value the option does not list, is left out
            // of the name; the size itself is still returned.
            auto chosen = variant.optionValues.find(option.id);
            if (chosen == variant.optionValues.end())
                continue;
            auto value = std::find_if(option.values.begin(), option.values.end(),
                                      [&](const auto& v) { return v.id == chosen->second; });
            if (value == option.values.end())
                continue;
            if (!name.empty())
                name += ", ";
            name += text(value->name);
        }
        out.push_back(Size{variant.id, product.id, productName, std::move(name), variant.sku, variant.price,
                           variant.trackStock, variant.stock, variant.lowStockAt});
    }
    return out;
}

std::optional<std::pair<std::string, Pill::Tone>> ProductsModel::stockWords(const Size& size) {
    if (!size.tracked)
        return std::nullopt;
    // Tested before the low mark, so zero or less reads "Sold out" and not "0 left". With the mark
    // at 3, a stock of 3 reads "3 left" and 4 reads "4 in stock".
    if (size.stock < 1)
        return std::pair{std::string("Sold out"), Pill::Tone::bad};
    if (size.lowAt && size.stock <= *size.lowAt)
        return std::pair{std::to_string(size.stock) + " left", Pill::Tone::warn};
    return std::pair{std::to_string(size.stock) + " in stock", Pill::Tone::neutral};
}

std::optional<std::int64_t> ProductsModel::typedCount(const std::string& typed) {
    const std::string trimmed = text::trimSpacesAndTabs(typed);
    // A view into `trimmed`, which must outlive it; taking off the sign only moves the view's
    // start.
    std::string_view digits = trimmed;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Both steps are checked, so a number past 64 bits gives no count instead of a wrapped
        // one.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value))
            return std::nullopt;
    }
    // A count cannot be below zero: "-3" is refused, while "-0" and "+12" give 0 and 12.
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace tandro
