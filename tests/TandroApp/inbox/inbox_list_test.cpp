/*
 * Checks InboxModel, its row actions and the demo inbox with queued answers and a clock that the
 * test moves by hand, so delays of seconds cost no real time. A test queues its answers first, in
 * the order the calls will ask for them, then runs a task to its end with run() or leaves it going
 * with start() while it changes the model underneath. An answer given after(n) arrives once
 * world.advance() has passed n seconds, which is how late answers are made to cross newer ones.
 * Other tests build InboxDemo data for a given story and moment and compare it with fixed tables.
 */
#include "tests/TandroApp/inbox/inbox_feature.hpp"

#include "api/client/url_error.hpp"
#include "base/async/spawn.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

using namespace tandro;
using namespace tandro::inbox_test;

namespace {

struct InboxList : Fixture {};

TEST_F(InboxList, TheQueryTrimsSpacesAndTabsOnlyAndAlwaysNamesViewSourceAndLimit) {
    // A search that trims down to nothing gives no q at all, not an empty one. Blanks inside the
    // text stay: "#1042 lee" keeps its space.
    const struct {
        const char* search;
        std::optional<std::string> q;
    } cases[] = {
        {"", std::nullopt},         {"   ", std::nullopt},    {"  ab  ", "ab"},
        {"\tab\t", "ab"},           {"\u00A0ab\u00A0", "ab"}, // a no-break space is a space
        {"ab\n", "ab\n"},                                     // line breaks are not blanks
        {"#1042 lee", "#1042 lee"},
    };
    for (const auto& c : cases) {
        inbox->search = c.search;
        const auto q = inbox->query(std::nullopt);
        EXPECT_EQ(q.q, c.q) << c.search;
        EXPECT_EQ(q.view->rawValue, "inbox");
        EXPECT_EQ(q.source->rawValue, "all");
        EXPECT_EQ(q.limit, 50);
        EXPECT_EQ(q.cursor, std::nullopt);
    }
    // The cursor passed in goes into the query as it is, next to whatever view and channel are
    // chosen at the time of the call.
    inbox->shown = InboxShown::drafts;
    inbox->from = InboxFrom::social;
    const auto q = inbox->query("n2");
    EXPECT_EQ(q.view->rawValue, "drafts");
    EXPECT_EQ(q.source->rawValue, "social");
    EXPECT_EQ(q.cursor, "n2");
}

// Reading a raw value is an exact match: a capital letter or a trailing space gives nullopt, not a
// nearby value or a default.
TEST_F(InboxList, ViewsAndChannelsReadOnlyTheirExactRawValues) {
    EXPECT_EQ(inboxShown("waiting"), InboxShown::waiting);
    EXPECT_EQ(inboxShown("Waiting"), std::nullopt);
    EXPECT_EQ(inboxFrom("google"), InboxFrom::google);
    EXPECT_EQ(inboxFrom("all "), std::nullopt);
    EXPECT_EQ(title(InboxShown::drafts), "Drafts for your OK");
    EXPECT_EQ(title(InboxFrom::social), "Instagram \u00B7 Facebook");
}

TEST_F(InboxList, SectionsGroupOnlyThePlainInboxWithAnExactlyEmptySearch) {
    using Titles = std::vector<std::optional<std::string>>;
    // Calls sections() afresh each time, because the grouping follows from the view, the search
    // and the rows as they are at that moment.
    const auto titles = [&] {
        Titles out;
        for (const auto& s : inbox->sections())
            out.push_back(s.title);
        return out;
    };
    EXPECT_EQ(titles(), Titles{}); // no rows in the plain inbox: no groups
    inbox->shown = InboxShown::done;
    EXPECT_EQ(titles(), Titles{std::nullopt}); // any other view: one untitled group, even empty
    inbox->shown = InboxShown::inbox;
    // Rows keep their order within a group: "a" and "d" need a reply, "b" and "c" go to the rest.
    // The section "all" has no group of its own and falls under "Everything else", so "c" is the
    // second row there.
    inbox->rows = {item({.key = "a"}), item({.key = "b", .section = "rest"}),
                   item({.key = "c", .section = "all"}), item({.key = "d"})};
    EXPECT_EQ(titles(), (Titles{"Needs a reply", "Everything else"}));
    EXPECT_EQ(inbox->sections()[0].rows.size(), 2u);
    EXPECT_EQ(inbox->sections()[1].rows[1].key, "c");
    inbox->search = "   "; // blanks count as a search
    EXPECT_EQ(titles(), Titles{std::nullopt});
    inbox->search = "";
    // A group without rows is left out, so a lone row that needs a reply gives one section and no
    // empty "Everything else".
    inbox->rows = {item({.key = "a"})};
    EXPECT_EQ(titles(), Titles{"Needs a reply"});
}

TEST_F(InboxList, DraftsWaitingCountsOnlyTheAssistantsDrafts) {
    // Two of the four rows, "a" and "d", carry a draft by tandro. A person's draft and a row
    // without a draft do not count.
    inbox->rows = {item({.key = "a", .draftBy = "tandro"}), item({.key = "b", .draftBy = "person"}),
                   item({.key = "c"}), item({.key = "d", .draftBy = "tandro"})};
    EXPECT_EQ(inbox->draftsWaiting(), 2);
    // The badge does not follow from the rows: it is 0 with four rows set by hand, and 3 after a
    // loaded answer that holds a single row.
    EXPECT_EQ(inbox->badge(), 0);
    loaded({{.key = "a"}});
    EXPECT_EQ(inbox->badge(), 3);
}

TEST_F(InboxList, ALoadSendsTheBusinessAndReplacesTheList) {
    // The next cursor is passed as raw JSON, quotes included, so that the same parameter can also
    // carry a bare null for a list without a further page.
    loaded({{.key = "a"}, {.key = "b"}}, R"("n2")");
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(inbox->next.peek(), "n2");
    EXPECT_TRUE(inbox->loaded.peek());
    EXPECT_FALSE(inbox->loading.peek());
    const auto r = sent("inbox").at(0);
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
    // With an empty search and no cursor, neither q nor cursor appears in the query, not even as
    // an empty parameter.
    EXPECT_EQ(query(r), "limit=50&source=all&view=inbox");
}

TEST_F(InboxList, AnAnswerForAViewNoLongerShownIsDroppedButEndsLoading) {
    loaded({{.key = "a"}});
    // Set by hand so the test can tell whether the late answer is used: an accepted load would
    // clear the problem, replace "a" with "z" and set the cursor to "n9".
    inbox->problem = Problem::didntGoThrough();
    transport->enqueue(Step::json(200, listJSON({{.key = "z"}}, R"("n9")")).after(1));
    start(inbox, inbox->load(false));
    EXPECT_TRUE(inbox->loading.peek());
    // The view changes while the request is out. The answer belongs to the view it was asked for,
    // so nothing of it is kept, yet the loading flag still has to come down or the list would look
    // busy for good.
    inbox->shown = InboxShown::mine;
    world.advance(rt::secs(1));
    world.runUntilIdle();
    EXPECT_EQ(keys(), std::vector<std::string>{"a"});
    EXPECT_EQ(inbox->problem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(inbox->next.peek(), std::nullopt);
    EXPECT_FALSE(inbox->loading.peek());
}

TEST_F(InboxList, AQuietFailureKeepsShownRowsAndTheirProblemButSetsOneOverNoRows) {
    // With no rows to show, even a quiet load reports its failure, since the screen would
    // otherwise be empty without a reason. The failed load still counts as loaded.
    transport->enqueue(refusal(404, "not_found"));
    run(inbox->load(true));
    EXPECT_EQ(inbox->problem.peek(), Problem::didntGoThrough());
    EXPECT_TRUE(inbox->loaded.peek());
    // A load that succeeds clears the problem left by the one before, which gives the next quiet
    // failure a clean start.
    loaded({{.key = "a"}});
    EXPECT_EQ(inbox->problem.peek(), std::nullopt);
    for (int attempt = 0; attempt < 3; ++attempt) // the client tries an offline read three times
        transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    run(inbox->load(true));
    EXPECT_EQ(inbox->problem.peek(), std::nullopt);
    EXPECT_EQ(keys(), std::vector<std::string>{"a"});
    for (int attempt = 0; attempt < 3; ++attempt)
        transport->enqueue(Step::fail(URLError::notConnectedToInternet));
    // The same offline failure over the same row, but not quiet: now the problem is shown.
    run(inbox->load(false));
    ASSERT_TRUE(inbox->problem.peek());
    EXPECT_TRUE(inbox->problem.peek()->isOffline);
}

TEST_F(InboxList, WithoutABusinessOrInDemoNothingIsAsked) {
    // Without a business the load ends at once and still marks the list as loaded, so a screen
    // waiting for that flag does not wait forever.
    auto none = made(std::nullopt);
    run(none->load(false));
    EXPECT_TRUE(none->loaded.peek());
    // In demo mode load, loadMore, poll and act all return without a request. poll also answers
    // false, as nothing was reloaded.
    inbox->showDemo(*InboxDemo::list());
    run(inbox->load(false));
    run(inbox->loadMore());
    EXPECT_FALSE(run(inbox->poll()));
    run(inbox->act(inbox->rows.peek()[2], InboxActionBody::Op::read));
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_TRUE(inbox->loaded.peek());
}

TEST_F(InboxList, APageAddsOnlyNewKeysAndKeepsTheProblem) {
    loaded({{.key = "a"}, {.key = "b"}}, R"("n2")");
    // Unlike a load of the first page, a page that arrives leaves an existing problem standing.
    inbox->problem = Problem::didntGoThrough();
    transport->enqueue(Step::json(200, listJSON({{.key = "b"}, {.key = "c"}, {.key = "c"}}, "null")));
    run(inbox->loadMore());
    // Compared with the rows held before the page, not with each other.
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b", "c", "c"}));
    EXPECT_EQ(inbox->next.peek(), std::nullopt);
    EXPECT_EQ(inbox->problem.peek(), Problem::didntGoThrough());
    // The page repeats the view, channel and limit of the first request and adds the cursor "n2"
    // that came with it.
    EXPECT_EQ(query(sent("inbox").at(1)), "cursor=n2&limit=50&source=all&view=inbox");
    run(inbox->loadMore()); // no further page
    EXPECT_EQ(sent("inbox").size(), 2u);
}

// Mended: a page asked for one list never lands in the list that replaced it, and the new list keeps its
// own cursor.
TEST(InboxListCases, APageOfAReplacedListIsDropped) {
    const struct {
        const char* name;
        // Runs while the old page is still out, and replaces the list by its own means.
        std::function<void(Fresh<Fixture>&)> meanwhile;
    } cases[] = {
        {"another channel",
         [](Fresh<Fixture>& f) {
             f.inbox->from = InboxFrom::email;
             f.transport->enqueue(Step::json(200, listJSON({{.key = "e"}}, R"("e2")")));
             f.run(f.inbox->load(true));
         }},
        {"a quiet reload of the first page",
         [](Fresh<Fixture>& f) {
             // View, channel and search stay the same here, so comparing those alone would not
             // reveal that the page belongs to a list that has been replaced.
             f.transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "x"}}, R"("r2")")));
             f.run(f.inbox->load(true));
         }},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so that no rows, queued answers or elapsed time carry over
        // from the one before.
        Fresh<Fixture> f;
        f.transport->enqueue(Step::json(200, listJSON({{.key = "a"}}, R"("n2")")));
        f.run(f.inbox->load(false));
        // The page arrives after 2 s, while the load made in between is answered at once, so the
        // older request ends last.
        f.transport->enqueue(Step::json(200, listJSON({{.key = "old"}}, R"("n3")")).after(2));
        f.start(f.inbox, f.inbox->loadMore());
        c.meanwhile(f);
        // Taken after the list was replaced, so it holds the new state: "e" with "e2" in the first
        // case, "a" and "x" with "r2" in the second. The late page must change neither the rows
        // nor the cursor.
        const auto before = f.keys();
        const auto cursor = f.inbox->next.peek();
        f.world.advance(rt::secs(2));
        f.world.runUntilIdle();
        EXPECT_EQ(f.keys(), before) << c.name;
        EXPECT_EQ(f.inbox->next.peek(), cursor) << c.name;
        EXPECT_FALSE(f.inbox->loading.peek()) << c.name;
    }
}

