/*
 * Lets a test drive a real TillModel against scripted HTTP answers and look at what it sent. The
 * JSON builders join text into service replies, route() queues those replies for a path, and
 * calls() and body() read the requests back afterwards. Work started on the till runs when the
 * fixture's world is run, so answers must be routed before that. SetUp leaves a till that has not
 * yet been given an org record; configured() hands it one.
 */
#pragma once

#include "TandroApp/till/till_model.hpp"
#include "platform/card_terminal/fake_terminal_sdk.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The till's answers as the service writes them, and the till model on the feature fixture: the card
// coordinator over the fake kit, a monitor that does not watch.
namespace tandro::till_test {

using namespace feature_test;

// The features and tips arguments are pasted in as raw JSON. The features are bare members without
// braces and can't be empty, because a comma follows them; the tips are a whole array.
inline std::string orgJSON(bool demo = false,
                           const std::string& features = R"("tapToPay":true,"twintQr":true)",
                           const std::string& currency = "CAD", const std::string& tips = "[]",
                           bool charge = true) {
    // The std::string around the flag is needed because two character pointers can't be joined
    // with +. Later pieces join onto the string this makes.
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

// The total includes the tip: a total of 1150 with a tip of 150 gives a subtotal of 1000. The
// method is raw JSON and brings its own quotes, while id and status are quoted here.
inline std::string saleJSON(const std::string& id, std::int64_t total, const std::string& status = "open",
                            const std::string& method = "null", std::int64_t tip = 0) {
    return R"({"orderId":")" + id + R"(","number":"1042","status":")" + status +
           R"(","currency":"CAD","subtotal":)" + std::to_string(total - tip) +
           R"(,"discountTotal":0,"taxTotal":0,"tipAmount":)" + std::to_string(tip) + R"(,"total":)" +
           std::to_string(total) + R"(,"paymentMethod":)" + method + R"(,"paidAt":null})";
}

// Names and variants are raw JSON, an object and an array. The category is fixed to "c1", which
// catalogJSON defines.
inline std::string productJSON(const std::string& id, std::int64_t position, const std::string& names,
                               const std::string& variants) {
    return R"({"id":")" + id + R"(","name":)" + names +
           R"(,"type":"physical","imageKey":null,"categoryIds":["c1"],)"
           R"("position":)" +
           std::to_string(position) + R"(,"variants":)" + variants + "}";
}
inline std::string variantJSON(const std::string& id, std::int64_t price, const std::string& names = "null") {
    return R"({"id":")" + id + R"(","name":)" + names + R"(,"sku":null,"price":)" + std::to_string(price) +
           R"(,"available":null})";
}
// Category "c2" has no names, and products from productJSON never refer to it, so it stands for an
// unnamed, empty category. No products gives an empty array.
inline std::string catalogJSON(const std::vector<std::string>& products) {
    std::string list;
    for (const auto& p : products)
        list += (list.empty() ? "" : ",") + p;
    return R"({"version":"v1","unchanged":false,"currency":"CAD","languages":["en"],)"
           R"("categories":[{"id":"c1","name":{"de":"Brot","en":"Bread"}},{"id":"c2","name":{}}],"products":[)" +
           list + R"(],"quickAmounts":[]})";
}

struct TillFeature : FeatureFixture {
    // Declared before cards, whose factory returns it, because members are initialised in
    // declaration order.
    std::shared_ptr<platform::FakeTerminalSDK> kit = std::make_shared<platform::FakeTerminalSDK>();
    std::shared_ptr<CardPayments> cards = std::make_shared<CardPayments>(
        ReaderStore(defaults), nullptr, true, [this](platform::ConnectionTokenProvider) { return kit; });
    std::shared_ptr<Connectivity> connectivity = std::make_shared<Connectivity>();
    // Null unless a test sets it. The till receives it on construction, so make() has to run again
    // after a change.
    std::shared_ptr<RegisterSession> register_;
    std::shared_ptr<TillModel> till;

    void SetUp() override {
        FeatureFixture::SetUp();
        route("POST terminal/location", Step::json(200, R"({"locationId":"tml_1","created":true})"));
        make();
    }
    // Replaces the till with a fresh one that has not been configured, so call configured() again
    // afterwards.
    void make() {
        till = std::make_shared<TillModel>(client, "o1", register_, cards, connectivity);
        till->locale = text::Locale("en_US");
    }
    /// Answers "METHOD path" with these steps in turn; the last one repeats.
    void route(const std::string& key, std::vector<Step> steps) {
        const auto space = key.find(' ');
        auto queue = std::make_shared<std::deque<Step>>(steps.begin(), steps.end());
        // Routes are keyed by path alone, so routing another method on the same path replaces the
        // earlier entry. The queue is shared so that copies of the handler use up the same steps.
        routes[key.substr(space + 1)] = [method = key.substr(0, space), queue](const HttpRequest& r) {
            // A request with the wrong method is refused without using up a step.
            if (r.method != method || queue->empty())
                return refusal(405, "not_found", "m");
            Step answer = queue->front();
            // Steps A and B answer three requests with A, B, B.
            if (queue->size() > 1)
                queue->pop_front();
            return answer;
        };
    }
    void route(const std::string& key, Step step) { route(key, std::vector<Step>{std::move(step)}); }
    /// The requests to "METHOD path".
    std::vector<HttpRequest> calls(const std::string& key) const {
        const auto space = key.find(' ');
        std::vector<HttpRequest> out;
        for (const auto& r : sent(key.substr(space + 1)))
            if (r.method == key.substr(0, space))
                out.push_back(r);
        return out;
    }
    void run(rt::Task<void> task) { world.run(std::move(task)); }
    // The text must be one that TillOrg::fromJSON accepts, since the result is dereferenced at
    // once.
    void configured(const std::string& org = orgJSON()) { till->configure(*TillOrg::fromJSON(org)); }
    // A missing header reads as empty, so two requests without a key compare equal; check that the
    // key isn't empty as well.
    static std::string keyOf(const HttpRequest& r) { return r.header("Idempotency-Key").value_or(""); }
    // A request without a body reads as JSON null.
    static json::Value body(const HttpRequest& r) {
        return json::decode<json::Value>(r.body.value_or("null"));
    }
    /// A keypad sale of `cents` paid with `way`, created as "or1".
    void keypadSale(std::int64_t cents, PayWay way, std::int64_t total = -1) {
        till->setAmount(cents);
        // A negative total means the amount keyed in. Passing 1150 for a sale of 1000 lets the
        // service's total differ from the keypad's. The answer is routed before pay() so that it
        // is ready when the world runs.
        route("POST sales", Step::json(201, saleJSON("or1", total < 0 ? cents : total)));
        till->pay(way);
        world.runUntilIdle();
    }
};

} // namespace tandro::till_test
