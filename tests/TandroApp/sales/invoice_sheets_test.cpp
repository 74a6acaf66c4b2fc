/*
 * Drives the payment, credit and payment-link sheets and the narrow sales layout in a test host,
 * then checks what is on screen and what was posted. The fixture sets canned answers by path,
 * mounts a view on its shared model and taps or types through it. Money is held in minor units and
 * quantities in thousandths, so the posted bodies show the conversion from the typed text. Canned
 * answers have to be set before the tap that sends the request. The layout tests rely on the model
 * outliving a host: what is open is kept there, and a new or changed host has to find it again.
 */
#include "TandroApp/sales/invoice_detail_view.hpp"
#include "TandroApp/sales/qr_code.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_lists.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>
#include <zbar.h>

using namespace tandro;
using feature_test::Step;
namespace by = tandro::ui::test::by;

namespace {

// The sheets here work on invoice "i1", answered in the constructor along with the list, so a test
// adds just the answers for the posts it makes.
struct InvoiceSheets : sales_test::Fixture {
    InvoiceSheets() {
        answer("invoices/i1", Step::json(200, json::encode(invoice())));
        answer("invoices", Step::json(200, sales_test::invoicesJSON()));
    }
    // A copy of the demo invoice with three lines chosen for their quantities: 3 units, 2.5 units
    // and 1 unit. The balance of 31000 is set by hand and isn't the sum of the lines (6000 + 2500
    // + 5000 = 13500), so changing a line doesn't move the payment tests.
    static InvoiceResponse invoice() {
        auto i = *SalesDemo::invoice(SalesModel::demoInvoiceId);
        i.id = "i1";
        i.currency = "CAD";
        i.balance = 31000;
        const auto line = [&](std::string id, std::string name, std::int64_t qty, std::int64_t price) {
            // Starts from the demo's first line so that the fields not set below keep real values;
            // at() throws if the demo invoice ever has no lines.
            auto l = i.lines.at(0);
            l.id = std::move(id);
            l.name = std::move(name);
            l.qtyMilli = qty;
            l.unitPrice = price;
            // The quantity is in thousandths, so the product is divided by 1000: 2500 * 1000 /
            // 1000 = 2500, or CA$25.00. Integer division drops a remainder.
            l.amount = qty * price / 1000;
            return l;
        };
        // The three lines are built in full before the assignment replaces i.lines, so each call
        // still copies the demo's own first line.
        i.lines = {line("a", "Repair", 3000, 2000), line("b", "Parts", 2500, 1000),
                   line("c", "Call-out", 1000, 5000)};
        return i;
    }
    // What the service answers to "Review". The version matters most: the sheet sends it back as
    // expectedVersion when the credit is confirmed, so giving each answer its own version shows
    // which preview was used. A problem makes the same 200 answer a refusal.
    static CreditPreviewResponse preview(std::string version,
                                         std::optional<std::string> problem = std::nullopt) {
        CreditPreviewResponse p{};
        p.mode = CreditPreviewResponse::Mode("credit");
        p.version = std::move(version);
        p.currency = "CAD";
        p.lang = CreditPreviewResponse::Lang("en");
        p.summary = "Takes it off what they owe.";
        p.creditNote.number = "CN-0004";
        p.creditNote.title = "Credit note";
        // Fixed whatever amount the test types, so the panel's CA$50.00 comes from this answer and
        // not from the field.
        p.creditNote.total = 5000;
        p.balanceAfter = 26000;
        p.emailTo = std::string("billing@example.com");
        p.problem = std::move(problem);
        return p;
    }
    ui::test::Element primary(ui::test::Host& host, const std::string& sheet) {
        return host.find(by::testId(sheet)).findAll(by::kind(ui::Kind::Button)).back();
    }
};

// The prefilled text has to survive a round trip: the balance is written with the currency's own
// decimals, then read back by minor(). 1000 yen shows as "1000" with no decimals, while 7 Canadian
// cents shows as "0.07". A zero balance shows "0.00", which reads back as no amount at all.
TEST_F(InvoiceSheets, ThePaymentAmountIsPrefilledWithTheDigitsTheFieldReadsBack) {
    const struct {
        const char* currency;
        std::int64_t balance;
        const char* shown;
        const char* method;
    } cases[] = {{"JPY", 1000, "1000", "Bank transfer"},
                 {"CAD", 7, "0.07", "Interac e-Transfer"},
                 {"CAD", 0, "0.00", "Interac e-Transfer"}};
    for (const auto& c : cases) {
        // The model is made again for each case because minor() is given only the text and so
        // needs the currency from the model. The invoice gets the same currency below, or the text
        // written and the text read would follow different decimals.
        model = make("org-1", c.currency);
        auto i = invoice();
        i.currency = c.currency;
        i.balance = c.balance;
        ui::test::Host host(feature_test::window());
        host.mount(RecordPaymentSheet{model, i, [](bool) {}, "pk"});
        EXPECT_EQ(host.find(by::placeholder("Amount")).value(), c.shown);
        // The payment method selected at the start depends on the currency: a bank transfer for
        // JPY, Interac e-Transfer for CAD.
        EXPECT_EQ(host.find(by::kind(ui::Kind::Picker)).selectedOption(), c.method);
        // Untouched, it records the balance exactly.
        EXPECT_EQ(model->minor(c.shown),
                  c.balance > 0 ? std::optional<std::int64_t>(c.balance) : std::nullopt);
    }
}

TEST_F(InvoiceSheets, RecordingClosesAsRecordedAndAFailureKeepsTheSheetAndItsKey) {
    // Optional, to tell "not called yet" from "called with false": after the refusal it must still
    // be empty, and after the success it must hold true.
    std::optional<bool> closed;
    auto& host =
        mount(RecordPaymentSheet{model, invoice(), [&](bool recorded) { closed = recorded; }, "pay-1"});
    // setText replaces the prefilled balance, where type would add to it. 310.01 is 31001 against
    // a balance of 31000, so the sheet reports one cent over and still lets the payment be
    // recorded.
    host.find(by::placeholder("Amount")).setText("310.01");
    EXPECT_TRUE(
        host.has(by::text("That\u2019s CA$0.01 more than they owe. It\u2019s kept as their credit.")));
    host.find(by::placeholder("Reference (optional)")).type(" ");
    answer("invoices/i1/payments", feature_test::refusal(409, "conflict", "Already paid."));
    host.find(by::button("Record CA$310.01")).tap();
    EXPECT_TRUE(host.has(by::text("Already paid.")));
    EXPECT_TRUE(feature_test::saidAbove(host.root(), "Already paid.",
                                        host.find(by::button("Record CA$310.01")))); // above the buttons
    EXPECT_FALSE(closed);
    // The second answer is set only after the refusal has been shown, so the next tap is a retry
    // from the same open sheet.
    answer(
        "invoices/i1/payments",
        Step::json(
            201, R"({"paymentId":"p","receiptNo":"R","status":"paid","balance":0,"overpaid":1,"waived":0})"));
    host.find(by::button("Record CA$310.01")).tap();
    EXPECT_EQ(closed, true);
    // The refused post counts too. Both carry "pay-1", the key given when the sheet was mounted: a
    // retry has to repeat it for the service to be able to tell it from a second payment.
    const auto posts = sent("invoices/i1/payments");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].header("Idempotency-Key"), "pay-1");
    EXPECT_EQ(posts[1].header("Idempotency-Key"), "pay-1");
    EXPECT_EQ(
        *posts[1].body,
        R"({"amount":31001,"method":"etransfer","paidOn":"2026-12-08","reference":" ","sendReceipt":true})");
}

