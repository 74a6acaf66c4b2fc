/*
 * Checks the pages model for reviews, social posts and e-mail campaigns against scripted answers
 * on a test clock. The calls share one loading flag, one busy id, one problem and one
 * confirmation, and several tests pin what overlapping or failing calls leave in them. After a
 * write, the model either puts the answered post into the list it holds or reads the list again,
 * and a failure of that second read does not undo the write's result. The tests of wording call
 * static functions and need neither the fixture nor a clock.
 */
#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "tests/TandroApp/marketing/pages_feature.hpp"

#include "api/client/api_error.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::pages_test;

namespace {

using M = MarketingPagesModel;
using Intent = MarketingSocialPostNewBody::Intent;

struct PagesModel : Fixture {};

// Takes the shared pointer and the id by value, so both live in the coroutine frame while the call
// waits. A reference to the test's temporary string would be dead by the time the answer comes.
rt::Task<void> drafting(std::shared_ptr<M> m, std::string id) {
    auto call = m->draft(review(id));
    (void)co_await std::move(call);
}

rt::Task<void> replying(std::shared_ptr<M> m, std::string id) {
    auto call = m->reply(review(id), "Hi");
    (void)co_await std::move(call);
}

// The runner and its failure rule.

TEST_F(PagesModel, AFreshModelHoldsNothingAndCallsNothing) {
    // One filled field makes the whole expression true, so this single check covers all five.
    EXPECT_FALSE(model->reviews.peek() || model->social.peek() || model->email.peek() ||
                 model->campaign.peek() || model->newEmail.peek());
    EXPECT_EQ(model->show(), "all");
    EXPECT_FALSE(model->loading.peek());
    EXPECT_EQ(model->busyId.peek(), std::nullopt);
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->done.peek(), std::nullopt);
    EXPECT_TRUE(transport->requests().empty());
}

// Gives each answer to a read and to an action, because both must turn it into the same problem.
// The service's own words are shown for 409, 403 and 422. An empty message, a 400 even with words,
// a 500 and a 200 that can't be read all give the general problem, and a 429 gets fixed words in
// place of "Slow down."
TEST_F(PagesModel, TheFailureTableForReadsAndActions) {
    const Problem didnt = Problem::didntGoThrough();
    struct Case {
        const char* name;
        Step answer;
        std::optional<Problem> problem;
    };
    const std::vector<Case> cases{
        {"conflict", refusal(409, "conflict", "Someone answered it already."),
         Problem{"Someone answered it already.", "", Problem::Tone::attention}},
        {"forbidden", refusal(403, "forbidden", "Only the owner can reply."),
         Problem{"Only the owner can reply.", "", Problem::Tone::attention}},
        {"invalid", refusal(422, "invalid", "Too long."), Problem{"Too long.", "", Problem::Tone::attention}},
        {"forbidden without words", refusal(403, "forbidden", ""), didnt},
        {"bad request with words", refusal(400, "bad_request", "Nope."), didnt},
        {"rate limited", refusal(429, "rate_limited", "Slow down."),
         Problem{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad, 60}},
        {"server error", refusal(500, "internal", "Boom."), didnt},
        {"unreadable answer", Step::json(200, R"({"nope":1})"), didnt},
    };
    // The rows share one model, so they also show that a new failure replaces the problem left by
    // the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer("marketing/reviews", c.answer);
        answer("marketing/reviews/r1/reply", c.answer);
        run(model->loadReviews());
        EXPECT_EQ(model->problem.peek(), c.problem);
        EXPECT_FALSE(model->loading.peek());
        EXPECT_FALSE(run(model->reply(review("r1"), "Thank you!")));
        EXPECT_EQ(model->problem.peek(), c.problem);
        EXPECT_EQ(model->busyId.peek(), std::nullopt);
    }
    // Holds for the last row too: a 200 that can't be read must not leave a half-filled list.
    EXPECT_EQ(model->reviews.peek(), std::nullopt);
}

// A 401 ends the session instead of showing a problem, even though the answer carries words. The
// action still returns false and still clears its busy id.
TEST_F(PagesModel, ASignOutShowsNoProblem) {
    answer("marketing/reviews/r1/reply", refusal(401, "unauthorized", "Signed out."));
    EXPECT_FALSE(run(model->reply(review("r1"), "Thanks")));
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->busyId.peek(), std::nullopt);
    EXPECT_FALSE(client->isSignedIn());
}

