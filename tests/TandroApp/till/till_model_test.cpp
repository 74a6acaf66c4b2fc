/*
 * Checks the till model against scripted HTTP answers, a fake card kit and a virtual clock, from
 * loading the shop to the receipt and the next sale. A typical test lays out routes, calls
 * configured() and starts a payment with keypadSale() or pay(), then compares the model's
 * observable fields with the requests that went out. A route given a list hands out its answers in
 * order, a single answer serves repeated requests, and routing the same path again replaces what
 * was left. Time moves when a test advances the world, so timed steps can be checked on both sides
 * of their boundary. Two further fixtures put a register with a signed-in seller under the model
 * before it is made.
 */
#include "tests/TandroApp/till/till_feature.hpp"

#include "api/adapters/memory_register_store.hpp"
#include "base/json/value.hpp"
#include "base/time/iso8601.hpp"
#include "platform/live_system/fake_path_monitor.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tandro;
using namespace tandro::till_test;

namespace {

using Stage = TillModel::Stage;
using W = PayWay;
using TillTest = TillFeature;

// Loading.

TEST_F(TillTest, LoadReadsTheBusinessThenTheCatalogInOrderAndLanguage) {
    route("GET orgs/o1", Step::json(200, orgJSON()));
    // The products arrive out of order: p2a with position 2 comes before p1 with position 1. The
    // load has to sort by position, and p2a and p2b, which share position 2, come out in the order
    // they were sent.
    route("GET catalog",
          Step::json(200, catalogJSON({productJSON("p2a", 2, R"({"fr":"Croissant FR","en":"Croissant"})",
                                                   "[" + variantJSON("v1", 350) + "]"),
                                       productJSON("p1", 1, R"({"de":"Brezel","en":"Pretzel"})",
                                                   "[" + variantJSON("v2", 500, R"({"en":"Large"})") + "," +
                                                       variantJSON("v3", 300, "{}") + "]"),
                                       productJSON("p2b", 2, "{}", "[]")})));
    run(till->load());
    ASSERT_TRUE(till->shop.peek());
    EXPECT_EQ(till->shop.peek()->currency, "CAD");
    EXPECT_EQ(till->currency(), "CAD");
    ASSERT_EQ(till->products.peek().size(), 3u);
    EXPECT_EQ(till->products.peek()[0].id, "p1");
    // The German name is listed first in the answer, yet the English one is chosen, so the choice
    // goes by language and not by place.
    EXPECT_EQ(till->products.peek()[0].name, "Pretzel");
    EXPECT_EQ(till->products.peek()[0].variants[0].name, "Large");
    // A variant without any names has no name at all, while a product without names (p2b below)
    // gets an empty string. Code that shows them must handle both forms.
    EXPECT_EQ(till->products.peek()[0].variants[1].name, std::nullopt);
    // The lowest variant price, min(500, 300), whatever the order of the variants.
    EXPECT_EQ(till->products.peek()[0].fromPrice(), 300);
    EXPECT_EQ(till->products.peek()[1].id, "p2a");
    EXPECT_EQ(till->products.peek()[2].id, "p2b");
    EXPECT_EQ(till->products.peek()[2].name, "");
    // A category without a usable name stays in the list with an empty name instead of being
    // dropped.
    EXPECT_EQ(till->categories.peek(), (std::vector<TillModel::Category>{{"c1", "Bread"}, {"c2", ""}}));
    // With products loaded and nothing on the keypad, loading switches the till to the items. The
    // next test shows the opposite case, where an amount was already typed.
    EXPECT_EQ(till->mode.peek(), BuildMode::items);
    EXPECT_EQ(till->unavailable.peek(), std::nullopt);
    EXPECT_EQ(calls("GET orgs/o1").size(), 1u);
}

TEST_F(TillTest, CatalogFailuresKeepTheItemsAndSaySo) {
    route("GET orgs/o1", Step::json(503, ""));
    route("GET catalog", Step::json(500, ""));
    // Typed before the load, so that the later successful catalog finds a keypad in use. That is
    // what keeps the mode on keypad at the end of the test.
    till->setAmount(1250);
    run(till->load());
    ASSERT_TRUE(till->catalogProblem.peek());
    EXPECT_EQ(till->catalogProblem.peek()->headline, "Your items didn\u2019t load.");
    EXPECT_EQ(till->catalogProblem.peek()->tone, Problem::Tone::attention);
    // The business read failed too, so no shop is made up from defaults: it stays empty.
    EXPECT_EQ(till->shop.peek(), std::nullopt);
    // The short answer changes nothing, the problem included; a full one clears it.
    route("GET catalog", Step::json(200, R"({"version":"v1","unchanged":true})"));
    run(till->loadCatalog());
    EXPECT_TRUE(till->catalogProblem.peek());
    route("GET catalog", Step::json(200, catalogJSON({productJSON("p1", 1, "{}", "[]")})));
    run(till->loadCatalog());
    EXPECT_EQ(till->catalogProblem.peek(), std::nullopt);
    EXPECT_EQ(till->mode.peek(), BuildMode::keypad) << "the keypad showed 1250";
}

TEST_F(TillTest, SellingSwitchedOffAndTheLanguage) {
    // Without a message from the server the till uses its own sentence; the next call adds
    // tillUnavailable, whose message then wins. A business that may sell again clears the text.
    configured(orgJSON(false, R"("tapToPay":true,"twintQr":true,"sell":false)"));
    EXPECT_EQ(till->unavailable.peek(), "Selling at the counter isn\u2019t available here.");
    configured(orgJSON(
        false, R"("tapToPay":true,"twintQr":true,"sell":false,"tillUnavailable":{"message":"Closed"})"));
    EXPECT_EQ(till->unavailable.peek(), "Closed");
    configured();
    EXPECT_EQ(till->unavailable.peek(), std::nullopt);
    // The region is cut off, so "fr-CH" gives "fr". A language the till does not speak, or an
    // empty list, falls back to English.
    EXPECT_EQ(TillModel::language({"fr-CH", "en"}), "fr");
    EXPECT_EQ(TillModel::language({"it-CH"}), "en");
    EXPECT_EQ(TillModel::language({}), "en");
    EXPECT_EQ(TillModel::language({"de"}), "de");
}

TEST_F(TillTest, ChargingNeedsTheRightAndAShop) {
    // Before any business is loaded there is no shop, which alone is enough to refuse charging.
    EXPECT_FALSE(till->canCharge());
    // Here the shop exists but the business record denies the right to charge, so the answer is
    // still no.
    configured(orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CAD", "[]", false));
    EXPECT_FALSE(till->canCharge());
    configured();
    EXPECT_TRUE(till->canCharge());
}

// The keypad and the cart.

TEST_F(TillTest, TheKeypad) {
    // A leading zero leaves the amount at 0, since 0 × 10 + 0 is 0.
    till->press(0);
    EXPECT_EQ(till->amount.peek(), 0);
    // Each digit multiplies the amount by ten and adds itself, so nine nines give 999,999,999, the
    // largest amount the keypad takes. A tenth would give 9,999,999,999 and is ignored.
    for (int i = 0; i < 9; ++i)
        till->press(9);
    EXPECT_EQ(till->amount.peek(), 999'999'999);
    till->press(9);
    EXPECT_EQ(till->amount.peek(), 999'999'999);
    // 100,000,000 × 10 + 1 is above the limit. The digit is dropped and the amount stays as it
    // was; it is not raised to the maximum.
    till->setAmount(100'000'000);
    till->press(1);
    EXPECT_EQ(till->amount.peek(), 100'000'000);
    // A negative amount becomes 0, and deleting from 0 stays at 0, so the amount never drops below
    // zero here.
    till->setAmount(-5);
    EXPECT_EQ(till->amount.peek(), 0);
    till->backspace();
    EXPECT_EQ(till->amount.peek(), 0);
    till->setAmount(1250);
    // Deleting drops the last digit: 1250 becomes 125.
    till->backspace();
    EXPECT_EQ(till->amount.peek(), 125);
    EXPECT_EQ(till->goods(), 125);
    // Once the sale has left the build stage, neither a key press nor setAmount may change the
    // amount, because the sale being paid was made from it.
    till->stage = Stage::card;
    till->press(1);
    till->setAmount(7);
    EXPECT_EQ(till->amount.peek(), 125);
}

TEST_F(TillTest, TheCart) {
    // Latte has two variants and bun has one. That difference decides whether a tap adds to the
    // cart or asks which variant is meant.
    const TillProduct latte{"p1", "Latte", {}, {{"v1", "Large", 350}, {"v2", std::nullopt, 300}}};
    const TillProduct bun{"p2", "Bun", {}, {{"v3", std::nullopt, 1200}}};
    till->mode = BuildMode::items;
    // A product with a single variant goes straight into the cart, and a second tap raises the
    // quantity of the same line instead of adding another.
    till->tap(bun);
    till->tap(bun);
    ASSERT_EQ(till->cart.peek().size(), 1u);
    EXPECT_EQ(till->cart.peek()[0].qty, 2);
    // With two variants the tap only opens the choice. The cart stays at one line until add()
    // names a variant, which also closes the choice.
    till->tap(latte);
    EXPECT_EQ(till->variantChoice.peek(), latte);
    EXPECT_EQ(till->cart.peek().size(), 1u);
    till->add(latte, latte.variants[0]);
    till->add(latte, latte.variants[1]);
    EXPECT_EQ(till->variantChoice.peek(), std::nullopt);
    // The variant's name is joined to the product's with a middle dot; an unnamed variant shows
    // the product's name alone.
    EXPECT_EQ(till->cart.peek()[1].name, "Latte \u00b7 Large");
    EXPECT_EQ(till->cart.peek()[2].name, "Latte");
    till->remove(till->cart.peek()[2]);
    // The large latte is already in the cart, so its line goes to quantity 2 and the cart keeps
    // two lines.
    till->add(latte, latte.variants[0]);
    // 2 × 1200 + 2 × 350.
    EXPECT_EQ(till->goods(), 3100);
    till->setAmount(99);
    EXPECT_EQ(till->goods(), 3100) << "the keypad does not count in items mode";
    // Ten percent of 3100 is 310, which leaves 2790.
    till->setDiscount(TillDiscount::percent(1000));
    EXPECT_EQ(till->shownTotal(), 2790);
    // A fixed discount larger than the goods stops at 0 instead of making the total negative.
    till->setDiscount(TillDiscount::amount(5000));
    EXPECT_EQ(till->shownTotal(), 0);
    // Outside the build stage add() still closes an open variant choice, but leaves the cart
    // alone.
    till->stage = Stage::card;
    till->variantChoice = latte;
    till->add(latte, latte.variants[1]);
    EXPECT_EQ(till->variantChoice.peek(), std::nullopt);
    EXPECT_EQ(till->cart.peek().size(), 2u);
    till->remove(till->cart.peek()[0]);
    EXPECT_EQ(till->cart.peek().size(), 1u) << "remove works in every stage";
    // clear() does nothing while a card payment is shown. Back in build it empties the cart and
    // the discount, and keeps the items mode.
    till->clear();
    EXPECT_EQ(till->cart.peek().size(), 1u);
    till->stage = Stage::build;
    till->clear();
    EXPECT_TRUE(till->cart.peek().empty());
    EXPECT_EQ(till->discount.peek(), std::nullopt);
    EXPECT_EQ(till->mode.peek(), BuildMode::items);
}

TEST_F(TillTest, GoodsThatOverflowPayNothing) {
    till->mode = BuildMode::items;
    // Half of the largest value, rounded down, times 2 still fits: it is the maximum less 1.
    // Adding the second line's 10 then overflows, so this exercises the sum and not the
    // multiplication. The result is 0 and not a wrapped number.
    till->cart = std::vector<CartLine>{{"v1", "A", std::numeric_limits<std::int64_t>::max() / 2, 2},
                                       {"v2", "B", 10, 1}};
    EXPECT_EQ(till->goods(), 0);
    EXPECT_FALSE(till->hasSomething());
    // The shop is ready to charge, so the missing goods are what keeps pay() from sending
    // anything.
    configured();
    till->pay(W::cash);
    world.runUntilIdle();
    EXPECT_TRUE(calls("POST sales").empty());
}

TEST_F(TillTest, DimmedWaysAndThePayLine) {
    configured();
    EXPECT_EQ(till->dimmed(W::tap), std::nullopt) << "Tap to Pay is offered by the kit";
    EXPECT_EQ(till->payLine(), std::nullopt);
    // Switched off directly on the shared connectivity object, which the model reads when asked,
    // so no reload is needed.
    connectivity->online = false;
    for (PayWay way : pay_way::allCases)
        EXPECT_EQ(till->dimmed(way), "No internet: take cash or send a link.");
    EXPECT_EQ(till->payLine(), "No internet: take cash or send a link.");
    // Offline, the sheet with more ways does not open and the stage stays at build. The same call
    // works once the connection is back.
    till->more();
    EXPECT_EQ(till->stage.peek(), Stage::build);
    connectivity->online = true;
    till->more();
    EXPECT_EQ(till->stage.peek(), Stage::more);
    till->closeMore();
    EXPECT_EQ(till->stage.peek(), Stage::build);

    // A device without a kit takes no cards, except in a demo business.
    auto bare = std::make_shared<CardPayments>(ReaderStore(defaults), nullptr, true);
    // The new model gets neither a register nor a card kit, and it has to be configured again
    // because the shop belongs to the model it replaces.
    till = std::make_shared<TillModel>(client, "o1", nullptr, bare, connectivity);
    configured();
    EXPECT_EQ(till->dimmed(W::tap), "This device can\u2019t take cards. The other ways still work.");
    EXPECT_EQ(till->dimmed(W::cash), std::nullopt);
    // A demo business takes no real card, so the missing kit no longer dims the tap.
    configured(orgJSON(true));
    EXPECT_EQ(till->dimmed(W::tap), std::nullopt);
}

TEST_F(TillTest, PaymentWords) {
    // Builds a server refusal from status, code and message; the two remaining fields are left
    // empty because the wording under test does not depend on them.
    auto server = [](std::int64_t status, const std::string& code, const std::string& message) {
        return APIError(APIError::server{status, APIError::Code(code), message, std::nullopt, std::nullopt});
    };
    // Each error is paired with the sentence the seller sees. Known codes have sentences of their
    // own, and "forbidden" shows that the server's "Not you" is then dropped. An ordinary refusal
    // passes on the server's message, so "Amount too small" comes through unchanged. Server
    // failures and broken transport share one general sentence.
    const std::pair<APIError, std::string> cases[] = {
        {APIError(APIError::offline{}), "No internet: take cash or send a link."},
        {APIError(APIError::timedOut{}),
         "We couldn\u2019t confirm this payment yet. Try again: it won\u2019t be recorded twice."},
        {server(409, "payments_not_ready", "x"),
         "Card payments aren\u2019t set up for this business yet. An owner "
         "finishes it on the web, in Settings \u203a Get paid."},
        {server(403, "forbidden", "Not you"),
         "You can\u2019t take payments on this register. Ask a manager."},
        {server(400, "demo_account", ""), ""},
        {server(400, "bad_request", "Amount too small"), "Amount too small"},
        {server(500, "server_error", ""),
         "Taking payments isn\u2019t available right now. Try again in a moment."},
        {APIError(APIError::transport{"7"}),
         "Taking payments isn\u2019t available right now. Try again in a moment."},
    };
    for (const auto& [error, words] : cases)
        EXPECT_EQ(TillModel::payWords(error), words);
    // A method without a title of its own, such as a bank transfer, is shown as "Other" and is not
    // an error.
    EXPECT_EQ(TillModel::wayTitle(TodayReportResponse::ByMethodItem::Method("interac_present")), "Interac");
    EXPECT_EQ(TillModel::wayTitle(TodayReportResponse::ByMethodItem::Method("card")), "Card online");
    EXPECT_EQ(TillModel::wayTitle(TodayReportResponse::ByMethodItem::Method("bank_transfer")), "Other");
}

TEST_F(TillTest, ConnectivityFollowsTheMonitorOnTheMainQueue) {
    auto monitor = std::make_unique<platform::FakePathMonitor>();
    // The state is fetched before the monitor is moved away, because afterwards it is the test's
    // one way to push changes.
    auto state = monitor->state();
    auto watching = Connectivity::watching(std::move(monitor));
    EXPECT_TRUE(state->started);
    // The till counts as online until the monitor has reported something, so a slow first report
    // does not dim the ways to pay.
    EXPECT_TRUE(watching->online.peek());
    // The push itself changes nothing visible. The new value is handed to the main queue and shows
    // up when that queue runs.
    platform::FakePathMonitor::pushTo(*state, {false, {}});
    EXPECT_TRUE(watching->online.peek()) << "not before the main queue runs";
    world.runUntilIdle();
    EXPECT_FALSE(watching->online.peek());
    platform::FakePathMonitor::pushTo(*state, {true, {"eth0"}});
    world.runUntilIdle();
    EXPECT_TRUE(watching->online.peek());
    Connectivity still;
    EXPECT_TRUE(still.online.peek());
}

// The sale start.

TEST_F(TillTest, AKeypadSaleSendsItsAmountAndARetryKeepsItsKey) {
    configured();
    till->setAmount(1250);
    // One pay uses up all three failures, because the client repeats a request that did not get
    // through. The 201 is left for the second pay.
    route("POST sales",
          {Step::fail(-1009), Step::fail(-1009), Step::fail(-1009), Step::json(201, saleJSON("or1", 1250))});
    till->pay(W::cash);
    world.runUntilIdle();
    EXPECT_EQ(till->notice.peek(), "No internet: take cash or send a link.");
    EXPECT_EQ(till->stage.peek(), Stage::build);
    EXPECT_FALSE(till->busy.peek());
    // Nothing about the sale changed, so this is the same sale tried again. An earlier request may
    // have reached the server, and the unchanged key lets the server recognise the repeat.
    till->pay(W::cash);
    world.runUntilIdle();
    const auto creations = calls("POST sales");
    // Three failed attempts from the first pay and one success from the second.
    ASSERT_EQ(creations.size(), 4u);
    EXPECT_EQ(body(creations[0]), json::decode<json::Value>(R"({"amount":1250})"));
    EXPECT_EQ(keyOf(creations[0]), keyOf(creations[3]));
    EXPECT_FALSE(keyOf(creations[0]).empty());
    EXPECT_EQ(till->stage.peek(), Stage::byHand);
    EXPECT_EQ(till->sale.peek()->orderId, "or1");
    EXPECT_EQ(till->way.peek(), W::cash);
    // The next sale gets a new key.
    till->nextSale();
    keypadSale(900, W::cash);
    EXPECT_NE(keyOf(calls("POST sales").back()), keyOf(creations[0]));
}

TEST_F(TillTest, ACartSaleSendsItsLinesInOrderAndAChangedSaleANewKey) {
    configured();
    const TillProduct bun{"p2", "Bun", {}, {{"v3", std::nullopt, 1200}}};
    const TillProduct tea{"p3", "Tea", {}, {{"v4", std::nullopt, 350}}};
    till->mode = BuildMode::items;
    // Tea, bun, tea: the second tea joins the first line. The sale is therefore sent as two lines
    // in order of first tap, v4 twice and then v3 once.
    till->tap(tea);
    till->tap(bun);
    till->tap(tea);
    till->note = "For Ann";
    route("POST sales", refusal(400, "bad_request", ""));
    till->pay(W::cash);
    world.runUntilIdle();
    // Another bun makes this a different sale from the refused one. Sent under the first key, it
    // could be taken for a repeat of the old request.
    till->tap(bun);
    till->pay(W::cash);
    world.runUntilIdle();
    const auto creations = calls("POST sales");
    ASSERT_EQ(creations.size(), 2u);
    // A cart sale sends variants and quantities, and no prices or total.
    EXPECT_EQ(body(creations[0]),
              json::decode<json::Value>(
                  R"({"lines":[{"variantId":"v4","qty":2},{"variantId":"v3","qty":1}],"note":"For Ann"})"));
    EXPECT_NE(keyOf(creations[0]), keyOf(creations[1]));
}

TEST_F(TillTest, PayStartsNothingWhenAGuardFails) {
    configured();
    till->pay(W::cash); // goods 0
    till->setAmount(500);
    // The one call here that is meant to start a sale; the count at the end rests on it.
    till->pay(W::tap);
    world.runUntilIdle();
    // Stands in for a payment under way: a second pay must not start beside it.
    till->busy = true;
    till->pay(W::cash);
    till->busy = false;
    configured(orgJSON(false, R"("tapToPay":true,"twintQr":false)"));
    till->pay(W::twintQr); // not offered
    world.runUntilIdle();
    EXPECT_EQ(calls("POST sales").size(), 1u) << "only the card sale went out";
}

TEST_F(TillTest, ADiscountWithoutApprovalIsGivenBeforeThePayment) {
    configured();
    // The discount is chosen while building. Once the sale exists, the till first asks whether it
    // needs approval, then gives it, and only then shows the payment by hand.
    till->setDiscount(TillDiscount::percent(1000));
    route("GET sales/or1/discount-approval",
          Step::json(
              200,
              R"({"amount":125,"currency":"CAD","shareBps":1000,"limitBps":2000,"approvalRequired":false,)"
              R"("action":{"kind":"discount","targetId":"or1","amount":125,"currency":"CAD"}})"));
    route("POST sales/or1/discount", Step::json(200, saleJSON("or1", 1125)));
    keypadSale(1250, W::cash);
    const auto asked = calls("GET sales/or1/discount-approval");
    ASSERT_EQ(asked.size(), 1u);
    // The question carries the discount in its query. The whole ending is compared, so the order
    // of the two parameters counts as well.
    EXPECT_TRUE(asked[0].url.ends_with("?bps=1000&kind=percent")) << asked[0].url;
    const auto given = calls("POST sales/or1/discount");
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(body(given[0]), json::decode<json::Value>(R"({"kind":"percent","bps":1000})"));
    EXPECT_EQ(till->stage.peek(), Stage::byHand);
    // 1250 less 10 percent, which is 125, leaves 1125. The till takes over the sale from the
    // discount answer, so the cash due follows it.
    EXPECT_EQ(till->sale.peek()->total, 1125);
    EXPECT_EQ(till->cashDue(), 1125);
}

TEST_F(TillTest, ADiscountAboveTheLimitWithoutARegisterCancelsTheSale) {
    configured();
    till->setDiscount(TillDiscount::amount(900));
    // 900 of 1250 is 7200 basis points against a limit of 2000, so approval is required. Without a
    // register there is nobody to enter a PIN, and the sale cannot go on.
    route("GET sales/or1/discount-approval",
          Step::json(
              200,
              R"({"amount":900,"currency":"CAD","shareBps":7200,"limitBps":2000,"approvalRequired":true,)"
              R"("action":{"kind":"discount","targetId":"or1","amount":900,"currency":"CAD"}})"));
    // The sale already exists on the server by now. The till reads it again before cancelling, in
    // case it was paid in the meantime.
    route("GET sales/or1", Step::json(200, saleJSON("or1", 1250)));
    route("POST sales/or1/cancel", Step::json(200, saleJSON("or1", 1250, "cancelled")));
    keypadSale(1250, W::cash);
    EXPECT_EQ(till->notice.peek(), "This discount is above your limit, and only a register can take a "
                                   "manager\u2019s OK. Lower it, or ask "
                                   "an owner or manager to ring up the sale. Nothing was charged.");
    EXPECT_EQ(till->stage.peek(), Stage::build);
    // The server's sale is forgotten, while the amount on the keypad is kept, so the seller can
    // lower the discount and try again.
    EXPECT_EQ(till->sale.peek(), std::nullopt);
    EXPECT_EQ(calls("POST sales/or1/cancel").size(), 1u);
    EXPECT_TRUE(calls("POST sales/or1/discount").empty());
    EXPECT_EQ(till->amount.peek(), 1250) << "the sale being built stays";
}

TEST_F(TillTest, ARefusedDiscountCancelsWithItsOwnWords) {
    configured();
    till->setDiscount(TillDiscount::amount(5000));
    // No approval is needed here, so the till goes straight to giving the discount, and it is the
    // server's refusal of that request that ends the sale.
    route("GET sales/or1/discount-approval",
          Step::json(
              200,
              R"({"amount":5000,"currency":"CAD","shareBps":10000,"limitBps":null,"approvalRequired":false,)"
              R"("action":{"kind":"discount","targetId":"or1","amount":5000,"currency":"CAD"}})"));
    route("POST sales/or1/discount", refusal(409, "conflict", ""));
    route("GET sales/or1", Step::json(200, saleJSON("or1", 1250)));
    // The first cancel is refused as well. The till still returns to build and still shows the
    // words about the discount, not words about the failed cancel.
    route("POST sales/or1/cancel",
          {refusal(409, "conflict", ""), Step::json(200, saleJSON("or1", 1250, "cancelled"))});
    keypadSale(1250, W::cash);
    EXPECT_EQ(till->notice.peek(),
              "That discount couldn\u2019t be given (it may be more than the sale). Nothing was "
              "charged: change it and try again.");
    EXPECT_EQ(till->stage.peek(), Stage::build);
    // The refused cancel dropped its key: cancelling the same order again uses a new one.
    till->sale = *TillSale::fromJSON(saleJSON("or1", 1250));
    till->stage = Stage::byHand;
    run(till->back());
    const auto cancels = calls("POST sales/or1/cancel");
    ASSERT_EQ(cancels.size(), 2u);
    EXPECT_NE(keyOf(cancels[0]), keyOf(cancels[1]));
}

TEST_F(TillTest, GoingBackFromASaleFoundPaidFinishesIt) {
    configured();
    keypadSale(1710, W::cash);
    // The re-read says the sale was paid in cash, for example because an earlier answer was lost.
    // The till then finishes it and sends no cancel.
    route("GET sales/or1", Step::json(200, saleJSON("or1", 1710, "paid", R"("cash")")));
    run(till->back());
    EXPECT_EQ(till->stage.peek(), Stage::paid);
    // The re-read supplies no amount handed over, so the total counts as received and the change
    // is 0.
    EXPECT_EQ(till->paidWith.peek(), (PaidWith{PaidWith::Cash{1710, 0}}));
    EXPECT_EQ(till->notice.peek(),
              "That sale was already paid, so it wasn\u2019t cancelled. You\u2019ll find it in Orders.");
    EXPECT_TRUE(calls("POST sales/or1/cancel").empty());
    // A card payment without brand or last digits gets the plain title.
    EXPECT_EQ(TillModel::paidWithOf(*TillSale::fromJSON(saleJSON("or1", 5, "paid", R"("interac_present")")))
                  .title(),
              "Card");
    // In paid, back only returns to build.
    run(till->back());
    EXPECT_EQ(till->stage.peek(), Stage::build);
}

// A discount approved on a register.
struct TillOnARegister : TillTest {
    // Kept as a member and handed to the register session, so the queue lasts as long as the test.
    std::shared_ptr<app::OffMain> keychain = std::make_shared<app::OffMain>("test.keychain");
    // Builds one person by decoding a people answer, the same way real ones arrive. The name is
    // the id followed by " Lee", so "ann" becomes "ann Lee". It is returned by value, because the
    // decoded answer is gone after the statement. The function is static so that other fixtures
    // can use it.
    static RegisterPerson person(const std::string& id, const std::string& role) {
        return json::decode<RegisterPeopleResponse>(
                   R"({"people":[{"id":")" + id + R"(","name":")" + id + R"( Lee","initials":"X","role":")" +
                   role + R"(","roleLabel":"R","hasPin":true,"lockedUntil":null}]})")
            .people.at(0);
    }
    // Leaves every test of this fixture at the approval pad. The register, its seller and its
    // people are set before make(), and the discount and its route before keypadSale(), because
    // that call runs the sale as far as it gets. Half of 1250 is 625, at 5000 basis points well
    // above the limit of 2000.
    void SetUp() override {
        TillFeature::SetUp();
        register_ = RegisterSession::make(
            client, std::make_shared<MemoryRegisterStore>(std::nullopt), [this] { return world.wall(); },
            keychain);
        const auto unlocked = json::decode<RegisterUnlockResponse>(
            R"({"operatorToken":"op-1","expiresAt":"2030-01-01T00:00:00Z","person":{"id":"ann","name":"Ann Lee",)"
            R"("role":"cashier","roleLabel":"Cashier"},"can":{"viewOrders":true,"charge":true,"refund":true,)"
            R"("refundNeedsApproval":false,"void":true,"voidNeedsApproval":true,"customDiscount":true,)"
            R"("customDiscountNeedsApproval":true,"approve":false,"manageRegister":false,"settingsEdit":false}})");
        // The seller may charge and give custom discounts, but the latter need approval and the
        // seller may not approve.
        register_->seller = RegisterOperator{person("ann", "cashier"), "op-1", world.wall(), unlocked.can};
        // With the people already present the pad can name an approver at once: bo, the manager,
        // and not ann, who is selling.
        register_->people = std::vector<RegisterPerson>{person("ann", "cashier"), person("bo", "manager")};
        make();
        configured();
        till->setDiscount(TillDiscount::percent(5000));
        // The action in this answer says "void" on purpose. The till has to ask for approval of a
        // discount whatever kind comes back, which the first test checks through discountAction.
        route("GET sales/or1/discount-approval",
              Step::json(200,
                         R"({"amount":625,"currency":"CAD","shareBps":5000,"limitBps":2000,)"
                         R"("approvalRequired":true,"action":{"kind":"void","targetId":"or1","amount":625,)"
                         R"("currency":"CAD"}})"));
        keypadSale(1250, W::cash);
    }
    // Feeds the pad one character at a time, as key presses would arrive, including characters
    // that are not digits.
    void type(const std::string& digits) {
        for (char c : digits)
            till->discountDigit(c);
    }
};

