#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/me/me_test_support.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace tandro;
using test::LoopbackServer;
using test::Reply;

namespace {

/// Records every confirmation prompt and answers as told.
struct AskedConfirm final : MoneyConfirming {
    bool answer = true;
    std::vector<std::string> asked;
    rt::Task<bool> confirm(std::string reason) override {
        asked.push_back(std::move(reason));
        co_return answer;
    }
};

// The sales model over the real client edge: libcurl against a server on 127.0.0.1, each path with its own
// reply; a reply can be held back until the test lets it go.
struct SalesLoopback : ::testing::Test {
    rt::test::World world;
    LoopbackServer server;
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration(server.url(), "ua"),
        std::make_shared<MemoryTokenStore>(me_test::session, "dev-1"), makeCurlTransport(),
        [](double s) { return me_test::noPause(s); }, [](double) { return 0.0; },
        [] { return std::vector<std::string>{"en-US"}; });
    std::shared_ptr<AskedConfirm> confirm = std::make_shared<AskedConfirm>();
    std::shared_ptr<SalesModel> model = make("org-1");

    std::mutex mutex;
    std::map<std::string, std::vector<Reply>> replies; // by "METHOD path", taken in turn, the last kept

    std::shared_ptr<SalesModel> make(std::optional<std::string> org) {
        auto m = std::make_shared<SalesModel>(client, std::move(org), "America/New_York", "CAD", confirm);
        m->locale = text::Locale("en_US");
        m->languages = {"fr-CA"};
        return m;
    }

    SalesLoopback() {
        server.setHandler([this](const test::RecordedRequest& r) {
            std::lock_guard lock(mutex);
            const std::string path = r.target.substr(0, r.target.find('?'));
            auto found = replies.find(r.method + " " + path);
            if (found == replies.end() || found->second.empty())
                return Reply::json(500, "");
            Reply next = found->second.front();
            if (found->second.size() > 1)
                found->second.erase(found->second.begin());
            return next;
        });
    }

    void reply(const std::string& key, Reply answer) {
        std::lock_guard lock(mutex);
        replies["" + key.substr(0, key.find(' ')) + " /api/m/v1/" + key.substr(key.find(' ') + 1)].push_back(
            std::move(answer));
    }
    void reply(const std::string& key, int status, std::string body) {
        reply(key, Reply::json(status, body));
    }
    void refuse(const std::string& key, int status, const std::string& code,
                const std::string& message = "No.") {
        reply(key, status, R"({"error":{"code":")" + code + R"(","message":")" + message + R"("}})");
    }
    /// An answer sent only once the returned gate opens.
    std::shared_ptr<test::Gate> held(const std::string& key, int status, std::string body) {
        auto gate = std::make_shared<test::Gate>();
        Reply answer = Reply::json(status, "");
        answer.headers = {{"Content-Type", "application/json"}};
        answer.chunks = std::vector<Reply::Chunk>{{std::move(body), std::chrono::milliseconds(0), gate}};
        reply(key, answer);
        return gate;
    }

    int running = 0;
    rt::Task<void> counted(rt::Task<void> task) {
        ++running;
        co_await std::move(task);
        --running;
    }
    void start(rt::Task<void> task) {
        rt::spawn(rt::mainQueue(), app::keepingAlive(model, counted(std::move(task))));
        world.runUntilIdle();
    }
    void pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
    }
    void finish() {
        pumpUntil([&] { return running == 0; });
    }
    template <class T> T run(rt::Task<T> task) {
        std::optional<T> out;
        start(into(std::move(task), &out));
        finish();
        return std::move(*out);
    }
    template <class T> static rt::Task<void> into(rt::Task<T> task, std::optional<T>* out) {
        *out = co_await std::move(task);
    }
    void run(rt::Task<void> task) {
        start(std::move(task));
        finish();
    }

    std::vector<test::RecordedRequest> sent(const std::string& path) const {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server.requests())
            if (r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path)
                out.push_back(r);
        return out;
    }
    static std::string query(const test::RecordedRequest& r) {
        const auto at = r.target.find('?');
        return at == std::string::npos ? "" : r.target.substr(at + 1);
    }
};