// loading and busyId are single values, not counts. A later action takes the busy id over, and the
// first run to end clears the value even while another is still waiting.
TEST_F(PagesModel, OverlappingRunsShowTheLastAndTheFirstToEndLowersTheFlag) {
    answer("marketing/reviews", Step::json(200, json::encode(reviews({review("r1")}))).after(1));
    answer("marketing/email/campaigns", Step::json(200, json::encode(emails({}))).after(2));
    start(model, model->loadReviews());
    start(model, model->loadEmail());
    EXPECT_TRUE(model->loading.peek());
    world.advance(rt::secs(1));
    EXPECT_FALSE(model->loading.peek()); // the first read ended; the second still runs
    EXPECT_TRUE(model->reviews.peek());
    EXPECT_FALSE(model->email.peek());
    world.advance(rt::secs(1));
    EXPECT_TRUE(model->email.peek());

    // The draft starts first but ends last: its refusal takes 2 s, while the reply's answer takes
    // 1 s.
    answer("marketing/reviews/r1/draft", refusal(409, "conflict", "Later.").after(2));
    answer("marketing/reviews/r2/reply", Step::json(200, R"({"outcome":"sent","message":""})").after(1));
    start(model, drafting(model, "r1"));
    EXPECT_EQ(model->busyId.peek(), "r1");
    start(model, replying(model, "r2"));
    EXPECT_EQ(model->busyId.peek(), "r2");
    world.advance(rt::secs(1));
    EXPECT_EQ(model->busyId.peek(), std::nullopt); // the reply ended while the draft still runs
    EXPECT_EQ(model->done.peek(), "Reply sent.");
    // The draft's refusal falls due one second into this step, after the reply was confirmed.
    world.advance(rt::secs(2));
    // A later failure leaves the earlier confirmation standing beside it.
    EXPECT_EQ(model->problem.peek(), (Problem{"Later.", "", Problem::Tone::attention}));
    EXPECT_EQ(model->done.peek(), "Reply sent.");
}

TEST_F(PagesModel, WithoutABusinessNothingIsCalledAndNothingMoves) {
    // On a model without a business, the calls that return something give their failure value,
    // false or empty, and the others simply end. The flags are checked as well, so no call may
    // raise one and then leave early.
    auto none = make(std::nullopt);
    run(none->loadReviews());
    EXPECT_EQ(run(none->draft(review("r1", "Thanks"))), std::nullopt);
    EXPECT_FALSE(run(none->reply(review("r1"), "Thanks")));
    run(none->loadSocial());
    run(none->approve(post("p1")));
    EXPECT_FALSE(run(none->edit(post("p1"), "x", std::nullopt, std::nullopt)));
    run(none->delete_(post("p1")));
    EXPECT_FALSE(run(none->newPost("x", std::nullopt, {}, M::PostWhen::next(), Intent(Intent::draft))));
    run(none->loadEmail());
    run(none->open(campaign("c1")));
    EXPECT_FALSE(run(none->send("c1", std::nullopt)));
    run(none->cancel("c1"));
    run(none->loadNewEmail());
    EXPECT_EQ(run(none->createEmail(M::TileKey("blank"), {"en"}, false)), std::nullopt);
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_FALSE(none->loading.peek());
    EXPECT_EQ(none->busyId.peek(), std::nullopt);
    EXPECT_EQ(none->done.peek(), std::nullopt);
}

// The words of a service day and time.