// One pass through the sheet's states, each step starting from what the last one left. type adds
// to the end of a field, so the amount goes from "50" to "500", and the reason from spaces to
// "Moved" and then "Moved!".
TEST_F(InvoiceSheets, TheCreditSheetMovesFromFormToReviewAndBack) {
    bool closed = false;
    // The flag after the invoice chooses between crediting (false) and cancelling (true). "ck" is
    // the key the sheet is given.
    auto& host = mount(CreditSheet{model, invoice(), false, [&] { closed = true; }, "ck"});
    EXPECT_TRUE(host.has(by::text("Credit note for INV-0119")));
    // Form: nothing to credit yet.
    EXPECT_FALSE(host.find(by::button("Review")).enabled());
    host.find(by::placeholder("How much to take off (tax included)")).type("50");
    EXPECT_TRUE(host.find(by::button("Review")).enabled());
    // "Something else" needs words.
    host.findAll(by::kind(ui::Kind::Picker)).at(1).select("Something else");
    EXPECT_FALSE(host.find(by::button("Review")).enabled());
    // Spaces alone don't count as a reason. They stay in the field, and the body at the end shows
    // they are trimmed from the front of the words typed after them.
    host.find(by::placeholder("Say why")).type("   ");
    EXPECT_FALSE(host.find(by::button("Review")).enabled());
    host.find(by::placeholder("Say why")).type("Moved");
    // Review refused: the service's words and "Review" again.
    answer("invoices/i1/credit/preview", Step::json(200, json::encode(preview("v1", "More than is left."))));
    host.find(by::button("Review")).tap();
    // The answer was a 200, so success of the request isn't enough to move on: a preview with a
    // problem shows its words and leaves the form on "Review".
    EXPECT_TRUE(host.has(by::text("More than is left.")));
    EXPECT_TRUE(host.has(by::button("Review")));
    // Review: the panel and the confirm button.
    answer("invoices/i1/credit/preview", Step::json(200, json::encode(preview("v2"))));
    host.find(by::button("Review")).tap();
    // Number and total are read from the preview: CN-0004 and 5000, shown as CA$50.00. The email
    // address in the toggle below comes from it as well.
    EXPECT_TRUE(host.has(by::text("Credit note CN-0004 \u00B7 CA$50.00")));
    EXPECT_TRUE(host.has(by::button("Issue the credit note")));
    EXPECT_TRUE(host.has(by::kind(ui::Kind::Toggle).withLabel("Email it to billing@example.com")));
    // The reason's words keep the preview; the amount drops it.
    host.find(by::placeholder("Say why")).type("!");
    EXPECT_TRUE(host.has(by::button("Issue the credit note")));
    // The field now reads "500", so the preview for 50.00 no longer describes what would be
    // issued. Dropping it forces another review; otherwise the old version could be confirmed with
    // a new amount.
    host.find(by::placeholder("How much to take off (tax included)")).type("0");
    EXPECT_FALSE(host.has(by::testId("credit-review")));
    EXPECT_TRUE(host.has(by::button("Review")));
    // Failed: the problem, then a saved credit closes the sheet.
    answer("invoices/i1/credit/preview", feature_test::refusal(500, "oops", "x"));
    host.find(by::button("Review")).tap();
    // For the 500 the sheet shows the general headline instead of the service's "x". The 409 in
    // the payment test, by contrast, is shown in the service's own words.
    EXPECT_TRUE(feature_test::saidAbove(host.root(), Problem::didntGoThrough().headline,
                                        host.find(by::button("Review")))); // above the buttons
    answer("invoices/i1/credit/preview", Step::json(200, json::encode(preview("v3"))));
    host.find(by::button("Review")).tap();
    answer("invoices/i1/credit-notes", Step::json(201, "{}"));
    host.find(by::button("Issue the credit note")).tap();
    EXPECT_TRUE(closed);
    // 50000 is the "500" in the field at the end, and "v3" is the last preview received. An
    // earlier version here would mean that the sheet confirmed something no longer shown.
    EXPECT_EQ(
        *sent("invoices/i1/credit-notes").at(0).body,
        R"({"amount":50000,"reason":"other","reasonText":"Moved!","notify":true,"expectedVersion":"v3"})");
}