std::string todayJSON(const std::string& zone = "Europe/Paris", const std::string& currency = "EUR") {
    auto day = *SalesDemo::today();
    day.timeZone = zone;
    day.currency = currency;
    return json::encode(day);
}
std::string reportJSON(const std::string& zone, const std::string& currency) {
    auto report = *SalesDemo::report();
    report.timeZone = zone;
    report.currency = currency;
    return json::encode(report);
}
std::string ordersJSON(const std::vector<std::string>& ids,
                       const std::optional<std::string>& next = std::nullopt) {
    auto base = SalesDemo::orders().at(0);
    OrdersResponse page{};
    for (const auto& id : ids) {
        base.id = id;
        base.number = id.substr(1);
        page.orders.push_back(base);
    }
    page.nextCursor = next;
    return json::encode(page);
}
std::string invoicesJSON(const std::string& currency = "CHF") {
    auto list = *SalesDemo::invoices();
    list.currency = currency;
    return json::encode(list);
}
std::string payoutsJSON() {
    return json::encode(*SalesDemo::payouts());
}
std::string linksJSON(const std::vector<std::string>& ids,
                      const std::optional<std::string>& next = std::nullopt) {
    auto base = SalesDemo::links().at(0);
    PaymentLinksResponse page{};
    for (const auto& id : ids) {
        base.id = id;
        page.items.push_back(base);
    }
    page.nextCursor = next;
    return json::encode(page);
}
std::vector<std::string> ids(const std::vector<SalesModel::Order>& orders) {
    std::vector<std::string> out;
    for (const auto& o : orders)
        out.push_back(o.id);
    return out;
}

