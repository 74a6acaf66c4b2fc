/*
 * Exercises the calls that write to the service: sending a chat message, starting a first site and
 * publishing a version. Each carries an idempotency key, and much of the testing is about when a
 * key is repeated and when it must be new. The model makes and keeps the keys for sends and
 * starts, while the caller supplies the one for publishing. send() and start() return whether a
 * message went out and leave trouble in sendProblem, whereas publish() returns the problem itself,
 * so an empty result there means nothing to report.
 */
#include "base/async/clock.hpp"
#include "tests/TandroApp/website/website_feature.hpp"

#include "base/random/uuid.hpp"
#include "base/text/unicode.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::website_test;

namespace {

struct WebsiteSending : Fixture {
    std::shared_ptr<WebsiteModel> model;

    void SetUp() override {
        Fixture::SetUp();
        model = opened({message("m1")});
    }

    static std::string sendAnswer(const Message& m, bool queued = false) {
        return R"({"message":)" + json::encode(m) + R"(,"runId":null,"queued":)" +
               (queued ? "true" : "false") + "}";
    }
    // The answer holds a fixed message, m9 with the text "Sent", whatever was posted. A test that
    // finds m9 in the chat thus knows the model shows the service's record and not its own copy of
    // the draft.
    void acceptSends(bool queued = false) {
        answer("studio/sites/s1/messages",
               Step::json(202, sendAnswer(message("m9", "user", "Sent"), queued)));
    }
    /// The sends posted (the chat's reads share the path).
    std::vector<HttpRequest> posts() {
        std::vector<HttpRequest> out;
        for (auto& r : sent("studio/sites/s1/messages"))
            if (r.method == "POST")
                out.push_back(r);
        return out;
    }
    std::string keyOf(const HttpRequest& r) { return r.header("Idempotency-Key").value_or(""); }
};

// Spaces and line breaks around the draft are removed, so "  Add a map \n" goes out as "Add a
// map". Success empties the draft and forgets the key, which makes the next send a new message.
TEST_F(WebsiteSending, TheDraftGoesOutTrimmedWithItsModeAndComesBackInTheChat) {
    acceptSends();
    model->draft = std::string("  Add a map \n");
    model->mode = WebsiteModel::Mode::chat;
    EXPECT_TRUE(run(model->send(std::nullopt, false)));
    ASSERT_EQ(posts().size(), 1u);
    // The whole body is compared, so this also shows that no action field is sent for an ordinary
    // message.
    EXPECT_EQ(posts().front().body.value_or(""), R"({"text":"Add a map","mode":"chat"})");
    const std::string key = keyOf(posts().front());
    EXPECT_TRUE(isUuid(key));
    EXPECT_EQ(key, text::lowercased(key));
    EXPECT_EQ(model->draft.peek(), "");
    EXPECT_EQ(model->messages.peek().back().id, "m9");
    EXPECT_FALSE(model->sendKey);
    EXPECT_FALSE(model->sending.peek());
}

// A draft of only white space counts as empty. The sending flag holds back send() and start()
// alike, so a second tap can't post twice, and the refused draft is kept.
TEST_F(WebsiteSending, NothingGoesOutForAnEmptyTextOrWhileSending) {
    model->draft = std::string(" \n\t ");
    EXPECT_FALSE(run(model->send(std::nullopt, false)));
    model->draft = std::string("Hello");
    model->sending = true;
    EXPECT_FALSE(run(model->send(std::nullopt, false)));
    EXPECT_FALSE(run(model->start("Hello")));
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(model->draft.peek(), "Hello");
}

// Text passed to send() goes out in place of the draft, so what the user was typing must survive.
// The second argument is what adds the "approve" action.
TEST_F(WebsiteSending, AChoiceLeavesTheDraftAndAPlanApprovalCarriesTheAction) {
    acceptSends();
    model->draft = std::string("Half typed");
    EXPECT_TRUE(run(model->send(std::string("Build this plan."), true)));
    EXPECT_EQ(posts().back().body.value_or(""),
              R"({"text":"Build this plan.","mode":"build","action":"approve"})");
    EXPECT_EQ(model->draft.peek(), "Half typed");
}

// The key belongs to the message, not to the attempt. A request that failed on the way back may
// still have reached the service, and repeating the key lets it recognise the same message. The
// key changes as soon as the text does, and a success ends its use.
TEST_F(WebsiteSending, ARetryOfTheSameMessageRepeatsItsKeyAndAChangedOneGetsANewKey) {
    answer("studio/sites/s1/messages", Step::json(503, errorBody("unavailable", "Busy right now.")));
    model->draft = std::string("Add a map");
    EXPECT_FALSE(run(model->send(std::nullopt, false)));
    ASSERT_TRUE(model->sendProblem.peek());
    EXPECT_EQ(model->sendProblem.peek()->headline, "Busy right now.");
    EXPECT_EQ(model->draft.peek(), "Add a map");
    const std::string first = keyOf(posts().back());
    EXPECT_FALSE(run(model->send(std::nullopt, false)));
    EXPECT_EQ(keyOf(posts().back()), first);
    // A changed text after a failure is a new message, never a replay of the first.
    model->draft = std::string("Add a map and our hours");
    EXPECT_FALSE(run(model->send(std::nullopt, false)));
    const std::string changed = keyOf(posts().back());
    EXPECT_NE(changed, first);
    acceptSends();
    EXPECT_TRUE(run(model->send(std::nullopt, false)));
    EXPECT_EQ(keyOf(posts().back()), changed);
    EXPECT_FALSE(model->sendProblem.peek());
    // The same words after a success are a second message on purpose, so they need a new key or
    // the service could take them for a replay.
    model->draft = std::string("Add a map and our hours");
    EXPECT_TRUE(run(model->send(std::nullopt, false)));
    EXPECT_NE(keyOf(posts().back()), changed);
}

// Both calls use the words "A bakery", so matching text alone must not let the send pick up the
// key that the failed start left behind.
TEST_F(WebsiteSending, AKeyLeftByAFailedStartIsNeverTakenByASend) {
    answer("studio/sites", refusal(500, "server_error", ""));
    EXPECT_FALSE(run(model->start("A bakery")));
    const std::string startKey = sent("studio/sites").back().header("Idempotency-Key").value_or("");
    ASSERT_EQ(startKey.rfind("start-", 0), 0u);
    acceptSends();
    model->draft = std::string("A bakery");
    EXPECT_TRUE(run(model->send(std::nullopt, false)));
    // Cuts off the six characters of "start-" to compare the bare keys.
    EXPECT_NE(keyOf(posts().back()), startKey.substr(6));
}

// The error code decides, not the HTTP status: two of the cases are 403 and read differently. The
// service's words are shown as they are, except that "unauthorized" always gets the general
// headline. An empty message falls back to the app's own words for that code.
TEST_F(WebsiteSending, TheServicesMessageShowsUnlessItIsUnauthorized) {
    struct Case {
        int status;
        std::string code;
        std::string message;
        std::string headline;
    };
    const std::vector<Case> cases{
        {409, "conflict", "Wait for the change to finish.", "Wait for the change to finish."},
        {429, "rate_limited", "Slow down.", "Slow down."},
        {403, "unauthorized", "Nope.", "That didn\u2019t go through."},
        {403, "forbidden", "", "Your role can\u2019t do that here."},
    };
    // Set once for all the cases, since a failed send leaves the draft in place.
    model->draft = std::string("Hello");
    for (const auto& c : cases) {
        answer("studio/sites/s1/messages", refusal(c.status, c.code, c.message));
        EXPECT_FALSE(run(model->send(std::nullopt, false))) << c.code;
        ASSERT_TRUE(model->sendProblem.peek()) << c.code;
        EXPECT_EQ(model->sendProblem.peek()->headline, c.headline) << c.code;
    }
}

// The count goes up from the send's own answer, without waiting for an event. Sending on an idle
// stream also raises the generation from 0 to 1, which asks for the stream to be followed again.
// While the stream is live the generation stays at 1, so a running connection isn't replaced.
TEST_F(WebsiteSending, AQueuedSendRaisesTheRunnersQueueAndAnIdleStreamComesBack) {
    acceptSends(true);
    model->draft = std::string("One more");
    const auto queued = model->runner.peek()->queued;
    model->stream = WebsiteModel::StreamState::idle;
    EXPECT_TRUE(run(model->send(std::nullopt, false)));
    EXPECT_EQ(model->runner.peek()->queued, queued + 1);
    EXPECT_EQ(model->streamGeneration.peek(), 1);
    model->stream = WebsiteModel::StreamState::live;
    model->draft = std::string("Again");
    EXPECT_TRUE(run(model->send(std::nullopt, false)));
    EXPECT_EQ(model->streamGeneration.peek(), 1);
    // Without a runner nothing is counted.
    model->runner = std::nullopt;
    model->draft = std::string("Third");
    EXPECT_TRUE(run(model->send(std::nullopt, false)));
    EXPECT_FALSE(model->runner.peek());
}

// A demo send reports success and clears the draft, but adds nothing to the chat, which keeps its
// three sample messages.
TEST_F(WebsiteSending, DemoSendsTakeTheDraftLocally) {
    auto demo = make();
    demo->showDemo(rt::clock().wall());
    const auto before = transport->requestCount();
    demo->draft = std::string("Hello");
    EXPECT_TRUE(run(demo->send(std::nullopt, false)));
    EXPECT_EQ(demo->draft.peek(), "");
    EXPECT_EQ(demo->messages.peek().size(), 3u);
    EXPECT_EQ(transport->requestCount(), before);
}

struct WebsiteStart : Fixture {
    std::shared_ptr<WebsiteModel> model = make();

