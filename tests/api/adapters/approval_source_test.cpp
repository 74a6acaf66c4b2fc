/*
 * Runs the approval source against a loopback HTTP server and checks both the values it returns
 * and the requests it sends. Listing matters to deciding: each successful listing records the hash
 * of the actions it showed, and an approval sends that hash back, so the tests list first and
 * decide afterwards. A denial needs no earlier listing. The last two tests cover the device tool
 * channel and the voice transport, which need no server.
 */
#include "api/adapters/approval_source.hpp"
#include "api/adapters/device_tool_channel.hpp"
#include "tests/api/adapters/adapter_helpers.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using adapter_test::makeClient;
using adapter_test::signedIn;
using test::LoopbackServer;
using test::Reply;

// Builds one action as the server would send it. The extra text is spliced in before the closing
// brace, so it must start with a comma; without it the action has neither tier nor source.
std::string action(const std::string& id, const std::string& hash, const std::string& extra = {}) {
    return R"({"id":")" + id +
           R"(","kind":"invoice.create","title":"Send invoice","preview":{},)"
           R"("status":"pending","hash":")" +
           hash +
           R"(","tainted":false,"result":null,"resultRef":null,)"
           R"("createdAt":"1970-01-01T00:00:01.500Z","expiresAt":"2030-01-01T00:00:00Z","decidedAt":null)" +
           extra + "}";
}
std::string pendingList(const std::vector<std::string>& actions) {
    std::string items;
    for (const auto& a : actions) {
        // The std::string is needed: without it, the + would be applied to two plain character
        // pointers. The comma goes before every item but the first.
        items += (items.empty() ? "" : ",") + std::string(R"({"proposal":)") + a +
                 R"(,"conversationId":null,"askedBy":null,"mine":true})";
    }
    return R"({"count":)" + std::to_string(actions.size()) + R"(,"items":[)" + items + "]}";
}

// The server is declared first because the source is built from its URL. An exception in the task
// comes out of wait, which the tests for refused and failed calls rely on.
struct ApprovalSourceTest : ::testing::Test {
    LoopbackServer server;
    TandroApprovalSource source{makeClient(server.url(), signedIn())};

    template <class T> T wait(rt::Task<T> task) { return rt::test::syncWait(rt::pool(), std::move(task)); }
};

TEST_F(ApprovalSourceTest, ListsActionsAsPendingApprovals) {
    server.enqueue(Reply::json(200, pendingList({action("a1", "h1",
                                                        R"(,"tier":1.9,"source":{"kind":"sms","id":"s",)"
                                                        R"("name":null,"quote":"Can you invoice me?"})"),
                                                 action("a2", "h2")})));
    auto list = wait(source.pending());
    // The first action's tier 1.9 is cut to 1; the second has no tier or source, so it gets tier 2
    // and no quote. 1.5 seconds after the epoch becomes 1500 ms.
    EXPECT_EQ(list, (std::vector<PendingApproval>{
                        {"a1", "invoice.create", "Send invoice", "Can you invoice me?", 1, "pending", 1500},
                        {"a2", "invoice.create", "Send invoice", std::nullopt, 2, "pending", 1500}}));
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_EQ(server.requests().at(0).target, "/api/m/v1/assistant/pending");
}

TEST(TandroApprovalSource, MapsTierAndCreationTime) {
    assistant_wire::ActionRecord record{};
    record.id = "a";
    // The fraction is dropped towards zero, so -1.5 gives -1 and not -2. A missing tier, NaN and a
    // number too large for the integer all fall back to 2.
    for (const auto& [tier, expected] : std::vector<std::pair<std::optional<double>, std::int64_t>>{
             {std::nullopt, 2}, {1.9, 1}, {3, 3}, {-1.5, -1}, {1e300, 2}, {std::nan(""), 2}}) {
        record.tier = tier;
        EXPECT_EQ(TandroApprovalSource::approval(record).tier, expected);
    }
    // Offsets are applied: 02:00:01 at +02:00 is 00:00:01 UTC, hence 1000. A date without a time,
    // or text that is no date, gives 0.
    for (const auto& [created, ms] :
         std::vector<std::pair<std::string, double>>{{"1970-01-01T00:00:01.500Z", 1500},
                                                     {"1970-01-01T00:00:01Z", 1000},
                                                     {"1970-01-01T02:00:01+02:00", 1000},
                                                     {"1970-01-01", 0},
                                                     {"soon", 0}}) {
        record.createdAt = created;
        EXPECT_EQ(TandroApprovalSource::approval(record).createdAt, ms) << created;
    }
}