// Mended: a quiet load that ends while a page is still out lowers the flag, so the list is not left loading.
TEST_F(InboxList, AQuietLoadEndsLoadingWhileAPageIsStillOut) {
    loaded({{.key = "a"}}, R"("n2")");
    // The page arrives at 5 s and the quiet load ends at 0 s. The flag must be down between the
    // two, and the dropped page must neither raise it again nor put "n3" over "r2".
    transport->enqueue(Step::json(200, listJSON({{.key = "old"}}, R"("n3")")).after(5));
    start(inbox, inbox->loadMore());
    EXPECT_TRUE(inbox->loading.peek());
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "b"}}, R"("r2")")));
    run(inbox->load(true));
    EXPECT_FALSE(inbox->loading.peek());
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
    world.advance(rt::secs(5));
    world.runUntilIdle();
    EXPECT_FALSE(inbox->loading.peek());
    EXPECT_EQ(inbox->next.peek(), "r2");
}

TEST_F(InboxList, KeepFreshPollsFirstAfterEightSecondsAndNeverOverlaps) {
    loaded({{.key = "a"}});
    // The first poll finds a change; its reload takes 3 s.
    transport->enqueue(Step::json(200, changesJSON("c2", {"t-a"})));
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "b"}}, "null", "c3")).after(3));
    auto fresh = rt::spawn(rt::mainQueue(), app::keepingAlive(inbox, inbox->keepFresh()));
    // Stops just short of 8 s, then just past it at 8.1 s, so a first poll that came at once or
    // late would be noticed.
    world.advance(rt::secs(7.9));
    EXPECT_EQ(sent("inbox/changes").size(), 0u);
    world.advance(rt::secs(0.2));
    ASSERT_EQ(sent("inbox/changes").size(), 1u);
    EXPECT_EQ(query(sent("inbox/changes")[0]), "cursor=c1");
    // The next sleep starts once the reload has ended: 8 s after 11 s.
    transport->enqueue(Step::json(200, changesJSON("c4")));
    // The clock goes from 8.1 s to 18.9 s. Were the sleep counted from the start of the poll, the
    // second one would come at 16 s and be seen here. It is due at 19 s, and the next step reaches
    // 19.2 s.
    world.advance(rt::secs(10.8));
    EXPECT_EQ(sent("inbox/changes").size(), 1u);
    world.advance(rt::secs(0.3));
    ASSERT_EQ(sent("inbox/changes").size(), 2u);
    EXPECT_EQ(query(sent("inbox/changes")[1]), "cursor=c3"); // the reload's cursor
    EXPECT_EQ(sent("inbox").size(), 2u);                     // no changes: no reload
    // Cancelled while asleep: nothing more is asked.
    world.advance(rt::secs(4));
    // The cancel comes at 23.2 s, before the poll due at 27 s. The 30 s that follow would hold
    // several polls if the loop were still running.
    fresh.cancel();
    world.advance(rt::secs(30));
    EXPECT_EQ(sent("inbox/changes").size(), 2u);
    EXPECT_TRUE(fresh.done());
}

