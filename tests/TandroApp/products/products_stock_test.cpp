/*
 * Checks how counts become stock changes: one product's through setStock, a whole count through
 * loadCount and saveCount, with the summary line and the demo catalogue besides. setStock compares
 * typed counts with the sizes passed in and sends differences, not totals. loadCount fills
 * countSizes from the listed products, and saveCount works from countSizes, one product after
 * another. Answers are registered before the call, and the recorded requests show what was sent
 * and in what order.
 */
#include "TandroApp/products/product_format.hpp"
#include "TandroApp/products/products_demo.hpp"
#include "TandroApp/products/products_model.hpp"
#include "tests/TandroApp/products/products_feature.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tandro;
using namespace tandro::products_test;

namespace {

Size size(std::string id, std::string productId, std::int64_t stock, bool tracked = true,
          std::optional<std::int64_t> lowAt = std::nullopt, std::string name = "") {
    return Size{std::move(id), std::move(productId), "P", std::move(name), std::nullopt, 100, tracked, stock,
                lowAt};
}

struct ProductsStock : Fixture {
    std::shared_ptr<ProductsModel> model = make();

    // Acts on whatever model points to when called, so a test can swap the model first. The reason
    // and key are fixed, which lets tests expect them in the request.
    std::optional<Problem> setStock(std::string productId, std::map<std::string, std::int64_t> counts,
                                    std::vector<Size> from) {
        return run(model->setStock(std::move(productId), std::move(counts), std::move(from),
                                   ProductStockBody::Reason::delivery, "key-7"));
    }
};

TEST_F(ProductsStock, AStockChangeSendsDifferencesOfThisProductsSizesOnly) {
    answer("products/p1/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    // Only a is sent: 5 counted against 8 gives -3. b is unchanged, c has a negative count and x
    // belongs to p2.
    EXPECT_FALSE(setStock("p1", {{"a", 5}, {"b", 4}, {"c", -1}, {"x", 9}},
                          {size("a", "p1", 8), size("b", "p1", 4), size("c", "p1", 2), size("x", "p2", 1)}));
    // this-> is needed, since inside its own initialiser the name sent already means the new
    // variable.
    const auto sent = this->sent("products/p1/stock");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(*sent[0].body, R"({"changes":[{"variantId":"a","delta":-3}],"reason":"delivery"})");
    EXPECT_EQ(sent[0].header("Idempotency-Key"), "key-7");
    EXPECT_TRUE(this->sent("products/p2/stock").empty());
}

TEST_F(ProductsStock, NothingToChangeSendsNothingAndLeavesBusyAlone) {
    // Set beforehand, so that a call which cleared it on the way out would be noticed.
    model->busy = true;
    EXPECT_FALSE(setStock("p1", {{"a", 8}, {"b", -2}}, {size("a", "p1", 8), size("b", "p1", 1)}));
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_TRUE(model->busy.peek());
}

TEST_F(ProductsStock, ADifferencePast64BitsIsLeftOutLikeAnUnreadableCount) {
    answer("products/p1/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    // INT64_MAX less -5 does not fit in 64 bits, so a is dropped, while b still goes out with 2 -
    // 1 = 1.
    EXPECT_FALSE(setStock("p1", {{"a", INT64_MAX}, {"b", 2}}, {size("a", "p1", -5), size("b", "p1", 1)}));
    ASSERT_EQ(sent("products/p1/stock").size(), 1u);
    EXPECT_EQ(*sent("products/p1/stock")[0].body,
              R"({"changes":[{"variantId":"b","delta":1}],"reason":"delivery"})");
}

TEST_F(ProductsStock, ARefusedChangeShowsTheRoleNoticeAndTheOpenProductIsReadAgainAfterOne) {
    answer("products/p1/stock", refusal(403, "forbidden"));
    EXPECT_EQ(setStock("p1", {{"a", 1}}, {size("a", "p1", 8)}),
              (Problem{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}));
    EXPECT_FALSE(model->busy.peek());

    auto m = opened();
    // setStock uses this member, so from here on it changes the model that has p9 open.
    model = m;
    // Counts the reads so far. One more must follow the stock change, because the open product
    // still holds the old stock.
    const auto reads = sent("products/p9").size();
    answer("products/p9/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    EXPECT_FALSE(setStock("p9", {{"v1", 9}}, ProductsModel::sizes(*m->product.peek())));
    EXPECT_EQ(sent("products/p9").size(), reads + 1);
    EXPECT_FALSE(m->busy.peek());
}

TEST_F(ProductsStock, TheCountReadsAtMostFourProductsAtOnceAndKeepsListOrder) {
    std::vector<ProductsResponse::Item> listed;
    for (int i = 0; i < 10; ++i) {
        const std::string id = "p" + std::to_string(i);
        listed.push_back(item(id));
        auto p = tee(id);
        p.name = {{"en", id}};
        // Only the first size tracks stock, so the -b sizes must be missing from the count.
        p.variants = {variant(id + "-a", 100, true, i), variant(id + "-b", 100, false, 1)};
        // Later products answer first.
        answer("products/" + id, Step::json(200, productJSON(p)).after(10 - i));
    }
    // None of these three may be read: one has no stock, one is a service and one is archived.
    listed.push_back(item("no-stock", std::nullopt));
    listed.push_back(item("service", 4, "active", "service"));
    listed.push_back(item("archived", 4, "archived"));
    model->items = listed;
    start(model, model->loadCount());
    int most = 0;
    // Requests in flight are sampled before each second passes. The limit of 40 steps ends the
    // loop even if loading never finishes.
    for (int t = 0; t < 40 && model->countLoading.peek(); ++t) {
        most = std::max(most, transport->active());
        world.advance(rt::secs(1));
    }
    // Exactly four, so reading the products one by one would fail the test as well.
    EXPECT_EQ(most, 4);
    EXPECT_FALSE(model->countLoading.peek());
    std::vector<std::string> ids;
    for (const auto& s : model->countSizes.peek())
        ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"p0-a", "p1-a", "p2-a", "p3-a", "p4-a", "p5-a", "p6-a", "p7-a",
                                             "p8-a", "p9-a"}));
    EXPECT_TRUE(sent("products/no-stock").empty() && sent("products/service").empty() &&
                sent("products/archived").empty());
}

TEST_F(ProductsStock, OneFailedReadKeepsTheCountAsItWas) {
    // An older count that must survive whole: p1 can be read, but its sizes may not be mixed in
    // when p2 fails.
    model->countSizes = std::vector<Size>{size("old", "p0", 1)};
    model->items = std::vector<ProductsResponse::Item>{item("p1"), item("p2")};
    answer("products/p1", Step::json(200, productJSON(tee("p1"))));
    answer("products/p2", refusal(500, "internal"));
    run(model->loadCount());
    EXPECT_EQ(model->countSizes.peek().size(), 1u);
    ASSERT_TRUE(model->countProblem.peek());
    EXPECT_FALSE(model->countLoading.peek());
}

TEST_F(ProductsStock, ACountSavesProductsInTextOrderAndStopsAtTheFirstFailure) {
    // Products go in text order, so p10 comes before p2. p2 is refused, so p3 is never sent,
    // although its count changed from 1 to 0.
    model->countSizes = std::vector<Size>{size("s10", "p10", 1), size("s2", "p2", 1), size("s3", "p3", 1),
                                          size("same", "p4", 5)};
    answer("products/p10/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    answer("products/p2/stock", refusal(409, "conflict", "Counted already."));
    answer("products/p3/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    const auto refused = run(
        model->saveCount({{"s10", 4}, {"s2", 3}, {"s3", 0}, {"same", 5}}, {{"p10", "k10"}, {"p2", "k2"}}));
    EXPECT_EQ(refused, (Problem{"Counted already.", "", Problem::Tone::attention}));
    std::vector<std::string> order;
    for (const auto& r : transport->requests())
        order.push_back(pathOf(r));
    EXPECT_EQ(order, (std::vector<std::string>{"products/p10/stock", "products/p2/stock"}));
    EXPECT_EQ(transport->requests()[0].header("Idempotency-Key"), "k10");
    EXPECT_NE(transport->requests()[0].body->find(R"("reason":"count")"), std::string::npos);
}

TEST_F(ProductsStock, AFullCountSaveReloadsTheList) {
    model->countSizes = std::vector<Size>{size("s1", "p1", 1)};
    answer("products/p1/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    answer("products", Step::json(200, listJSON({item("p1", 4)})));
    // The empty map leaves p1 without a key. As the whole count went through, the list is read
    // again, once.
    EXPECT_FALSE(run(model->saveCount({{"s1", 4}}, {})));
    EXPECT_EQ(sent("products").size(), 1u);
    // A product without a key gets a fresh one.
    EXPECT_EQ(sent("products/p1/stock")[0].header("Idempotency-Key")->size(), 36u);
}

TEST(ProductStockSummary, OneLineForTheProduct) {
    // Only tracked sizes add up: 1000 untracked and 4 tracked give 4 in stock. A low size is named
    // by the part before its first comma, so 2 of Red, Long and 10 of Blue, Long give 12 in stock
    // and Red: 2 left. Without a name just the count is given, and a size at zero is not listed as
    // low. The last total is one past INT64_MAX, so it needs more room than a signed 64-bit
    // number.
    struct Case {
        std::vector<Size> sizes;
        std::optional<std::pair<std::string, Pill::Tone>> summary;
    } cases[] = {
        {{}, std::nullopt},
        {{size("a", "p", 9, false)}, std::nullopt},
        {{size("a", "p", 0), size("b", "p", -3)}, std::pair{std::string("Sold out"), Pill::Tone::bad}},
        {{size("a", "p", 2, true, 3, "Red, Long"), size("b", "p", 10, true, 3, "Blue, Long")},
         std::pair{std::string("12 in stock \u00B7 Red: 2 left"), Pill::Tone::warn}},
        {{size("a", "p", 3, true, 3)}, std::pair{std::string("3 in stock \u00B7 3 left"), Pill::Tone::warn}},
        {{size("a", "p", 0, true, 5, "Red"), size("b", "p", 7)},
         std::pair{std::string("7 in stock"), Pill::Tone::neutral}},
        {{size("a", "p", 1, true, 2)}, std::pair{std::string("1 in stock \u00B7 1 left"), Pill::Tone::warn}},
        {{size("a", "p", 1000, false), size("b", "p", 4)},
         std::pair{std::string("4 in stock"), Pill::Tone::neutral}},
        {{size("a", "p", 2, true, 3, ",,")},
         std::pair{std::string("2 in stock \u00B7 : 2 left"), Pill::Tone::warn}},
        {{size("a", "p", INT64_MAX), size("b", "p", 1)},
         std::pair{std::string("9223372036854775808 in stock"), Pill::Tone::neutral}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductFormat::stockSummary(c.sizes), c.summary);
}

TEST(ProductsDemoCatalogue, ASmallFlowerShop) {
    rt::test::World world;
    const auto items = ProductsDemo::items();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].imageKey, ProductsDemo::photos()[0]);
    EXPECT_EQ(ProductsDemo::photos()[2], std::string(64, '3') + ".jpg");
    const auto tyre = ProductsDemo::product("p1");
    ASSERT_TRUE(tyre);
    std::vector<std::int64_t> stocks;
    for (const auto& s : ProductsModel::sizes(*tyre))
        stocks.push_back(s.stock);
    EXPECT_EQ(stocks, (std::vector<std::int64_t>{6, 3, 0}));
    EXPECT_EQ(tyre->images.size(), 3u);
    const auto package = ProductsDemo::product("p2");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->variants.size(), 1u);
    EXPECT_EQ(package->variants[0].price, 6500);
    EXPECT_FALSE(package->variants[0].trackStock);
    EXPECT_FALSE(ProductsDemo::product("p99"));
    std::vector<std::string> counted;
    for (const auto& s : ProductsDemo::countSizes())
        counted.push_back(s.title());
    EXPECT_EQ(counted.size(), 6u);
    EXPECT_EQ(counted[0], "Water bottle");
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(counted[1].rfind("Winter tyre \u00B7 ", 0), 0u);
    // The bakery's space has a shelf of its own.
    const auto baked = ProductsDemo::items(demo::Story::bakery);
    ASSERT_EQ(baked.size(), 7u);
    EXPECT_EQ(ProductsModel::text(baked[0].name), "Celebration cake");
    EXPECT_EQ(ProductsModel::text(ProductsDemo::product("p1", demo::Story::bakery)->name),
              "Celebration cake");
    platform::FakeImageCodec codec;
    EXPECT_EQ(ProductsDemo::photoData(&codec).size(), 3u);
    // When drawing fails the result is empty.
    codec.drawingFails = true;
    EXPECT_TRUE(ProductsDemo::photoData(&codec).empty());
}

TEST_F(ProductsStock, TheDemoCountAndSaveSendNothingButOneSizesStockIsSent) {
    model->showDemo();
    run(model->loadCount());
    EXPECT_EQ(model->countSizes.peek().size(), 6u);
    EXPECT_FALSE(run(model->saveCount({{"v1", 9}}, {})));
    EXPECT_EQ(transport->requestCount(), 0u);
    // Unlike the count, setStock goes out even in the demo. It needs a difference to send, so the
    // demo save must have left v1 in countSizes at some value other than 9.
    answer("products/p1/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    EXPECT_FALSE(setStock("p1", {{"v1", 9}}, model->countSizes.peek()));
    EXPECT_EQ(sent("products/p1/stock").size(), 1u);
}

} // namespace
