/*
 * Pins the JSON form of refund, receipt and fulfilment records by passing literal documents
 * through `check`. A `same` row expects its input back unchanged, while a `reads` row gives the
 * text expected after reading and writing, or an `error: path: reason` string. The assertions
 * after the tables cover what text can't show, such as which enum value or union case was chosen,
 * and how a record built in C++ is written. The tests share constant strings and no mutable state,
 * so their order doesn't matter.
 */
#include "api/wire/orders/fulfilment.hpp"
#include "api/wire/orders/receipts.hpp"
#include "api/wire/orders/refunds.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tandro {
namespace {

using namespace wire_test;

// Serves as input and as expected output, so its key order and lack of spaces must match what the
// encoder writes. It has no `creditNoteNumber`, because an empty one is left out rather than
// written as null.
constexpr std::string_view kRefund = R"({"id":"r1","amount":6500,"status":"pending","createdAt":"x"})";
// A complete reader object in the encoder's key order, used in a round trip below. The keys inside
// `metadata` are in snake case while those around it are in camel case, and both spellings are
// part of the expected text.
constexpr std::string_view kReader =
    R"({"chargeId":"ch_1","paymentIntentId":"pi_1","amount":6500,"currency":"chf",)"
    R"("metadata":{"refund_id":"r1","order_id":"o1"},"refundApplicationFee":true})";

// Absent and null optionals both read as empty, and an empty one is not written. So
// `{"lines":null,"amount":null,"x":1}` comes back as `{}`, with the unknown key `x` dropped as
// well. Required fields fail with a path that includes the list index, as in `lines[0].qty`, and a
// quoted number is not converted to an integer.
TEST(RefundsWire, RefundRequestFixtures) {
    check({
        same<RefundBody>("{}"),
        same<RefundBody>(R"({"amount":6500})"),
        same<RefundBody>(R"({"lines":[],"reason":"Broken"})"),
        same<RefundBody>(
            R"({"lines":[{"lineId":"l1","qty":2}],"amount":1,"reason":"r","approvalToken":"ap"})"),
        reads<RefundBody>(R"({"lines":null,"amount":null,"x":1})", "{}"),
        reads<RefundBody>(R"({"lines":[{"lineId":"l1"}]})", "error: lines[0].qty: missing"),
        reads<RefundBody>(R"({"amount":"65"})", "error: amount: expected integer"),

        same<RefundResponse>(R"({"refund":{"id":"r1","amount":6500,"status":"succeeded","createdAt":"x",)"
                             R"("creditNoteNumber":"CN-4"}})"),
        same<RefundResponse>(R"({"refund":{"id":"r1","amount":6500,"status":"queued","createdAt":"x"}})"),
        reads<RefundResponse>(
            R"({"refund":{"id":"r1","amount":6500,"status":"pending","creditNoteNumber":null,)"
            R"("createdAt":"x"}})",
            std::string(R"({"refund":)") + std::string(kRefund) + "}"),
        reads<RefundResponse>("{}", "error: refund: missing"),
        reads<RefundResponse>(R"({"refund":{"id":"r1","amount":1,"createdAt":"x"}})",
                              "error: refund.status: missing"),
    });
    // The outer braces belong to `RefundBody` and the inner ones to the aggregate that has the
    // named fields, so the designators must stay inside the inner pair.
    EXPECT_EQ(json::encode(RefundBody{{.lines = {}, .amount = 6500, .reason = {}, .approvalToken = {}}}),
              R"({"amount":6500})");
    // An optional that holds an empty list differs from an empty optional: here `"lines":[]` is
    // written, while the check above writes no `lines` key. Code that normalises one into the
    // other would change the request.
    EXPECT_EQ(
        json::encode(RefundBody{
            {.lines = std::vector<RefundBody::Line>{}, .amount = {}, .reason = {}, .approvalToken = {}}}),
        R"({"lines":[]})");
}

// Two kinds of optional meet here: an empty `creditNoteNumber` disappears from the output, but an
// empty `reader` does not. The reader may be absent or null, yet once it is an object its required
// parts must be there, and a gap deep inside it, such as `reader.metadata.order_id`, fails the
// whole answer. The constants are copied into `std::string` so that the JSON pieces can be joined
// with `+`.
TEST(RefundsWire, InPersonFixtures) {
    const std::string refund(kRefund);
    const std::string reader(kReader);
    check({
        same<RefundInPersonBody>("{}"),
        same<RefundInPersonBody>(R"({"lines":[],"amount":500,"reason":"Too cold"})"),
        // The reader is always written, as null when there is none.
        reads<RefundInPersonResponse>(R"({"refund":)" + refund + "}",
                                      R"({"refund":)" + refund + R"(,"reader":null})"),
        same<RefundInPersonResponse>(R"({"refund":)" + refund + R"(,"reader":null})"),
        same<RefundInPersonResponse>(R"({"refund":)" + refund + R"(,"reader":)" + reader + "}"),
        reads<RefundInPersonResponse>(
            R"({"refund":)" + refund +
                R"(,"reader":{"chargeId":"c","paymentIntentId":"p","amount":1,"currency":"chf",)"
                R"("metadata":{"refund_id":"r1","order_id":"o1"}}})",
            "error: reader.refundApplicationFee: missing"),
        reads<RefundInPersonResponse>(
            R"({"refund":)" + refund +
                R"(,"reader":{"chargeId":"c","paymentIntentId":"p","amount":1,"currency":"chf",)"
                R"("metadata":{"refund_id":"r1"},"refundApplicationFee":false}})",
            "error: reader.metadata.order_id: missing"),
        reads<RefundInPersonResponse>(R"({"refund":{"id":"r1","amount":1,"status":"pending"}})",
                                      "error: refund.createdAt: missing"),
        same<RefundInPersonFinishBody>("{}"),
        same<RefundInPersonFinishBody>(R"({"cancelled":true})"),
        same<RefundInPersonFinishBody>(R"({"stripeRefundId":"re_1"})"),
        reads<RefundInPersonFinishBody>(R"({"cancelled":"yes"})", "error: cancelled: expected bool"),
        same<RefundInPersonFinishResponse>(R"({"refund":{"id":"r1","amount":1,"status":"failed",)"
                                           R"("createdAt":"x","creditNoteNumber":"CN-1"}})"),
    });
    // Reads the complete answer again to look at the typed fields, which the text comparison in
    // the table can't do.
    const auto started =
        read<RefundInPersonResponse>(R"({"refund":)" + refund + R"(,"reader":)" + reader + "}");
    // Must be an ASSERT: it ends the test before the next line dereferences an empty optional.
    ASSERT_TRUE(started.reader.has_value());
    EXPECT_EQ(started.reader->metadata.order_id, "o1");
    EXPECT_EQ(started.refund.status, RefundInPersonResponse::Refund::Status::pending);
    // A status can be built from a string outside the known list without failing, so code that
    // branches on one needs `isKnown()` to notice such values.
    EXPECT_FALSE(RefundInPersonFinishResponse::Refund::Status("partial").isKnown());
    EXPECT_EQ(json::encode(RefundInPersonFinishBody{.stripeRefundId = {}, .cancelled = true}),
              R"({"cancelled":true})");
}

// The text under `channel` picks the union case, and the match is exact: `email` gives a typed
// record, `Email` does not. In a typed case unknown keys are dropped, so the `email` key on a `qr`
// body vanishes. A held value keeps all its keys, like `to` on `whatsapp`, and need not be an
// object at all. A `same` row for a held object must therefore list its keys in sorted order.
TEST(ReceiptsWire, BodyUnion) {
    check({
        same<ReceiptBody>(R"({"channel":"qr","lang":"en"})"),
        same<ReceiptBody>(R"({"channel":"email","lang":"fr","email":"ann@example.com"})"),
        same<ReceiptBody>(R"({"channel":"email","lang":"de","email":"a@b.ch","marketing":{"box":"Yes",)"
                          R"("ticked":true,"notice":"n","noThanks":false,"birthday":"03-01"}})"),
        same<ReceiptBody>(R"({"channel":"email","lang":"en","email":"a@b.ch","marketing":{}})"),
        same<ReceiptBody>(R"({"channel":"sms","lang":"it","phone":"+41 79"})"),
        reads<ReceiptBody>(R"({"channel":"qr","lang":"en","email":"x"})", R"({"channel":"qr","lang":"en"})"),
        // A known channel with a bad payload fails the whole body.
        reads<ReceiptBody>(R"({"channel":"email","lang":"en"})", "error: email: missing"),
        reads<ReceiptBody>(R"({"channel":"sms","phone":"1"})", "error: lang: missing"),
        reads<ReceiptBody>(R"({"channel":"qr","lang":1})", "error: lang: expected string"),
        // Anything else is held whole.
        same<ReceiptBody>(R"({"channel":"whatsapp","to":"+41"})"),
        // (held values come back with their keys sorted)
        same<ReceiptBody>(R"({"channel":"Email","email":"a","lang":"en"})"),
        same<ReceiptBody>(R"({"channel":3,"lang":"en"})"),
        same<ReceiptBody>(R"({"lang":"en"})"),
        same<ReceiptBody>(R"(["qr"])"),
        same<ReceiptBody>(R"("qr")"),
        same<ReceiptBody>("null"),
    });
    // The round trip of this input looks just like that of a typed record, so the held state has
    // to be asked for directly.
    EXPECT_TRUE(read<ReceiptBody>(R"({"channel":"Email","email":"a","lang":"en"})").isUnknown());
    const auto email = read<ReceiptBody>(R"({"channel":"email","lang":"fr","email":"a@b.ch"})");
    // Stops the test if another case was chosen, since the lines below dereference the result of
    // `as<ReceiptBody::Email>()`.
    ASSERT_TRUE(email.is<ReceiptBody::Email>());
    EXPECT_EQ(email.as<ReceiptBody::Email>()->lang, ReceiptBody::Email::Lang::fr);
    // An absent `marketing` gives an empty optional. The table's `"marketing":{}` row is a
    // different state: an object is present, with nothing set, and it is written back as `{}`.
    EXPECT_FALSE(email.as<ReceiptBody::Email>()->marketing.has_value());
    EXPECT_EQ(ReceiptBody::discriminator, "channel");
    // The channel written is the record's own.
    EXPECT_EQ(json::encode(ReceiptBody(ReceiptBody::Qr{.channel = "qr", .lang = ReceiptBody::Qr::Lang::en})),
              R"({"channel":"qr","lang":"en"})");
    // The `sms` row in the table carries this same language and still comes back unchanged. An
    // unlisted language is no read error; `isKnown()` is what reveals it.
    EXPECT_FALSE(ReceiptBody::Sms::Lang("it").isKnown());
}

// An absent `sentTo` is written as null, in its own place between `url` and `createdAt`, unlike
// the optionals in the request bodies, which are left out. `url` and `receiptId` are required, and
// their absence is reported by name.
TEST(ReceiptsWire, Answer) {
    check({
        reads<ReceiptResponse>(
            R"({"receiptId":"rc1","channel":"email","status":"sent","url":"u","createdAt":"x"})",
            R"({"receiptId":"rc1","channel":"email","status":"sent","url":"u","sentTo":null,)"
            R"("createdAt":"x"})"),
        same<ReceiptResponse>(R"({"receiptId":"rc1","channel":"qr","status":"queued","url":"u",)"
                              R"("sentTo":"a@b.ch","createdAt":"x"})"),
        reads<ReceiptResponse>(R"({"receiptId":"rc1","channel":"qr","status":"sent","createdAt":"x"})",
                               "error: url: missing"),
        reads<ReceiptResponse>(R"({"channel":"qr","status":"sent","url":"u","createdAt":"x"})",
                               "error: receiptId: missing"),
    });
    // Pins the length of the known list, so adding or removing a status must be matched here.
    EXPECT_EQ(ReceiptResponse::Status::known.size(), 3U);
    EXPECT_FALSE(ReceiptResponse::Status("failed").isKnown());
}

// `action` selects the case here as `channel` does for receipts. Matching uses the wire spelling,
// so `picked_up` is typed, while `pickedUp` and `Ready` are held whole. Once the action is
// recognised the payload is strict: `"notify":"yes"` fails instead of falling back to a held
// value.
TEST(FulfilmentWire, BodyUnion) {
    check({
        same<OrderFulfilBody>(R"({"action":"ready","notify":true})"),
        same<OrderFulfilBody>(R"({"action":"ready"})"),
        same<OrderFulfilBody>(R"({"action":"picked_up"})"),
        same<OrderFulfilBody>(R"({"action":"sent","carrier":"Post","trackingNumber":"99","notify":false})"),
        same<OrderFulfilBody>(R"({"action":"sent","lines":[]})"),
        same<OrderFulfilBody>(R"({"action":"sent","carrier":"c","trackingNumber":"t","trackingUrl":"u",)"
                              R"("lines":[{"lineId":"l1","qty":1}],"notify":true})"),
        reads<OrderFulfilBody>(R"({"action":"sent","lines":[{"lineId":"l1"}]})",
                               "error: lines[0].qty: missing"),
        reads<OrderFulfilBody>(R"({"action":"ready","notify":"yes"})", "error: notify: expected bool"),
        same<OrderFulfilBody>(R"({"action":"pickedUp"})"),
        same<OrderFulfilBody>(R"({"action":"Ready","notify":true})"),
        same<OrderFulfilBody>(R"({"action":2})"),
        same<OrderFulfilBody>(R"({"notify":true})"),
        same<OrderFulfilBody>(R"([1,2])"),
        same<OrderFulfilBody>(R"("sent")"),
    });
    EXPECT_TRUE(read<OrderFulfilBody>(R"({"action":"picked_up"})").is<OrderFulfilBody::PickedUp>());
    // `PickedUp` is the C++ name, and its camel case spelling on the wire doesn't select that
    // case.
    EXPECT_TRUE(read<OrderFulfilBody>(R"({"action":"pickedUp"})").isUnknown());
    EXPECT_EQ(OrderFulfilBody::discriminator, "action");
    // Designated initialisers must follow the order in which the members are declared, so
    // reordering the fields of `Sent` breaks this at compile time.
    const OrderFulfilBody sent = OrderFulfilBody::Sent{.action = "sent",
                                                       .carrier = "Post",
                                                       .trackingNumber = {},
                                                       .trackingUrl = {},
                                                       .lines = {},
                                                       .notify = true};
    // The three optionals set to `{}` leave no trace in the text, which goes straight from
    // `carrier` to `notify`.
    EXPECT_EQ(json::encode(sent), R"({"action":"sent","carrier":"Post","notify":true})");
    // The keys left out read back as empty optionals, so the result equals the value built by
    // hand.
    EXPECT_EQ(read<OrderFulfilBody>(json::encode(sent)), sent);
}

} // namespace
} // namespace tandro