TEST(PagesWhen, WordsADayAndTimeAsTheServiceSentThem) {
    const text::Locale us("en_US");
    // The date and the time are the texts as the service sent them. Without a date the time is
    // ignored and a general phrase is used. If either text doesn't read, both are shown raw with a
    // space between them, even when the other one is fine.
    struct Case {
        std::optional<std::string> date, time;
        std::string words;
    };
    // The form is strict. 2025-02-30 has the right shape but is no real day, so it stays raw, and
    // so do 24:00, a month or an hour without its leading zero, a time with a trailing space, and
    // a year in Arabic-Indic digits. In the worded rows 23:59 becomes 11:59 PM, with a narrow
    // no-break space before the PM.
    const std::vector<Case> cases{
        {"2025-03-14", "09:30", "Fri, Mar 14, 9:30\u202FAM"},
        {"2025-03-14", std::nullopt, "Fri, Mar 14"},
        {"2025-03-14", "23:59", "Fri, Mar 14, 11:59\u202FPM"},
        {std::nullopt, "09:30", "when it\u2019s scheduled"},
        {std::nullopt, std::nullopt, "when it\u2019s scheduled"},
        {"14/03/2025", "09:30", "14/03/2025 09:30"},
        {"14/03/2025", std::nullopt, "14/03/2025"},
        {"2025-02-30", "09:30", "2025-02-30 09:30"},
        {"2025-3-14", "09:30", "2025-3-14 09:30"},
        {"2025-03-14", "9:30", "2025-03-14 9:30"},
        {"2025-03-14", "24:00", "2025-03-14 24:00"},
        {"2025-03-14", "09:30 ", "2025-03-14 09:30 "},
        {"\u0662\u0660\u0662\u0665-03-14", "09:30", "\u0662\u0660\u0662\u0665-03-14 09:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.value_or("nil") + " " + c.time.value_or("nil"));
        EXPECT_EQ(M::when(c.date, c.time, us), c.words);
    }
}

TEST(PagesWhen, AThaiPersonReadsTheSameDayInTheirOwnWords) {
    // Read in POSIX form whatever the locale: the Thai words name 14 March, not the raw texts.
    const std::string thai = M::when("2025-03-14", "09:30", text::Locale("th_TH"));
    // Needed beside the next check, because the raw text contains 14 as well.
    EXPECT_NE(thai, "2025-03-14 09:30");
    EXPECT_NE(thai.find("14"), std::string::npos);
    // Asks only for some words, so the exact form under the Buddhist calendar is left open.
    EXPECT_EQ(M::when("2025-03-14", "09:30", text::Locale("th_TH@calendar=buddhist")).empty(), false);
    // The order follows the locale: the day comes before the month here, where en_US gives "Fri,
    // Mar 14".
    EXPECT_EQ(M::when("2025-03-14", std::nullopt, text::Locale("en_GB")), "Fri, 14 Mar");
}

// Reviews.

TEST_F(PagesModel, ADraftReplacesTheKeptDraftAndReadsTheReviewsAgain) {
    answer("marketing/reviews/r1/draft",
           Step::json(200, R"({"draft":{"id":"d9","threadId":"t1","body":"Thank you, Maya!","tandro":true,)"
                           R"("editor":null,"held":false}})"));
    answer("marketing/reviews/r2/draft",
           Step::json(200, R"({"draft":{"id":"d8","threadId":"t2","body":"Thanks!","tandro":true,)"
                           R"("editor":null,"held":false}})"));
    answer("marketing/reviews", Step::json(200, json::encode(reviews({review("r1")}))));
    // The review passed in decides the body. r1 has a kept draft, so its id goes along as
    // replaceDraftId, while r2 has none and sends an empty object. The result is the new draft's
    // text from the answer.
    EXPECT_EQ(run(model->draft(review("r1", "Old words"))), "Thank you, Maya!");
    EXPECT_EQ(run(model->draft(review("r2"))), "Thanks!");
    EXPECT_EQ(sent("marketing/reviews/r1/draft").at(0).body, R"({"replaceDraftId":"d-r1"})");
    EXPECT_EQ(sent("marketing/reviews/r2/draft").at(0).body, "{}");
    // One read follows each of the two drafts. done stays empty, since a draft gets no
    // confirmation.
    EXPECT_EQ(sent("marketing/reviews").size(), 2u);
    EXPECT_EQ(model->done.peek(), std::nullopt);
}

// White space is cut from both ends before anything else. If nothing is left, the reply returns
// false without a request and without a problem. The draft id is added only when the trimmed text
// equals the draft exactly: the padded "Thank you, Maya!" matches, while "thank you, Maya!"
// differs in one capital and goes without it.
TEST_F(PagesModel, AReplyIsTrimmedAndNamesTheDraftOnlyWhenItIsTheDraftUnchanged) {
    answer("marketing/reviews/r1/reply",
           Step::json(200, R"({"outcome":"sent","message":"Posted on Google."})"));
    answer("marketing/reviews", Step::json(200, json::encode(reviews({review("r1")}))));
    const auto drafted = review("r1", "Thank you, Maya!");
    EXPECT_FALSE(run(model->reply(drafted, " \n\t ")));
    EXPECT_TRUE(sent("marketing/reviews/r1/reply").empty());
    EXPECT_EQ(model->problem.peek(), std::nullopt);

    EXPECT_TRUE(run(model->reply(drafted, "\n  Thank you, Maya!  \n")));
    EXPECT_TRUE(run(model->reply(drafted, "thank you, Maya!")));
    const auto bodies = sent("marketing/reviews/r1/reply");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].body, R"({"text":"Thank you, Maya!","draftId":"d-r1"})");
    EXPECT_EQ(bodies[1].body, R"({"text":"thank you, Maya!"})");
    // These are the service's own words from the answer. An empty message gives "Reply sent."
    // instead, as the next test shows.
    EXPECT_EQ(model->done.peek(), "Posted on Google.");
    EXPECT_EQ(sent("marketing/reviews").size(), 2u);
    EXPECT_TRUE(model->reviews.peek());
}