TEST_F(InboxList, APollBeforeALoadOrWhileLoadingAsksNothingAndAFailedOneKeepsTheCursor) {
    // No list has been loaded yet, so there is no cursor to ask from and the poll sends nothing.
    EXPECT_FALSE(run(inbox->poll()));
    loaded({{.key = "a"}});
    // A poll that fails stays out of sight: no problem is set and the cursor is not moved, so the
    // next poll asks from "c1" again.
    transport->enqueue(refusal(404, "not_found"));
    EXPECT_FALSE(run(inbox->poll()));
    EXPECT_EQ(inbox->problem.peek(), std::nullopt);
    // The answer names no changed thread but asks for a reset, and that alone is enough to reload
    // the list and answer true.
    transport->enqueue(Step::json(200, changesJSON("c2", {}, true)));
    transport->enqueue(Step::json(200, listJSON({{.key = "b"}})));
    EXPECT_TRUE(run(inbox->poll()));
    EXPECT_EQ(query(sent("inbox/changes")[1]), "cursor=c1");
    EXPECT_EQ(keys(), std::vector<std::string>{"b"});
    // Raised by hand to stand for a load under way. The poll gives way to it, and the count of
    // change requests stays at two.
    inbox->loading = true;
    EXPECT_FALSE(run(inbox->poll()));
    EXPECT_EQ(sent("inbox/changes").size(), 2u);
}

