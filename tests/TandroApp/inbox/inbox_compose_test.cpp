/*
 * Exercises ComposeModel, which starts a new conversation: search for people, pick one or use the
 * typed text, fetch the ways to reach them, then send. The ways answer is the hinge, because it
 * decides the channel, sender and address that ready() and send() work with. The tests therefore
 * load ways through pick() or useTyped() before they look at sending. Answers can be delayed on
 * the fixture's clock to show that one for an earlier text or recipient is ignored.
 */
#include "tests/TandroApp/inbox/inbox_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::inbox_test;

namespace {

// All four arguments are pasted in as raw JSON, so an id must bring its own quotes, as in
// R"("cu1")", while the default is a bare null.
std::string waysJSON(const std::string& channels, const std::string& from = "[]",
                     const std::string& customerId = "null", const std::string& threadId = "null") {
    return R"({"name":null,"customerId":)" + customerId + R"(,"threadId":)" + threadId + R"(,"channels":)" +
           channels + R"(,"noText":null,"from":)" + from + R"(,"limits":{"subject":200,"body":4000}})";
}

const std::string both =
    R"([{"channel":"text","address":"+1 555 0142"},{"channel":"email","address":"ann@example.com"}])";
const std::string textOnly = R"([{"channel":"text","address":"+1 555 0142"}])";
// The second sender is both current and paused, so a test can tell "the current one" from "the
// first one" and sees that being paused does not rule it out.
const std::string fromTwo =
    R"([{"id":"f1","address":"hi@shop.com","tag":"Shop","kind":"shared","paused":false,"current":false},)"
    R"({"id":"f2","address":"me@shop.com","tag":"Me","kind":"person","paused":true,"current":true}])";

struct Compose : Fixture {
    std::shared_ptr<ComposeModel> model = std::make_shared<ComposeModel>(client, std::string("org-1"));

    // Built by decoding a people answer, so the person has the form a search result would have.
    // The id and name are not escaped and must not contain quotes.
    ComposeModel::Person person(const std::string& id, const std::string& name) {
        return json::decode<InboxPeopleResponse>(R"({"people":[{"kind":"customer","id":")" + id +
                                                 R"(","name":")" + name + R"(","email":null,"phone":null}]})")
            .people.at(0);
    }
};

// Length is counted in visible characters after trimming. The thumb with a skin tone is one
// character despite its two code points and stays below the limit; two accented letters are
// enough.
TEST(ComposeCases, SearchAsksOnlyForTwoCharactersOrMoreTrimmedOfSpaces) {
    const struct {
        const char* to;
        std::optional<std::string> q;
    } cases[] = {
        {"a", std::nullopt},
        {"  a  ", std::nullopt},
        {"\U0001F44D\U0001F3FD", std::nullopt}, // one character of two code points
        {" ab ", "ab"},
        {"\u00E9\u00E9", "\u00E9\u00E9"},
    };
    for (const auto& c : cases) {
        Fresh<Compose> f;
        // An old result is put in first, so an empty list afterwards proves that a text too short
        // to search also clears what was shown.
        f.model->people = {f.person("p0", "Old")};
        f.model->to = c.to;
        f.transport->enqueue(Step::json(200, R"({"people":[]})"));
        f.run(f.model->search());
        EXPECT_EQ(f.sent("inbox/people").size(), c.q ? 1u : 0u) << c.to;
        if (c.q) {
            EXPECT_EQ(f.sent("inbox/people")[0].header("X-Korvanel-Org"), "org-1");
        }
        EXPECT_TRUE(f.model->people.peek().empty()) << c.to;
    }
}

// The search for "an" is still in flight when the text becomes "ann". Its answer would add Ann to
// the list, so an empty list shows that it was dropped.
TEST_F(Compose, ALateSearchAnswerForAnOlderTextIsDroppedAndAPickStopsSearching) {
    model->to = "an";
    transport->enqueue(
        Step::json(
            200, R"({"people":[{"kind":"customer","id":"p1","name":"Ann","email":"a@x.com","phone":null}]})")
            .after(1));
    start(model, model->search());
    model->to = "ann";
    world.advance(rt::secs(1));
    world.runUntilIdle();
    EXPECT_TRUE(model->people.peek().empty());
    transport->enqueue(Step::json(200, waysJSON(both)));
    run(model->pick(person("p1", "Ann Lee")));
    EXPECT_EQ(model->to.peek(), "Ann Lee");
    EXPECT_EQ(query(sent("inbox/compose").at(0)), "customerId=p1");
    // After a pick the recipient is settled: even an edited name starts no search, and the count
    // stays at the one request made earlier.
    model->to = "Ann Leeds";
    run(model->search());
    EXPECT_EQ(sent("inbox/people").size(), 1u);
}

