/*
 * Takes eight write sheets through one script: make the sheet, fill it in, press its main button,
 * have the call refused, and check where the words appear. A row holds what differs between
 * sheets, the fixture supplies models and answers, and a single loop drives them all. The order
 * matters: the refusal is set up before the press and comes a second late, so that the time
 * between press and failure can be looked at too.
 */
#include "TandroApp/bookings/booking_sheets.hpp"
#include "TandroApp/bookings/new_booking_sheet.hpp"
#include "TandroApp/customers/add_customer_sheet.hpp"
#include "TandroApp/products/stock_sheets.hpp"
#include "TandroApp/sales/invoice_detail_view.hpp"
#include "TandroApp/sales/order_detail_view.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "tests/TandroApp/bookings/bookings_feature.hpp"
#include "tests/TandroApp/customers/customers_feature.hpp"
#include "tests/TandroApp/products/products_feature.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"
#include "ui/test/host.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every write sheet says what its action came to above its buttons, in room taken from the press: the
// room is there while the call is out, and the failure comes in it.

using namespace tandro;
using feature_test::Step;
namespace by = tandro::ui::test::by;

namespace {

struct SheetNotes : sales_test::Fixture {
    /// The bookings' day: Thursday 1 October 2026, 13:00 in London.
    WallTime bookingsDay = bookings_test::at("2026-10-01T12:00:00Z");
    std::shared_ptr<platform::FakeImageCodec> codec = std::make_shared<platform::FakeImageCodec>();

