/*
 * Checks how the sales model turns invoice and order actions into requests, and what it does with
 * the replies. The first tests cover static helpers for payment methods, picked lines and wording;
 * the rest run a model against a loopback server that records what it is sent. A successful write
 * is followed by a fresh read of the record and its list, while a failed write reads nothing and
 * comes back as a problem. Previews stand apart: they change nothing, and the confirmed preview is
 * later handed to credit, where it decides the path and version sent. In demo mode no request
 * leaves the model.
 */
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"

#include <gtest/gtest.h>

#include <regex>

using namespace tandro;
using namespace tandro::sales_test;

namespace {

using Method = SalesModel::PaymentMethod;

// The match is case-sensitive: "CAD" adds etransfer and "CHF" adds qr_bill, while "cad" gets the
// same general list as "EUR". Order counts too, since whole vectors are compared.
TEST(InvoiceActions, ThePaymentMethodsFollowTheCurrencyExactly) {
    const struct {
        const char* currency;
        std::vector<Method> methods;
    } cases[] = {
        {"CAD",
         {Method::cash, Method::cheque, Method::etransfer, Method::bank_transfer, Method::card_elsewhere,
          Method::other}},
        {"CHF",
         {Method::cash, Method::cheque, Method::bank_transfer, Method::qr_bill, Method::card_elsewhere,
          Method::other}},
        {"cad", {Method::cash, Method::cheque, Method::bank_transfer, Method::card_elsewhere, Method::other}},
        {"EUR", {Method::cash, Method::cheque, Method::bank_transfer, Method::card_elsewhere, Method::other}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesModel::choices(c.currency), c.methods) << c.currency;
    EXPECT_EQ(SalesModel::title(Method::card_elsewhere), "Card, on another machine");
    EXPECT_EQ(SalesModel::paymentMethodFrom("qr_bill"), Method::qr_bill);
    // Parsing is as strict about case as the currency lookup, and an unknown name gives an empty
    // result.
    EXPECT_EQ(SalesModel::paymentMethodFrom("QR_BILL"), std::nullopt);
}

// Zero and negative quantities are dropped first, and if nothing is left the result is empty
// rather than an empty list. From b=2000, a=1000, c=0 the picks are a=1000, then b=2000; from
// a=-1000 alone there are none.
TEST(InvoiceActions, PicksKeepWhatIsAboveZeroInIdOrderAndNeverAnEmptyList) {
    using Picked = SalesModel::Picked;
    using Picks = SalesModel::Picks;
    const struct {
        std::optional<Picked> picked;
        std::optional<Picks> picks;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {Picked{}, std::nullopt},
        {Picked{{"b", 2000}, {"a", 1000}, {"c", 0}}, Picks{{"a", 1000}, {"b", 2000}}},
        {Picked{{"a", -1000}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesModel::picks(c.picked), c.picks);
}

// An outcome without its own wording, such as store_credit, is returned as the raw text, so a
// value added by the service still shows something.
TEST(InvoiceActions, MoneyOutcomesHaveWordsAndUnknownOnesShowAsTheyCame) {
    for (const auto& [raw, words] :
         std::vector<std::pair<std::string, std::string>>{{"refund", "Give it all back"},
                                                          {"refund_part", "Give part of it back"},
                                                          {"credit", "Keep it as their credit"},
                                                          {"keep", "Keep the money"},
                                                          {"store_credit", "store_credit"}})
        EXPECT_EQ(SalesModel::choiceTitle(raw), words);
}

/// A preview as the service answers it: every field set, nothing asked of the money.
CreditPreviewResponse preview(std::string mode = "credit", std::string version = "v7") {
    CreditPreviewResponse p{};
    p.mode = CreditPreviewResponse::Mode(std::move(mode));
    p.version = std::move(version);
    p.currency = "CAD";
    p.lang = CreditPreviewResponse::Lang("en");
    p.summary = "Takes CA$50.00 off.";
    p.creditNote.number = "CN-0004";
    p.creditNote.title = "Credit note";
    p.creditNote.total = 5000;
    return p;
}

// Sets up the two reads that follow a successful invoice write. The reply for i1 is the demo's
// invoice i119; the tests look at how often it is read, not at its contents.
struct InvoiceWrites : SalesLoopback {
    InvoiceWrites() {
        reply("GET /invoices/i1", 200, json::encode(*SalesDemo::invoice("i119")));
        reply("GET /invoices", 200, invoicesJSON());
    }
    static std::string body(const test::RecordedRequest& r) { return r.body; }
};

TEST_F(InvoiceWrites, TheBusinessDayIsTheDayOnTheBusinessesClock) {
    model = make("org-1", "CAD", "America/Bogota"); // five hours behind UTC all year
    // 02:30 UTC less five hours is 21:30 on the day before, so the business day is the 7th. 05:00
    // UTC is exactly midnight in Bogota and already belongs to the 8th.
    EXPECT_EQ(model->businessDay(*iso8601::parse("2026-12-08T02:30:00Z")), "2026-12-07");
    EXPECT_EQ(model->businessDay(*iso8601::parse("2026-12-08T05:00:00Z")), "2026-12-08");
}

// A reference of one space is sent untrimmed, while an empty or absent one leaves the field out.
// The receipt flag is written even when it is false.
TEST_F(InvoiceWrites, ARecordedPaymentSendsTheReferenceAsTypedAndTheReceiptFlagAlways) {
    reply("POST /invoices/i1/payments", 201,
          R"({"paymentId":"p1","receiptNo":"R-1","status":"paid","balance":0,"overpaid":0,"waived":0})");
    const WallTime paid = *iso8601::parse("2026-12-08T15:00:00Z");
    const struct {
        std::optional<std::string> reference;
        bool receipt;
        const char* body;
    } cases[] = {
        {" ", false,
         R"({"amount":31000,"method":"etransfer","paidOn":"2026-12-08","reference":" ","sendReceipt":false})"},
        {"", true, R"({"amount":31000,"method":"etransfer","paidOn":"2026-12-08","sendReceipt":true})"},
        {std::nullopt, true,
         R"({"amount":31000,"method":"etransfer","paidOn":"2026-12-08","sendReceipt":true})"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The key comes from the caller and is sent unchanged, so whoever calls again for the same
        // payment can reuse it. It differs per case here to show which key went with which
        // request.
        EXPECT_EQ(outcome(model->recordPayment("i1", 31000, Method::etransfer, paid, c.reference, c.receipt,
                                               "pay-" + std::to_string(i))),
                  std::nullopt);
        const auto post = served("invoices/i1/payments").back();
        EXPECT_EQ(post.body, c.body);
        EXPECT_EQ(post.header("Idempotency-Key"), "pay-" + std::to_string(i));
        EXPECT_EQ(post.header("X-Korvanel-Org"), "org-1");
    }
    // Each success reads the invoice and the list again.
    EXPECT_EQ(served("invoices/i1").size(), 3u);
    EXPECT_EQ(served("invoices").size(), 3u);
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(InvoiceWrites, ARecordedPaymentWhoseAnswerDoesNotReadIsAFailureAndTheDemoSendsNothing) {
    // The status is 201 but most of the receipt's fields are absent, so the body does not decode.
    // The model then reports that the payment didn't go through and skips the reads.
    reply("POST /invoices/i1/payments", 201, R"({"paymentId":"p1"})");
    EXPECT_EQ(
        outcome(model->recordPayment("i1", 100, Method::cash, rt::clock().wall(), std::nullopt, true, "k")),
        Problem::didntGoThrough());
    EXPECT_TRUE(served("invoices/i1").empty());
    model->showDemo();
    // Compared with the total count of requests, which also rules out any read after the demo's
    // payment, not just the payment itself.
    const auto before = server->requestCount();
    EXPECT_EQ(
        outcome(model->recordPayment("i1", 100, Method::cash, rt::clock().wall(), std::nullopt, true, "k")),
        std::nullopt);
    EXPECT_EQ(server->requestCount(), before);
}

// Cancel wins over everything and sends the mode alone. Otherwise a given set of lines wins over
// the amount, even when that set is empty: Picked{} with 5000 sends neither. The amount goes out
// when lines are absent.
TEST_F(InvoiceWrites, APreviewSendsTheLinesOrTheAmountButNeverBothAndNoKey) {
    reply("POST /invoices/i1/credit/preview", 200, json::encode(preview()));
    using Picked = SalesModel::Picked;
    const struct {
        bool cancel;
        std::optional<std::int64_t> amount;
        std::optional<Picked> lines;
        std::optional<std::string> outcome;
        const char* body;
    } cases[] = {
        {true, 5000, Picked{{"l1", 1000}}, std::nullopt, R"({"mode":"cancel"})"},
        {false, 5000, Picked{{"l2", 2000}, {"l1", 1000}, {"l3", 0}}, std::nullopt,
         R"({"mode":"credit","lines":[{"lineId":"l1","qtyMilli":1000},{"lineId":"l2","qtyMilli":2000}]})"},
        {false, 5000, Picked{}, std::nullopt, R"({"mode":"credit"})"},
        {false, 5000, std::nullopt, "refund",
         R"({"mode":"credit","amount":5000,"outcome":{"choice":"refund"}})"},
    };
    for (const auto& c : cases) {
        const auto got = outcome(model->creditPreview("i1", c.cancel, c.amount, c.lines, c.outcome));
        EXPECT_EQ(got.preview, preview());
        EXPECT_EQ(got.problem, std::nullopt);
        const auto post = served("invoices/i1/credit/preview").back();
        EXPECT_EQ(post.body, c.body);
        EXPECT_FALSE(post.hasHeader("Idempotency-Key"));
    }
    // A preview re-reads nothing and raises nothing.
    EXPECT_TRUE(served("invoices/i1").empty());
}

// A refused preview hands its problem back in the result and leaves the model's own problem empty.
TEST_F(InvoiceWrites, APreviewRefusedShowsTheServicesWordsAndTheDemoHasNothingToChange) {
    refuse("POST /invoices/i1/credit/preview", 409, "conflict", "The invoice changed meanwhile.");
    EXPECT_EQ(outcome(model->creditPreview("i1", false, 100, std::nullopt, std::nullopt)),
              (SalesModel::Preview{std::nullopt,
                                   Problem{"The invoice changed meanwhile.", "", Problem::Tone::attention}}));
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    model->showDemo();
    EXPECT_EQ(outcome(model->creditPreview("i1", false, 100, std::nullopt, std::nullopt)),
              (SalesModel::Preview{std::nullopt,
                                   Problem{"The demo has no invoices to change.", "", Problem::Tone::info}}));
    // With no organisation there is neither a preview nor a problem, and still no request: the
    // count below stays at the one made before the demo.
    model = make(std::nullopt);
    EXPECT_EQ(outcome(model->creditPreview("i1", false, 100, std::nullopt, std::nullopt)),
              SalesModel::Preview{});
    EXPECT_EQ(served("invoices/i1/credit/preview").size(), 1u);
}

// The amount to confirm is the sum of the refunds in the chosen outcome: 3000 + 2000 gives
// CA$50.00. If the outcome is absent or matches no choice, the breakdown's refunds are used, here
// CA$12.00. A matching choice with no refunds does not fall back to the breakdown; it simply skips
// the prompt.
TEST_F(InvoiceWrites, MoneyGoingBackIsConfirmedFirstByTheChosenOutcomesRefunds) {
    auto asked = preview();
    asked.breakdown.refunds = {{"pay1", 1200}};
    CreditPreviewResponse::Choice refund{};
    refund.choice = CreditPreviewResponse::Choice::ChoiceType("refund");
    refund.refunds = {{"pay1", 3000}, {"pay2", 2000}};
    CreditPreviewResponse::Choice keep{};
    keep.choice = CreditPreviewResponse::Choice::ChoiceType("keep");
    asked.choices = {refund, keep};
    reply("POST /invoices/i1/credit-notes", 201, "{}");
    const struct {
        std::optional<std::string> outcome;
        std::vector<std::string> prompts;
    } cases[] = {
        {"refund", {"refund CA$50.00"}},
        {"keep", {}},                          // a choice without refunds asks nothing
        {"store_credit", {"refund CA$12.00"}}, // no such choice: the settlement's own refunds
        {std::nullopt, {"refund CA$12.00"}},
    };
    for (const auto& c : cases) {
        // Prompts pile up in the shared fake, so they are cleared to compare those of one case.
        confirm->asked.clear();
        EXPECT_EQ(outcome(model->credit("i1", asked, 5000, std::nullopt, SalesModel::CreditReason::duplicate,
                                        std::nullopt, c.outcome, true, "k")),
                  std::nullopt);
        EXPECT_EQ(confirm->asked, c.prompts) << c.outcome.value_or("none");
    }
    // A refusal must end the action before the request is sent and leave busy off, so the count of
    // credit notes taken next has to stay the same.
    confirm->answer = false;
    const auto sent = served("invoices/i1/credit-notes").size();
    EXPECT_EQ(outcome(model->credit("i1", asked, 5000, std::nullopt, SalesModel::CreditReason::duplicate,
                                    std::nullopt, "refund", true, "k")),
              (Problem{"Nothing was changed.", "Confirm it\u2019s you to give money back.",
                       Problem::Tone::attention}));
    EXPECT_EQ(served("invoices/i1/credit-notes").size(), sent);
    EXPECT_FALSE(model->busy.peek());
}

// The mode inside the preview picks the path, so "cancel" goes to the cancel endpoint and drops
// both the amount and the lines passed along. Sending the preview's version as expectedVersion
// ties the write to what was confirmed.
TEST_F(InvoiceWrites, TheConfirmedPreviewDecidesTheRequestAndCarriesItsVersion) {
    // Neither answer is read: a body of any shape is a success.
    reply("POST /invoices/i1/credit-notes", 201, "not a record");
    reply("POST /invoices/i1/cancel", 201, R"({"creditNote":{}})");
    using Picked = SalesModel::Picked;
    const struct {
        CreditPreviewResponse preview;
        bool notifyLocked;
        std::optional<std::string> reasonText;
        std::optional<Picked> lines;
        const char* path;
        const char* body;
    } cases[] = {
        {preview("cancel", "v9"), false, " Moved away\n", Picked{{"l1", 1000}}, "invoices/i1/cancel",
         R"({"reason":"other","reasonText":"Moved away\n","notify":false,"expectedVersion":"v9"})"},
        {preview("credit", "v3"), true, "   ", std::nullopt, "invoices/i1/credit-notes",
         R"({"amount":2500,"reason":"other","expectedVersion":"v3"})"},
        {preview("credit", "v4"), false, std::nullopt, Picked{{"l2", 3000}, {"l1", 0}},
         "invoices/i1/credit-notes",
         R"({"lines":[{"lineId":"l2","qtyMilli":3000}],"reason":"other","notify":false,"expectedVersion":"v4"})"},
    };
    for (const auto& c : cases) {
        auto confirmed = c.preview;
        confirmed.notifyLocked = c.notifyLocked;
        EXPECT_EQ(outcome(model->credit("i1", confirmed, 2500, c.lines, SalesModel::CreditReason::other,
                                        c.reasonText, std::nullopt, false, "ck")),
                  std::nullopt);
        const auto post = served(c.path).back();
        EXPECT_EQ(post.body, c.body);
        EXPECT_EQ(post.header("Idempotency-Key"), "ck");
    }
    // One read per case, including those answered with "not a record", which shows that they
    // counted as successes.
    EXPECT_EQ(served("invoices/i1").size(), 3u);
}

// The model makes the key itself here, a new UUID for each call, so two presses are two separate
// requests to the service. This differs from payments and credits, where the caller supplies the
// key.
TEST_F(InvoiceWrites, EachFulfilPressIsANewRequestAndReadsTheOrderAgain) {
    reply("POST /orders/o1/fulfil", 200,
          R"({"applied":true,"trackingUrl":null,"order":)" + json::encode(*SalesDemo::order("o1042")) + "}");
    reply("GET /orders/o1", 200, json::encode(*SalesDemo::order("o1042")));
    reply("GET /orders", 200, ordersJSON({"o1"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(outcome(model->fulfil("o1", OrderFulfilBody(OrderFulfilBody::Ready{"ready", true}))),
                  std::nullopt);
    const auto posts = served("orders/o1/fulfil");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, R"({"action":"ready","notify":true})");
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(posts[0].header("Idempotency-Key").value_or(""), uuid));
    EXPECT_TRUE(std::regex_match(posts[1].header("Idempotency-Key").value_or(""), uuid));
    EXPECT_NE(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
    // The fulfil reply already contains an order, yet the order and the list are both read again
    // after each press.
    EXPECT_EQ(served("orders/o1").size(), 2u);
    EXPECT_EQ(served("orders").size(), 2u);
    EXPECT_TRUE(model->order.peek().has_value());
}

// The service's own message becomes the problem's title, and busy is released so that another step
// can be tried.
TEST_F(InvoiceWrites, AFailedFulfilStepIsWordedAndReadsNothingWhileTheDemoSendsNothing) {
    refuse("POST /orders/o1/fulfil", 409, "conflict", "Already sent.");
    EXPECT_EQ(outcome(model->fulfil("o1", OrderFulfilBody(OrderFulfilBody::PickedUp{"picked_up"}))),
              (Problem{"Already sent.", "", Problem::Tone::attention}));
    EXPECT_EQ(served("orders/o1/fulfil").at(0).body, R"({"action":"picked_up"})");
    EXPECT_TRUE(served("orders/o1").empty());
    EXPECT_FALSE(model->busy.peek());
    // Covers two models that send nothing: one showing the demo and one without an organisation.
    // Both return no problem, and the server's count stays at the single refused request from
    // above.
    for (auto demo : {true, false}) {
        model = make(demo ? std::optional<std::string>("org-1") : std::nullopt);
        if (demo)
            model->showDemo();
        EXPECT_EQ(outcome(model->fulfil("o1", OrderFulfilBody(OrderFulfilBody::PickedUp{"picked_up"}))),
                  std::nullopt);
    }
    EXPECT_EQ(served("orders/o1/fulfil").size(), 1u);
}

} // namespace
