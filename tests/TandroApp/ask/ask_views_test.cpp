/*
 * Mounts the proposal card and the approvals queue on a test host, then checks what they show and
 * how they answer taps and keys. Card tests build a view straight from a Proposal and count its
 * callbacks. Queue tests put an ApprovalsModel behind the view, fed either by scripted transport
 * steps, which must be queued before the mount or key press that uses them, or by showDemo().
 * Calling settle() on the host lets pending work finish before the checks.
 */
#include "TandroApp/ask/approvals_view.hpp"
#include "TandroApp/ask/proposal_card_view.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/ask/ask_feature.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro;
using namespace tandro::ask_test;
namespace by = tandro::ui::test::by;

namespace {

// The counters live as long as one test, not one host, so a test that mounts several cards sees
// running totals.
struct CardTest : FeatureFixture {
    int approved = 0, denied = 0, undone = 0, edited = 0;

    ProposalCardView card(const Proposal& p, bool busy = false, bool shortcuts = false,
                          bool withEdit = false) {
        ProposalCardView view;
        view.proposal = p;
        view.busy = busy;
        view.takesShortcuts = shortcuts;
        view.approve = [this] { ++approved; };
        view.deny = [this] { ++denied; };
        view.undo = [this] { ++undone; };
        // Left unset by default, which gives a card with no edit button.
        if (withEdit)
            view.edit = [this] { ++edited; };
        return view;
    }
};

TEST_F(CardTest, StatusPillsAndOutcomesByStatus) {
    struct Row {
        std::string status;
        std::string extra;
        std::string pill, color, outcome;
    };
    // The result text is shown for "done" only: the "running" and "denied" rows carry a result of
    // "x" and still expect their fixed wording. A "done" row without a result falls back to
    // "Done.", and "queued", which has no wording of its own, gets the "Working" pill and an empty
    // outcome.
    const std::vector<Row> rows = {
        {"done", R"("result":"Sent to Priya.")", "Done", "accentText", "Sent to Priya."},
        {"done", "", "Done", "accentText", "Done."},
        {"running", R"("result":"x")", "Working", "muted", "Working on it\u2026"},
        {"failed", "", "Didn\u2019t work", "badText", "That didn\u2019t work. Nothing was sent."},
        {"denied", R"("result":"x")", "Not sent", "muted", "Not sent."},
        {"expired", "", "Not sent", "muted", "This waited too long, so it wasn\u2019t sent."},
        {"cancelled", "", "Not sent", "muted", "Cancelled. Nothing was sent."},
        {"undoing", "", "Working", "muted", "Undoing\u2026"},
        {"undone", "", "Working", "muted", "Undone."},
        {"queued", "", "Working", "muted", ""},
    };
    for (const auto& row : rows) {
        std::string json = action("p", row.status);
        // action() always writes "result":null, which is 13 characters long, so it is replaced in
        // place; adding a second "result" member would leave the record with a duplicate key. The
        // search can't hit "resultRef", because the closing quote is part of the pattern. The
        // "running" row ends up with "result":"x" followed by "resultRef":null.
        if (!row.extra.empty())
            json.replace(json.find(R"("result":null)"), 13, row.extra);
        const auto p = *Proposal::fromJSON(json);
        ui::test::Host host;
        host.mount(card(p));
        EXPECT_EQ(host.find(by::testId("status-pill")).text(), row.pill) << row.status;
        EXPECT_EQ(host.find(by::testId("status-pill")).color(), row.color) << row.status;
        EXPECT_EQ(host.find(by::testId("outcome")).text(), row.outcome) << row.status;
        EXPECT_FALSE(host.has(by::testId("approve")));
        EXPECT_FALSE(host.has(by::testId("undo")));
    }
}

TEST_F(CardTest, APendingCardTakesTheShortcutsOnlyWhenItOwnsThem) {
    auto p = *Proposal::fromJSON(action("p", "pending", "invoice.send", R"({"body":"Hi"})"));
    // Set on the parsed proposal, since action() always writes "tainted":false and no source.
    // Together they give the card the customer's message to quote.
    p.tainted = true;
    p.source = Proposal::Source{"enquiry", "e1", std::nullopt, "Can I come Friday?"};
    {
        ui::test::Host host;
        host.mount(card(p, false, true, true));
        EXPECT_TRUE(host.has(by::text("Based on a customer\u2019s message: \u201cCan I come Friday?\u201d")));
        EXPECT_TRUE(host.has(by::text("Money: you confirm with your password.")));
        EXPECT_TRUE(host.has(by::text("Ctrl+Enter")));
        EXPECT_EQ(host.find(by::testId("edit")).hint(),
                  "Opens it in your browser to change before you approve");
        // Return approves and Delete denies, each exactly once.
        host.press(ui::Key::returnKey());
        host.press(ui::Key::deleteKey());
        EXPECT_EQ(approved, 1);
        EXPECT_EQ(denied, 1);
    }
    {
        ui::test::Host host;
        host.mount(card(p));
        EXPECT_FALSE(host.has(by::text("Ctrl+Enter")));
        EXPECT_FALSE(host.has(by::testId("edit")));
        host.press(ui::Key::returnKey());
        // Still 1 from the block above: without the shortcuts, Return does not reach this card.
        EXPECT_EQ(approved, 1);
    }
    {
        ui::test::Host host;
        // Shortcuts and edit are both on here, so being busy is the only thing that disables the
        // buttons and stops the key.
        host.mount(card(p, true, true, true));
        EXPECT_FALSE(host.find(by::testId("approve")).enabled());
        EXPECT_FALSE(host.find(by::testId("deny")).enabled());
        EXPECT_FALSE(host.find(by::testId("edit")).enabled());
        host.press(ui::Key::returnKey());
        EXPECT_EQ(approved, 1);
    }
}

TEST_F(CardTest, UndoShowsOnlyWhileTheWindowIsOpen) {
    // Taken from the world's clock, so the window is open by five minutes whatever the real date
    // is.
    const auto until = iso8601::format(world.wall() + std::chrono::minutes(5));
    auto p =
        *Proposal::fromJSON(action("p", "done", "booking.move", "{}", R"("undoUntil":")" + until + "\""));
    ui::test::Host host;
    host.mount(card(p));
    host.find(by::testId("undo")).tap();
    EXPECT_EQ(undone, 1);
    // The mounted card holds its own copy of the proposal, so this change needs a new card on a
    // second host to show.
    p.undoUntil = iso8601::format(world.wall() - std::chrono::minutes(5));
    ui::test::Host later;
    later.mount(card(p));
    EXPECT_FALSE(later.has(by::testId("undo")));
}

