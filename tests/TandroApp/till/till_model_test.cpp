#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/till/till_model.hpp"
#include "api/adapters/memory_register_store.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/json/value.hpp"
#include "base/settings/settings_store.hpp"
#include "base/time/iso8601.hpp"
#include "platform/card_terminal/fake_terminal_sdk.hpp"
#include "platform/live_system/fake_path_monitor.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace tandro;

namespace {

using Step = FakeHttpTransport::Step;
using Stage = TillModel::Stage;
using W = PayWay;

rt::Task<void> noPause(double) {
    co_return;
}

const StoredSession kSession{"tok-1", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false};

std::string orgJSON(bool demo = false, const std::string& features = R"("tapToPay":true,"twintQr":true)",
                    const std::string& currency = "CAD", const std::string& tips = "[]", bool charge = true) {
    return R"({"id":"o1","name":"Bakery Ltd","role":"owner","demo":)" + std::string(demo ? "true" : "false") +
           R"(,"permissions":[],"can":{"viewOrders":true,"charge":)" + (charge ? "true" : "false") +
           R"(,"refund":true,"refundNeedsApproval":false,"void":true,"voidNeedsApproval":false,"customDiscount":true,)"
           R"("customDiscountNeedsApproval":false,"approve":true,"manageRegister":false,"settingsEdit":true},)"
           R"("shop":{"name":"Corner","currency":")" +
           currency +
           R"(","enabled":true,"paymentsReady":true,"termsAccepted":true},"fees":{"onlineBps":290},)"
           R"("pos":{"paymentTypes":["tap","twint_qr","twint_sticker","cash","cheque","etransfer"],)"
           R"("tips":{"enabled":true,"presets":)" +
           tips +
           R"(,"custom":false},"quickAmounts":[],"autoLockSeconds":300},)"
           R"("features":{)" +
           features + R"(,"smsReceipts":true,"registerMode":false}})";
}

std::string saleJSON(const std::string& id, std::int64_t total, const std::string& status = "open",
                     const std::string& method = "null", std::int64_t tip = 0) {
    return R"({"orderId":")" + id + R"(","number":"1042","status":")" + status +
           R"(","currency":"CAD","subtotal":)" + std::to_string(total - tip) +
           R"(,"discountTotal":0,"taxTotal":0,"tipAmount":)" + std::to_string(tip) + R"(,"total":)" +
           std::to_string(total) + R"(,"paymentMethod":)" + method + R"(,"paidAt":null})";
}

std::string productJSON(const std::string& id, std::int64_t position, const std::string& names,
                        const std::string& variants) {
    return R"({"id":")" + id + R"(","name":)" + names +
           R"(,"type":"physical","imageKey":null,"categoryIds":["c1"],)"
           R"("position":)" +
           std::to_string(position) + R"(,"variants":)" + variants + "}";
}
std::string variantJSON(const std::string& id, std::int64_t price, const std::string& names = "null") {
    return R"({"id":")" + id + R"(","name":)" + names + R"(,"sku":null,"price":)" + std::to_string(price) +
           R"(,"available":null})";
}
std::string catalogJSON(const std::vector<std::string>& products) {
    std::string list;
    for (const auto& p : products)
        list += (list.empty() ? "" : ",") + p;
    return R"({"version":"v1","unchanged":false,"currency":"CAD","languages":["en"],)"
           R"("categories":[{"id":"c1","name":{"de":"Brot","en":"Bread"}},{"id":"c2","name":{}}],"products":[)" +
           list + R"(],"quickAmounts":[]})";
}

Step refusal(int status, const std::string& code, const std::string& message = "") {
    return Step::json(status, R"({"error":{"code":")" + code + R"(","message":")" + message + R"("}})");
}

