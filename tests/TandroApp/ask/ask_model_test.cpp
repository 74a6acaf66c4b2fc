/*
 * Drives the Ask model through a scripted transport and a clock the test moves, from the check
 * that sets the gate to streamed answers, stored history, decisions, attachments, reports and
 * dictation. A typical test queues replies, calls the model, runs the world until idle, then reads
 * the model's fields with peek and looks at the requests sent. Queued replies are used up before a
 * handler is asked, and several tests rely on that to give the first request an answer of its own.
 * The model() helper opens the gate directly, so tests built on it skip the consent and status
 * check.
 */
#include "tests/TandroApp/ask/ask_feature.hpp"

#include "TandroApp/app/off_main.hpp"

#include "api/client/url_error.hpp"
#include "base/async/spawn.hpp"
#include "base/text/locale.hpp"

#include <filesystem>
#include <fstream>
#include <utility>

using namespace tandro;
using namespace tandro::ask_test;

namespace {

using Gate = AskModel::Gate;

// The two consent replies differ in accepted alone. Both carry version v3, which the gate test
// looks for inside its needsConsent state.
const std::string consentNo =
    R"({"consent":{"version":"v3","accepted":false},"disclosure":{"title":"T","lead":"L","providers":[],"points":[],"revoke":"R"}})";
const std::string consentYes =
    R"({"consent":{"version":"v3","accepted":true},"disclosure":{"title":"T","lead":"L","providers":[],"points":[],"revoke":"R"}})";
// ready and reached are set apart from each other so that a row can make both unfavourable and
// show which rule wins.
std::string status(bool ready, bool reached, std::string resetsAt = "2026-03-05T10:00:00Z") {
    return std::string(R"({"ready":)") + (ready ? "true" : "false") + R"(,"allowance":{"reached":)" +
           (reached ? "true" : "false") + R"(,"resetsAt":")" + resetsAt +
           R"("},"suggestions":["What’s on today?"]})";
}

struct AskTest : FeatureFixture {
    std::shared_ptr<FixedConfirm> yes = std::make_shared<FixedConfirm>(true);
    std::shared_ptr<app::OffMain> files = std::make_shared<app::OffMain>(app::OffMain::filesLabel);

    // Without a confirmation of its own a test gets the one that says yes. The gate is written by
    // hand, so no consent or status request takes a reply that the test queued for something else.
    std::shared_ptr<AskModel> model(std::optional<std::string> org = "org-1",
                                    std::shared_ptr<MoneyConfirming> confirm = nullptr) {
        auto m = std::make_shared<AskModel>(client, org, confirm ? confirm : yes, AskModel::DictationMaker{},
                                            nullptr, AskModel::Seams{.files = files});
        m->gate = Gate{Gate::ready{}};
        return m;
    }

    // Answers the stream with these frames, then ends.
    void answer(std::vector<std::string> frames) { transport->enqueue(Step::events(std::move(frames))); }
};

// ---- The gate ----

TEST_F(AskTest, PrepareSetsTheGateByTheFirstRuleThatHolds) {
    struct Row {
        std::string consent, status;
        Gate gate;
    };
    // Computed rather than spelled out, because the locale and time zone decide which day it
    // names. The wording itself is pinned in UsedUpNamesTheDayOrNextMonth, where both are fixed.
    const auto usedUp = AskModel::usedUp("2026-03-05T10:00:00Z");
    // The rows show the precedence. The second lacks consent, is not ready and is used up, yet the
    // gate asks for consent; the third is not ready and used up, and the gate reports the first of
    // these.
    const std::vector<Row> rows = {
        {consentYes, status(true, false), Gate{Gate::ready{}}},
        {consentNo, status(false, true), Gate{Gate::needsConsent{}}},
        {consentYes, status(false, true),
         Gate{Gate::unavailable{"tandro can\u2019t answer right now. Try again in a little while."}}},
        {consentYes, status(true, true), Gate{Gate::unavailable{usedUp}}},
    };
    for (const auto& row : rows) {
        auto m = std::make_shared<AskModel>(client, "org-1", yes);
        // Answering by URL keeps the row independent of the order in which the consent and status
        // requests go out. Other requests get an empty conversation list.
        transport->setHandler([&](const HttpRequest& r) {
            if (r.url.ends_with("assistant/consent"))
                return Step::json(200, row.consent);
            if (r.url.ends_with("assistant/status"))
                return Step::json(200, row.status);
            return Step::json(200, R"({"conversations":[]})");
        });
        run(m->prepare());
        // The model's needsConsent state carries the whole consent reply while the row's is empty,
        // so comparing them whole would fail. The kind and the version are checked instead.
        if (row.gate.is<Gate::needsConsent>()) {
            ASSERT_TRUE(m->gate.peek().is<Gate::needsConsent>());
            EXPECT_EQ(m->gate.peek().as<Gate::needsConsent>().consent.consent.version, "v3");
        } else {
            EXPECT_EQ(m->gate.peek(), row.gate) << row.status;
        }
        EXPECT_EQ(m->suggestions.peek(), std::vector<std::string>{"What’s on today?"});
        EXPECT_EQ(transport->requests().at(0).header("X-Korvanel-Org"), "org-1");
    }
}

TEST_F(AskTest, FailuresOfTheCheckBecomeTheGate) {
    struct Row {
        Step consent;
        Gate gate;
    };
    // Expected when the consent reply is a 200 that cannot be read. The failed state keeps a whole
    // Problem, where unavailable holds one sentence.
    const Problem general{"That didn\u2019t go through.", "Check your connection and try again.",
                          Problem::Tone::bad};
    std::vector<Row> rows;
    rows.push_back({Step::json(403, ""),
                    Gate{Gate::unavailable{
                        "Your role here doesn\u2019t include Ask tandro. The owner can change that."}}});
    // The error code counts as well as the status: a 400 with the code "forbidden" must give the
    // same gate as a plain 403.
    rows.push_back({Step::json(400, R"({"error":{"code":"forbidden","message":"no"}})"),
                    Gate{Gate::unavailable{
                        "Your role here doesn\u2019t include Ask tandro. The owner can change that."}}});
    rows.push_back(
        {Step::json(501, ""), Gate{Gate::unavailable{"Ask tandro isn\u2019t available here yet."}}});
    rows.push_back({Step::json(200, R"({"consent":{}})"), Gate{Gate::failed{general}}});
    for (auto& row : rows) {
        auto m = std::make_shared<AskModel>(client, "org-1", yes);
        // The handler stays set on the transport after this pass of the loop, so it shares
        // ownership of the reply instead of pointing at the row.
        auto consent = std::make_shared<Step>(std::move(row.consent));
        transport->setHandler([consent](const HttpRequest& r) {
            return r.url.ends_with("assistant/consent") ? *consent : Step::json(200, status(true, false));
        });
        run(m->prepare());
        EXPECT_EQ(m->gate.peek(), row.gate);
        // The status reply is good and offers a suggestion, yet none may show once the consent
        // half of the check has failed.
        EXPECT_TRUE(m->suggestions.peek().empty());
    }
}

