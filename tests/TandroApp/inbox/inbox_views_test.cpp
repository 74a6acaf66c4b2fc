/*
 * Mounts the inbox and conversation screens in a test host and checks the words, buttons,
 * selection and requests they give, along with a few word and icon helpers called directly. Server
 * answers are scripted: a test queues them on `transport` before the step that asks for them, in
 * the order the requests will go out. Time moves only as a test advances it, so the waits for
 * typing and undo can be checked to a fraction of a second. Tests change the shared `inbox` model
 * directly to reach a state, then read the effect back through the host, the model or the recorded
 * requests.
 */
#include "TandroApp/inbox/conversation_view.hpp"
#include "TandroApp/inbox/inbox_view.hpp"
#include "TandroApp/inbox/message_bubble.hpp"
#include "TandroApp/inbox/new_message_sheet.hpp"
#include "TandroApp/kit/money_words.hpp"
#include "tests/TandroApp/inbox/inbox_feature.hpp"
#include "tests/support/platform_word_values.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::inbox_test;
namespace by = tandro::ui::test::by;
using Op = InboxActionBody::Op;

namespace {

// Pins the locale and a window wide enough for all the columns, since the tests compare exact
// English words and look for parts that a narrower window leaves out.
struct InboxViews : Fixture {
    ui::test::HostOptions options() const {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {1280, 800};
        return o;
    }
    // Fills the model straight from the demo list, so a test that calls this needs no queued
    // answer for its rows.
    void demo() { inbox->showDemo(*InboxDemo::list()); }
};

TEST(InboxViewWords, TheViewMenuEntries) {
    // The counts are given by position, and the non-zero ones all differ, so an entry that read
    // another view's count would show the wrong number. Without counts, or with a count of zero,
    // the entry is the bare name.
    const InboxModel::Counts counts{9, 3, 0, 0, 0, 2, 0, 0, 4, 5, 6, 0, 0, 0, false};
    const struct {
        InboxShown shown;
        std::optional<InboxModel::Counts> counts;
        const char* entry;
    } cases[] = {
        {InboxShown::inbox, std::nullopt, "Inbox"},
        {InboxShown::inbox, counts, "Inbox \u00B7 9"},
        {InboxShown::reply, counts, "Needs a reply \u00B7 3"},
        {InboxShown::mine, counts, "Mine"}, // 0
        {InboxShown::waiting, counts, "Waiting on customer \u00B7 2"},
        {InboxShown::sent, counts, "Sent \u00B7 4"},
        {InboxShown::drafts, counts, "Drafts for your OK"},
        {InboxShown::done, counts, "Done"},
        {InboxShown::updates, counts, "Updates"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InboxView::entry(c.shown, c.counts), c.entry);
    // Both the noun and the verb follow the number: "1 draft waits", "2 drafts wait".
    EXPECT_EQ(InboxView::draftsBanner(1), "1 draft waits for your OK");
    EXPECT_EQ(InboxView::draftsBanner(2), "2 drafts wait for your OK");
}

TEST_F(InboxViews, TheDemoInboxShowsItsGroupsBannerAndConversation) {
    // On Tuesday, December 8, at 10:00.
    inbox->showDemo(*InboxDemo::list(demo::Story::bikeShop, now, inbox->zone), now);
    // Chosen before the mount, so the conversation is there in the first drawing. The message, the
    // customer facts and the visit date checked below all belong to this second row.
    inbox->selected = inbox->rows.peek()[1].threadId;
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    EXPECT_TRUE(host.has(by::text("Needs a reply \u00B7 7")));
    EXPECT_TRUE(host.has(by::text("Everything else")));
    EXPECT_TRUE(host.has(by::text("4 drafts wait for your OK")));
    EXPECT_TRUE(host.has(by::text("Are my wheels ready? Could you send the bill?")));
    EXPECT_EQ(host.find(by::testId("view-menu")).label(), "View: Inbox");
    EXPECT_EQ(host.find(by::testId("channel-menu")).label(), "From: Everything");
    EXPECT_TRUE(host.has(by::text("tandro drafted this")));
    EXPECT_TRUE(host.has(by::text("Repeat customer")));
    // The expected words come from the same money helper, given the locale that `options()` sets;
    // another locale here could format the amount differently from the screen.
    EXPECT_TRUE(host.has(by::text(MoneyWords::money(41200, "CAD", text::Locale("en_US")))));
    // Priya's last visit is the Friday she dropped her wheels off.
    EXPECT_TRUE(host.has(by::text("Dec 4")));
    // The list, the conversation and the customer facts were all drawn from the demo data, without
    // a single request.
    EXPECT_EQ(transport->requestCount(), 0u);
    // The banner is a shortcut to the drafts view. Once that view is shown the banner is gone, and
    // the view menu's label has followed the change.
    host.find(by::testId("drafts-banner")).tap();
    EXPECT_EQ(inbox->shown.peek(), InboxShown::drafts);
    EXPECT_FALSE(host.has(by::testId("drafts-banner")));
    EXPECT_EQ(host.find(by::testId("view-menu")).label(), "View: Drafts for your OK");
}

// The facts give way first, then the list and the conversation show one at a time with a way back that
// leaves its row chosen; Ctrl+N opens a new message at every width.
TEST_F(InboxViews, TheColumnsGiveWayInOrderAsTheWindowNarrows) {
    demo();
    // Read once and kept, so that every width starts from the same conversation and the row can be
    // compared after the way back.
    const auto thread = inbox->rows.peek()[1].threadId;
    const struct {
        double width;
        bool list, facts, back;
    } cases[] = {{1280, true, true, false}, {900, true, false, false}, {700, false, false, true}};
    // Each width gets its own host over the same model. With a conversation selected, 1280 shows
    // list, conversation and facts, 900 loses the facts, and 700 shows the conversation alone with
    // the back button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        inbox->selected = thread;
        auto o = options();
        o.windowSize = {c.width, 800};
        ui::test::Host host(o);
        host.mount(InboxView{inbox, {}});
        EXPECT_TRUE(host.has(by::text("tandro drafted this")));
        EXPECT_EQ(host.has(by::testId("inbox-list")), c.list);
        EXPECT_EQ(host.has(by::testId("about-customer")), c.facts);
        EXPECT_EQ(host.has(by::testId("back-to-list")), c.back);
        // Exactly one control carries this label at each width, so a column that goes away neither
        // takes the button with it nor leaves a second one behind.
        EXPECT_EQ(host.count(by::label("New message")), 1u);
        // A press without modifiers stands for the Ctrl shortcut, here Ctrl+N. Tests that mean the
        // plain key pass `ui::KeyModifiers::none`.
        EXPECT_TRUE(host.press(ui::Key("n")));
        EXPECT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
        host.dismiss();
        EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
        if (!c.back)
            continue;
        // After the tap the thread is still selected, yet the list shows and the conversation
        // doesn't. So in a narrow window the selection alone does not decide which of the two is
        // on screen.
        host.find(by::testId("back-to-list")).tap();
        EXPECT_EQ(inbox->selected.peek(), thread) << "the row it came from stays chosen";
        EXPECT_TRUE(host.has(by::testId("inbox-list")));
        EXPECT_FALSE(host.has(by::text("tandro drafted this")));
    }
}

// Where the conversation shows alone, the arrows walk the list's rows and Return opens the one they are on;
// a click opens at once.
TEST_F(InboxViews, WhereTheConversationShowsAloneTheArrowsWalkAndReturnOpens) {
    demo();
    auto o = options();
    o.windowSize = {700, 800};
    ui::test::Host host(o);
    host.mount(InboxView{inbox, {}});
    // Tabs forward until the focus is on a tagged element, which is how a list row is recognised
    // here. The limit of 12 keeps the loop from running forever if no row ever takes the focus;
    // the assertion after it then ends the test.
    for (int i = 0; i < 12 && !(host.keyFocus() && host.keyFocus()->modifier<ui::mod::Tag>()); ++i)
        host.tab();
    ASSERT_TRUE(host.keyFocus() && host.keyFocus()->modifier<ui::mod::Tag>());
    std::vector<std::optional<std::string>> walked;
    // Each arrow press moves the selection at once but leaves the list on screen, so walking past
    // a row doesn't open it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(host.press(ui::Key("downArrow"), ui::KeyModifiers::none));
        walked.push_back(inbox->selected.peek());
        EXPECT_TRUE(host.has(by::testId("inbox-list")));
        EXPECT_FALSE(host.has(by::testId("back-to-list")));
    }
    // Both steps must have selected something before they are compared: an empty value and a set
    // one would also count as different.
    ASSERT_TRUE(walked[0] && walked[1]);
    EXPECT_NE(walked[0], walked[1]);
    // Return opens the row the arrows stopped on and doesn't move the selection any further.
    EXPECT_TRUE(host.press(ui::Key::returnKey(), ui::KeyModifiers::none));
    EXPECT_EQ(inbox->selected.peek(), walked[1]);
    EXPECT_FALSE(host.has(by::testId("inbox-list")));
    host.find(by::testId("back-to-list")).tap();
    EXPECT_TRUE(host.has(by::testId("inbox-list")));
    host.find(by::text(inbox->rows.peek()[1].name)).tap();
    EXPECT_EQ(inbox->selected.peek(), inbox->rows.peek()[1].threadId);
    EXPECT_TRUE(host.has(by::testId("back-to-list")));
}

