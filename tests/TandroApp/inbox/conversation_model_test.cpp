/*
 * Drives one ConversationModel for thread "t1" against a scripted transport and checks what it
 * sends, what it shows and how often it reports a change. A test queues answers in the order the
 * requests will ask for them, calls the model, then reads its fields with peek() and the recorded
 * requests with sent(). run() carries a call to its end, while start() leaves it in flight so the
 * test can look midway and move the clock. Most tables build a Fresh fixture per row; the polling
 * and send key tables keep one model, because there a row depends on the row before.
 */
#include "tests/TandroApp/inbox/inbox_feature.hpp"

#include "api/wire/inbox/inbox_changes.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::inbox_test;
using Op = InboxActionBody::Op;

namespace {

struct Conversations : Fixture {
    // Counts calls of the model's callback. The tests expect one after a read mark, an action or
    // an answered reply, and none after a plain load or a refused action.
    int changes = 0;
    std::shared_ptr<ConversationModel> model = [this] {
        auto m =
            std::make_shared<ConversationModel>("t1", std::string("org-1"), client, [this] { ++changes; });
        // Day labels and reply start times are derived from zone, locale and clock, so all three
        // are pinned; otherwise the expected strings would depend on the machine and the day of
        // the run.
        m->zone = TimeZone("America/New_York");
        m->locale = text::Locale("en_US");
        m->clock = [this] { return now; };
        return m;
    }();

