// Telling rows of the contract sent through the real client: what goes on the wire follows from the row.
#include "api/contract/contract.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/random/uuid.hpp"
#include "tests/api/client/client_test_helpers.hpp"
#include "tests/api/client/test_endpoints.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tandro {
namespace {

using namespace client_test;
using testing_api::Pong;
using Step = FakeHttpTransport::Step;

// Rows whose wire types are not bound yet, typed here with stand-ins: the row alone shapes the request.
struct Plan : ContractEndpoint<"plan", NoBody, NoQuery, Pong> {};
struct RegisterRemove : ContractEndpoint<"registerRemove", NoBody, NoQuery, Pong> {};
struct StudioShot : ContractEndpoint<"studioShot", NoBody, NoQuery, std::string> {};

// Ends in a slash, so the row's path is appended as it stands, without a leading one.
constexpr std::string_view prefix = "https://api.example.com/api/m/v1/";

struct ContractRequests : FakeServiceTest {
    // For tests that expect a single request. The size check does not stop the helper, so an empty
    // list yields a default request rather than calling front() on an empty vector.
    HttpRequest only() {
        const auto sent = transport->requests();
        EXPECT_EQ(sent.size(), 1U);
        return sent.empty() ? HttpRequest{} : sent.front();
    }
};

TEST_F(ContractRequests, OrgRowCarriesTheBusiness) {
    // Guards the cases below: the header expectations make sense only for a row that has org set.
    ASSERT_TRUE(Plan::info.org);
    struct Case {
        std::optional<std::string> current, argument, expected;
    };
    // The argument of the call wins over the client's current business: "org-1" with argument
    // "org-2" sends "org-2". With neither set, the request still goes out, just without the
    // header.
    for (const Case& c : std::vector<Case>{
             {"org-1", {}, "org-1"}, {"org-1", "org-2", "org-2"}, {{}, "org-2", "org-2"}, {{}, {}, {}}}) {
        transport->enqueue(Step::json(200, R"({"ok":"yes"})"));
        client.setOrgId(c.current);
        EXPECT_EQ(world.run(client.send<Plan>({.org = c.argument})), Pong{"yes"});
        // The transport keeps the requests of earlier passes too, so the newest is at the back.
        const HttpRequest r = transport->requests().back();
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.url, std::string(prefix) + "plan");
        EXPECT_EQ(r.header(Contract::Header::org), c.expected);
        EXPECT_EQ(r.header(Contract::Header::authorization), "Bearer tok-1");
        EXPECT_EQ(r.header(Contract::Header::idempotencyKey), std::nullopt);
        EXPECT_FALSE(r.body);
    }

    // A personal row never names a business.
    transport->enqueue(Step::json(200, R"({"ok":"x"})"));
    // A business is set both on the client and in the call, to show that neither reaches a row
    // without org.
    client.setOrgId("org-1");
    (void)world.run(client.raw<API::Me>(NoBody{}, {.org = "org-2"}));
    EXPECT_EQ(transport->requests().back().url, std::string(prefix) + "me");
    EXPECT_EQ(transport->requests().back().header("X-Korvanel-Org"), std::nullopt);
}

TEST_F(ContractRequests, SessionOrRegisterRowUsesWhicheverCredentialsThereAre) {
    ASSERT_EQ(RegisterRemove::info.auth, EndpointInfo::Auth::sessionOrRegister);
    struct Case {
        bool signedIn;
        std::optional<std::string> authorization, register_, operator_;
    };
    // The signed-in case has to come first, because clearing the tokens is not undone for a later
    // pass.
    for (const Case& c : std::vector<Case>{{true, "Bearer tok-1", {}, {}}, {false, {}, "reg-1", "op-1"}}) {
        transport->enqueue(Step::json(200, R"({"ok":"gone"})"));
        if (!c.signedIn) {
            tokens->clear();
        }
        // Register credentials are set in both passes. With a session present only the bearer
        // token is sent; they go out only once the tokens are gone.
        client.setRegister(RegisterCredentials{"reg-1", "op-1"});
        client.setOrgId("org-1");
        EXPECT_EQ(world.run(client.send<RegisterRemove>({.path = {{"id", "r 1"}}})), Pong{"gone"});
        const HttpRequest r = transport->requests().back();
        EXPECT_EQ(r.method, "DELETE");
        // The space in the id "r 1" is percent-encoded when it is put into the path.
        EXPECT_EQ(r.url, std::string(prefix) + "registers/r%201");
        EXPECT_EQ(r.header("Authorization"), c.authorization);
        EXPECT_EQ(r.header(Contract::Header::registerDevice), c.register_);
        EXPECT_EQ(r.header(Contract::Header::registerOperator), c.operator_);
        EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
        EXPECT_EQ(r.header("X-Korvanel-Device"), "dev-1");
        EXPECT_EQ(r.header("Idempotency-Key"), std::nullopt);
        EXPECT_FALSE(r.body);
    }
}