    // Making a site posts to the same path that lists them, and the new site comes back wrapped in
    // "site". The reads that follow are answered too, because start() opens what it made.
    void acceptStart() {
        answer("studio/sites", Step::json(201, R"({"site":)" + json::encode(listed("s1")) + "}"));
        answerSite(siteWith("s1"));
    }
};

// Starting takes three steps: make the site, open it, then send the words as its first message.
TEST_F(WebsiteStart, AFirstSiteIsMadeOpenedAndTheWordsSentUnderKeysOfTheirOwn) {
    acceptStart();
    bool sentMessage = false;
    // Set after acceptStart(), because it takes over a path that was just answered. Reading the
    // chat and posting to it share this path, so the handler has to tell them apart by method.
    routes["studio/sites/s1/messages"] = [&](const HttpRequest& r) {
        if (r.method == "POST") {
            sentMessage = true;
            return Step::json(202, R"({"message":)" + json::encode(message("m1", "user", "A bakery")) +
                                       R"(,"runId":null,"queued":false})");
        }
        return Step::json(200, messagesJSON({}));
    };
    EXPECT_TRUE(run(model->start("A bakery")));
    EXPECT_TRUE(sentMessage);
    EXPECT_EQ(model->site.peek()->id, "s1");
    const auto starts = sent("studio/sites");
    ASSERT_EQ(starts.size(), 1u);
    // The words are not part of making the site, so its request body is empty.
    EXPECT_EQ(starts.front().body.value_or(""), "{}");
    const std::string startKey = starts.front().header("Idempotency-Key").value_or("");
    ASSERT_EQ(startKey.rfind("start-", 0), 0u);
    EXPECT_TRUE(isUuid(startKey.substr(6)));
    std::string sendKey;
    for (const auto& r : sent("studio/sites/s1/messages"))
        if (r.method == "POST")
            sendKey = r.header("Idempotency-Key").value_or("");
    // Two requests that do different things must not share a key.
    EXPECT_NE(sendKey, startKey.substr(6));
    EXPECT_EQ(model->draft.peek(), "");
    EXPECT_FALSE(model->sending.peek());
}

// Unlike a send, a start keeps its key when the words change: the request that makes the site
// doesn't contain them, so it is the same request with "A bakery" or with nothing. Repeating the
// key keeps a retry from making a second site.
TEST_F(WebsiteStart, AFailedStartRepeatsItsKeyAndAnEmptyTextStillMakesTheSite) {
    answer("studio/sites", refusal(500, "server_error", ""));
    EXPECT_FALSE(run(model->start("A bakery")));
    ASSERT_TRUE(model->sendProblem.peek());
    const std::string first = sent("studio/sites").back().header("Idempotency-Key").value_or("");
    EXPECT_FALSE(run(model->start("A bakery")));
    EXPECT_EQ(sent("studio/sites").back().header("Idempotency-Key").value_or(""), first);
    acceptStart();
    // The result is false because no message was sent, although the site was made and opened. Only
    // sendProblem tells this apart from a failure.
    EXPECT_FALSE(run(model->start("")));
    EXPECT_EQ(sent("studio/sites").back().header("Idempotency-Key").value_or(""), first);
    EXPECT_EQ(model->site.peek()->id, "s1");
    EXPECT_FALSE(model->sendProblem.peek());
}

// A publish answer in which ver_demo_2 is now live and ver_demo_1 is the version it replaced.
constexpr const char* publishedJSON =
    R"({"live":{"versionId":"ver_demo_2","publishedAt":"2026-12-27T10:00:00Z"},"previous":null,)"
    R"("mainHost":"fernandpetal.com","freeHost":"fern.tandro.site","staged":null,"history":[],)"
    R"("done":{"action":"publish","versionId":"ver_demo_2","previousVersionId":"ver_demo_1"}})";

struct WebsitePublish : Fixture {
    std::shared_ptr<WebsiteModel> model;

