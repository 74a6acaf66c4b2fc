/*
 * Checks how ProductsModel::save sends an edited draft and what it makes of the reply, against a
 * server on loopback. SetUp answers the reads of the product and the list, openedHere opens p9,
 * and the tests then edit the draft, set a PUT reply where one is needed, and save. puts shows
 * which saves reached the server, and an empty result from save means that no problem was
 * reported. The demo test builds its own model and expects no traffic.
 */
#include "TandroApp/products/products_model.hpp"
#include "tests/TandroApp/products/products_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::products_test;

namespace {

/// Saves against a real server on 127.0.0.1.
struct ProductSave : Fixture {
    void SetUp() override {
        Fixture::SetUp();
        overLoopback();
        reply("GET /products/p9", 200, productJSON(tee()));
        reply("GET /products", 200, listJSON({item("p9")}));
    }
    std::shared_ptr<ProductsModel> openedHere() {
        auto m = make();
        drive(m->select("p9"));
        return m;
    }
    std::optional<Problem> save(const std::shared_ptr<ProductsModel>& m, std::string key = "key-1") {
        std::optional<Problem> out;
        // The lambda captures nothing: its arguments are kept in the coroutine frame, while
        // captures would stay in the temporary closure. out points at a local, so the task has to
        // be finished when drive returns.
        drive([](std::shared_ptr<ProductsModel> m, std::string key,
                 std::optional<Problem>* out) -> rt::Task<void> {
            *out = co_await m->save(std::move(key));
        }(m, std::move(key), &out));
        return out;
    }
    std::vector<test::RecordedRequest> puts() const {
        std::vector<test::RecordedRequest> out;
        for (const auto& r : server->requests())
            if (r.method == "PUT")
                out.push_back(r);
        return out;
    }
};

TEST_F(ProductSave, ASavedProductBecomesTheNewStartAndTheListIsReadAgain) {
    auto m = openedHere();
    auto saved = tee();
    saved.name = {{"en", "Cosy tee"}};
    reply("PUT /products/p9", 200, productJSON(saved));
    // The outer spaces are there to be trimmed: the body below must carry the name without them.
    m->draft.mutate([](auto& d) { d->name = " Cosy tee "; });
    EXPECT_FALSE(save(m));
    ASSERT_EQ(puts().size(), 1u);
    EXPECT_EQ(puts()[0].header("Idempotency-Key"), "key-1");
    EXPECT_EQ(puts()[0].header("X-Korvanel-Org"), "org-1");
    EXPECT_NE(puts()[0].body.find(R"("name":{"en":"Cosy tee"})"), std::string::npos) << puts()[0].body;
    EXPECT_EQ(m->product.peek()->name.at("en"), "Cosy tee");
    EXPECT_FALSE(m->edited());
    EXPECT_FALSE(m->busy.peek());
    // openedHere only selects a product, so this row comes from the list read after the save.
    EXPECT_EQ(m->items.peek().size(), 1u);
}

TEST_F(ProductSave, ANameOfSpacesIsRefusedBeforeAnythingIsSent) {
    auto m = openedHere();
    m->draft.mutate([](auto& d) { d->name = " \n\t "; });
    EXPECT_EQ(save(m), (Problem{"Give it a name.", "", Problem::Tone::attention}));
    EXPECT_TRUE(puts().empty());
    EXPECT_FALSE(m->busy.peek());
}

TEST_F(ProductSave, ARefusalShowsTheServicesWordsAndKeepsTheEdits) {
    auto m = openedHere();
    reply("PUT /products/p9", 422, errorBody("invalid", "Prices must be positive."));
    m->draft.mutate([](auto& d) { d->name = "Cosy"; });
    EXPECT_EQ(save(m), (Problem{"Prices must be positive.", "", Problem::Tone::bad}));
    EXPECT_TRUE(m->edited());
    EXPECT_FALSE(m->busy.peek());
}

TEST_F(ProductSave, AReplyThatIsNoProductReadsTheProductAgain) {
    auto m = openedHere();
    reply("PUT /products/p9", 200, R"({"ok":true})");
    auto fresh = tee();
    fresh.name = {{"en", "Read again"}};
    // Takes the place of the p9 reply from SetUp, so the name Read again can only come from a
    // second read. That read also replaces the draft's Cosy.
    reply("GET /products/p9", 200, productJSON(fresh));
    m->draft.mutate([](auto& d) { d->name = "Cosy"; });
    EXPECT_FALSE(save(m));
    EXPECT_EQ(m->draft.peek()->name, "Read again");
    EXPECT_FALSE(m->edited());
}

TEST_F(ProductSave, ASaveThatAnswersAfterAnotherProductOpenedLeavesThatProductsEdits) {
    auto m = openedHere();
    auto other = tee("p8");
    other.name = {{"en", "Cap"}};
    reply("GET /products/p8", 200, productJSON(other));
    // The save's answer is held until the other product is open and edited.
    auto gate = std::make_shared<test::Gate>();
    auto held = test::Reply::json(200, "");
    // The held body is no product, which otherwise leads to a fresh read that replaces the draft;
    // here that must not touch p8.
    held.chunks = std::vector<test::Reply::Chunk>{{R"({"ok":true})", std::chrono::milliseconds(0), gate}};
    reply("PUT /products/p9", held);
    m->draft.mutate([](auto& d) { d->name = "Cosy"; });
    // The task outlives this statement, so the model goes in as an argument kept by the coroutine
    // frame; a capture would die with the lambda.
    auto saving = rt::spawn(rt::mainQueue(), [](std::shared_ptr<ProductsModel> m) -> rt::Task<void> {
        (void)co_await m->save("k");
    }(m));
    // The PUT for p9 has to be out before p8 is opened, or the two would not overlap.
    pumpUntil([&] { return !puts().empty(); });
    drive(m->select("p8"));
    m->draft.mutate([](auto& d) { d->name = "Cap, edited"; });
    gate->open();
    pumpUntil([&] { return saving.done(); });
    ASSERT_TRUE(saving.done());
    EXPECT_EQ(m->selectedId.peek(), "p8");
    EXPECT_EQ(m->draft.peek()->name, "Cap, edited");
    EXPECT_TRUE(m->edited());
}

TEST_F(ProductSave, InDemoTheChangesCountAsSavedAndNothingIsSent) {
    auto m = make();
    m->showDemo();
    run(m->select("p1"));
    // An empty name passes here, though a blank one is refused outside the demo.
    m->draft.mutate([](auto& d) { d->name = ""; });
    EXPECT_TRUE(m->edited());
    EXPECT_FALSE(save(m));
    EXPECT_FALSE(m->edited());
    EXPECT_TRUE(server->requests().empty());
}

} // namespace
