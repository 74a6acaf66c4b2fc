/*
 * Loads the business and its catalog, builds a sale from a keypad amount or cart lines, and
 * decides whether and how it may be paid. `load` passes the business to `configure`, which sets up
 * the card reader and the offered ways, then reads the catalog into products and categories. Edits
 * to the sale end in `saleChanged`, which keeps the register awake and drops the sale's key. `pay`
 * tests the offered ways, the right to charge, the connection and the total before it starts the
 * one payment task. The stage gates most steps, and a signed-in register seller's rights replace
 * those of the business account.
 */
#include "TandroApp/till/till_model.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "TandroApp/till/till_calls.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/async/executor.hpp"
#include "base/async/sleep.hpp"
#include "base/env/environment.hpp"
#include "base/random/uuid.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>
#include <limits>

namespace tandro {

using namespace till_calls;

namespace {

// The highest amount that still accepts a digit, so the keys alone reach at most 999'999'999 minor
// units.
constexpr std::int64_t kKeypadMost = 99'999'999;

// Tries `lang`, then "en", then the first entry in key order: names in "de" and "fr" asked for
// "it" give the "de" one. `found` is false only for an empty map, which lets a caller tell a
// missing name from an empty text.
std::string pick(const std::map<std::string, std::string>& names, const std::string& lang, bool& found) {
    found = true;
    if (auto hit = names.find(lang); hit != names.end()) {
        return hit->second;
    }
    if (auto hit = names.find("en"); hit != names.end()) {
        return hit->second;
    }
    if (!names.empty()) {
        return names.begin()->second;
    }
    found = false;
    return {};
}

} // namespace

std::string_view rawValue(BuildMode mode) {
    return mode == BuildMode::keypad ? "keypad" : "items";
}

std::int64_t TillProduct::fromPrice() const {
    // An empty range would make `min_element` return the end, which must not be dereferenced.
    if (variants.empty()) {
        return 0;
    }
    return std::min_element(variants.begin(), variants.end(),
                            [](const Variant& a, const Variant& b) { return a.price < b.price; })
        ->price;
}

std::optional<std::int64_t> CartLine::total() const {
    std::int64_t out = 0;
    // On overflow `out` holds a wrapped number, so it is dropped rather than returned.
    if (__builtin_mul_overflow(unitPrice, qty, &out)) {
        return std::nullopt;
    }
    return out;
}

// `register_` may be null, for a till that is not a shop register, and each use here tests for it.
// `cards` and `connectivity` are used without a test and must be set.
TillModel::TillModel(std::shared_ptr<APIClient> client, std::string org,
                     std::shared_ptr<RegisterSession> register_, std::shared_ptr<CardPayments> cards,
                     std::shared_ptr<Connectivity> connectivity)
    : now([] { return rt::clock().wall(); }), locale(text::displayLocale()), client_(std::move(client)),
      org_(std::move(org)), register__(std::move(register_)), cards_(std::move(cards)),
      connectivity_(std::move(connectivity)) {}

// Loading.

rt::Task<void> TillModel::load() {
    // Holds the model until the coroutine ends, since its owner may let go during an await. The
    // model must therefore be owned by a shared_ptr.
    auto self = shared_from_this();
    if (register__) {
        // A register that already holds its business spares the request, and only the catalog is
        // fetched.
        if (const auto& held = register__->org.peek()) {
            configure(*held);
            auto catalog = loadCatalog();
            co_await std::move(catalog);
            co_return;
        }
    }
    auto reading = tried(client_->send<API::Org>({.path = {{"orgId", org_}}}));
    Outcome<OrgResponse> outcome = co_await std::move(reading);
    if (outcome.value) {
        if (const std::optional<TillOrg> read = TillOrg::from(*outcome.value)) {
            configure(*read);
        }
    } else if (outcome.error) {
        catalogProblem = app::problemOf(*outcome.error);
    }
    // The catalog is read whatever came of the business request.
    auto catalog = loadCatalog();
    co_await std::move(catalog);
}

void TillModel::configure(const TillOrg& org) {
    tillOrg = org;
    bool manage = org.can.manageRegister || org.can.settingsEdit;
    if (register__) {
        // On a register the person signed in decides, not the account; with nobody signed in the
        // business's own rights stand.
        if (const auto& seller = register__->seller.peek()) {
            manage = seller->can.manageRegister;
        }
    }
    // Must come before the shop is built, because `TillShop` is told whether a reader choice
    // exists now.
    cards_->use(client_, org_, org.shop ? org.shop->name : org.name, org.features.cardReader.value_or(false),
                org.features.tapToPay, manage);
    shop = TillShop(org, cards_->current().has_value());
    if (org.features.sell == false) {
        unavailable = org.features.unavailable.value_or("Selling at the counter isn\u2019t available here.");
    } else {
        // Clears earlier words, so configuring again can reopen the till.
        unavailable = std::nullopt;
    }
    const auto& ways = shop.peek()->ways;
    // Connects ahead of the first payment, only when tap is offered and the choice is the card
    // reader. It runs as its own task, so loading does not wait for it.
    if (std::find(ways.begin(), ways.end(), PayWay::tap) != ways.end() &&
        cards_->current() == ReaderChoice::cardReader) {
        std::shared_ptr<CardPayments> cards = cards_;
        // The cards go in as a parameter, which is copied into the coroutine. A capture would live
        // in the temporary lambda, gone before the connection finishes.
        rt::spawn(rt::mainQueue(), app::keepingAlive(shared_from_this(),
                                                     [](std::shared_ptr<CardPayments> c) -> rt::Task<void> {
                                                         auto connecting = c->connect();
                                                         (void)co_await std::move(connecting);
                                                     }(cards)));
    }
}

rt::Task<void> TillModel::loadCatalog() {
    auto self = shared_from_this();
    auto reading = tried(client_->send<API::Catalog>());
    Outcome<CatalogResponse> outcome = co_await std::move(reading);
    if (outcome.value) {
        readCatalog(*outcome.value);
    } else if (outcome.error) {
        Problem shown = app::problemOf(*outcome.error);
        // Keeps the failure's detail under a title of its own; products and categories already
        // shown stay.
        catalogProblem = Problem{"Your items didn\u2019t load.", shown.detail, Problem::Tone::attention};
    }
}

void TillModel::readCatalog(const CatalogResponse& answer) {
    const auto* full = answer.as<CatalogResponse::Variant2>();
    // Any other form of answer changes nothing, neither the items nor the problem shown.
    if (!full) {
        return;
    }
    Catalog shown = catalogOf(*full, language());
    products = std::move(shown.products);
    categories = std::move(shown.categories);
    // Moves to the items only while no amount is typed, so a late catalog does not hide a keypad
    // sale in progress.
    if (!products.peek().empty() && mode.peek() == BuildMode::keypad && amount.peek() == 0) {
        mode = BuildMode::items;
    }
    catalogProblem = std::nullopt;
}

TillModel::Catalog TillModel::catalogOf(const catalog::Variant2& full, const std::string& lang) {
    // Sorts pointers to spare copying whole products; they stay valid because `full` outlives
    // them.
    std::vector<const catalog::Variant2::Product*> sorted;
    sorted.reserve(full.products.size());
    for (const auto& product : full.products) {
        sorted.push_back(&product);
    }
    // Stable, so products with equal positions keep the order of the answer.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->position < b->position; });
    Catalog out;
    out.products.reserve(sorted.size());
    bool found = false;
    for (const auto* product : sorted) {
        TillProduct item{product->id, pick(product->name, lang, found), product->categoryIds, {}};
        item.variants.reserve(product->variants.size());
        for (const auto& variant : product->variants) {
            std::optional<std::string> name;
            if (variant.name) {
                std::string picked = pick(*variant.name, lang, found);
                // A variant without any name keeps none, and its cart line then shows the
                // product's name alone.
                if (found) {
                    name = std::move(picked);
                }
            }
            item.variants.push_back(TillProduct::Variant{variant.id, std::move(name), variant.price});
        }
        out.products.push_back(std::move(item));
    }
    for (const auto& category : full.categories) {
        out.categories.emplace_back(category.id, pick(category.name, lang, found));
    }
    return out;
}

std::string TillModel::language() {
    return language(text::preferredLanguages(Environment::process()));
}

std::string TillModel::language(const std::vector<std::string>& preferred) {
    // Only the first preference counts, by its first two characters: "fr-CH" gives "fr", while
    // "it" followed by "fr" gives "en".
    const std::string first = preferred.empty() ? "en" : preferred.front().substr(0, 2);
    return first == "en" || first == "fr" || first == "de" ? first : "en";
}

bool TillModel::canCharge() const {
    if (register__) {
        if (const auto& seller = register__->seller.peek()) {
            return seller->can.charge;
        }
    }
    // Before the business is read nobody can charge.
    return tillOrg.peek() && tillOrg.peek()->can.charge;
}

std::string TillModel::currency() const {
    return shop.peek() ? shop.peek()->currency : "CAD";
}

std::string TillModel::money(std::int64_t minor) const {
    return MoneyWords::money(minor, currency(), locale);
}

// Building the sale.

void TillModel::press(int digit) {
    if (stage.peek() != Stage::build || digit < 0 || digit > 9 || amount.peek() > kKeypadMost) {
        return;
    }
    // Digits enter from the right: 12 followed by 5 becomes 125 minor units.
    setAmount(amount.peek() * 10 + digit);
}

void TillModel::setAmount(std::int64_t value) {
    if (stage.peek() != Stage::build) {
        return;
    }
    // Zero and negative values both become 0, the empty amount.
    amount = value < 1 ? 0 : value;
    saleChanged();
}

void TillModel::backspace() {
    // Whole division drops the last digit: 125 becomes 12, and 5 becomes 0.
    setAmount(amount.peek() / 10);
}

void TillModel::saleChanged() {
    if (register__) {
        register__->touch();
    }
    // The next request for the "sale" key makes a new one, so a changed sale does not share a key
    // with the earlier one. An unchanged sale keeps its key across retries.
    keys.erase("sale");
}

void TillModel::tap(const TillProduct& product) {
    // Several variants open the choice, a single one goes straight into the cart, and a product
    // without variants does nothing.
    if (product.variants.size() > 1) {
        variantChoice = product;
    } else if (product.variants.size() == 1) {
        add(product, product.variants.front());
    }
}

void TillModel::add(const TillProduct& product, const TillProduct::Variant& variant) {
    // Comes before the stage test, so the choice closes even when the item can no longer be added.
    variantChoice = std::nullopt;
    if (stage.peek() != Stage::build) {
        return;
    }
    cart.mutate([&](std::vector<CartLine>& lines) {
        // Keeps one line per variant: adding the same one twice gives quantity 2. The line keeps
        // the name and price of its first adding.
        const auto held = std::find_if(lines.begin(), lines.end(),
                                       [&](const CartLine& line) { return line.variantId == variant.id; });
        if (held != lines.end()) {
            ++held->qty;
        } else {
            lines.push_back(CartLine{variant.id,
                                     variant.name ? product.name + " \u00b7 " + *variant.name : product.name,
                                     variant.price, 1});
        }
    });
    saleChanged();
}

void TillModel::remove(const CartLine& line) {
    cart.mutate([&](std::vector<CartLine>& lines) {
        // Takes the whole line out, whatever its quantity.
        std::erase_if(lines, [&](const CartLine& held) { return held.variantId == line.variantId; });
    });
    saleChanged();
}

void TillModel::clear() {
    // A sale being paid or worked on is not emptied. The build mode is left as it is.
    if (stage.peek() != Stage::build || busy.peek()) {
        return;
    }
    cart = std::vector<CartLine>{};
    amount = 0;
    note = std::string();
    discount = std::nullopt;
    saleChanged();
}

void TillModel::setDiscount(std::optional<TillDiscount> value) {
    // None takes the discount off; either way the discount entry closes.
    discount = std::move(value);
    discountOpen = false;
    saleChanged();
}

std::int64_t TillModel::goods() const {
    // Only the current mode counts: a cart left behind while on the keypad adds nothing.
    if (mode.peek() == BuildMode::keypad) {
        return amount.peek();
    }
    __int128 sum = 0;
    for (const CartLine& line : cart.peek()) {
        // Summed in 128 bits, where a product of two 64-bit numbers always fits, and tested after
        // each line so the sum cannot run over. Lines of 1250 × 2 and 300 × 1 give 2800.
        sum += static_cast<__int128>(line.unitPrice) * line.qty;
        if (sum > std::numeric_limits<std::int64_t>::max() ||
            sum < std::numeric_limits<std::int64_t>::min()) {
            // A sum too large for 64 bits reads as 0, which `pay` refuses as an empty sale.
            return 0;
        }
    }
    return static_cast<std::int64_t>(sum);
}

std::int64_t TillModel::shownTotal() const {
    const std::int64_t value = goods();
    return discount.peek() ? value - discount.peek()->off(value) : value;
}

std::optional<std::string> TillModel::dimmed(PayWay way) const {
    // Comes first because being offline dims every way, cash included.
    if (!connectivity_->online.peek()) {
        return kOffline;
    }
    // Only tap needs a reader, and a demo shop does not need one even for that.
    if (way != PayWay::tap || (shop.peek() && shop.peek()->demo)) {
        return std::nullopt;
    }
    if (!cards_->current()) {
        return "This device can\u2019t take cards. The other ways still work.";
    }
    if (cards_->updatingRequired()) {
        return kUpdating;
    }
    return std::nullopt;
}

std::optional<std::string> TillModel::payLine() const {
    if (!connectivity_->online.peek()) {
        return kOffline;
    }
    if (shop.peek()) {
        const auto& ways = shop.peek()->ways;
        if (std::find(ways.begin(), ways.end(), PayWay::tap) != ways.end()) {
            // A reason that blocks tap takes precedence over the reader's own line. Online, a shop
            // without tap shows no line.
            if (auto text = dimmed(PayWay::tap)) {
                return text;
            }
            return cards_->line();
        }
    }
    return std::nullopt;
}

std::string TillModel::payWords(const APIError& error) {
    if (error.is<APIError::offline>()) {
        return kOffline;
    }
    if (error.is<APIError::timedOut>()) {
        // After a timeout the payment may have gone through, so the words do not call it failed.
        return kNotConfirmed;
    }
    if (error.is<APIError::server>()) {
        const auto& server = error.as<APIError::server>();
        // Tested before the status, so this code keeps its own words even when it arrives with a
        // 403.
        if (server.code.rawValue == "payments_not_ready") {
            return "Card payments aren\u2019t set up for this business yet. An owner finishes it on the web, "
                   "in "
                   "Settings \u203a Get paid.";
        }
        if (server.status == 403) {
            return kNotOnThisRegister;
        }
        if (server.code.rawValue == "demo_account") {
            return server.message;
        }
        if (!server.message.empty()) {
            return server.message;
        }
    }
    // Also reached by a service failure that carries no message.
    return kNotNow;
}

void TillModel::more() {
    if (canCharge() && connectivity_->online.peek() && stage.peek() == Stage::build) {
        stage = Stage::more;
    }
}

void TillModel::closeMore() {
    // Leaves any other stage alone, so a late close cannot pull a payment back to building.
    if (stage.peek() == Stage::more) {
        stage = Stage::build;
    }
}

void TillModel::pay(PayWay chosen) {
    const auto& offered = shop.peek();
    // A press that fails any test is ignored without words. The stage may also be `more`, since
    // ways are chosen from there too.
    if (!offered || std::find(offered->ways.begin(), offered->ways.end(), chosen) == offered->ways.end() ||
        !canCharge() || dimmed(chosen) || (stage.peek() != Stage::build && stage.peek() != Stage::more) ||
        busy.peek() || goods() < 1) {
        return;
    }
    if (register__) {
        register__->touch();
    }
    // Cancels the earlier payment task before its handle is replaced, so two do not run on side by
    // side.
    payTask.cancel();
    runPayTask(start(chosen));
}

void TillModel::runPayTask(rt::Task<void> task) {
    // The task holds the model until it ends, even if the screen lets go of it.
    payTask = rt::spawn(rt::mainQueue(), app::keepingAlive(shared_from_this(), std::move(task)));
}

std::string TillModel::key(const std::string& step) {
    // A step asked for again gets the same key until that key is erased, so a retry can be
    // recognised as the same request.
    if (auto held = keys.find(step); held != keys.end()) {
        return held->second;
    }
    std::string made = makeUuid();
    keys.emplace(step, made);
    return made;
}

bool TillModel::sameSale(const std::string& orderId) const {
    // False when no sale is held, as well as for a different order.
    return sale.peek() && sale.peek()->orderId == orderId;
}

void TillModel::holdRegister(bool hold) {
    if (register__) {
        register__->setHoldOpen(hold);
    }
}

PaidWith TillModel::paidWithOf(const TillSale& sale) {
    const std::string method = sale.paymentMethod.value_or("");
    if (method == "cash") {
        return {PaidWith::Cash{sale.total, 0}};
    }
    if (method == "cheque") {
        return {PaidWith::Cheque{sale.handReference}};
    }
    if (method == "etransfer") {
        return {PaidWith::Etransfer{sale.handReference}};
    }
    if (method == "twint_sticker") {
        return {PaidWith::TwintSticker{}};
    }
    if (method == "twint") {
        return {PaidWith::TwintQr{}};
    }
    // A missing or unlisted method is taken as card.
    return {PaidWith::Card{}};
}

} // namespace tandro