// Two previews overlap and the one asked for first arrives last. If arrival order decided, the
// late answer would replace the newer one and the body would carry "slow".
TEST_F(InvoiceSheets, OnlyTheLatestPreviewLandsSoTheConfirmedOneIsOnScreen) {
    auto& host = mount(CreditSheet{model, invoice(), false, [] {}, "ck"});
    host.find(by::placeholder("How much to take off (tax included)")).type("50");
    // Queued answers go out in the order of the requests, so the first tap gets "slow" and the
    // second "fast". One answer set by path couldn't tell the two apart.
    transport->enqueue(Step::json(200, json::encode(preview("slow"))).after(5));
    transport->enqueue(Step::json(200, json::encode(preview("fast"))).after(1));
    host.find(by::button("Review")).tap();
    EXPECT_TRUE(host.has(by::text("Working it out\u2026")));
    host.find(by::button("Review")).tap(); // stays enabled while a preview runs
    // The first step lets "fast" land; the second goes past the delay of "slow", so the overtaken
    // answer has had its chance to do harm before the credit is confirmed.
    host.advance(rt::secs(2));
    host.advance(rt::secs(5));
    answer("invoices/i1/credit-notes", Step::json(201, "{}"));
    host.find(by::button("Issue the credit note")).tap();
    EXPECT_EQ(*sent("invoices/i1/credit-notes").at(0).body,
              R"({"amount":5000,"reason":"wrong_details","notify":true,"expectedVersion":"fast"})");
}