// The reply has already gone out when the reviews are read again, so the 500 sets a problem but
// changes neither the true result nor the confirmation. The outcome "queued" counts just as "sent"
// does.
TEST_F(PagesModel, AReplyWhoseFollowUpReadFailsStillCounts) {
    answer("marketing/reviews/r1/reply", Step::json(200, R"({"outcome":"queued","message":""})"));
    answer("marketing/reviews", refusal(500, "internal"));
    EXPECT_TRUE(run(model->reply(review("r1"), "Thanks")));
    EXPECT_EQ(model->done.peek(), "Reply sent.");
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
}

// Social posts.

TEST_F(PagesModel, ANewFilterReloadsOnceAndTheSameFilterNothing) {
    answer("marketing/social/posts", Step::json(200, json::encode(socialList({post("p1")}))));
    // setShow starts the read itself and gives nothing to wait on, so the world is run until idle.
    // Setting the same filter again is no change, which leaves one read for two calls.
    model->setShow("drafts");
    world.runUntilIdle();
    model->setShow("drafts");
    world.runUntilIdle();
    const auto reads = sent("marketing/social/posts");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(query(reads[0]), "show=drafts");
    EXPECT_EQ(model->show(), "drafts");
    EXPECT_TRUE(model->social.peek());
}

// The list holds p1 twice on purpose: only the first is replaced by the answer, and the one at
// index 2 keeps its old value.
TEST_F(PagesModel, ApproveAndEditReplaceTheFirstPostWithItsId) {
    answer("marketing/social/posts",
           Step::json(200, json::encode(socialList({post("p1"), post("p2"), post("p1")}))));
    run(model->loadSocial());
    auto approved = post("p1", "Approved words");
    approved.shown = Post::Shown("scheduled");
    answer("marketing/social/posts/p1/approve", Step::json(200, postAnswer(approved)));
    // The words are made from the post passed in, not from the answer. Taking the date away here
    // gives the general phrase.
    auto passed = post("p1");
    passed.date = std::nullopt;
    run(model->approve(passed));
    const auto& posts = model->social.peek()->posts;
    EXPECT_EQ(posts[0], approved);
    EXPECT_EQ(posts[2], post("p1"));
    EXPECT_EQ(model->done.peek(), "Approved. It goes out when it\u2019s scheduled.");
    EXPECT_EQ(sent("marketing/social/posts/p1/approve").at(0).body, "{}");

    auto edited = post("p2", "New words");
    answer("marketing/social/posts/p2", Step::json(200, postAnswer(edited)));
    EXPECT_TRUE(run(model->edit(post("p2"), "New words", std::nullopt, std::nullopt)));
    // Passes the post's own text back, so nothing differs and the body is an empty object. The
    // comparison is with the post given, not with the listed one, which already has the new words.
    // The request is still sent and still counts as saved.
    EXPECT_TRUE(run(model->edit(post("p2"), post("p2").text, std::nullopt, std::nullopt)));
    const auto edits = sent("marketing/social/posts/p2");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].method, "PUT");
    EXPECT_EQ(edits[0].body, R"({"text":"New words"})");
    EXPECT_EQ(edits[1].body, "{}");
    EXPECT_EQ(model->social.peek()->posts[1], edited);
    EXPECT_EQ(model->done.peek(), "Saved.");
}