TEST(InboxListCases, TheRowActionTable) {
    using Op = InboxActionBody::Op;
    // One row per case: the view shown, the op, whether the row leaves the list, and the undo
    // offered. "done" takes a row out of the inbox but not out of the done view, where it still
    // belongs. An undo is offered just where the row was removed, with the op that brings it back:
    // open for done, unsnooze for snooze, inbox for trash and junk.
    const struct {
        InboxShown shown;
        Op op;
        bool removes;
        std::optional<InboxModel::Undo> undo;
    } cases[] = {
        {InboxShown::inbox, Op::done, true, InboxModel::Undo{item({.key = "b"}), "Done", Op::open}},
        {InboxShown::inbox, Op::snooze, true, InboxModel::Undo{item({.key = "b"}), "Snoozed", Op::unsnooze}},
        {InboxShown::reply, Op::trash, true, InboxModel::Undo{item({.key = "b"}), "In the bin", Op::inbox}},
        {InboxShown::inbox, Op::junk, true, InboxModel::Undo{item({.key = "b"}), "In junk", Op::inbox}},
        {InboxShown::done, Op::done, false, std::nullopt},
        {InboxShown::inbox, Op::read, false, std::nullopt},
        {InboxShown::inbox, Op::star, false, std::nullopt},
    };
    for (const auto& c : cases) {
        Fresh<Fixture> f;
        f.inbox->shown = c.shown;
        f.loaded({{.key = "a"}, {.key = "b"}, {.key = "c"}});
        f.transport->enqueue(Step::json(200, actionAnswer));
        // Queued for every case but taken only by the actions that keep the row. It holds the same
        // three keys, so the reload itself does not change what is compared.
        f.transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "b"}, {.key = "c"}})));
        f.run(f.inbox->act(item({.key = "b"}), c.op));
        const std::vector<std::string> left =
            c.removes ? std::vector<std::string>{"a", "c"} : std::vector<std::string>{"a", "b", "c"};
        EXPECT_EQ(f.keys(), left) << c.op.rawValue;
        // Compares the whole undo: the row, the words shown and the op that reverses the action.
        EXPECT_EQ(f.inbox->undo.peek(), c.undo) << c.op.rawValue;
        const auto action = f.sent("inbox/conversations/t-b/actions").at(0);
        EXPECT_EQ(action.body, R"({"op":")" + c.op.rawValue + R"("})");
        EXPECT_EQ(action.header("Idempotency-Key")->size(), 36u);
        // A removing action is not reloaded; the others are, quietly.
        EXPECT_EQ(f.sent("inbox").size(), c.removes ? 1u : 2u) << c.op.rawValue;
    }
}