    // The answers are set before the model loads. The only free slot, 15:00 UTC, is 16:00 in
    // London, which is still on summer time on 1 October; that is the "4:00 PM" button the rows
    // tap.
    std::shared_ptr<BookingsModel> bookings() {
        answer("booking-types",
               Step::json(200, bookings_test::typesJSON({bookings_test::typeJSON("s1", "Fit")})));
        answer("bookings/slots",
               Step::json(200, bookings_test::slotsJSON({"2026-10-01T15:00:00Z"}, "Europe/London")));
        // The model gets the address of the fixture's day, which lives as long as the test. A
        // local variable would be gone once this method returns.
        auto m = bookings_test::modelAt(client, std::string("org-1"), "Europe/London", &bookingsDay);
        run(m->load());
        return m;
    }
};

// The steps are functions because they need things that exist only when the loop reaches the row:
// the fixture for its models, and the host with the mounted sheet.
struct Row {
    const char* sheet;
    /// Answers what the sheet reads, makes it, and gives its primary button's title once filled in.
    std::function<ui::Node(SheetNotes&)> make;
    /// What the person types and picks before pressing.
    std::function<void(ui::test::Host&)> fill;
    const char* press;
    /// The failing call, answered a second later.
    const char* path;
    Step failure;
    const char* words;
};

TEST_F(SheetNotes, EverySheetSaysItsFailureAboveItsButtonsInRoomTakenAtThePress) {
    // Every refusal is a 409. Rows that pass words expect to see just those; rows that pass none
    // expect the sheet's own, such as "That time was just taken." for a move.
    const auto refused = [](const char* words) { return feature_test::refusal(409, "conflict", words); };
    const std::vector<Row> rows{
        {"Stock",
         [](SheetNotes& f) {
             auto m = std::make_shared<ProductsModel>(f.client, std::string("org-1"), "CAD");
             m->images = f.codec;
             ProductsModel::Size size{"v1", "p9", "Tee", "Red", std::nullopt, 2000, true, 8, std::nullopt};
             return ui::Node(StockSheet{m, size, [] {}});
         },
         [](ui::test::Host& host) { host.find(by::placeholder("On the shelf")).setText("5"); }, "Save",
         "products/p9/stock", refused("The count changed."), "The count changed."},
        {"Refund",
         [](SheetNotes& f) {
             // The demo order gets its own id, because the path of the failing call contains it.
             // Of 10000, 2500 is already refunded, which leaves 7500: the CA$75.00 in the button's
             // title.
             auto order = *SalesDemo::order(SalesModel::demoOrderId);
             order.id = "o1";
             order.total = 10000;
             order.refundedTotal = 2500;
             return ui::Node(RefundSheet{f.model, order, [] {}, "rk"});
         },
         [](ui::test::Host&) {}, "Refund CA$75.00", "orders/o1/refund", refused("Already refunded."),
         "Already refunded."},
        {"Add a customer",
         [](SheetNotes& f) {
             auto m = std::make_shared<CustomersModel>(f.client, std::string("org-1"), "CAD", f.ledger);
             return ui::Node(AddCustomerSheet{m, [] {}});
         },
         [](ui::test::Host& host) {
             host.find(by::placeholder("Name")).setText("Ann");
             host.find(by::placeholder("Email")).setText("ann@shop.example");
         },
         "Add", "customers", refused("That email is taken."), "That email is taken."},
        {"Payment link",
         [](SheetNotes& f) {
             return ui::Node(PaymentLinkSheet{f.model, [] {}, "lk", "", ""});
         },
         [](ui::test::Host& host) {
             // A typed "3" means three dollars, not three cents, so the title reads CA$3.00. The
             // sheet was made with both texts empty.
             host.find(by::placeholder("Amount (CAD)")).type("3");
             host.find(by::placeholder("What it\u2019s for")).type("Mug");
         },
         "Make link for CA$3.00", "invoices/request", refused("No links today."), "No links today."},
        {"Record a payment",
         [](SheetNotes& f) {
             // The balance of 31000 gives the CA$310.00 in the title, and the id goes into the
             // path. No filling in is needed, as the sheet opens with the whole balance.
             auto invoice = *SalesDemo::invoice(SalesModel::demoInvoiceId);
             invoice.id = "i1";
             invoice.currency = "CAD";
             invoice.balance = 31000;
             return ui::Node(RecordPaymentSheet{f.model, invoice, [](bool) {}, "pk"});
         },
         [](ui::test::Host&) {}, "Record CA$310.00", "invoices/i1/payments", refused("Already paid."),
         "Already paid."},
        {"Move",
         [](SheetNotes& f) {
             return ui::Node(MoveBookingSheet{f.bookings(), bookings_test::detailOf("b1"), [] {}});
         },
         [](ui::test::Host& host) { host.find(by::button("4:00\u202fPM")).tap(); }, "Move to 4:00\u202fPM",
         "bookings/b1/reschedule", refused(""), "That time was just taken."},
        {"Cancel booking",
         [](SheetNotes& f) {
             return ui::Node(CancelBookingSheet{f.bookings(), bookings_test::detailOf("b1"), [] {}});
         },
         [](ui::test::Host&) {}, "Cancel booking", "bookings/b1/cancel", refused(""),
         "That can\u2019t be done now."},
        {"New booking",
         [](SheetNotes& f) {
             return ui::Node(NewBookingSheet{f.bookings(), std::nullopt, [] {}});
         },
         [](ui::test::Host& host) {
             // The time has a narrow no-break space (U+202F) before "PM", here and in the button
             // to press; an ordinary space would not match.
             host.find(by::button("4:00\u202fPM")).tap();
             host.find(by::placeholder("Customer\u2019s name")).setText("Ann Lee");
             host.find(by::placeholder("Their email")).setText("ann@example.com");
         },
         "Book 4:00\u202fPM", "bookings", refused(""), "That time was just taken."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sheet);
        // Each row gets a host of its own, so no sheet is looked up among the remains of the one
        // before. The fixture, and the answers it holds, is shared by all rows.
        ui::test::Host host(feature_test::window());
        host.mount(row.make(*this));
        host.settle();
        row.fill(host);
        ASSERT_FALSE(host.has(by::testId("outcome-room"))) << "no room before the press";
        // Set before the tap, so that the call finds it. The delay of one second keeps the call
        // out during the checks that follow the press.
        answer(row.path, Step(row.failure).after(1));
        host.find(by::button(row.press)).tap();
        // From the press: the room, above the buttons, while the call is out.
        ASSERT_TRUE(host.has(by::testId("outcome-room")));
        // The last button found is the one that leaves the sheet without acting; the room has to
        // be drawn before it.
        const auto cancelOrKeep = host.findAll(by::kind(ui::Kind::Button));
        EXPECT_TRUE(feature_test::drawnBefore(host.find(by::testId("outcome-room")), cancelOrKeep.back()));
        // Two seconds take the clock past the answer, which is due after one.
        host.advance(rt::secs(2));
        host.settle();
        // The failure, in that room.
        ASSERT_TRUE(host.find(by::testId("outcome-room")).has(by::textContaining(row.words)));
        // The button is looked up again by the same title, so after a refusal the sheet must still
        // be open, with what was filled in still there to be sent again.
        EXPECT_TRUE(feature_test::saidAbove(host.root(), row.words, host.find(by::button(row.press))));
    }
}

} // namespace
