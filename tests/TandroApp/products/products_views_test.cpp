/*
 * Drives the products list, the detail page, the stock and sizes sheets and the photo card against
 * scripted server answers, and checks what is drawn, what the model holds and what was sent. A
 * test scripts its answers, mounts a view over a shared ProductsModel, lets the host settle, works
 * controls found by their text or label, and then reads the model or the recorded requests. An
 * answer has to be in place before the step that sends its request. Time moves by hand through
 * host.advance, so pauses and late answers can be looked at halfway, while file and picture work
 * is run out with world.runUntilIdle before the page is settled and read again.
 */
#include "TandroApp/products/photos_panel.hpp"
#include "TandroApp/products/product_detail_view.hpp"
#include "TandroApp/products/products_view.hpp"
#include "TandroApp/products/stock_sheets.hpp"
#include "tests/TandroApp/products/products_feature.hpp"
#include "tests/support/platform_word_values.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tandro;
using namespace tandro::products_test;

namespace {

app::WebPage webPage = [](const std::string& path) { return "https://app.example.test" + path; };

// The member model is a fresh one that has loaded no product, which suits the list. Tests of the
// detail page take a model with a product in it from opened() instead and mount that.
struct ProductsScreen : Fixture {
    std::shared_ptr<ProductsModel> model = make();

