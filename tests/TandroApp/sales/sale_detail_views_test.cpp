/*
 * Checks the order and invoice detail views with their refund, receipt and "sent" sheets, and the
 * page paths and quantity text they use. The fixture takes a demo record, lets the test change it,
 * and either loads it through a canned answer or puts it straight into the model. The view is then
 * mounted and judged by its texts, its buttons and the requests it sent. Much of this is about
 * idempotency keys: which actions share one, and when a key is renewed. After the model is changed
 * under a mounted view, settle() has to run before the screen is checked.
 */
#include "TandroApp/sales/invoice_detail_view.hpp"
#include "TandroApp/sales/order_detail_view.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_lists.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using feature_test::Step;
namespace by = tandro::ui::test::by;

namespace {

struct SaleDetail : sales_test::Fixture {
    // Turns a path into a full address for the views. The paths themselves are checked without a
    // view in the SalePages test.
    sales::WebPage webPage = [](const std::string& path) { return "https://app.example.com" + path; };

    /// The demo's order #1042 as the service would answer it, changed as the test needs.
    static OrderResponse order(const std::function<void(OrderResponse&)>& change = {}) {
        auto o = *SalesDemo::order(SalesModel::demoOrderId);
        o.id = "o1";
        // The change is optional, and calling an empty std::function throws, hence the check. The
        // id is set before it runs, so a test can still choose another.
        if (change)
            change(o);
        return o;
    }
    static InvoiceResponse invoice(const std::function<void(InvoiceResponse&)>& change = {}) {
        auto i = *SalesDemo::invoice(SalesModel::demoInvoiceId);
        // Set before the change runs, which is how the key test turns this into a second invoice,
        // "i2".
        i.id = "i1";
        if (change)
            change(i);
        return i;
    }
    /// Opens the order in the model as a row press would.
    void open(const OrderResponse& o) {
        // The answer is set under the record's own id before the model asks for it, and run()
        // finishes the load, so the order is in the model when open returns.
        answer("orders/" + o.id, Step::json(200, json::encode(o)));
        run(model->selectOrder(o.id));
    }
    void open(const InvoiceResponse& i) {
        answer("invoices/" + i.id, Step::json(200, json::encode(i)));
        run(model->selectInvoice(i.id));
    }
    // The order inside is the unchanged demo order, not one moved on to ready. The fulfil test
    // presses "Mark ready" twice in a row with this answer.
    static std::string fulfilled() {
        return R"({"applied":true,"trackingUrl":null,"order":)" + json::encode(order()) + "}";
    }
    // The keys of the requests to a path, in the order they are listed. A request without the
    // header gives an empty string instead of being skipped, so positions still match the
    // requests.
    std::vector<std::string> keys(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : sent(path))
            out.push_back(r.header("Idempotency-Key").value_or(""));
        return out;
    }
};

// The order detail.

TEST_F(SaleDetail, AnOrderShowsItsItemsMoneyPaymentCustomerAndHistory) {
    // Each change below puts one more row or wording on the screen. One of the three pieces is
    // refunded, and the 6500 refunded is the price of one.
    open(order([](OrderResponse& o) {
        o.lines.at(0).qty = 3;
        o.lines.at(0).refundedQty = 1;
        o.discountTotal = 500;
        o.tipAmount = 200;
        o.refundedTotal = 6500;
        // Without a rate the tax line shows its name alone, "PST", while the first line keeps "GST
        // 5%".
        o.taxLines.at(1).ratePct.reset();
        o.paidAt = "2026-12-08T14:30:00Z";
        // A pending refund is what puts "(on its way)" after the amount.
        o.refunds = {
            {"r1", 6500, OrderResponse::Refund::Status("pending"), "2026-12-08T14:40:00Z", std::nullopt}};
        o.receipts.at(0).channel = OrderResponse::Receipt::Channel("sms");
        o.receipts.at(0).status = OrderResponse::Receipt::Status("failed");
    }));
    auto& host = mount(OrderDetailView{model, webPage});
    EXPECT_TRUE(host.has(by::text("3 \u00D7 CA$65.00 \u00B7 Large")));
    EXPECT_TRUE(host.has(by::text("1 refunded")));
    // Money taken off has the true minus sign, U+2212, before the currency. A plain hyphen would
    // not match.
    EXPECT_TRUE(host.has(by::text("\u2212CA$5.00")));
    EXPECT_TRUE(host.has(by::text("GST 5%")));
    EXPECT_TRUE(host.has(by::text("PST"))); // no rate: the name alone
    EXPECT_TRUE(host.has(by::text("Tip")));
    EXPECT_TRUE(host.has(by::text("\u2212CA$65.00")));
    // 14:30 UTC is shown as 9:30, so the time is given in a zone five hours behind. The space
    // before AM is a narrow no-break space, which looks like an ordinary one but has to match
    // exactly.
    EXPECT_TRUE(
        host.has(by::text("Paid \u00B7 Online shop \u00B7 Visa \u2022\u20224242 \u00B7 9:30\u202FAM")));
    EXPECT_TRUE(host.has(by::text("+1 604-555-0142 \u00B7 sam.whitfield@example.com")));
    EXPECT_TRUE(host.has(by::text("Refunded CA$65.00 (on its way) \u00B7 9:40\u202FAM")));
    EXPECT_TRUE(host.has(by::textContaining("Receipt by text to sam.whitfield@example.com")));
    // Still left to refund, paid: both actions; the page opens with the id as one path segment.
    EXPECT_TRUE(host.has(by::button("Refund\u2026")));
    EXPECT_TRUE(host.find(by::button("Send receipt again")).enabled());
}