TEST_F(CardTest, TheQueueShowsItsCountStatesAndOffersNoUndo) {
    auto q = std::make_shared<ApprovalsModel>(client, "org-1", std::make_shared<FixedConfirm>(true));
    const auto until = iso8601::format(world.wall() + std::chrono::minutes(5));
    // One item for each case: "a" is done with its undo window still open, "b" is pending and can
    // be edited, "c" is denied. Only "b" counts as waiting and offers an edit button, while all
    // three show a status pill.
    transport->enqueue(Step::json(
        200, R"({"items":[{"proposal":)" +
                 action("a", "done", "booking.move", "{}", R"("undoUntil":")" + until + "\"") +
                 R"(},{"proposal":)" + action("b", "pending", "booking.move", R"({"editHref":"/x"})") +
                 R"(},{"proposal":)" + action("c", "denied") + "}]}"));
    ui::test::Host host;
    host.mount(ApprovalsView{q, std::nullopt});
    host.settle();
    EXPECT_EQ(transport->requestCount(), 1u);
    EXPECT_TRUE(host.has(by::text("1 waiting")));
    EXPECT_EQ(host.count(by::testId("status-pill")), 3u);
    // Undo belongs to the conversation: the queue's decided card offers none.
    EXPECT_FALSE(host.has(by::testId("undo")));
    EXPECT_EQ(host.count(by::testId("edit")), 1u);
    // The view was given no close action, so it draws no Close button.
    EXPECT_FALSE(host.has(by::label("Close")));

    // The reply to the approval has to be queued before Return is pressed, as the key press sends
    // the request.
    transport->enqueue(Step::json(200, R"({"action":)" + action("b", "done") + "}"));
    host.press(ui::Key::returnKey());
    host.settle();
    // The decided item is updated in place and keeps index 1. Because the queue still holds cards,
    // the empty message must stay away even though nothing is waiting.
    EXPECT_EQ(q->items.peek()[1].status, "done");
    EXPECT_FALSE(host.has(by::text("1 waiting")));
    EXPECT_FALSE(host.has(by::text("Nothing waits for your OK.")));
}