// Covers the two ways a quantity is chosen. Ticking a line takes all of it, and a stepper then
// moves by whole units between one and the line's quantity. Repair at 3 goes 3, 3 (held at the
// top), 2, 1, 1 (held at the bottom).
TEST_F(InvoiceSheets, TheLinePickerCreditsWholeLinesAndStepsWholeUnits) {
    auto& host = mount(CreditSheet{model, invoice(), false, [] {}, "ck"});
    host.findAll(by::kind(ui::Kind::Picker)).at(0).select("Lines");
    EXPECT_FALSE(host.find(by::button("Review")).enabled());
    // A lambda and not a stored list, so the rows are looked up again after each toggle has
    // redrawn them.
    auto lines = [&] { return host.find(by::testId("credit-lines")).findAll(by::kind(ui::Kind::Toggle)); };
    lines()[0].toggle(); // 3 units
    EXPECT_TRUE(host.has(by::text("3 of 3")));
    auto stepper = host.find(by::label("How many of Repair"));
    stepper.increment();
    EXPECT_TRUE(host.has(by::text("3 of 3"))); // never above the line
    stepper.decrement();
    host.find(by::label("How many of Repair")).decrement();
    EXPECT_TRUE(host.has(by::text("1 of 3")));
    host.find(by::label("How many of Repair")).decrement();
    EXPECT_TRUE(host.has(by::text("1 of 3"))); // never below one
    lines()[1].toggle();                       // 2.5 units: whole, no stepper
    lines()[2].toggle();                       // 1 unit: no stepper
    // Just Repair has a stepper: 2.5 units can't be stepped in whole units without losing the
    // half, and a single unit has nowhere to go.
    EXPECT_EQ(host.count(by::kind(ui::Kind::Stepper)), 1u);
    // Unticking forgets the chosen 1, so ticking again starts from the full 3. The body below
    // depends on it: line "a" is sent as 3000, not 1000.
    lines()[0].toggle();
    lines()[0].toggle(); // back to the whole line
    EXPECT_TRUE(host.has(by::text("3 of 3")));
    answer("invoices/i1/credit/preview", Step::json(200, json::encode(preview("v1"))));
    host.find(by::button("Review")).tap();
    // With lines chosen the body has no amount; it names each line with its quantity in
    // thousandths. Parts goes out as 2500, the fraction kept.
    EXPECT_EQ(
        *sent("invoices/i1/credit/preview").at(0).body,
        R"({"mode":"credit","lines":[{"lineId":"a","qtyMilli":3000},{"lineId":"b","qtyMilli":2500},{"lineId":"c","qtyMilli":1000}]})");
}

