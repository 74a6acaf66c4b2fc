/*
 * Drives the model behind the settings form with scripted answers, and checks both the state it
 * publishes and the requests it sends. SetUp puts the session in business b-1 and takes the model
 * from it. A test then changes entries in answers, runs one of the model's tasks to its end, and
 * peeks at the fields or lists requests with sent(). The handler looks a route up when the request
 * arrives, so an answer can be changed between two runs. A route without an entry gets 200 with an
 * empty object, so a failure has to be set explicitly.
 */
#include "TandroApp/settings/settings_model.hpp"

#include "TandroApp/home/today_caching.hpp"
#include "api/client/url_error.hpp"
#include "platform/autostart/fake_login_item.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"

#include <algorithm>
#include <functional>
#include <map>

using namespace tandro;
using namespace tandro::session_test;

namespace {

// Both forms carry the version v3, so a test can tell a changed agreement from a changed version.
const char* consentJson(bool accepted) {
    return accepted ? R"({"consent":{"version":"v3","accepted":true},"disclosure":{"title":"T","lead":"L",
        "providers":[{"name":"Mistral","does":"Answers","sends":["questions"],"where":"EU","trains":false}],
        "points":[],"revoke":"You can take it back."}})"
                    : R"({"consent":{"version":"v3","accepted":false},"disclosure":{"title":"T","lead":"L",
        "providers":[],"points":[],"revoke":"R"}})";
}

// The unknown key "extra" must be ignored, and the deletion has no erase date, so reading this
// also proves that the date is optional.
const char* deletionJson =
    R"({"deletion":{"status":"none"},"blockers":[{"kind":"owner","message":"Hand over Corner Bikes first."}],
        "canRequest":false,"reauthRequired":false,"graceDays":30,"eraseAtIfRequested":"2026-07-01T00:00:00Z",
        "extra":1})";

struct SettingsModelTest : SessionFixture {
    // Keyed by method, a space and the path, as in "GET me/deletion". An entry is served for each
    // matching request until it is replaced.
    std::map<std::string, FakeHttpTransport::Step> answers;
    // Shared with the session's LoginItems, so a test can set the reported status or make the next
    // change fail from outside.
    std::shared_ptr<platform::FakeLoginItem> item = std::make_shared<platform::FakeLoginItem>();
    std::shared_ptr<SettingsModel> model;

    void SetUp() override {
        transport->setHandler([this](const HttpRequest& request) {
            const auto it = answers.find(request.method + " " + path(request));
            if (it != answers.end())
                return it->second;
            return FakeHttpTransport::Step::json(200, "{}");
        });
        make();
        session->businesses = std::vector<Business>{Business{"b-1", "Corner Bikes", "owner", false}};
        session->space = Space::business("b-1");
        // Replaced before the model is taken from the session, so that opening at login goes to
        // the fake item and not to the desktop's own settings.
        session->loginItems =
            std::make_shared<LoginItems>(LoginItems{item, std::make_shared<app::OffMain>("test.workspace")});
        model = session->settingsModel();
        answers["GET assistant/consent"] = FakeHttpTransport::Step::json(200, consentJson(true));
        answers["GET assistant/me"] =
            FakeHttpTransport::Step::json(200, R"({"me":{"answersOnly":true},"other":1})");
        answers["GET me/deletion"] = FakeHttpTransport::Step::json(200, deletionJson);
    }
    void answer(const std::string& route, int status, std::string body) {
        answers[route] = FakeHttpTransport::Step::json(status, std::move(body));
    }
    // Copies in the order the transport recorded them: at(0) is the first request on the route,
    // back() the latest.
    std::vector<HttpRequest> sent(const std::string& route) const {
        std::vector<HttpRequest> out;
        for (const auto& r : transport->requests())
            if (r.method + " " + path(r) == route)
                out.push_back(r);
        return out;
    }
};