// A till over a scripted transport, the card coordinator over the fake kit, the virtual clock.
struct TillTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(kSession, "dev-1"), transport, [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    std::shared_ptr<platform::FakeTerminalSDK> kit = std::make_shared<platform::FakeTerminalSDK>();
    std::shared_ptr<CardPayments> cards = std::make_shared<CardPayments>(
        ReaderStore(defaults), nullptr, true, [this](platform::ConnectionTokenProvider) { return kit; });
    std::shared_ptr<Connectivity> connectivity = std::make_shared<Connectivity>();
    std::shared_ptr<RegisterSession> register_;
    std::shared_ptr<TillModel> till;
    /// Answers by "METHOD path"; the last one repeats.
    std::map<std::string, std::deque<Step>> routes;

    TillTest() {
        transport->setHandler([this](const HttpRequest& r) {
            const std::string path = r.url.substr(0, r.url.find('?'));
            for (auto& [key, list] : routes) {
                const auto space = key.find(' ');
                const std::string method = key.substr(0, space), tail = "/api/m/v1/" + key.substr(space + 1);
                if (method == r.method && path.ends_with(tail) && !list.empty()) {
                    Step answer = list.front();
                    if (list.size() > 1)
                        list.pop_front();
                    return answer;
                }
            }
            return Step::json(404, R"({"error":{"code":"not_found","message":""}})");
        });
        route("POST terminal/location", Step::json(200, R"({"locationId":"tml_1","created":true})"));
        make();
    }
    void make() {
        till = std::make_shared<TillModel>(client, "o1", register_, cards, connectivity);
        till->locale = text::Locale("en_US");
    }
    void route(const std::string& key, Step answer) { routes[key] = {std::move(answer)}; }
    void route(const std::string& key, std::vector<Step> answers) {
        routes[key] = std::deque<Step>(answers.begin(), answers.end());
    }
    void run(rt::Task<void> task) { world.run(std::move(task)); }
    /// Starts a model task as a screen does, and runs what is ready.
    void start(rt::Task<void> task) {
        rt::spawn(rt::mainQueue(), app::keepingAlive(till, std::move(task)));
        world.runUntilIdle();
    }
    void configured(const std::string& org = orgJSON()) { till->configure(*TillOrg::fromJSON(org)); }
    std::vector<HttpRequest> sent(const std::string& key) const {
        const auto space = key.find(' ');
        const std::string method = key.substr(0, space), tail = "/api/m/v1/" + key.substr(space + 1);
        std::vector<HttpRequest> out;
        for (const auto& r : transport->requests())
            if (r.method == method && r.url.substr(0, r.url.find('?')).ends_with(tail))
                out.push_back(r);
        return out;
    }
    static std::string keyOf(const HttpRequest& r) { return r.header("Idempotency-Key").value_or(""); }
    static json::Value body(const HttpRequest& r) {
        return json::decode<json::Value>(r.body.value_or("null"));
    }
    /// A keypad sale of `cents` paid with `way`, created as "or1".
    void keypadSale(std::int64_t cents, PayWay way, std::int64_t total = -1) {
        till->setAmount(cents);
        route("POST sales", Step::json(201, saleJSON("or1", total < 0 ? cents : total)));
        till->pay(way);
        world.runUntilIdle();
    }
};

// Loading.

TEST_F(TillTest, LoadReadsTheBusinessThenTheCatalogInOrderAndLanguage) {
    route("GET orgs/o1", Step::json(200, orgJSON()));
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
    EXPECT_EQ(till->products.peek()[0].name, "Pretzel");
    EXPECT_EQ(till->products.peek()[0].variants[0].name, "Large");
    EXPECT_EQ(till->products.peek()[0].variants[1].name, std::nullopt);
    EXPECT_EQ(till->products.peek()[0].fromPrice(), 300);
    EXPECT_EQ(till->products.peek()[1].id, "p2a");
    EXPECT_EQ(till->products.peek()[2].id, "p2b");
    EXPECT_EQ(till->products.peek()[2].name, "");
    EXPECT_EQ(till->categories.peek(), (std::vector<TillModel::Category>{{"c1", "Bread"}, {"c2", ""}}));
    EXPECT_EQ(till->mode.peek(), BuildMode::items);
    EXPECT_EQ(till->unavailable.peek(), std::nullopt);
    EXPECT_EQ(sent("GET orgs/o1").size(), 1u);
}