    // Mounting starts the first load, so the answer for "products" must be scripted before this is
    // called; settle() then lets that load finish and the rows appear.
    ui::test::Host& show() {
        auto& host = mount(ProductsView{model, webPage});
        host.settle();
        return host;
    }
    // Builds the node without mounting it, so a test can pass whichever opened model it works on.
    static ui::Node detail(std::shared_ptr<ProductsModel> m) {
        return ProductDetailView{std::move(m), webPage};
    }
};

TEST_F(ProductsScreen, TheFirstLoadStartsAtOnceAndLaterChangesReloadAfterAPause) {
    answer("products", Step::json(200, listJSON({item("p1"), item("p2")})));
    auto& host = show();
    EXPECT_EQ(sent("products").size(), 1u);
    EXPECT_TRUE(host.has(by::text("Product p1")));
    EXPECT_TRUE(host.has(by::text("Pick a product to see its sizes, prices and stock.")));
    auto search = host.find(by::placeholder("Search products"));
    search.type("ros");
    // The pause is pinned from both sides: at 0.29 s the typed text has sent nothing, and 0.01 s
    // later, at 0.3 s, the second request is out.
    host.advance(rt::secs(0.29));
    EXPECT_EQ(sent("products").size(), 1u);
    host.advance(rt::secs(0.01));
    EXPECT_EQ(sent("products").size(), 2u);
    // The whole query is compared, so a parameter added, dropped or moved fails here as well as a
    // wrong value.
    EXPECT_EQ(query(sent("products").back()), "limit=50&q=ros&status=all");
    // Switching the filter must not lose the typed search: the next request carries q=ros together
    // with the new status.
    host.find(by::button("Drafts")).tap();
    host.advance(rt::secs(0.3));
    EXPECT_EQ(query(sent("products").back()), "limit=50&q=ros&status=draft");
}

TEST_F(ProductsScreen, TheListSaysWhatIsMissingAndKeepsRowsUnderAFailedReload) {
    answer("products", Step::json(200, listJSON({})));
    auto& host = show();
    EXPECT_TRUE(host.has(by::text("No products here.")));
    // Written straight to the model, past the search field: the mounted view has to notice the
    // change by itself and reload after the same 0.3 s pause. The new answer is scripted before
    // the time is moved.
    model->search = "tulip";
    answer("products", Step::json(200, listJSON({})));
    host.advance(rt::secs(0.3));
    EXPECT_TRUE(host.has(by::text("Nothing matches \u201Ctulip\u201D.")));

    // The second argument is the cursor of a next page. It gives the list its "Show more" button,
    // which the end of this test still finds after the reload has failed.
    answer("products", Step::json(200, listJSON({item("p1")}, "c2")));
    model->search = "";
    host.advance(rt::secs(0.3));
    // The reload that the filter sets off is refused. The row of the load before must stay, with
    // "Try again" beside it, rather than give way to an empty list.
    answer("products", refusal(500, "internal"));
    model->filter = ProductsModel::Filter::active;
    host.advance(rt::secs(0.3));
    EXPECT_TRUE(host.has(by::text("Product p1")));
    EXPECT_TRUE(host.has(by::button("Try again")));
    // A request that is never answered holds the list in its loading state, so the button can be
    // seen renamed and switched off, which keeps a second tap from asking for the same page again.
    answer("products", Step::never());
    host.find(by::button("Show more")).tap();
    EXPECT_FALSE(host.find(by::button("Loading\u2026")).enabled());
}

TEST_F(ProductsScreen, RowsShowPriceRangesSizesStatusAndStock) {
    // Prices are whole cents: the row's lowest price shows as $10.00, and priceMax 2500 makes it
    // the range up to $25.00. A row whose two prices are the same shows one price.
    auto ranged = item("p1", 7);
    ranged.priceMax = 2500;
    ranged.variants = 3;
    // Sold out wins over the count: this row has 4 in stock and must still not say so.
    auto sold = item("p2", 4, "archived");
    sold.soldOut = true;
    answer("products",
           Step::json(200, listJSON({ranged, sold, item("p3", std::nullopt)}, std::nullopt, "USD")));
    auto& host = show();
    EXPECT_TRUE(host.has(by::text("$10.00 \u2013 $25.00 \u00B7 3 sizes")));
    EXPECT_TRUE(host.has(by::text("7 in stock")));
    EXPECT_TRUE(host.has(by::text("Archived")));
    EXPECT_TRUE(host.has(by::text("Sold out")));
    EXPECT_FALSE(host.has(by::text("4 in stock")));
    // The text has to match whole, so the range of p1 does not count here; the two are p2 and p3,
    // which have a single price.
    EXPECT_EQ(host.count(by::text("$10.00")), 2u);
}

// A product's name is shown as it is, whatever platform's words it uses.
TEST_F(ProductsScreen, NamesAreShownAsWritten) {
    std::vector<ProductsResponse::Item> items;
    const auto& values = tandro::test::platformWordValues();
    // Each value names a row of its own, p0, p1 and so on, so a single load puts all of them on
    // the screen together.
    for (std::size_t i = 0; i < values.size(); ++i) {
        items.push_back(item("p" + std::to_string(i)));
        items.back().name = {{"en", values[i]}};
    }
    answer("products", Step::json(200, listJSON(items, std::nullopt, "USD")));
    auto& host = show();
    for (const auto& value : values) {
        // Stops at the first value that is not shown, as the next line needs its node; the message
        // carries the value and a dump of the tree.
        ASSERT_TRUE(host.has(by::text(value))) << value << "\n" << host.dump();
        EXPECT_EQ(host.find(by::text(value)).label(), value);
    }
}

TEST_F(ProductsScreen, PickingARowOpensItsDetailBesideTheList) {
    // Two answers for two paths: the list fills the rows, and the product's own path is asked for
    // once a row is picked. The texts checked below come from that second answer.
    answer("products", Step::json(200, listJSON({item("p9")})));
    answer("products/p9", Step::json(200, productJSON(tee())));
    auto& host = show();
    host.find(by::text("Product p9")).tap();
    EXPECT_EQ(model->selectedId.peek(), "p9");
    EXPECT_TRUE(host.has(by::text("Sizes, prices and stock")));
    EXPECT_TRUE(host.has(by::button("Edit sizes")));
    EXPECT_TRUE(host.has(by::text("Red, Large")));
    EXPECT_TRUE(host.has(by::text("SKU TEE-RL")));
    EXPECT_TRUE(host.has(by::text("11 in stock")));
}

TEST_F(ProductsScreen, SaveWaitsForAnEditAndAFailedSaveKeepsItsKey) {
    auto m = opened();
    auto& host = mount(detail(m));
    host.settle();
    // A page just opened has a draft equal to its product, so there is nothing to save or to
    // discard.
    EXPECT_FALSE(host.find(by::button("Save")).enabled());
    EXPECT_FALSE(host.has(by::button("Discard")));
    // The keyboard shortcut obeys the same rule as the button: with no edit it sends nothing, and
    // the one request to this path is still the load of the product.
    host.press(ui::Key("s"));
    EXPECT_TRUE(sent("products/p9").size() == 1u);

    host.find(by::button("Edit sizes")).tap();
    // The price is typed in the sheet and taken over with "Done"; after that the page shows
    // CA$27.50, and the draft differs from the product, which turns Save on.
    host.find(by::label("Price of Tee \u00B7 Red, Large")).setText("27.50");
    host.find(by::button("Done")).tap();
    EXPECT_TRUE(host.has(by::text("CA$27.50")));
    EXPECT_TRUE(host.find(by::button("Save")).enabled());
    ASSERT_TRUE(host.has(by::button("Discard")));

    answer("products/p9", refusal(409, "conflict", "Someone changed it."));
    host.press(ui::Key("s"));
    // The failure is said in the header, under the pills.
    ASSERT_TRUE(m->saveProblem.peek());
    EXPECT_TRUE(host.has(by::textContaining("Someone changed it.")));
    // The refused save is sent again by the button, where the first went by the keyboard. Both
    // ways must lead to the same save, or the keys compared below would differ.
    host.find(by::button("Save")).tap();
    // An unchanged draft sent twice must carry one Idempotency-Key, by which a server can tell a
    // repeat from a new save. A fresh key per press would make the second look like another
    // change.
    std::vector<std::string> keys;
    for (const auto& r : transport->requests())
        if (r.method == "PUT")
            keys.push_back(r.header("Idempotency-Key").value_or(""));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], keys[1]);

    // Discarding brings the draft back to the product's CA$25.00, switches Save off and takes the
    // refused save's note along, since the draft it spoke of is gone.
    host.find(by::button("Discard")).tap();
    EXPECT_TRUE(host.has(by::text("CA$25.00")));
    EXPECT_FALSE(host.find(by::button("Save")).enabled());
    EXPECT_FALSE(host.has(by::textContaining("Someone changed it.")));
}