// In the demo "Review" is answered on the spot with a note. The empty request list is the real
// check: nothing reached the transport. This sheet is in its cancelling form, which asks for
// nothing before a review.
TEST_F(InvoiceSheets, TheDemoPreviewSaysThereIsNothingToChange) {
    model->showDemo();
    auto& host = mount(CreditSheet{model, invoice(), true, [] {}, "ck"});
    EXPECT_TRUE(host.has(by::text("Cancel INV-0119")));
    EXPECT_TRUE(host.find(by::button("Review")).enabled()); // nothing to fill in to cancel
    host.find(by::button("Review")).tap();
    EXPECT_TRUE(host.has(by::text("The demo has no invoices to change.")));
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(InvoiceSheets, RecordingAPaymentInTheDemoClosesWithTheNote) {
    model->showDemo();
    // The invoice is selected before the view is mounted, so the detail has something to show and
    // its "Record a payment" button is there to tap.
    run(model->selectInvoice(std::string(SalesModel::demoInvoiceId)));
    auto& host = mount(InvoiceDetailView{model, {}});
    host.find(by::button("Record a payment")).tap();
    // The last button in the sheet is the one that records. It is found by position because its
    // label contains the amount.
    host.find(by::testId("record-payment-sheet")).findAll(by::kind(ui::Kind::Button)).back().tap();
    EXPECT_FALSE(host.has(by::testId("record-payment-sheet")));
    EXPECT_TRUE(host.has(by::text("Payment recorded.")));
    EXPECT_TRUE(transport->requests().empty());
}

// The payment link.

std::string scanned(const std::vector<std::uint8_t>& pgm) {
    // A binary PGM: "P5\n<w> <h>\n255\n", then the pixels.
    std::string head(pgm.begin(), pgm.begin() + std::min<std::size_t>(pgm.size(), 32));
    // The format's spaces match the newlines of the header. %n stores how many characters were
    // read but isn't counted in the result, so a good header gives 3. The text was copied into a
    // string first because sscanf needs a terminator, which the pixels don't have.
    int w = 0, h = 0, max = 0, used = 0;
    if (std::sscanf(head.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used) != 3)
        return "";
    // One more character, the newline after 255, stands before the pixels. For "P5\n33 33\n255\n",
    // used is 12 and the pixels start at 13.
    const std::size_t at = static_cast<std::size_t>(used) + 1;
    // zbar wants a few pixels a module: the picture grown eight times.
    const int k = 8;
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(w * k * h * k));
    // Integer division maps each block of 8 by 8 back to one source pixel. In a picture 33 wide, x
    // = 17 and y = 9 give column 2 of row 1, which is pixel 35.
    for (int y = 0; y < h * k; ++y)
        for (int x = 0; x < w * k; ++x)
            grown[static_cast<std::size_t>(y * w * k + x)] =
                pgm[at + static_cast<std::size_t>((y / k) * w + x / k)];
    zbar::ImageScanner scanner;
    // The order matters: ZBAR_NONE applies to every symbology, so this turns them all off before
    // the next line turns QR back on. Swapped, QR would be off too.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Y800 is one grey byte a pixel, as the grown picture holds. The image uses that buffer
    // without copying it, so grown must live until the scan and the reading of the symbols are
    // done.
    zbar::Image frame(static_cast<unsigned>(w * k), static_cast<unsigned>(h * k), "Y800", grown.data(),
                      static_cast<unsigned long>(grown.size()));
    scanner.scan(frame);
    // Returns at the first symbol. When nothing is read the result is empty, so the caller's
    // comparison fails with both values printed.
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol)
        return symbol->get_data();
    return "";
}

// Follows the form until the link can be made, then checks the link in each place it appears: the
// QR code, the copy button and the share menu. The button's label follows the amount, and "-3"
// reads as CA$3.00, so the minus sign is ignored.
TEST_F(InvoiceSheets, APaymentLinkFormTurnsToTheLinkWithItsQRCode) {
    std::vector<std::string> copied;
    ui::test::HostOptions options = feature_test::window();
    options.environment.copyText = [&](const std::string& text) { copied.push_back(text); };
    auto& host = mount(PaymentLinkSheet{model, [] {}, "lk", "Noor Haddad", ""}, options);
    EXPECT_EQ(host.find(by::placeholder("Their name (optional)")).value(), "Noor Haddad");
    EXPECT_FALSE(host.find(by::button("Make link")).enabled());
    host.find(by::placeholder("Amount (CAD)")).type("-3");
    EXPECT_FALSE(host.find(by::button("Make link for CA$3.00")).enabled()); // nothing it is for yet
    // Spaces alone don't say what the payment is for, so the button stays disabled until "Mug"
    // follows. An email without an @ then disables it again.
    host.find(by::placeholder("What it\u2019s for")).type("  ");
    EXPECT_FALSE(host.find(by::button("Make link for CA$3.00")).enabled());
    host.find(by::placeholder("What it\u2019s for")).type("Mug");
    host.find(by::placeholder("Their email (optional: we send it)")).type("noor");
    EXPECT_FALSE(host.find(by::button("Make link for CA$3.00")).enabled());
    host.find(by::placeholder("Their email (optional: we send it)")).type("@Example.com ");
    const std::string url = "https://pay.example.com/r/120?lang=fr";
    // The quotes around the link are in the two raw strings. The link is put in unescaped, so it
    // must not contain a quote or a backslash.
    answer("invoices/request", Step::json(201, R"({"id":"r","number":"120","url":")" + url +
                                                   R"(","smsTo":null,"smsBody":null,"emailed":true})"));
    host.find(by::button("Make link for CA$3.00")).tap();
    EXPECT_TRUE(host.has(by::text("Payment link ready")));
    EXPECT_TRUE(host.has(by::text("We emailed it to noor@Example.com . They can also scan this to pay.")));
    const auto code = host.find(by::testId("payment-link-qr"));
    EXPECT_EQ(code.label(), "QR code for the payment link");
    ASSERT_TRUE(code.props<ui::ImageProps>().bytes);
    // Decodes the picture instead of comparing bytes, so the test holds for whatever version or
    // mask the encoder picks, so long as a scanner reads back the full link with its query.
    EXPECT_EQ(scanned(*code.props<ui::ImageProps>().bytes), url);
    host.find(by::button("Copy link")).tap();
    host.find(by::testId("share-link")).choose({"Copy link"});
    // The link is there twice because both ways of copying ran: the button first, then the entry
    // in the share menu.
    EXPECT_EQ(copied, (std::vector<std::string>{url, url}));
    EXPECT_EQ(sent("invoices/request").at(0).header("Idempotency-Key"), "lk");
}