TEST_F(SaleDetail, WhatTheOrderOffersFollowsItsPaymentAndFulfilment) {
    // Each row is an order's state, then what should be offered. Being sent or cancelled removes
    // the fulfil buttons but not the refund. A refund that must be made in person replaces the
    // refund button with the note. An unpaid order offers neither.
    const struct {
        const char* pay;
        const char* fulfil;
        const char* delivery;
        bool cancelled;
        std::optional<bool> inPerson;
        bool refund, fulfilRow, note;
        const char* button;
    } cases[] = {
        {"paid", "unfulfilled", "pickup", false, std::nullopt, true, true, false, "Mark ready"},
        {"paid", "ready", "pickup", false, std::nullopt, true, true, false, "Mark picked up"},
        {"paid", "ready", "shipping", false, std::nullopt, true, true, false, "Mark sent"},
        {"paid", "partially_sent", "shipping", false, std::nullopt, true, true, false, "Mark ready"},
        {"paid", "sent", "shipping", false, std::nullopt, true, false, false, nullptr},
        {"paid", "unfulfilled", "pickup", true, std::nullopt, true, false, false, nullptr},
        {"paid", "unfulfilled", "none", false, true, false, false, true, nullptr},
        {"unpaid", "unfulfilled", "none", false, std::nullopt, false, false, false, nullptr},
    };
    model->showDemo(); // no shipping card in demo
    for (const auto& c : cases) {
        auto o = order([&](OrderResponse& o) {
            o.paymentStatus = OrderResponse::PaymentStatus(c.pay);
            o.fulfilmentStatus = OrderResponse::FulfilmentStatus(c.fulfil);
            o.deliveryMethod = OrderResponse::DeliveryMethod(c.delivery);
            o.cancelled = c.cancelled;
            o.refundInPerson = c.inPerson;
        });
        // Put straight into the model, so no answer is needed for each case.
        model->order = o;
        ui::test::Host host(feature_test::window());
        host.mount(OrderDetailView{model, webPage});
        const std::string label = std::string(c.pay) + "/" + c.fulfil + "/" + c.delivery;
        EXPECT_EQ(host.has(by::button("Refund\u2026")), c.refund) << label;
        EXPECT_EQ(host.has(by::testId("fulfil-buttons")), c.fulfilRow) << label;
        EXPECT_EQ(host.has(by::text("To refund this one, tap their card on the reader at the register.")),
                  c.note)
            << label;
        // Null means no button is expected. Its absence is then covered by the check on the whole
        // row above.
        if (c.button) {
            EXPECT_TRUE(host.has(by::button(c.button))) << label;
        }
        // The receipt button is there in each case; payment decides only whether it is enabled.
        EXPECT_EQ(host.find(by::button("Send receipt again")).enabled(), std::string(c.pay) != "unpaid")
            << label;
        EXPECT_FALSE(host.has(by::testId("shipping-panel"))) << label;
    }
}

TEST_F(SaleDetail, WhileTheOrderLoadsItSaysSoAndAFailedLoadTriesAgain) {
    // The load fails before the view is mounted, so the view has to show a failure it finds in the
    // model. "Try again" then asks for the same order and gets the answer set just before the tap.
    answer("orders/o1", feature_test::refusal(500, "oops", "x"));
    run(model->selectOrder("o1"));
    auto& host = mount(OrderDetailView{model, webPage});
    EXPECT_TRUE(host.has(by::textContaining(Problem::didntGoThrough().headline)));
    answer("orders/o1", Step::json(200, json::encode(order())));
    host.find(by::button("Try again")).tap();
    EXPECT_TRUE(host.has(by::text("Items")));
    // No order and no failure is the loading state. The view must fall back to it even after it
    // has shown an order.
    model->order = std::nullopt;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Loading\u2026")));
}