TEST_F(InboxViews, NothingSelectedAsksToPickAndTheLoadingAndEmptyWordsFollowTheModel) {
    // The answer comes a second late, which leaves time to see the loading words before the empty
    // ones take their place.
    transport->enqueue(Step::json(200, listJSON({})).after(1));
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    EXPECT_TRUE(host.has(by::text("Pick a conversation")));
    EXPECT_TRUE(host.has(by::text("Getting your messages\u2026")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Nothing here. You\u2019re all caught up.")));
    transport->enqueue(Step::json(200, listJSON({})));
    // The answer for the search is already queued, because the request goes out by itself once the
    // typing has rested.
    host.find(by::placeholder("Search people, words, #1042")).type("ab");
    host.advance(rt::secs(0.3));
    EXPECT_TRUE(host.has(by::text("No one matches \u201c" + std::string("ab") + "\u201d.")));
    // Typing waits for 0.3 s of quiet: two keys, one load.
    EXPECT_EQ(sent("inbox").size(), 2u);
    // The query is compared as one string, so the order of its parameters matters as well as their
    // values.
    EXPECT_EQ(query(sent("inbox")[1]), "limit=50&q=ab&source=all&view=inbox");
    transport->enqueue(refusal(404, "not_found"));
    host.find(by::label("Clear search")).tap();
    host.settle();
    EXPECT_EQ(sent("inbox").size(), 3u); // cleared: at once
    // A list that could not be read must not pass for an empty one: the failure offers another try
    // and the "caught up" words stay away.
    EXPECT_TRUE(host.has(by::text("Try again")));
    EXPECT_FALSE(host.has(by::text("Nothing here. You\u2019re all caught up.")));
}

// While the first list is read the drafts banner's room is kept, so that drafts coming with it move no row;
// read with none waiting, the Inbox keeps no band for it.
TEST_F(InboxViews, TheDraftsBannersRoomIsKeptOnlyUntilTheListIsRead) {
    // The answer holds two rows and is a second late. Until then the screen can't know whether
    // drafts are waiting, and that is the moment when the room has to be there.
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "b", .name = "Bo Diaz"}})).after(1));
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    host.settle();
    EXPECT_TRUE(host.has(by::testId("drafts-room")));
    host.advance(rt::secs(1));
    host.settle();
    // Proves that the list has really arrived; without it the two checks below could not tell a
    // list read without drafts from one still on its way.
    ASSERT_TRUE(host.has(by::text("Bo Diaz")));
    EXPECT_FALSE(host.has(by::testId("drafts-room")));
    EXPECT_FALSE(host.has(by::testId("drafts-banner")));
}