TEST(QRCodes, EveryModuleIsOnePixel) {
    const auto picture = QRCode::image("https://pay.example.com/r/1");
    ASSERT_TRUE(picture);
    int side = 0, high = 0;
    // Asserted, because both numbers would otherwise stay 0 and the checks below would be about
    // nothing. The temporary string lives until the call ends and gives sscanf its terminator.
    ASSERT_EQ(std::sscanf(std::string(picture->begin(), picture->end()).c_str(), "P5 %d %d", &side, &high),
              2);
    // A version's modules (17 and four a version) and a margin of one on each side, one pixel each.
    EXPECT_EQ(side, high);
    // Takes off the margins and the 17 fixed modules; a multiple of four must remain. Version 1
    // has 21 modules, so a side of 23, and 23 - 2 - 17 = 4.
    EXPECT_EQ((side - 2 - 17) % 4, 0);
    // Keeps this short link at version 6 or below, which is 41 modules and a side of 43.
    EXPECT_LE(side, 2 + 17 + 4 * 6);
}

// The narrow layout.

TEST_F(InvoiceSheets, TheNarrowSalesListOffersThePlacesTheRoleMayOpen) {
    model->showDemo();
    ui::test::HostOptions options = feature_test::window();
    options.environment.layout = ui::LayoutWidth::narrow;
    auto& host =
        mount(SalesView{model, [](const std::string& p) { return "https://app.example.com" + p; }}, options);
    EXPECT_TRUE(host.has(by::testId("sales-phone")));
    EXPECT_TRUE(host.has(by::text("3 to get ready")));
    EXPECT_TRUE(host.has(by::text("1 late")));
    EXPECT_TRUE(host.has(by::text("Recent sales")));
    host.find(by::button("Payment link")).tap();
    EXPECT_TRUE(host.has(by::testId("payment-link-sheet")));
    EXPECT_TRUE(host.dismiss());
    host.find(by::text("Orders")).tap();
    EXPECT_TRUE(host.has(by::testId("orders-phone")));
    EXPECT_TRUE(host.has(by::text("Sam Whitfield")));
    // Takes away the invoices right and the day while the view is mounted. No expectation follows,
    // so this step covers just the redraw itself: the list has to draw with neither of them.
    model->canInvoices = false;
    model->today = std::nullopt;
    host.settle();
}

// The place open in one layout is open in the other: a place pushed here is the wide layout's tab, and the
// tab the wide layout shows is pushed when the window narrows.
TEST_F(InvoiceSheets, TheOpenPlaceSurvivesGoingBetweenTheNarrowAndWideLayouts) {
    model->showDemo();
    ui::test::HostOptions options = feature_test::window();
    options.environment.layout = ui::LayoutWidth::narrow;
    auto& host = mount(SalesView{model, {}}, options);
    // Pushing a place writes the model's tab, and going back sets it to overview again. That
    // shared tab is what lets the two layouts agree on what is open.
    host.find(by::text("Payouts")).tap();
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::payouts);
    EXPECT_TRUE(host.back());
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    for (const auto tab : {SalesModel::Tab::orders, SalesModel::Tab::invoices}) {
        model->tab = tab; // as the wide layout leaves it
        // A new host on the same model stands in for the window narrowing: the view starts with no
        // screens pushed and must push the right one from the tab alone.
        ui::test::Host narrow(options);
        narrow.mount(SalesView{model, {}});
        EXPECT_TRUE(
            narrow.has(by::testId(tab == SalesModel::Tab::orders ? "orders-phone" : "invoices-phone")));
        EXPECT_TRUE(narrow.back());
        EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    }
}