TEST_F(AskTest, APersonalSpaceAsksNothing) {
    auto m = std::make_shared<AskModel>(client, std::nullopt, yes);
    run(m->prepare());
    EXPECT_EQ(m->gate.peek(),
              Gate{Gate::unavailable{
                  "Ask tandro works inside a business. Switch to one of your businesses to ask."}});
    // The gate is unavailable and not needsConsent, so there is no shown version to accept and
    // agree must return without a request.
    run(m->agree());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(AskTest, OnlyTheNewestCheckWritesTheGate) {
    auto m = std::make_shared<AskModel>(client, "org-1", yes);
    // The first check's consent answer arrives last, and says no.
    transport->enqueue(Step::json(200, status(true, false)).after(5));
    transport->enqueue(Step::json(200, consentNo).after(5));
    // The first check takes both delayed replies from the queue, which leaves this handler to
    // answer the second check at once.
    transport->setHandler([](const HttpRequest& r) {
        if (r.url.ends_with("assistant/consent"))
            return Step::json(200, consentYes);
        if (r.url.ends_with("assistant/status"))
            return Step::json(200, status(true, false));
        return Step::json(200, R"({"conversations":[]})");
    });
    auto first = rt::spawn(world.main(), m->prepare());
    // Both requests of the first check must be out before the second check starts, or the second
    // would take the delayed replies itself.
    world.runUntilIdle();
    run(m->prepare());
    EXPECT_EQ(m->gate.peek(), Gate{Gate::ready{}});
    // Six seconds go past the five-second delay, so the old "no" has arrived by now. The gate must
    // still hold what the second check wrote.
    world.advance(rt::secs(6));
    EXPECT_TRUE(first.done());
    EXPECT_EQ(m->gate.peek(), Gate{Gate::ready{}});
}

TEST_F(AskTest, AgreeSavesTheShownVersionThenChecksAgain) {
    auto m = std::make_shared<AskModel>(client, "org-1", yes);
    // v7 differs from the v3 in the replies, so the PUT body proves that the version accepted is
    // the one that was on show.
    m->gate = Gate{Gate::needsConsent{AskModel::Consent{{"v7", false}, {}}}};
    transport->setHandler([](const HttpRequest& r) {
        if (r.method == "PUT")
            return Step::json(200, consentYes);
        if (r.url.ends_with("assistant/consent"))
            return Step::json(200, consentYes);
        // Not ready, so that the gate expected below can come only from the check after the save
        // and not from the saved consent itself.
        return Step::json(200, status(false, false));
    });
    run(m->agree());
    const auto put = transport->requests().at(0);
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.body, R"({"version":"v7","accepted":true})");
    EXPECT_EQ(m->gate.peek(),
              Gate{Gate::unavailable{"tandro can\u2019t answer right now. Try again in a little while."}});

    transport->setHandler([](const HttpRequest&) { return Step::json(403, ""); });
    // A 403 to the save closes the gate as unavailable, which is what makes the second agree below
    // a call that sends nothing.
    m->gate = Gate{Gate::needsConsent{}};
    run(m->agree());
    EXPECT_TRUE(m->gate.peek().is<Gate::unavailable>());
    const auto before = transport->requestCount();
    run(m->agree()); // not needsConsent now
    EXPECT_EQ(transport->requestCount(), before);
}

TEST_F(AskTest, UsedUpNamesTheDayOrNextMonth) {
    const text::Locale en("en_US");
    // The time stamp is read with and without fractional seconds. Locale and zone are passed in,
    // so the day comes out as March 5 on any machine.
    for (const char* when : {"2026-03-05T10:00:00.000Z", "2026-03-05T10:00:00Z"})
        EXPECT_EQ(AskModel::usedUp(when, en, "UTC"),
                  "This month\u2019s help from tandro is used up. It starts again on March 5.");
    // A date that cannot be read puts "next month" in the day's place; the rest of the sentence is
    // fixed, hence "on next month".
    EXPECT_EQ(AskModel::usedUp("soon", en, "UTC"),
              "This month\u2019s help from tandro is used up. It starts again on next month.");
}

// ---- The streamed answer ----

TEST_F(AskTest, AskPostsTheQuestionWithTheTurnsIdAsKey) {
    auto m = model();
    m->files = std::vector<AskModel::PendingFile>{{"a1", "menu.pdf"}};
    m->conversationId = std::optional<std::string>("c-1");
    m->text = "  When is Priya due? \n";
    answer({frame("text", R"({"turnId":"t","delta":"Friday"})")});
    m->ask();
    world.runUntilIdle();
    const auto& turn = m->turns.peek().at(0);
    // Asking from the composer moves its text and files into the turn, so both are empty
    // afterwards. The question is trimmed on the way.
    EXPECT_EQ(m->text.peek(), "");
    EXPECT_TRUE(m->files.peek().empty());
    EXPECT_EQ(turn.question, "When is Priya due?");
    EXPECT_EQ(turn.attachmentNames, std::vector<std::string>{"menu.pdf"});
    auto r = sent("assistant/ask/stream").at(0);
    // The turn's id doubles as the idempotency key. A retried question gets a new turn and with it
    // a new key, as the retry test checks.
    EXPECT_EQ(r.header("Idempotency-Key"), turn.id);
    EXPECT_EQ(r.body, R"({"text":"When is Priya due?","conversationId":"c-1","attachmentIds":["a1"]})");
    // The stream ended without a done event. A reply that has text is enough for the turn to end
    // as done.
    EXPECT_EQ(turn.state, AskTurn::State{AskTurn::State::done{}});

    // With an argument the composer stays; refused while an upload runs or without a ready gate.
    m->text = "draft";
    // Stands for an upload in flight. It returns to 0 before the gate is changed, so each of the
    // two calls is refused for one reason alone.
    m->uploading = 1;
    m->ask("Another");
    m->uploading = 0;
    m->gate = Gate{Gate::checking{}};
    m->ask("Another");
    EXPECT_EQ(m->turns.peek().size(), 1u);
    EXPECT_EQ(m->text.peek(), "draft");
}