// Email wins when both channels exist, text is taken when it is the only one, and with no channels
// the preset is still email but without an address. The sender is the one marked current, else the
// first, else none.
TEST(ComposeCases, TheWaysPresetTheChannelAndSender) {
    const struct {
        std::string channels;
        std::string from;
        std::string channel;
        std::optional<std::string> fromId;
        bool canText, canEmail;
        std::optional<std::string> address;
    } cases[] = {
        {both, fromTwo, "email", "f2", true, true, "ann@example.com"},
        {textOnly, "[]", "text", std::nullopt, true, false, "+1 555 0142"},
        {"[]", R"([{"id":"f1","address":"a","tag":"t","kind":"shared","paused":false,"current":false}])",
         "email", "f1", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        Fresh<Compose> f;
        f.model->to = " 555 0142 ";
        f.transport->enqueue(Step::json(200, waysJSON(c.channels, c.from)));
        f.run(f.model->useTyped());
        // The typed text is trimmed and then percent-encoded: " 555 0142 " becomes 555%200142.
        EXPECT_EQ(query(f.sent("inbox/compose").at(0)), "to=555%200142");
        EXPECT_EQ(f.model->channel.peek().rawValue, c.channel) << c.channels;
        EXPECT_EQ(f.model->fromId.peek(), c.fromId) << c.channels;
        EXPECT_EQ(f.model->canText(), c.canText);
        EXPECT_EQ(f.model->canEmail(), c.canEmail);
        EXPECT_EQ(f.model->address(), c.address);
    }
}

// Email needs a subject and a body that are not blank, text needs just the body, and a channel
// that the ways do not list, here whatsapp, is not ready whatever is typed.
TEST_F(Compose, ReadinessTable) {
    transport->enqueue(Step::json(200, waysJSON(both, fromTwo)));
    run(model->useTyped()); // nothing typed: nothing happens
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_FALSE(model->ready());
    model->to = "ann@example.com";
    run(model->useTyped());
    const struct {
        const char* channel;
        const char* subject;
        const char* body;
        bool ready;
    } cases[] = {
        {"email", "Hello", "Body", true}, {"email", "   ", "Body", false}, {"email", "Hello", "\n\n", false},
        {"text", "", "Body", true},       {"text", "", " \n", false},      {"whatsapp", "", "Body", false},
    };
    for (const auto& c : cases) {
        // Channel is built from a plain string, which lets the table use a name the ways do not
        // offer.
        model->channel = InboxStartBody::Channel(std::string(c.channel));
        model->subject = c.subject;
        model->body = c.body;
        EXPECT_EQ(model->ready(), c.ready) << c.channel << "|" << c.subject << "|" << c.body;
    }
    // The last row left whatsapp selected, which blocks by itself. Back on text with the body
    // still filled in, sending is the one thing that keeps ready() false.
    model->channel = InboxStartBody::Channel(InboxStartBody::Channel::text);
    model->sending = true;
    EXPECT_FALSE(model->ready());
}

// A known customer is addressed by customerId and threadId, anyone else by the address from the
// ways, not by the typed "ann". A text carries neither subject nor sender, even with one preset,
// and an email without a sender leaves "from" out. Subject and body are trimmed.
TEST(ComposeCases, SendingByTextOrEmailCarriesWhatTheChannelNeeds) {
    const struct {
        std::string ways;
        const char* channel;
        std::string body;
    } cases[] = {
        {waysJSON(both, fromTwo, R"("cu1")", R"("th1")"), "email",
         R"({"customerId":"cu1","threadId":"th1","channel":"email","subject":"Hi","body":"Body","from":"f2"})"},
        {waysJSON(both, fromTwo), "text", R"({"to":"+1 555 0142","channel":"text","body":"Body"})"},
        {waysJSON(both), "email",
         R"({"to":"ann@example.com","channel":"email","subject":"Hi","body":"Body"})"},
    };
    for (const auto& c : cases) {
        Fresh<Compose> f;
        f.model->to = "ann";
        f.transport->enqueue(Step::json(200, c.ways));
        f.run(f.model->useTyped());
        f.model->channel = InboxStartBody::Channel(std::string(c.channel));
        f.model->subject = " Hi ";
        f.model->body = "\nBody\n";
        f.transport->enqueue(Step::json(
            200,
            R"({"threadId":"new-1","outcome":"sent","messageId":null,"sendAfter":null,"message":"Sent."})"));
        f.run(f.model->send());
        EXPECT_EQ(f.sent("inbox/conversations").at(0).body, c.body);
        EXPECT_EQ(f.model->sentThread.peek(), "new-1");
    }
}

// Unlike a reply in a conversation, a second press here does not reuse the key although nothing
// was changed. The refusal shows the service's sentence and keeps the body; the next success
// clears the problem.
TEST_F(Compose, AFailedSendKeepsEverythingAndASecondPressGoesUnderANewKey) {
    model->to = "ann";
    transport->enqueue(Step::json(200, waysJSON(textOnly)));
    run(model->useTyped());
    model->body = "Body";
    transport->enqueue(refusal(422, "invalid", "That number can't take texts."));
    run(model->send());
    EXPECT_EQ(model->problem.peek(), (Problem{"That number can't take texts.", "", Problem::Tone::bad}));
    EXPECT_FALSE(model->sending.peek());
    EXPECT_EQ(model->body.peek(), "Body");
    transport->enqueue(Step::json(
        200, R"({"threadId":"n","outcome":"queued","messageId":null,"sendAfter":null,"message":"Later."})"));
    run(model->send());
    const auto starts = sent("inbox/conversations");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0].header("Idempotency-Key"), starts[1].header("Idempotency-Key"));
    EXPECT_EQ(model->problem.peek(), std::nullopt);
}