TEST_F(TillTest, CatalogFailuresKeepTheItemsAndSaySo) {
    route("GET orgs/o1", Step::json(503, ""));
    route("GET catalog", Step::json(500, ""));
    till->setAmount(1250);
    run(till->load());
    ASSERT_TRUE(till->catalogProblem.peek());
    EXPECT_EQ(till->catalogProblem.peek()->headline, "Your items didn\u2019t load.");
    EXPECT_EQ(till->catalogProblem.peek()->tone, Problem::Tone::attention);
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
    configured(orgJSON(false, R"("tapToPay":true,"twintQr":true,"sell":false)"));
    EXPECT_EQ(till->unavailable.peek(), "Selling at the counter isn\u2019t available here.");
    configured(orgJSON(
        false, R"("tapToPay":true,"twintQr":true,"sell":false,"tillUnavailable":{"message":"Closed"})"));
    EXPECT_EQ(till->unavailable.peek(), "Closed");
    configured();
    EXPECT_EQ(till->unavailable.peek(), std::nullopt);
    EXPECT_EQ(TillModel::language({"fr-CH", "en"}), "fr");
    EXPECT_EQ(TillModel::language({"it-CH"}), "en");
    EXPECT_EQ(TillModel::language({}), "en");
    EXPECT_EQ(TillModel::language({"de"}), "de");
}

TEST_F(TillTest, ChargingNeedsTheRightAndAShop) {
    EXPECT_FALSE(till->canCharge());
    configured(orgJSON(false, R"("tapToPay":true,"twintQr":true)", "CAD", "[]", false));
    EXPECT_FALSE(till->canCharge());
    configured();
    EXPECT_TRUE(till->canCharge());
}

// The keypad and the cart.

TEST_F(TillTest, TheKeypad) {
    till->press(0);
    EXPECT_EQ(till->amount.peek(), 0);
    for (int i = 0; i < 9; ++i)
        till->press(9);
    EXPECT_EQ(till->amount.peek(), 999'999'999);
    till->press(9);
    EXPECT_EQ(till->amount.peek(), 999'999'999);
    till->setAmount(100'000'000);
    till->press(1);
    EXPECT_EQ(till->amount.peek(), 100'000'000);
    till->setAmount(-5);
    EXPECT_EQ(till->amount.peek(), 0);
    till->backspace();
    EXPECT_EQ(till->amount.peek(), 0);
    till->setAmount(1250);
    till->backspace();
    EXPECT_EQ(till->amount.peek(), 125);
    EXPECT_EQ(till->goods(), 125);
    till->stage = Stage::card;
    till->press(1);
    till->setAmount(7);
    EXPECT_EQ(till->amount.peek(), 125);
}