TEST_F(SaleDetail, AShippingOrderOutsideTheDemoCarriesTheShippingCard) {
    open(order([](OrderResponse& o) { o.deliveryMethod = OrderResponse::DeliveryMethod("shipping"); }));
    auto& host = mount(OrderDetailView{model, webPage});
    EXPECT_TRUE(host.has(by::testId("order-shipping")));
    // Changes to the demo with the view already mounted, so the shipping card has to go on a
    // redraw and not just be left out at the start.
    model->showDemo();
    host.settle();
    EXPECT_FALSE(host.has(by::testId("order-shipping")));
}

TEST_F(SaleDetail, EachFulfilPressSendsAFreshKeyAndTheSentSheetTrimsItsFields) {
    answer("orders/o1/fulfil", Step::json(200, fulfilled()));
    answer("orders", Step::json(200, sales_test::ordersJSON({"o1"})));
    open(order([](OrderResponse& o) { o.deliveryMethod = OrderResponse::DeliveryMethod("pickup"); }));
    auto& host = mount(OrderDetailView{model, webPage});
    host.find(by::button("Mark ready")).tap();
    // Each press here is an action of its own, so it gets its own key. The sheets differ: they
    // keep one key for as long as they are open.
    host.find(by::button("Mark ready")).tap();
    const auto pressed = keys("orders/o1/fulfil");
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_NE(pressed[0], pressed[1]);
    EXPECT_EQ(*sent("orders/o1/fulfil").at(0).body, R"({"action":"ready","notify":true})");
    // Ready and shipping: "Mark sent" opens the sheet.
    open(order([](OrderResponse& o) {
        o.deliveryMethod = OrderResponse::DeliveryMethod("shipping");
        o.fulfilmentStatus = OrderResponse::FulfilmentStatus("ready");
    }));
    host.settle();
    host.find(by::button("Mark sent")).tap();
    EXPECT_TRUE(host.has(by::testId("sent-sheet")));
    // A carrier of nothing but spaces counts as not given, so the body at the end has no carrier
    // field.
    host.find(by::placeholder("Carrier (Canada Post, Purolator\u2026)")).type("  ");
    host.find(by::placeholder("Tracking number")).type(" 1Z99\n");
    host.find(by::kind(ui::Kind::Toggle)).toggle();
    // A queued answer is used once, ahead of the one set by path. The first send is refused and
    // the sheet stays open; the second gets the standing answer and closes it.
    transport->enqueue(feature_test::refusal(409, "conflict", "Already sent."));
    // Searched for inside the sheet because the page behind it has a "Mark sent" button too.
    host.find(by::testId("sent-sheet")).find(by::button("Mark sent")).tap();
    EXPECT_TRUE(host.has(by::text("Already sent.")));
    EXPECT_TRUE(host.has(by::testId("sent-sheet")));
    host.find(by::testId("sent-sheet")).find(by::button("Mark sent")).tap();
    EXPECT_FALSE(host.has(by::testId("sent-sheet")));
    // The last post is the one that succeeded. notify is false because the sheet's toggle was
    // turned off.
    EXPECT_EQ(*sent("orders/o1/fulfil").back().body,
              R"({"action":"sent","trackingNumber":"1Z99\n","notify":false})");
}

// The refund and the receipt.

TEST_F(SaleDetail, TheRefundIsValidForEverythingOrAnAmountUpToWhatIsLeft) {
    // 10000 less 2500 already refunded leaves 7500, the CA$75.00 that the button and the warning
    // both name.
    const auto o = order([](OrderResponse& o) {
        o.total = 10000;
        o.refundedTotal = 2500;
    });
    auto& host = mount(RefundSheet{model, o, [] {}, "rk"});
    EXPECT_TRUE(host.find(by::button("Refund CA$75.00")).enabled());
    // Changing to an amount starts from an empty field, read as zero, and a refund of nothing
    // can't be sent.
    host.find(by::kind(ui::Kind::Picker)).select("An amount");
    EXPECT_FALSE(host.find(by::button("Refund CA$0.00")).enabled());
    // The limit is inclusive: 75 is valid and 75,01 is one cent too much. That last case also
    // shows a comma taken as the decimal mark. "-5" reads as 5.00, and "abc" as no amount, which
    // disables the button without the warning.
    const struct {
        const char* typed;
        bool valid;
        bool tooMuch;
    } cases[] = {{"0", false, false},
                 {"abc", false, false},
                 {"-5", true, false},
                 {"75", true, false},
                 {"75,01", false, true}};
    for (const auto& c : cases) {
        host.find(by::placeholder("Amount to give back")).setText(c.typed);
        // The button's label contains the amount and changes with each case, so it is found as the
        // last button in the sheet.
        auto button = host.find(by::testId("refund-sheet")).findAll(by::kind(ui::Kind::Button)).back();
        EXPECT_EQ(button.enabled(), c.valid) << c.typed;
        EXPECT_EQ(host.has(by::text("That\u2019s more than the CA$75.00 left on this order.")), c.tooMuch)
            << c.typed;
    }
    EXPECT_TRUE(host.has(by::textContaining("You\u2019ll confirm with your password first.")));
}