// A failed save's note goes with the next save that goes through and with the next change of the draft; a
// photo's with the next save that goes through and as the page is left, not with an edit of the draft (the
// next add or removal replaces it). Each stays while the draft it was of stands.
TEST_F(ProductsScreen, AProductsNotesGoWhenTheyAreNoLongerTrue) {
    // Each case names the note that is put up (the photo's or the save's), the act that follows,
    // and whether the note must still be there afterwards.
    const struct {
        const char* name;
        bool photo;
        std::function<void(ProductsScreen&, ui::test::Host&)> then;
        bool stays;
    } cases[] = {
        {"nothing done", false, [](ProductsScreen&, ui::test::Host&) {}, true},
        {"a save that goes through", false,
         [](ProductsScreen& t, ui::test::Host& host) {
             // Scripted right before the shortcut, so that this save is the one that succeeds; in
             // the cases about the save's note it takes the place of the 409 scripted in the loop.
             t.answer("products/p9", Step::json(200, productJSON(tee())));
             host.press(ui::Key("s"));
         },
         false},
        {"a change of the draft", false,
         [](ProductsScreen&, ui::test::Host& host) {
             // 28.00 differs from the 27.50 the loop has already typed, so this really changes the
             // draft. Typing the same price again would prove nothing about the note.
             host.find(by::button("Edit sizes")).tap();
             host.find(by::label("Price of Tee \u00B7 Red, Large")).setText("28.00");
             host.find(by::button("Done")).tap();
         },
         false},
        {"a photo's, through a change of the draft", true,
         [](ProductsScreen&, ui::test::Host& host) {
             host.find(by::button("Edit sizes")).tap();
             host.find(by::label("Price of Tee \u00B7 Red, Large")).setText("28.00");
             host.find(by::button("Done")).tap();
         },
         true},
        {"a photo's, through a save that goes through", true,
         [](ProductsScreen& t, ui::test::Host& host) {
             t.answer("products/p9", Step::json(200, productJSON(tee())));
             host.press(ui::Key("s"));
         },
         false},
        {"a photo's, as the page is left", true, [](ProductsScreen& t, ui::test::Host&) { t.model->leave(); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model and page for each case, so that no note, draft or key is carried over from
        // the case before.
        auto m = opened();
        auto& host = mount(detail(m));
        host.settle();
        // Every case begins with an edited draft, the photo's too: without an edit Save is off and
        // the shortcut sends nothing, so the cases that save would have no save to make.
        host.find(by::button("Edit sizes")).tap();
        host.find(by::label("Price of Tee \u00B7 Red, Large")).setText("27.50");
        host.find(by::button("Done")).tap();
        const std::string said = c.photo ? "You\u2019re offline." : "Someone changed it.";
        if (c.photo) {
            // The photo's note is handed to the model directly, with no file or upload involved;
            // the save's note below comes from a real refused request.
            m->notePhoto(Problem{said, "", Problem::Tone::attention});
        } else {
            answer("products/p9", refusal(409, "conflict", "Someone changed it."));
            host.press(ui::Key("s"));
        }
        host.settle();
        // The note must be seen before the act. Otherwise a case that expects it gone would also
        // pass when it had never been shown.
        ASSERT_TRUE(host.has(by::textContaining(said)));
        // The acts get the fixture, not m, and one of them calls t.model->leave(), so the member
        // has to point at this case's model first.
        model = m;
        c.then(*this, host);
        // Runs the work the act started, such as a save and its answer, before the page is settled
        // and read.
        world.runUntilIdle();
        host.settle();
        EXPECT_EQ(host.has(by::textContaining(said)), c.stays);
    }
}

TEST_F(ProductsScreen, TheSwitchesKeepOnePlaceOfSaleAndStockDecidesKeepSelling) {
    // Sold on the site alone, and with stock not tracked for the second size: the two conditions
    // that lock the switches checked next.
    auto p = tee();
    p.sellsAt = ProductResponse::SellsAt("site");
    p.variants[1].trackStock = false;
    auto m = opened(p);
    auto& host = mount(detail(m));
    host.settle();
    // The site is the one place of sale left, so its switch is locked on. Once the counter is
    // switched on too, the site's may be moved again.
    EXPECT_FALSE(host.find(by::kind(ui::Kind::Toggle).withLabel("On your site")).enabled());
    EXPECT_FALSE(host.find(by::kind(ui::Kind::Toggle).withLabel("Keep selling when sold out")).enabled());
    host.find(by::kind(ui::Kind::Toggle).withLabel("At the counter")).toggle();
    EXPECT_TRUE(m->draft.peek()->atCounter);
    EXPECT_TRUE(host.find(by::kind(ui::Kind::Toggle).withLabel("On your site")).enabled());
    // With a size untracked, "Keep selling when sold out" has nothing to go by and is locked. One
    // toggle of "Track stock" is enough to free it, and its hint then says what being off means.
    host.find(by::kind(ui::Kind::Toggle).withLabel("Track stock")).toggle();
    EXPECT_TRUE(host.find(by::kind(ui::Kind::Toggle).withLabel("Keep selling when sold out")).enabled());
    EXPECT_TRUE(host.has(by::text("Off: \u201CSold out\u201D shows on your site")));
}

TEST_F(ProductsScreen, TheStockSheetSendsTheCountWithItsReasonAndKeepsItsKey) {
    auto m = opened();
    auto& host = mount(detail(m));
    host.settle();
    host.find(by::label("Set the stock of Tee \u00B7 Red, Large")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("tandro has 8. How many are on the shelf now?")));
    EXPECT_FALSE(sheet.find(by::button("Save")).enabled());
    // The sign and the spaces around the number are accepted: " +5 " is a count of 5, not an
    // addition of 5. Against the 8 on record that makes 5 - 8 = -3, shown with a true minus sign
    // (U+2212) and sent with a plain hyphen.
    sheet.find(by::placeholder("On the shelf")).setText(" +5 ");
    EXPECT_TRUE(host.sheet().has(by::text("\u22123")));
    EXPECT_EQ(host.sheet().find(by::text("\u22123")).color(), "badText");
    // The refusal comes a second late, which leaves time to look at the sheet while its request is
    // still out.
    answer("products/p9/stock", refusal(500, "internal").after(1));
    host.sheet().find(by::button("Save")).tap();
    // While it is out the page behind the sheet stays as it was: its own Save and the room of its note are
    // the product's save's, not the stock's.
    EXPECT_TRUE(host.sheet().has(by::button("Saving\u2026")));
    EXPECT_FALSE(host.root().has(by::testId("outcome-room")));
    EXPECT_FALSE(host.root().has(by::button("Saving\u2026")));
    // Long enough for the late answer and the client's further tries, so that what the sheet now
    // says is the final outcome.
    host.advance(rt::secs(10)); // the client tries a server's failure again
    EXPECT_TRUE(saidAbove(host.sheet(), "That didn\u2019t go through.",
                          host.sheet().find(by::button("Save")))); // above the buttons
    answer("products/p9/stock", Step::json(200, R"({"changed":1,"variants":[]})"));
    host.sheet().find(by::button("Save")).tap();
    const auto sentStock = sent("products/p9/stock");
    // At least two, not exactly two: the client's own tries are recorded as well. The first and
    // the last request are compared, which covers both presses of Save, and the key must be the
    // same.
    ASSERT_GE(sentStock.size(), 2u);
    EXPECT_EQ(sentStock.front().header("Idempotency-Key"), sentStock.back().header("Idempotency-Key"));
    // What goes out is the difference, not the count typed. The reason is "delivery" though this
    // test never picks one, so that is what the sheet starts with.
    EXPECT_EQ(*sentStock.back().body, R"({"changes":[{"variantId":"v1","delta":-3}],"reason":"delivery"})");
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

TEST_F(ProductsScreen, TheCountSheetCountsWhatIsTypedAndClosesOnEscape) {
    model->showDemo();
    bool closed = false;
    // The closure stands in for whoever presents the sheet; the sheet does not take itself away
    // but asks for it through this call, which the flag records.
    auto& host = mount(CountStockSheet{model, [&] { closed = true; }});
    host.settle();
    EXPECT_TRUE(host.has(by::text("0 of 6 counted")));
    EXPECT_FALSE(host.find(by::button("Save the count")).enabled());
    // 48 is what the model already has, so the row is counted but changes nothing: the tally moves
    // to 1 of 6 and Save stays off.
    host.find(by::label("On the shelf: Water bottle")).setText("48");
    EXPECT_TRUE(host.has(by::text("\u00B7 Matches")));
    EXPECT_TRUE(host.has(by::text("1 of 6 counted")));
    EXPECT_FALSE(host.find(by::button("Save the count")).enabled());
    // 7 against a recorded 2 is +5, the first real change. The button's title counts changes, not
    // rows typed, and so says 1 while the tally says 2.
    host.find(by::label("On the shelf: Bike light set")).setText("7");
    EXPECT_TRUE(host.has(by::text("\u00B7 +5")));
    EXPECT_TRUE(host.find(by::button("Save the count \u00B7 1 change")).enabled());
    // Searching hides rows but not what was typed in them: the bike light's field is gone from
    // view and the tally still says 2 of 6.
    host.find(by::placeholder("Search")).setText("WREATH");
    EXPECT_FALSE(host.has(by::label("On the shelf: Bike light set")));
    EXPECT_TRUE(host.has(by::text("2 of 6 counted")));
    // The modifiers are given as none here, unlike the save shortcut, which uses the default ones.
    host.press(ui::Key::escape(), ui::KeyModifiers::none);
    EXPECT_TRUE(closed);
}

TEST_F(ProductsScreen, CategoryChipsAppendAndTakeOffAndTheStatusPickerWritesTheDraft) {
    auto m = opened();
    m->categories =
        std::vector<ProductsResponse::Category>{{"c1", {{"en", "Gifts"}}}, {"c2", {{"en", "Seasonal"}}}};
    auto& host = mount(DetailsPanel{m});
    host.settle();
    EXPECT_TRUE(host.find(by::button("Gifts")).hasTrait(ui::AccessibilityTrait::selected));
    // The draft starts with c1. Seasonal is appended (c1, c2), then Gifts is taken off (c2).
    host.find(by::button("Seasonal")).tap();
    host.find(by::button("Gifts")).tap();
    EXPECT_EQ(m->draft.peek()->categoryIds, (std::vector<std::string>{"c2"}));
    // A category that is put back goes to the end, not to its old place, hence c2, c1.
    host.find(by::button("Gifts")).tap();
    EXPECT_EQ(m->draft.peek()->categoryIds, (std::vector<std::string>{"c2", "c1"}));
    host.find(by::kind(ui::Kind::Picker)).select("Archived");
    EXPECT_EQ(m->draft.peek()->status, "archived");
}

TEST_F(ProductsScreen, TheSizesSheetRefusesUnreadablePrices) {
    auto m = opened();
    bool closed = false;
    auto& host = mount(SizesSheet{m, *m->product.peek(), webPage, [&] { closed = true; }});
    host.settle();
    EXPECT_TRUE(host.has(by::text("Sizes and prices")));
    EXPECT_EQ(host.find(by::label("Price of Tee \u00B7 Red, Large")).value(), "25.00");
    // An empty price counts as unreadable and not as zero. While one stands, the sheet says what
    // it expects and "Done" is off, so it cannot reach the draft.
    host.find(by::label("Price of Tee \u00B7 Blue, Small")).setText("");
    EXPECT_TRUE(host.has(by::text("Type each price as a number, like 58.00.")));
    EXPECT_FALSE(host.find(by::button("Done")).enabled());
    // A decimal comma is read like a point: "12,50" becomes 1250 cents. The SKU goes into the
    // draft just as typed, with its spaces.
    host.find(by::label("Price of Tee \u00B7 Blue, Small")).setText("12,50");
    host.find(by::label("SKU of Tee \u00B7 Blue, Small")).setText(" B-S ");
    host.find(by::button("Done")).tap();
    EXPECT_TRUE(closed);
    EXPECT_EQ(m->draft.peek()->sizes.at("v2"), (ProductDraft::SizeEdit{1250, " B-S "}));
}

// Starts each photo test with a product that has three photos, a, b and c in that order, already
// opened in the model.
struct PhotosCard : Fixture {
    std::shared_ptr<ProductsModel> model;

    // Overriding SetUp replaces the base fixture's, so that one has to be called by hand, and
    // first.
    void SetUp() override {
        Fixture::SetUp();
        auto p = tee();
        p.images = {image("a"), image("b"), image("c")};
        model = opened(p);
    }
};

TEST_F(PhotosCard, TileMenusFollowThePosition) {
    auto& host = mount(PhotosPanel{model});
    host.settle();
    EXPECT_TRUE(host.has(by::label("Photo 1, the main photo")));
    EXPECT_TRUE(host.has(by::text("Main")));
    EXPECT_TRUE(host.has(by::text("Drag to reorder. The first is the main photo on your site.")));
    // Tiles are labelled by position, not by picture, so a label means another photo after each
    // move. From a, b, c, the third made main gives c, a, b.
    host.find(by::label("Photo 3")).chooseFromContextMenu({"Make it the main photo"});
    auto keys = [&] {
        std::vector<std::string> out;
        for (const auto& p : model->draft.peek()->photos)
            out.push_back(p.mediaKey);
        return out;
    };
    EXPECT_EQ(keys(), (std::vector<std::string>{"c", "a", "b"}));
    // Photo 2 is now a; moved right it changes places with b, giving c, b, a.
    host.find(by::label("Photo 2")).chooseFromContextMenu({"Move right"});
    EXPECT_EQ(keys(), (std::vector<std::string>{"c", "b", "a"}));
    // Dragging a tile carries its media key; onto itself it moves nothing.
    EXPECT_FALSE(host.find(by::label("Photo 3")).dragOnto(host.find(by::label("Photo 3"))));
    // A dropped tile takes the place of the one it lands on and the rest move along: a, now third,
    // dropped on the first gives a, c, b.
    EXPECT_TRUE(host.find(by::label("Photo 3")).dragOnto(host.find(by::label("Photo 1, the main photo"))));
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c", "b"}));
}

// From the chooser's answer, while the pictures are read and prepared, "Adding the photo…" stands beside the
// caption in the room its outcome then takes; the note goes with the next add, not with an edit of the name.
TEST_F(PhotosCard, AnAddTakesItsRoomAsTheChooserAnswersAndItsNoteOutlivesANameEdit) {
    auto& host = mount(PhotosPanel{model});
    host.settle();
    EXPECT_FALSE(host.has(by::testId("outcome-room")));
    // Set by hand to hold the card in the stretch between the chooser's answer and the end of the
    // add, which passes too quickly to look at in a real add.
    model->photoAdding = true;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Adding the photo\u2026")));
    EXPECT_TRUE(host.has(by::text("Drag to reorder. The first is the main photo on your site.")));
    ASSERT_TRUE(host.has(by::testId("outcome-room")));
    EXPECT_TRUE(drawnBefore(host.find(by::text("Drag to reorder. The first is the main photo on your site.")),
                            host.find(by::testId("outcome-room"))));
    // One add at a time: the tile is off while a picture is on its way.
    EXPECT_FALSE(host.find(by::label("Add a photo")).enabled());
    model->notePhoto(Problem{"That file couldn\u2019t be opened.", "", Problem::Tone::bad});
    model->photoAdding = false;
    host.settle();
    EXPECT_FALSE(host.has(by::text("Adding the photo\u2026")));
    EXPECT_TRUE(
        host.find(by::testId("outcome-room")).has(by::textContaining("That file couldn\u2019t be opened.")));

    // An edit of the name takes the save's problem away, not the photo's.
    model->noteSave(Problem{"Give it a name.", "", Problem::Tone::attention});
    // This edit goes past the page's fields, so draftChanged() is called by hand to tell the
    // model. Afterwards the save's problem must be gone and the photo's still there.
    model->draft.mutate([](auto& d) { d->name = "Tee, new"; });
    model->draftChanged();
    EXPECT_FALSE(model->saveProblem.peek());
    ASSERT_TRUE(model->photoProblem.peek());
    host.settle();
    EXPECT_TRUE(host.has(by::textContaining("That file couldn\u2019t be opened.")));
}

TEST_F(PhotosCard, AtEighteenPhotosThePickerTakesTwoAndAtTwentyTheAddTileIsOff) {
    // Filled directly with 18 keys, k0 to k17, so that the limit can be tested without adding any
    // pictures.
    model->draft.mutate([](auto& d) {
        d->photos.clear();
        for (int i = 0; i < 18; ++i)
            d->photos.push_back({"k" + std::to_string(i)});
    });
    auto& host = mount(PhotosPanel{model});
    host.settle();
    host.find(by::label("Add a photo")).choose({"From Pictures\u2026"});
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::photoPicker));
    // The picker may take no more than there is room for: 20 - 18 = 2.
    EXPECT_EQ(host.presentations().back()->record.photos.maxCount, 2);
    // Closed without a choice, so the draft still has 18 photos and the two pushed next make
    // exactly 20.
    host.dismiss();
    model->draft.mutate([](auto& d) {
        d->photos.push_back({"k18"});
        d->photos.push_back({"k19"});
    });
    host.settle();
    EXPECT_FALSE(host.find(by::label("Add a photo")).enabled());
}