TEST_F(InboxList, ASnoozeSendsItsTimeInUTCWithMilliseconds) {
    loaded({{.key = "a"}});
    transport->enqueue(Step::json(200, actionAnswer));
    // The time goes in without a fraction, and the body still has to carry one, as ".000".
    run(inbox->act(item({.key = "a"}), InboxActionBody::Op::snooze, at("2026-12-08T23:00:00Z")));
    EXPECT_EQ(sent("inbox/conversations/t-a/actions").at(0).body,
              R"({"op":"snooze","until":"2026-12-08T23:00:00.000Z"})");
}

TEST_F(InboxList, AFailedRemovalComesBackAtItsPlaceOnceAndClearsTheUndo) {
    loaded({{.key = "a"}, {.key = "b"}, {.key = "c"}, {.key = "d"}, {.key = "e"}});
    transport->enqueue(refusal(403, "forbidden"));
    // The row is taken from the middle, so one put back at the front or the end would show up in
    // the order of the keys.
    run(inbox->act(item({.key = "c"}), InboxActionBody::Op::done));
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // The service refused the action, so there is nothing left to reverse and the offer to undo
    // has to go with it.
    EXPECT_EQ(inbox->undo.peek(), std::nullopt);
    EXPECT_EQ(inbox->problem.peek(),
              (Problem{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}));
}

// Mended: a reload that brought the row back while its action ran leaves one row of that key.
TEST_F(InboxList, AFailedRemovalDoesNotDoubleARowAReloadBroughtBack) {
    loaded({{.key = "a"}, {.key = "b"}});
    // The refusal comes 2 s later, which leaves time for a reload while the row is out of the
    // list.
    transport->enqueue(refusal(409, "conflict", "Already moved.").after(2));
    start(inbox, inbox->act(item({.key = "b"}), InboxActionBody::Op::done));
    EXPECT_EQ(keys(), std::vector<std::string>{"a"});
    // The reload puts "b" first, where it was second before. The final order then shows that the
    // late refusal neither adds a second "b" nor moves the one already there.
    transport->enqueue(Step::json(200, listJSON({{.key = "b"}, {.key = "a"}})));
    run(inbox->load(true));
    world.advance(rt::secs(2));
    world.runUntilIdle();
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "a"}));
    // The message sent with the refusal becomes the title, and the line below it stays empty.
    EXPECT_EQ(inbox->problem.peek(), (Problem{"Already moved.", "", Problem::Tone::attention}));
}