TEST_F(SaleDetail, AReceiptNeedsAnAtAndRetriesUnderTheSameKey) {
    answer("orders/o1/receipt", feature_test::refusal(422, "invalid", "That address bounced."));
    bool closed = false;
    // The order's own email is removed so that the field starts empty and "Send" starts disabled;
    // with it, there would be an address to send to at once.
    auto& host = mount(ReceiptSheet{model, order([](OrderResponse& o) { o.customerEmail.reset(); }),
                                    [&] { closed = true; }, "rk-1"});
    EXPECT_FALSE(host.find(by::button("Send")).enabled());
    host.find(by::placeholder("Their email")).type("ann@example.com");
    host.find(by::button("Send")).tap();
    EXPECT_TRUE(host.has(by::text("That address bounced.")));
    answer(
        "orders/o1/receipt",
        Step::json(
            200,
            R"({"receiptId":"r","channel":"email","status":"sent","url":"https://x.example/r","sentTo":null,"createdAt":"2026-12-08T15:00:00Z"})"));
    answer("orders/o1", Step::json(200, json::encode(order())));
    host.find(by::button("Send")).tap();
    EXPECT_TRUE(closed);
    // The refused try and the retry share the key the sheet was mounted with, so the service can
    // see them as one receipt.
    EXPECT_EQ(keys("orders/o1/receipt"), (std::vector<std::string>{"rk-1", "rk-1"}));
}

// The invoice detail.

TEST_F(SaleDetail, AnInvoiceShowsItsDatesLinesAndTotals) {
    // The values are chosen for their wording: 2500 thousandths at 1000 reads "2.5 × CA$10.00",
    // and a rate of "20" reads "VAT 20%". With nothing paid there is no "Paid" row, and a draft
    // doesn't say "Still owed" although its balance is 3000.
    open(invoice([](InvoiceResponse& i) {
        i.issueDate = "2026-06-05";
        i.dueDate = "2026-07-04";
        i.viewCount = 2;
        i.lines.at(0).qtyMilli = 2500;
        i.lines.at(0).unitPrice = 1000;
        i.taxLines = {{"VAT", 2000, std::string("20"), 500}};
        i.paidTotal = 0;
        i.balance = 3000;
        i.status = InvoiceResponse::Status("draft");
    }));
    auto& host = mount(InvoiceDetailView{model, webPage});
    EXPECT_TRUE(host.has(by::text("Issued Jun 5 \u00B7 due Jul 4 \u00B7 viewed 2 times")));
    EXPECT_TRUE(host.has(by::text("2.5 \u00D7 CA$10.00")));
    EXPECT_TRUE(host.has(by::text("VAT 20%")));
    EXPECT_FALSE(host.has(by::text("Paid")));
    EXPECT_FALSE(host.has(by::text("Still owed"))); // a draft
}

// Sending and reminding each hold a key, renewed only by their own success. The taps go send
// (refused), remind, send, remind. The two sends share a key, since the first failed and the
// reminder's success in between must not renew it. The reminders differ, since the first one went
// through.
TEST_F(SaleDetail, SendReminderAndReceiptKeepAKeyEachUntilTheirOwnSuccess) {
    open(invoice([](InvoiceResponse& i) {
        i.can.send = true;
        i.can.remind = true;
    }));
    auto& host = mount(InvoiceDetailView{model, webPage});
    answer("invoices/i1/send", feature_test::refusal(409, "conflict", "Not now."));
    host.find(by::button("Send by email")).tap();
    EXPECT_TRUE(host.has(by::text("Not now.")));
    // A reminder after the failed send goes under its own key, and succeeds as a reminder.
    answer(
        "invoices/i1/remind",
        Step::json(200, R"({"id":"i1","number":"1","url":"u","smsTo":null,"smsBody":null,"emailed":true})"));
    host.find(by::button("Send a reminder")).tap();
    EXPECT_TRUE(host.has(by::text("Reminder sent.")));
    answer(
        "invoices/i1/send",
        Step::json(200, R"({"id":"i1","number":"1","url":"u","smsTo":null,"smsBody":null,"emailed":true})"));
    host.find(by::button("Send by email")).tap();
    host.find(by::button("Send a reminder")).tap();
    const auto sends = keys("invoices/i1/send");
    const auto reminders = keys("invoices/i1/remind");
    ASSERT_EQ(sends.size(), 2u);
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(sends[0], sends[1]);         // the retry of the failed send
    EXPECT_NE(reminders[0], reminders[1]); // renewed after its success
    EXPECT_NE(reminders[0], sends[0]);
    // Another invoice renews them and clears the notes.
    open(invoice([](InvoiceResponse& i) {
        // A different id is what marks this as another invoice: the note about the last one's
        // reminder must not stay on screen.
        i.id = "i2";
        i.can.send = true;
    }));
    host.settle();
    EXPECT_FALSE(host.has(by::text("Reminder sent.")));
}

TEST_F(SaleDetail, TheInvoiceActionsFollowItsCanFlags) {
    // creditNote, when present, decides whether "Credit note" is shown, and credit counts only
    // when it is absent. So false with credit true hides the button, absent with credit true shows
    // it, and true with credit false shows it.
    const struct {
        std::optional<bool> creditNote;
        bool credit, cancel;
        std::optional<bool> remind, receipt;
        bool creditShown, rowShown;
    } cases[] = {
        {false, true, false, std::nullopt, std::nullopt, false, false},
        {std::nullopt, true, false, true, false, true, true},
        {true, false, true, std::nullopt, true, true, true},
        {std::nullopt, false, true, false, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        model->invoice = invoice([&](InvoiceResponse& i) {
            i.can.creditNote = c.creditNote;
            i.can.credit = c.credit;
            i.can.cancel = c.cancel;
            i.can.remind = c.remind;
            i.can.sendReceipt = c.receipt;
        });
        ui::test::Host host(feature_test::window());
        host.mount(InvoiceDetailView{model, webPage});
        EXPECT_EQ(host.has(by::button("Credit note")), c.creditShown);
        EXPECT_EQ(host.has(by::button("Cancel invoice")), c.cancel);
        // An absent flag counts as no, for the reminder and the receipt alike.
        EXPECT_EQ(host.has(by::button("Send a reminder")), c.remind.value_or(false));
        EXPECT_EQ(host.has(by::button("Email the receipt")), c.receipt.value_or(false));
    }
}

TEST(SalePages, OrderAndInvoicePagesTakeTheirIdAsOnePathSegment) {
    // The slash and the space are escaped so that the id can't split into two segments or break
    // the address.
    EXPECT_EQ(SalesModel::invoicePage("inv/1 2"), "/sales/invoices/inv%2F1%202");
    // Dots aren't normally escaped, but a bare ".." as a segment means one level up and would lead
    // to another page.
    EXPECT_EQ(SalesModel::orderPage(".."), "/sales/orders/%2E%2E");
    EXPECT_EQ(SalesModel::orderPage("o1042"), "/sales/orders/o1042");
}

// The quantity text.

TEST(InvoiceQuantity, WholeUnitsArePlainAndTheRestFollowsTheLocale) {
    // Thousandths in, text out, with at most three decimals. Whole units are written without
    // grouping, so 1234000 is "1234" in both languages, while 1234500 follows the locale:
    // "1,234.5" in English and "1.234,5" in German.
    const struct {
        std::int64_t milli;
        const char* english;
        const char* german;
    } cases[] = {{1000, "1", "1"},
                 {12000, "12", "12"},
                 {0, "0", "0"},
                 {1234000, "1234", "1234"},
                 {1234500, "1,234.5", "1.234,5"},
                 {2500, "2.5", "2,5"},
                 {-1500, "-1.5", "-1,5"},
                 {333, "0.333", "0,333"},
                 {1, "0.001", "0,001"}};
    for (const auto& c : cases) {
        // The locale is passed in, so the result doesn't depend on the machine's settings.
        EXPECT_EQ(InvoiceDetailView::qty(c.milli, text::Locale("en_US")), c.english) << c.milli;
        EXPECT_EQ(InvoiceDetailView::qty(c.milli, text::Locale("de_DE")), c.german) << c.milli;
    }
}

} // namespace
