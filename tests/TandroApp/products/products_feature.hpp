/*
 * Builds product and list replies with fixed defaults, and a products model wired to the fixture's
 * client, transport and fake image codec. Tests adjust a record from tee or item, encode it with
 * productJSON or listJSON and register it as an answer before the model asks. Fixture also holds
 * the locale at US English, so that expected texts do not depend on the machine's own setting.
 */
#pragma once

#include "TandroApp/products/products_model.hpp"
#include "api/wire/orders/product_record.hpp"
#include "api/wire/orders/products.hpp"
#include "base/json/json.hpp"
#include "platform/image/fake_image_codec.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Products as the service writes them, and the products model of one business on the feature fixture.
namespace tandro::products_test {

using namespace feature_test;
using Size = ProductsModel::Size;

inline ProductResponse::Variant variant(std::string id, std::int64_t price, bool track = true,
                                        std::int64_t stock = 5,
                                        std::map<std::string, std::string> values = {},
                                        std::optional<std::string> sku = std::nullopt) {
    ProductResponse::Variant v{};
    v.id = std::move(id);
    v.optionValues = std::move(values);
    v.sku = std::move(sku);
    v.price = price;
    v.trackStock = track;
    v.continueSelling = false;
    v.stock = stock;
    v.held = 0;
    return v;
}

inline ProductResponse::Image image(std::string key, std::string id = {}) {
    ProductResponse::Image i{};
    // The id is made before key is moved away on the next line; for a.jpg it is i-a.jpg. The alt
    // text then has to read i.mediaKey, as key is spent.
    i.id = id.empty() ? "i-" + key : std::move(id);
    i.mediaKey = std::move(key);
    i.alt = {{"en", "alt of " + i.mediaKey}};
    i.width = 800;
    i.height = 800;
    return i;
}

/// A tee in red or blue, small or large: two options, two variants (Red/Large, Blue/Small).
inline ProductResponse tee(std::string id = "p9") {
    ProductResponse p{};
    p.id = std::move(id);
    p.handle = "tee";
    p.name = {{"en", "Tee"}};
    p.summary = {{"en", "Soft."}, {"fr", "Doux."}};
    p.status = ProductResponse::Status("active");
    p.sellsAt = ProductResponse::SellsAt("both");
    p.type = ProductResponse::TypeValue("physical");
    p.taxClass = ProductResponse::TaxClass("standard");
    p.currency = "CAD";
    // The variants below refer to the option and value ids; the texts are for show. Colour comes
    // before size, and ProductsModel::sizes builds names in that order, so v1 is Red, Large.
    p.options = {{"colour", {{"en", "Colour"}}, {{"red", {{"en", "Red"}}}, {"blue", {{"en", "Blue"}}}}},
                 {"size", {{"en", "Size"}}, {{"s", {{"en", "Small"}}}, {"l", {{"en", "Large"}}}}}};
    p.variants = {variant("v1", 2500, true, 8, {{"colour", "red"}, {"size", "l"}}, "TEE-RL"),
                  variant("v2", 2000, true, 3, {{"colour", "blue"}, {"size", "s"}})};
    p.images = {image("a.jpg"), image("b.jpg")};
    p.categoryIds = {"c1"};
    p.deleted = false;
    p.updatedAt = "2026-12-01T10:00:00Z";
    p.photoSiteId = "site-1";
    return p;
}

inline std::string productJSON(const ProductResponse& p) {
    return json::encode(p);
}

// The id also serves as the handle and in the name, so rows can be told apart. An empty stock
// makes a product that loadCount passes over.
inline ProductsResponse::Item item(std::string id, std::optional<std::int64_t> stock = 5,
                                   std::string status = "active", std::string type = "physical") {
    ProductsResponse::Item i{};
    i.id = id;
    i.handle = id;
    i.name = {{"en", "Product " + id}};
    i.status = ProductsResponse::Item::Status(std::move(status));
    i.sellsAt = ProductsResponse::Item::SellsAt("both");
    i.type = ProductsResponse::Item::TypeValue(std::move(type));
    i.priceMin = 1000;
    i.priceMax = 1000;
    i.variants = 1;
    i.stock = stock;
    i.soldOut = false;
    i.updatedAt = "2026-12-01T10:00:00Z";
    return i;
}

// Without next the reply has no cursor, which the model takes as the last page. An empty currency
// leaves the model's code as it was.
inline std::string listJSON(std::vector<ProductsResponse::Item> items, std::optional<std::string> next = {},
                            std::string currency = "CAD") {
    ProductsResponse r{};
    r.items = std::move(items);
    r.nextCursor = std::move(next);
    r.currency = std::move(currency);
    r.languages = {"en", "fr"};
    r.categories = {{"c1", {{"en", "Gifts"}}}, {"c2", {{"en", "Seasonal"}}}};
    return json::encode(r);
}

/// Sets the process locale for the time of a test and puts the old one back.
struct LocaleScope {
    explicit LocaleScope(const char* locale) {
        // The value is copied, since the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* was = std::getenv("LC_ALL"))
            old = was;
        ::setenv("LC_ALL", locale, 1);
    }
    ~LocaleScope() {
        if (old)
            ::setenv("LC_ALL", old->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    // Empty when LC_ALL was not set, in which case the destructor unsets it instead of leaving an
    // empty value behind.
    std::optional<std::string> old;
};

struct Fixture : FeatureFixture {
    std::shared_ptr<platform::FakeImageCodec> codec = std::make_shared<platform::FakeImageCodec>();
    // Members of a derived fixture, such as a model built by make, are initialised after this one
    // and so already see the English locale.
    LocaleScope english{"en_US.UTF-8"};

    std::shared_ptr<ProductsModel> make(std::optional<std::string> org = "org-1",
                                        std::string currency = "CAD") {
        auto m = std::make_shared<ProductsModel>(client, std::move(org), std::move(currency));
        m->images = codec;
        m->photoTransport = transport;
        return m;
    }

    /// The model with `p` open (read from the service).
    std::shared_ptr<ProductsModel> opened(const ProductResponse& p = tee()) {
        auto m = make();
        // The answer must be in place before select asks for it.
        answer("products/" + p.id, Step::json(200, productJSON(p)));
        run(m->select(p.id));
        return m;
    }
};

} // namespace tandro::products_test