TEST_F(TillOnARegister, AManagersPinGivesTheDiscount) {
    ASSERT_EQ(till->stage.peek(), Stage::discountOK);
    ASSERT_TRUE(till->discountApproval.peek());
    // The title uses the first word of the seller's name and the amount from the answer: 625 is
    // CA$6.25.
    EXPECT_EQ(till->discountApproval.peek()->title, "ann wants to give CA$6.25 off");
    EXPECT_EQ(till->discountApproval.peek()->selected, "bo");
    EXPECT_EQ(till->discountAction->kind.rawValue, "discount");
    // The letter does not count as a digit, so the entry is too short and Enter sends nothing.
    type("12a");
    run(till->discountEnter());
    EXPECT_TRUE(calls("POST register/approve").empty()) << "a PIN of three digits does nothing";
    // The earlier entry was kept when Enter did nothing. These two digits complete it and the
    // approval goes out.
    type("34");
    route("POST register/approve",
          Step::json(200, R"({"approvalToken":"ok-1","expiresAt":"x","approver":{"id":"bo","name":"Bo"}})"));
    // The PIN is accepted, but the server refuses the discount that follows because the approval
    // was already used. The second answer is for the next round.
    route("POST sales/or1/discount",
          {refusal(409, "approval_used", ""), Step::json(200, saleJSON("or1", 625))});
    run(till->discountEnter());
    // Refused with an approval code while the pad is up: the pad stays, the sale too.
    ASSERT_TRUE(till->discountApproval.peek());
    // The PIN is emptied and the pad is free again, so a manager can type from the start. Leftover
    // digits would mix with the next entry.
    EXPECT_EQ(till->discountApproval.peek()->pin, "");
    EXPECT_FALSE(till->discountApproval.peek()->busy);
    EXPECT_EQ(till->discountApproval.peek()->error, "Ask a manager to approve this.");
    EXPECT_EQ(till->stage.peek(), Stage::discountOK);
    // A full round again: new PIN, new approval, and the discount under a new key, because the
    // refused request is finished and must not be repeated.
    type("1234");
    run(till->discountEnter());
    const auto given = calls("POST sales/or1/discount");
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(body(given[1]),
              json::decode<json::Value>(R"({"kind":"percent","bps":5000,"approvalToken":"ok-1"})"));
    EXPECT_NE(keyOf(given[0]), keyOf(given[1]));
    EXPECT_EQ(till->discountApproval.peek(), std::nullopt);
    EXPECT_EQ(till->stage.peek(), Stage::byHand);
    EXPECT_EQ(till->sale.peek()->total, 625);
}