TEST_F(SalesLoopback, TheOverviewAppliesTheDayThenTheReportAndKeepsTheLatestOrders) {
    reply("GET today", 200, todayJSON("Europe/Paris", "EUR"));
    reply("GET reports/today", 200, reportJSON("Asia/Tokyo", "JPY"));
    reply("GET orders", 200, ordersJSON({"o1", "o2"}));
    reply("GET payouts", 200, payoutsJSON());
    reply("GET payment-links", 200, linksJSON({"pl1"}));
    model->overviewProblem = Problem::didntGoThrough();
    run(model->loadOverview());
    EXPECT_TRUE(model->today.peek().has_value());
    EXPECT_EQ(model->report.peek()->total, 128125);
    EXPECT_EQ(ids(model->recent.peek()), (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(model->timeZone.peek().identifier(), "Asia/Tokyo"); // the report's, applied last
    EXPECT_EQ(model->currency.peek(), "JPY");
    EXPECT_EQ(model->overviewProblem.peek(), std::nullopt);
    EXPECT_TRUE(model->overviewLoaded.peek());
    EXPECT_FALSE(model->overviewLoading.peek());
    EXPECT_TRUE(model->payouts.peek().has_value());
    EXPECT_EQ(model->links.peek().size(), 1u);
    // The report is asked in the zone the model held when it started; the orders are the latest 8.
    EXPECT_EQ(query(sent("reports/today").at(0)), "channel=all&tz=America%2FNew_York");
    EXPECT_EQ(query(sent("orders").at(0)), "limit=8&status=all");
    EXPECT_EQ(sent("today").at(0).header("X-Korvanel-Org"), "org-1");
    // The links load once; the payouts every time.
    run(model->loadOverview());
    EXPECT_EQ(sent("payment-links").size(), 1u);
    EXPECT_EQ(sent("payouts").size(), 2u);
}

TEST_F(SalesLoopback, AnUnavailableOrForbiddenReportIsNotAProblemAndForbiddenOrdersCloseTheTab) {
    for (const bool unavailable : {true, false}) {
        model = make("org-1");
        {
            std::lock_guard lock(mutex);
            replies.clear();
        }
        reply("GET today", 200, todayJSON("not/a-zone", ""));
        if (unavailable)
            reply("GET reports/today", 501, "");
        else
            refuse("GET reports/today", 403, "forbidden");
        refuse("GET orders", 403, "forbidden");
        reply("GET payouts", 200, payoutsJSON());
        reply("GET payment-links", 200, linksJSON({}));
        run(model->loadOverview());
        EXPECT_EQ(model->overviewProblem.peek(), std::nullopt) << unavailable;
        EXPECT_FALSE(model->report.peek().has_value());
        EXPECT_FALSE(model->canOrders.peek());
        EXPECT_TRUE(model->recent.peek().empty());
        EXPECT_EQ(model->timeZone.peek().identifier(), "America/New_York"); // no zone by that name
        EXPECT_EQ(model->currency.peek(), "CAD");                           // an empty currency
    }
}

TEST_F(SalesLoopback, TheFirstFailureInOrderIsTheOverviewsProblem) {
    reply("GET today", 500, "");
    reply("GET reports/today", 200, reportJSON("Europe/Zurich", "CHF"));
    reply("GET orders", 500, "");
    reply("GET payouts", 403, R"({"error":{"code":"forbidden","message":"No."}})");
    reply("GET payment-links", 500, "");
    model->tab = SalesModel::Tab::payouts;
    run(model->loadOverview());
    EXPECT_EQ(model->overviewProblem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->currency.peek(), "CHF");
    // The side loads keep theirs: forbidden payouts leave the tab, the links show their own problem.
    EXPECT_FALSE(model->canPayouts.peek());
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    EXPECT_EQ(model->linksProblem.peek(), Problem::didntGoThrough());
    EXPECT_TRUE(model->linksLoaded.peek());
}

TEST_F(SalesLoopback, WithoutABusinessOrInDemoTheLoadsOnlyMarkThemselvesLoaded) {
    model = make(std::nullopt);
    run(model->loadOverview());
    run(model->loadOrders());
    run(model->loadInvoices());
    run(model->loadPayouts());
    run(model->loadLinks(false));
    EXPECT_TRUE(model->overviewLoaded.peek() && model->ordersLoaded.peek() && model->invoicesLoaded.peek() &&
                model->payoutsLoaded.peek() && model->linksLoaded.peek());
    EXPECT_FALSE(model->overviewLoading.peek());
    model = make("org-1");
    model->showDemo();
    run(model->loadOverview());
    run(model->loadOrders());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SalesLoopback, AnOrderAnswerForAFilterNoLongerChosenIsDroppedButEndsTheLoading) {
    auto first = held("GET orders", 200, ordersJSON({"o1"}));
    reply("GET orders", 200, ordersJSON({"o2", "o3"}, "c2"));
    start(model->loadOrders()); // "To do"
    pumpUntil([&] { return server.requestCount() == 1; });
    model->orderFilter = SalesModel::OrderFilter::all;
    start(model->loadOrders());
    pumpUntil([&] { return running == 1; });
    EXPECT_EQ(ids(model->orders.peek()), (std::vector<std::string>{"o2", "o3"}));
    first->open();
    finish();
    EXPECT_EQ(ids(model->orders.peek()), (std::vector<std::string>{"o2", "o3"}));
    EXPECT_FALSE(model->ordersLoading.peek());
    EXPECT_EQ(query(sent("orders").at(0)), "limit=50&status=todo");
    EXPECT_EQ(query(sent("orders").at(1)), "limit=50&status=all");
}

TEST_F(SalesLoopback, MoreOrdersAddOnlyOrdersNotShownYetAndTheLastPageEndsPaging) {
    reply("GET orders", 200, ordersJSON({"o1", "o2"}, "c2"));
    reply("GET orders", 200, ordersJSON({"o2", "o3", "o3"}));
    model->orderFilter = SalesModel::OrderFilter::online;
    run(model->loadOrders());
    run(model->loadMoreOrders());
    EXPECT_EQ(ids(model->orders.peek()), (std::vector<std::string>{"o1", "o2", "o3", "o3"}));
    EXPECT_EQ(model->ordersNext.peek(), std::nullopt);
    EXPECT_EQ(query(sent("orders").at(1)), "channel=online&cursor=c2&limit=50&status=all");
    run(model->loadMoreOrders());
    EXPECT_EQ(sent("orders").size(), 2u);
}

TEST_F(SalesLoopback, AForbiddenListClosesItsTabAndOtherFailuresKeepTheList) {
    refuse("GET orders", 403, "forbidden");
    refuse("GET invoices", 403, "forbidden");
    run(model->loadOrders());
    run(model->loadInvoices());
    EXPECT_FALSE(model->canOrders.peek());
    EXPECT_FALSE(model->canInvoices.peek());
    EXPECT_TRUE(model->ordersLoaded.peek() && model->invoicesLoaded.peek());
    EXPECT_EQ(model->ordersProblem.peek(), std::nullopt);
    EXPECT_EQ(model->invoicesProblem.peek(), std::nullopt);

    model = make("org-1");
    {
        std::lock_guard lock(mutex);
        replies.clear();
    }
    reply("GET invoices", 200, invoicesJSON("CHF"));
    reply("GET invoices", 500, "");
    model->invoiceSearch = "  Harbour  ";
    model->invoiceFilter = SalesModel::InvoiceFilter::late;
    run(model->loadInvoices());
    EXPECT_EQ(model->currency.peek(), "CHF");
    EXPECT_EQ(query(sent("invoices").back()), "kind=invoice&limit=50&q=Harbour&tab=overdue");
    run(model->loadInvoices());
    EXPECT_EQ(model->invoicesProblem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->invoices.peek()->invoices.size(), 5u);
}

TEST_F(SalesLoopback, ShownOrdersSearchesNamesNumbersAndSummaries) {
    auto all = SalesDemo::orders();
    model->orders = all;
    model->orderSearch = "  #10 ";
    EXPECT_EQ(model->shownOrders().size(), 7u);
    model->orderSearch = "MUG";
    EXPECT_EQ(ids(model->shownOrders()), (std::vector<std::string>{"o1042"}));
    model->orderSearch = "tHEO";
    EXPECT_EQ(ids(model->shownOrders()), (std::vector<std::string>{"o1073"}));
    model->orderSearch = "1072"; // no customer name
    EXPECT_EQ(ids(model->shownOrders()), (std::vector<std::string>{"o1072"}));
    model->orderSearch = "   ";
    EXPECT_EQ(model->shownOrders().size(), 7u);
}

TEST_F(SalesLoopback, AForbiddenPayoutsOrLinksLoadLeavesItsTab) {
    refuse("GET payment-links", 403, "forbidden");
    model->tab = SalesModel::Tab::links;
    run(model->loadLinks(false));
    EXPECT_FALSE(model->canLinks.peek());
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    EXPECT_EQ(model->linksProblem.peek(), std::nullopt);

    reply("GET payouts", 403, R"({"error":{"code":"forbidden","message":"No."}})");
    model->tab = SalesModel::Tab::payouts;
    run(model->loadPayouts());
    EXPECT_FALSE(model->canPayouts.peek());
    EXPECT_EQ(model->tab.peek(), SalesModel::Tab::overview);
    EXPECT_TRUE(model->payoutsLoaded.peek());
}

TEST_F(SalesLoopback, LinksPageOnWithoutRepeats) {
    reply("GET payment-links", 200, linksJSON({"a", "b"}, "n1"));
    reply("GET payment-links", 200, linksJSON({"b", "c"}));
    run(model->loadLinks(false));
    run(model->loadLinks(true));
    ASSERT_EQ(model->links.peek().size(), 3u);
    EXPECT_EQ(model->links.peek()[2].id, "c");
    EXPECT_EQ(query(sent("payment-links").at(1)), "cursor=n1&limit=50");
    run(model->loadLinks(true)); // no next page
    EXPECT_EQ(sent("payment-links").size(), 2u);
}

TEST_F(SalesLoopback, AnOpenedOrderShowsOnlyWhileItIsStillTheOneChosen) {
    auto a = held("GET orders/A", 200, json::encode(*SalesDemo::order("o1042")));
    reply("GET orders/B", 200, json::encode(*SalesDemo::order("o1073")));
    start(model->selectOrder("A"));
    pumpUntil([&] { return server.requestCount() == 1; });
    start(model->selectOrder("B"));
    pumpUntil([&] { return running == 1; });
    a->open();
    finish();
    EXPECT_EQ(model->order.peek()->id, "o1073");
    EXPECT_EQ(model->selectedOrderId.peek(), "B");
}

TEST_F(SalesLoopback, ARefundAsksTheOwnerSendsOnceWithTheKeyAndReadsTheOrderAgain) {
    reply("POST orders/o1/refund", 200,
          R"({"refund":{"id":"r1","amount":500,"status":"succeeded","createdAt":"2026-12-08T15:00:00Z"}})");
    reply("GET orders/o1", 200, json::encode(*SalesDemo::order("o1042")));
    reply("GET orders", 200, ordersJSON({"o1"}));
    const auto problem = run(model->refund("o1", 500, " \n ", "key-1"));
    EXPECT_EQ(problem, std::nullopt);
    EXPECT_EQ(confirm->asked, (std::vector<std::string>{"refund CA$5.00"}));
    const auto posts = sent("orders/o1/refund");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, R"({"amount":500})");
    EXPECT_EQ(posts[0].header("Idempotency-Key"), "key-1");
    EXPECT_EQ(sent("orders/o1").size(), 1u);
    EXPECT_EQ(sent("orders").size(), 1u);
    EXPECT_TRUE(model->order.peek().has_value());
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SalesLoopback, ARefundRefusedByTheOwnerOrTheRoleSaysWhy) {
    EXPECT_EQ(run(model->refund("o1", 0, "", "k")), std::nullopt);
    EXPECT_TRUE(confirm->asked.empty());
    confirm->answer = false;
    EXPECT_EQ(
        run(model->refund("o1", 500, "", "k")),
        (Problem{"Not refunded.", "Confirm it\u2019s you to give money back.", Problem::Tone::attention}));
    EXPECT_EQ(server.requestCount(), 0u);
    confirm->answer = true;
    refuse("POST orders/o1/refund", 403, "forbidden");
    EXPECT_EQ(run(model->refund("o1", 500, "damaged", "k")),
              (Problem{"Only the owner can give refunds.", "Ask them to do it, or to change your role.",
                       Problem::Tone::attention}));
    EXPECT_EQ(sent("orders/o1/refund").at(0).body, R"({"amount":500,"reason":"damaged"})");
    {
        std::lock_guard lock(mutex);
        replies.clear();
    }
    refuse("POST orders/o1/refund", 409, "conflict", "Already refunded.");
    EXPECT_EQ(run(model->refund("o1", 500, "", "k")),
              (Problem{"Already refunded.", "", Problem::Tone::attention}));
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SalesLoopback, TheReceiptGoesToTheTrimmedLowercasedAddressInThePersonsLanguage) {
    reply("POST orders/o1/receipt", 200,
          R"({"receiptId":"r","channel":"email","status":"sent","url":"https://x.example/r","sentTo":null,)"
          R"("createdAt":"2026-12-08T15:00:00Z"})");
    reply("GET orders/o1", 200, json::encode(*SalesDemo::order("o1042")));
    EXPECT_EQ(run(model->sendReceipt("o1", " \tAnn@Example.COM  ", "rk")), std::nullopt);
    const auto post = sent("orders/o1/receipt").at(0);
    EXPECT_EQ(post.body, R"({"channel":"email","lang":"fr","email":"ann@example.com"})");
    EXPECT_EQ(post.header("Idempotency-Key"), "rk");
    EXPECT_EQ(sent("orders").size(), 0u); // the list is not read again
}

TEST_F(SalesLoopback, FailedWritesAreWordedByTheSharedRule) {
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
        {
            std::lock_guard lock(mutex);
            replies.clear();
        }
        reply("POST invoices/i1/send", c.status, c.body);
        EXPECT_EQ(run(model->send("i1", "k")), c.words) << c.body;
    }
}