// There is no list to put the answer into, and social must stay empty instead of becoming a list
// of one post. The confirmation is made all the same.
TEST_F(PagesModel, ApprovingAPostNotListedStillConfirmsWithThePassedPostsDay) {
    answer("marketing/social/posts/p9/approve", Step::json(200, postAnswer(post("p9"))));
    run(model->approve(post("p9")));
    EXPECT_EQ(model->social.peek(), std::nullopt);
    EXPECT_EQ(model->done.peek(), "Approved. It goes out Fri, Mar 14, 9:30\u202FAM.");
}

// Approve, edit and create each get a success status with JSON that doesn't fit. Each is logged
// under its operation's name and leaves the fields alone. Unlike the unreadable reply in the
// failure table, none of them sets a problem.
TEST_F(PagesModel, AnAnswerThatDoesNotReadIsLoggedAndChangesNothing) {
    auto sink = std::make_shared<log::MemorySink>();
    // Has to be in place before the calls, because only lines logged while it lives reach the
    // sink.
    log::ScopedSink scoped(sink);
    answer("marketing/social/posts", Step::json(200, json::encode(socialList({post("p1")}))));
    run(model->loadSocial());
    const auto before = model->social.peek();
    answer("marketing/social/posts/p1/approve", Step::json(200, R"({"post":{"id":"p1"}})"));
    answer("marketing/social/posts/p1", Step::json(200, R"({"post":7})"));
    answer("marketing/email/campaigns", Step::json(200, json::encode(emails({}))));
    run(model->approve(post("p1")));
    EXPECT_FALSE(run(model->edit(post("p1"), "x", std::nullopt, std::nullopt)));
    // Replaces the list answer set above for the same path, so the create gets a campaign without
    // any fields.
    answer("marketing/email/campaigns", Step::json(201, R"({"campaign":{}})"));
    EXPECT_EQ(run(model->createEmail(M::TileKey("blank"), {"en"}, false)), std::nullopt);
    // Compares the whole list, so an edit or approval that was only partly applied would show
    // here.
    EXPECT_EQ(model->social.peek(), before);
    EXPECT_EQ(model->done.peek(), std::nullopt);
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->campaign.peek(), std::nullopt);
    EXPECT_TRUE(sink->contains("marketingSocialPostApprove: answer didn't match the contract: "));
    EXPECT_TRUE(sink->contains("marketingSocialPostEdit: answer didn't match the contract: "));
    EXPECT_TRUE(sink->contains("marketingEmailCampaignNew: answer didn't match the contract: "));
    EXPECT_TRUE(sent("marketing/email/campaigns").size() == 1u); // the create itself; no list read after it
}

// Every post with the id goes, unlike approve, which touches only the first. Both copies of p1 are
// gone as soon as the call starts, a second before the answer comes.
TEST_F(PagesModel, ADeleteTakesThePostsOutAtOnceAndConfirms) {
    answer("marketing/social/posts",
           Step::json(200, json::encode(socialList({post("p1"), post("p2"), post("p1")}))));
    run(model->loadSocial());
    answer("marketing/social/posts/p1", Step::json(200, R"({"deleted":true})").after(1));
    start(model, model->delete_(post("p1")));
    ASSERT_EQ(model->social.peek()->posts.size(), 1u);
    EXPECT_EQ(model->busyId.peek(), "p1");
    world.advance(rt::secs(1));
    EXPECT_EQ(model->done.peek(), "Deleted.");
    EXPECT_EQ(sent("marketing/social/posts/p1").at(0).method, "DELETE");
    EXPECT_EQ(model->social.peek()->posts, std::vector<Post>{post("p2")});
}