// A failed read says so past the list's last row, in room kept for it: no row moves; a good read takes it
// away.
TEST_F(InboxViews, AFailedReadIsSaidPastTheListsLastRowMovesNoRowAndGoesWithTheNextGoodRead) {
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "b", .name = "Bo Diaz"}})));
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    host.settle();
    ASSERT_TRUE(host.has(by::text("Bo Diaz")));
    EXPECT_FALSE(host.has(by::testId("problem-note")));
    // Noted before the problem is set and compared afterwards, so a note that pushed into or
    // changed the rows would show up as a difference.
    const auto rows = rowTexts(host);
    // Set on the model by hand instead of through a refused request, so the rows already loaded
    // stay as they are and only the note can change the screen.
    inbox->problem = Problem::didntGoThrough();
    host.settle();
    ASSERT_TRUE(host.find(by::testId("problem-note")).has(by::text("Try again")));
    EXPECT_EQ(rowTexts(host), rows);
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "b", .name = "Bo Diaz"}})));
    host.find(by::button("Try again")).tap();
    world.runUntilIdle();
    host.settle();
    EXPECT_FALSE(host.has(by::testId("problem-note")));
}

TEST_F(InboxViews, ARowMenuFilesTheRowAndTheUndoBarGoesFiveSecondsAfterItsLatestRow) {
    demo();
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    // This is a copy, not a view of the live list. Filing rows changes the model's list, so the
    // numbers 0, 2 and 3 used below keep meaning the same customers only in the copy.
    const auto rows = inbox->rows.peek();
    host.find(by::text(rows[0].name)).chooseFromContextMenu({"Done"});
    EXPECT_EQ(host.find(by::testId("undo-bar")).find(by::text("Jonah \u00B7 Done")).text(),
              "Jonah \u00B7 Done");
    // The second action comes at 4 s and starts the bar's five seconds again. At 8 s the bar is
    // still there, though five seconds from the first action ended at 5 s; at 9.1 s it is gone,
    // 5.1 s after the second.
    host.advance(rt::secs(4));
    host.find(by::text(rows[2].name)).chooseFromContextMenu({"Snooze", "Next week"});
    EXPECT_TRUE(host.has(by::text("Lena \u00B7 Snoozed")));
    host.advance(rt::secs(4));
    EXPECT_TRUE(host.has(by::testId("undo-bar"))); // 5 s from the second action
    host.advance(rt::secs(1.1));
    EXPECT_FALSE(host.has(by::testId("undo-bar")));
    EXPECT_EQ(inbox->rows.peek().size(), 6u);
    host.find(by::text(rows[3].name)).chooseFromContextMenu({"Done"});
    host.find(by::button("Undo")).tap();
    EXPECT_FALSE(host.has(by::testId("undo-bar")));
    // The undone row comes back at the front, ahead of `rows[1]`, which was never filed and stood
    // before it in the copied list.
    EXPECT_EQ(inbox->rows.peek().front().key, rows[3].key);
}