TEST_F(TillTest, TheCart) {
    const TillProduct latte{"p1", "Latte", {}, {{"v1", "Large", 350}, {"v2", std::nullopt, 300}}};
    const TillProduct bun{"p2", "Bun", {}, {{"v3", std::nullopt, 1200}}};
    till->mode = BuildMode::items;
    till->tap(bun);
    till->tap(bun);
    ASSERT_EQ(till->cart.peek().size(), 1u);
    EXPECT_EQ(till->cart.peek()[0].qty, 2);
    till->tap(latte);
    EXPECT_EQ(till->variantChoice.peek(), latte);
    EXPECT_EQ(till->cart.peek().size(), 1u);
    till->add(latte, latte.variants[0]);
    till->add(latte, latte.variants[1]);
    EXPECT_EQ(till->variantChoice.peek(), std::nullopt);
    EXPECT_EQ(till->cart.peek()[1].name, "Latte \u00b7 Large");
    EXPECT_EQ(till->cart.peek()[2].name, "Latte");
    till->remove(till->cart.peek()[2]);
    till->add(latte, latte.variants[0]);
    // 2 × 1200 + 2 × 350.
    EXPECT_EQ(till->goods(), 3100);
    till->setAmount(99);
    EXPECT_EQ(till->goods(), 3100) << "the keypad does not count in items mode";
    till->setDiscount(TillDiscount::percent(1000));
    EXPECT_EQ(till->shownTotal(), 2790);
    till->setDiscount(TillDiscount::amount(5000));
    EXPECT_EQ(till->shownTotal(), 0);
    till->stage = Stage::card;
    till->variantChoice = latte;
    till->add(latte, latte.variants[1]);
    EXPECT_EQ(till->variantChoice.peek(), std::nullopt);
    EXPECT_EQ(till->cart.peek().size(), 2u);
    till->remove(till->cart.peek()[0]);
    EXPECT_EQ(till->cart.peek().size(), 1u) << "remove works in every stage";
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
    till->cart = std::vector<CartLine>{{"v1", "A", std::numeric_limits<std::int64_t>::max() / 2, 2},
                                       {"v2", "B", 10, 1}};
    EXPECT_EQ(till->goods(), 0);
    EXPECT_FALSE(till->hasSomething());
    configured();
    till->pay(W::cash);
    world.runUntilIdle();
    EXPECT_TRUE(sent("POST sales").empty());
}

TEST_F(TillTest, DimmedWaysAndThePayLine) {
    configured();
    EXPECT_EQ(till->dimmed(W::tap), std::nullopt) << "Tap to Pay is offered by the kit";
    EXPECT_EQ(till->payLine(), std::nullopt);
    connectivity->online = false;
    for (PayWay way : pay_way::allCases)
        EXPECT_EQ(till->dimmed(way), "No internet: take cash or send a link.");
    EXPECT_EQ(till->payLine(), "No internet: take cash or send a link.");
    till->more();
    EXPECT_EQ(till->stage.peek(), Stage::build);
    connectivity->online = true;
    till->more();
    EXPECT_EQ(till->stage.peek(), Stage::more);
    till->closeMore();
    EXPECT_EQ(till->stage.peek(), Stage::build);

    // A device without a kit takes no cards, except in a demo business.
    auto bare = std::make_shared<CardPayments>(ReaderStore(defaults), nullptr, true);
    till = std::make_shared<TillModel>(client, "o1", nullptr, bare, connectivity);
    configured();
    EXPECT_EQ(till->dimmed(W::tap), "This device can\u2019t take cards. The other ways still work.");
    EXPECT_EQ(till->dimmed(W::cash), std::nullopt);
    configured(orgJSON(true));
    EXPECT_EQ(till->dimmed(W::tap), std::nullopt);
}

TEST_F(TillTest, PaymentWords) {
    auto server = [](std::int64_t status, const std::string& code, const std::string& message) {
        return APIError(APIError::server{status, APIError::Code(code), message, std::nullopt, std::nullopt});
    };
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
    EXPECT_EQ(TillModel::wayTitle(TodayReportResponse::ByMethodItem::Method("interac_present")), "Interac");
    EXPECT_EQ(TillModel::wayTitle(TodayReportResponse::ByMethodItem::Method("card")), "Card online");
    EXPECT_EQ(TillModel::wayTitle(TodayReportResponse::ByMethodItem::Method("bank_transfer")), "Other");
}

TEST_F(TillTest, ConnectivityFollowsTheMonitorOnTheMainQueue) {
    auto monitor = std::make_unique<platform::FakePathMonitor>();
    auto state = monitor->state();
    auto watching = Connectivity::watching(std::move(monitor));
    EXPECT_TRUE(state->started);
    EXPECT_TRUE(watching->online.peek());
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

} // namespace
