/*
 * Checks loading, paging and opening in ProductsModel, and the static helpers that turn records
 * into words and typed text into counts. A test registers answers, runs a load or select, and
 * reads the model's fields with peek. For late answers it uses start instead of run, changes the
 * filter, search or selection while the request waits, and then advances the world's clock so the
 * old answer arrives. Such an answer may be applied only if the model still wants what was asked
 * for.
 */
#include "TandroApp/products/products_model.hpp"
#include "tests/TandroApp/products/products_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::products_test;

namespace {

struct ProductsList : Fixture {
    // Built together with the test object, before SetUp runs.
    std::shared_ptr<ProductsModel> model = make();

    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& i : model->items.peek())
            out.push_back(i.id);
        return out;
    }
};

TEST_F(ProductsList, TheQueryAlwaysSendsTheStatusAndTheTrimmedSearch) {
    // The filter all is sent as a status of its own rather than left out. The search loses its
    // outer blanks, so two spaces, rose and a tab become q=rose, and a search of blanks alone
    // sends no q.
    struct Case {
        ProductsModel::Filter filter;
        const char* search;
        const char* query;
    } cases[] = {
        {ProductsModel::Filter::all, "", "limit=50&status=all"},
        {ProductsModel::Filter::draft, "  rose\t", "limit=50&q=rose&status=draft"},
        {ProductsModel::Filter::archived, " \t ", "limit=50&status=archived"},
    };
    answer("products", Step::json(200, listJSON({item("p1")})));
    for (const auto& c : cases) {
        model->filter = c.filter;
        model->search = c.search;
        run(model->load());
        EXPECT_EQ(query(transport->requests().back()), c.query);
    }
    EXPECT_EQ(transport->requests().back().header("X-Korvanel-Org"), "org-1");
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_EQ(model->languages.peek(), (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ(model->categories.peek().size(), 2u);
}

TEST_F(ProductsList, WithoutABusinessNothingIsSentButTheListCountsAsLoaded) {
    auto none = make(std::nullopt);
    run(none->load());
    run(none->loadMore());
    run(none->select("p1"));
    EXPECT_TRUE(none->loaded.peek());
    EXPECT_EQ(none->selectedId.peek(), "p1");
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(ProductsList, ALateAnswerForAnotherFilterIsDroppedAndAnEmptyCurrencyKeepsTheCode) {
    // The empty currency must not overwrite the CAD given to make.
    answer("products", Step::json(200, listJSON({item("p1")}, std::nullopt, "")));
    run(model->load());
    EXPECT_EQ(model->currency.peek(), "CAD");
    // Arrives after a second, when the filter is active and no longer draft. Neither row d1 nor
    // EUR may then be applied, but the loading state still has to end.
    answer("products", Step::json(200, listJSON({item("d1")}, "c2", "EUR")).after(1));
    model->filter = ProductsModel::Filter::draft;
    start(model, model->load());
    model->filter = ProductsModel::Filter::active;
    world.advance(rt::secs(1));
    EXPECT_EQ(ids(), (std::vector<std::string>{"p1"}));
    EXPECT_FALSE(model->loading.peek());
    EXPECT_EQ(model->currency.peek(), "CAD");
}

TEST_F(ProductsList, AFailedLoadKeepsTheRowsAndOnlyAnAppliedLoadClearsTheProblem) {
    answer("products", Step::json(200, listJSON({item("p1")}, "c2")));
    run(model->load());
    // A 500 leaves the rows and the cursor alone, so paging can still go on from c2.
    answer("products", refusal(500, "internal"));
    run(model->load());
    EXPECT_EQ(ids(), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(model->next.peek(), "c2");
    ASSERT_TRUE(model->problem.peek());
    EXPECT_EQ(model->problem.peek()->headline, "That didn\u2019t go through.");
    answer("products", refusal(500, "internal"));
    run(model->loadMore());
    EXPECT_TRUE(model->problem.peek());
    answer("products", Step::json(200, listJSON({item("p2")})));
    run(model->load());
    EXPECT_FALSE(model->problem.peek());
}

TEST_F(ProductsList, AnotherPageAddsOnlyProductsNotYetListed) {
    answer("products", Step::json(200, listJSON({item("p1"), item("p2")}, "c2")));
    run(model->load());
    // p2 is already listed and is skipped. p3 comes twice in one page and stays twice, because the
    // check looks at the rows listed before the page came.
    answer("products", Step::json(200, listJSON({item("p2"), item("p3"), item("p3")})));
    run(model->loadMore());
    EXPECT_EQ(query(transport->requests().back()), "cursor=c2&limit=50&status=all");
    EXPECT_EQ(ids(), (std::vector<std::string>{"p1", "p2", "p3", "p3"}));
    EXPECT_FALSE(model->next.peek());
    // The last page had no cursor, so loadMore has nothing to ask for.
    const auto count = transport->requestCount();
    run(model->loadMore());
    EXPECT_EQ(transport->requestCount(), count);
}

TEST_F(ProductsList, APageAskedForUnderAnOldSearchNeverLandsInTheNewList) {
    answer("products", Step::json(200, listJSON({item("p1")}, "c2")));
    run(model->load());
    answer("products", Step::json(200, listJSON({item("old")}, "c3")).after(1));
    start(model, model->loadMore());
    EXPECT_TRUE(model->loading.peek());
    // The new search has not been loaded yet, but it already makes the waiting page stale. The
    // cursor c3 is dropped with its rows, so c2 stays.
    model->search = "rose";
    world.advance(rt::secs(1));
    EXPECT_EQ(ids(), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(model->next.peek(), "c2");
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(ProductsList, OpeningAProductMakesItsDraftsAndALateAnswerForAnotherIsDropped) {
    auto other = tee("p8");
    other.name = {{"en", "Cap"}};
    // p9 answers two seconds in, after p8 has been chosen and read, so it must not replace the
    // open product.
    answer("products/p9", Step::json(200, productJSON(tee())).after(2));
    answer("products/p8", Step::json(200, productJSON(other)));
    start(model, model->select("p9"));
    start(model, model->select("p8"));
    world.advance(rt::secs(2));
    EXPECT_EQ(model->product.peek()->id, "p8");
    EXPECT_EQ(model->draft.peek()->name, "Cap");
    EXPECT_EQ(model->draft.peek(), model->draftWas.peek());

    // A failed read clears the product but not the draft, so typed changes outlast it.
    answer("products/p8", refusal(500, "internal"));
    model->draft.mutate([](auto& d) { d->name = "Edited"; });
    run(model->select("p8"));
    EXPECT_FALSE(model->product.peek());
    EXPECT_TRUE(model->productProblem.peek());
    EXPECT_EQ(model->draft.peek()->name, "Edited");

    // Reading the same product again keeps an edited draft.
    answer("products/p8", Step::json(200, productJSON(other)));
    run(model->select("p8"));
    EXPECT_EQ(model->draft.peek()->name, "Edited");
    // The start is rebuilt from the reply while the draft is kept, so the edit still shows as a
    // difference.
    EXPECT_EQ(model->draftWas.peek()->name, "Cap");

    model->saveProblem = Problem{"x", "", Problem::Tone::bad};
    run(model->select(std::nullopt));
    EXPECT_FALSE(model->product.peek() || model->draft.peek() || model->draftWas.peek() ||
                 model->saveProblem.peek() || model->selectedId.peek());
}

// In the demo too: the open product's own row keeps its edited draft; another product's opens its own.
TEST_F(ProductsList, InTheDemoOpeningTheOpenProductAgainKeepsItsEditedDraft) {
    model->showDemo();
    ASSERT_GE(model->items.peek().size(), 2u);
    const std::string first = model->items.peek()[0].id, second = model->items.peek()[1].id;
    run(model->select(first));
    ASSERT_TRUE(model->draft.peek());
    const ProductDraft built = *model->draft.peek();
    model->draft.mutate([](auto& d) { d->name += "s"; });
    run(model->select(first));
    ASSERT_TRUE(model->product.peek());
    EXPECT_EQ(model->draft.peek()->name, built.name + "s");
    EXPECT_EQ(model->draftWas.peek(), built);
    EXPECT_TRUE(model->edited());
    run(model->select(second));
    ASSERT_TRUE(model->draft.peek());
    EXPECT_EQ(model->product.peek()->id, second);
    EXPECT_FALSE(model->edited());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(ProductsList, NamesAreShownInThePersonsLanguage) {
    // Neither text is English, so the fixture's locale finds no match and the German one is used,
    // although French is written first. Under fr_CA the language part fr is enough for a match.
    const product_record::Texts names{{"fr", "Couronne"}, {"de", "Kranz"}};
    EXPECT_EQ(ProductsModel::text(names), "Kranz");
    EXPECT_EQ(ProductsModel::text({}), "");
    LocaleScope french("fr_CA.UTF-8");
    EXPECT_EQ(ProductsModel::text(names), "Couronne");
}

TEST_F(ProductsList, SizesNameTheirOptionValuesInTheProductsOrder) {
    auto p = tee();
    // The colour option has no value called nope, so that part is left out and the name is just
    // Large, with no stray comma.
    p.variants.push_back(variant("v3", 100, false, 0, {{"size", "l"}, {"colour", "nope"}}));
    const auto sizes = ProductsModel::sizes(p);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].name, "Red, Large");
    EXPECT_EQ(sizes[0].title(), "Tee \u00B7 Red, Large");
    EXPECT_EQ(sizes[0].sku, "TEE-RL");
    EXPECT_EQ(sizes[2].name, "Large");
    // With no options there is no size name, and the title drops the dot too.
    p.options.clear();
    EXPECT_EQ(ProductsModel::sizes(p)[0].title(), "Tee");
}

TEST(ProductsWords, StockWordsOfOneSize) {
    // An untracked size has no words, even with 9 in stock. Zero and below are sold out. The low
    // mark itself is still low: with a mark of 3, a stock of 3 reads as 3 left and 4 as 4 in
    // stock.
    struct Case {
        bool tracked;
        std::int64_t stock;
        std::optional<std::int64_t> lowAt;
        std::optional<std::pair<std::string, Pill::Tone>> words;
    } cases[] = {
        {false, 9, 3, std::nullopt},
        {true, 0, 3, std::pair{std::string("Sold out"), Pill::Tone::bad}},
        {true, -2, std::nullopt, std::pair{std::string("Sold out"), Pill::Tone::bad}},
        {true, 3, 3, std::pair{std::string("3 left"), Pill::Tone::warn}},
        {true, 4, 3, std::pair{std::string("4 in stock"), Pill::Tone::neutral}},
        {true, 4, std::nullopt, std::pair{std::string("4 in stock"), Pill::Tone::neutral}},
    };
    for (const auto& c : cases) {
        Size s{"v", "p", "P", "", std::nullopt, 100, c.tracked, c.stock, c.lowAt};
        EXPECT_EQ(ProductsModel::stockWords(s), c.words) << c.stock;
    }
}

TEST(ProductsWords, TypedCounts) {
    // Blanks and tabs before or after the digits and a plus sign are allowed, but not a newline.
    // -0 counts as 0 while -3 is refused, as are separators and digits outside ASCII. The largest
    // signed 64-bit value is read, and one more gives no count instead of wrapping.
    struct Case {
        const char* text;
        std::optional<std::int64_t> count;
    } cases[] = {{"8", 8},
                 {" \t+7 ", 7},
                 {"007", 7},
                 {"-0", 0},
                 {"", std::nullopt},
                 {"-3", std::nullopt},
                 {"4.5", std::nullopt},
                 {"1,000", std::nullopt},
                 {"seven", std::nullopt},
                 {"\u0663", std::nullopt},
                 {"9223372036854775807", INT64_MAX},
                 {"9223372036854775808", std::nullopt},
                 {"5\n", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ProductsModel::typedCount(c.text), c.count) << c.text;
}

} // namespace