TEST_F(PhotosCard, ChosenFilesAreAddedInTurnUntilOneCannotBeRead) {
    // The process number in the folder's name keeps test programs that run side by side out of
    // each other's files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("products-photos-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto good = folder / "one.png";
    {
        // The block closes the stream at its end, so the bytes are on disk before the card opens
        // the file.
        std::ofstream out(good, std::ios::binary);
        const auto bytes = platform::FakeImageCodec::picture(800, 600);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The product as the server has it after one add: the three photos and up.jpg. The handler
    // below answers with it when the uploaded file is attached to the product.
    auto after = *model->product.peek();
    after.images.push_back(image("up.jpg"));
    // An add takes two requests, told apart by path: the file is uploaded to the site's media
    // first, and the name in that answer, up.jpg, is then attached to the product. Other paths get
    // a 404.
    transport->setHandler([after](const HttpRequest& r) {
        const std::string path = pathOf(r);
        if (path.rfind("studio/sites/site-1/media/files/", 0) == 0)
            return Step::json(200, R"({"name":"up.jpg","size":10,"type":"image/jpeg","added":true})");
        if (path == "products/p9/photos/up.jpg")
            return Step::json(200, productJSON(after));
        return refusal(404, "not_found");
    });
    auto& host = mount(PhotosPanel{model});
    host.settle();
    host.find(by::label("Add a photo")).choose({"From a file\u2026"});
    // Good, absent, good: the first is added, the second cannot be opened, and the third must not
    // be tried. That leaves 3 + 1 = 4 photos and a single attach request.
    host.pickFiles({good.string(), (folder / "missing.png").string(), good.string()});
    world.runUntilIdle();
    host.settle();
    EXPECT_EQ(model->draft.peek()->photos.size(), 4u);
    // The failure is said as the card's last row.
    ASSERT_TRUE(model->photoProblem.peek());
    EXPECT_EQ(model->photoProblem.peek()->headline, "That file couldn\u2019t be opened.");
    EXPECT_TRUE(host.has(by::textContaining("That file couldn\u2019t be opened.")));
    EXPECT_TRUE(host.has(by::text("Drag to reorder. The first is the main photo on your site.")));
    EXPECT_EQ(sent("products/p9/photos/up.jpg").size(), 1u);
    // The flag has to fall after a failure too, or the add tile would stay off.
    EXPECT_FALSE(model->photoAdding.peek());
    std::filesystem::remove_all(folder);
}

// A file whose name is no UTF-8 (Latin-1 bytes) is read by its bytes and sent by its display name.
TEST_F(PhotosCard, AFileWhoseNameIsNoTextIsSentByItsDisplayName) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("products-names-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The escape ends at the dot, which is no hexadecimal digit, so the name holds the single byte
    // E9. That is an accented e in Latin-1 and not valid UTF-8 by itself.
    const auto file = folder / "caf\xe9.png";
    {
        std::ofstream out(file, std::ios::binary);
        const auto bytes = platform::FakeImageCodec::picture(800, 600);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto after = *model->product.peek();
    after.images.push_back(image("up.jpg"));
    transport->setHandler([after](const HttpRequest& r) {
        const std::string path = pathOf(r);
        if (path.rfind("studio/sites/site-1/media/files/", 0) == 0)
            return Step::json(200, R"({"name":"up.jpg","size":10,"type":"image/jpeg","added":true})");
        if (path == "products/p9/photos/up.jpg")
            return Step::json(200, productJSON(after));
        return refusal(404, "not_found");
    });
    auto& host = mount(PhotosPanel{model});
    host.settle();
    host.find(by::label("Add a photo")).choose({"From a file\u2026"});
    // The path is passed on with its raw byte. Had it been turned into text on the way, it would
    // no longer name the file on disk.
    host.pickFiles({file.string()});
    world.runUntilIdle();
    host.settle();
    EXPECT_FALSE(model->photoProblem.peek());
    std::vector<std::string> uploads;
    for (const HttpRequest& r : transport->requests())
        if (pathOf(r).rfind("studio/sites/site-1/media/files/", 0) == 0)
            uploads.push_back(r.url);
    ASSERT_EQ(uploads.size(), 1u);
    // The byte that is no text becomes the replacement character U+FFFD, which is EF BF BD in
    // UTF-8 and so %EF%BF%BD in the address.
    EXPECT_NE(uploads[0].find("caf%EF%BF%BD.png"), std::string::npos) << uploads[0];
    std::filesystem::remove_all(folder);
}

// A file of any size is opened, never read whole: its reader takes it by its descriptor. One that is not
// there, or is a folder, is none.
TEST_F(PhotosCard, AFileOfAnySizeIsOpenedNotRead) {
    const auto big =
        std::filesystem::temp_directory_path() / ("products-big-" + std::to_string(::getpid()) + ".jpg");
    {
        std::ofstream out(big, std::ios::binary);
        // Seeking to 96 MiB (96 << 20) and writing one byte there gives a file of 96 MiB and a
        // byte without writing all of it out.
        out.seekp(std::streamoff{96} << 20);
        out.put('x');
    }
    const auto opened = run(PhotoLoad::opened(model->photoQueue, big, 20));
    // Two checks for two layers: that there is a result, and that the result holds an open file.
    ASSERT_TRUE(opened);
    ASSERT_TRUE(*opened);
    EXPECT_GE((*opened)->descriptor(), 0);
    EXPECT_FALSE(run(PhotoLoad::opened(model->photoQueue, big.string() + ".gone", 20)));
    EXPECT_FALSE(run(PhotoLoad::opened(model->photoQueue, std::filesystem::temp_directory_path(), 20)));
    std::filesystem::remove(big);
}

TEST_F(PhotosCard, TilesDrawHeldPicturesAndFallBackToTheWebsiteOrThePlaceholder) {
    // Three kinds of photo: a is held and can be decoded, b is held as two bytes that are no
    // picture, and c is not held at all.
    model->localPhotos = std::map<std::string, ProductsModel::Bytes>{
        {"a", std::make_shared<const std::vector<std::uint8_t>>(platform::FakeImageCodec::picture(400, 300))},
        {"b", std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'n', 'o'})}};
    auto& host = mount(PhotosPanel{model});
    host.settle();
    // Settling starts the tiles' work, running the world finishes it, and settling again draws the
    // outcome.
    world.runUntilIdle();
    host.settle();
    EXPECT_TRUE(model->tiles.peek().at("a"));
    // With no website address yet, b has no entry rather than a failed one, which leaves it open
    // to be loaded later. The two placeholders are b and c.
    EXPECT_FALSE(model->tiles.peek().contains("b"));
    EXPECT_EQ(host.count(by::symbol("photo")), 2u);
    // Once the website's address is known, the unreadable one loads from there; a
    // photo over 20 MB is dropped.
    model->mediaBase = "https://fern.example.site";
    // Put in place before the next settle(), which is when the tiles react to the new address. The
    // answer for c is one byte over the limit.
    transport->setHandler([](const HttpRequest& r) {
        if (r.url == "https://fern.example.site/_assets/b") {
            const auto bytes = platform::FakeImageCodec::picture(50, 50);
            return Step::respond(200, std::string(bytes.begin(), bytes.end()));
        }
        if (r.url == "https://fern.example.site/_assets/c")
            return Step::respond(200, std::string(ProductsModel::mostTileBytes + 1, 'x'));
        return refusal(404, "not_found");
    });
    host.settle();
    world.runUntilIdle();
    host.settle();
    EXPECT_TRUE(model->tiles.peek().at("b"));
    // Here c does have an entry, and it is empty: it was tried and given up, unlike b above, which
    // had none. Its placeholder is the one that remains.
    EXPECT_FALSE(model->tiles.peek().at("c"));
    EXPECT_EQ(host.count(by::symbol("photo")), 1u);
}

} // namespace
