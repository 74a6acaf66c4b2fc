/*
 * Runs the customers model through libcurl against a loopback server, so that headers, escaping
 * and JSON bodies are checked as they arrive over HTTP. Each test sets its replies first, lets
 * model tasks run, and then reads both the model's fields and the requests the server recorded.
 * One test holds an answer behind a gate to change the selection while the request is out.
 */
#include "tests/TandroApp/customers/customers_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::customers_test;
using test::Reply;

namespace {

// The customers model over the real client edge: libcurl against a server on 127.0.0.1.
struct CustomersLoopback : Fixture {
    CustomersLoopback() {
        // The base has already built a model with the client of that moment, so the model is made
        // again once overLoopback() has run.
        overLoopback();
        model = make();
    }

    using Fixture::reply;
    /// An answer sent only once the returned gate opens.
    std::shared_ptr<test::Gate> held(const std::string& route, int status, std::string body) {
        auto gate = std::make_shared<test::Gate>();
        Reply answer = Reply::json(status, "");
        answer.headers = {{"Content-Type", "application/json"}};
        // The body goes out as one chunk with no delay of its own, waiting only for the gate; the
        // caller opens it once the state the answer should meet is in place.
        answer.chunks = std::vector<Reply::Chunk>{{std::move(body), std::chrono::milliseconds(0), gate}};
        reply(route, answer);
        return gate;
    }
    std::vector<test::RecordedRequest> served(const std::string& path) const {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server->requests())
            if (r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path)
                out.push_back(r);
        return out;
    }
    static std::string queryOf(const test::RecordedRequest& r) {
        const auto at = r.target.find('?');
        return at == std::string::npos ? "" : r.target.substr(at + 1);
    }
};

TEST_F(CustomersLoopback, PagesFollowTheCursorUnderTheBusinessAndTheSearch) {
    reply("GET /customers", 200, page({"c1", "c2"}, "cur 2"));
    model->search = " ann ";
    finish(model->load());
    // c2 comes back on the second page but is listed once, and the missing cursor clears next. The
    // space in "cur 2" reaches the server as %20.
    reply("GET /customers", 200, page({"c2", "c3"}));
    finish(model->loadMore());
    EXPECT_EQ(ids(model->customers.peek()), (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(model->next.peek(), std::nullopt);
    ASSERT_EQ(served("customers").size(), 2u);
    EXPECT_EQ(queryOf(served("customers")[0]), "limit=50&q=ann");
    EXPECT_EQ(queryOf(served("customers")[1]), "cursor=cur%202&limit=50&q=ann");
    EXPECT_EQ(served("customers")[1].header("X-Korvanel-Org"), "org-1");
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(CustomersLoopback, ASelectionTakesOnlyItsOwnInvoicesAndARoleRefusalClosesThemForGood) {
    auto gate = held("GET /invoices", 200, invoices({"i119", "i121"}, "EUR"));
    bool done = false;
    // The lambda takes the model and the flag as parameters because a coroutine keeps its
    // parameters in its frame, while captures would go with the temporary lambda.
    start(model, [](std::shared_ptr<CustomersModel> m, bool* done) -> rt::Task<void> {
        auto selecting = m->select(someone("c1"));
        co_await std::move(selecting);
        *done = true;
    }(model, &done));
    pumpUntil([&] { return served("invoices").size() == 1; });
    // The selection is cleared while the answer for c1 is still held, so its two invoices and its
    // EUR must change nothing.
    start(model, model->select(std::nullopt));
    gate->open();
    pumpUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(model->invoices.peek().empty());
    EXPECT_FALSE(model->invoicesLoaded.peek());
    EXPECT_EQ(model->currency.peek(), "CAD");
    EXPECT_EQ(queryOf(served("invoices")[0]), "customerId=c1&kind=all&limit=20&tab=all");

    reply("GET /invoices", 200, invoices({"i119", "i121"}, "EUR"));
    finish(model->select(someone("c1")));
    EXPECT_EQ(model->invoices.peek().size(), 2u);
    EXPECT_EQ(model->currency.peek(), "EUR");
    EXPECT_TRUE(model->invoicesLoaded.peek());

    reply("GET /invoices", 403, errorBody("forbidden"));
    finish(model->select(someone("c2")));
    EXPECT_FALSE(model->canInvoices.peek());
    EXPECT_EQ(model->invoicesProblem.peek(), std::nullopt);
    // The refusal outlives a good answer: canInvoices stays false, yet the request is sent, which
    // makes four with the held one.
    reply("GET /invoices", 200, invoices({"i119"}));
    finish(model->select(someone("c1")));
    EXPECT_FALSE(model->canInvoices.peek());
    EXPECT_EQ(served("invoices").size(), 4u);
}

TEST_F(CustomersLoopback, AnAddSendsTheTrimmedLowerCaseEmailUnderItsKey) {
    reply("POST /customers", 201, created(someone("n1")));
    // A successful add selects the new customer, and that selection asks for invoices, so this
    // route needs an answer too.
    reply("GET /invoices", 200, invoices({}));
    const auto added = outcome(model->add(" Ann ", "  ANN@Example.com ", " 555 0101 ", "", false, "key-7"));
    ASSERT_TRUE(std::holds_alternative<CustomersModel::Added>(added));
    const auto post = served("customers").at(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.header("Idempotency-Key"), "key-7");
    EXPECT_EQ(
        post.body,
        R"({"name":"Ann","email":"ann@example.com","phone":"555 0101","kind":"consumer","language":"en"})");
    EXPECT_EQ(model->selected.peek(), someone("n1"));
    EXPECT_EQ(served("invoices").size(), 1u);
}

} // namespace
