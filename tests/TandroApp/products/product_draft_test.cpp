/*
 * Tests the product editor's draft: how it is made from a product in one language, how it is
 * turned back into a save body, and how typed prices become minor units. `body` takes the product
 * and the draft as it was at the start, because it copies what the editor doesn't hold from the
 * first and finds changed switches by comparing with the second. The last test follows the same
 * pair of drafts through the model's `edited` and `discardChanges`.
 */
#include "TandroApp/products/product_draft.hpp"
#include "TandroApp/products/product_format.hpp"
#include "tests/TandroApp/products/products_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::products_test;

namespace {

TEST(ProductDraft, TheEditingLanguageFollowsTheLocaleThenEnglishThenTheSmallestCode) {
    struct Case {
        const char* locale;
        product_record::Texts names;
        const char* fallback;
        // The fallback counts only when there are no names at all: in the first row it is "en",
        // yet "de" is chosen because that is a language the product has.
        const char* expected;
    } cases[] = {
        {"en_US.UTF-8", {{"de", "Kranz"}, {"fr", "Couronne"}}, "en", "de"},
        {"fr_FR.UTF-8", {{"de", "Kranz"}, {"fr", "Couronne"}}, "en", "fr"},
        {"de_DE.UTF-8", {{"en", "Wreath"}, {"fr", "Couronne"}}, "fr", "en"},
        {"de_DE.UTF-8", {}, "fr", "fr"},
        {"C", {{"fr", "Couronne"}, {"en", "Wreath"}}, "de", "en"},
    };
    for (const auto& c : cases) {
        LocaleScope scope(c.locale);
        EXPECT_EQ(ProductDraft::language(c.names, c.fallback), c.expected) << c.locale;
    }
}

TEST(ProductDraft, ADraftHoldsWhatTheEditorChangesInOneLanguage) {
    LocaleScope scope("en_US.UTF-8");
    auto p = tee();
    p.name = {};
    p.sellsAt = ProductResponse::SellsAt("counter");
    const ProductDraft d(p, "fr");
    EXPECT_EQ(d.lang, "fr");
    // With no name in any language the draft's name is empty text, not an absent value.
    EXPECT_EQ(d.name, "");
    EXPECT_EQ(d.about, "Doux.");
    EXPECT_EQ(d.status, "active");
    EXPECT_FALSE(d.onSite);
    EXPECT_TRUE(d.atCounter);
    EXPECT_EQ(d.photos, (std::vector<ProductDraft::Photo>{{"a.jpg"}, {"b.jpg"}}));
    EXPECT_TRUE(d.trackStock);
    EXPECT_FALSE(d.keepSelling);
    EXPECT_EQ(d.sizes,
              (std::map<std::string, ProductDraft::SizeEdit>{{"v1", {2500, "TEE-RL"}}, {"v2", {2000, ""}}}));

    struct Where {
        const char* sellsAt;
        // A place the app doesn't know, here "pop-up", turns both switches on.
        bool onSite, atCounter;
    } places[] = {
        {"both", true, true}, {"site", true, false}, {"counter", false, true}, {"pop-up", true, true}};
    for (const auto& w : places) {
        p.sellsAt = ProductResponse::SellsAt(w.sellsAt);
        const ProductDraft made(p, "en");
        EXPECT_EQ(made.onSite, w.onSite) << w.sellsAt;
        EXPECT_EQ(made.atCounter, w.atCounter) << w.sellsAt;
    }
}

TEST(ProductDraft, AReplyRepeatingAVariantIdKeepsTheFirst) {
    auto p = tee();
    // The repeated "v1" comes last with another price, so a map that let later entries overwrite
    // would show 9900 instead of 2500.
    p.variants.push_back(variant("v1", 9900));
    const ProductDraft d(p, "en");
    EXPECT_EQ(d.sizes.at("v1").price, 2500);
}

TEST(ProductDraft, TheBodyTakesTheDraftAndCopiesTheRestFromTheProduct) {
    LocaleScope scope("en_US.UTF-8");
    const auto p = tee();
    const ProductDraft was(p, "en");
    ProductDraft d = was;
    d.name = "  Cosy tee \n";
    d.about = " \n ";
    d.sizes["v1"] = {2700, "  RL-2\t"};
    d.sizes["v2"] = {2000, " \t "};
    // No variant has this id. The body is built from the product's own variants, so the stray edit
    // is dropped and two variants remain.
    d.sizes["gone"] = {1, "X"};
    // The order of the draft is the order sent. "b.jpg" is found in the product and keeps its id
    // and alt text; "new.jpg" is not, and goes with its key alone.
    d.photos = {{"b.jpg"}, {"new.jpg"}, {"a.jpg"}};
    d.onSite = false;
    const auto body = d.body(p, was);
    EXPECT_EQ(body.name, (product_record::Texts{{"en", "Cosy tee"}}));
    // A cleared summary takes off its language only.
    EXPECT_EQ(body.summary, (product_record::Texts{{"fr", "Doux."}}));
    EXPECT_EQ(body.type->rawValue, "physical");
    EXPECT_EQ(body.status->rawValue, "active");
    EXPECT_EQ(body.sellsAt->rawValue, "counter");
    ASSERT_EQ(body.variants.size(), 2u);
    EXPECT_EQ(body.variants[0].price, 2700);
    EXPECT_EQ(body.variants[0].sku, "RL-2");
    EXPECT_EQ(body.variants[1].sku, std::nullopt);
    // Stock counts and the like are left out, so saving the editor's fields doesn't send numbers
    // that may have changed since the product was read.
    EXPECT_FALSE(body.variants[0].stock || body.variants[0].stockWas || body.variants[0].lowStockAt ||
                 body.variants[0].imageId);
    ASSERT_EQ(body.images.size(), 3u);
    EXPECT_EQ(body.images[0].id, "i-b.jpg");
    EXPECT_EQ(body.images[0].alt, (product_record::Texts{{"en", "alt of b.jpg"}}));
    EXPECT_EQ(body.images[1], (ProductSaveBody::Image{std::nullopt, "new.jpg", std::nullopt, {}, {}}));
    EXPECT_EQ(body.options.size(), 2u);
    EXPECT_EQ(body.options[1].values[1].id, "l");
    // Nothing absent is written.
    const std::string written = json::encode(body);
    // Absent optionals have to be left out of the JSON altogether, not written as null.
    EXPECT_EQ(written.find("null"), std::string::npos) << written;
}

TEST(ProductDraft, StockSwitchesAreSentOnlyWhenTheyChangedAndTypesTheBodyKnows) {
    auto p = tee();
    p.variants[1].trackStock = false;
    p.variants[1].continueSelling = true;
    const ProductDraft was(p, "en");
    // One untracked variant is enough to turn the draft's single switch off.
    EXPECT_FALSE(was.trackStock);
    auto untouched = was.body(p, was);
    // The switch stands at false, but it has not changed since `was`, so each variant keeps its
    // own value. Writing the switch regardless would turn tracking off for the first variant.
    EXPECT_EQ(untouched.variants[0].trackStock, true);
    EXPECT_EQ(untouched.variants[1].trackStock, false);
    EXPECT_EQ(untouched.variants[1].continueSelling, true);
    ProductDraft on = was;
    on.trackStock = true;
    auto switched = on.body(p, was);
    // Now the switch differs from `was` and its value goes to the variant that had tracking off.
    // The other switch is unchanged, so `continueSelling` stays as it was.
    EXPECT_EQ(switched.variants[1].trackStock, true);
    EXPECT_EQ(switched.variants[1].continueSelling, true);

    for (const char* type : {"digital", "ticket", "gift-card"}) {
        p.type = ProductResponse::TypeValue(type);
        EXPECT_FALSE(was.body(p, was).type) << type;
    }
    p.type = ProductResponse::TypeValue("service");
    EXPECT_EQ(was.body(p, was).type->rawValue, "service");

    p.variants.clear();
    const ProductDraft none(p, "en");
    // With no variants, a plain "all of them track stock" test would be true; both switches must
    // be off instead.
    EXPECT_FALSE(none.trackStock || none.keepSelling);
    EXPECT_TRUE(none.body(p, none).variants.empty());
}

TEST(ProductDraft, MinorAllowingZeroReadsTypedMoney) {
    struct Case {
        const char* currency;
        const char* text;
        std::optional<std::int64_t> minor;
    } cases[] = {
        {"EUR", "12,50", 1250},       {"EUR", "0", 0},    {"EUR", "", std::nullopt},
        {"EUR", "abc", std::nullopt}, {"EUR", "-5", 500}, {"EUR", "1.005", 101},
        {"EUR", "\u20AC 9.99", 999},  {"JPY", "2.5", 3},  {"EUR", ".", std::nullopt},
        {"EUR", "1.2.3", 120},        {"EUR", "5.", 500}, {"EUR", "99999999999999999999", std::nullopt},
        {"CAD", "1 234", 123400},
    };
    for (const auto& c : cases) {
        rt::test::World world;
        ProductsModel model(nullptr, "org", c.currency);
        EXPECT_EQ(model.minorAllowingZero(c.text), c.minor) << c.currency << " " << c.text;
    }
}

TEST(ProductDraft, PlainMoneyIsWhatAPriceFieldShowsAndReadsBack) {
    struct Case {
        std::int64_t minor;
        const char* currency;
        const char* text;
    } cases[] = {{5800, "EUR", "58.00"}, {123456, "USD", "1234.56"}, {500, "JPY", "500"},
                 {0, "EUR", "0.00"},     {5, "CAD", "0.05"},         {-150, "CAD", "-1.50"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProductFormat::plain(c.minor, c.currency), c.text);
        // Negative amounts can be shown but not read back: the reader ignores the sign, as "-5"
        // giving 500 shows above.
        if (c.minor >= 0) {
            rt::test::World world;
            ProductsModel model(nullptr, "org", c.currency);
            EXPECT_EQ(model.minorAllowingZero(c.text), c.minor);
        }
    }
}

struct Edited : Fixture {};

TEST_F(Edited, EditedComparesTheDraftWithItsStartAndDiscardBringsItBack) {
    auto m = opened();
    EXPECT_FALSE(m->edited());
    m->movePhoto("a.jpg", std::nullopt);
    EXPECT_TRUE(m->edited());
    // Moving "b.jpg" to the end as well restores the first order. `edited` compares contents, so a
    // change that is undone by hand no longer counts.
    m->movePhoto("b.jpg", std::nullopt);
    EXPECT_FALSE(m->edited());
    m->draft.mutate([](auto& d) { d->name = "Other"; });
    m->saveProblem = Problem{"x", "", Problem::Tone::bad};
    EXPECT_TRUE(m->edited());
    m->discardChanges();
    EXPECT_FALSE(m->edited());
    EXPECT_FALSE(m->saveProblem.peek());
    EXPECT_EQ(m->draft.peek()->name, "Tee");
}

} // namespace
