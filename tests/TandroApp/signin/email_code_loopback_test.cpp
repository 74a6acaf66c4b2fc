/*
 * Takes the e-mail code sign-in through its model and libcurl to a loopback server whose replies
 * are queued by hand. SetUp builds a signed-out session with an address typed in, sendCode()
 * brings the model to the code step, and the tests then verify, resend or fail from there. A reply
 * has to be queued before the call that consumes it. Recorded requests are in order of arrival, so
 * index 0 is the first send and index 1 the verify.
 */
#include "tests/TandroApp/signin/sign_in_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::signin_test;
using test::LoopbackServer;
using test::Reply;
using Step = SignInModel::Step;

namespace {

// The e-mail code from start to signed in, over libcurl against a server on 127.0.0.1.
struct EmailCodeLoopback : SignInFixture {
    std::shared_ptr<SignInModel> model;

    // The order matters: the loopback goes in before the session is made, and the model is made
    // from that session. The address has spaces, a newline and capitals so that the tests can see
    // it being normalised when the code is sent.
    void SetUp() override {
        SignInFixture::SetUp();
        overLoopback();
        reply(
            "GET /me", 200,
            R"({"user":{"id":"u-1","name":"Ada Quill","email":"ada@example.com","staff":false,"needsTerms":false},"session":{"id":"s-1","expiresAt":"x","createdAt":"y"},"orgs":[],"demo":false})");
        session = signedOut();
        model = SignInModel::make(session);
        model->continueWithEmail();
        model->email = std::string("  Ada@Example.COM \n");
    }
    void sendCode() {
        server->enqueue(Reply::json(200, R"({"sent":true,"expiresInSeconds":600,"resendAfterSeconds":30})"));
        drive(model->sendCode());
        ASSERT_EQ(model->step.peek(), Step::code);
    }
};

TEST_F(EmailCodeLoopback, SendThenVerifySignsInAndResets) {
    sendCode();
    EXPECT_EQ(model->email.peek(), "ada@example.com");
    // The wait is measured against the wall time passed in, and all 30 seconds of the answer's
    // resendAfterSeconds are still left.
    EXPECT_EQ(model->resendSeconds(rt::clock().wall()), 30);
    auto first = server->requests().at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/api/m/v1/auth/code");
    EXPECT_EQ(first.body, R"({"email":"ada@example.com"})");
    // Nobody is signed in yet, so the request must go out without a token.
    EXPECT_FALSE(first.hasHeader("Authorization"));

    server->enqueue(Reply::json(200, sessionAnswer()));
    // Spaces and the hyphen are dropped on entry: "12 34-56" is sent as "123456".
    model->setCode("12 34-56");
    drive(model->verify());
    EXPECT_EQ(server->requests().at(1).body, R"({"email":"ada@example.com","code":"123456"})");
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    ASSERT_TRUE(session->person.peek());
    EXPECT_EQ(*session->person.peek(), (StoredSession{"tok-1", "s-1", "2027-01-01T00:00:00Z", "u-1",
                                                      "Ada Quill", "ada@example.com", false}));
    // Signing in returns the model to its first step and clears the code and the resend wait, but
    // the address stays.
    EXPECT_EQ(model->step.peek(), Step::start);
    EXPECT_EQ(model->code.peek(), "");
    EXPECT_EQ(model->resendAt.peek(), std::nullopt);
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->email.peek(), "ada@example.com");
    EXPECT_FALSE(model->checking.peek());
}

TEST_F(EmailCodeLoopback, AWrongCodeIsAFieldMessageTheNextEditClears) {
    sendCode();
    server->enqueue(Reply::json(400, refusal("code_invalid")));
    model->setCode("111111");
    drive(model->verify());
    // A wrong code is reported beside the field and not as a general problem, and the typed digits
    // are kept so they can be corrected.
    EXPECT_EQ(model->fieldError.peek(), "That code doesn\u2019t match. Check the newest email from tandro.");
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->code.peek(), "111111");
    model->setCode("11111");
    EXPECT_EQ(model->fieldError.peek(), std::nullopt);
}