TEST_F(TillOnARegister, LeavingThePadCancelsTheSale) {
    // Leaving the pad takes the same path as going back: read the sale, and cancel it since it is
    // still open.
    route("GET sales/or1", Step::json(200, saleJSON("or1", 1250)));
    route("POST sales/or1/cancel", Step::json(200, saleJSON("or1", 1250, "cancelled")));
    run(till->cancelDiscountOK());
    EXPECT_EQ(till->discountApproval.peek(), std::nullopt);
    EXPECT_EQ(till->stage.peek(), Stage::build);
    EXPECT_EQ(calls("POST sales/or1/cancel").size(), 1u);
}

TEST_F(TillOnARegister, ARegistersBusinessIsNotReadAgainAndItsSellerDecides) {
    // The register brings its own business record, in francs and without the right to charge.
    // Loading uses that record, so just the catalog is fetched.
    register_->org =
        TillOrg::fromJSON(orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CHF", "[]", false));
    route("GET catalog", Step::json(200, catalogJSON({})));
    run(till->load());
    EXPECT_TRUE(calls("GET orgs/o1").empty());
    EXPECT_EQ(calls("GET catalog").size(), 1u);
    EXPECT_EQ(till->currency(), "CHF");
    EXPECT_TRUE(till->canCharge()) << "the seller may charge though the business record says no";
    // With nobody signed in at the register there is no one whose rights could allow a charge.
    register_->seller = std::nullopt;
    EXPECT_FALSE(till->canCharge());
}

TEST_F(TillOnARegister, TheNextSaleLocksARegisterWithoutSettings) {
    // When a register has no settings to say otherwise, finishing a sale locks it, with the sale
    // as the recorded reason, and the till is back at build.
    till->nextSale();
    EXPECT_EQ(register_->lastLock.peek(), LockReason::afterSale);
    EXPECT_EQ(till->stage.peek(), Stage::build);
}

// Card payments.

// A payment that holds a register open while it runs.
struct TillHoldingARegister : TillTest {
    std::shared_ptr<app::OffMain> keychain = std::make_shared<app::OffMain>("test.keychain");
    // As in the other register fixture, the session and its seller exist before make(). This
    // seller needs no approval for discounts, so sales run straight through to the payment. The
    // business sells in francs and offers TWINT.
    void SetUp() override {
        TillTest::SetUp();
        register_ = RegisterSession::make(
            client, std::make_shared<MemoryRegisterStore>(std::nullopt), [this] { return world.wall(); },
            keychain);
        const auto unlocked = json::decode<RegisterUnlockResponse>(
            R"({"operatorToken":"op-1","expiresAt":"2030-01-01T00:00:00Z","person":{"id":"ann","name":"Ann Lee",)"
            R"("role":"cashier","roleLabel":"Cashier"},"can":{"viewOrders":true,"charge":true,"refund":true,)"
            R"("refundNeedsApproval":false,"void":true,"voidNeedsApproval":false,"customDiscount":true,)"
            R"("customDiscountNeedsApproval":false,"approve":false,"manageRegister":false,"settingsEdit":false}})");
        register_->seller =
            RegisterOperator{TillOnARegister::person("ann", "cashier"), "op-1", world.wall(), unlocked.can};
        make();
        configured(orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CHF"));
    }
};

TEST_F(TillHoldingARegister, CancellingATwintPaymentWhileItIsCheckedLetsTheRegisterGo) {
    // The expiry is worked out from the world's clock, five minutes ahead, so the code is still
    // valid when the first check comes.
    route(
        "POST sales/or1/twint",
        Step::json(200, R"({"url":"https://pay.example/q1","checkoutSessionId":"cs",)"
                        R"("expiresAt":")" +
                            iso8601::format(world.wall() + std::chrono::minutes(5), iso8601::Fraction::none) +
                            R"(","applicationFee":5})"));
    // The status check never gets an answer, so the cancel below is sure to arrive while the
    // payment is waiting for one.
    route("GET sales/or1", Step::never());
    keypadSale(1000, W::twintQr);
    ASSERT_EQ(till->stage.peek(), Stage::twint);
    // While the code is on show the payment keeps the register from closing under the customer.
    EXPECT_TRUE(register_->holdOpen());
    // Two seconds is the interval between checks, so exactly one request is now hanging.
    world.advance(rt::secs(2.0));
    ASSERT_EQ(calls("GET sales/or1").size(), 1u);
    till->payTask.cancel();
    world.runUntilIdle();
    // The hold has to be given back on cancellation too, not just when a payment ends normally.
    // Otherwise the register would stay held open with no payment running.
    EXPECT_FALSE(register_->holdOpen());
}

TEST_F(TillTest, AnApprovedCardTakesTheLargerOfTotalAndIntent) {
    configured();
    // The intent is for 1150 while the sale says 1000. The shown total becomes the larger one,
    // 1150, which is what the card was asked for.
    route("POST sales/or1/card",
          Step::json(200, R"({"paymentIntentId":"pi_1","clientSecret":"cs_1","amount":1150,)"
                          R"("currency":"CAD","applicationFee":30})"));
    // The result is queued before the sale starts, so the collection finds it waiting and the
    // whole payment runs in one go.
    kit->collects.push(CardResult::approved{"pi_1", "visa", "4242"});
    keypadSale(1000, W::tap);
    EXPECT_EQ(till->stage.peek(), Stage::paid);
    EXPECT_EQ(till->sale.peek()->total, 1150);
    EXPECT_EQ(till->sale.peek()->status, "paid");
    EXPECT_EQ(till->paidWith.peek()->title(), "Visa ending 4242");
    EXPECT_FALSE(till->collecting.peek());
    // The kit is given the client secret from the answer, not the id of the payment.
    EXPECT_NE(std::find(kit->calls.begin(), kit->calls.end(), "collect(cs_1)"), kit->calls.end());
}

TEST_F(TillTest, ADeclinedCardIsRetriedUnderTheSameKey) {
    configured();
    // Here the intent is for 900, less than the sale's 1000, so the total must stay at 1000.
    route("POST sales/or1/card",
          Step::json(200, R"({"paymentIntentId":"pi_1","clientSecret":"cs_1","amount":900,)"
                          R"("currency":"CAD","applicationFee":30})"));
    // Two taps, two results. The first has no reason attached, so the till uses its general words
    // for a decline.
    kit->collects.push(CardResult::declined{std::nullopt});
    kit->collects.push(CardResult::approved{"pi_1", std::nullopt, "4242"});
    keypadSale(1000, W::tap);
    EXPECT_EQ(till->stage.peek(), Stage::card);
    EXPECT_EQ(till->problem.peek(), "The card was declined. Try another card, or pay another way.");
    // The sale and its amount are unchanged, so the retry asks again under the same key and cannot
    // create a second payment for one sale.
    till->retryCard();
    world.runUntilIdle();
    const auto asked = calls("POST sales/or1/card");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(keyOf(asked[0]), keyOf(asked[1]));
    EXPECT_EQ(till->sale.peek()->total, 1000);
    // The approved result names no brand, so "Card" takes its place in the title.
    EXPECT_EQ(till->paidWith.peek()->title(), "Card ending 4242");
}

TEST_F(TillTest, AReaderResultAfterGoingBackIsIgnored) {
    configured();
    route("POST sales/or1/card",
          Step::json(200, R"({"paymentIntentId":"pi_1","clientSecret":"cs_1","amount":1000,)"
                          R"("currency":"CAD","applicationFee":30})"));
    // Holds the reader's answer back until shot is resolved, which leaves the till in the middle
    // of collecting.
    auto shot = kit->collects.hold();
    keypadSale(1000, W::tap);
    ASSERT_TRUE(till->collecting.peek());
    route("GET sales/or1", Step::json(200, saleJSON("or1", 1000)));
    route("POST sales/or1/cancel", Step::json(200, saleJSON("or1", 1000, "cancelled")));
    // Going back has to stop the reader as well as cancel the sale; the kit's record of calls
    // shows the stop.
    run(till->back());
    EXPECT_NE(std::find(kit->calls.begin(), kit->calls.end(), "cancel"), kit->calls.end());
    EXPECT_EQ(till->stage.peek(), Stage::build);
    // The approval now arrives for a payment the till has left. Taking it would show a cancelled
    // sale as paid, so neither the stage nor paidWith may move.
    shot.resolve(CardResult::approved{"pi_1", "visa", "4242"});
    world.runUntilIdle();
    EXPECT_EQ(till->stage.peek(), Stage::build);
    EXPECT_EQ(till->paidWith.peek(), std::nullopt);
    EXPECT_FALSE(till->collecting.peek());
}

TEST_F(TillTest, AnAnswerOfUnknownShapeSaysPaymentsAreNotAvailable) {
    configured();
    // The request succeeds, but the body has none of the expected fields. The till treats this
    // like a failure and ends collecting, so the card screen does not wait for a tap that cannot
    // come.
    route("POST sales/or1/card", Step::json(200, R"({"something":"else"})"));
    keypadSale(1000, W::tap);
    EXPECT_EQ(till->problem.peek(), "Taking payments isn\u2019t available right now. Try again in a moment.");
    EXPECT_FALSE(till->collecting.peek());
}

TEST_F(TillTest, ADemoCardIsPaidAfterTheTapOnTheVirtualClock) {
    configured(orgJSON(true));
    // This answer has no payment intent. It tells the till to play a tap and then report the sale
    // as paid through demo-paid.
    route("POST sales/or1/card", Step::json(200, R"({"demo":true})"));
    route("POST sales/or1/demo-paid", Step::json(200, saleJSON("or1", 1000, "paid", R"("card_present")")));
    keypadSale(1000, W::tap);
    EXPECT_TRUE(till->collecting.peek());
    // The played tap takes 1.5 seconds: nothing goes out at 1.49, and the last hundredth sends the
    // request.
    world.advance(rt::secs(1.49));
    EXPECT_TRUE(calls("POST sales/or1/demo-paid").empty());
    world.advance(rt::secs(0.01));
    EXPECT_EQ(calls("POST sales/or1/demo-paid").size(), 1u);
    EXPECT_EQ(till->stage.peek(), Stage::paid);
    EXPECT_EQ(till->paidWith.peek(), (PaidWith{PaidWith::Card{"visa", "4242"}}));
    EXPECT_FALSE(till->collecting.peek());
}

// TWINT.

TEST_F(TillTest, TwintPollsEveryTwoSecondsUntilPaid) {
    configured(orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CHF"));
    route(
        "POST sales/or1/twint",
        Step::json(200, R"({"url":"https://pay.example/q1","checkoutSessionId":"cs",)"
                        R"("expiresAt":")" +
                            iso8601::format(world.wall() + std::chrono::minutes(5), iso8601::Fraction::none) +
                            R"(","applicationFee":5})"));
    // The first check finds the sale open and the second finds it paid, so the test needs two
    // rounds of polling.
    route("GET sales/or1",
          {Step::json(200, saleJSON("or1", 1000)), Step::json(200, saleJSON("or1", 1000, "paid"))});
    keypadSale(1000, W::twintQr);
    EXPECT_EQ(till->stage.peek(), Stage::twint);
    EXPECT_EQ(till->twintURL.peek(), "https://pay.example/q1");
    // The first check comes after a full interval and not at once: none at 1.99 seconds, one at
    // 2.00. The second follows at 4.00 and finishes the sale.
    world.advance(rt::secs(1.99));
    EXPECT_TRUE(calls("GET sales/or1").empty());
    world.advance(rt::secs(0.01));
    EXPECT_EQ(calls("GET sales/or1").size(), 1u);
    world.advance(rt::secs(2.0));
    EXPECT_EQ(till->stage.peek(), Stage::paid);
    EXPECT_EQ(till->paidWith.peek(), PaidWith{PaidWith::TwintQr{}});
}

TEST_F(TillTest, TwintCodesExpireAndFailedRequestsGetNewKeys) {
    configured(orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CHF"));
    // Two refusals, then an answer whose link cannot be read and whose expiry has long passed. One
    // sale goes through both kinds of trouble.
    route("POST sales/or1/twint",
          {refusal(400, "bad_request", ""), refusal(400, "bad_request", ""),
           Step::json(200, R"({"url":"not a url","checkoutSessionId":"cs",)"
                           R"("expiresAt":"2000-01-01T00:00:00.000Z","applicationFee":5})")});
    keypadSale(1000, W::twintQr);
    EXPECT_EQ(till->problem.peek(), "Taking payments isn\u2019t available right now. Try again in a moment.");
    // A refused request is finished, so asking for another code uses a new key. The same key could
    // bring back the old refusal.
    till->newTwintCode();
    world.runUntilIdle();
    till->newTwintCode();
    world.runUntilIdle();
    const auto asked = calls("POST sales/or1/twint");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(keyOf(asked[0]), keyOf(asked[1]));
    // Text that is not a link is left out instead of being shown as a code.
    EXPECT_EQ(till->twintURL.peek(), std::nullopt);
    EXPECT_TRUE(till->twintExpired.peek()) << "already past at the first check";
    // Five intervals pass without a check, because an expired code ends the polling.
    world.advance(rt::secs(10));
    EXPECT_TRUE(calls("GET sales/or1").empty());
}

// Tips.

TEST_F(TillTest, TipsAreAddedBeforeTheCardPayment) {
    // One preset of 1500 basis points, which on a sale of 1000 is 150. The till stops at the tip
    // stage before it asks for a card.
    configured(
        orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CAD", R"([{"kind":"percent","bps":1500}])"));
    route("POST sales/or1/tip",
          {refusal(400, "bad_request", ""), Step::json(200, saleJSON("or1", 1150, "open", "null", 150))});
    route("POST sales/or1/card",
          Step::json(200, R"({"paymentIntentId":"pi_1","clientSecret":"cs_1","amount":1150,)"
                          R"("currency":"CAD","applicationFee":30})"));
    keypadSale(1000, W::tap);
    ASSERT_EQ(till->stage.peek(), Stage::tip);
    // One entry more than the single preset in the business record.
    EXPECT_EQ(till->tipOptions.peek().size(), 2u);
    run(till->chooseTip(150));
    EXPECT_EQ(till->problem.peek(), "Taking payments isn\u2019t available right now. Try again in a moment.");
    // A refused tip leaves the customer on the tip screen with a message, so the choice can be
    // made again and no card payment has begun.
    EXPECT_EQ(till->stage.peek(), Stage::tip);
    // The same tip for the same sale goes out under the same key, so it cannot be added twice.
    run(till->chooseTip(150));
    // chooseTip only starts the card payment; the rest of it runs here.
    world.runUntilIdle();
    const auto tips = calls("POST sales/or1/tip");
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(keyOf(tips[0]), keyOf(tips[1]));
    EXPECT_EQ(body(tips[0]), json::decode<json::Value>(R"({"amount":150})"));
    EXPECT_EQ(till->stage.peek(), Stage::paid);
    // The tip is part of the total: 1000 + 150 = 1150, which matches the amount of the intent.
    EXPECT_EQ(till->sale.peek()->tipAmount, 150);
    EXPECT_EQ(till->sale.peek()->total, 1150);
}

TEST_F(TillTest, NoTipGoesStraightToThePayment) {
    configured(
        orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CAD", R"([{"kind":"percent","bps":1500}])"));
    route("POST sales/or1/card", Step::json(200, R"({"demo":true})"));
    keypadSale(1000, W::tap);
    // A negative tip counts as none. No tip request is sent and the till moves on to the card.
    run(till->chooseTip(-5));
    world.runUntilIdle();
    EXPECT_TRUE(calls("POST sales/or1/tip").empty());
    EXPECT_EQ(till->stage.peek(), Stage::card);
}

// By hand.

TEST_F(TillTest, CashIsRoundedAndCheckedAgainstTheDue) {
    configured();
    keypadSale(1233, W::cash);
    // Cash is rounded to the nearest 5: 1233 becomes 1235. The sale keeps its exact total, and the
    // rounded figure is used for what is due.
    EXPECT_EQ(till->cashDue(), 1235);
    // 1230 is less than the rounded 1235, so the till refuses by itself and sends nothing. It also
    // has to clear busy, or the seller could not correct the amount.
    till->received = 1230;
    run(till->handDone());
    EXPECT_EQ(till->problem.peek(), "That\u2019s less than the amount due.");
    EXPECT_TRUE(calls("POST sales/or1/cash").empty());
    EXPECT_FALSE(till->busy.peek());
    // With nothing entered, the customer is taken to have paid exactly, and the request says 1235.
    till->received = std::nullopt;
    route("POST sales/or1/cash", {Step::fail(-1009), Step::fail(-1009), Step::fail(-1009),
                                  Step::json(200, R"({"sale":)" + saleJSON("or1", 1235, "paid", R"("cash")") +
                                                      R"(,"due":1235,"change":0})")});
    // All three attempts fail, so the payment may or may not have been recorded. The words say so
    // and do not claim that it failed.
    run(till->handDone());
    EXPECT_EQ(till->problem.peek(),
              "We couldn\u2019t confirm this payment yet. Try again: it won\u2019t be recorded twice.");
    // The amount handed over changes, but the key must not: if one of the lost requests did
    // arrive, a new key would record the payment twice.
    till->received = 2000;
    route("POST sales/or1/cash", Step::json(200, R"({"sale":)" + saleJSON("or1", 1235, "paid", R"("cash")") +
                                                     R"(,"due":1235,"change":765})"));
    run(till->handDone());
    const auto paid = calls("POST sales/or1/cash");
    ASSERT_EQ(paid.size(), 4u);
    EXPECT_EQ(body(paid[0]), json::decode<json::Value>(R"({"received":1235})"));
    EXPECT_EQ(body(paid[3]), json::decode<json::Value>(R"({"received":2000})"));
    EXPECT_EQ(keyOf(paid[0]), keyOf(paid[3]));
    // 2000 received less 1235 due gives 765 back.
    EXPECT_EQ(till->paidWith.peek(), (PaidWith{PaidWith::Cash{2000, 765}}));
    EXPECT_EQ(till->stage.peek(), Stage::paid);
}

TEST_F(TillTest, ChequeReferencesAreTrimmedAndKeptTo64Characters) {
    configured();
    keypadSale(1000, W::cheque);
    // One character over the limit. The check runs before any request, so the sale stays open and
    // can be corrected.
    till->reference = std::string(65, '7');
    run(till->handDone());
    EXPECT_EQ(till->problem.peek(), "Keep the cheque number to 64 characters.");
    // The reference stays when the way changes and is still checked, with words that do not speak
    // of a cheque.
    till->switchHand(W::cash);
    run(till->handDone());
    EXPECT_EQ(till->problem.peek(), "Keep the reference to 64 characters.");
    till->switchHand(W::cheque);
    // 64 user-perceived characters, each several bytes long.
    std::string long64;
    // Each round adds a letter and a combining accent: two code points, three bytes, one visible
    // character. The text is 192 bytes long but counts as 64, so a limit measured in bytes would
    // wrongly refuse it.
    for (int i = 0; i < 64; ++i)
        long64 += "e\u0301";
    // The spaces and the tab are trimmed before counting; with them the text would be 67
    // characters long.
    till->reference = "  " + long64 + "\t";
    // The refusal keeps the sale open after the long reference went out, so the second reference
    // can be tried on the same sale.
    route("POST sales/or1/cheque",
          {refusal(400, "bad_request", ""), Step::json(200, saleJSON("or1", 1000, "paid", R"("cheque")"))});
    run(till->handDone());
    EXPECT_EQ(body(calls("POST sales/or1/cheque").at(0)),
              json::decode<json::Value>(R"({"reference":")" + long64 + R"("})"));
    till->reference = "  1234  ";
    run(till->handDone());
    EXPECT_EQ(body(calls("POST sales/or1/cheque").at(1)),
              json::decode<json::Value>(R"({"reference":"1234"})"));
    EXPECT_EQ(till->paidWith.peek(), (PaidWith{PaidWith::Cheque{"1234"}}));
}

TEST_F(TillTest, RefusalsByHandHaveTheirOwnWords) {
    configured();
    keypadSale(1000, W::cheque);
    // Switches the way, sets the answer, presses done and returns the words shown. A refusal
    // leaves the sale open, so one sale serves for all of the cases; an empty string means no
    // problem was shown.
    auto refusedWith = [&](PayWay way, Step answer, const std::string& route_) {
        till->switchHand(way);
        route(route_, answer);
        run(till->handDone());
        return till->problem.peek().value_or("");
    };
    EXPECT_EQ(refusedWith(W::cheque, refusal(400, "payment_type_not_enabled", ""), "POST sales/or1/cheque"),
              "Cheques aren\u2019t turned on for this business, so this sale isn\u2019t paid. An owner or "
              "admin can turn "
              "them on on the web, in Settings \u203a Team \u203a Ways to take payment at the till.");
    // Cash and the TWINT sticker get words of their own, not the e-Transfer text.
    EXPECT_EQ(
        refusedWith(W::cash, refusal(400, "payment_type_not_enabled", ""), "POST sales/or1/cash"),
        "This way of paying isn\u2019t turned on for this business, so this sale isn\u2019t paid. An owner "
        "or "
        "admin can turn it on on the web, in Settings \u203a Team \u203a Ways to take payment at the till.");
    // Two refusals are compared with each other. Each call sets its own way and route, so it does
    // not matter which argument is evaluated first.
    EXPECT_EQ(
        refusedWith(W::twintSticker, refusal(400, "payment_type_not_enabled", ""), "POST sales/or1/sticker"),
        refusedWith(W::cash, refusal(400, "payment_type_not_enabled", ""), "POST sales/or1/cash"));
    // After a conflict the till reads the sale again to find out why. Here it is already paid, and
    // the words send the seller to Orders.
    route("GET sales/or1", Step::json(200, saleJSON("or1", 1000, "paid")));
    EXPECT_EQ(refusedWith(W::cash, refusal(409, "conflict", ""), "POST sales/or1/cash"),
              "This sale is already paid. You\u2019ll find it in Orders.");
    // Now the re-read fails, so the till cannot tell that the sale was paid. It falls back to the
    // words about a card payment and asks the seller to check.
    route("GET sales/or1", Step::json(500, ""));
    EXPECT_EQ(refusedWith(W::cash, refusal(409, "conflict", ""), "POST sales/or1/cash"),
              "A card payment started on this sale at the same moment, so it isn\u2019t marked paid. Go back "
              "to the "
              "register and check the sale.");
    EXPECT_EQ(refusedWith(W::cash, refusal(404, "not_found", ""), "POST sales/or1/cash"),
              "This sale isn\u2019t there any more. Ring it up again.");
    EXPECT_EQ(refusedWith(W::cash, refusal(400, "invalid", ""), "POST sales/or1/cash"),
              "There\u2019s nothing to pay on this sale.");
    EXPECT_EQ(till->sale.peek()->status, "open") << "the re-read only chooses the words";
    // Outside CAD, cheques and e-Transfers are for Canadian-dollar businesses.
    auto swiss = *TillOrg::fromJSON(orgJSON());
    swiss.shop->currency = "chf";
    till->shop = TillShop(swiss, true);
    // The ways are set by hand, so that e-Transfer can be chosen in a business that sells in
    // francs.
    till->shop.mutate([](std::optional<TillShop>& s) { s->ways = {W::cash, W::cheque, W::etransfer}; });
    EXPECT_EQ(
        refusedWith(W::etransfer, refusal(400, "payment_type_not_enabled", ""), "POST sales/or1/etransfer"),
        "Cheques and e-Transfers are only for businesses that sell in Canadian dollars.");
}

// Receipts.

TEST_F(TillTest, ReceiptsByLinkEmailAndText) {
    configured();
    keypadSale(1000, W::cash);
    // The stage is set directly because the payment itself does not matter here; a receipt just
    // needs an order.
    till->stage = Stage::paid;
    // The first answer has a link that cannot be read, so the receipt screen opens without one.
    route("POST orders/or1/receipt",
          {Step::json(200, R"({"receiptId":"r1","channel":"qr","status":"created",)"
                           R"("url":"no url","createdAt":"x"})"),
           Step::json(200, R"({"receiptId":"r2","channel":"email","status":"sent",)"
                           R"("url":"https://r.example/2","createdAt":"x"})")});
    // A message left from an earlier attempt must be gone after a new one.
    till->receiptProblem = "old";
    run(till->receiptQR());
    EXPECT_EQ(till->stage.peek(), Stage::receipt);
    EXPECT_EQ(till->receiptURL.peek(), std::nullopt);
    EXPECT_EQ(till->receiptProblem.peek(), std::nullopt);
    // The domain has no dot, so the address is refused on the spot. The count of two requests
    // further down shows that nothing was sent for it.
    till->receiptEmail = "ann@nowhere";
    run(till->emailReceipt());
    EXPECT_EQ(till->receiptProblem.peek(), "Check the email address.");
    // The request carries the address trimmed and in lower case, while receiptSentTo keeps it as
    // it was typed.
    till->receiptEmail = "  Ann.Lee@Example.COM\t";
    run(till->emailReceipt());
    const auto receipts = calls("POST orders/or1/receipt");
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(body(receipts[0]), json::decode<json::Value>(R"({"channel":"qr","lang":"en"})"));
    EXPECT_EQ(body(receipts[1]),
              json::decode<json::Value>(R"({"channel":"email","lang":"en","email":"ann.lee@example.com"})"));
    EXPECT_EQ(till->receiptSentTo.peek(), "  Ann.Lee@Example.COM\t");

    // Five digits are too few for a phone number, so this stops before any request.
    till->receiptPhone = "123-45";
    run(till->textReceipt());
    EXPECT_EQ(till->receiptProblem.peek(), "Check the phone number.");
    // Spaces, brackets and the hyphen are stripped, the plus sign stays: the request says
    // +15551234567.
    till->receiptPhone = "+1 (555) 123-4567";
    route("POST receipts/or1/text",
          {Step::json(200, R"({"receiptId":"r","textId":"t","status":"sent","url":"u",)"
                           R"("sentTo":"+1 555","duplicate":false,"allowance":{"plan":"free",)"
                           R"("used":1,"limit":50},"createdAt":"x"})"),
           refusal(400, "text_limit_reached", "")});
    run(till->textReceipt());
    // For a text the shown recipient comes from the answer's sentTo, not from what was typed.
    EXPECT_EQ(till->receiptSentTo.peek(), "+1 555");
    // The same number for the same order again. The key is unchanged even though the first text
    // succeeded, so a double press does not send two texts.
    run(till->textReceipt());
    EXPECT_EQ(till->receiptProblem.peek(), "This month\u2019s texts are used up. Send it by email instead.");
    EXPECT_FALSE(till->receiptBusy.peek());
    const auto texts = calls("POST receipts/or1/text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(body(texts[0]), json::decode<json::Value>(R"({"phone":"+15551234567","lang":"en"})"));
    EXPECT_EQ(keyOf(texts[0]), keyOf(texts[1]));
}

// After the sale.

TEST_F(TillTest, TheNextSaleForgetsTheFinishedOne) {
    configured();
    keypadSale(1000, W::cash);
    till->received = 2000;
    route("POST sales/or1/cash", Step::json(200, R"({"sale":)" + saleJSON("or1", 1000, "paid", R"("cash")") +
                                                     R"(,"due":1000,"change":1000})"));
    // The sale is really paid first, so that nextSale() has a finished payment to forget.
    run(till->handDone());
    till->receiptEmail = "a@b.c";
    till->nextSale();
    EXPECT_EQ(till->stage.peek(), Stage::build);
    EXPECT_EQ(till->sale.peek(), std::nullopt);
    EXPECT_EQ(till->paidWith.peek(), std::nullopt);
    EXPECT_EQ(till->way.peek(), std::nullopt);
    // The stored keys go with the sale. A key left behind could tie the next sale's requests to
    // this one.
    EXPECT_TRUE(till->keys.empty());
    EXPECT_EQ(till->amount.peek(), 0);
    EXPECT_EQ(till->receiptEmail.peek(), "");
    EXPECT_EQ(till->received.peek(), 2000) << "kept until the next payment by hand";
}

TEST_F(TillTest, TodaysTakings) {
    const std::string report =
        R"({"date":"2026-12-19","timeZone":"UTC","from":"a","to":"b","scope":"business","currency":"CAD","count":3,)"
        R"("total":4500,"tips":0,"refunded":0,"net":4500,"fees":0,"byMethod":[],"topItems":[],"byPerson":[]})";
    // A good answer, a refusal and a good one again, for the three loads below.
    route("GET reports/today", {Step::json(200, report), Step::json(400, ""), Step::json(200, report)});
    run(till->loadToday());
    ASSERT_TRUE(till->today.peek());
    const auto asked = calls("GET reports/today").at(0);
    // The report is limited to sales in person and sent with a time zone. No date is given, so the
    // choice of day is left to the server.
    EXPECT_NE(asked.url.find("channel=in_person"), std::string::npos);
    EXPECT_NE(asked.url.find("tz="), std::string::npos);
    EXPECT_EQ(asked.url.find("date="), std::string::npos);
    // The refused reload keeps the earlier report on show and adds a problem beside it; the next
    // good load clears the problem.
    run(till->loadToday());
    EXPECT_TRUE(till->today.peek());
    EXPECT_TRUE(till->todayProblem.peek());
    run(till->loadToday());
    EXPECT_EQ(till->todayProblem.peek(), std::nullopt);
}

} // namespace