// The delete of p3 goes through while that of p1 still waits for its refusal. Putting the whole
// earlier list back would bring p3 back too, so only p1 returns, to its place before p2.
TEST_F(PagesModel, ARefusedDeletePutsBackOnlyItsPostsAtTheirPlaces) {
    answer("marketing/social/posts",
           Step::json(200, json::encode(socialList({post("p1"), post("p2"), post("p3")}))));
    run(model->loadSocial());
    answer("marketing/social/posts/p1", refusal(409, "conflict", "It is going out now.").after(1));
    answer("marketing/social/posts/p3", Step::json(200, R"({"deleted":true})"));
    start(model, model->delete_(post("p1")));
    start(model, model->delete_(post("p3"))); // goes through while the first waits
    world.advance(rt::secs(1));
    EXPECT_EQ(model->social.peek()->posts, (std::vector<Post>{post("p1"), post("p2")}));
    EXPECT_EQ(model->problem.peek(), (Problem{"It is going out now.", "", Problem::Tone::attention}));
    // Still only the first load: putting posts back needs no new read.
    EXPECT_EQ(sent("marketing/social/posts").size(), 1u);

    // Not confirmed: back without a problem.
    answer("marketing/social/posts/p2", Step::json(200, R"({"deleted":false})"));
    // A 200 that says deleted is false is no refusal, so the post returns to its place without a
    // problem. The problem from the refusal above is gone as well, since this run cleared it.
    run(model->delete_(post("p2")));
    EXPECT_EQ(model->social.peek()->posts, (std::vector<Post>{post("p1"), post("p2")}));
    EXPECT_EQ(model->problem.peek(), std::nullopt);
}

// Once a newer list has been read, the places remembered by the delete no longer fit it. The
// refusal then leads to a fresh read, the third after the first load and the one made while the
// delete waited.
TEST_F(PagesModel, ARefusedDeleteAfterANewerReadReadsAgainInsteadOfRestoringTheOldList) {
    answer("marketing/social/posts", Step::json(200, json::encode(socialList({post("p1"), post("p2")}))));
    run(model->loadSocial());
    answer("marketing/social/posts/p1", refusal(409, "conflict", "Not now.").after(2));
    start(model, model->delete_(post("p1")));
    auto newer = socialList({post("p1"), post("p4")});
    answer("marketing/social/posts", Step::json(200, json::encode(newer)));
    start(model, model->loadSocial());
    // The newer list is stored as it came, so p1 is shown again although its delete is still
    // waiting.
    EXPECT_EQ(model->social.peek(), newer);
    world.advance(rt::secs(2));
    EXPECT_EQ(model->social.peek(), newer);
    EXPECT_EQ(sent("marketing/social/posts").size(), 3u);
    EXPECT_EQ(model->problem.peek(), std::nullopt); // the reload cleared it and went through
}

// Text and link are trimmed, while the accounts keep the order they were given in. The
// confirmation depends on the intent: schedule names a day, approval has fixed words, and an
// intent without words of its own, such as "later", reads as a draft.
TEST_F(PagesModel, ANewPostIsTrimmedWordedByItsIntentAndReadsTheListAgain) {
    auto answered = post("p7");
    // This day and time appear only in the answer. The first row asks for "next" and gives no
    // date, so "Sat, Mar 15, 6:00 PM" can come from nowhere else.
    answered.date = std::string("2025-03-15");
    answered.time = std::string("18:00");
    // Serves both the POST and the GET after it, as they share a path. The checks below rest on
    // what was sent and on the POST's answer.
    answer("marketing/social/posts", Step::json(201, postAnswer(answered)));
    struct Case {
        M::PostWhen when;
        Intent intent;
        std::string body, done;
    };
    const std::vector<Case> cases{
        {M::PostWhen::next(), Intent(Intent::schedule),
         R"({"text":"Hello","link":"https://x.example","accountIds":["a2","a1"],"when":{"kind":"next"},)"
         R"("intent":"schedule"})",
         "Scheduled for Sat, Mar 15, 6:00\u202FPM."},
        {M::PostWhen::at("2026-12-31", "23:59"), Intent(Intent::approval),
         R"({"text":"Hello","link":"https://x.example","accountIds":["a2","a1"],)"
         R"("when":{"kind":"at","date":"2026-12-31","time":"23:59"},"intent":"approval"})",
         "Sent for approval."},
        {M::PostWhen::none(), Intent("later"),
         R"({"text":"Hello","link":"https://x.example","accountIds":["a2","a1"],"when":{"kind":"none"},)"
         R"("intent":"later"})",
         "Saved as a draft."},
    };
    for (const auto& c : cases) {
        // Requests add up over the rows, so each row counts from here: the create is at this index
        // and the read at the next.
        const auto before = sent("marketing/social/posts").size();
        EXPECT_TRUE(
            run(model->newPost("\n\n Hello \n", " https://x.example ", {"a2", "a1"}, c.when, c.intent)));
        const auto made = sent("marketing/social/posts");
        ASSERT_EQ(made.size(), before + 2); // the create, then the read
        EXPECT_EQ(made[before].method, "POST");
        EXPECT_EQ(made[before].body, c.body);
        EXPECT_EQ(made[before + 1].method, "GET");
        EXPECT_EQ(model->done.peek(), c.done);
    }
    const auto before = sent("marketing/social/posts").size();
    // A link of nothing but white space is left out of the body, while an empty list of accounts
    // is still sent as an empty array.
    EXPECT_TRUE(run(model->newPost("Hi", "  \t", {}, M::PostWhen::next(), Intent(Intent::draft))));
    EXPECT_EQ(sent("marketing/social/posts").at(before).body,
              R"({"text":"Hi","accountIds":[],"when":{"kind":"next"},"intent":"draft"})");
}

