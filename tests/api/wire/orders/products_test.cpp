/*
 * Checks the JSON of product categories, the product list, the full product record and the bodies
 * and answers that create, save or adjust products. product() wraps variant text in one complete
 * record, and most record tests change only what is passed to it. Absent fields follow two rules:
 * answers give many of them back as null, while bodies leave them out. The answers that repeat a
 * product are compared with the record by their encoded bytes, so a sample field that one of them
 * lacks shows up there.
 */
#include "api/wire/orders/product_categories.hpp"
#include "api/wire/orders/product_changes.hpp"
#include "api/wire/orders/product_record.hpp"
#include "api/wire/orders/products.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tandro {
namespace {

using namespace wire_test;

// The ids point into the record built by product(): size and l are an option and its value, and i1
// is the image. The numbers fit as well, a stock of 4 less 1 held leaves 3 available.
constexpr std::string_view kVariantFull =
    R"({"id":"v1","optionValues":{"size":"l"},"sku":"T-L","price":6500,"compareAtPrice":7000,"weightG":450,)"
    R"("trackStock":true,"continueSelling":false,"stock":4,"held":1,"available":3,"lowStockAt":2,"imageId":"i1"})";
// Stock isn't tracked here, so available is null, not 0. The other nulls are what a variant gets
// back for keys it didn't have.
constexpr std::string_view kVariantBare =
    R"({"id":"v2","optionValues":{},"sku":null,"price":500,"compareAtPrice":null,"weightG":null,)"
    R"("trackStock":false,"continueSelling":true,"stock":0,"held":0,"available":null,"lowStockAt":null,)"
    R"("imageId":null})";

// variants goes straight between the brackets, so the caller joins several with commas. rest
// follows updatedAt and must begin with a comma; passing an empty text leaves photoSiteId out,
// which is how the filled-in null is tested.
std::string product(std::string_view variants, std::string_view rest = R"(,"photoSiteId":null)") {
    return R"({"id":"p1","handle":"lemon-tart","name":{"de":"Zitronentarte","en":"Lemon tart"},)"
           R"("summary":{},"status":"active","sellsAt":"both","type":"physical","taxClass":"reduced",)"
           R"("currency":"CHF","options":[{"id":"size","name":{"en":"Size"},"values":[{"id":"s","name":)"
           R"({"en":"Small"}},{"id":"l","name":{"en":"Large"}}]}],"variants":[)" +
           std::string(variants) +
           R"(],"images":[{"id":"i1","mediaKey":"tart.jpg","alt":{"en":"A tart"},"width":800,"height":600}],)"
           R"("categoryIds":["c1"],"deleted":false,"updatedAt":"2026-03-01T10:00:00Z")" +
           std::string(rest) + "}";
}

// Empty lists and empty maps are valid and are written as [] and {}, not dropped. The words for
// sellsAt and taxClass are outside the known ones, so the sample also covers open strings.
constexpr std::string_view kEmpty =
    R"({"id":"p2","handle":"gift","name":{},"summary":{},"status":"draft","sellsAt":"market",)"
    R"("type":"ticket","taxClass":"zero","currency":"CHF","options":[],"variants":[],"images":[],)"
    R"("categoryIds":[],"deleted":true,"updatedAt":"x","photoSiteId":null})";

// A name is a map from language to text. It may be empty but not absent, and an error inside it
// names the language, as in items[0].name.en. The create answer is a single category without the
// items list, so its path is just hidden.
TEST(ProductsWire, CategoryFixtures) {
    check({
        same<ProductCategoriesResponse>(R"({"items":[]})"),
        same<ProductCategoriesResponse>(
            R"({"items":[{"id":"c1","name":{"en":"Cakes","fr":"Gâteaux"},"hidden":false}]})"),
        reads<ProductCategoriesResponse>(R"({"items":[{"id":"c1","name":{"en":"Cakes"}}]})",
                                         "error: items[0].hidden: missing"),
        reads<ProductCategoriesResponse>(R"({"items":[{"id":"c1","name":"Cakes","hidden":false}]})",
                                         "error: items[0].name: expected object"),
        reads<ProductCategoriesResponse>(R"({"items":[{"id":"c1","name":{"en":1},"hidden":false}]})",
                                         "error: items[0].name.en: expected string"),
        same<ProductCategoryCreateBody>(R"({"name":{}})"),
        same<ProductCategoryCreateBody>(R"({"name":{"en":"Bread"}})"),
        reads<ProductCategoryCreateBody>("{}", "error: name: missing"),
        same<ProductCategoryCreateResponse>(R"({"id":"c2","name":{"en":"Bread"},"hidden":false})"),
        reads<ProductCategoryCreateResponse>(R"({"id":"c2","name":{}})", "error: hidden: missing"),
    });
}

// In the list variants is a count, while in the record it is the list of variants itself.
// currency, languages and categories are required even when there are no items, and each has a
// case where only it is absent.
TEST(ProductsWire, ListFixtures) {
    // Has every optional key of an item filled, so this form must come back unchanged. 500 and
    // 6500 are the prices of the two sample variants above.
    constexpr std::string_view item =
        R"({"id":"p1","handle":"lemon-tart","name":{"en":"Lemon tart"},"status":"active","sellsAt":"site",)"
        R"("type":"physical","imageKey":"tart.jpg","priceMin":500,"priceMax":6500,"variants":2,"stock":4,)"
        R"("soldOut":false,"updatedAt":"x","soldLast30Days":12})";
    // The query case with q as null expects the key to vanish, just as if it had never been sent.
    check({
        same<ProductsQuery>("{}"),
        same<ProductsQuery>(R"({"q":"tart","status":"active","categoryId":"c1","cursor":"n2","limit":50})"),
        reads<ProductsQuery>(R"({"q":null,"limit":1})", R"({"limit":1})"),

        same<ProductsResponse>(
            listOf("items", item,
                   R"(,"nextCursor":"n2","currency":"CHF","languages":["de","en"],)"
                   R"("categories":[{"id":"c1","name":{"en":"Cakes"}}],"photoSiteId":"s1",)"
                   R"("lowStockAt":3,"total":40)")),
        // Absent optionals: null for nextCursor, photoSiteId, imageKey and stock; left out otherwise.
        reads<ProductsResponse>(
            listOf("items",
                   R"({"id":"p1","handle":"h","name":{},"status":"hidden","sellsAt":"fair","type":"gift",)"
                   R"("priceMin":1,"priceMax":1,"variants":1,"soldOut":true,"updatedAt":"x"})",
                   R"(,"currency":"CHF","languages":[],"categories":[])"),
            listOf(
                "items",
                R"({"id":"p1","handle":"h","name":{},"status":"hidden","sellsAt":"fair","type":"gift",)"
                R"("imageKey":null,"priceMin":1,"priceMax":1,"variants":1,"stock":null,"soldOut":true,)"
                R"("updatedAt":"x"})",
                R"(,"nextCursor":null,"currency":"CHF","languages":[],"categories":[],"photoSiteId":null)")),
        reads<ProductsResponse>(R"({"items":[],"languages":[],"categories":[]})", "error: currency: missing"),
        reads<ProductsResponse>(R"({"items":[],"currency":"CHF","categories":[]})",
                                "error: languages: missing"),
        reads<ProductsResponse>(R"({"items":[],"currency":"CHF","languages":[]})",
                                "error: categories: missing"),
        reads<ProductsResponse>(listOf("items",
                                       R"({"id":"p","handle":"h","name":{},"status":"active",)"
                                       R"("sellsAt":"both","type":"physical","priceMax":1,"variants":1,)"
                                       R"("soldOut":false,"updatedAt":"x"})",
                                       R"(,"currency":"CHF","languages":[],"categories":[])"),
                                "error: items[0].priceMin: missing"),
    });
    // Only limit is set, so the four empty filters give no item. The number arrives as text.
    EXPECT_EQ(
        json::queryItems(ProductsQuery{.q = {}, .status = {}, .categoryId = {}, .cursor = {}, .limit = 1}),
        (json::QueryItems{{"limit", "1"}}));
    EXPECT_TRUE(json::queryItems(ProductsQuery{}).empty());
    // One item carries three unknown words at once, "hidden", "fair" and "gift". None of them
    // stops the read, and each must be reported as unknown on its own.
    const auto page = read<ProductsResponse>(
        listOf("items",
               R"({"id":"p1","handle":"h","name":{},"status":"hidden","sellsAt":"fair","type":"gift",)"
               R"("priceMin":1,"priceMax":1,"variants":1,"soldOut":true,"updatedAt":"x"})",
               R"(,"currency":"CHF","languages":[],"categories":[])"));
    EXPECT_FALSE(page.items[0].status.isKnown());
    EXPECT_FALSE(page.items[0].sellsAt.isKnown());
    EXPECT_FALSE(page.items[0].type.isKnown());
    // No figure is an empty optional, not 0, so a reader can tell "not given" from "none sold".
    EXPECT_FALSE(page.items[0].soldLast30Days.has_value());
}

// Errors deep in the record carry the full path, as in options[0].values[0].name. One case lacks
// taxClass as well as summary and the error names summary, which stands earlier in the record, so
// only one problem is reported at a time.
TEST(ProductsWire, RecordFixtures) {
    // The comma is needed because product() adds nothing between variants.
    const std::string both = std::string(kVariantFull) + "," + std::string(kVariantBare);
    check({
        same<ProductResponse>(product(both)),
        same<ProductResponse>(product(both, R"(,"photoSiteId":"s1","soldLast30Days":3)")),
        same<ProductResponse>(kEmpty),
        // A variant's and the record's missing optionals come back as null; soldLast30Days stays out.
        reads<ProductResponse>(product(R"({"id":"v2","optionValues":{},"price":500,"trackStock":false,)"
                                       R"("continueSelling":true,"stock":0,"held":0})",
                                       ""),
                               product(kVariantBare)),
        reads<ProductResponse>(product(R"({"id":"v","optionValues":{},"price":1,"trackStock":true,)"
                                       R"("continueSelling":true,"stock":1})"),
                               "error: variants[0].held: missing"),
        reads<ProductResponse>(R"({"id":"p","handle":"h","name":{},"status":"active","sellsAt":"both",)"
                               R"("type":"physical","currency":"CHF","options":[],"variants":[],"images":[],)"
                               R"("categoryIds":[],"deleted":false,"updatedAt":"x"})",
                               "error: summary: missing"),
        reads<ProductResponse>(R"({"id":"p","handle":"h","name":{},"summary":{},"status":"active",)"
                               R"("sellsAt":"both","type":"physical","taxClass":"standard","currency":"CHF",)"
                               R"("options":[{"id":"o","name":{},"values":[{"id":"v"}]}],"variants":[],)"
                               R"("images":[],"categoryIds":[],"deleted":false,"updatedAt":"x"})",
                               "error: options[0].values[0].name: missing"),
        reads<ProductResponse>(R"({"id":"p","handle":"h","name":{},"summary":{},"status":"active",)"
                               R"("sellsAt":"both","type":"physical","taxClass":"standard","currency":"CHF",)"
                               R"("options":[],"variants":[],"images":[{"id":"i","mediaKey":"k"}],)"
                               R"("categoryIds":[],"deleted":false,"updatedAt":"x"})",
                               "error: images[0].alt: missing"),
    });
    // An unknown tax class keeps its text, so "zero" is still there to display or send back.
    const auto empty = read<ProductResponse>(kEmpty);
    EXPECT_FALSE(empty.taxClass.isKnown());
    EXPECT_EQ(empty.taxClass.rawValue, "zero");
    EXPECT_FALSE(empty.sellsAt.isKnown());
    EXPECT_EQ(ProductResponse::TypeValue::known.size(), 4U);
}

// Guards the types that repeat the record. They are separate types, so nothing but these
// comparisons shows that they still read and write the same fields.
TEST(ProductsWire, RecordReadWriteReadAndCopies) {
    // Both variants and both optional keys at the end are filled in, so the byte comparison below
    // covers soldLast30Days too, which would otherwise not be written.
    const std::string full = product(std::string(kVariantFull) + "," + std::string(kVariantBare),
                                     R"(,"photoSiteId":"s1","soldLast30Days":3)");
    // kEmpty is turned into a std::string because all entries of the braced list must have one
    // type for the loop to deduce it.
    for (const std::string& input : {std::string(kEmpty), full}) {
        const auto first = read<ProductResponse>(input);
        EXPECT_EQ(read<ProductResponse>(json::encode(first)), first);
    }
    // Every answer that carries a product reads and writes it as the record does.
    const std::string bytes = json::encode(read<ProductResponse>(full));
    // All four answers read the same text, and each must encode to the bytes of the record,
    // including key order and nulls.
    EXPECT_EQ(json::encode(read<ProductCreateResponse>(full)), bytes);
    EXPECT_EQ(json::encode(read<ProductSaveResponse>(full)), bytes);
    EXPECT_EQ(json::encode(read<ProductPhotoAddResponse>(full)), bytes);
    EXPECT_EQ(json::encode(read<ProductPhotoRemoveResponse>(full)), bytes);
    // Converting a record that was already read must give the same value as reading the text
    // directly into the save answer.
    EXPECT_EQ(json::convert<ProductSaveResponse>(read<ProductResponse>(full)),
              read<ProductSaveResponse>(full));
    // outcome() gives the error as text here. The two error cases show that the copies check
    // required keys too, at the top level and inside a variant.
    EXPECT_EQ(outcome<ProductPhotoRemoveResponse>(R"({"id":"p"})"), "error: handle: missing");
    EXPECT_EQ(outcome<ProductCreateResponse>(product(R"({"id":"v","optionValues":{},"trackStock":true,)"
                                                     R"("continueSelling":true,"stock":1,"held":0})")),
              "error: variants[0].price: missing");

    // The order of the variants is part of the value. The two samples differ, so swapping them
    // must make the products unequal.
    auto swapped = read<ProductResponse>(full);
    std::swap(swapped.variants[0], swapped.variants[1]);
    EXPECT_NE(swapped, read<ProductResponse>(full));
}

// A body must not send null for something that wasn't set, so absent keys stay out at every level.
// The save and create bodies are given the same two samples and must treat them alike.
TEST(ProductsWire, BodiesLeaveAbsentKeysOut) {
    // Every key is filled, with stock 5 next to a stockWas of 4. Here summary is an empty map and
    // must be kept, unlike the null summary in the last case below.
    constexpr std::string_view saved =
        R"({"type":"physical","status":"active","sellsAt":"counter","name":{"en":"Tart"},"summary":{},)"
        R"("options":[{"id":"size","name":{"en":"Size"},"values":[{"id":"l","name":{"en":"Large"}}]}],)"
        R"("variants":[{"id":"v1","optionValues":{"size":"l"},"sku":"T-L","price":6500,"compareAtPrice":7000,)"
        R"("weightG":450,"trackStock":true,"stock":5,"stockWas":4,"continueSelling":false,"lowStockAt":2,)"
        R"("imageId":"i1"}],"images":[{"id":"i1","mediaKey":"tart.jpg","alt":{"en":"A tart"},"width":800,)"
        R"("height":600}],"categoryIds":["c1"]})";
    // The option, its value, the variant and the image have no id. They must be written without
    // one, not with a null.
    constexpr std::string_view bare =
        R"({"name":{"en":"Tart"},"options":[{"name":{},"values":[{"name":{}}]}],)"
        R"("variants":[{"optionValues":{},"price":1}],"images":[{"mediaKey":"k"}],"categoryIds":[]})";
    // A summary given as null is read as absent and disappears from the output. name and the four
    // lists must be there even when empty, a variant needs at least a price and an image its
    // mediaKey.
    check({
        same<ProductSaveBody>(saved),
        same<ProductSaveBody>(bare),
        same<ProductCreateBody>(saved),
        same<ProductCreateBody>(bare),
        same<ProductSaveBody>(
            R"({"type":"digital","name":{},"options":[],"variants":[],"images":[],"categoryIds":[]})"),
        reads<ProductSaveBody>(R"({"options":[],"variants":[],"images":[],"categoryIds":[]})",
                               "error: name: missing"),
        reads<ProductSaveBody>(R"({"name":{},"options":[],"variants":[{"optionValues":{}}],"images":[],)"
                               R"("categoryIds":[]})",
                               "error: variants[0].price: missing"),
        reads<ProductCreateBody>(
            R"({"name":{},"options":[],"variants":[],"images":[{"id":"i"}],"categoryIds":[]})",
            "error: images[0].mediaKey: missing"),
        reads<ProductSaveBody>(R"({"name":{},"summary":null,"options":[],"variants":[],"images":[],)"
                               R"("categoryIds":[]})",
                               R"({"name":{},"options":[],"variants":[],"images":[],"categoryIds":[]})"),
    });
    // The word "digital" isn't known to the body, yet it is read and written without an error.
    EXPECT_FALSE(
        read<ProductSaveBody>(R"({"type":"digital","name":{},"options":[],"variants":[],"images":[],)"
                              R"("categoryIds":[]})")
            .type->isKnown());
    // The body knows two types while the record knows four, so the two lists must not be taken for
    // the same one.
    EXPECT_EQ(ProductCreateBody::TypeValue::known.size(), 2U);
    auto one = read<ProductSaveBody>(saved);
    auto other = one;
    // stockWas takes part in equality: two bodies that differ only there, 4 against 3, are not
    // equal.
    other.variants[0].stockWas = 3;
    EXPECT_NE(one, other);
}

// A delta is signed and may be 0, and an empty list of changes is valid. 9000000000 is more than
// 32 bits can hold, so a narrower type would break that case. Each change needs both variantId and
// delta, and each variant in the answer needs its tracked flag.
TEST(ProductsWire, StockAndPhotos) {
    // Every field of the photo body is optional, so {} is valid and width may come without height.
    check({
        same<ProductStockBody>(R"({"changes":[]})"),
        same<ProductStockBody>(R"({"changes":[{"variantId":"v1","delta":0},{"variantId":"v2","delta":-3},)"
                               R"({"variantId":"v3","delta":9000000000}],"reason":"count"})"),
        same<ProductStockBody>(R"({"changes":[],"reason":"theft"})"),
        reads<ProductStockBody>(R"({"changes":[{"variantId":"v1"}]})", "error: changes[0].delta: missing"),
        reads<ProductStockBody>(R"({"changes":[{"delta":1}]})", "error: changes[0].variantId: missing"),
        same<ProductStockResponse>(R"({"changed":1,"variants":[{"id":"v1","name":"Large","stock":5,"held":1,)"
                                   R"("tracked":true}]})"),
        reads<ProductStockResponse>(R"({"variants":[]})", "error: changed: missing"),
        reads<ProductStockResponse>(R"({"changed":1,"variants":[{"id":"v1","name":"L","stock":5,"held":1}]})",
                                    "error: variants[0].tracked: missing"),
        same<ProductPhotoAddBody>("{}"),
        same<ProductPhotoAddBody>(R"({"width":800})"),
        same<ProductPhotoAddBody>(
            R"({"alt":{"de":"Torte","en":"Tart","fr":"Tarte"},"width":800,"height":600})"),
    });
    // The reason is present but unknown, which differs from the first case of the table, where
    // there is none.
    EXPECT_FALSE(read<ProductStockBody>(R"({"changes":[],"reason":"theft"})").reason->isKnown());
    // This body is built in code and not read from text, so it shows that the writer itself leaves
    // out the unset alt and height.
    EXPECT_EQ(json::encode(ProductPhotoAddBody{.alt = {}, .width = 800, .height = {}}), R"({"width":800})");
}

} // namespace
} // namespace tandro
