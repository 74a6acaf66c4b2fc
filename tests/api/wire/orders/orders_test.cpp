/*
 * Checks the JSON of the order query, the order list, the full order record and the fulfil answer.
 * The samples are pieces without outer braces: kHead begins both an item and a record, a second
 * piece completes the item, and a tail turns it into a record. Every piece after kHead starts with
 * its own comma, so they join only in that order, and item() and record() add the braces. Tables
 * of cases compare the JSON or the error text, and the other tests look at typed fields, equality
 * and open strings.
 */
#include "api/wire/orders/fulfilment.hpp"
#include "api/wire/orders/orders.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace tandro {
namespace {

using namespace wire_test;

// The eighteen fields of a list item; the record begins with the same ones.
constexpr std::string_view kHead =
    R"("id":"o1","number":"1042","channel":"in_person","paymentStatus":"paid","fulfilmentStatus":"unfulfilled",)"
    R"("cancelled":false,"deliveryMethod":"none","currency":"CHF","total":14560,"refundedTotal":0,"tipAmount":200)";
// These seven fields follow the eleven of kHead. The four nulls are the ones an item may lack:
// input without them is expected to come back as exactly this text.
constexpr std::string_view kHeadNulls =
    R"(,"customerName":null,"paymentMethod":null,"itemCount":2,"summary":"2 items","operatorName":null,)"
    R"("createdAt":"2026-03-01T10:00:00Z","paidAt":null)";

// rest is glued straight behind kHead, so text passed in its place must begin with a comma.
std::string item(std::string_view rest = kHeadNulls) {
    return "{" + std::string(kHead) + std::string(rest) + "}";
}

// The rest of a record with only its required fields (nulls written where the record writes them).
constexpr std::string_view kTailNulls =
    R"(,"customerEmail":null,"customerPhone":null,"note":null,"subtotal":14360,"discountTotal":0,)"
    R"("deliveryPrice":0,"taxTotal":1100,"taxLines":[],"fee":{"bps":150,"amount":218,"refunded":0},)"
    R"("cardFee":null,"cashReceived":null,"changeGiven":null,"paymentReference":null,"payment":null,)"
    R"("lines":[],"refunds":[],"receipts":[],"textReceipt":null)";
// The nine fields here must keep the same values as in kTailNulls, because reading this tail is
// expected to give that one. The fee fits kHead: 150 basis points of 14560 are 218.4, given as
// 218.
constexpr std::string_view kTailRequired =
    R"(,"subtotal":14360,"discountTotal":0,"deliveryPrice":0,"taxTotal":1100,"taxLines":[],)"
    R"("fee":{"bps":150,"amount":218,"refunded":0},"lines":[],"refunds":[],"receipts":[])";

// The parameters come in the opposite order to the output: tail is first so that a case can change
// it alone, but head is written before it. Swapping the two arguments still compiles.
std::string record(std::string_view tail = kTailNulls, std::string_view head = kHeadNulls) {
    return "{" + std::string(kHead) + std::string(head) + std::string(tail) + "}";
}

// Both timestamps are plain text to the reader. The fraction in paidAt must come back as written,
// and other cases use a single letter as a time.
constexpr std::string_view kHeadFull =
    R"(,"customerName":"Ann","paymentMethod":"card_present","itemCount":2,"summary":"2 items",)"
    R"("operatorName":"Bea","createdAt":"2026-03-01T10:00:00Z","paidAt":"2026-03-01T10:01:00.250Z")";
// Lists hold one full entry and one with gaps: the second tax line has no ratePct, the second
// refund no creditNoteNumber and a status that isn't known. The amounts agree, which helps when
// editing: the lines give 13000 + 1360 = 14360, the subtotal, and 20000 in cash less the total of
// 14560 leaves 5440 in change. Reading checks none of these sums.
constexpr std::string_view kTailFull =
    R"(,"customerEmail":"ann@example.com","customerPhone":"+41 79 000 00 00","note":"No onions",)"
    R"("subtotal":14360,"discountTotal":500,"deliveryPrice":700,"taxTotal":1100,)"
    R"("taxLines":[{"name":"VAT","rateBps":810,"ratePct":"8.1","amount":1100,"inclusive":true},)"
    R"({"name":"City","rateBps":50,"amount":70,"inclusive":false}],)"
    R"("fee":{"bps":150,"amount":218,"refunded":20},"cardFee":30,"cashReceived":20000,"changeGiven":5440,)"
    R"("paymentReference":"CHQ 7","payment":{"brand":"visa","last4":"4242","readMethod":"contactless_emv",)"
    R"("applicationName":"VISA CREDIT","aid":"A0000000031010","accountType":"credit"},)"
    R"("lines":[{"id":"l1","name":"Tart","variantName":"Large","sku":"T-L","unitPrice":6500,"qty":2,)"
    R"("discount":0,"tax":900,"total":13000,"refundedQty":1},)"
    R"({"id":"l2","name":"Tea","variantName":null,"sku":null,"unitPrice":1360,"qty":1,"discount":0,)"
    R"("tax":200,"total":1360,"refundedQty":0}],)"
    R"("refunds":[{"id":"r1","amount":6500,"status":"succeeded","createdAt":"x","creditNoteNumber":"CN-1"},)"
    R"({"id":"r2","amount":10,"status":"reversed","createdAt":"y"}],)"
    R"("receipts":[{"channel":"email","sentTo":"ann@example.com","status":"sent","createdAt":"x"},)"
    R"({"channel":"qr","sentTo":null,"status":"not_configured","createdAt":"y"}],)"
    R"("textReceipt":{"id":"t1","status":"delivered","sentTo":"+41 79","numberKept":true,"updatedAt":"z"},)"
    R"("refundInPerson":true)";

// In a query a null means the same as an absent key, and neither is written back. A limit in
// quotes is refused, not converted to a number.
TEST(OrdersWire, QueryLeavesAbsentFieldsOut) {
    check({
        same<OrdersQuery>("{}"),
        reads<OrdersQuery>(R"({"status":null,"channel":null,"cursor":null,"limit":null})", "{}"),
        same<OrdersQuery>(R"({"status":"all","channel":"in_person","cursor":"c2","limit":50})"),
        same<OrdersQuery>(R"({"status":"refunded","channel":"kiosk"})"),
        reads<OrdersQuery>(R"({"limit":"50"})", "error: limit: expected integer"),
    });
    // Only the set keys, sorted by name.
    EXPECT_EQ(json::queryItems(OrdersQuery{.status = OrdersQuery::Status::all,
                                           .channel = OrdersQuery::Channel::inPerson,
                                           .cursor = {},
                                           .limit = 50}),
              (json::QueryItems{{"channel", "in_person"}, {"limit", "50"}, {"status", "all"}}));
    // A query with nothing set gives no items at all, not keys with blank values.
    EXPECT_TRUE(json::queryItems(OrdersQuery{}).empty());
    // An unknown status is passed on as its own text instead of being dropped, and the number 1
    // becomes the text "1".
    EXPECT_EQ(json::queryItems(OrdersQuery{
                  .status = OrdersQuery::Status("soon"), .channel = {}, .cursor = {}, .limit = 1}),
              (json::QueryItems{{"limit", "1"}, {"status", "soon"}}));
}

// Unknown words such as "lost", "drone" and "crypto" must survive a read and write. Error paths
// count from zero, so a broken second order is orders[1], and the first field absent after its id,
// number, is the one named. A count of 2.5 is refused, not rounded.
TEST(OrdersWire, ListFixtures) {
    // The third argument of listOf goes behind the list and brings its own comma, as the tails do.
    // Several items are joined by hand with a comma between them.
    check({
        reads<OrdersResponse>(R"({"orders":[]})", R"({"orders":[],"nextCursor":null})"),
        same<OrdersResponse>(R"({"orders":[],"nextCursor":null})"),
        same<OrdersResponse>(listOf("orders", item() + "," + item(kHeadFull), R"(,"nextCursor":"c2")")),
        // Missing optionals come back as null; undeclared keys and the record's later fields are dropped.
        reads<OrdersResponse>(listOf("orders", "{" + std::string(kHead) +
                                                   R"(,"itemCount":2,"summary":"2 items","createdAt":)"
                                                   R"("2026-03-01T10:00:00Z","note":"x","lines":7})"),
                              listOf("orders", item(), R"(,"nextCursor":null)")),
        same<OrdersResponse>(listOf("orders",
                                    R"({"id":"o","number":"1","channel":"kiosk","paymentStatus":"disputed",)"
                                    R"("fulfilmentStatus":"lost","cancelled":true,"deliveryMethod":"drone",)"
                                    R"("currency":"EUR","total":1,"refundedTotal":0,"tipAmount":0,)"
                                    R"("customerName":null,"paymentMethod":"crypto","itemCount":1,)"
                                    R"("summary":"s","operatorName":null,"createdAt":"c","paidAt":null})",
                                    R"(,"nextCursor":null)")),
        reads<OrdersResponse>(R"({"nextCursor":"c2"})", "error: orders: missing"),
        reads<OrdersResponse>(listOf("orders", item() + R"(,{"id":"o2"})"),
                              "error: orders[1].number: missing"),
        reads<OrdersResponse>(
            listOf("orders", "{" + std::string(kHead) + R"(,"summary":"s","createdAt":"c"})"),
            "error: orders[0].itemCount: missing"),
        reads<OrdersResponse>(listOf("orders", item(R"(,"itemCount":2.5,"summary":"s","createdAt":"c")")),
                              "error: orders[0].itemCount: expected integer"),
    });
}

// The lengths given to replace() are those of the searched text: "payment":null has 14 characters
// and "lines":[] has 10, so a change of either text needs a new number. The closing quote in
// "payment" keeps the search from stopping at paymentReference. The position is found in the
// constant and used on a copy of the same text, so it fits both.
TEST(OrdersWire, RecordFixtures) {
    // textReceipt may be absent as a whole, but once present it must be complete: with only id and
    // status the read fails on sentTo. A line without variantName and sku fails only on
    // refundedQty, as those two may be left out.
    check({
        same<OrderResponse>(record()),
        same<OrderResponse>(record(kTailFull, kHeadFull)),
        // Missing optionals are written as null, except refundInPerson, a tax line's ratePct and a refund's
        // creditNoteNumber, which stay out.
        reads<OrderResponse>(record(kTailRequired), record()),
        // An empty payment is six nulls; a missing or null one is one null.
        reads<OrderResponse>(record(std::string(kTailRequired) + R"(,"payment":{})"),
                             record(std::string(kTailNulls)
                                        .replace(kTailNulls.find(R"("payment":null)"), 14,
                                                 R"("payment":{"brand":null,"last4":null,)"
                                                 R"("readMethod":null,"applicationName":null,)"
                                                 R"("aid":null,"accountType":null})"))),
        reads<OrderResponse>(record(R"(,"subtotal":1,"discountTotal":0,"deliveryPrice":0,"taxTotal":0,)"
                                    R"("taxLines":[],"lines":[],"refunds":[],"receipts":[])"),
                             "error: fee: missing"),
        reads<OrderResponse>(record(R"(,"subtotal":1,"discountTotal":0,"deliveryPrice":0,"taxTotal":0,)"
                                    R"("taxLines":[],"fee":{"bps":0,"amount":0,"refunded":0},"refunds":[],)"
                                    R"("receipts":[])"),
                             "error: lines: missing"),
        reads<OrderResponse>(
            record(std::string(kTailRequired)
                       .replace(kTailRequired.find(R"("lines":[])"), 10,
                                R"("lines":[{"id":"l","name":"n","unitPrice":1,"qty":1,"discount":0,)"
                                R"("tax":0,"total":1}])")),
            "error: lines[0].refundedQty: missing"),
        reads<OrderResponse>(record(std::string(kTailRequired) + R"(,"refundInPerson":"yes")"),
                             "error: refundInPerson: expected bool"),
        reads<OrderResponse>(
            record(std::string(kTailRequired) + R"(,"textReceipt":{"id":"t","status":"sent"})"),
            "error: textReceipt.sentTo: missing"),
    });
}

// Compares typed values instead of text. The short record gains nulls when it is written, and the
// second read must still equal the first, so a null and an absent key have to mean the same.
TEST(OrdersWire, RecordReadWriteRead) {
    // The braced list owns both strings until the loop ends, so taking them by reference is fine.
    for (const std::string& input : {record(kTailRequired), record(kTailFull, kHeadFull)}) {
        const auto first = read<OrderResponse>(input);
        EXPECT_EQ(read<OrderResponse>(json::encode(first)), first) << input;
    }
    // refundInPerson stays out of the JSON and the other two are written as null, yet all three
    // are empty optionals once read. The difference exists only in writing.
    const auto bare = read<OrderResponse>(record(kTailRequired));
    EXPECT_FALSE(bare.refundInPerson.has_value());
    EXPECT_FALSE(bare.customerEmail.has_value());
    EXPECT_FALSE(bare.payment.has_value());

    const auto full = read<OrderResponse>(record(kTailFull, kHeadFull));
    EXPECT_EQ(full.paymentMethod, OrderResponse::PaymentMethod::cardPresent);
    EXPECT_EQ(full.lines[0].qty, 2);
    EXPECT_EQ(full.lines[0].unitPrice, 6500);
    EXPECT_EQ(full.refunds[0].status, OrderResponse::Refund::Status::succeeded);
    // The status is "reversed", which isn't known. It must not be taken for a failed refund, so
    // code that handles refunds needs a separate case for unknown words.
    EXPECT_FALSE(full.refunds[1].status.isKnown());
    EXPECT_NE(full.refunds[1].status, OrderResponse::Refund::Status::failed);
    EXPECT_EQ(full.receipts[1].status, OrderResponse::Receipt::Status::notConfigured);
    EXPECT_EQ(full.textReceipt->status, OrderResponse::TextReceipt::Status::delivered);
    // An empty optional is not equal to true, so this also proves that the key was read.
    EXPECT_EQ(full.refundInPerson, true);

    // The list item and the record share their head but stay apart.
    static_assert(!std::is_convertible_v<OrderResponse, OrdersResponse::Order>);

    // The order of the lines counts.
    OrderResponse swapped = full;
    // This works because the two lines differ. With two equal lines the swap would change nothing
    // and the check below would fail.
    std::swap(swapped.lines[0], swapped.lines[1]);
    EXPECT_NE(swapped, full);
}

TEST(OrdersWire, OpenStringsOfTheRecord) {
    using Status = OrderResponse::FulfilmentStatus;
    EXPECT_EQ(Status::known.size(), 5U);
    // Building a Status from the constant gives its wire text, which is how the test ties pickedUp
    // to "picked_up".
    EXPECT_EQ(Status(Status::pickedUp).rawValue, "picked_up");
    EXPECT_EQ(OrderResponse::PaymentMethod::known.size(), 9U);
    EXPECT_EQ(OrderResponse::PaymentMethod::known.back(), OrderResponse::PaymentMethod::other);
    EXPECT_EQ(OrderResponse::PaymentStatus(OrderResponse::PaymentStatus::partiallyRefunded).rawValue,
              "partially_refunded");
    EXPECT_EQ(OrdersQuery::Status::known.size(), 6U);
    EXPECT_EQ(OrdersQuery::Status::known.front(), OrdersQuery::Status::todo);

    const auto page = read<OrdersResponse>(listOf("orders", item(kHeadFull)));
    EXPECT_EQ(page.orders[0].channel, OrdersResponse::Order::Channel::inPerson);
    const auto unknown = read<OrdersResponse>(
        listOf("orders", item(R"(,"paymentMethod":"crypto","itemCount":1,"summary":"s","createdAt":"c")")));
    // An unknown payment method is not the same as none: the optional is filled, isKnown() is
    // false and the original word is still there to show.
    EXPECT_FALSE(unknown.orders[0].paymentMethod->isKnown());
    EXPECT_EQ(unknown.orders[0].paymentMethod->rawValue, "crypto");
}

// The order is nested here, so its errors carry the prefix "order.". trackingUrl is filled with
// null when absent and written between applied and order, while applied and order themselves are
// required.
TEST(OrdersWire, FulfilAnswerCarriesTheOrderRecord) {
    // The full record is already in the form in which it is written, so the same text can stand on
    // both the input and the expected side.
    const std::string order = record(kTailFull, kHeadFull);
    check({
        reads<OrderFulfilResponse>(R"({"applied":true,"order":)" + order + "}",
                                   R"({"applied":true,"trackingUrl":null,"order":)" + order + "}"),
        same<OrderFulfilResponse>(R"({"applied":false,"trackingUrl":"https://t.example/1","order":)" + order +
                                  "}"),
        reads<OrderFulfilResponse>(R"({"trackingUrl":null,"order":)" + order + "}",
                                   "error: applied: missing"),
        reads<OrderFulfilResponse>(R"({"applied":true})", "error: order: missing"),
        reads<OrderFulfilResponse>(R"({"applied":true,"order":{"id":"o1","number":"1","channel":"online",)"
                                   R"("paymentStatus":"paid","fulfilmentStatus":"sent","cancelled":false}})",
                                   "error: order.deliveryMethod: missing"),
    });
    // The copy reads exactly as the record.
    EXPECT_EQ(read<OrderFulfilResponse>(R"({"applied":true,"order":)" + order + "}").order,
              read<OrderResponse>(order));
}

} // namespace
} // namespace tandro