    void SetUp() override {
        Fixture::SetUp();
        model = opened();
    }
    // GoogleTest builds a new fixture for each test, so each gets its own key.
    std::string key = text::lowercased(makeUuid());
};

// The request names the version to publish and the one believed to be live, so the service can
// refuse if the live site has moved on. Afterwards the model reads the site once more to pick up
// the result.
TEST_F(WebsitePublish, TheWaitingVersionGoesOutAgainstTheLiveOneAndTheSiteIsReadAgain) {
    answer("studio/sites/s1/publish", Step::json(200, publishedJSON));
    const auto reads = sent("studio/sites/s1").size();
    EXPECT_FALSE(run(model->publish(key)));
    const auto posts = sent("studio/sites/s1/publish");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front().body.value_or(""),
              R"({"versionId":"ver_demo_2","expectedLiveVersionId":"ver_demo_1"})");
    EXPECT_EQ(posts.front().header("Idempotency-Key"), key);
    EXPECT_EQ(sent("studio/sites/s1").size(), reads + 1);
    EXPECT_FALSE(model->publishing.peek());
}

// The field is sent as an explicit null, not left out, which states that nothing is expected to be
// live.
TEST_F(WebsitePublish, WithNothingLiveTheExpectedVersionIsNull) {
    answer("studio/sites/s1/publish", Step::json(200, publishedJSON));
    model->site.mutate([](std::optional<Site>& s) { s->live = std::nullopt; });
    EXPECT_FALSE(run(model->publish(key)));
    EXPECT_EQ(sent("studio/sites/s1/publish").back().body.value_or(""),
              R"({"versionId":"ver_demo_2","expectedLiveVersionId":null})");
}