    // Queues a single answer, so it suits a conversation that needs no follow-up. An unread one
    // that may be replied to, or one with autoDraft and no draft, sends a further request that
    // needs an answer of its own.
    void opened(const Conversation& c) {
        transport->enqueue(Step::json(200, conversationJSON(c)));
        run(model->load(false));
    }
    // Counts from zero in sending order, for thread t1 alone. at() throws when fewer replies went
    // out, so a missing send fails the test instead of reading past the end.
    std::optional<std::string> keyOf(std::size_t reply) const {
        return sent("inbox/conversations/t1/reply").at(reply).header("Idempotency-Key");
    }
};

// The conversation arrives at once but the read mark takes two seconds. In between, the
// conversation is already set while loading is still true; loading drops only when the read mark
// is answered.
TEST_F(Conversations, AFirstLoadShowsLoadingUntilTheStepsAfterOpeningHaveRun) {
    transport->enqueue(Step::json(200, conversationJSON({.unread = true})));
    transport->enqueue(Step::json(200, actionAnswer).after(2)); // the read mark
    start(model, model->load(false));
    EXPECT_TRUE(model->loading.peek());
    EXPECT_TRUE(model->conversation.peek());
    world.advance(rt::secs(2));
    world.runUntilIdle();
    EXPECT_FALSE(model->loading.peek());
    EXPECT_EQ(changes, 1);
    // This load also takes time, yet loading stays false because a conversation is on screen, so a
    // reload does not replace it with a loading state.
    transport->enqueue(Step::json(200, conversationJSON({})).after(1));
    start(model, model->load(false));
    EXPECT_FALSE(model->loading.peek()); // shown already
    world.advance(rt::secs(1));
    world.runUntilIdle();
}

TEST_F(Conversations, TheReadMarkAndTheDraftAreAskedOnceEach) {
    // Answers by the end of the URL, so the test does not depend on whether the read mark or the
    // draft is asked first. The conversation comes back unread and without a draft on each load,
    // which would provoke a repeat if the model did not remember having asked.
    transport->setHandler([](const HttpRequest& r) {
        if (r.url.ends_with("/draft"))
            return Step::json(200, R"({"draft":)" + draftJSON() + "}");
        if (r.url.ends_with("/actions"))
            return Step::json(200, actionAnswer);
        return Step::json(200, conversationJSON({.unread = true, .autoDraft = true}));
    });
    run(model->load(false));
    run(model->load(true));
    run(model->load(false));
    EXPECT_EQ(sent("inbox/conversations/t1/actions").size(), 1u);
    EXPECT_EQ(sent("inbox/conversations/t1/actions")[0].body, R"({"op":"read"})");
    EXPECT_EQ(sent("inbox/conversations/t1/draft").size(), 1u);
    EXPECT_EQ(sent("inbox/conversations/t1/draft")[0].body, "{}");
    // Three loads add up to one change: the read mark counts, the draft request does not.
    EXPECT_EQ(changes, 1);
}

// Each row takes away one condition: the right to reply for the read mark, the right to draft for
// the automatic draft, and the absence of an existing draft. The load itself must then be the
// single request.
TEST(ConversationCases, NoReadMarkWithoutReplyAndNoDraftWithoutLeaveOrWithOne) {
    const Conversation cases[] = {
        {.unread = true, .reply = false},
        {.draft = false, .autoDraft = true},
        {.autoDraft = true, .draftJSON = draftJSON()},
    };
    for (const auto& c : cases) {
        Fresh<Conversations> f;
        f.opened(c);
        EXPECT_EQ(f.transport->requestCount(), 1u);
        EXPECT_EQ(f.changes, 0);
    }
}

// The first load finds nothing unread, so no mark is spent. The poll then makes three requests in
// this order: the changes, the reload they call for, and the mark for what the reload brought.
TEST_F(Conversations, AConversationThatTurnsUnreadOnAReloadIsMarkedThen) {
    opened({});
    transport->enqueue(Step::json(200, changesJSON("k2", {"t1"})));
    transport->enqueue(Step::json(200, conversationJSON({.unread = true})));
    transport->enqueue(Step::json(200, actionAnswer));
    EXPECT_TRUE(run(model->poll()));
    EXPECT_EQ(sent("inbox/conversations/t1/actions").size(), 1u);
    EXPECT_EQ(changes, 1);
}

// poll() returns whether it reloaded. It does so when a change names one of the conversation's
// threadIds, not just "t1", or when the answer says reset.
TEST_F(Conversations, PollingReloadsForThisConversationsThreadsOrAReset) {
    EXPECT_FALSE(run(model->poll())); // nothing loaded yet
    EXPECT_EQ(transport->requestCount(), 0u);
    opened({.threadIds = R"(["t1","t2"])"});
    const struct {
        std::string answer;
        bool reloads;
    } cases[] = {
        {changesJSON("k2", {"t9"}), false},
        {changesJSON("k3", {"t9", "t2"}), true}, // another of its threads
        {changesJSON("k4", {}, true), true},
        {changesJSON("k5", {}), false},
    };
    // The cursor after a reload comes from the conversation, not from the changes answer. Traced:
    // row one asks with k1 and moves to k2; row two asks with k2, is told k3, but reloads a
    // conversation carrying k2; rows three and four therefore ask with k2 again.
    std::string cursor = "k1";
    for (const auto& c : cases) {
        transport->enqueue(Step::json(200, c.answer));
        if (c.reloads)
            transport->enqueue(Step::json(200, conversationJSON({.cursor = cursor})));
        EXPECT_EQ(run(model->poll()), c.reloads) << c.answer;
        EXPECT_EQ(query(sent("inbox/changes").back()), "cursor=" + cursor);
        cursor = c.reloads ? cursor : json::decode<InboxChangesResponse>(c.answer).cursor;
    }
    // While a reply is being sent a poll asks nothing, so the count stays at the four requests of
    // the table.
    model->sending = true;
    EXPECT_FALSE(run(model->poll()));
    EXPECT_EQ(sent("inbox/changes").size(), 4u);
}

// The same quiet failure has two outcomes. With nothing on screen the problem must be shown, or
// the view would stay empty without a reason; with a conversation on screen it is swallowed and
// the conversation stays.
TEST_F(Conversations, AQuietReloadThatFailsChangesNothingShown) {
    transport->enqueue(refusal(404, "not_found"));
    run(model->load(true));
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough()); // nothing shown yet
    opened({});
    transport->enqueue(refusal(404, "not_found"));
    run(model->load(true));
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_TRUE(model->conversation.peek());
}

// The request is a snooze but the canned answer says "done", so done() can be true only if the
// model takes its state from the answer and not from the action it asked for.
TEST_F(Conversations, AnActionTakesTheAnswersStateAndAFailureShowsItsHeadline) {
    opened({});
    transport->enqueue(Step::json(200, actionAnswer));
    run(model->act(Op::snooze, at("2026-12-08T23:00:00Z")));
    EXPECT_EQ(sent("inbox/conversations/t1/actions").at(0).body,
              R"({"op":"snooze","until":"2026-12-08T23:00:00.000Z"})");
    EXPECT_TRUE(model->done());
    EXPECT_EQ(changes, 1);
    transport->enqueue(refusal(409, "conflict", "Someone else took it."));
    run(model->act(Op::assign));
    EXPECT_EQ(model->sendProblem.peek(), "Someone else took it.");
    EXPECT_EQ(sent("inbox/conversations/t1/actions").at(1).body, R"({"op":"assign"})");
    model->sendProblem = std::nullopt;
    transport->enqueue(refusal(409, "conflict", "Someone else took it."));
    // The third argument makes the action quiet: the same refusal that set sendProblem above now
    // leaves it empty. sendProblem is reset first, or the old text would hide the difference.
    run(model->act(Op::read, std::nullopt, true));
    EXPECT_EQ(model->sendProblem.peek(), std::nullopt);
    EXPECT_EQ(changes, 1);
}