TEST_F(AskTest, EachEventChangesTheTurnAsItsRowSays) {
    const std::string card = R"({"type":"proposal","proposal":)" + action("p1") + "}";
    // Each row gets a fresh model and a stream that ends after its frames, so check sees the turn
    // as the end of the stream leaves it, not just what the last event wrote.
    struct Row {
        std::string name;
        std::vector<std::string> frames;
        std::function<void(const AskModel&, const AskTurn&)> check;
    };
    const std::vector<Row> rows = {
        {"asked",
         {frame("asked", R"({"turnId":"s1","conversationId":"c9","questionId":"q"})"),
          frame("text", R"({"turnId":"x","delta":"a"})")},
         [](const AskModel& m, const AskTurn& t) {
             EXPECT_EQ(m.conversationId.peek(), "c9");
             // The asked event sets the id to s1, and the text frame that follows with id "x" does
             // not replace it.
             EXPECT_EQ(t.turnId, "s1");
         }},
        {"start",
         {frame("start", R"({"turnId":"s2","conversationId":"c8"})")},
         [](const AskModel& m, const AskTurn& t) {
             EXPECT_EQ(m.conversationId.peek(), "c8");
             EXPECT_EQ(t.state.failure(), "That didn\u2019t go through. Try again."); // no reply, no cards
         }},
        {"text",
         {frame("text", R"({"turnId":"other","delta":"Hel"})"),
          frame("text", R"({"turnId":"o","delta":"lo"})")},
         [](const AskModel&, const AskTurn& t) {
             // The two pieces name different turns, "other" and "o", yet both join this reply: the
             // id in a text frame does not choose the turn it is written to.
             EXPECT_EQ(t.reply, "Hello");
             EXPECT_EQ(t.state, AskTurn::State{AskTurn::State::done{}});
             EXPECT_FALSE(t.replyId);
         }},
        {"tools",
         {frame("tools", R"({"turnId":"t","chips":[{"name":"a","label":"A"}]})"),
          frame("tools", R"({"turnId":"t","chips":[]})"), frame("text", R"({"turnId":"t","delta":"x"})")},
         [](const AskModel&, const AskTurn& t) { EXPECT_TRUE(t.chips.empty()); }},
        {"card",
         {frame("card", R"({"turnId":"t","card":)" + card + "}"),
          frame("card",
                R"({"turnId":"t","card":{"type":"help","id":"h","title":"t","category":"c","url":"u"}})"),
          frame("card",
                R"({"turnId":"t","card":{"type":"proposal","proposal":)" + action("p1", "done") + "}}")},
         [](const AskModel&, const AskTurn& t) {
             // The help card is not kept, and the second card for p1 takes the place of the first
             // instead of joining it. That leaves one card, now done.
             ASSERT_EQ(t.cards.size(), 1u);
             EXPECT_EQ(t.cards[0].heldProposal()->status, "done");
         }},
        {"open",
         {frame("open", R"({"turnId":"t","href":"/sales","zone":"app"})"),
          frame("open", R"({"turnId":"t","href":"/sales","zone":"app"})"),
          frame("open", R"({"turnId":"t","href":"/x","zone":"website"})"),
          frame("text", R"({"turnId":"t","delta":"x"})")},
         [](const AskModel&, const AskTurn& t) { EXPECT_EQ(t.links, std::vector<std::string>{"/sales"}); }},
        {"notice",
         {frame("notice", R"({"turnId":"t","code":"c","text":"N"})"),
          frame("notice", R"({"turnId":"t","code":"c","text":"N"})"),
          frame("point", R"({"turnId":"t","target":"a","label":"b"})"),
          frame("text_end", R"({"turnId":"t","interim":true})"),
          frame("text", R"({"turnId":"t","delta":"x"})")},
         [](const AskModel&, const AskTurn& t) {
             // Equal notices are both kept, whereas the row above keeps one of two equal links.
             // The point and text_end frames add nothing to the list.
             EXPECT_EQ(t.notices, (std::vector<std::string>{"N", "N"}));
         }},
        {"allowance",
         {frame("allowance", R"({"usedShare":0.8,"left":null,"warn":80.9})"),
          frame("text", R"({"turnId":"t","delta":"x"})")},
         [](const AskModel& m, const AskTurn&) {
             ASSERT_TRUE(m.note.peek());
             // A warn of 80.9 goes with a whole 80 in the headline, and a null left gives an empty
             // detail. In the out-of-range row further down, a warn of 1e300 gives no note at all.
             EXPECT_EQ(m.note.peek()->headline,
                       "You\u2019ve used 80 % of this month\u2019s help from tandro.");
             EXPECT_EQ(m.note.peek()->detail, "");
             EXPECT_EQ(m.note.peek()->tone, Problem::Tone::info);
         }},
        {"allowance left",
         {frame("allowance", R"({"usedShare":0.9,"left":1,"warn":95})"),
          frame("text", R"({"turnId":"t","delta":"x"})")},
         [](const AskModel& m, const AskTurn&) {
             EXPECT_EQ(m.note.peek()->detail, "About 1 questions left this month.");
         }},
        {"allowance out of range",
         {frame("allowance", R"({"usedShare":0.9,"left":1,"warn":1e300})"),
          frame("text", R"({"turnId":"t","delta":"x"})")},
         [](const AskModel& m, const AskTurn&) { EXPECT_FALSE(m.note.peek()); }},
        {"done",
         {frame("text", R"({"turnId":"t","delta":"x"})"), frame("done", R"({"turnId":"t","replyId":"r1"})")},
         [](const AskModel&, const AskTurn& t) {
             // The done event is what brings the reply's id. The text row above ends as done too,
             // but without one, and a report needs that id.
             EXPECT_EQ(t.replyId, "r1");
             EXPECT_EQ(t.state, AskTurn::State{AskTurn::State::done{}});
         }},
        {"error then text",
         {frame("error", R"({"turnId":"t","code":"x","message":"Busy."})")},
         [](const AskModel&, const AskTurn& t) { EXPECT_EQ(t.state.failure(), "Busy."); }},
        {"error then text",
         {frame("error", R"({"turnId":"t","code":"x","message":"Busy."})"),
          frame("text", R"({"turnId":"t","delta":"x"})")},
         [](const AskModel&, const AskTurn& t) {
             // The same error fails the turn when nothing follows it. A piece of text after it
             // lets the turn end as done.
             EXPECT_EQ(t.state, AskTurn::State{AskTurn::State::done{}});
         }},
        {"undecodable frames are skipped",
         {frame("text", R"({"turnId":"t"})"), frame("mystery", "{}"),
          frame("text", R"({"turnId":"t","delta":"ok"})")},
         [](const AskModel&, const AskTurn& t) { EXPECT_EQ(t.reply, "ok"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = model();
        answer(row.frames);
        m->ask("Q");
        world.runUntilIdle();
        row.check(*m, m->turns.peek().at(0));
    }
}

// A streamed piece writes its own turn only: every other turn stays the one held before (not a copy), and a
// copy of the list taken earlier keeps the turns it had.
TEST_F(AskTest, AStreamedPieceWritesOnlyItsTurn) {
    auto m = model();
    // One finished turn and one streaming. apply is called directly with t2's id, so neither a
    // request nor a stream takes part in this test.
    m->turns = std::vector<AskTurn>{
        AskTurn{.id = "t1", .reply = "Earlier", .state = AskTurn::State{AskTurn::State::done{}}},
        AskTurn{.id = "t2", .state = AskTurn::State{AskTurn::State::streaming{}}}};
    // Copying the list shares its turns with the model. This copy is what shows, after the write,
    // which turns were replaced and which were left alone.
    const AskTurns before = m->turns.peek();
    m->apply(AssistantAskStreamEvent{AssistantAskStreamEvent::Text{"text", {"t", "Hi"}}}, "t2");
    const AskTurns& after = m->turns.peek();
    // Compared by address on purpose: a turn that had been copied would still be equal by value,
    // and the needless copy would go unnoticed.
    EXPECT_EQ(&after[0], &before[0]);
    EXPECT_EQ(after[1].reply, "Hi");
    EXPECT_EQ(before[1].reply, "");
    // Equality of lists goes by value. The two differ in t2's reply, while the list built below
    // from copies of the same turns must compare equal.
    EXPECT_NE(after, before);
    EXPECT_EQ(AskTurns(std::vector<AskTurn>{after[0], after[1]}), after) << "equal turns held apart";

    AskTurns copy = after;
    copy[0].reply = "Changed";
    EXPECT_EQ(after[0].reply, "Earlier") << "writing a copy's turn leaves the list it came from";
    // as_const reads the copy through its const operator. A mutable access could give the turn
    // storage of its own and spoil the comparison of addresses.
    EXPECT_EQ(&std::as_const(copy)[1], &after[1]);
}

TEST_F(AskTest, TheWatchdogFailsATurnSilentForMoreThanTheLimit) {
    auto m = model();
    transport->enqueue(Step::never());
    m->ask("Q");
    world.runUntilIdle();
    world.advance(rt::secs(90));
    EXPECT_TRUE(m->turns.peek()[0].isActive()); // exactly 90 s is not more than 90 s
    world.advance(rt::secs(1));
    EXPECT_EQ(m->turns.peek()[0].state.failure(), "tandro is taking too long to answer. Try again.");
    // A turn failed by the watchdog is not sent again by itself; asking once more is left to
    // retry.
    EXPECT_EQ(transport->requestCount(), 1u);
    world.runUntilIdle();
    // Marking the turn as failed is not enough: its request must end too, or the silent stream
    // would stay open on the transport.
    EXPECT_EQ(transport->active(), 0);
}

TEST_F(AskTest, AnEventResetsTheWatchdog) {
    auto m = model();
    // The piece arrives at 60 s and the stream then stays open, which moves the 90 s limit to 150
    // s. The turn is therefore still active at 120 s and has failed by 152 s.
    transport->enqueue(Step::events({frame("text", R"({"turnId":"t","delta":"a"})")}).after(60).thenHang());
    m->ask("Q");
    world.advance(rt::secs(120));
    EXPECT_TRUE(m->turns.peek()[0].isActive());
    world.advance(rt::secs(32));
    EXPECT_TRUE(m->turns.peek()[0].state.failure());
}

TEST_F(AskTest, StopMarksTheTurnAndTellsTheServiceOnlyWithATurnId) {
    auto m = model();
    transport->enqueue(Step::never());
    m->ask("Q");
    world.runUntilIdle();
    m->stop();
    world.runUntilIdle();
    EXPECT_EQ(m->turns.peek()[0].state, AskTurn::State{AskTurn::State::stopped{}});
    EXPECT_EQ(m->turns.peek()[0].notices, std::vector<std::string>{"Stopped"});
    // No asked event had come, so there is no service id to name in a stop request. The turn is
    // marked as stopped on this side alone.
    EXPECT_TRUE(sent("assistant/stop").empty());

    transport->enqueue(
        Step::events({frame("asked", R"({"turnId":"s1","conversationId":"c","questionId":"q"})")})
            .thenHang());
    transport->enqueue(Step::json(400, "")); // a failed stop is ignored
    m->ask("Q2");
    world.runUntilIdle();
    m->stop();
    world.runUntilIdle();
    ASSERT_EQ(sent("assistant/stop").size(), 1u);
    // The id is the one from the asked event, s1, and not the turn's local id, which served as the
    // idempotency key.
    EXPECT_EQ(sent("assistant/stop")[0].body, R"({"turnId":"s1"})");
    EXPECT_EQ(m->turns.peek()[1].state, AskTurn::State{AskTurn::State::stopped{}});
    m->stop(); // the last turn is not active
    EXPECT_EQ(m->turns.peek()[1].notices.size(), 1u);
}

TEST_F(AskTest, RetryPutsANewTurnInPlaceAndNewChatForgetsTheConversation) {
    auto m = model();
    answer({frame("error", R"({"turnId":"t","code":"x","message":"Busy."})")});
    m->ask("Q");
    world.runUntilIdle();
    // Taken as a copy, because retry replaces the entry it is read from and the old id is still
    // needed for the comparison.
    const AskTurn failed = m->turns.peek()[0];
    answer({frame("text", R"({"turnId":"t","delta":"fine"})")});
    m->retry(failed);
    world.runUntilIdle();
    const AskTurn again = m->turns.peek()[0];
    EXPECT_NE(again.id, failed.id);
    EXPECT_EQ(again.question, "Q");
    EXPECT_EQ(again.reply, "fine");
    // The retry goes out under the new turn's id. With the failed turn's key it would present
    // itself as the same request again.
    EXPECT_EQ(sent("assistant/ask/stream").at(1).header("Idempotency-Key"), again.id);

    transport->enqueue(Step::never());
    m->conversationId = std::optional<std::string>("c1");
    m->ask("Later");
    world.runUntilIdle();
    m->retry(again); // the last turn is streaming
    EXPECT_EQ(m->turns.peek()[0].id, again.id);
    m->newChat();
    world.runUntilIdle();
    EXPECT_TRUE(m->turns.peek().empty());
    EXPECT_FALSE(m->conversationId.peek());
    EXPECT_TRUE(sent("assistant/stop").empty());
    // newChat must cancel the open stream as well as empty the list, or its later events would
    // belong to a conversation that is gone.
    EXPECT_EQ(transport->active(), 0);
}

TEST_F(AskTest, ARetriedTurnCancelledByANewQuestionDoesNotStaySending) {
    auto m = model();
    answer({frame("text", R"({"turnId":"t","delta":"one"})")});
    m->ask("First");
    answer({frame("text", R"({"turnId":"t","delta":"two"})")});
    world.runUntilIdle();
    m->ask("Second");
    world.runUntilIdle();
    // The first turn retried (the last turn is done), then a new question replaces its stream.
    transport->enqueue(Step::never());
    // This puts the streaming turn first in the list, ahead of a finished one. A check that looks
    // at the last turn alone does not see it, which is how the third question is let through.
    m->retry(m->turns.peek()[0]);
    // Queued behind the reply that never comes, so the retry hangs and the third question gets
    // this text.
    answer({frame("text", R"({"turnId":"t","delta":"three"})")});
    world.runUntilIdle();
    m->ask("Third");
    world.runUntilIdle();
    const auto& turns = m->turns.peek();
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_FALSE(turns[0].isActive());
    // The cancelled stream had brought no reply, so the turn must end as failed. Left active, it
    // would show as sending with nothing left to finish it.
    EXPECT_EQ(turns[0].state.failure(), "That didn\u2019t go through. Try again.");
    EXPECT_EQ(turns[2].reply, "three");
}

TEST_F(AskTest, StreamFailuresEndTheTurnWithTheirText) {
    struct Row {
        Step step;
        std::string text;
    };
    // The 503 shows the service's own message. Being offline and timing out have texts of their
    // own, and the 401 without a body falls back to the general one.
    std::vector<Row> rows;
    rows.push_back(
        {Step::json(503, R"({"error":{"code":"failed","message":"Down for a bit."}})"), "Down for a bit."});
    rows.push_back(
        {Step::fail(URLError::notConnectedToInternet), "You\u2019re offline. Connect, then try again."});
    rows.push_back({Step::fail(URLError::timedOut), "tandro is taking too long to answer. Try again."});
    rows.push_back({Step::json(401, ""), "That didn\u2019t go through. Try again."});
    for (auto& row : rows) {
        auto m = model();
        auto step = std::make_shared<Step>(std::move(row.step));
        // The same failure is served for as many requests as come, so the row holds whether or not
        // the client tries again.
        transport->setHandler([step](const HttpRequest&) { return *step; });
        m->ask("Q");
        // Waits for the turn to end instead of for idleness, so it does not matter how many
        // attempts come first.
        world.runUntil([&] { return !m->isAnswering(); });
        EXPECT_EQ(m->turns.peek()[0].state.failure(), row.text);
    }
}

TEST_F(AskTest, ResetReopensTheConversation) {
    auto m = model();
    answer(
        {frame("asked", R"({"turnId":"s","conversationId":"c5","questionId":"q"})"), frame("reset", "{}")});
    // The queued frames answer the stream. This handler then serves the request that reopens c5,
    // an id the model knows from the asked event.
    transport->setHandler([](const HttpRequest&) {
        return Step::json(
            200,
            R"({"id":"c5","messages":[{"id":"u1","role":"user","text":"Hi","cards":[]},{"id":"a1","role":"assistant","text":"Hello","cards":[]}]})");
    });
    m->ask("Q");
    world.runUntilIdle();
    // The stored turn replaces the one being streamed. Had it been added instead, the list would
    // hold two.
    ASSERT_EQ(m->turns.peek().size(), 1u);
    EXPECT_EQ(m->turns.peek()[0].reply, "Hello");
    EXPECT_EQ(sent("assistant/conversations/c5").size(), 1u);
}

// ---- History ----

TEST_F(AskTest, RecentKeepsTheFirstFiveAndFailsSilently) {
    auto m = model();
    std::string list = R"({"conversations":[)";
    // Eight entries against the five that are kept; the last one kept must be c4, so the cut falls
    // at the end and the service's order stays.
    for (int i = 0; i < 8; ++i)
        list +=
            std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) + R"(","title":null,"lastAt":"x"})";
    transport->enqueue(Step::json(200, list + "]}"));
    run(m->loadRecent());
    ASSERT_EQ(m->recent.peek().size(), 5u);
    EXPECT_EQ(m->recent.peek()[4].id, "c4");
    EXPECT_FALSE(m->recent.peek()[0].title);
    // This entry lacks fields that the first reply had. The five entries already loaded must
    // survive it and the 500 after it, and neither may set the note.
    transport->enqueue(Step::json(200, R"({"conversations":[{"id":"x"}]})"));
    run(m->loadRecent());
    transport->enqueue(Step::json(500, ""));
    run(m->loadRecent());
    EXPECT_EQ(m->recent.peek().size(), 5u);
    EXPECT_FALSE(m->note.peek());
}