// Mended: the reversing op never overtakes the action it reverses.
TEST_F(InboxList, UndoWaitsForTheActionStillInFlight) {
    loaded({{.key = "a"}, {.key = "b"}});
    transport->enqueue(Step::json(200, actionAnswer).after(3));
    start(inbox, inbox->act(item({.key = "b"}), InboxActionBody::Op::done));
    // Queued in the order they are asked for: the action has already taken the first answer, the
    // reversing op takes this one, and the reload takes the list after it.
    transport->enqueue(Step::json(200, actionAnswer));
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "b"}})));
    start(inbox, inbox->undoLast());
    // The offer goes away as soon as the undo starts, although its request is not sent yet, so the
    // same removal cannot be undone twice.
    EXPECT_EQ(inbox->undo.peek(), std::nullopt);
    EXPECT_EQ(sent("inbox/conversations/t-b/actions").size(), 1u);
    world.advance(rt::secs(3));
    world.runUntilIdle();
    ASSERT_EQ(sent("inbox/conversations/t-b/actions").size(), 2u);
    EXPECT_EQ(sent("inbox/conversations/t-b/actions")[1].body, R"({"op":"open"})");
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(InboxList, OnlyTheLastRemovalCanBeUndoneAndADemoUndoPutsTheRowFirst) {
    inbox->showDemo(*InboxDemo::list());
    // A copy, so the indexes below keep pointing into the first list of eight rows while rows
    // leave the model.
    const auto rows = inbox->rows.peek();
    run(inbox->act(rows[2], InboxActionBody::Op::done));
    run(inbox->act(rows[4], InboxActionBody::Op::snooze, at("2026-12-09T13:00:00Z")));
    // The second removal replaces the undo of the first, so rows[2] can no longer be brought back
    // this way.
    EXPECT_EQ(inbox->undo.peek()->row.key, rows[4].key);
    EXPECT_EQ(inbox->undo.peek()->words, "Snoozed");
    run(inbox->act(rows[0], InboxActionBody::Op::read)); // changes nothing in demo mode
    EXPECT_EQ(inbox->rows.peek().size(), 6u);
    run(inbox->undoLast());
    // Seven rows remain at the end: eight, less two removed, plus the one put back. It lands at
    // the front, not at its old place.
    EXPECT_EQ(inbox->rows.peek().front().key, rows[4].key);
    EXPECT_EQ(inbox->undo.peek(), std::nullopt);
    EXPECT_EQ(inbox->rows.peek().size(), 7u);
    EXPECT_EQ(transport->requestCount(), 0u);
}

// Filled again later, the demo inbox keeps what the person filed away, and the open conversation while the
// list holds it.
TEST_F(InboxList, ADemoRefillKeepsWhatWasFiledAwayAndTheOpenConversationWhileListed) {
    inbox->showDemo(*InboxDemo::list());
    const auto rows = inbox->rows.peek();
    run(inbox->act(rows[2], InboxActionBody::Op::done));
    inbox->selected = rows[1].threadId;
    // An hour moves the times of today's rows, so the refill has to recognize the filed row by its
    // key and not by comparing whole rows.
    world.advance(std::chrono::hours(1));
    inbox->showDemo(*InboxDemo::list());
    std::vector<std::string> left;
    for (const auto& r : rows)
        if (r.key != rows[2].key)
            left.push_back(r.key);
    EXPECT_EQ(keys(), left);
    EXPECT_EQ(inbox->selected.peek(), rows[1].threadId);
    // This conversation was filed away and the refilled list does not hold it, so keeping it
    // selected would point at a row that is not there.
    inbox->selected = rows[2].threadId;
    inbox->showDemo(*InboxDemo::list());
    EXPECT_FALSE(inbox->selected.peek());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(InboxList, ConversationsAreKeptPerThreadAndDemoOnesShowTheDemoConversation) {
    // Asking twice for one thread gives the same conversation, so whoever holds it shares its
    // state. Another thread gets its own.
    EXPECT_EQ(inbox->conversation("t1"), inbox->conversation("t1"));
    EXPECT_NE(inbox->conversation("t1"), inbox->conversation("t2"));
    EXPECT_FALSE(inbox->conversation("t1")->demo.peek());
    auto demo = made(std::string("org-1"));
    demo->showDemo(*InboxDemo::list());
    // No demo row has this thread. Any id opens the demo conversation, built for the present
    // moment of the test's clock.
    auto c = demo->conversation("nowhere");
    EXPECT_TRUE(c->demo.peek());
    EXPECT_EQ(c->conversation.peek(),
              InboxDemo::conversation("nowhere", demo::Story::bikeShop, rt::clock().wall(), demo->zone));
    run(c->load(false));
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(InboxList, AConversationThatChangedReloadsTheListQuietly) {
    loaded({{.key = "a"}});
    auto c = inbox->conversation("t-a");
    // The star takes the first answer and the list's reload takes the second, so the order of the
    // two matters.
    transport->enqueue(Step::json(200, actionAnswer));
    transport->enqueue(Step::json(200, listJSON({{.key = "a"}, {.key = "n"}})));
    run(c->act(InboxActionBody::Op::star));
    // Lets the reload that the change set off run to its end before the rows are read.
    world.runUntilIdle();
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "n"}));
    EXPECT_FALSE(inbox->loading.peek());
}