// What is open survives a change of width both ways, from every way in: an order opened from Recent sales or
// from the orders list, in either layout. The end of day is the wide layout's: the narrow reports screen
// starts at the reports each time it is pushed, whatever the wide tab left open.
TEST_F(InvoiceSheets, WhatIsOpenSurvivesWidthRoundTripsFromEveryWayIn) {
    model->showDemo();
    // reports means the reports screen without the end of day inside it, so the two can be told
    // apart even though they share a tab.
    enum class Open { order1074, order1073, endOfDay, reports };
    // A text tapped, the last of its kind within a part when one is named; or a part itself.
    struct Tap {
        const char* within;
        const char* text;
    };
    // Takes the last match because a text can be on the screen more than once: "Reports" is in the
    // day's summary and again in the places row below it.
    const auto tap = [](ui::test::Host& host, const Tap& t) {
        if (!t.text)
            return host.find(by::testId(t.within)).tap();
        (t.within ? host.find(by::testId(t.within)).findAll(by::text(t.text))
                  : host.findAll(by::text(t.text)))
            .back()
            .tap();
    };
    // One way in, and what should be seen after it. thenWide and thenNarrow are filled in just
    // where a layout shows something else; left empty, they fall back to open.
    struct Way {
        const char* name;
        bool narrow;
        std::vector<Tap> taps; // in turn
        Open open;
        // What each layout shows after a change of width, when not what was open.
        std::optional<Open> thenWide{}, thenNarrow{};
    };
    const std::vector<Way> ways{
        {"narrow Recent sales", true, {{nullptr, "Owen Marsh"}}, Open::order1074},
        {"narrow Orders list", true, {{nullptr, "Orders"}, {"orders-phone", "Jonah Reyes"}}, Open::order1073},
        {"wide Recent sales", false, {{nullptr, "#1074"}}, Open::order1074},
        {"wide Orders list",
         false,
         {{"sales-tabs", "Orders"}, {"orders-split", "Jonah Reyes"}},
         Open::order1073},
        {"wide End of day",
         false,
         {{"sales-tabs", "Reports"}, {"end-of-day-link", nullptr}},
         Open::endOfDay,
         {},
         Open::reports},
        {"narrow End of day",
         true,
         {{nullptr, "Reports"}, {"end-of-day-link", nullptr}},
         Open::endOfDay,
         Open::reports,
         Open::reports},
    };
    // The proof differs by layout. A narrow screen is known by its title, a wide one by parts that
    // only it has, such as the split or the way back to the reports. For the reports, the end of
    // day must also be absent.
    const auto shows = [](ui::test::Host& host, bool narrow, Open open) {
        if (open == Open::endOfDay)
            return host.has(by::testId("end-of-day")) &&
                   (narrow ? host.title() == "End of day" : host.has(by::testId("reports-back")));
        if (open == Open::reports)
            return host.has(by::testId("reports")) && !host.has(by::testId("end-of-day")) &&
                   !host.has(by::testId("reports-back")) && (!narrow || host.title() == "Reports");
        const std::string number = open == Open::order1074 ? "Order #1074" : "Order #1073";
        if (!host.has(by::testId("order-detail")))
            return false;
        return narrow ? host.title() == number : host.has(by::testId("orders-split"));
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The model is shared by all the ways, so its tab, order and end-of-day flag are cleared
        // first. Otherwise a way could pass on what the one before it left open.
        model->tab = SalesModel::Tab::overview;
        run(model->selectOrder(std::nullopt));
        model->reports()->showingDay = false;
        ui::test::HostOptions options = feature_test::window({1400, 900});
        options.environment.layout = way.narrow ? ui::LayoutWidth::narrow : ui::LayoutWidth::wide;
        ui::test::Host host(options);
        host.mount(SalesView{model, {}});
        for (const auto& t : way.taps)
            tap(host, t);
        EXPECT_TRUE(shows(host, way.narrow, way.open)) << host.dump();
        // Changes to the other layout and then back. "wide End of day" starts on the end of day,
        // shows the reports when narrow, and shows the end of day again when wide. "narrow End of
        // day" shows the reports in both, since its screen is pushed afresh.
        for (const bool narrow : {!way.narrow, way.narrow}) {
            host.changeEnvironment([narrow](ui::Environment& e) {
                e.layout = narrow ? ui::LayoutWidth::narrow : ui::LayoutWidth::wide;
            });
            // The change has to be drawn before anything is looked for, or the old layout would be
            // checked.
            host.settle();
            const Open now = (narrow ? way.thenNarrow : way.thenWide).value_or(way.open);
            EXPECT_TRUE(shows(host, narrow, now)) << (narrow ? "narrow" : "wide") << "\n" << host.dump();
        }
    }
}