TEST_F(InboxViews, TheRowMenuOffersItsFourActionsByTheRowsState) {
    inbox->rows = {item({.key = "a", .unread = true, .starred = true}), item({.key = "b", .name = "Bo Ek"})};
    inbox->loaded = true;
    // The view is never mounted: `rowActions` is asked directly, and the rows are set by hand with
    // `loaded` on, so no answers are needed.
    const InboxView view{inbox, {}};
    const auto titles = [](const std::vector<ui::MenuItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items)
            out.push_back(i.title);
        return out;
    };
    // The last two titles turn with the row: an unread, starred row offers to undo both marks, a
    // plain one to set them.
    EXPECT_EQ(titles(view.rowActions(inbox->rows.peek()[0])),
              (std::vector<std::string>{"Done", "Snooze", "Mark as read", "Unstar"}));
    EXPECT_EQ(titles(view.rowActions(inbox->rows.peek()[1])),
              (std::vector<std::string>{"Done", "Snooze", "Mark as unread", "Star"}));
    EXPECT_EQ(view.rowActions(inbox->rows.peek()[0])[1].items.size(), 3u); // 10:00: this evening too
    // 23:00 UTC is 18:00 at the inbox's five-hour offset, so this evening is no longer offered and
    // the Snooze menu goes from three entries to two. The same view gives both answers, so the
    // choices are worked out at each call, not when the view is made.
    now = at("2026-12-08T23:00:00Z");                                      // 18:00
    EXPECT_EQ(view.rowActions(inbox->rows.peek()[0])[1].items.size(), 2u);
    // A name of blanks is kept as it is, neither trimmed nor replaced: its three spaces and the
    // one before the dot make four.
    EXPECT_EQ(InboxView::undoWords({item({.key = "k", .name = "   "}), "Done", Op::open}), "    \u00B7 Done");
}