TEST(InboxDemoData, TheListAndConversationReadAndHoldTheirFixedShape) {
    rt::test::World world;
    using Item = InboxListResponse::Item;
    // Per row: channel, seconds before now (-1: an earlier day), unread, needs a reply, draft by tandro,
    // status, public, section.
    const struct {
        const char* channel;
        long ago;
        bool unread, needsReply, draft;
        const char* status;
        bool isPublic;
        Item::Section section;
    } rows[] = {
        {"chat", 60, true, true, false, "open", false, Item::Section::reply},
        {"text", 3840, false, true, true, "open", false, Item::Section::reply},
        {"email", 5580, false, true, true, "open", false, Item::Section::reply},
        {"instagram", 6600, false, true, true, "open", false, Item::Section::reply},
        {"email", 8700, false, true, false, "open", false, Item::Section::reply},
        {"google", -1, false, true, true, "open", true, Item::Section::reply},
        {"text", -1, false, false, false, "open", false, Item::Section::rest},
        {"email", -1, false, false, false, "waiting", false, Item::Section::rest},
    };
    // Toronto is five hours behind UTC in December, so this is 00:10 local time. The rows with an
    // age are not held to the current day: 3840 s earlier is already 23:06 the evening before.
    const auto now = *iso8601::parse("2026-12-29T05:10:00Z"); // ten past midnight
    const TimeZone zone("America/Toronto");
    for (const auto story : {demo::Story::bikeShop, demo::Story::bakery}) {
        SCOPED_TRACE(story == demo::Story::bakery ? "bakery" : "bike shop");
        const auto list = InboxDemo::list(story, now, zone);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->items.size(), std::size(rows));
        // Fixed counts, not the rows' own.
        EXPECT_EQ(list->counts.inbox, 12);
        EXPECT_EQ(list->counts.reply, 7);
        EXPECT_EQ(list->counts.mine, 3);
        EXPECT_EQ(list->counts.waiting, 2);
        // A set drops duplicates, so its size equals the number of rows only if each key is
        // different.
        std::set<std::string> keys;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const auto& item = list->items[i];
            const auto& row = rows[i];
            SCOPED_TRACE(i + 1);
            keys.insert(item.key);
            EXPECT_EQ(item.threadId, "t-" + item.key);
            EXPECT_EQ(item.channel.rawValue, row.channel);
            EXPECT_EQ(item.unread, row.unread);
            EXPECT_EQ(item.needsReply, row.needsReply);
            EXPECT_EQ(item.draft.has_value(), row.draft);
            if (item.draft) {
                EXPECT_EQ(item.draft->by, Item::Draft::By::tandro);
                EXPECT_EQ(item.draft->id, "d-" + item.key);
            }
            EXPECT_EQ(item.status.rawValue, row.status);
            EXPECT_EQ(item.isPublic, row.isPublic);
            EXPECT_EQ(item.section, row.section);
            EXPECT_EQ(item.subject.has_value(), std::string(row.channel) == "email");
            const auto at = iso8601::parse(item.lastAt);
            ASSERT_TRUE(at);
            if (row.ago > 0) {
                EXPECT_EQ(*at, now - std::chrono::seconds(row.ago));
            } else {
                // The comparison with the row before is stricter still: the first of these rows
                // must also be older than the one sent 8700 s ago, at 21:45 the evening before.
                EXPECT_LT(*at, *zone.calendar().startOfDay(now));
            }
            if (i > 0) {
                EXPECT_LT(*at, *iso8601::parse(list->items[i - 1].lastAt)) << "newest first";
            }
        }
        EXPECT_EQ(keys.size(), std::size(rows));
        // The conversation is the second row's: its latest message is that row's, to the millisecond.
        const auto conversation = InboxDemo::conversation("anything", story, now, zone);
        ASSERT_TRUE(conversation);
        const auto& second = list->items[1];
        EXPECT_EQ(conversation->key, second.key);
        EXPECT_EQ(conversation->name, second.name);
        EXPECT_EQ(conversation->replyThreadId, second.threadId);
        ASSERT_EQ(conversation->messages.size(), 4u);
        EXPECT_EQ(conversation->messages.back().body, second.preview);
        EXPECT_EQ(conversation->messages.back().at, second.lastAt);
        ASSERT_TRUE(conversation->draft);
        ASSERT_TRUE(second.draft);
        EXPECT_EQ(conversation->draft->id, second.draft->id);
        EXPECT_EQ(conversation->draft->answersMessageId, "m4");
    }
    EXPECT_NE(InboxDemo::list(demo::Story::bikeShop)->items[1].name,
              InboxDemo::list(demo::Story::bakery)->items[1].name);
}