TEST_F(CardTest, AnEmptyQueueAndAFailedFirstLoad) {
    // With no organisation the queue comes up empty, and no transport step is queued for it.
    auto none = std::make_shared<ApprovalsModel>(client, std::nullopt, std::make_shared<FixedConfirm>(true));
    bool closed = false;
    {
        ui::test::Host host;
        host.mount(ApprovalsView{none, [&] { closed = true; }});
        host.settle();
        EXPECT_TRUE(host.has(by::text("Nothing waits for your OK.")));
        host.find(by::label("Close")).tap();
        EXPECT_TRUE(closed);
    }
    auto failing = std::make_shared<ApprovalsModel>(client, "org-1", std::make_shared<FixedConfirm>(true));
    // Three failures, so that a client that tries again still meets an error each time.
    transport->enqueue(Step::json(500, ""));
    transport->enqueue(Step::json(500, ""));
    transport->enqueue(Step::json(500, ""));
    ui::test::Host host;
    host.mount(ApprovalsView{failing, std::nullopt});
    host.settle();
    EXPECT_TRUE(host.has(by::text("That didn\u2019t go through.")) || failing->problem.peek());
    // A failed first load must not pass for an empty queue, nor leave the loading line up.
    EXPECT_FALSE(host.has(by::text("Nothing waits for your OK.")));
    EXPECT_FALSE(host.has(by::text("Getting what waits for you\u2026")));
}

TEST_F(CardTest, TheDemoQueueShowsOneWaiting) {
    auto q = std::make_shared<ApprovalsModel>(client, "demo-1", std::make_shared<FixedConfirm>(true));
    q->showDemo({*Proposal::fromJSON(action("demo-p1"))});
    ui::test::Host host;
    host.mount(ApprovalsView{q, std::nullopt});
    host.settle();
    EXPECT_TRUE(host.has(by::text("1 waiting")));
    // Mounting the view must not trigger a load for the demo queue; nothing is scripted to answer
    // one.
    EXPECT_EQ(transport->requestCount(), 0u);
}

// A problem that comes after the cards is said past the last one: no card moves.
TEST_F(CardTest, AProblemPastTheQueueMovesNoCard) {
    auto q = std::make_shared<ApprovalsModel>(client, "demo-1", std::make_shared<FixedConfirm>(true));
    q->showDemo({*Proposal::fromJSON(action("demo-p1"))});
    ui::test::Host host;
    host.mount(ApprovalsView{q, std::nullopt});
    host.settle();
    // Taken before the problem is set, so the last check compares the same rows with and without
    // the note.
    const auto rows = rowTexts(host);
    q->problem = Problem::didntGoThrough();
    host.settle();
    EXPECT_TRUE(
        host.find(by::testId("problem-note")).has(by::textContaining("That didn\u2019t go through.")));
    EXPECT_EQ(rowTexts(host), rows);
}

} // namespace