TEST_F(AskTest, OpenRebuildsTheTurnsFromTheStoredMessages) {
    auto m = model();
    transport->enqueue(Step::json(200, R"({"id":"c7","messages":[
        {"id":"a0","role":"assistant","text":"orphan","cards":[]},
        {"id":"u1","role":"user","text":"Hi","cards":[]},
        {"id":"a1","role":"assistant","text":"first","cards":[]},
        {"id":"a2","role":"assistant","text":"second","cards":[{"type":"person","question":"q","url":"u"},{"type":"chart"},)" +
                                           std::string(R"({"type":"plan","action":)") + action("p9") +
                                           R"(}],"chips":[{"label":"Looked"}]},
        {"id":"u2","role":"user","text":"Then?","cards":[]}]})"));
    run(m->open(AskModel::Recent{"c7", std::nullopt, "x"}));
    const auto& turns = m->turns.peek();
    // The first assistant message has no question before it and makes no turn. u1 and u2 make one
    // each, and of the two answers to u1 the later wins, with its id.
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].id, "u1");
    EXPECT_EQ(turns[0].reply, "second");
    EXPECT_EQ(turns[0].replyId, "a2");
    EXPECT_EQ(turns[0].chips, std::vector<std::string>{"Looked"});
    // Three cards were stored. The person card is left out, the chart is held as other under its
    // type name, and the plan is read as usual.
    ASSERT_EQ(turns[0].cards.size(), 2u);
    EXPECT_EQ(turns[0].cards[0], AskCard{AskCard::other{"chart"}});
    EXPECT_EQ(turns[1].reply, "");
    // A stored question without an answer counts as done and not as streaming, since no request is
    // open that could finish it.
    EXPECT_EQ(turns[1].state, AskTurn::State{AskTurn::State::done{}});
    EXPECT_EQ(m->conversationId.peek(), "c7");

    // Queued three times so that further attempts at the same read meet the same failure.
    transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    run(m->open(std::string("c8")));
    // A failed open must leave the conversation on show as it was, so the two turns of c7 are
    // still there.
    EXPECT_EQ(m->turns.peek().size(), 2u);
    EXPECT_TRUE(m->note.peek()->isOffline);
}