TEST_F(SettingsModelTest, LoadReadsTheDeletionTheAssistantAndTheLoginItem) {
    // Set before load(), which reads the login item along with the deletion and the assistant.
    item->setStatus(platform::LoginItem::Status::enabled);
    run(model->load());
    ASSERT_TRUE(model->deletion.peek());
    EXPECT_EQ(model->deletion.peek()->blockers.at(0).message, "Hand over Corner Bikes first.");
    EXPECT_EQ(model->deletion.peek()->deletion.eraseAt, std::nullopt);
    ASSERT_TRUE(model->consent.peek());
    EXPECT_EQ(model->consent.peek()->consent.version, "v3");
    EXPECT_EQ(model->answersOnly.peek(), true);
    EXPECT_TRUE(model->openAtLogin.peek());
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    // The assistant is asked about for a business, so its request names b-1; a deletion concerns
    // the person, so that request must not name one.
    EXPECT_EQ(sent("GET assistant/me").at(0).header("X-Korvanel-Org"), "b-1");
    EXPECT_FALSE(sent("GET me/deletion").at(0).header("X-Korvanel-Org"));
}

// Outside a business both setters must end without sending anything, and without leaving busy on,
// which would keep the form waiting for a request that was never made.
TEST_F(SettingsModelTest, InThePersonalSpaceTheAssistantIsNotAskedAndCannotBeChanged) {
    session->space = Space::me();
    run(model->load());
    EXPECT_TRUE(sent("GET assistant/consent").empty());
    EXPECT_EQ(model->consent.peek(), std::nullopt);
    EXPECT_EQ(model->answersOnly.peek(), std::nullopt);
    run(model->setAgreed(false));
    run(model->setAnswersOnly(true));
    EXPECT_TRUE(sent("PUT assistant/consent").empty());
    EXPECT_TRUE(sent("PUT assistant/me").empty());
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SettingsModelTest, ARefusalOfTheAssistantRemovesTheConsentWithoutAWord) {
    // Both statuses count as a refusal, not as a failure, so no problem is shown for either.
    for (const int status : {403, 501}) {
        SCOPED_TRACE(status);
        // Only assistant/me is refused; assistant/consent still answers 200. The consent must be
        // gone even though its own read went well.
        answer("GET assistant/me", status, R"({"error":{"code":"forbidden","message":"No"}})");
        run(model->loadAI());
        EXPECT_EQ(model->consent.peek(), std::nullopt);
        EXPECT_EQ(model->problem.peek(), std::nullopt);
    }
    answer("GET assistant/me", 500, R"({"error":{"code":"oops","message":"No"}})");
    run(model->loadAI());
    EXPECT_TRUE(model->consent.peek()); // another failure keeps what arrived and says so
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
}

// Only the service's refusal says the assistant is refused here; a failed read leaves it unknown, and another
// business's agreement is not kept under this one's name.
TEST_F(SettingsModelTest, OnlyARefusalMarksTheAssistantRefusedAndAnotherBusinessStartsUnknown) {
    // Loaded first so that there is an agreement of b-1 which could wrongly be carried over.
    run(model->loadAI());
    ASSERT_TRUE(model->consent.peek());
    session->businesses = std::vector<Business>{Business{"b-1", "Corner Bikes", "owner", false},
                                                Business{"b-2", "Tea Room", "owner", false}};
    session->space = Space::business("b-2");
    // With the read for b-2 failing, no new value arrives to cover an old one. Empty fields
    // afterwards show that those of b-1 were cleared, not merely overwritten.
    answers["GET assistant/consent"] = FakeHttpTransport::Step::fail(URLError::notConnectedToInternet);
    run(model->loadAI());
    EXPECT_EQ(model->consent.peek(), std::nullopt);
    EXPECT_EQ(model->answersOnly.peek(), std::nullopt);
    EXPECT_FALSE(model->assistantRefused.peek());
    ASSERT_TRUE(model->problem.peek());
    EXPECT_TRUE(model->problem.peek()->isOffline);
    // The same route now refuses, and only this sets assistantRefused; the good answer after it
    // must clear the mark again.
    answer("GET assistant/consent", 403, R"({"error":{"code":"forbidden","message":"No"}})");
    run(model->loadAI());
    EXPECT_TRUE(model->assistantRefused.peek());
    answer("GET assistant/consent", 200, consentJson(true));
    run(model->loadAI());
    EXPECT_TRUE(model->consent.peek());
    EXPECT_FALSE(model->assistantRefused.peek());
}

