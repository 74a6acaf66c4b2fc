/*
 * Tests that the model shows a change at once and takes it back when the server refuses it. Each
 * test fills a list by hand, holds the refusal behind a gate, starts the change and checks the
 * list while the request is out. It then opens the gate and checks what came back. The running
 * count tells how many started changes haven't ended, which lets a test wait for one of two to
 * finish before it releases the other.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/me/me_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "tests/TandroApp/me/me_feature.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace tandro;
using namespace tandro::me_test;
using test::LoopbackServer;
using test::Reply;

namespace {

// The optimistic changes over the real client edge: libcurl against a server on 127.0.0.1. Each path gets
// its own reply, and a reply can be held back until the test lets it go.
struct MeLoopback : Fixture {
    void SetUp() override {
        Fixture::SetUp();
        overLoopback();
        // Built anew after overLoopback(), so that it takes the client in place by then; the
        // base's model was made earlier, at construction.
        model = std::make_shared<MeModel>(client, personal);
        model->zone = TimeZone("America/New_York");
        model->clock = [this] { return now; };
    }

    /// A refusal that is sent only once the returned gate opens.
    std::shared_ptr<test::Gate> heldRefusal(const std::string& key) {
        // Shared between the test and the reply's chunk, so it lives as long as either needs it.
        auto gate = std::make_shared<test::Gate>();
        // The body stays empty because the chunk below carries the text and waits on the gate. The
        // content type is set by hand to go with it.
        Reply answer = Reply::json(409, "");
        answer.headers = {{"Content-Type", "application/json"}};
        answer.chunks = std::vector<Reply::Chunk>{
            {R"({"error":{"code":"conflict","message":"Not now."}})", std::chrono::milliseconds(0), gate}};
        reply(key, answer);
        return gate;
    }

    int running = 0;
    // Counts a task from its first step to its end. A task that ended by throwing would stay
    // counted, and finish() would wait for it.
    rt::Task<void> counted(rt::Task<void> task) {
        ++running;
        co_await std::move(task);
        --running;
    }
    // Returns once the task waits on the network, so the change is already in the list while the
    // server hasn't been answered for.
    void start(rt::Task<void> task) {
        rt::spawn(rt::mainQueue(), app::keepingAlive(model, counted(std::move(task))));
        world.runUntilIdle();
    }
    void finish() {
        // The answers come over a real socket, so running the queue until it is idle isn't enough;
        // this pumps until every counted task has ended.
        pumpUntil([&] { return running == 0; });
    }

    // The order as stored, which is what the deletion tests compare.
    std::vector<std::string> reminderIds() const {
        std::vector<std::string> out;
        for (const auto& r : model->reminders.peek())
            out.push_back(r.id);
        return out;
    }
    std::vector<std::string> noteIds() const {
        std::vector<std::string> out;
        for (const auto& n : model->notes.peek())
            out.push_back(n.id);
        return out;
    }
};

TEST_F(MeLoopback, ARefusedDoneBringsTheReminderBackExactlyAsItWasWhereverItStands) {
    model->reminders = {reminder(reminderJSON("a", "2026-12-08T18:00:00Z")),
                        reminder(reminderJSON("b", "2026-12-08T19:00:00Z"))};
    // A copy taken before the change, to compare the whole reminder with afterwards.
    const auto before = model->reminders.peek()[1];
    auto gate = heldRefusal("POST /me/reminders/b");
    start(model->setDone(before, true));
    // The request must have reached the server before the list is reordered, so that the
    // reordering falls between change and refusal.
    pumpUntil([&] { return server->requestCount() == 1; });
    EXPECT_TRUE(model->reminders.peek()[1].doneAt.has_value());
    model->reminders.mutate([](auto& list) { std::swap(list[0], list[1]); }); // a reload reordered the list
    gate->open();
    finish();
    // b now stands first. Putting it back by its old index, 1, would have overwritten a, so the
    // reminder has to be found by its id.
    EXPECT_EQ(model->reminders.peek()[0], before);
    EXPECT_EQ(model->problem.peek(), (Problem{"Not now.", "", Problem::Tone::attention}));
    EXPECT_EQ(server->requests().at(0).body, R"({"done":true})");
}

// Two refused deletions whose refusals cross: each brings back only its own reminder, at its old place.
TEST_F(MeLoopback, TwoRefusedReminderDeletionsBothComeBack) {
    model->reminders = {reminder(reminderJSON("a", "2026-12-08T18:00:00Z")),
                        reminder(reminderJSON("b", "2026-12-08T19:00:00Z")),
                        reminder(reminderJSON("c", "2026-12-08T20:00:00Z"))};
    auto gateB = heldRefusal("DELETE /me/reminders/b");
    auto gateA = heldRefusal("DELETE /me/reminders/a");
    start(model->deleteReminder(model->reminders.peek()[1]));
    // b has already left the list, so index 0 is a and the list at this moment is a, c.
    start(model->deleteReminder(model->reminders.peek()[0]));
    EXPECT_EQ(reminderIds(), std::vector<std::string>{"c"});
    pumpUntil([&] { return server->requestCount() == 2; });
    gateB->open();
    // One of the two tasks has ended, and a's refusal is still held, so it must be b's.
    pumpUntil([&] { return running == 1; });
    // The old place follows the neighbours, not the number: index 1 in a list holding just c would
    // have put b behind it.
    EXPECT_EQ(reminderIds(), (std::vector<std::string>{"b", "c"}));
    gateA->open();
    finish();
    // Restoring the whole list as it stood when a was deleted, a and c, would have lost b again.
    EXPECT_EQ(reminderIds(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MeLoopback, ARefusedReminderDeletionKeepsAChangeMadeMeanwhile) {
    model->reminders = {reminder(reminderJSON("a", "2026-12-08T18:00:00Z")),
                        reminder(reminderJSON("b", "2026-12-08T19:00:00Z"))};
    auto gate = heldRefusal("DELETE /me/reminders/b");
    // This reply isn't held, so the change to a completes while the deletion of b still waits.
    reply("POST /me/reminders/a",
          Reply::json(200, R"({"reminder":)" + reminderJSON("a", "2026-12-08T18:00:00Z") + "}"));
    start(model->deleteReminder(model->reminders.peek()[1]));
    start(model->setDone(model->reminders.peek()[0], true));
    pumpUntil([&] { return server->requestCount() == 2; });
    // Waits for setDone to end; the held deletion is the task that remains.
    pumpUntil([&] { return running == 1; });
    gate->open();
    finish();
    EXPECT_EQ(reminderIds(), (std::vector<std::string>{"a", "b"}));
    // The reply carries doneAt as null, yet a stays done: neither that answer nor b's return
    // undoes the change.
    EXPECT_TRUE(model->reminders.peek()[0].doneAt.has_value());
}

TEST_F(MeLoopback, TwoRefusedNoteDeletionsBothComeBack) {
    model->notes = {note(noteJSON("a")), note(noteJSON("b")), note(noteJSON("c"))};
    auto gateB = heldRefusal("DELETE /me/notes/b");
    auto gateA = heldRefusal("DELETE /me/notes/a");
    // Notes are deleted by id, so the second call doesn't depend on where a stands after the
    // first.
    start(model->deleteNote("b"));
    start(model->deleteNote("a"));
    pumpUntil([&] { return server->requestCount() == 2; });
    gateB->open();
    pumpUntil([&] { return running == 1; });
    // As with the reminders, the refusals arrive in the order of the deletions, and the later one
    // must not drop the note that is already back.
    gateA->open();
    finish();
    EXPECT_EQ(noteIds(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(model->problem.peek()->headline, "Not now.");
}

TEST_F(MeLoopback, ARefusedPinPutsTheNoteBack) {
    model->notes = {note(noteJSON("a", false))};
    auto gate = heldRefusal("PUT /me/notes/a");
    // Wraps saveNote in the Task<void> that start() takes. The model is a parameter and not a
    // capture, because a coroutine's frame keeps its parameters, while captures would go with the
    // temporary lambda.
    start([](std::shared_ptr<MeModel> m) -> rt::Task<void> {
        co_await m->saveNote("a", std::nullopt, std::nullopt, true);
    }(model));
    EXPECT_TRUE(model->notes.peek()[0].pinned);
    pumpUntil([&] { return server->requestCount() == 1; });
    gate->open();
    finish();
    EXPECT_FALSE(model->notes.peek()[0].pinned);
    // The two nullopt arguments are left out of the body, so the request touches the pin alone.
    EXPECT_EQ(server->requests().at(0).body, R"({"pinned":true})");
}

TEST_F(MeLoopback, ARefusedOpenTurnsBackToTheOpposite) {
    // A closed event that isn't opened yet, so the change to opened is visible and so is its
    // return.
    model->events = {event(eventJSON("e1", "2026-12-08T15:00:00Z", "2026-12-08T16:00:00Z", false,
                                     R"({"from":"2026-12-08T14:30:00Z","to":"2026-12-08T16:30:00Z"})"))};
    auto gate = heldRefusal("POST /me/events/e1/open");
    start(model->setOpen(model->events.peek()[0], true));
    // Already opened here, before the server has answered.
    EXPECT_TRUE(model->events.peek()[0].opened);
    pumpUntil([&] { return server->requestCount() == 1; });
    gate->open();
    finish();
    EXPECT_FALSE(model->events.peek()[0].opened);
    EXPECT_EQ(server->requests().at(0).body, R"({"open":true})");
}

} // namespace