// ---- Decisions ----

TEST_F(AskTest, ApproveSendsTheHashWithItsKeyAndReplacesEveryCard) {
    auto m = model();
    const auto p = *Proposal::fromJSON(action("p1"));
    AskTurn one;
    one.id = "t1";
    // The same proposal sits in two turns, as a proposal card and as a plan card, so one decision
    // has four cards to update.
    one.cards = {AskCard{AskCard::proposal{p}}, AskCard{AskCard::plan{p}}};
    AskTurn two = one;
    two.id = "t2";
    m->turns = std::vector<AskTurn>{one, two};
    transport->enqueue(
        Step::json(200, R"({"action":)" + action("p1", "done", "booking.move", "{}", R"("steps":[])") + "}"));
    run(m->approve(p));
    auto r = sent("assistant/actions/p1/approve").at(0);
    EXPECT_EQ(r.body, R"({"hash":"h-p1"})");
    EXPECT_EQ(r.header("Idempotency-Key"), "approve-p1");
    for (const auto& turn : m->turns.peek()) {
        // A decided proposal card turns into a result card, while a plan card stays a plan and
        // takes the new record. Both go by the proposal's id and not by where the card sits.
        EXPECT_TRUE(turn.cards[0].is<AskCard::result>());
        EXPECT_TRUE(turn.cards[1].is<AskCard::plan>());
        EXPECT_EQ(turn.cards[1].heldProposal()->status, "done");
    }
    EXPECT_TRUE(m->deciding.peek().empty());
}

TEST_F(AskTest, ARetriedApproveReusesItsKeyAndAFailureLeavesTheCard) {
    auto m = model();
    const auto p = *Proposal::fromJSON(action("p2"));
    AskTurn turn;
    turn.id = "t";
    turn.cards = {AskCard{AskCard::proposal{p}}};
    m->turns = std::vector<AskTurn>{turn};
    transport->setHandler(
        [](const HttpRequest&) { return Step::json(400, R"({"error":{"code":"bad","message":"No"}})"); });
    run(m->approve(p));
    EXPECT_TRUE(m->turns.peek()[0].cards[0].is<AskCard::proposal>());
    EXPECT_EQ(m->note.peek()->headline, "That didn\u2019t go through.");
    run(m->approve(p));
    auto both = sent("assistant/actions/p2/approve");
    ASSERT_EQ(both.size(), 2u);
    // The key is made from the decision and the proposal's id, so a second press repeats the same
    // approval and does not count as a new one.
    EXPECT_EQ(both[0].header("Idempotency-Key"), both[1].header("Idempotency-Key"));
}