// A conflict means the model's picture of the live site is out of date, so it refreshes before
// reporting. It shows its own words with the attention tone in place of the service's "Live
// version moved."
TEST_F(WebsitePublish, AConflictReadsTheSiteAgainAndSaysSomeoneChangedIt) {
    answer("studio/sites/s1/publish", refusal(409, "conflict", "Live version moved."));
    const auto reads = sent("studio/sites/s1/state").size();
    auto problem = run(model->publish(key));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->headline, "Someone changed the live site first.");
    EXPECT_EQ(problem->detail, "Have a look at what\u2019s live now, then approve again.");
    EXPECT_EQ(problem->tone, Problem::Tone::attention);
    EXPECT_EQ(sent("studio/sites/s1/state").size(), reads + 1);
    EXPECT_FALSE(model->publishing.peek());
    // Any other refusal gives the model's words, without a refresh.
    answer("studio/sites/s1/publish", refusal(400, "invalid", "That version is gone."));
    problem = run(model->publish(key));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->headline, "That version is gone.");
    EXPECT_EQ(sent("studio/sites/s1/state").size(), reads + 1);
}

// The version is waiting but its check rules out publishing. The call returns no problem here
// either, so an empty result alone doesn't prove that anything was published.
TEST_F(WebsitePublish, NothingIsTriedWhileTheCheckIsPending) {
    model->site.mutate([](std::optional<Site>& s) { s->latest->check = studio::Version::Check::pending; });
    EXPECT_FALSE(run(model->publish(key)));
    EXPECT_TRUE(sent("studio/sites/s1/publish").empty());
}

TEST_F(WebsitePublish, DemoMarksTheWaitingVersionLive) {
    auto demo = make();
    demo->showDemo(rt::clock().wall());
    const auto before = transport->requestCount();
    // Taken before publishing, because waiting() is empty once the version is live.
    const auto version = demo->waiting().value();
    EXPECT_FALSE(run(demo->publish(key)));
    EXPECT_EQ(demo->site.peek()->live->versionId, version.id);
    EXPECT_EQ(demo->site.peek()->status, WebsiteModel::Site::Status::live);
    EXPECT_FALSE(demo->waiting());
    EXPECT_EQ(transport->requestCount(), before);
}

} // namespace