TEST_F(ContractRequests, IdempotentPostKeepsOneKeyAcrossRetries) {
    ASSERT_TRUE(API::MeReminderAdd::info.idempotent);
    // The 503 makes the client try again within the same run call, and the 201 answers that second
    // attempt.
    transport->enqueue(Step::json(503, R"({"error":{"code":"failed","message":"later"}})"));
    transport->enqueue(Step::json(201, R"({"reminder":{}})"));
    MeReminderAddBody body;
    body.text = "Call Ann";
    body.notify = true;
    EXPECT_EQ(world.run(client.raw<API::MeReminderAdd>(body)), R"({"reminder":{}})");
    const auto sent = transport->requests();
    ASSERT_EQ(sent.size(), 2U);
    for (const HttpRequest& r : sent) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.url, std::string(prefix) + "me/reminders");
        // The keys stand as text, then notify, so a request body does not follow the sorted order
        // that roundTrip writes.
        EXPECT_EQ(r.body, R"({"text":"Call Ann","notify":true})");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.header("X-Korvanel-Org"), std::nullopt);
    }
    const auto key = sent[0].header(Contract::Header::idempotencyKey);
    // Stops here if the header is absent, since the next line dereferences the optional.
    ASSERT_TRUE(key);
    EXPECT_TRUE(isUuid(*key)) << *key;
    // Both attempts must carry the same key, which is what lets a server recognise the second as a
    // repeat and not a new reminder.
    EXPECT_EQ(sent[1].header("Idempotency-Key"), key);

    // The caller's own key goes out as given.
    transport->enqueue(Step::json(201, R"({"reminder":{}})"));
    (void)world.run(client.raw<API::MeReminderAdd>(body, {.idempotencyKey = "mine"}));
    EXPECT_EQ(transport->requests().back().header("Idempotency-Key"), "mine");
}

TEST_F(ContractRequests, DeleteWithAQuerySendsItInTheUrlAndNoBody) {
    ASSERT_EQ(API::SignOut::info.method, EndpointInfo::Method::delete_);
    struct Case {
        std::optional<SignOutQuery> query;
        std::string url;
    };
    // A query with no scope set and no query at all give the same URL, without a dangling question
    // mark.
    const std::vector<Case> cases = {
        {SignOutQuery{SignOutQuery::Scope::everywhere},
         std::string(prefix) + "auth/session?scope=everywhere"},
        {SignOutQuery{}, std::string(prefix) + "auth/session"},
        {std::nullopt, std::string(prefix) + "auth/session"},
    };
    for (const Case& c : cases) {
        transport->enqueue(Step::json(200, R"({"signedOut":2})"));
        client.setOrgId("org-1");
        EXPECT_EQ(world.run(client.send<API::SignOut>({.query = c.query})).signedOut, 2);
        const HttpRequest r = transport->requests().back();
        EXPECT_EQ(r.method, "DELETE");
        EXPECT_EQ(r.url, c.url);
        EXPECT_FALSE(r.body);
        // With no body there is nothing to describe, so the content type is absent too.
        EXPECT_EQ(r.header("Content-Type"), std::nullopt);
        EXPECT_EQ(r.header("Idempotency-Key"), std::nullopt);
        EXPECT_EQ(r.header("X-Korvanel-Org"), std::nullopt);
    }
}

TEST_F(ContractRequests, StudioShotFillsThreePathParametersAndAnswersRawBytes) {
    ASSERT_EQ(StudioShot::info.pathParameters.size(), 3U);
    ASSERT_TRUE(StudioShot::info.download);
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // 8 bytes before it, the zero itself and 4 after make 13.
    const std::string png("\x89PNG\r\n\x1a\n\0rest", 13);
    transport->enqueue(Step::respond(200, png, {{"Content-Type", "image/png"}}));
    client.setOrgId("org-1");
    const std::string bytes = world.run(client.raw<StudioShot>(
        NoBody{}, {.path = {{"siteId", "s 1"}, {"versionId", "v2"}, {"name", "home/hero.png"}}}));
    // The comparison covers the bytes after the zero too, so an answer cut short there would fail.
    EXPECT_EQ(bytes, png);
    const HttpRequest r = only();
    EXPECT_EQ(r.method, "GET");
    // The slash inside the name becomes %2F, so "home/hero.png" stays one path segment and does
    // not split into two.
    EXPECT_EQ(r.url, std::string(prefix) + "studio/sites/s%201/shots/v2/home%2Fhero.png");
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
    EXPECT_FALSE(r.body);

    // Each of the three is required; nothing is sent without it.
    for (const char* missing : {"siteId", "versionId", "name"}) {
        // Built anew in each pass, so exactly one parameter is missing at a time.
        PathValues path{{"siteId", "s1"}, {"versionId", "v2"}, {"name", "n"}};
        path.erase(missing);
        EXPECT_EQ(apiFailure(client.raw<StudioShot>(NoBody{}, {.path = path})),
                  APIError(APIError::missingPathParameter{missing}));
    }
    // Still the one request of the download above: the three failures came before anything reached
    // the transport.
    EXPECT_EQ(transport->requestCount(), 1U);
}

} // namespace
} // namespace tandro