TEST_F(SalesLoopback, InvoiceWritesReadTheInvoiceAndListAgainAndSendNothingInTheDemo) {
    reply("POST invoices/i1/remind", 200,
          R"({"id":"i1","number":"1","url":"u","smsTo":null,"smsBody":null,"emailed":true})");
    reply("GET invoices/i1", 200, json::encode(*SalesDemo::invoice("i119")));
    reply("GET invoices", 200, invoicesJSON());
    EXPECT_EQ(run(model->remind("i1", "rem-1")), std::nullopt);
    EXPECT_EQ(sent("invoices/i1/remind").at(0).body, R"({"via":["email"]})");
    EXPECT_EQ(sent("invoices/i1/remind").at(0).header("Idempotency-Key"), "rem-1");
    EXPECT_EQ(model->invoice.peek()->id, "i119");
    EXPECT_EQ(sent("invoices").size(), 1u);

    model = make("org-1");
    model->showDemo();
    const auto before = server.requestCount();
    EXPECT_EQ(run(model->send("i122", "k")), std::nullopt);
    EXPECT_EQ(run(model->remind("i119", "k")), std::nullopt);
    EXPECT_EQ(run(model->sendInvoiceReceipt("i118", "k")), std::nullopt);
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(SalesLoopback, AWebLinkOrPaymentLinkIsAPageOnlyWhenItIsAnAbsoluteWebAddress) {
    reply("POST invoices/i1/web-link", 200, R"({"url":"/pay/x","expiresAt":"2026-12-09T00:00:00Z"})");
    const auto link = run(model->webLink("i1", InvoiceWebLinkBody::Action::credit));
    EXPECT_EQ(std::get<Problem>(link), Problem::didntGoThrough());
    EXPECT_EQ(sent("invoices/i1/web-link").at(0).body, R"({"action":"credit"})");
    EXPECT_FALSE(sent("invoices/i1/web-link").at(0).hasHeader("Idempotency-Key"));

    reply("POST invoices/request", 201,
          R"({"id":"r","number":"119","url":"/pay/x","smsTo":null,"smsBody":null,"emailed":false})");
    const auto made = run(model->paymentLink(1250, "Mugs", "", "", "pk"));
    EXPECT_EQ(std::get<Problem>(made), Problem::didntGoThrough());
    EXPECT_EQ(sent("invoices").size(), 0u);
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SalesLoopback, APaymentLinkNamesItsCustomerAndChoosesHowItGoesOut) {
    const struct {
        const char *name, *email, *body;
    } cases[] = {
        {"", "  ", R"({"amount":1250,"description":"Mugs","via":"link","lang":"fr"})"},
        {" ", " Ann@Example.com ",
         R"({"amount":1250,"description":"Mugs","customer":{"name":"ann@example.com","email":"ann@example.com"},"via":"email","lang":"fr"})"},
        {" Ann Lee\t", "",
         R"({"amount":1250,"description":"Mugs","customer":{"name":"Ann Lee"},"via":"link","lang":"fr"})"},
    };
    reply(
        "POST invoices/request", 201,
        R"({"id":"r","number":"119","url":"https://pay.example.com/119","smsTo":null,"smsBody":null,"emailed":true})");
    reply("GET invoices", 200, invoicesJSON());
    std::size_t n = 0;
    for (const auto& c : cases) {
        const auto made = run(model->paymentLink(1250, " Mugs\n", c.name, c.email, "pk"));
        EXPECT_EQ(std::get<SalesModel::PaymentLink>(made),
                  (SalesModel::PaymentLink{"119", "https://pay.example.com/119", true}));
        const auto post = sent("invoices/request").at(n++);
        EXPECT_EQ(post.body, c.body);
        EXPECT_EQ(post.header("Idempotency-Key"), "pk");
    }
    EXPECT_EQ(sent("invoices").size(), 3u);
}

} // namespace
