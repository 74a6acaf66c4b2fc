/*
 * Runs the sales model's loads and writes against a scripted server and checks both ends: the
 * fields the model publishes and the requests that arrived. A test scripts answers by method and
 * path with reply, refuse or held, runs a model task through finish, outcome or begin, then reads
 * fields with peek and requests with served. An answer has to be scripted before the call that
 * needs it, and scripting a route again changes what the next request gets. Some tests replace the
 * model with make to start from fresh state, while the request log carries on.
 */
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "tests/TandroApp/sales/sales_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::sales_test;
using test::Reply;

namespace {

// The day says Paris and EUR, the report Tokyo and JPY. Both differ from each other and from the
// New York zone the model starts in, so the final zone and currency tell which answer was applied
// last.
TEST_F(SalesLoopback, TheOverviewAppliesTheDayThenTheReportAndKeepsTheLatestOrders) {
    reply("GET /today", 200, todayJSON("Europe/Paris", "EUR"));
    reply("GET /reports/today", 200, reportJSON("Asia/Tokyo", "JPY"));
    reply("GET /orders", 200, ordersJSON({"o1", "o2"}));
    reply("GET /payouts", 200, payoutsJSON());
    reply("GET /payment-links", 200, linksJSON({"pl1"}));
    // Planted so that the nullopt check below proves a good load clears an old problem, not merely
    // that none was ever set.
    model->overviewProblem = Problem::didntGoThrough();
    finish(model->loadOverview());
    EXPECT_TRUE(model->today.peek().has_value());
    EXPECT_EQ(model->report.peek()->total, 128124);
    EXPECT_EQ(ids(model->recent.peek()), (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(model->timeZone.peek().identifier(), "Asia/Tokyo"); // the report's, applied last
    EXPECT_EQ(model->currency.peek(), "JPY");
    EXPECT_EQ(model->overviewProblem.peek(), std::nullopt);
    EXPECT_TRUE(model->overviewLoaded.peek());
    EXPECT_FALSE(model->overviewLoading.peek());
    EXPECT_TRUE(model->payouts.peek().has_value());
    EXPECT_EQ(model->links.peek().size(), 1u);
    // The report is asked in the zone the model held when it started; the orders are the latest 8.
    EXPECT_EQ(queryOf(served("reports/today").at(0)), "channel=all&tz=America%2FNew_York");
    EXPECT_EQ(queryOf(served("orders").at(0)), "limit=8&status=all");
    EXPECT_EQ(served("today").at(0).header("X-Korvanel-Org"), "org-1");
    // The links load once; the payouts every time.
    finish(model->loadOverview());
    // The scripted answers still stand for the second load, so a count that stays at 1 means the
    // model did not ask again.
    EXPECT_EQ(served("payment-links").size(), 1u);
    EXPECT_EQ(served("payouts").size(), 2u);
}

// A report that answers 501 or 403 counts as a report this business or role doesn't have: the
// field stays empty and no problem is raised. Forbidden orders turn canOrders off instead of
// raising one.
TEST_F(SalesLoopback, AnUnavailableOrForbiddenReportIsNotAProblemAndForbiddenOrdersCloseTheTab) {
    for (const bool unavailable : {true, false}) {
        // Needed in each turn, because the first turn leaves canOrders false and the second turn's
        // check would then pass on that leftover.
        model = make("org-1");
        // The report fails as well, so nothing later overwrites the zone or currency. The New York
        // and CAD read below therefore show that unusable values from the day leave the earlier
        // ones in place.
        reply("GET /today", 200, todayJSON("not/a-zone", ""));
        if (unavailable)
            reply("GET /reports/today", 501, "");
        else
            refuse("GET /reports/today", 403, "forbidden");
        refuse("GET /orders", 403, "forbidden");
        reply("GET /payouts", 200, payoutsJSON());
        reply("GET /payment-links", 200, linksJSON({}));
        finish(model->loadOverview());
        EXPECT_EQ(model->overviewProblem.peek(), std::nullopt) << unavailable;
        EXPECT_FALSE(model->report.peek().has_value());
        EXPECT_FALSE(model->canOrders.peek());
        EXPECT_TRUE(model->recent.peek().empty());
        EXPECT_EQ(model->timeZone.peek().identifier(), "America/New_York"); // no zone by that name
        EXPECT_EQ(model->currency.peek(), "CAD");                           // an empty currency
    }
}

// A failed day neither stops the report from being applied nor is wiped out by its success: the
// currency becomes CHF while the day's problem stays.
TEST_F(SalesLoopback, TheFirstFailureInOrderIsTheOverviewsProblem) {
    reply("GET /today", 500, "");
    reply("GET /reports/today", 200, reportJSON("Europe/Zurich", "CHF"));
    reply("GET /orders", 500, "");
    reply("GET /payouts", 403, R"({"error":{"code":"forbidden","message":"No."}})");
    reply("GET /payment-links", 500, "");
    // Chosen beforehand so that losing the payouts right has a tab to leave; the model must fall
    // back to the overview.
    model->tab = SalesModel::Tab::payouts;
    finish(model->loadOverview());
    EXPECT_EQ(model->overviewProblem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->currency.peek(), "CHF");
    // The side loads keep theirs: forbidden payouts leave the tab, the links show their own problem.
    EXPECT_FALSE(model->canPayouts.peek());
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    EXPECT_EQ(model->linksProblem.peek(), Problem::didntGoThrough());
    // Loaded means the load has ended, not that it succeeded, so it is true beside a problem.
    EXPECT_TRUE(model->linksLoaded.peek());
}

// With no business, or with demo data shown, there is nobody to ask. The loaded flags must still
// be set, because views such as TodaySoFar show a loading line until they are.
TEST_F(SalesLoopback, WithoutABusinessOrInDemoTheLoadsOnlyMarkThemselvesLoaded) {
    model = make(std::nullopt);
    finish(model->loadOverview());
    finish(model->loadOrders());
    finish(model->loadInvoices());
    finish(model->loadPayouts());
    finish(model->loadLinks(false));
    EXPECT_TRUE(model->overviewLoaded.peek() && model->ordersLoaded.peek() && model->invoicesLoaded.peek() &&
                model->payoutsLoaded.peek() && model->linksLoaded.peek());
    EXPECT_FALSE(model->overviewLoading.peek());
    model = make("org-1");
    model->showDemo();
    finish(model->loadOverview());
    finish(model->loadOrders());
    // One count at the end covers both halves, the model without a business and the demo one.
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(SalesLoopback, AnOrderAnswerForAFilterNoLongerChosenIsDroppedButEndsTheLoading) {
    // The answer stays back until open is called, which lets the test choose the order of arrival.
    auto first = held("GET /orders", 200, ordersJSON({"o1"}));
    begin(model->loadOrders()); // "To do"
    // The first request must have reached the server before anything changes. Otherwise the second
    // load could take the held answer, or the first could be built with the new filter.
    pumpUntil([&] { return server->requestCount() == 1; });
    reply("GET /orders", 200, ordersJSON({"o2", "o3"}, "c2"));
    model->orderFilter = SalesModel::OrderFilter::all;
    begin(model->loadOrders());
    // Counts begun tasks that haven't ended. One left means the second load is done while the held
    // one is still out.
    pumpUntil([&] { return running == 1; });
    EXPECT_EQ(ids(model->orders.peek()), (std::vector<std::string>{"o2", "o3"}));
    first->open();
    settleAll();
    EXPECT_EQ(ids(model->orders.peek()), (std::vector<std::string>{"o2", "o3"}));
    // The last answer to arrive was the dropped one, and loading must still end; a drop that
    // returned too early would leave it true for good.
    EXPECT_FALSE(model->ordersLoading.peek());
    EXPECT_EQ(queryOf(served("orders").at(0)), "limit=50&status=todo");
    EXPECT_EQ(queryOf(served("orders").at(1)), "limit=50&status=all");
}

// A page is compared with the orders shown before it, not with itself. With o1 and o2 shown, a
// page of o2, o3, o3 loses o2 and keeps both o3, giving o1, o2, o3, o3.
TEST_F(SalesLoopback, MoreOrdersAddOnlyOrdersNotShownYetAndTheLastPageEndsPaging) {
    reply("GET /orders", 200, ordersJSON({"o1", "o2"}, "c2"));
    model->orderFilter = SalesModel::OrderFilter::online;
    finish(model->loadOrders());
    // No cursor is given here, which marks the last page and empties ordersNext.
    reply("GET /orders", 200, ordersJSON({"o2", "o3", "o3"}));
    finish(model->loadMoreOrders());
    EXPECT_EQ(ids(model->orders.peek()), (std::vector<std::string>{"o1", "o2", "o3", "o3"}));
    EXPECT_EQ(model->ordersNext.peek(), std::nullopt);
    // Online is a channel, not a status, so status stays "all" and the channel goes along on later
    // pages too. The cursor is the one the first page handed back.
    EXPECT_EQ(queryOf(served("orders").at(1)), "channel=online&cursor=c2&limit=50&status=all");
    // With no next cursor the call ends without a request, so the count stays at 2.
    finish(model->loadMoreOrders());
    EXPECT_EQ(served("orders").size(), 2u);
}

TEST_F(SalesLoopback, AForbiddenListClosesItsTabAndOtherFailuresKeepTheList) {
    refuse("GET /orders", 403, "forbidden");
    refuse("GET /invoices", 403, "forbidden");
    finish(model->loadOrders());
    finish(model->loadInvoices());
    EXPECT_FALSE(model->canOrders.peek());
    EXPECT_FALSE(model->canInvoices.peek());
    // A refusal ends the load without a problem to show: the tab goes away instead.
    EXPECT_TRUE(model->ordersLoaded.peek() && model->invoicesLoaded.peek());
    EXPECT_EQ(model->ordersProblem.peek(), std::nullopt);
    EXPECT_EQ(model->invoicesProblem.peek(), std::nullopt);

    // Starts over because the refusals above have switched off the old model's rights.
    model = make("org-1");
    reply("GET /invoices", 200, invoicesJSON("CHF"));
    // The search is trimmed but keeps its capital letter, and the late filter goes out under the
    // server's word: "  Harbour  " becomes q=Harbour beside tab=overdue.
    model->invoiceSearch = "  Harbour  ";
    model->invoiceFilter = SalesModel::InvoiceFilter::late;
    finish(model->loadInvoices());
    // Takes over for the next request. The first load has already finished, so its five invoices
    // are in place when the failure comes.
    reply("GET /invoices", 500, "");
    EXPECT_EQ(model->currency.peek(), "CHF");
    EXPECT_EQ(queryOf(served("invoices").back()), "kind=invoice&limit=50&q=Harbour&tab=overdue");
    finish(model->loadInvoices());
    EXPECT_EQ(model->invoicesProblem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->invoices.peek()->invoices.size(), 5u);
}

// The search works on the orders the model already holds; no answer is scripted because none is
// needed.
TEST_F(SalesLoopback, ShownOrdersSearchesNamesNumbersAndSummaries) {
    auto all = SalesDemo::orders();
    model->orders = rt::shareEach(all);
    // Trimmed to "#10", which matches all nine orders. Numbers are therefore searched with their
    // "#" in front, as they are shown to the person.
    model->orderSearch = "  #10 ";
    EXPECT_EQ(model->shownOrders().size(), 9u);
    // Letter case is ignored in the term and in the text: "PACKAGES" finds o1042 and "jONAH" finds
    // o1073.
    model->orderSearch = "PACKAGES";
    EXPECT_EQ(ids(model->shownOrders()), (std::vector<std::string>{"o1042"}));
    model->orderSearch = "jONAH";
    EXPECT_EQ(ids(model->shownOrders()), (std::vector<std::string>{"o1073"}));
    // An absent name must not hide the order; its number still matches.
    model->orderSearch = "1072"; // no customer name
    EXPECT_EQ(ids(model->shownOrders()), (std::vector<std::string>{"o1072"}));
    // Only spaces trims down to nothing, which means no filter rather than no match.
    model->orderSearch = "   ";
    EXPECT_EQ(model->shownOrders().size(), 9u);
}

TEST_F(SalesLoopback, AForbiddenPayoutsOrLinksLoadLeavesItsTab) {
    refuse("GET /payment-links", 403, "forbidden");
    model->tab = SalesModel::Tab::links;
    finish(model->loadLinks(false));
    EXPECT_FALSE(model->canLinks.peek());
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    EXPECT_EQ(model->linksProblem.peek(), std::nullopt);

    // Goes on with the same model. Losing the links right has left the payouts right alone, so
    // this tab can still be chosen and then closed.
    reply("GET /payouts", 403, R"({"error":{"code":"forbidden","message":"No."}})");
    model->tab = SalesModel::Tab::payouts;
    finish(model->loadPayouts());
    EXPECT_FALSE(model->canPayouts.peek());
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    EXPECT_TRUE(model->payoutsLoaded.peek());
}

// The argument tells a first page (false) from going on (true). The second page repeats b, which
// is dropped, so a, b and then b, c become a, b, c.
TEST_F(SalesLoopback, LinksPageOnWithoutRepeats) {
    reply("GET /payment-links", 200, linksJSON({"a", "b"}, "n1"));
    finish(model->loadLinks(false));
    reply("GET /payment-links", 200, linksJSON({"b", "c"}));
    finish(model->loadLinks(true));
    // Stops the test when the size is wrong, since the next line reads the third element.
    ASSERT_EQ(model->links.peek().size(), 3u);
    EXPECT_EQ(model->links.peek()[2].id, "c");
    EXPECT_EQ(queryOf(served("payment-links").at(1)), "cursor=n1&limit=50");
    finish(model->loadLinks(true)); // no next page
    EXPECT_EQ(served("payment-links").size(), 2u);
}

// Order A is asked first but answered last, after B has been chosen and shown. The late answer has
// to be thrown away.
TEST_F(SalesLoopback, AnOpenedOrderShowsOnlyWhileItIsStillTheOneChosen) {
    // The answers carry the ids o1042 and o1073, unlike the A and B that were asked for, so the
    // checks can tell whose answer is shown.
    auto a = held("GET /orders/A", 200, json::encode(*SalesDemo::order("o1042")));
    reply("GET /orders/B", 200, json::encode(*SalesDemo::order("o1073")));
    begin(model->selectOrder("A"));
    pumpUntil([&] { return server->requestCount() == 1; });
    begin(model->selectOrder("B"));
    pumpUntil([&] { return running == 1; });
    a->open();
    settleAll();
    EXPECT_EQ(model->order.peek()->id, "o1073");
    EXPECT_EQ(model->selectedOrderId.peek(), "B");
}

// A refund runs in steps: ask the owner to confirm, post once, then read the order and the order
// list again so both show the new state.
TEST_F(SalesLoopback, ARefundAsksTheOwnerSendsOnceWithTheKeyAndReadsTheOrderAgain) {
    reply("POST /orders/o1/refund", 200,
          R"({"refund":{"id":"r1","amount":500,"status":"succeeded","createdAt":"2026-12-08T15:00:00Z"}})");
    reply("GET /orders/o1", 200, json::encode(*SalesDemo::order("o1042")));
    reply("GET /orders", 200, ordersJSON({"o1"}));
    // The reason holds only white space, so it is trimmed away and the body below has no reason
    // field at all.
    const auto problem = outcome(model->refund("o1", 500, " \n ", "key-1"));
    EXPECT_EQ(problem, std::nullopt);
    // 500 is in minor units and is asked about as CA$5.00, so the owner confirms the amount that
    // is really sent.
    EXPECT_EQ(confirm->asked, (std::vector<std::string>{"refund CA$5.00"}));
    const auto posts = served("orders/o1/refund");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, R"({"amount":500})");
    EXPECT_EQ(posts[0].header("Idempotency-Key"), "key-1");
    // Matches the exact path, so the post to orders/o1/refund isn't counted here.
    EXPECT_EQ(served("orders/o1").size(), 1u);
    EXPECT_EQ(served("orders").size(), 1u);
    EXPECT_TRUE(model->order.peek().has_value());
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SalesLoopback, ARefundRefusedByTheOwnerOrTheRoleSaysWhy) {
    // An amount of zero ends quietly before the owner is asked, with no problem and no request.
    EXPECT_EQ(outcome(model->refund("o1", 0, "", "k")), std::nullopt);
    EXPECT_TRUE(confirm->asked.empty());
    // A declined confirmation stops the refund before anything is sent, which the request count of
    // 0 proves.
    confirm->answer = false;
    EXPECT_EQ(
        outcome(model->refund("o1", 500, "", "k")),
        (Problem{"Not refunded.", "Confirm it\u2019s you to give money back.", Problem::Tone::attention}));
    EXPECT_EQ(server->requestCount(), 0u);
    confirm->answer = true;
    // Refunds have their own words for a forbidden role, not the general ones listed in the failed
    // writes test below.
    refuse("POST /orders/o1/refund", 403, "forbidden");
    EXPECT_EQ(outcome(model->refund("o1", 500, "damaged", "k")),
              (Problem{"Only the owner can give refunds.", "Ask them to do it, or to change your role.",
                       Problem::Tone::attention}));
    EXPECT_EQ(served("orders/o1/refund").at(0).body, R"({"amount":500,"reason":"damaged"})");
    // A conflict shows the server's own message as the title, with nothing beneath it.
    refuse("POST /orders/o1/refund", 409, "conflict", "Already refunded.");
    EXPECT_EQ(outcome(model->refund("o1", 500, "", "k")),
              (Problem{"Already refunded.", "", Problem::Tone::attention}));
    // Must be false after refusals too, or the next write would find the model still busy.
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SalesLoopback, TheReceiptGoesToTheTrimmedLowercasedAddressInThePersonsLanguage) {
    reply("POST /orders/o1/receipt", 200,
          R"({"receiptId":"r","channel":"email","status":"sent","url":"https://x.example/r","sentTo":null,)"
          R"("createdAt":"2026-12-08T15:00:00Z"})");
    reply("GET /orders/o1", 200, json::encode(*SalesDemo::order("o1042")));
    // Spaces and tabs are cut from both ends and letters lowered before sending. Afterwards the
    // order is read again but, unlike after a refund, the list is not.
    EXPECT_EQ(outcome(model->sendReceipt("o1", " \tAnn@Example.COM  ", "rk")), std::nullopt);
    const auto post = served("orders/o1/receipt").at(0);
    EXPECT_EQ(post.body, R"({"channel":"email","lang":"fr","email":"ann@example.com"})");
    EXPECT_EQ(post.header("Idempotency-Key"), "rk");
    EXPECT_EQ(served("orders").size(), 0u); // the list is not read again
}

TEST_F(SalesLoopback, FailedWritesAreWordedByTheSharedRule) {
    // For 409 and 422 the server's message is the title, with tone attention or bad. An empty
    // message falls back to the general problem, as 500 does. A 403 ignores the message ("Nope.")
    // and speaks of the role instead.
    const struct {
        int status;
        std::string body;
        Problem words;
    } cases[] = {
        {409,
         R"({"error":{"code":"conflict","message":"Sent already."}})",
         {"Sent already.", "", Problem::Tone::attention}},
        {422,
         R"({"error":{"code":"invalid","message":"No e-mail."}})",
         {"No e-mail.", "", Problem::Tone::bad}},
        {422, R"({"error":{"code":"invalid","message":""}})", Problem::didntGoThrough()},
        {403,
         R"({"error":{"code":"forbidden","message":"Nope."}})",
         {"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}},
        {500, "", Problem::didntGoThrough()},
    };
    for (const auto& c : cases) {
        // Scripted anew in each turn for the same route, so the newest answer has to be the one
        // given.
        reply("POST /invoices/i1/send", c.status, c.body);
        EXPECT_EQ(outcome(model->send("i1", "k")), c.words) << c.body;
    }
}

TEST_F(SalesLoopback, InvoiceWritesReadTheInvoiceAndListAgainAndSendNothingInTheDemo) {
    reply("POST /invoices/i1/remind", 200,
          R"({"id":"i1","number":"1","url":"u","smsTo":null,"smsBody":null,"emailed":true})");
    // The answer carries i119 although i1 was asked for, so the id check below shows that the
    // invoice really came from this read.
    reply("GET /invoices/i1", 200, json::encode(*SalesDemo::invoice("i119")));
    reply("GET /invoices", 200, invoicesJSON());
    EXPECT_EQ(outcome(model->remind("i1", "rem-1")), std::nullopt);
    EXPECT_EQ(served("invoices/i1/remind").at(0).body, R"({"via":["email"]})");
    EXPECT_EQ(served("invoices/i1/remind").at(0).header("Idempotency-Key"), "rem-1");
    EXPECT_EQ(model->invoice.peek()->id, "i119");
    EXPECT_EQ(served("invoices").size(), 1u);

    model = make("org-1");
    model->showDemo();
    // The log still holds the first half's requests, so the demo half is measured against this
    // count instead of zero.
    const auto before = server->requestCount();
    // In the demo these writes report success and send nothing.
    EXPECT_EQ(outcome(model->send("i122", "k")), std::nullopt);
    EXPECT_EQ(outcome(model->remind("i119", "k")), std::nullopt);
    EXPECT_EQ(outcome(model->sendInvoiceReceipt("i118", "k")), std::nullopt);
    EXPECT_EQ(server->requestCount(), before);
}

TEST_F(SalesLoopback, AWebLinkOrPaymentLinkIsAPageOnlyWhenItIsAnAbsoluteWebAddress) {
    reply("POST /invoices/i1/web-link", 200, R"({"url":"/pay/x","expiresAt":"2026-12-09T00:00:00Z"})");
    // The result is either a page or a Problem. std::get throws when the other one is held, so a
    // page made from "/pay/x" would fail here.
    const auto link = outcome(model->webLink("i1", InvoiceWebLinkBody::Action::credit));
    EXPECT_EQ(std::get<Problem>(link), Problem::didntGoThrough());
    EXPECT_EQ(served("invoices/i1/web-link").at(0).body, R"({"action":"credit"})");
    // Asking for a web link carries no key, unlike the refund, receipt and reminder requests
    // above.
    EXPECT_FALSE(served("invoices/i1/web-link").at(0).hasHeader("Idempotency-Key"));

    reply("POST /invoices/request", 201,
          R"({"id":"r","number":"119","url":"/pay/x","smsTo":null,"smsBody":null,"emailed":false})");
    const auto made = outcome(model->paymentLink(1250, "Mugs", "", "", "pk"));
    EXPECT_EQ(std::get<Problem>(made), Problem::didntGoThrough());
    // The server answered 201, yet its relative address makes the call end in a problem, and the
    // list is not read again.
    EXPECT_EQ(served("invoices").size(), 0u);
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SalesLoopback, APaymentLinkNamesItsCustomerAndChoosesHowItGoesOut) {
    // With neither name nor e-mail there is no customer and the link is handed over by hand. An
    // e-mail sends it by "email" and stands in for a blank name. A name alone still goes by
    // "link".
    const struct {
        const char *name, *email, *body;
    } cases[] = {
        {"", "  ", R"({"amount":1250,"description":"Mugs","via":"link","lang":"fr"})"},
        {" ", " Ann@Example.com ",
         R"({"amount":1250,"description":"Mugs","customer":{"name":"ann@example.com","email":"ann@example.com"},"via":"email","lang":"fr"})"},
        {" Ann Lee\t", "",
         R"({"amount":1250,"description":"Mugs","customer":{"name":"Ann Lee"},"via":"link","lang":"fr"})"},
    };
    // The emailed flag is true for all three cases, also those sent with via "link", so the
    // result's flag comes from the answer, not from the request.
    reply(
        "POST /invoices/request", 201,
        R"({"id":"r","number":"119","url":"https://pay.example.com/119","smsTo":null,"smsBody":null,"emailed":true})");
    reply("GET /invoices", 200, invoicesJSON());
    std::size_t n = 0;
    for (const auto& c : cases) {
        const auto made = outcome(model->paymentLink(1250, " Mugs\n", c.name, c.email, "pk"));
        EXPECT_EQ(std::get<SalesModel::PaymentLink>(made),
                  (SalesModel::PaymentLink{"119", "https://pay.example.com/119", true}));
        // Earlier posts stay in the log in order, so the running index picks the one made in this
        // turn.
        const auto post = served("invoices/request").at(n++);
        EXPECT_EQ(post.body, c.body);
        EXPECT_EQ(post.header("Idempotency-Key"), "pk");
    }
    // One read of the list for each link made.
    EXPECT_EQ(served("invoices").size(), 3u);
}

} // namespace