// Known keys have fixed words. Others are capitalised word by word with the remaining letters
// lowered, so "DRAFT" gives "Draft". Only white space parts the words, and it is kept: "on
// hold\tnow" gets three capitals, while "x-twitter" and "needs_review" get one each. An empty key
// stays empty.
TEST(PagesWords, StatesNetworksAndStatusesAndTheirCapitals) {
    EXPECT_EQ(M::postState("waiting"), "Waiting for your OK");
    EXPECT_EQ(M::postState("bad"), "Didn\u2019t go out");
    EXPECT_EQ(M::postState("on hold\tnow"), "On Hold\tNow");
    EXPECT_EQ(M::postState("Draft"), "Draft");
    EXPECT_EQ(M::postState("DRAFT"), "Draft");
    EXPECT_EQ(M::network("gbp"), "Google");
    EXPECT_EQ(M::network("youtube"), "YouTube");
    EXPECT_EQ(M::network("mastodon"), "Mastodon");
    EXPECT_EQ(M::network("x-twitter"), "X-twitter");
    EXPECT_EQ(M::campaignState("review"), "Ready to check");
    EXPECT_EQ(M::campaignState("held"), "Held for a check");
    EXPECT_EQ(M::campaignState("needs_review"), "Needs_review");
    EXPECT_EQ(M::campaignState(""), "");
}

// E-mail campaigns.

TEST_F(PagesModel, SendingNowOrLaterWordsTheGivenMomentAndReadsTheListAgain) {
    answer("marketing/email/campaigns/c1/send",
           Step::json(200, json::encode(MarketingEmailCampaignSendResponse{{campaign("c1", "scheduled")}})));
    answer("marketing/email/campaigns", Step::json(200, json::encode(emails({campaign("c1")}))));
    // Without a moment the body is an empty object and the words are "Sending now."; with one, the
    // day and time go into the body and into the words.
    EXPECT_TRUE(run(model->send("c1", std::nullopt)));
    EXPECT_EQ(model->done.peek(), "Sending now.");
    EXPECT_TRUE(run(model->send("c1", MarketingEmailCampaignSendBody::At{"2026-03-04", "09:30"})));
    EXPECT_EQ(model->done.peek(), "Scheduled for Wed, Mar 4, 9:30\u202FAM.");
    const auto sends = sent("marketing/email/campaigns/c1/send");
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].body, "{}");
    EXPECT_EQ(sends[1].body, R"({"at":{"date":"2026-03-04","time":"09:30"}})");
    EXPECT_EQ(sent("marketing/email/campaigns").size(), 2u);
    // The answer to a send carries a campaign, but it is not stored as the open one.
    EXPECT_EQ(model->campaign.peek(), std::nullopt);

    // A refused send returns false and reads no list, so the count stays at 2. The confirmation of
    // the earlier send is left standing.
    answer("marketing/email/campaigns/c1/send", refusal(409, "conflict", "Fix the red lines first."));
    EXPECT_FALSE(run(model->send("c1", std::nullopt)));
    EXPECT_EQ(model->done.peek(), "Scheduled for Wed, Mar 4, 9:30\u202FAM.");
    EXPECT_EQ(sent("marketing/email/campaigns").size(), 2u);
}