TEST_F(InvoiceSheets, TheNarrowListsSearchFromTheBarAndTheDaysReportsArePushed) {
    model->showDemo();
    ui::test::HostOptions options = feature_test::window();
    options.environment.layout = ui::LayoutWidth::narrow;
    auto& host = mount(SalesView{model, {}}, options);
    // The day's summary and the places row push the same screen; going back from it returns to the list.
    for (const size_t which : {0, 1}) {
        // Index 0 is the day's summary and 1 the places row. Both are on the list again after
        // going back, so the loop can use the same positions.
        host.findAll(by::text("Reports")).at(which).tap();
        EXPECT_TRUE(host.has(by::testId("reports")));
        EXPECT_TRUE(host.back());
        EXPECT_FALSE(host.has(by::testId("reports")));
    }
    host.findAll(by::text("Reports")).at(0).tap();
    EXPECT_TRUE(host.back());
    EXPECT_FALSE(host.has(by::testId("reports"))); // the summary's flag went back to false

    host.find(by::text("Orders")).tap();
    const auto orders = host.find(by::testId("orders-phone"));
    EXPECT_TRUE(orders.has(by::text("Jonah Reyes")));
    ASSERT_NE(orders.modifier<ui::mod::Toolbar>(), nullptr); // the search field is in the bar, not a row
    host.find(by::placeholder("Name or #")).type("Sam");
    // The list is looked up again after typing, so these two checks see the filtered rows. Jonah
    // Reyes was there before the search, which makes his absence mean something.
    EXPECT_TRUE(host.find(by::testId("orders-phone")).has(by::text("Sam Whitfield")));
    EXPECT_FALSE(host.find(by::testId("orders-phone")).has(by::text("Jonah Reyes")));
    EXPECT_TRUE(host.back());

    host.findAll(by::text("Invoices")).back().tap(); // the places row, after the day's summary
    EXPECT_EQ(host.find(by::testId("invoices-phone")).modifier<ui::mod::Toolbar>()->items.size(), 2U);
    host.find(by::placeholder("Search invoices")).type("Ada");
    // The search text is checked in the model, so this shows the field is tied to it, not which
    // rows remain.
    EXPECT_EQ(model->invoiceSearch(), "Ada");
}

// The wide tab's end of day stays the wide tab's: the narrow "Reports" row and the day's summary open the
// reports, and the end of day only from its own link there.
TEST_F(InvoiceSheets, TheNarrowReportsOpenOnTheReportsWhateverTheWideTabLeftOpen) {
    model->showDemo();
    // Stands for a wide tab left on its end of day. The narrow screen must ignore this flag, or
    // "Reports" would open one level too deep.
    model->reports()->showingDay = true;
    ui::test::HostOptions options = feature_test::window();
    options.environment.layout = ui::LayoutWidth::narrow;
    auto& host = mount(SalesView{model, {}}, options);
    for (const size_t which : {0, 1}) {
        host.findAll(by::text("Reports")).at(which).tap();
        EXPECT_TRUE(host.has(by::testId("reports")));
        EXPECT_FALSE(host.has(by::testId("end-of-day")));
        EXPECT_EQ(host.title(), "Reports");
        EXPECT_TRUE(host.back());
    }
    host.findAll(by::text("Reports")).back().tap();
    host.find(by::testId("end-of-day-link")).tap();
    EXPECT_TRUE(host.has(by::testId("end-of-day")));
    EXPECT_EQ(host.title(), "End of day");
}

TEST_F(InvoiceSheets, TheNarrowNotesFollowTheDay) {
    // Built without a host, as the notes are plain functions of the model. The binding keeps its
    // own value, so no parent view is needed.
    SalesPhoneView view{model, {}, ui::Binding<bool>::stored(false)};
    EXPECT_EQ(view.ordersNote(), "Everything people bought");
    EXPECT_EQ(view.invoicesNote(), "Send, remind, get paid");
    model->today = SalesDemo::today();
    // The demo day must have both its orders and its overdue invoices, since each is dereferenced
    // here. With nothing to send or get ready the orders note changes, while the invoices note
    // reads the same as with no day at all.
    model->today.mutate([](auto& day) {
        day->needs.orders->toSend = 0;
        day->needs.orders->toGetReady = 0;
        day->needs.overdueInvoices->count = 0;
    });
    EXPECT_EQ(view.ordersNote(), "All caught up");
    EXPECT_EQ(view.invoicesNote(), "Send, remind, get paid");
}

} // namespace