TEST_F(SettingsModelTest, AFailedAnswersOnlySavePutsBackExactlyThePreviousValue) {
    answer("PUT assistant/me", 500, R"({"error":{"code":"oops","message":"No"}})");
    // Nothing has been loaded yet, so the previous value is unknown. Putting back false instead of
    // nullopt would show a choice that was never read.
    run(model->setAnswersOnly(true));
    EXPECT_EQ(model->answersOnly.peek(), std::nullopt);
    EXPECT_EQ(sent("PUT assistant/me").back().body, R"({"answersOnly":true})");
    answer("PUT assistant/me", 200, "{}");
    run(model->setAnswersOnly(false));
    EXPECT_EQ(model->answersOnly.peek(), false);
}

TEST_F(SettingsModelTest, TakingBackTheAgreementSendsTheShownVersionThenReadsAgain) {
    // The version sent with the change comes from the consent on show, so it has to be loaded
    // first.
    run(model->loadAI());
    // Changed before the save, so that the read which follows it finds the agreement withdrawn.
    answer("GET assistant/consent", 200, consentJson(false));
    run(model->setAgreed(false));
    EXPECT_EQ(sent("PUT assistant/consent").at(0).body, R"({"version":"v3","accepted":false})");
    EXPECT_FALSE(model->consent.peek()->consent.accepted);
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(SettingsModelTest, AStatusMissingARequiredKeyKeepsThePreviousOne) {
    run(model->loadDeletion());
    const auto before = model->deletion.peek();
    // Unlike deletionJson, this body has no graceDays. It is turned down as a whole: the new
    // status "scheduled" must not show up next to older values.
    answer("GET me/deletion", 200, R"({"deletion":{"status":"scheduled"},"blockers":[],"canRequest":true,
        "reauthRequired":false,"eraseAtIfRequested":"x"})");
    run(model->loadDeletion());
    EXPECT_EQ(model->deletion.peek(), before);
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    answer("GET me/deletion", 200, deletionJson);
    run(model->load()); // a fresh load clears it first
    EXPECT_EQ(model->problem.peek(), std::nullopt);
}

TEST_F(SettingsModelTest, ADeletionRequestSignsOutOrAsksForAFreshSignIn) {
    // The code reauth_required gets wording of its own and leaves the person signed in, so they
    // can sign in again and retry.
    answer("POST me/deletion", 403, R"({"error":{"code":"reauth_required","message":"No"}})");
    run(model->requestDeletion());
    EXPECT_EQ(model->problem.peek(),
              (Problem{"Sign in again first.",
                       "For your safety, deleting your account needs a sign-in from the last 10 minutes.",
                       Problem::Tone::attention}));
    EXPECT_TRUE(session->person.peek());
    answer("POST me/deletion", 200, R"({"deletion":{},"signedOut":true})");
    run(model->requestDeletion());
    const auto requests = sent("POST me/deletion");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        // Both tries carry the same key, made from the person's id, so the service can recognise a
        // repeated request as the same one.
        EXPECT_EQ(r.header("Idempotency-Key"), "delete-u-1");
        EXPECT_EQ(r.body, "{}");
    }
    // The answer said signedOut, so the session drops the person as well; busy must still be
    // released after that.
    EXPECT_EQ(session->person.peek(), std::nullopt);
    EXPECT_FALSE(model->busy.peek());
}

// The form's model is the session's: one for the person whatever the space, a new one after sign-out; it
// does not keep the session alive.
TEST_F(SettingsModelTest, TheSessionKeepsOneFormModelUntilSignOut) {
    // The space changes but the person does not, so the same model comes back. Signing out ends
    // that, and the next call makes a new one.
    session->space = Space::me();
    EXPECT_EQ(session->settingsModel(), model);
    run(session->signOut(false));
    EXPECT_NE(session->settingsModel(), model);

    std::weak_ptr<SessionModel> gone;
    // The local session is released when the lambda returns, so only the model is left to keep it
    // alive.
    auto orphan = [&] {
        auto other = SessionModel::make(session->environment, session->client, session->defaults,
                                        std::make_shared<MemoryTodayCache>(), app::OffMainRunners{});
        gone = other;
        return other->settingsModel();
    }();
    // Expired means the model holds no owning reference to its session. Such a reference would
    // form a cycle, as the session holds its model too.
    EXPECT_TRUE(gone.expired());
    // With its session gone, the model's task ends as cancelled and does not report a problem.
    EXPECT_THROW(run(orphan->loadDeletion()), rt::Cancelled);
}

