/*
 * Drives the note side of MeModel against scripted answers. A test queues answers on the
 * transport, runs or starts a model task, then checks both the request that left and the list that
 * remains. Answers are handed out in the order requests are sent, so they are queued before the
 * call that needs them. Overlapping calls are made by delaying an answer with after() and then
 * moving the world's clock by hand.
 */
#include "tests/TandroApp/me/me_feature.hpp"

using namespace tandro;
using namespace tandro::me_test;

namespace {

struct Notes : Fixture {
    // Reduces notes to their ids in list order, so one comparison checks both which notes are
    // there and how they are ordered.
    static std::vector<std::string> ids(const std::vector<MeModel::Note>& notes) {
        std::vector<std::string> out;
        for (const auto& n : notes)
            out.push_back(n.id);
        return out;
    }
};

// Searching trims spaces and tabs only; adding trims line breaks too.
TEST_F(Notes, TheTwoTrims) {
    // A search that trims to nothing leaves q out of the query altogether, while a leading line
    // break survives the trim and is sent percent-encoded as %0A.
    const struct {
        const char* search;
        const char* query;
    } searches[] = {
        {"", "limit=100"},
        {" \t ", "limit=100"},
        {"  milk\t", "limit=100&q=milk"},
        {"\nmilk", "limit=100&q=%0Amilk"},
    };
    for (const auto& c : searches) {
        model->noteSearch = c.search;
        transport->enqueue(Step::json(200, R"({"notes":[]})"));
        run(model->loadNotes());
        EXPECT_EQ(query(transport->requests().back()), c.query) << c.search;
    }
    // The table above has already sent requests, so a blank add is checked against the count at
    // this point rather than against zero.
    const auto before = transport->requestCount();
    EXPECT_EQ(run(model->addNote(" \n\t\n")), std::nullopt);
    EXPECT_EQ(transport->requestCount(), before);
    transport->enqueue(Step::json(201, R"({"note":)" + noteJSON("new") + "}"));
    const auto added = run(model->addNote("  buy milk\n"));
    ASSERT_TRUE(added);
    EXPECT_EQ(*transport->requests().back().body, R"({"body":"buy milk"})");
    EXPECT_TRUE(transport->requests().back().header("Idempotency-Key").has_value());
}

TEST_F(Notes, AnAddedNoteGoesToTheFrontAndAFailedAddChangesNothing) {
    // The refused add below must leave the list exactly as the accepted one made it, and report
    // the failure through problem.
    model->notes = {note(noteJSON("a"))};
    transport->enqueue(Step::json(201, R"({"note":)" + noteJSON("new") + "}"));
    run(model->addNote("x"));
    EXPECT_EQ(ids(model->notes.peek()), (std::vector<std::string>{"new", "a"}));
    transport->enqueue(refusal(403, "forbidden"));
    EXPECT_EQ(run(model->addNote("y")), std::nullopt);
    EXPECT_EQ(ids(model->notes.peek()), (std::vector<std::string>{"new", "a"}));
    EXPECT_EQ(model->problem.peek()->headline, "Your role can\u2019t do that here.");
}

TEST_F(Notes, PinnedFirstThenNewestFirstStable) {
    // The order must come from the moments, not from their text. As text, 10:30+02:00 would rank
    // newer than the twins, and 09:00:00.5Z older, because a full stop sorts before Z. The twins
    // share a moment, so they keep their list order.
    model->notes = {
        note(noteJSON("old", false, "2026-12-01T09:00:00Z")),
        note(noteJSON("pinnedOld", true, "2026-11-01T09:00:00Z")),
        note(noteJSON("twinA", false, "2026-12-05T09:00:00Z")),
        note(noteJSON("twinB", false, "2026-12-05T09:00:00Z")),
        note(noteJSON("pinnedNew", true, "2026-12-07T09:00:00Z")),
        note(noteJSON("offset", false, "2026-12-05T10:30:00+02:00")), // 08:30Z: before the twins
        note(noteJSON("fraction", false, "2026-12-05T09:00:00.5Z")),  // just after them
    };
    EXPECT_EQ(ids(model->sortedNotes()), (std::vector<std::string>{"pinnedNew", "pinnedOld", "fraction",
                                                                   "twinA", "twinB", "offset", "old"}));
    EXPECT_EQ(model->notes.peek()[0].id, "old"); // the list itself keeps its order
}

TEST_F(Notes, AnAnswerForAnEarlierSearchIsDropped) {
    model->noteSearch = "milk";
    // The delay keeps the load in flight while the search text changes under it.
    transport->enqueue(Step::json(200, list("notes", {noteJSON("milk")})).after(1));
    start(model->loadNotes());
    model->noteSearch = "milk run";
    world.advance(rt::secs(1));
    EXPECT_TRUE(model->notes.peek().empty());
    EXPECT_FALSE(model->notesLoaded.peek());
    // The search is compared after trimming: "milk run " when sent and " milk run" on arrival both
    // come to "milk run", so this answer is kept.
    model->noteSearch = "milk run ";
    transport->enqueue(Step::json(200, list("notes", {noteJSON("run")})).after(1));
    start(model->loadNotes());
    model->noteSearch = " milk run"; // the same search once trimmed
    world.advance(rt::secs(1));
    EXPECT_EQ(ids(model->notes.peek()), std::vector<std::string>{"run"});
    EXPECT_TRUE(model->notesLoaded.peek());
}

TEST_F(Notes, SavingSendsOnlyTheGivenFieldsAndTakesTheServicesCopy) {
    model->notes = {note(noteJSON("a", false, "2026-12-01T09:00:00Z", "Old"))};
    // The answer differs from the local note in title and time, which shows whose copy ends up in
    // the list.
    transport->enqueue(
        Step::json(200, R"({"note":)" + noteJSON("a", true, "2026-12-08T15:00:00Z", "Server") + "}")
            .after(1));
    bool saved = false;
    // The model and the result pointer are passed as parameters because a coroutine keeps its
    // parameters in its own frame; captures would die with the temporary lambda at its first wait.
    start([](std::shared_ptr<MeModel> m, bool* out) -> rt::Task<void> {
        *out = co_await m->saveNote("a", std::nullopt, std::nullopt, true);
    }(model, &saved));
    EXPECT_TRUE(model->notes.peek()[0].pinned); // at once
    world.advance(rt::secs(1));
    EXPECT_TRUE(saved);
    EXPECT_EQ(*sent("me/notes/a").at(0).body, R"({"pinned":true})");
    EXPECT_EQ(sent("me/notes/a").at(0).method, "PUT");
    EXPECT_EQ(model->notes.peek()[0].title, "Server");
    EXPECT_EQ(model->notes.peek()[0].updatedAt, "2026-12-08T15:00:00Z");
}

TEST_F(Notes, SavingANoteThatIsNotListedDoesNothing) {
    EXPECT_FALSE(run(model->saveNote("missing", "T", "B", std::nullopt)));
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(Notes, AnAnsweredSaveDoesNotBringBackANoteDeletedMeanwhile) {
    model->notes = {note(noteJSON("a")), note(noteJSON("b"))};
    // The save starts first and takes this answer, held for two seconds. The delete takes the next
    // one and finishes while the save is still waiting.
    transport->enqueue(Step::json(200, R"({"note":)" + noteJSON("a") + "}").after(2));
    transport->enqueue(Step::json(200, R"({"deleted":true})"));
    start([](std::shared_ptr<MeModel> m) -> rt::Task<void> {
        co_await m->saveNote("a", "T", "B", std::nullopt);
    }(model));
    start(model->deleteNote("a"));
    world.advance(rt::secs(2));
    EXPECT_EQ(ids(model->notes.peek()), std::vector<std::string>{"b"});
}

TEST_F(Notes, DeletingANoteThatIsNotListedStillAsksTheService) {
    model->notes = {note(noteJSON("a"))};
    transport->enqueue(Step::json(200, R"({"deleted":true})"));
    run(model->deleteNote("zzz"));
    EXPECT_EQ(sent("me/notes/zzz").at(0).method, "DELETE");
    EXPECT_EQ(ids(model->notes.peek()), std::vector<std::string>{"a"});
}

TEST_F(Notes, DemoChangesStayLocalButAddsSend) {
    model->showDemo(now);
    // No answer is queued for these two calls; in demo mode both change the list without a
    // request.
    run(model->saveNote("n2", std::nullopt, std::nullopt, true));
    run(model->deleteNote("n3"));
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_EQ(ids(model->sortedNotes()), (std::vector<std::string>{"n1", "n2"}));
    transport->enqueue(Step::json(201, R"({"note":)" + noteJSON("new") + "}"));
    run(model->addNote("x"));
    EXPECT_EQ(sent("me/notes").size(), 1u);
}

} // namespace
