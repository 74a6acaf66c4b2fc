// What a person types into the product screens, split at NUL bytes into a currency code, a price and a
// count: nothing throws; a price is none or never negative, and its plain text in the same currency reads
// back to it; a count is none or never negative, and spaces and tabs around it change nothing.
#include "TandroApp/products/product_format.hpp"
#include "TandroApp/products/products_model.hpp"
#include "base/async/test_world.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(product_texts) {
    fuzz::Input in(input);
    const std::string currency(in.field());
    const std::string price(in.field());
    const std::string count(in.field());
    rt::test::World world;
    ProductsModel model(nullptr, std::nullopt, currency);
    if (const auto minor = model.minorAllowingZero(price)) {
        fuzz::require(*minor >= 0, "a price is never negative");
        fuzz::require(model.minorAllowingZero(ProductFormat::plain(*minor, currency)) == minor,
                      "the price field's text reads back the same");
    }
    const auto typed = ProductsModel::typedCount(count);
    if (typed)
        fuzz::require(*typed >= 0, "a count is never negative");
    fuzz::require(ProductsModel::typedCount(" \t" + count + "\t ") == typed,
                  "spaces and tabs around change nothing");
}