// Mended: the ways belong to the recipient shown; an answer or failure for an earlier one is dropped, so a
// send never goes to the previous person.
TEST(ComposeCases, WaysOfAnEarlierRecipientNeverLand) {
    const struct {
        const char* name;
        Step late;
    } cases[] = {
        {"a late answer", Step::json(200, waysJSON(textOnly, "[]", R"("cu-old")")).after(2)},
        {"a late failure", refusal(403, "forbidden").after(2)},
    };
    for (const auto& c : cases) {
        // Timeline: the old recipient's answer is due at second 2, the new one's at second 3. At 2
        // neither ways nor a problem may appear; at 3 the new ways land. A customerId of "cu-old"
        // would give away a mix-up.
        Fresh<Compose> f;
        f.transport->enqueue(Step(c.late));
        f.start(f.model, f.model->pick(f.person("p-old", "Old Person")));
        // Clears the recipient while the first request is still in flight, which is what makes its
        // answer outdated.
        f.model->clear();
        EXPECT_EQ(f.model->ways.peek(), std::nullopt);
        f.model->to = "new@example.com";
        f.transport->enqueue(Step::json(200, waysJSON(both)).after(3));
        f.start(f.model, f.model->useTyped());
        f.world.advance(rt::secs(2));
        f.world.runUntilIdle();
        EXPECT_EQ(f.model->ways.peek(), std::nullopt) << c.name;
        EXPECT_EQ(f.model->problem.peek(), std::nullopt) << c.name;
        f.world.advance(rt::secs(1));
        f.world.runUntilIdle();
        ASSERT_TRUE(f.model->ways.peek()) << c.name;
        EXPECT_EQ(f.model->ways.peek()->customerId, std::nullopt) << c.name;
        EXPECT_EQ(f.model->address(), "ann@example.com") << c.name;
    }
}

// A 403 becomes the role notice with the attention tone rather than a plain failure. clear()
// resets the recipient and the problem but keeps the subject, so a message already begun survives
// a change of recipient.
TEST_F(Compose, AForbiddenAnswerToTheWaysShowsTheRoleNoticeAndClearClearsIt) {
    model->to = "ann";
    transport->enqueue(refusal(403, "forbidden"));
    run(model->useTyped());
    EXPECT_EQ(model->problem.peek(),
              (Problem{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}));
    model->subject = "kept";
    model->clear();
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->to.peek(), "");
    EXPECT_EQ(model->subject.peek(), "kept");
}

} // namespace