// Cancelling confirms and reads the list again but leaves the open campaign as it was read, even
// though the answer carries the cancelled one. Opening empties the field before it asks.
TEST_F(PagesModel, OpeningEmptiesTheCampaignFirstAndCancellingLeavesIt) {
    answer("marketing/email/campaigns/c1", Step::json(200, json::encode(detail(campaign("c1")))));
    run(model->open(campaign("c1")));
    ASSERT_TRUE(model->campaign.peek());
    answer(
        "marketing/email/campaigns/c1/cancel",
        Step::json(200, json::encode(MarketingEmailCampaignCancelResponse{{campaign("c1", "cancelled")}})));
    answer("marketing/email/campaigns", Step::json(200, json::encode(emails({}))));
    run(model->cancel("c1"));
    EXPECT_EQ(model->done.peek(), "Cancelled. Nothing was sent.");
    EXPECT_EQ(model->campaign.peek(), detail(campaign("c1")));
    EXPECT_EQ(sent("marketing/email/campaigns/c1/cancel").at(0).body, "{}");
    EXPECT_EQ(sent("marketing/email/campaigns").size(), 1u);

    // The field still holds c1 at this point, so finding it empty after the 500 shows that open
    // cleared it first and that a failed open leaves no older campaign on show.
    answer("marketing/email/campaigns/c1", refusal(500, "internal"));
    run(model->open(campaign("c1")));
    EXPECT_EQ(model->campaign.peek(), std::nullopt);
}

// createEmail reads the list after the create and returns the entry with the new id. If that read
// fails, it returns the campaign from the create's own answer. In both cases the open campaign is
// the detail that the create answered with.
TEST_F(PagesModel, ANewCampaignIsFoundInTheListOrTakenFromItsAnswer) {
    auto made = detail(campaign("c9"));
    answer("marketing/email/campaigns", Step::json(201, json::encode(made)));
    // The create and the list share a path: the queue answers the list read after the create.
    transport->enqueue(Step::json(201, json::encode(made)));
    // The listed c9 is given the state "review", so a result taken from the list can be told from
    // one taken from the create's answer.
    auto listed = campaign("c9", "review");
    transport->enqueue(Step::json(200, json::encode(emails({listed}))));
    EXPECT_EQ(run(model->createEmail(M::TileKey("offer"), {"en", "fr-CH"}, true)), listed);
    // The last argument of createEmail picks the writer: true sends "tandro" and gives these
    // words, false sends "template" and gives "Draft started."
    EXPECT_EQ(model->done.peek(), "tandro wrote it. Read it over before it goes.");
    EXPECT_EQ(model->campaign.peek(), made);
    const auto calls = sent("marketing/email/campaigns");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].body, R"({"tile":"offer","languages":["en","fr-CH"],"writer":"tandro"})");

    // The read after it refused: the new campaign comes from its own answer.
    transport->enqueue(Step::json(201, json::encode(detail(campaign("c10")))));
    transport->enqueue(refusal(409, "conflict", "Busy."));
    // The campaign exists once the create has answered, so the result, the confirmation and the
    // open campaign all stand. The problem beside them comes from the refused read.
    EXPECT_EQ(run(model->createEmail(M::TileKey("blank"), {"en"}, false)), campaign("c10"));
    EXPECT_EQ(model->done.peek(), "Draft started.");
    EXPECT_EQ(model->problem.peek(), (Problem{"Busy.", "", Problem::Tone::attention}));
    EXPECT_EQ(model->campaign.peek(), detail(campaign("c10")));
    // Index 2 is the second create, since the first create and its list read took 0 and 1.
    EXPECT_EQ(sent("marketing/email/campaigns").at(2).body,
              R"({"tile":"blank","languages":["en"],"writer":"template"})");
}

TEST_F(PagesModel, NewEmailChoicesAreEmptiedBeforeTheyAreRead) {
    answer("marketing/email/new", Step::json(200, json::encode(newEmailChoices())));
    run(model->loadNewEmail());
    EXPECT_EQ(model->newEmail.peek(), newEmailChoices());
    // The choices read above are still held when this refusal comes. They must be gone afterwards,
    // so a failed read shows the problem and no old choices beside it.
    answer("marketing/email/new", refusal(503, "unavailable"));
    run(model->loadNewEmail());
    EXPECT_EQ(model->newEmail.peek(), std::nullopt);
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
}

} // namespace
