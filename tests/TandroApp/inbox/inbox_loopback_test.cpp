/*
 * Runs InboxModel over real HTTP against a local server, to check the requests as they arrive
 * there and the order in which answers take effect. A test queues replies by method and path,
 * starts a task on the main queue, and pumps that queue until the task is done or a condition
 * holds. Replies behind a gate keep one request open while another is made, so the crossing of the
 * two is decided by the test and not by timing. The queued replies are shared between the server's
 * handler and the test, under one mutex.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "tests/TandroApp/inbox/inbox_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

using namespace tandro;
using namespace tandro::inbox_test;
using test::LoopbackServer;
using test::Reply;

namespace {

// The list's reads and row actions over the real client edge: libcurl against a server on 127.0.0.1. Each
// path (without its query) takes its replies in order; a reply can be held back until the test lets it go.
struct InboxLoopback : ::testing::Test {
    rt::test::World world;
    LoopbackServer server;
    // Needs the server's address while the members are being built, so the server has to stay
    // declared above the client, and the client above the model.
    std::shared_ptr<APIClient> client =
        clientOf(server.url(), std::make_shared<MemoryTokenStore>(person(), "dev-1"), makeCurlTransport());
    std::shared_ptr<InboxModel> inbox = std::make_shared<InboxModel>(client, std::string("org-7"));

    // Guards the map below, which the handler empties while the test may be adding to it.
    std::mutex mutex;
    std::map<std::string, std::deque<Reply>> replies; // by "METHOD path"

    InboxLoopback() {
        server.setHandler([this](const test::RecordedRequest& r) {
            std::lock_guard lock(mutex);
            // The query is cut off, so "GET /api/m/v1/inbox?limit=50" takes from the queue "GET
            // /api/m/v1/inbox". Without a question mark, find gives npos and the whole target is
            // kept.
            auto& queue = replies[r.method + " " + r.target.substr(0, r.target.find('?'))];
            // A call that nobody planned for gets a 500 at once, so it shows up as a failed
            // request and does not leave the test waiting.
            if (queue.empty())
                return Reply::json(500, "");
            Reply next = queue.front();
            queue.pop_front();
            return next;
        });
    }

    void reply(const std::string& key, Reply answer) {
        std::lock_guard lock(mutex);
        replies[key].push_back(std::move(answer));
    }
    /// A reply sent only once the returned gate opens.
    std::shared_ptr<test::Gate> held(const std::string& key, int status, const std::string& body) {
        // Shared by the reply and the test: the test opens it, while the queued chunk keeps it
        // alive until it is sent.
        auto gate = std::make_shared<test::Gate>();
        Reply answer = Reply::json(status, "");
        answer.headers = {{"Content-Type", "application/json"}};
        answer.chunks = std::vector<Reply::Chunk>{{body, std::chrono::milliseconds(0), gate}};
        reply(key, answer);
        return gate;
    }

    // Tasks started and not yet ended. It changes just within tasks on the main queue, which the
    // test pumps itself, so it needs no lock.
    int running = 0;
    rt::Task<void> counted(rt::Task<void> task) {
        ++running;
        co_await std::move(task);
        --running;
    }
    // Returns as soon as nothing more is ready to run, which is usually while the request is still
    // out. Follow it with finish() or pumpUntil() before reading a result.
    void start(rt::Task<void> task) {
        rt::spawn(rt::mainQueue(), app::keepingAlive(inbox, counted(std::move(task))));
        world.runUntilIdle();
    }
    void pumpUntil(const std::function<bool()>& done) {
        // Real time, not the world's clock, because the server answers in real time. At the limit
        // it just returns, and the expectations after it report what did not happen.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
    }
    // Waits for all started tasks, so a gate that holds one of them has to be opened first, or
    // this runs into the limit.
    void finish() {
        pumpUntil([&] { return running == 0; });
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& r : inbox->rows.peek())
            out.push_back(r.key);
        return out;
    }
    // Compares the whole path without its query, so asking for "inbox" does not count the requests
    // to "inbox/changes".
    std::vector<test::RecordedRequest> to(const std::string& method, const std::string& path) const {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server.requests())
            if (r.method == method && r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path)
                out.push_back(r);
        return out;
    }
    void loadFirst(const std::vector<Row>& rows, const std::string& next = "null",
                   const std::string& cursor = "c1") {
        reply("GET /api/m/v1/inbox", Reply::json(200, listJSON(rows, next, cursor)));
        start(inbox->load(false));
        finish();
    }
};

TEST_F(InboxLoopback, EveryCallNamesTheInboxsBusiness) {
    loadFirst({{.key = "a"}}, R"("n2")");
    reply("GET /api/m/v1/inbox", Reply::json(200, listJSON({{.key = "b"}})));
    start(inbox->loadMore());
    finish();
    reply("GET /api/m/v1/inbox/changes", Reply::json(200, changesJSON("c2")));
    // Wraps poll(), which gives a bool, in a task without a result. The model is a parameter and
    // not a capture: parameters live in the coroutine's own frame, while captures would be gone
    // with the lambda at the end of this statement.
    start([](std::shared_ptr<InboxModel> m) -> rt::Task<void> { (void)co_await m->poll(); }(inbox));
    finish();
    reply("POST /api/m/v1/inbox/conversations/t-a/actions", Reply::json(200, actionAnswer));
    start(inbox->act(inbox->rows.peek()[0], InboxActionBody::Op::done));
    finish();
    EXPECT_EQ(keys(), std::vector<std::string>{"b"});
    const auto requests = server.requests();
    // The list, its second page, the poll and the action. The action removed its row, so no reload
    // follows as a fifth.
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& r : requests)
        EXPECT_EQ(r.header("X-Korvanel-Org"), "org-7") << r.target;
    EXPECT_EQ(requests[1].target, "/api/m/v1/inbox?cursor=n2&limit=50&source=all&view=inbox");
    EXPECT_EQ(requests[2].target, "/api/m/v1/inbox/changes?cursor=c1");
}

TEST_F(InboxLoopback, AStaleListAnswerLeavesTheNewViewsList) {
    loadFirst({{.key = "a"}});
    auto gate = held("GET /api/m/v1/inbox", 200, listJSON({{.key = "old"}}));
    start(inbox->load(false));
    // Waits until the first load has reached the server and taken the held reply. Otherwise the
    // load for the new view could take it instead.
    pumpUntil([&] { return server.requestCount() == 2; });
    inbox->shown = InboxShown::waiting;
    reply("GET /api/m/v1/inbox", Reply::json(200, listJSON({{.key = "w"}}, "null", "c5")));
    start(inbox->load(false));
    // finish() would not do here, since the first load is still held and counts as running.
    pumpUntil([&] { return keys() == std::vector<std::string>{"w"}; });
    gate->open();
    finish();
    EXPECT_EQ(keys(), std::vector<std::string>{"w"});
    EXPECT_FALSE(inbox->loading.peek());
    // The poll goes on from the shown list's cursor.
    reply("GET /api/m/v1/inbox/changes", Reply::json(200, changesJSON("c6")));
    start([](std::shared_ptr<InboxModel> m) -> rt::Task<void> { (void)co_await m->poll(); }(inbox));
    finish();
    EXPECT_EQ(to("GET", "inbox/changes").at(0).target, "/api/m/v1/inbox/changes?cursor=c5");
}

// The cursor a poll answers with replaces the old one before the reload runs, so a reload that fails still
// leaves the poll's cursor; a reset reloads even without changes and drops the added pages.
TEST_F(InboxLoopback, APollMovesTheCursorFirstAndAResetReloadsTheFirstPageOnly) {
    loadFirst({{.key = "a"}}, R"("n2")");
    reply("GET /api/m/v1/inbox", Reply::json(200, listJSON({{.key = "b"}}, "null")));
    start(inbox->loadMore());
    finish();
    ASSERT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
    reply("GET /api/m/v1/inbox/changes", Reply::json(200, changesJSON("c2", {}, true)));
    // The reload set off by the reset fails. The poll still answers true, as it did start a
    // reload, and the next poll has to ask from "c2", not from "c1".
    reply("GET /api/m/v1/inbox", Reply::json(500, ""));
    bool reloaded = false;
    start([](std::shared_ptr<InboxModel> m, bool* out) -> rt::Task<void> {
        *out = co_await m->poll();
    }(inbox, &reloaded));
    finish();
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(inbox->problem.peek(), std::nullopt); // quiet over shown rows
    reply("GET /api/m/v1/inbox/changes", Reply::json(200, changesJSON("c3", {"t-z"})));
    reply("GET /api/m/v1/inbox", Reply::json(200, listJSON({{.key = "a"}, {.key = "z"}}, R"("p2")", "c4")));
    start([](std::shared_ptr<InboxModel> m) -> rt::Task<void> { (void)co_await m->poll(); }(inbox));
    finish();
    EXPECT_EQ(to("GET", "inbox/changes").at(1).target, "/api/m/v1/inbox/changes?cursor=c2");
    // "b" came with the second page. The reload replaces the whole list with the first page, so
    // "b" goes and "p2" becomes the next cursor.
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(inbox->next.peek(), "p2");
}

TEST_F(InboxLoopback, UndoSendsTheBackOpOnceTheActionWentThroughThenReloads) {
    loadFirst({{.key = "a"}, {.key = "b"}});
    auto gate = held("POST /api/m/v1/inbox/conversations/t-b/actions", 200, actionAnswer);
    start(inbox->act(inbox->rows.peek()[1], InboxActionBody::Op::done));
    // The list and the action have both arrived, so the undo below starts while the action is
    // certainly still open.
    pumpUntil([&] { return server.requestCount() == 2; });
    reply("POST /api/m/v1/inbox/conversations/t-b/actions", Reply::json(200, actionAnswer));
    reply("GET /api/m/v1/inbox", Reply::json(200, listJSON({{.key = "a"}, {.key = "b"}})));
    start(inbox->undoLast());
    EXPECT_EQ(inbox->undo.peek(), std::nullopt);
    gate->open();
    finish();
    const auto actions = to("POST", "inbox/conversations/t-b/actions");
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].body, R"({"op":"open"})");
    // The two ops need different keys, or a service that recognizes repeats by the key could take
    // the second for a copy of the first.
    EXPECT_NE(actions[0].header("Idempotency-Key"), actions[1].header("Idempotency-Key"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
}

// Mended: an undo of an action that then failed sends nothing to reverse, but shows the service's state.
TEST_F(InboxLoopback, UndoOfAFailedActionSendsNoBackOpButReloads) {
    loadFirst({{.key = "a"}, {.key = "b"}});
    auto gate = held("POST /api/m/v1/inbox/conversations/t-b/actions", 409,
                     R"({"error":{"code":"conflict","message":"Someone else has it."}})");
    start(inbox->act(inbox->rows.peek()[1], InboxActionBody::Op::done));
    pumpUntil([&] { return server.requestCount() == 2; });
    // Only a list is queued and no second action. The extra row "c" shows that the rows come from
    // this answer and were not just put back by the model.
    reply("GET /api/m/v1/inbox", Reply::json(200, listJSON({{.key = "a"}, {.key = "b"}, {.key = "c"}})));
    start(inbox->undoLast());
    gate->open();
    finish();
    EXPECT_EQ(to("POST", "inbox/conversations/t-b/actions").size(), 1u);
    // The first load and the reload after the undo.
    EXPECT_EQ(to("GET", "inbox").size(), 2u);
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(inbox->problem.peek(), std::nullopt); // the quiet reload that found rows cleared it
}

TEST_F(InboxLoopback, AFailedUndoIsSilentAndTheReloadShowsTheServicesState) {
    loadFirst({{.key = "a"}, {.key = "b"}});
    reply("POST /api/m/v1/inbox/conversations/t-b/actions", Reply::json(200, actionAnswer));
    start(inbox->act(inbox->rows.peek()[1], InboxActionBody::Op::done));
    finish();
    // The reversing op fails here, after the action itself went through. The reload still follows
    // and has the last word.
    reply("POST /api/m/v1/inbox/conversations/t-b/actions", Reply::json(500, ""));
    reply("GET /api/m/v1/inbox", Reply::json(200, listJSON({{.key = "a"}})));
    start(inbox->undoLast());
    finish();
    // The row was not put back ahead of the service: it still counts as done there, so it stays
    // out of the list.
    EXPECT_EQ(keys(), std::vector<std::string>{"a"});
    EXPECT_EQ(inbox->problem.peek(), std::nullopt);
    EXPECT_EQ(inbox->undo.peek(), std::nullopt);
}

} // namespace