// With no chosen thread, or one that is not in the list such as "gone", the first target is used;
// an empty list gives no line at all. Only the target in use can block: the Google entry is
// blocked in the first row too, but the text target is picked there, so blocked() is empty.
TEST(ConversationCases, TheTargetAndItsLine) {
    const std::string text =
        R"({"threadId":"t1","channel":"text","to":"+1 555","from":null,"public":false,"blocked":null,"quietHours":null})";
    const std::string google =
        R"({"threadId":"t2","channel":"google","to":"Ann","from":null,"public":true,"blocked":{"reason":"social","message":"Reply on Google."},"quietHours":null})";
    const std::string bare =
        R"({"threadId":"t3","channel":"youtube","to":"","from":null,"public":true,"blocked":null,"quietHours":null})";
    const struct {
        std::string targets;
        std::optional<std::string> chosen;
        std::optional<std::string> line;
        std::optional<std::string> blocked;
    } cases[] = {
        {"[" + text + "," + google + "]", std::nullopt, "Text to +1 555", std::nullopt},
        {"[" + text + "," + google + "]", "t2", "Google \u00B7 public reply", "Reply on Google."},
        {"[" + text + "," + google + "]", "gone", "Text to +1 555", std::nullopt},
        {"[" + bare + "]", std::nullopt, "YouTube", std::nullopt}, // empty `to`: the word alone
        {"[]", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Fresh<Conversations> f;
        f.opened({.targets = c.targets});
        f.model->targetThreadId = c.chosen;
        EXPECT_EQ(f.model->targetLine(), c.line) << c.targets;
        EXPECT_EQ(f.model->blocked(), c.blocked) << c.targets;
    }
}

// Groups are runs of neighbours, not one bucket per day. "c" is from yesterday like "a", but "b"
// stands between them, so "Yesterday" appears twice. "d" has a date without a time, cannot be read
// and gets a group with an empty label.
TEST_F(Conversations, NeighbouringMessagesOfADayGroupAndAnUnreadableTimeHasAnEmptyLabel) {
    // Now: Tuesday 2026-12-08 10:00 in New York.
    opened({.messages = {{.id = "a", .at = "2026-12-07T15:00:00Z"},
                         {.id = "b", .at = "2026-12-08T14:00:00.250Z"},
                         {.id = "c", .at = "2026-12-07T16:00:00Z"},
                         {.id = "d", .at = "2026-12-07"},
                         {.id = "e", .at = "2026-12-04T15:00:00Z"}}});
    std::vector<std::pair<std::string, std::size_t>> groups;
    for (const auto& d : model->days())
        groups.emplace_back(d.day, d.messages.size());
    EXPECT_EQ(groups, (std::vector<std::pair<std::string, std::size_t>>{
                          {"Yesterday", 1}, {"Today", 1}, {"Yesterday", 1}, {"", 1}, {"Friday, Dec 4", 1}}));
}

// The limit counts characters as a reader sees them, not bytes or code points. Each thumb is two
// code points of four bytes, so 4001 of them take 32008 bytes and the cut removes exactly one, 8
// bytes, without splitting it.
TEST_F(Conversations, TheReplyTextIsCutTo4000CharactersAndStartsItsClockOnce) {
    model->text = std::string(4001, 'a');
    EXPECT_EQ(model->text.peek().size(), 4000u);
    model->text = std::string(10000, 'b');
    EXPECT_EQ(model->text.peek(), std::string(4000, 'b'));
    std::string thumbs;
    for (int i = 0; i < 4001; ++i)
        thumbs += "\U0001F44D\U0001F3FD"; // one character of two code points
    model->text = thumbs;
    EXPECT_EQ(model->text.peek().size(), thumbs.size() - 8);
    // Emptying the box does not reset startedAt, so typing again three minutes later still reports
    // the first start.
    model->text = "";
    const auto first = model->startedAt.peek();
    ASSERT_TRUE(first);
    now += std::chrono::minutes(3);
    model->text = "again";
    EXPECT_EQ(model->startedAt.peek(), first);
}

// The text is blank after trimming, so send() returns before any request and must not leave
// sending set, which would also hold up polling.
TEST_F(Conversations, BlankTextIsNeverSent) {
    opened({});
    model->text = " \n\t \n";
    run(model->send(false));
    EXPECT_EQ(sent("inbox/conversations/t1/reply").size(), 0u);
    EXPECT_FALSE(model->sending.peek());
}

// The key of one reply: kept for a retry of the same text, new for a forced send or another text (mended:
// a replay of the first attempt must not show as the reply that was changed), dropped once settled.
TEST_F(Conversations, TheSendKeyTable) {
    opened({});
    // Answers the reloads that follow a reply, so each step has to queue just the answer to its
    // own send.
    transport->setHandler([](const HttpRequest&) { return Step::json(200, conversationJSON({})); });
    const std::string held =
        replyAnswer("held", "Held for a look.", R"({"who":"customer","name":null,"preview":"Hi"})");
    const struct {
        const char* text;
        bool force;
        Step answer;
        bool sameKeyAsBefore;
    } steps[] = {
        {"Hello", false, refusal(409, "conflict", "Busy."), false},    // the first attempt makes a key
        {"Hello", false, Step::json(200, held), true},                 // a retry keeps it
        {"Hello", false, refusal(400, "bad_request", "No."), true},    // so does a held reply sent as it was
        {"Hello!", false, refusal(422, "invalid", "No."), false},      // a changed text is another reply
        {"Hello!", true, Step::json(200, replyAnswer("sent")), false}, // a forced send gets a new one
        {"Next", false, Step::json(200, replyAnswer("sent")), false},  // the settled key is gone
    };
    std::optional<std::string> before;
    // Step i makes exactly one reply request, so i is also its index in keyOf(). On the first step
    // before is empty, so any key counts as different. Steps 0 to 2 share one key; steps 3, 4 and
    // 5 each differ from the one before, and step 4 does so with unchanged text, purely because it
    // is forced.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        model->text = steps[i].text;
        transport->enqueue(Step(steps[i].answer));
        run(model->send(steps[i].force));
        const auto key = keyOf(i);
        ASSERT_TRUE(key);
        EXPECT_EQ(key == before, steps[i].sameKeyAsBefore) << i;
        before = key;
    }
    EXPECT_EQ(sent("inbox/conversations/t1/reply")[4].body.value_or("").find(R"("force":true)") !=
                  std::string::npos,
              true);
}