TEST_F(InboxViews, CtrlNStartsANewMessageOnlyWhereTheRoleMayReply) {
    demo();
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    EXPECT_TRUE(host.press(ui::Key("n")));
    EXPECT_TRUE(host.sheet().has(by::placeholder("Name, email or number")));
    host.sheet().find(by::button("Cancel")).tap();
    EXPECT_FALSE(host.has(by::placeholder("Name, email or number")));
    // Taken away while the screen is up. After `settle` the shortcut is no longer handled, so
    // `press` returns false, and the button is gone too.
    inbox->canReply = false;
    host.settle();
    EXPECT_FALSE(host.press(ui::Key("n")));
    EXPECT_FALSE(host.has(by::label("New message")));
}

TEST_F(InboxViews, TheSheetSearchesOnceTheToFieldRestsAndASentMessageOpensItsThread) {
    loaded({{.key = "a"}});
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    host.press(ui::Key("n"));
    transport->enqueue(Step::json(
        200,
        R"({"people":[{"kind":"customer","id":"cu9","name":"Ann Lee","email":"ann@example.com","phone":null}]})"));
    auto to = host.find(by::placeholder("Name, email or number"));
    // The wait starts again with each change. "a" comes at 0 s and "nn" at 0.2 s, so the search is
    // due at 0.5 s: at 0.49 s nothing has been sent, at 0.51 s there is one request, for the whole
    // "ann".
    to.type("a");
    host.advance(rt::secs(0.2));
    to.type("nn");
    host.advance(rt::secs(0.29));
    EXPECT_EQ(sent("inbox/people").size(), 0u);
    host.advance(rt::secs(0.02));
    ASSERT_EQ(sent("inbox/people").size(), 1u);
    EXPECT_EQ(query(sent("inbox/people")[0]), "q=ann");
    EXPECT_TRUE(host.has(by::text("ann@example.com")));
    // Along with the people found, the typed words themselves are offered as someone to send to.
    EXPECT_TRUE(host.has(by::text("Send to \u201c" + std::string("ann") + "\u201d")));
    // Choosing a person asks which channels can reach them. This answer has email alone and a
    // reason against texts, so the sheet addresses the email and shows the reason.
    transport->enqueue(Step::json(
        200,
        R"({"name":"Ann Lee","customerId":"cu9","threadId":null,"channels":[{"channel":"email","address":"ann@example.com"}],)"
        R"("noText":{"reason":"no_consent","message":"Ann hasn't agreed to texts."},"from":[],"limits":{"subject":200,"body":4000}})"));
    host.sheet().find(by::text("Ann Lee")).tap();
    EXPECT_TRUE(host.has(by::text("To ann@example.com")));
    EXPECT_TRUE(host.has(by::text("Ann hasn't agreed to texts.")));
    // Choosing the recipient isn't enough to send: the subject and the message are still empty.
    EXPECT_FALSE(host.find(by::button("Send")).enabled());
    host.find(by::placeholder("Subject")).type("Fitting");
    host.find(by::placeholder("Message")).type("See you Saturday.");
    // Two answers in the order they are used: first the result of the send, whose `threadId`
    // becomes the selection, then the list that is read again after it.
    transport->enqueue(Step::json(
        200, R"({"threadId":"t-new","outcome":"sent","messageId":null,"sendAfter":null,"message":"Sent."})"));
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "new"}})));
    EXPECT_TRUE(host.press(ui::Key::returnKey()));
    EXPECT_EQ(inbox->selected.peek(), "t-new");
    EXPECT_FALSE(host.has(by::placeholder("Name, email or number")));
    EXPECT_EQ(sent("inbox").size(), 3u); // the screen's first load, then the quiet reload after the send
}

struct ConversationViews : Fixture {
    // Uses the base fixture's `inbox`, which exists by now because a base is constructed before
    // the members of the struct derived from it.
    std::shared_ptr<ConversationModel> model = inbox->conversation("t1");
    ui::test::HostOptions options() const {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {800, 700};
        return o;
    }
    // Queues the conversation before mounting, since the mounted view asks for it right away. A
    // test that needs a late or refused answer queues its own and mounts the view itself.
    void show(ui::test::Host& host, const Conversation& c) {
        transport->enqueue(Step::json(200, conversationJSON(c)));
        host.mount(ConversationView{model, true, false});
    }
};

