/*
 * Pins the JSON form of an order's shipping record, and of the request bodies and answers for
 * label, local delivery, pickup and return steps. A full and a minimal record serve as input and
 * expected output, and a small helper wraps shipping fragments in an otherwise fixed record. The
 * answers embed the same record under `shipping`, so the tests also check that it reads alike
 * there. Empty optionals are written as null in the record but left out of the request bodies.
 */
#include "api/wire/orders/order_shipping.hpp"
#include "api/wire/orders/shipping_steps.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tandro {
namespace {

using namespace wire_test;

// This is a key with its value, not a whole JSON document, so it must be placed inside an object.
// `kBare` spells out the same object, and one row expects `kBare` from an input built with this
// constant, so the two must change together.
constexpr std::string_view kCan = R"("can":{"buyLabel":true,"localSteps":false,"pickupSteps":false})";

// A record with every optional present, and the smallest one, as written.
constexpr std::string_view kFull =
    R"({"on":true,"currency":"CHF","shipping":{"kind":"ship","title":"Post Priority","buyerPaid":900,)"
    R"("labelCost":850,"priceUntil":"Friday","gift":{"recipient":"Bea","message":"Enjoy","hidePrices":true,)"
    R"("texted":false},"localStatus":"out_for_delivery","pickupReady":false,"pickedUp":false},)"
    R"("labels":[{"id":"lb1","carrier":"Post","service":"Priority","status":"in_transit","words":"On its way",)"
    R"("testMode":false,"trackingNumber":"99.00","trackingUrl":"https://t.example/99","printable":true,)"
    R"("format":"pdf","cost":850,"canCancel":false,"events":[{"at":"2026-03-01T10:00:00Z","words":"Picked up",)"
    R"("where":"Bern"},{"at":"2026-03-02T08:00:00.5Z","words":"Sorted","where":null}]},)"
    R"({"id":"lb2","carrier":null,"service":null,"status":"label_failed","words":"Failed","testMode":true,)"
    R"("trackingNumber":null,"trackingUrl":null,"printable":false,"format":null,"cost":null,"canCancel":true,)"
    R"("events":[]}],)"
    R"("returns":[{"id":"rt1","reason":"Too small","status":"requested","autoApproved":false,"shopPays":true,)"
    R"("note":"Sorry","canDecide":true}],)"
    R"("can":{"buyLabel":true,"localSteps":false,"pickupSteps":false}})";
// The smallest record as the encoder writes it: `shipping` is an explicit null, and both lists are
// present though empty, because leaving out `labels` is an error.
constexpr std::string_view kBare = R"({"on":false,"currency":"CHF","shipping":null,"labels":[],"returns":[],)"
                                   R"("can":{"buyLabel":true,"localSteps":false,"pickupSteps":false}})";

// Builds a whole record around one `shipping` value, so that a row shows just the part it tests.
// The text is pasted in unparsed and must be a complete JSON value, with its keys in the encoder's
// order when the result is an expected output.
std::string withShipping(std::string_view shipping) {
    return R"({"on":true,"currency":"CHF","shipping":)" + std::string(shipping) +
           R"(,"labels":[],"returns":[],)" + std::string(kCan) + "}";
}

// An absent `shipping` reads as null, which is how the third row arrives at `kBare`. Lists and
// flags are different: a missing `labels`, `on` or `pickupReady` is an error even though an empty
// list or false is fine. Unlisted words such as the kind `drone` are kept as they came. Error
// paths run from the root, for example `labels[0].events`, so they change if a field is moved or
// renamed.
TEST(ShippingWire, RecordFixtures) {
    check({
        same<OrderShippingResponse>(kFull),
        same<OrderShippingResponse>(kBare),
        reads<OrderShippingResponse>(
            R"({"on":false,"currency":"CHF","labels":[],"returns":[],)" + std::string(kCan) + "}", kBare),
        // Missing optionals are written as null at every level.
        reads<OrderShippingResponse>(
            withShipping(R"({"kind":"local","title":"By bike","gift":{"hidePrices":false,)"
                         R"("texted":true},"pickupReady":false,"pickedUp":false})"),
            withShipping(R"({"kind":"local","title":"By bike","buyerPaid":null,)"
                         R"("labelCost":null,"priceUntil":null,"gift":{"recipient":null,)"
                         R"("message":null,"hidePrices":false,"texted":true},)"
                         R"("localStatus":null,"pickupReady":false,"pickedUp":false})")),
        same<OrderShippingResponse>(
            withShipping(R"({"kind":"drone","title":"t","buyerPaid":null,"labelCost":null,)"
                         R"("priceUntil":null,"gift":null,"localStatus":"lost",)"
                         R"("pickupReady":true,"pickedUp":true})")),
        reads<OrderShippingResponse>(withShipping(R"({"kind":"ship","title":"t","pickedUp":false})"),
                                     "error: shipping.pickupReady: missing"),
        reads<OrderShippingResponse>(R"({"on":true,"currency":"CHF","labels":[],"returns":[]})",
                                     "error: can: missing"),
        reads<OrderShippingResponse>(R"({"on":true,"currency":"CHF","returns":[],)" + std::string(kCan) + "}",
                                     "error: labels: missing"),
        reads<OrderShippingResponse>(
            R"({"currency":"CHF","labels":[],"returns":[],)" + std::string(kCan) + "}", "error: on: missing"),
        reads<OrderShippingResponse>(
            R"({"on":true,"currency":"CHF","labels":[{"id":"l","status":"s","words":"w","testMode":false,)"
            R"("printable":true,"canCancel":true}],"returns":[],)" +
                std::string(kCan) + "}",
            "error: labels[0].events: missing"),
        reads<OrderShippingResponse>(R"({"on":true,"currency":"CHF","labels":[],"returns":[{"id":"r",)"
                                     R"("reason":"x","status":"s","autoApproved":false,"shopPays":false}],)" +
                                         std::string(kCan) + "}",
                                     "error: returns[0].canDecide: missing"),
        reads<OrderShippingResponse>(withShipping(R"({"kind":"ship","title":"t","buyerPaid":"9",)"
                                                  R"("pickupReady":false,"pickedUp":false})"),
                                     "error: shipping.buyerPaid: expected integer"),
    });
}

// Checks equality of the records themselves, first across a write and a second read, then after
// reordering lists.
TEST(ShippingWire, RecordReadWriteReadAndOrder) {
    for (std::string_view input : {kFull, kBare}) {
        const auto first = read<OrderShippingResponse>(input);
        // Compares typed values rather than text, so a field that equality covers but the encoder
        // lost would show up here.
        EXPECT_EQ(read<OrderShippingResponse>(json::encode(first)), first);
    }
    const auto full = read<OrderShippingResponse>(kFull);
    // Dereferences `shipping` without a check, which relies on `kFull` carrying a shipping object.
    EXPECT_EQ(full.shipping->kind, OrderShippingResponse::Shipping::Kind::ship);
    EXPECT_FALSE(OrderShippingResponse::Shipping::Kind("drone").isKnown());
    OrderShippingResponse swapped = full;
    // Label order is part of equality: the same two labels in the other order make a different
    // record.
    std::swap(swapped.labels[0], swapped.labels[1]);
    EXPECT_NE(swapped, full);
    // After the first swap `labels[0]` is `lb2` with no events and `labels[1]` is `lb1` with two.
    // This moves the two events to `lb2`, while the labels themselves stay in swapped order.
    std::swap(swapped.labels[0].events, swapped.labels[1].events);
    EXPECT_NE(swapped, full);
}

// The five answers have the same shape, a `message` and the record, so one text serves for all of
// them. Errors inside the record gain the outer key as a prefix: a missing `can` is reported as
// `shipping.can`. The two fields are both required, and an unknown key beside them is dropped on
// writing.
TEST(ShippingWire, StepAnswersCarryTheSameRecord) {
    const std::string full(kFull);
    const std::string answer = R"({"message":"Label bought.","shipping":)" + full + "}";
    check({
        same<OrderLabelBuyResponse>(answer),
        same<OrderLabelCancelResponse>(answer),
        same<OrderLocalStepResponse>(answer),
        same<OrderPickupStepResponse>(answer),
        same<OrderReturnDecideResponse>(answer),
        reads<OrderLabelBuyResponse>(R"({"shipping":)" + full + "}", "error: message: missing"),
        reads<OrderLocalStepResponse>(R"({"message":"m"})", "error: shipping: missing"),
        reads<OrderPickupStepResponse>(R"({"message":7,"shipping":)" + full + "}",
                                       "error: message: expected string"),
        reads<OrderReturnDecideResponse>(
            R"({"message":"m","shipping":{"on":true,"currency":"CHF","labels":[],)"
            R"("returns":[]}})",
            "error: shipping.can: missing"),
        reads<OrderLabelCancelResponse>(R"({"message":"m","x":1,"shipping":)" + std::string(kBare) + "}",
                                        R"({"message":"m","shipping":)" + std::string(kBare) + "}"),
    });
    // Each answer's record reads exactly as the record itself.
    const auto record = read<OrderShippingResponse>(full);
    EXPECT_EQ(read<OrderLabelBuyResponse>(answer).shipping, record);
    EXPECT_EQ(read<OrderLabelCancelResponse>(answer).shipping, record);
    EXPECT_EQ(read<OrderReturnDecideResponse>(answer).shipping, record);
    // Converts the nested value to `OrderShippingResponse` first, so the comparison is between two
    // values of that one type.
    EXPECT_EQ(json::convert<OrderShippingResponse>(read<OrderPickupStepResponse>(answer).shipping), record);
    // Checked at compile time, so a separate copy of the enum in the answer type would stop the
    // build. The outer `Shipping` is the embedded record, and `ShippingType` is that record's own
    // shipping part.
    static_assert(std::is_same_v<OrderLabelBuyResponse::Shipping::ShippingType::Kind,
                                 OrderShippingResponse::Shipping::Kind>);
}

// Null and absent optionals are alike in these bodies, and both are left out on writing. An empty
// string is a real value, so `"code":""` survives where `"code":null` disappears. A parcel is
// optional as a whole but not in part: three sizes without `grams` fail. `approve` has no default
// and must be a real boolean; neither `1` nor `"true"` is converted.
TEST(ShippingWire, StepBodies) {
    check({
        same<OrderLabelBuyBody>("{}"),
        reads<OrderLabelBuyBody>(R"({"parcel":null})", "{}"),
        same<OrderLabelBuyBody>(R"({"parcel":{"lengthMm":300,"widthMm":200,"heightMm":100,"grams":1500}})"),
        reads<OrderLabelBuyBody>(R"({"parcel":{"lengthMm":300,"widthMm":200,"heightMm":100}})",
                                 "error: parcel.grams: missing"),
        same<OrderLocalStepBody>(R"({"step":"out"})"),
        same<OrderLocalStepBody>(R"({"step":"failed","reason":"Nobody home"})"),
        same<OrderLocalStepBody>(R"({"step":"returned"})"),
        reads<OrderLocalStepBody>(R"({"step":"out","reason":null})", R"({"step":"out"})"),
        reads<OrderLocalStepBody>(R"({"reason":"x"})", "error: step: missing"),
        same<OrderPickupStepBody>(R"({"step":"ready"})"),
        same<OrderPickupStepBody>(R"({"step":"collected","code":""})"),
        reads<OrderPickupStepBody>(R"({"step":"collected","code":null})", R"({"step":"collected"})"),
        same<OrderReturnDecideBody>(R"({"approve":false})"),
        same<OrderReturnDecideBody>(R"({"approve":true})"),
        reads<OrderReturnDecideBody>("{}", "error: approve: missing"),
        reads<OrderReturnDecideBody>(R"({"approve":"true"})", "error: approve: expected bool"),
        reads<OrderReturnDecideBody>(R"({"approve":1})", "error: approve: expected bool"),
    });
    // An empty optional in the only field set here still gives an object, `{}`, not null.
    EXPECT_EQ(json::encode(OrderLabelBuyBody{.parcel = {}}), "{}");
    EXPECT_EQ(
        json::encode(OrderLabelBuyBody{
            .parcel =
                OrderLabelBuyBody::Parcel{.lengthMm = 300, .widthMm = 200, .heightMm = 100, .grams = 1500}}),
        R"({"parcel":{"lengthMm":300,"widthMm":200,"heightMm":100,"grams":1500}})");
    // The enum constant is written as its wire text, and the empty reason adds no key.
    EXPECT_EQ(json::encode(OrderLocalStepBody{.step = OrderLocalStepBody::Step::out, .reason = {}}),
              R"({"step":"out"})");
    // `returned` passes the round trip in the table without being a listed step. Code acting on a
    // step must allow for a value that matches none of the constants.
    EXPECT_FALSE(read<OrderLocalStepBody>(R"({"step":"returned"})").step.isKnown());
    // Pins the number of listed steps, so extending the list means updating this count.
    EXPECT_EQ(OrderPickupStepBody::Step::known.size(), 2U);
}

} // namespace
} // namespace tandro