// "logged", "live" and "beamed" are treated like "sent". A held reply is the one outcome that
// keeps the text and its start time, so it can be changed or forced. The note's last field is the
// guard's preview, present when the answer has a guard.
TEST(ConversationCases, TheVerdictTable) {
    const struct {
        std::string answer;
        SendNote note;
        bool textStays;
    } cases[] = {
        {replyAnswer("sent", "Sent."), {SendNote::Kind::sent, "Sent.", std::nullopt}, false},
        {replyAnswer("logged", "Logged."), {SendNote::Kind::sent, "Logged.", std::nullopt}, false},
        {replyAnswer("live", "Live."), {SendNote::Kind::sent, "Live.", std::nullopt}, false},
        {replyAnswer("beamed", "Beamed."), {SendNote::Kind::sent, "Beamed.", std::nullopt}, false},
        {replyAnswer("queued", "Goes at 9."), {SendNote::Kind::queued, "Goes at 9.", std::nullopt}, false},
        {replyAnswer("held", "Held."), {SendNote::Kind::held, "Held.", std::nullopt}, true},
        {replyAnswer("held", "Held.", R"({"who":"team","name":"Mia","preview":"Hi"})"),
         {SendNote::Kind::held, "Held.", "Hi"},
         true},
    };
    for (const auto& c : cases) {
        Fresh<Conversations> f;
        f.opened({});
        f.model->text = "Hi there";
        f.transport->enqueue(Step::json(200, c.answer));
        f.transport->enqueue(Step::json(200, conversationJSON({})));
        f.run(f.model->send(false));
        EXPECT_EQ(f.model->note.peek(), c.note) << c.answer;
        EXPECT_EQ(f.model->text.peek(), c.textStays ? "Hi there" : "") << c.answer;
        EXPECT_EQ(f.model->startedAt.peek().has_value(), c.textStays) << c.answer;
        EXPECT_FALSE(f.model->sending.peek());
        EXPECT_EQ(f.changes, 1);
        // The opening load and the reload after the reply. A held reply reloads as well.
        EXPECT_EQ(f.sent("inbox/conversations/t1").size(), 2u); // reloaded
    }
}