TEST_F(EmailCodeLoopback, AnExpiredCodeSendsANewOneAndSaysSo) {
    sendCode();
    // One verify() call uses both replies: the refusal of the code, then the answer to the new
    // send that the model makes by itself. That send is therefore request 2, after the first send
    // and the verify.
    server->enqueue(Reply::json(400, refusal("code_expired")));
    server->enqueue(Reply::json(200, R"({"sent":true,"expiresInSeconds":600,"resendAfterSeconds":45})"));
    model->setCode("222222");
    drive(model->verify());
    EXPECT_EQ(server->requests().at(2).target, "/api/m/v1/auth/code");
    EXPECT_EQ(model->code.peek(), "");
    ASSERT_TRUE(model->problem.peek());
    EXPECT_EQ(model->problem.peek()->headline, "That code had expired, so we sent a new one.");
    EXPECT_EQ(model->problem.peek()->tone, Problem::Tone::attention);
    // The second answer's 45 seconds replace the 30 from the first send.
    EXPECT_EQ(model->resendSeconds(rt::clock().wall()), 45);
}

TEST_F(EmailCodeLoopback, AnExpiredCodeWhoseResendFailsDoesNotClaimANewOne) {
    sendCode();
    server->enqueue(Reply::json(400, refusal("code_expired")));
    // The automatic resend fails here, so the general failure headline must appear instead of the
    // one that says a new code was sent.
    server->enqueue(Reply::json(500, refusal("internal")));
    model->setCode("222222");
    drive(model->verify());
    ASSERT_TRUE(model->problem.peek());
    EXPECT_EQ(model->problem.peek()->headline, "That didn\u2019t go through.");
}

TEST_F(EmailCodeLoopback, TooManyTriesBlocksTheResendForTheServicesWait) {
    sendCode();
    // The last argument of refusal() is the service's wait in seconds. It replaces the 30 seconds
    // left from the first send, as the check for 20 below shows.
    server->enqueue(Reply::json(400, refusal("code_attempts", "No.", 20)));
    model->setCode("333333");
    drive(model->verify());
    EXPECT_TRUE(model->tooManyCodes.peek());
    EXPECT_EQ(model->fieldError.peek(), "Too many wrong codes. Wait a minute, then send yourself a new one.");
    EXPECT_EQ(model->resendSeconds(rt::clock().wall()), 20);
    drive(model->resend()); // still waiting: nothing is sent
    EXPECT_EQ(server->requestCount(), 2u);
    // The next code that goes out clears the flag.
    world.advance(rt::secs(20));
    // After 20 seconds nothing is left of the wait, so this resend does reach the server and needs
    // a reply.
    server->enqueue(Reply::json(200, R"({"sent":true,"expiresInSeconds":600,"resendAfterSeconds":30})"));
    drive(model->resend());
    EXPECT_FALSE(model->tooManyCodes.peek());
}

TEST_F(EmailCodeLoopback, OfflineIsTheOfflineNotice) {
    // Starting a server and stopping it again yields a well-formed address on which nothing
    // listens, so the connection fails without leaving the machine.
    LoopbackServer gone;
    const std::string url = gone.url();
    gone.stop();
    // The client is replaced before signedOut() is called, so that the new session and its model
    // use the dead address.
    client = feature_test::clientOf(url, tokens, makeCurlTransport());
    auto m = SignInModel::make(signedOut());
    m->email = std::string("ada@example.com");
    drive(m->sendCode());
    ASSERT_TRUE(m->problem.peek());
    EXPECT_EQ(m->problem.peek()->headline, "You\u2019re offline.");
    EXPECT_TRUE(m->problem.peek()->isOffline);
    EXPECT_TRUE(m->isOffline());
    // A failed send leaves the model on its first step and clears the sending flag, so the user
    // can try again.
    EXPECT_EQ(m->step.peek(), Step::start);
    EXPECT_FALSE(m->sending.peek());
}

} // namespace