// Every call's failure takes the one rule's words in the note, a refused write's as any other's: the
// note never carries the service's explanation. A note stays while later calls run.
TEST_F(AskTest, FailedCallsShowTheRunnersWordsInTheNote) {
    struct Row {
        const char* call;
        Step answer;
        std::string headline;
    };
    const std::vector<Row> rows = {
        {"approve", Step::json(409, R"({"error":{"code":"conflict","message":"Already moved."}})"),
         "That didn\u2019t go through."},
        {"report", Step::json(400, R"({"error":{"code":"invalid","message":"Bad reason."}})"),
         "That didn\u2019t go through."},
        {"open", Step::json(429, R"({"error":{"code":"rate_limited","message":"Slow."}})"),
         "Too many tries."},
    };
    for (const auto& row : rows) {
        auto m = model();
        const auto p = *Proposal::fromJSON(action("p5"));
        AskTurn turn;
        turn.id = "t";
        turn.replyId = "a1";
        turn.cards = {AskCard{AskCard::proposal{p}}};
        m->turns = std::vector<AskTurn>{turn};
        // The lambda refers to the row, which outlives its use here; the next assignment replaces
        // the handler before the row changes.
        transport->setHandler([&](const HttpRequest&) { return row.answer; });
        const std::string call = row.call;
        if (call == "approve")
            run(m->approve(p));
        else if (call == "report")
            EXPECT_FALSE(run(m->report(turn, AskModel::ReportReason::wrong)));
        else
            run(m->open(std::string("c1")));
        ASSERT_TRUE(m->note.peek()) << call;
        EXPECT_EQ(m->note.peek()->headline, row.headline) << call;
        // Note and problem must hold the same value after a failure, so a caller may read either
        // one.
        EXPECT_EQ(m->note.peek(), m->problem.peek()) << call;
        EXPECT_FALSE(m->busy.peek() || m->loading.peek()) << call;

        // loadRecent succeeds here, which shows that a later success does not take the note away.
        // The approvals queue differs: its problem goes with the next success.
        transport->setHandler([](const HttpRequest&) { return Step::json(200, R"({"conversations":[]})"); });
        run(m->loadRecent());
        EXPECT_TRUE(m->note.peek()) << call << ": a later call leaves the note";
    }
}

TEST_F(AskTest, DenyAndUndoSendEmptyBodiesWithoutConfirming) {
    // Nobody answers this confirmation. If deny or undo asked for one, the call would stay
    // suspended and reasons would not be empty.
    auto held = std::make_shared<HeldConfirm>();
    auto m = model("org-1", held);
    const auto p = *Proposal::fromJSON(action("p3", "pending", "invoice.create"));
    transport->setHandler(
        [](const HttpRequest&) { return Step::json(200, R"({"action":)" + action("p3", "denied") + "}"); });
    run(m->deny(p));
    run(m->undo(p));
    EXPECT_EQ(sent("assistant/actions/p3/deny").at(0).body, "{}");
    EXPECT_EQ(sent("assistant/actions/p3/deny").at(0).header("Idempotency-Key"), "deny-p3");
    EXPECT_EQ(sent("assistant/actions/p3/undo").at(0).header("Idempotency-Key"), "undo-p3");
    EXPECT_TRUE(held->reasons.empty());
}

TEST_F(AskTest, AMoneyApprovalIsDecidingFromTheFirstClickAndARefusalSendsNothing) {
    auto held = std::make_shared<HeldConfirm>();
    auto m = model("org-1", held);
    const auto p = *Proposal::fromJSON(action("p4", "pending", "invoice.send"));
    auto first = rt::spawn(world.main(), m->approve(p));
    world.runUntilIdle();
    // The proposal is marked before the question is put, not after the answer. That mark is what
    // makes the second approve return without a prompt of its own.
    EXPECT_TRUE(m->deciding.peek().contains("p4"));
    run(m->approve(p)); // a double click: no second prompt
    EXPECT_EQ(held->reasons, std::vector<std::string>{"approve \u201cMove Priya\u201d"});
    // Saying no ends the first call and takes the mark away again. It is a choice and not a
    // failure, so no note may appear and nothing is sent.
    held->waiting[0].resolve(false);
    world.runUntilIdle();
    EXPECT_TRUE(first.done());
    EXPECT_FALSE(m->deciding.peek().contains("p4"));
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_FALSE(m->note.peek());
}

struct FakeVoice final : LiveVoicing {
    // The phase is set by the test, talk returns at once after noting the conversation it was
    // given, and finished keeps the model's callback so that a test can end a session by calling
    // it.
    VoicePhase current = VoicePhase::off;
    std::vector<Proposal> dispatched;
    std::vector<std::optional<std::string>> talked;
    Finished finished;
    rt::Task<void> talk(std::optional<std::string> id) override {
        talked.push_back(id);
        co_return;
    }
    VoicePhase phase() const override { return current; }
    void dispatchProposal(const Proposal& p) override { dispatched.push_back(p); }
    void setOnFinished(Finished f) override { finished = std::move(f); }
};

TEST_F(AskTest, ALiveSessionHearsOfDecisionsAndItsEndReloads) {
    auto voice = std::make_shared<FakeVoice>();
    auto m = std::make_shared<AskModel>(client, "org-1", yes, AskModel::DictationMaker{}, voice);
    m->gate = Gate{Gate::ready{}};
    const auto p = *Proposal::fromJSON(action("p5"));
    transport->setHandler([](const HttpRequest& r) {
        if (r.url.find("conversations/") != std::string::npos)
            return Step::json(200,
                              R"({"id":"c1","messages":[{"id":"u","role":"user","text":"Hi","cards":[]}]})");
        return Step::json(200, R"({"action":)" + action("p5", "done") + "}");
    });
    run(m->approve(p));
    EXPECT_TRUE(voice->dispatched.empty());
    // With the phase off, the approval above was not passed on. While the session is listening the
    // denial is, so two decisions make one dispatch.
    voice->current = VoicePhase::listening;
    run(m->deny(p));
    EXPECT_EQ(voice->dispatched.size(), 1u);

    m->conversationId = std::optional<std::string>("c0");
    run(m->talkLive());
    EXPECT_EQ(voice->talked, std::vector<std::optional<std::string>>{"c0"});
    voice->finished(std::nullopt, VoiceEndCode::bye);
    // The ending before this names no conversation. This one names c1, which is then loaded and
    // takes the place of c0.
    voice->finished(std::string("c1"), VoiceEndCode::bye);
    world.runUntilIdle();
    EXPECT_EQ(m->conversationId.peek(), "c1");
    EXPECT_EQ(m->turns.peek().size(), 1u);
    // This ending makes the model check its gate again. The check runs as a task of its own, so no
    // consent request is out right after the callback, and one is when the world is idle.
    voice->finished(std::nullopt, VoiceEndCode::firstNotice);
    EXPECT_EQ(sent("assistant/consent").size(), 0u);
    world.runUntilIdle();
    EXPECT_EQ(sent("assistant/consent").size(), 1u);
    // A model that is gone is not called back.
    m.reset();
    voice->finished(std::string("c1"), VoiceEndCode::bye);
    world.runUntilIdle();
}