// With no targets the reply falls back to the conversation's replyThreadId, "t-reply", which
// differs from "t1" so that the path shows which one was used. The body is trimmed, and startedAt
// is the fixture's clock at the moment the text was typed.
TEST_F(Conversations, AReplyGoesToTheChosenTargetElseTheReplyThreadAndCarriesItsStart) {
    opened({.targets = "[]"});
    model->text = "  Hi  ";
    transport->enqueue(Step::json(200, replyAnswer("sent")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    run(model->send(false));
    const auto r = sent("inbox/conversations/t-reply/reply").at(0);
    EXPECT_EQ(r.body, R"({"body":"Hi","startedAt":"2026-12-08T15:00:00.000Z"})");
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
}

// Approving a draft as it stands sends an empty object and leaves the typed text alone, since
// those words were not part of what went out.
TEST_F(Conversations, ApprovingLeavesTypedTextButClearsItsStart) {
    opened({.draftJSON = draftJSON("d7")});
    model->text = "my own words";
    transport->enqueue(Step::json(200, replyAnswer("sent")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    run(model->approve());
    EXPECT_EQ(sent("inbox/drafts/d7/approve").at(0).body, "{}");
    EXPECT_EQ(model->text.peek(), "my own words");
    EXPECT_EQ(model->startedAt.peek(), std::nullopt);
    // An edited approval carries the text and clears the box.
    transport->enqueue(Step::json(200, conversationJSON({.draftJSON = draftJSON("d8")})));
    // The reload after the first approval brought no draft, so a new one has to be loaded before
    // approve() has something to act on.
    run(model->load(true));
    transport->enqueue(refusal(403, "forbidden"));
    run(model->approve("edited"));
    EXPECT_EQ(model->sendProblem.peek(), "Your role can\u2019t do that here.");
    EXPECT_FALSE(model->sending.peek());
    transport->enqueue(Step::json(200, replyAnswer("queued", "Later.")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    run(model->approve("edited"));
    // Index 1 because the refused attempt was request 0 for the same draft. Success clears both
    // the box and the earlier problem.
    EXPECT_EQ(sent("inbox/drafts/d8/approve").at(1).body, R"({"body":"edited"})");
    EXPECT_EQ(model->text.peek(), "");
    EXPECT_EQ(model->sendProblem.peek(), std::nullopt);
}

// tryAnother() names the draft it replaces. While it is in flight, askDraft() must send nothing,
// or two answers would compete for the one draft slot.
TEST_F(Conversations, DraftRequestsDoNotOverlapAndFailInOneSentence) {
    opened({.draftJSON = draftJSON("d1")});
    transport->enqueue(Step::json(200, R"({"draft":)" + draftJSON("d2", "Another.") + "}").after(2));
    start(model, model->tryAnother());
    EXPECT_TRUE(model->drafting.peek());
    run(model->askDraft());
    EXPECT_EQ(sent("inbox/conversations/t1/draft").size(), 1u);
    EXPECT_EQ(sent("inbox/conversations/t1/draft")[0].body, R"({"replaceDraftId":"d1"})");
    world.advance(rt::secs(2));
    world.runUntilIdle();
    EXPECT_EQ(model->draft()->body, "Another.");
    EXPECT_FALSE(model->drafting.peek());
    transport->enqueue(refusal(409, "conflict", "No."));
    // The refusal's own "No." is not shown: draft failures use one fixed sentence in draftProblem,
    // leave problem untouched and keep the draft already there.
    run(model->askDraft());
    EXPECT_EQ(model->draftProblem.peek(), "tandro couldn\u2019t write a draft just now.");
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->draft()->body, "Another.");
}

// edit() copies the draft's body into the reply box; the draft itself stays, so it can still be
// approved or replaced.
TEST_F(Conversations, EditTakesTheDraftIntoTheReplyAndDropsTheNote) {
    opened({.draftJSON = draftJSON("d1", "Sure.")});
    model->note = SendNote{SendNote::Kind::sent, "Sent.", std::nullopt};
    model->edit();
    EXPECT_EQ(model->text.peek(), "Sure.");
    EXPECT_EQ(model->note.peek(), std::nullopt);
    EXPECT_TRUE(model->draft());
}

} // namespace