TEST_F(SettingsModelTest, OpeningAtLoginFollowsWhatTheSystemReportsAfterTheChange) {
    // Waiting for approval is not yet on, so the form must show it as off.
    item->setStatus(platform::LoginItem::Status::requiresApproval);
    run(model->loadLoginItem());
    EXPECT_FALSE(model->openAtLogin.peek());
    // Fails the next change only, which is why the same call succeeds a few lines below.
    item->failNext();
    run(model->setOpenAtLogin(true));
    EXPECT_EQ(model->problem.peek(),
              (Problem{"Couldn\u2019t turn on opening at login.",
                       "You can change it in your desktop\u2019s startup applications.",
                       Problem::Tone::attention}));
    // After a failure the switch shows what the system reports, not what was asked for: still off
    // here, and still on after the failed attempt to turn it off.
    EXPECT_FALSE(model->openAtLogin.peek());
    run(model->setOpenAtLogin(true));
    EXPECT_TRUE(model->openAtLogin.peek());
    item->failNext();
    run(model->setOpenAtLogin(false));
    EXPECT_EQ(model->problem.peek()->headline, "Couldn\u2019t turn off opening at login.");
    EXPECT_TRUE(model->openAtLogin.peek());
}

TEST_F(SettingsModelTest, CancellingAScheduledDeletionReadsTheStatusAgain) {
    answer("DELETE me/deletion", 200, R"({"cancelled":true})");
    run(model->cancelDeletion());
    // Exactly one read, and it can only come from cancelDeletion(), since this test never calls
    // load().
    EXPECT_EQ(sent("GET me/deletion").size(), 1u);
    EXPECT_TRUE(model->deletion.peek());
    // When the cancelling itself fails, the problem is shown and busy is released, so the person
    // can try again.
    answers["DELETE me/deletion"] = FakeHttpTransport::Step::fail(6);
    run(model->cancelDeletion());
    EXPECT_TRUE(model->problem.peek());
    EXPECT_FALSE(model->busy.peek());
}

// The form keeps room for its problem while a read can still bring one, so no row moves: from a load's
// first step (which clears the last problem) to the end of its last read, whichever read ends first and
// whether the reads fail or succeed.
TEST_F(SettingsModelTest, AFormLoadedAgainKeepsRoomForItsProblemAtEveryTurn) {
    // The answered round comes first, because the failing entries stay in the map once they are
    // set.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "answered");
        if (fails)
            answers["GET me/deletion"] = answers["GET assistant/consent"] = FakeHttpTransport::Step::fail(6);
        // This first load gives the form its starting state, with a problem in the failing round
        // and without one in the other. The load being watched is the second one, further down.
        run(model->load());
        EXPECT_EQ(model->problem.peek().has_value(), fails);
        // What the form would show at each turn a rebuild runs, as the view layer rebuilds.
        std::vector<bool> kept;
        // Declared empty because it and the tracker need each other: the tracker's callback calls
        // look, and look calls the tracker. It must be assigned before anything tracked can
        // change.
        std::function<bool()> look;
        // Each change of something tracked runs look again, which notes the new result and tracks
        // afresh for the next change.
        rt::Tracker tracker{[&] { kept.push_back(look()); }};
        look = [&] {
            // Both are read with a call and not with peek(), because a peek would not be tracked
            // and no further turn would follow.
            return tracker.track([&] { return model->pending() || model->problem().has_value(); });
        };
        // Starts the tracking; its result belongs to the time before the load and is not noted.
        look();
        run(model->load());
        world.runUntilIdle();
        // One turn is taken off below, so at least two are needed; otherwise the count would pass
        // with nothing left to check.
        ASSERT_GE(kept.size(), 2u);
        kept.pop_back(); // after the last read: room only for a problem that came
        // A single false here would be a turn in which the form gave up the room and its rows
        // moved.
        EXPECT_EQ(std::count(kept.begin(), kept.end(), false), 0) << "room kept at every turn of the load";
        // Once idle nothing is pending, so what is left is whether a problem came: true in the
        // failing round, false in the other.
        EXPECT_EQ(model->pending() || model->problem.peek(), fails);
    }
}

} // namespace