TEST_F(ConversationViews, OpeningThenTheConversationItsTopBarAndTheDraftCard) {
    transport->enqueue(
        Step::json(200, conversationJSON({.draftJSON = draftJSON("d1", "Sure.", false,
                                                                 R"({"userId":"u2","name":"Mia"})", true)}))
            .after(1));
    ui::test::Host host(options());
    host.mount(ConversationView{model, true, false});
    EXPECT_TRUE(host.has(by::text("Opening the conversation\u2026")));
    // The top bar's actions wait for the conversation, so nothing can be filed before it is known.
    EXPECT_FALSE(host.has(by::button("Done")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Priya Natarajan")));
    EXPECT_TRUE(host.has(by::button("Take it")));
    EXPECT_TRUE(host.has(by::text("Draft by Mia")));
    EXPECT_TRUE(host.has(by::text("Held")));
    EXPECT_TRUE(host.has(by::button("Try another")));
}

TEST_F(ConversationViews, AFailedFirstLoadOffersTryAgain) {
    transport->enqueue(refusal(404, "not_found"));
    ui::test::Host host(options());
    host.mount(ConversationView{model, true, false});
    EXPECT_TRUE(host.has(by::text("Try again")));
    // Queued only after the refusal has been shown, so the conversation on screen can only come
    // from the tap on "Try again".
    transport->enqueue(Step::json(200, conversationJSON({})));
    host.find(by::button("Try again")).tap();
    EXPECT_TRUE(host.has(by::text("Priya Natarajan")));
}

TEST(ConversationViewCases, TheReplyBoxStates) {
    const std::string blocked =
        R"([{"threadId":"t1","channel":"text","to":"+1","from":null,"public":false,"blocked":{"reason":"opted_out","message":"Priya opted out of texts."},"quietHours":null}])";
    const struct {
        Conversation conversation;
        bool editor;
        std::optional<std::string> words;
    } cases[] = {
        {{}, true, std::nullopt},
        {{.targets = blocked}, false, "Priya opted out of texts."},
        {{.reply = false}, false, "Your role can read this conversation but not reply."},
    };
    // Each case gets a fixture of its own, so no model or queued answer carries over from the case
    // before. A blocked target shows the reason sent by the server, while a role without replies
    // gets a fixed sentence.
    for (const auto& c : cases) {
        Fresh<ConversationViews> f;
        ui::test::Host host(f.options());
        f.show(host, c.conversation);
        EXPECT_EQ(host.has(by::placeholder("Reply")), c.editor);
        if (c.words) {
            EXPECT_TRUE(host.has(by::text(*c.words)));
        }
    }
}

TEST_F(ConversationViews, BlankTextCannotBeSentAndAHeldReplyCanBeSentAnyway) {
    ui::test::Host host(options());
    show(host, {});
    auto reply = host.find(by::placeholder("Reply"));
    // Spaces and a line break alone count as an empty reply, so the button stays disabled.
    reply.type(" \n ");
    EXPECT_FALSE(host.find(by::label("Send")).enabled());
    reply.setText("Hi Priya");
    EXPECT_TRUE(host.find(by::label("Send")).enabled());
    // Held means that the server took the request but did not send the text. Its answer carries
    // the reason and what the customer wrote last, and both are shown; the second queued answer is
    // for the conversation being read again.
    transport->enqueue(
        Step::json(200, replyAnswer("held", "Held: Priya asked for no texts today.",
                                    R"({"who":"customer","name":null,"preview":"Hi Priya"})")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    host.find(by::label("Send")).tap();
    EXPECT_TRUE(host.has(by::text("Held: Priya asked for no texts today.")));
    EXPECT_TRUE(host.has(by::text("\u201cHi Priya\u201d")));
    transport->enqueue(Step::json(200, replyAnswer("sent", "Sent.")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    host.find(by::button("Send anyway")).tap();
    EXPECT_TRUE(host.has(by::text("Sent.")));
    // Entry 0 is the held attempt, entry 1 the one sent anyway. It repeats the text by itself,
    // with `force` set so that the server doesn't hold it again; the reply doesn't have to be
    // typed a second time.
    EXPECT_EQ(sent("inbox/conversations/t1/reply").at(1).body,
              R"({"body":"Hi Priya","startedAt":"2026-12-08T15:00:00.000Z","force":true})");
}

// Mended: the plain E files the conversation only while no text field has the keyboard; Ctrl+Return sends
// the reply while it is being written and can go, and approves the draft otherwise.
TEST_F(ConversationViews, TheKeysFollowTheKeyboardFocus) {
    ui::test::Host host(options());
    // The conversation has a draft as well, so Ctrl+Return has two things it could send and the
    // focus has to settle which.
    show(host, {.draftJSON = draftJSON("d1")});
    auto reply = host.find(by::placeholder("Reply"));
    reply.focus();
    host.settle();
    // False means the shortcut left the key alone, so an "e" can still be typed into the reply.
    EXPECT_FALSE(host.press(ui::Key("e"), ui::KeyModifiers::none));
    reply.type("Sure");
    transport->enqueue(Step::json(200, replyAnswer("sent")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    EXPECT_TRUE(host.press(ui::Key::returnKey()));
    EXPECT_EQ(sent("inbox/conversations/t1/reply").size(), 1u);
    EXPECT_EQ(sent("inbox/drafts/d1/approve").size(), 0u);
}

TEST_F(ConversationViews, WithoutTheReplyBeingWrittenTheKeysApproveAndFile) {
    ui::test::Host host(options());
    show(host, {.draftJSON = draftJSON("d1")});
    transport->enqueue(Step::json(200, replyAnswer("sent")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    // The reply box is empty and without focus, so the same keys that sent the reply in the test
    // above now approve draft d1.
    EXPECT_TRUE(host.press(ui::Key::returnKey()));
    EXPECT_EQ(sent("inbox/drafts/d1/approve").size(), 1u);
    transport->enqueue(Step::json(200, actionAnswer));
    EXPECT_TRUE(host.press(ui::Key("e"), ui::KeyModifiers::none));
    EXPECT_EQ(sent("inbox/conversations/t1/actions").at(0).body, R"({"op":"done"})");
}

// Mended: with no draft card the send button is the one enabled, so Ctrl+Return sends wherever the focus is.
TEST_F(ConversationViews, WithoutADraftCtrlReturnSendsTheReplyWhateverHasTheFocus) {
    ui::test::Host host(options());
    show(host, {});
    host.find(by::placeholder("Reply")).setText("Sure");
    // Setting the text doesn't move the focus. This has to hold, or the test would only repeat the
    // case where the reply is being written.
    ASSERT_FALSE(host.find(by::placeholder("Reply")).focused());
    transport->enqueue(Step::json(200, replyAnswer("sent")));
    transport->enqueue(Step::json(200, conversationJSON({})));
    EXPECT_TRUE(host.press(ui::Key::returnKey()));
    EXPECT_EQ(sent("inbox/conversations/t1/reply").size(), 1u);
}

TEST_F(ConversationViews, EditTakesTheDraftAndFocusesTheReply) {
    ui::test::Host host(options());
    show(host, {.draftJSON = draftJSON("d1", "Sure, 3pm.")});
    // Editing copies the draft's words into the reply box and puts the focus there. The draft card
    // stays, so the draft isn't used up by being edited.
    host.find(by::button("Edit")).tap();
    EXPECT_EQ(host.find(by::placeholder("Reply")).value(), "Sure, 3pm.");
    EXPECT_TRUE(host.find(by::placeholder("Reply")).focused());
    EXPECT_TRUE(host.has(by::testId("draft-card")));
}

TEST(MessageBubbleMeta, TheMetaLines) {
    rt::test::World world;
    const TimeZone zone("America/New_York");
    const text::Locale locale("en_US");
    // Builds the message by way of the server's JSON, so the cases also cover how its fields are
    // decoded. The lambda returns a copy, which outlives the temporary response it is taken from.
    const auto message = [](const Message& m) {
        return json::decode<InboxConversationResponse>(conversationJSON({.messages = {m}})).messages.at(0);
    };
    // An incoming message names no author. On an outgoing one "tandro" wins over a person's name
    // (case 2), and a missing name or author becomes "You". A queued message shows when it will
    // go: 22:30 UTC is 5:30 PM in New York in December. U+202F is the narrow space that English
    // times have before AM and PM.
    const struct {
        Message m;
        const char* meta;
        const char* icon;
    } cases[] = {
        {{.id = "1"}, "Text \u00B7 9:00\u202FAM", "info.circle"},
        {{.id = "2", .direction = "out", .author = R"({"userId":"u","name":"Mia"})", .byTandro = true},
         "Text \u00B7 tandro \u00B7 9:00\u202FAM",
         "info.circle"},
        {{.id = "3", .direction = "out", .channel = "email", .author = R"({"userId":"u","name":null})"},
         "Email \u00B7 You \u00B7 9:00\u202FAM",
         "info.circle"},
        {{.id = "4",
          .direction = "out",
          .status = "queued",
          .channel = "email",
          .sendAfter = "2026-12-08T22:30:00Z"},
         "Email \u00B7 You \u00B7 sends 5:30\u202FPM",
         "info.circle"},
        {{.id = "5", .direction = "out", .status = "failed"},
         "Text \u00B7 You \u00B7 9:00\u202FAM \u00B7 didn\u2019t send",
         "info.circle"},
        {{.id = "6", .at = "2026-12-08", .direction = "event", .kind = "call"}, "Text \u00B7 ", "phone"},
        {{.id = "7", .direction = "note", .kind = "call"}, "Text \u00B7 9:00\u202FAM", "phone"},
        {{.id = "8", .direction = "note"}, "Text \u00B7 9:00\u202FAM", "note.text"},
        {{.id = "9", .direction = "event", .kind = "missed_call"}, "Text \u00B7 9:00\u202FAM", "phone.down"},
    };
    for (const auto& c : cases) {
        const MessageBubble bubble{message(c.m), zone, locale};
        EXPECT_EQ(bubble.meta(), c.meta) << c.m.id;
        // The kind of a message goes before its direction: a note about a call has the phone (case
        // 7), while a plain note has the note icon (case 8). Ordinary texts and emails in both
        // directions share `info.circle`.
        EXPECT_EQ(bubble.icon(), c.icon) << c.m.id;
    }
}

TEST_F(ConversationViews, BubblesShowStarsErrorsAndAttachments) {
    ui::test::Host host(options());
    show(host,
         {.messages = {
              {.id = "r", .kind = "review", .channel = "google", .rating = "7", .body = "Lovely"},
              {.id = "f",
               .direction = "out",
               .status = "failed",
               .error = R"("Number unreachable.")",
               .body = "Hi"},
              {.id = "x",
               .direction = "out",
               .error = R"("Not shown.")",
               .attachments =
                   R"([{"name":"menu.pdf","type":"application/pdf","size":9,"url":null,"expiresAt":null}])",
               .body = "Menu"}}});
    // The rating of 7 is drawn as five stars, the most a review can show.
    EXPECT_TRUE(host.has(by::text("\u2605\u2605\u2605\u2605\u2605")));
    EXPECT_TRUE(host.has(by::text("Number unreachable.")));
    // This message has an error too, but its status isn't failed, and the error is shown only for
    // one that failed, as above.
    EXPECT_FALSE(host.has(by::text("Not shown.")));
    EXPECT_TRUE(host.has(by::text("menu.pdf")));
}

// What a customer wrote and the name of the file they sent are shown as they came, on screen and in the
// accessible tree, whatever platform's words they use.
TEST_F(ConversationViews, ACustomersWordsAndFileNamesAreShownAsWritten) {
    for (const std::string& value : tandro::test::platformWordValues()) {
        // The same value serves as message text and as file name, which is why two elements are
        // expected. It goes into the attachment's JSON without escaping, so a value with a quote
        // or a backslash would break the answer.
        ui::test::Host host(options());
        show(host, {.messages = {{.id = "m",
                                  .attachments =
                                      R"([{"name":")" + value +
                                      R"(","type":"application/pdf","size":9,"url":null,"expiresAt":null}])",
                                  .body = value}}});
        const auto shown = host.findAll(by::text(value));
        EXPECT_EQ(shown.size(), 2u) << value << "\n" << host.dump();
        for (const auto& e : shown)
            EXPECT_EQ(e.label(), value);
    }
}

TEST_F(InboxViews, HomesNeedsAReplyJumpOpensTheInboxOnThatView) {
    demo();
    // Set before the mount, as a jump from another screen would leave it; the view must open there
    // and not fall back to the Inbox.
    inbox->shown = InboxShown::reply;
    ui::test::Host host(options());
    host.mount(InboxView{inbox, {}});
    EXPECT_EQ(host.find(by::testId("view-menu")).label(), "View: Needs a reply");
    EXPECT_FALSE(host.has(by::testId("drafts-banner")));
}

} // namespace