TEST_F(ApprovalSourceTest, ApprovesWithTheLastListedHashAndAStableKey) {
    server.enqueue(Reply::json(200, pendingList({action("a1", "h-old")})));
    server.enqueue(Reply::json(200, pendingList({action("a1", "h-new")})));
    // The empty third listing no longer shows a1, but its hash must survive, since the decisions
    // below still send "h-new".
    server.enqueue(Reply::json(200, pendingList({})));
    server.setHandler([](const test::RecordedRequest&) {
        return Reply::json(200, R"({"action":)" + action("a1", "h-new") + "}");
    });
    wait(source.pending());
    wait(source.pending());
    EXPECT_TRUE(wait(source.pending()).empty());
    auto decided = wait(source.decide("a1", true));
    EXPECT_EQ(decided.id, "a1");
    wait(source.decide("a1", true));
    auto r = server.requests();
    ASSERT_EQ(r.size(), 5u);
    // Requests 0 to 2 are the listings. Both decisions carry the same key, so a server can tell a
    // repeat from a new decision.
    for (std::size_t i : {3u, 4u}) {
        EXPECT_EQ(r[i].method, "POST");
        EXPECT_EQ(r[i].target, "/api/m/v1/assistant/actions/a1/approve");
        EXPECT_EQ(r[i].body, R"({"hash":"h-new"})");
        EXPECT_EQ(r[i].header("Idempotency-Key"), "decide-a1-yes");
    }
}

TEST_F(ApprovalSourceTest, DeniesWithoutAHashAndRefusesToApproveTheUnseen) {
    server.setHandler([](const test::RecordedRequest&) {
        return Reply::json(200, R"({"action":)" + action("b2", "h") + "}");
    });
    try {
        wait(source.decide("a1", true));
        // Without this the test would pass even if nothing was thrown.
        ADD_FAILURE() << "approved an unseen action";
    } catch (const APIError& e) {
        EXPECT_EQ(e, APIError(APIError::unreadable{"approve a1 before it was shown"}));
    }
    // The refusal comes before any network traffic, which also makes the denial below request 0.
    EXPECT_EQ(server.requestCount(), 0u);
    wait(source.decide("b2", false));
    auto r = server.requests().at(0);
    EXPECT_EQ(r.target, "/api/m/v1/assistant/actions/b2/deny");
    EXPECT_EQ(r.body, "{}");
    EXPECT_EQ(r.header("Idempotency-Key"), "decide-b2-no");
}

TEST_F(ApprovalSourceTest, AFailedListingKeepsTheHashes) {
    server.enqueue(Reply::json(200, pendingList({action("a1", "h1")})));
    // This answer has a count but no items, so it can't be decoded and the second listing throws.
    // The hash from the first must stay usable.
    server.enqueue(Reply::json(200, R"({"count":1})"));
    server.setHandler([](const test::RecordedRequest&) {
        return Reply::json(200, R"({"action":)" + action("a1", "h1") + "}");
    });
    wait(source.pending());
    EXPECT_THROW(wait(source.pending()), APIError);
    wait(source.decide("a1", true));
    EXPECT_EQ(server.requests().at(2).body, R"({"hash":"h1"})");
}

TEST(TandroDeviceToolChannel, HoldsTheHandlerAndDropsResults) {
    TandroDeviceToolChannel channel;
    EXPECT_FALSE(channel.onCall());
    int calls = 0;
    channel.setOnCall([&](const DeviceToolCall&) { ++calls; });
    ASSERT_TRUE(channel.onCall());
    channel.onCall()(DeviceToolCall{"c", "t", {}});
    channel.send(DeviceToolResult{"c", true, "done"});
    // Still one call: sending a result doesn't reach the handler.
    EXPECT_EQ(calls, 1);
    channel.setOnCall({});
    EXPECT_FALSE(channel.onCall());
}

TEST(TandroVoiceTransport, NeverOffersALine) {
    TandroVoiceTransport transport;
    // Asked twice, so that the refusal is seen to hold beyond the first call.
    for (int i = 0; i < 2; ++i) {
        try {
            rt::test::syncWait(rt::pool(), transport.liveLine());
            ADD_FAILURE() << "a line";
        } catch (const APIError& e) {
            EXPECT_EQ(e, APIError(APIError::notAvailable{}));
        }
    }
}

} // namespace
} // namespace tandro
