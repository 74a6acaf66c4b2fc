/*
 * Drives SectionAccess::load through a real client and transport against a local server and
 * compares the section list it returns. The fixture's handler refuses the paths held in one shared
 * set and answers the rest with 200, so a test fills that set, loads, then checks the result. Home
 * is expected in every outcome, because no probe stands behind it.
 */
#include "TandroApp/session/section_access.hpp"

#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/curl_transport.hpp"
#include "base/async/test_world.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tandro {
namespace {

using test::LoopbackServer;
using test::Reply;

// The eight probes against a real server on 127.0.0.1; each path answers as the test says.
struct SectionAccessTest : ::testing::Test {
    LoopbackServer server;
    // Full paths without a query, such as /api/m/v1/orders. The handler looks here at each
    // request, so a change takes effect at the next load.
    std::set<std::string> refused;
    // Built from server.url(), so the server must stay declared above it. The last argument
    // returns at once, so any pause the client takes through it costs no time.
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration(server.url(), "KorvanelApp/1.0 (Linux 6.1; PC)"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"tok", "s", "2027-01-01T00:00:00.000Z", "u", "Ada", "ada@example.com", false},
            "dev"),
        std::make_shared<CurlTransport>(), [](double) -> rt::Task<void> { co_return; });

    void SetUp() override {
        server.setHandler([this](const test::RecordedRequest& request) {
            // Probes such as /api/m/v1/inbox?limit=1 must match the bare path in the set; without
            // a question mark find gives npos and the whole target is kept.
            const std::string path = request.target.substr(0, request.target.find('?'));
            if (refused.count(path))
                return Reply::json(403, R"({"error":{"code":"forbidden","message":"No"}})");
            return Reply::json(200, path == "/api/m/v1/marketing" ? "[]" : "not even JSON");
        });
    }

    std::vector<AppSection> load(std::string org = "b-1") {
        return rt::test::syncWait(rt::pool(), SectionAccess::load(client, std::move(org)));
    }
};

TEST_F(SectionAccessTest, EveryAllowedSectionInOrderWhateverTheBodies) {
    client->setOrgId("another");
    EXPECT_EQ(load(), (std::vector<AppSection>{AppSection::home, AppSection::inbox, AppSection::website,
                                               AppSection::sales, AppSection::customers, AppSection::bookings,
                                               AppSection::products, AppSection::marketing}));
    const auto requests = server.requests();
    // Seven sections are probed with eight requests, since sales asks for both orders and
    // invoices.
    ASSERT_EQ(requests.size(), 8u);
    // A set, because arrival order does not matter; with the count of eight above it also shows
    // that no target was asked twice.
    std::set<std::string> targets;
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("X-Korvanel-Org"), "b-1"); // the given business, not the client's
        targets.insert(r.target);
    }
    EXPECT_EQ(targets, (std::set<std::string>{"/api/m/v1/inbox?limit=1", "/api/m/v1/studio/sites",
                                              "/api/m/v1/orders?limit=1", "/api/m/v1/invoices?limit=1",
                                              "/api/m/v1/customers?limit=1", "/api/m/v1/products?limit=1",
                                              "/api/m/v1/marketing", "/api/m/v1/booking-types"}));
}

TEST_F(SectionAccessTest, AnyFailureHidesItsSectionAndSalesNeedsOrdersOrInvoices) {
    struct Case {
        std::set<std::string> refused;
        std::vector<AppSection> sections;
    };
    using S = AppSection;
    const std::string p = "/api/m/v1/";
    // One refusal of orders or invoices leaves sales listed; only both together remove it. The
    // last case refuses all eight paths and home remains.
    const std::vector<Case> cases{
        {{p + "orders"},
         {S::home, S::inbox, S::website, S::sales, S::customers, S::bookings, S::products, S::marketing}},
        {{p + "invoices"},
         {S::home, S::inbox, S::website, S::sales, S::customers, S::bookings, S::products, S::marketing}},
        {{p + "orders", p + "invoices"},
         {S::home, S::inbox, S::website, S::customers, S::bookings, S::products, S::marketing}},
        {{p + "inbox", p + "booking-types", p + "marketing"},
         {S::home, S::website, S::sales, S::customers, S::products}},
        {{p + "inbox", p + "studio/sites", p + "orders", p + "invoices", p + "customers", p + "products",
          p + "marketing", p + "booking-types"},
         {S::home}},
    };
    for (const auto& c : cases) {
        refused = c.refused;
        EXPECT_EQ(load(), c.sections);
    }
}

TEST_F(SectionAccessTest, WithoutAServerOnlyHomeIsListed) {
    // The client already holds the address, so each probe now fails to connect rather than getting
    // a refusal.
    server.stop();
    EXPECT_EQ(load(), std::vector<AppSection>{AppSection::home});
}

} // namespace
} // namespace tandro