TEST_F(AskTest, EditOpensTheLinkOrSetsTheNote) {
    std::vector<std::string> opened;
    auto m = std::make_shared<AskModel>(
        client, "org-1", yes, AskModel::DictationMaker{}, nullptr,
        AskModel::Seams{.openLink = [&](std::string url) { opened.push_back(url); }});
    const auto p = *Proposal::fromJSON(action("p6"));
    transport->enqueue(Step::json(200, R"({"url":"https://app.example.com/e/1","expiresAt":"x"})"));
    run(m->edit(p));
    EXPECT_EQ(opened, std::vector<std::string>{"https://app.example.com/e/1"});
    // The key ends in the whole minutes of the wall clock. Two edits within the same minute share
    // a key, and one in a later minute gets a new link.
    const auto minutes =
        std::chrono::duration_cast<std::chrono::minutes>(world.wall().time_since_epoch()).count();
    EXPECT_EQ(sent("assistant/actions/p6/web-link").at(0).header("Idempotency-Key"),
              "edit-p6-" + std::to_string(minutes));
    transport->enqueue(Step::json(200, R"({"url":""})"));
    run(m->edit(p));
    // The reply was a 200, but it held no link to open, so the note is set and openLink is not
    // called a second time.
    EXPECT_EQ(m->note.peek()->headline, "Couldn\u2019t open it to edit.");
    EXPECT_EQ(opened.size(), 1u);
}

// ---- Attachments and reports ----

TEST_F(AskTest, BytesOverTheLimitAreRefusedAndUploadsCountWhileInFlight) {
    auto m = model();
    // The limit is inclusive: one byte more is refused without a request, and exactly maxFileBytes
    // is uploaded below.
    run(m->attach(std::string(AskModel::maxFileBytes + 1, 'x'), "big.png", "image/png"));
    EXPECT_EQ(m->note.peek()->headline, "big.png is over 20 MB.");
    EXPECT_EQ(transport->requestCount(), 0u);

    transport->enqueue(
        Step::json(
            200,
            R"({"attachment":{"id":"a1","name":"Big.png","kind":"image","mime":"image/png","bytes":1,"thumb":false}})")
            .after(5));
    auto upload =
        rt::spawn(world.main(), m->attach(std::string(AskModel::maxFileBytes, 'x'), "big.png", "image/png"));
    // The reply is five seconds away, so the upload is now in flight, counted in uploading, and
    // the question asked meanwhile is refused.
    world.runUntilIdle();
    EXPECT_EQ(m->uploading.peek(), 1);
    m->ask("Now");
    EXPECT_TRUE(m->turns.peek().empty());
    world.advance(rt::secs(5));
    EXPECT_TRUE(upload.done());
    EXPECT_EQ(m->uploading.peek(), 0);
    // The pending file takes the name the service returned, "Big.png", although the request
    // carried the local "big.png".
    EXPECT_EQ(m->files.peek(), (std::vector<AskModel::PendingFile>{{"a1", "Big.png"}}));
    auto r = transport->requests().back();
    EXPECT_EQ(r.header("Content-Type"), "image/png");
    EXPECT_NE(r.url.find("name=big.png"), std::string::npos);

    transport->enqueue(Step::json(400, R"({"error":{"code":"bad","message":"Not that kind."}})"));
    run(m->attach(std::string("x"), "a.exe", "application/octet-stream"));
    EXPECT_EQ(m->note.peek()->headline, "Couldn\u2019t add a.exe.");
    // Here the service's message does reach the note, as the detail under a headline that names
    // the file.
    EXPECT_EQ(m->note.peek()->detail, "Not that kind.");
    EXPECT_EQ(m->uploading.peek(), 0);
}

struct TempDir {
    // The process id in the name keeps test processes that run side by side out of each other's
    // directory. The directory goes with the object, along with what was put in it.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ask-" + std::to_string(::getpid()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path file(const std::string& name, std::uintmax_t size) const {
        auto p = path / name;
        // The stream is a temporary, so the byte is flushed and the file closed before the resize.
        // Growing the file fills it with zero bytes: size 2 gives "x" and a zero, and a file over
        // the limit needs no large write.
        std::ofstream(p).put('x');
        std::filesystem::resize_file(p, size);
        return p;
    }
};

TEST_F(AskTest, ABigFileIsRefusedBeforeItIsRead) {
    TempDir dir;
    const auto read = AskModel::readFile(dir.file("scan.pdf", AskModel::maxFileBytes + 1));
    EXPECT_TRUE(read.tooBig);
    // A file over the limit comes back with tooBig set and no bytes, so the size has to be looked
    // at before bytes is used.
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(AskModel::readFile(dir.file("ok.pdf", 3)).bytes->size(), 3u);
}

TEST_F(AskTest, FilesFromDiskAreUploadedInOrderAndUnreadableOnesNamed) {
    TempDir dir;
    auto m = model();
    // Two replies for four files: the missing one and the one over the limit must not reach the
    // transport, and a third request would find no reply.
    transport->enqueue(Step::json(
        200, R"({"attachment":{"id":"a1","name":"one","kind":"pdf","mime":"m","bytes":1,"thumb":false}})"));
    transport->enqueue(Step::json(
        200, R"({"attachment":{"id":"a3","name":"three","kind":"pdf","mime":"m","bytes":1,"thumb":false}})"));
    run(m->attach(std::vector<std::filesystem::path>{dir.file("one.pdf", 2), dir.path / "missing.txt",
                                                     dir.file("three.unknownext", 2),
                                                     dir.file("huge.mov", AskModel::maxFileBytes + 1)}));
    // A file that cannot be sent does not end the batch; "three" is uploaded although the file
    // before it is missing.
    EXPECT_EQ(m->files.peek(), (std::vector<AskModel::PendingFile>{{"a1", "one"}, {"a3", "three"}}));
    EXPECT_EQ(m->note.peek()->headline, "huge.mov is over 20 MB.");
    const auto requests = transport->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/pdf");
    // An extension that is not known falls back to the general binary type and does not keep the
    // file from being sent.
    EXPECT_EQ(requests[1].header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(m->uploading.peek(), 0);

    m->files = std::vector<AskModel::PendingFile>{{"a", "1"}, {"b", "2"}, {"a", "3"}};
    // Removal goes by id and not by name: no entry is called "x", yet both entries with id "a" go.
    m->remove({"a", "x"});
    EXPECT_EQ(m->files.peek(), (std::vector<AskModel::PendingFile>{{"b", "2"}}));

    m->gate = Gate{Gate::checking{}};
    // The note from the batch above is cleared first, so that the check below can tell whether
    // attach wrote one. With the gate not ready, even a missing file must not.
    m->note = std::nullopt;
    run(m->attach(std::vector<std::filesystem::path>{dir.path / "missing.txt"}));
    EXPECT_FALSE(m->note.peek());
}

// A name that is no UTF-8 (Latin-1 bytes) is shown and sent by its display name; the file is read by its
// bytes.
TEST_F(AskTest, AFileWhoseNameIsNoTextIsShownAndSentByItsDisplayName) {
    TempDir dir;
    auto m = model();
    transport->enqueue(Step::json(
        200, R"({"attachment":{"id":"a1","name":"one","kind":"pdf","mime":"m","bytes":1,"thumb":false}})"));
    // The byte e9 is a letter in Latin-1 but is not valid UTF-8 where it stands here, so these
    // names exist on disk yet cannot be shown or sent as they are.
    run(m->attach(std::vector<std::filesystem::path>{
        dir.file("caf\xe9.pdf", 2), dir.file("r\xe9sum\xe9.mov", AskModel::maxFileBytes + 1)}));
    const auto requests = transport->requests();
    ASSERT_EQ(requests.size(), 1u);
    // The bad byte becomes the replacement character U+FFFD, whose three UTF-8 bytes appear
    // percent-encoded as EF, BF and BD.
    EXPECT_NE(requests[0].url.find("name=caf%EF%BF%BD.pdf"), std::string::npos) << requests[0].url;
    ASSERT_TRUE(requests[0].body);
    // The explicit length of 2 keeps the zero byte, which a plain literal would lose. These are
    // the two bytes that dir.file wrote.
    EXPECT_NE(requests[0].body->find(std::string("x\0", 2)), std::string::npos) << "read by its bytes";
    EXPECT_EQ(m->files.peek(), (std::vector<AskModel::PendingFile>{{"a1", "one"}}));
    EXPECT_EQ(m->note.peek()->headline, "r\ufffdsum\ufffd.mov is over 20 MB.");
}

TEST_F(AskTest, AReportIsSentOnceWithATrimmedNote) {
    auto m = model();
    AskTurn turn;
    turn.id = "t";
    turn.replyId = "r1";
    turn.state = AskTurn::State{AskTurn::State::done{}};
    m->turns = std::vector<AskTurn>{turn};
    transport->enqueue(Step::json(500, ""));
    transport->enqueue(Step::json(500, ""));
    transport->enqueue(Step::json(500, ""));
    EXPECT_FALSE(run(m->report(turn, AskModel::ReportReason::wrong, std::string(" \n "))));
    // A report that failed must leave the turn unreported, or the second attempt below would be
    // refused.
    EXPECT_FALSE(m->turns.peek()[0].reported);
    transport->enqueue(
        Step::json(200, R"({"reported":true,"messageId":"r1","reason":"wrong","reportedAt":"x"})"));
    EXPECT_TRUE(run(m->report(turn, AskModel::ReportReason::harmful, std::string("  Rude  "))));
    EXPECT_TRUE(m->turns.peek()[0].reported);
    const auto r = sent("assistant/messages/r1/report");
    // The first body comes from the report whose note was blank, so it has no note member at all.
    // The last one has its note trimmed to "Rude".
    EXPECT_EQ(r.front().body, R"({"reason":"wrong"})");
    EXPECT_EQ(r.back().body, R"({"reason":"harmful","note":"Rude"})");
    EXPECT_EQ(r.back().header("Idempotency-Key"), "report-r1");
    const auto count = transport->requestCount();
    // The stored turn is passed here because it carries the reported mark. The local copy below
    // lacks a reply id instead, so each call is refused for its own reason.
    EXPECT_FALSE(run(m->report(m->turns.peek()[0], AskModel::ReportReason::other)));
    turn.replyId.reset();
    EXPECT_FALSE(run(m->report(turn, AskModel::ReportReason::other)));
    EXPECT_EQ(transport->requestCount(), count);
    // The names of reasons are matched exactly, so the capital makes this one unknown although
    // "wrong" is what the service is sent.
    EXPECT_EQ(AskModel::reportReason("Wrong"), std::nullopt);
    EXPECT_EQ(AskModel::words(AskModel::ReportReason::other), "Something else");
}

// ---- Dictation ----

struct FakeDictation final : Dictating {
    bool allow = true;
    bool fail = false;
    // Has an effect only together with fail: it picks the error code and does not by itself make
    // start throw.
    bool noModel = false;
    int authorizations = 0, stops = 0;
    // Kept after stop as well, so that a test can deliver words that arrive late.
    std::function<void(std::string)> heard;
    rt::Task<bool> authorize() override {
        ++authorizations;
        co_return allow;
    }
    void start(std::function<void(std::string)> h) override {
        if (fail)
            throw DictationError(noModel ? DictationError::Code::noSpeechModel
                                         : DictationError::Code::unavailable);
        heard = std::move(h);
    }
    void stop() override { ++stops; }
};

TEST_F(AskTest, DictationWritesAfterTheTypedTextAndStopsAtTheLimit) {
    auto dictation = std::make_shared<FakeDictation>();
    int made = 0;
    // Counts how often a dictation object is asked for. One is expected over all the sessions
    // below, and one request for permission with it.
    auto m = std::make_shared<AskModel>(client, "org-1", yes, [&] {
        ++made;
        return dictation;
    });
    m->gate = Gate{Gate::ready{}};
    m->text = "  Book ";
    run(m->toggleListening(false));
    EXPECT_TRUE(m->listening.peek());
    EXPECT_TRUE(m->listeningSince.peek());
    dictation->heard("Priya");
    // Each call brings the whole phrase so far, so it replaces the words heard before it. The
    // trimmed "Book" stays in front, and "Priya" does not appear twice.
    dictation->heard("Priya on Friday");
    EXPECT_EQ(m->text.peek(), "Book Priya on Friday");
    // Listening ends by itself at 60 seconds. The session was started without sending, so no turn
    // may come of it.
    world.advance(rt::secs(60));
    EXPECT_FALSE(m->listening.peek());
    EXPECT_FALSE(m->listeningSince.peek());
    // The recognizer can still deliver after the end. Words that come then must not change text
    // the person may already be editing.
    dictation->heard("late");
    EXPECT_EQ(m->text.peek(), "Book Priya on Friday");
    EXPECT_TRUE(m->turns.peek().empty());

    answer({frame("text", R"({"turnId":"t","delta":"ok"})")});
    run(m->toggleListening(true));
    run(m->toggleListening(true)); // stops and sends
    world.runUntilIdle();
    EXPECT_EQ(m->turns.peek().at(0).question, "Book Priya on Friday");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dictation->authorizations, 1);

    dictation->fail = true;
    run(m->toggleListening(false));
    EXPECT_EQ(m->note.peek()->headline, "The microphone didn\u2019t start.");
    EXPECT_FALSE(m->listening.peek());
    // start throws both times, and the error's code decides the detail. In either case listening
    // must be off again afterwards.
    dictation->noModel = true;
    run(m->toggleListening(false));
    EXPECT_EQ(m->note.peek()->detail,
              "No speech model for dictation is installed on this computer. Type instead.");
    EXPECT_FALSE(m->listening.peek());
}

TEST_F(AskTest, ARefusedPermissionIsAskedOnce) {
    auto dictation = std::make_shared<FakeDictation>();
    dictation->allow = false;
    auto m = std::make_shared<AskModel>(client, "org-1", yes, [&] { return dictation; });
    run(m->toggleListening(false));
    // The refusal is remembered: this call sets the same note without asking for permission a
    // second time.
    run(m->toggleListening(false));
    EXPECT_EQ(dictation->authorizations, 1);
    EXPECT_EQ(m->note.peek()->headline, "tandro can\u2019t hear you yet.");
    EXPECT_EQ(m->note.peek()->detail, "This computer has no microphone. Connect one, then try again.");
    // Although it is told to send, stopping when nothing is being listened to must not send a
    // question.
    m->stopListening(true);
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(AskTest, TheSpokenAnswersPreferenceIsStoredOnEveryWrite) {
    auto defaults = SettingsStore::inMemory();
    auto m = std::make_shared<AskModel>(client, "org-1", yes, AskModel::DictationMaker{}, nullptr,
                                        AskModel::Seams{.defaults = defaults});
    EXPECT_FALSE(m->speakAnswers.peek());
    // Nothing stored and a stored false are different. Before a write the store has no value;
    // setting false puts one there even though the model's own value does not change.
    EXPECT_FALSE(defaults->getBool("tandro.ask.speak"));
    m->setSpeakAnswers(false);
    EXPECT_EQ(defaults->getBool("tandro.ask.speak"), false);
    m->setSpeakAnswers(true);
    // The second model belongs to another business but reads the same store, so the preference
    // goes with the store and not with the business.
    auto again = std::make_shared<AskModel>(client, "org-2", yes, AskModel::DictationMaker{}, nullptr,
                                            AskModel::Seams{.defaults = defaults});
    EXPECT_TRUE(again->speakAnswers.peek());
}

} // namespace