TEST(InboxDemoData, EarlierDaysKeepTheirOwnTimesWhileTodaysMoveWithTheClock) {
    rt::test::World world;
    const TimeZone zone("America/Toronto");
    // Gives the local time of day without leading zeros. That is enough here, as the expected
    // times all have two digits in both parts.
    const auto local = [&](const std::string& at) {
        const auto parts = zone.calendar().components(*iso8601::parse(at));
        return std::to_string(parts.hour) + ":" + std::to_string(parts.minute);
    };
    // Just after midnight, at noon and late: last week's messages read the same times of day.
    std::set<std::string> times;
    // In Toronto these are 00:10, 12:00 and 23:50, the last on another date.
    for (const char* now : {"2026-12-29T05:10:00Z", "2026-12-29T17:00:00Z", "2027-01-01T04:50:00Z"}) {
        const auto conversation =
            InboxDemo::conversation("", demo::Story::bikeShop, *iso8601::parse(now), zone);
        ASSERT_TRUE(conversation);
        std::string these;
        // Leaves out the last message, the one that moves with the clock. Writing i + 1 on the
        // left avoids subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < conversation->messages.size(); ++i)
            these += local(conversation->messages[i].at) + " ";
        times.insert(these);
        // Matters most at 00:10, when the last message falls on the evening before and still has
        // to come after the one at 15:40.
        EXPECT_LT(*iso8601::parse(conversation->messages[2].at),
                  *iso8601::parse(conversation->messages[3].at));
    }
    // One entry means that the three moments gave the same text. The space at the end comes from
    // joining the times.
    EXPECT_EQ(times, std::set<std::string>{"10:12 10:21 15:40 "});
    // Times are measured from the moment of the call.
    const auto list = InboxDemo::list();
    // list() without arguments reads the clock of this world, so moving it by 60 s moves the first
    // row by the same amount while its key stays.
    world.advance(rt::secs(60));
    const auto later = InboxDemo::list();
    EXPECT_EQ(*iso8601::parse(later->items[0].lastAt) - *iso8601::parse(list->items[0].lastAt),
              std::chrono::seconds(60));
    EXPECT_EQ(later->items[0].key, list->items[0].key);
}

// The opened conversation's customer last came in as their story tells: Priya when she dropped her wheels
// off four days before, Nadia at her 8:30 pickup of the day Home shows once it has begun, else at her visit
// before: from 17:00 Home shows the next day, whose pickup is still to come, as her message says.
TEST(InboxDemoData, TheLastVisitFollowsTheCustomersStory) {
    const TimeZone zone("America/Toronto");
    // In local time the bakery cases are 8:29, 8:30, 16:59 and 18:30. One minute before the pickup
    // the earlier visit counts, from 8:30 on the pickup itself, and at 18:30 the earlier visit
    // again. The bike shop's date is the same in the morning and in the evening.
    const struct {
        demo::Story story;
        const char* now;
        const char* lastVisit;
    } cases[] = {
        {demo::Story::bikeShop, "2026-12-30T15:00:00Z", "2026-12-26T20:20:00.000Z"},
        {demo::Story::bikeShop, "2026-12-30T23:30:00Z", "2026-12-26T20:20:00.000Z"},
        {demo::Story::bakery, "2026-12-30T13:29:00Z", "2026-12-19T14:10:00.000Z"},
        {demo::Story::bakery, "2026-12-30T13:30:00Z", "2026-12-30T13:30:00.000Z"},
        {demo::Story::bakery, "2026-12-30T21:59:00Z", "2026-12-30T13:30:00.000Z"},
        {demo::Story::bakery, "2026-12-30T23:30:00Z", "2026-12-19T14:10:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        const auto conversation = InboxDemo::conversation("", c.story, *iso8601::parse(c.now), zone);
        ASSERT_TRUE(conversation);
        EXPECT_EQ(conversation->about.lastVisit.value_or(""), c.lastVisit);
    }
}

TEST_F(InboxList, TheDemoConversationOpenedLaterKeepsTheTimeItsRowShows) {
    auto demo = made(std::string("org-1"));
    demo->showDemo(*InboxDemo::list());
    const auto row = demo->rows.peek()[1];
    // Ten minutes pass between filling the list and opening the row. A conversation built from the
    // present time would end 600 s later than its row says.
    world.advance(rt::secs(600));
    const auto opened = demo->conversation(row.threadId)->conversation.peek();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->messages.back().at, row.lastAt);
    // Rows of the demo list group under what the inbox shows: six that need a reply, then the rest.
    const auto sections = demo->sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].title, "Needs a reply");
    EXPECT_EQ(sections[0].rows.size(), 6u);
    EXPECT_EQ(sections[1].title, "Everything else");
    EXPECT_EQ(sections[1].rows.size(), 2u);
}

} // namespace
