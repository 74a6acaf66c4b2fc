/*
 * Tests the model behind the voice button: whether voice is on offer, what must be settled before
 * a session starts, and what is left on show when it ends. The model runs with a scripted check,
 * acceptance and microphone permission, while its sessions are real clients on the fixture's fake
 * socket and audio. Session events come back through dispatch() into the model's state, and an
 * ending becomes a problem, a notice or nothing. A test normally calls checked() first, because
 * talk() does nothing until a check has answered, then talk(), and then plays the server.
 */
#include "TandroApp/voice/live_voice_model.hpp"
#include "api/client/api_error.hpp"
#include "tests/TandroApp/voice/voice_feature.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using voice_test::ClientFixture;

// Answers checks with whatever the test last put in answer, and counts them. It gives no socket,
// since sessions here take theirs from the fixture's deps().
struct FakeVoiceAPI final : VoiceAPI {
    VoiceCheckResult answer = VoiceCheckResult::Off{};
    int checks = 0;
    rt::Task<VoiceCheckResult> check() override { return give(this); }
    static rt::Task<VoiceCheckResult> give(FakeVoiceAPI* self) {
        ++self->checks;
        co_return self->answer;
    }
    std::shared_ptr<VoiceSocket> connect(std::optional<std::string>, VoiceSocketEvents) override {
        return nullptr;
    }
};

// Behaves like a system prompt: empty means not asked yet, and request() stores the person's
// choice, so later calls to allowed() see it.
struct AskedPermission final : MicPermission {
    std::optional<bool> answer;
    bool grants = true;
    int requests = 0;
    std::optional<bool> allowed() const override { return answer; }
    rt::Task<bool> request() override {
        ++requests;
        answer = grants;
        co_return grants;
    }
};

struct ModelTest : ClientFixture {
    std::shared_ptr<FakeVoiceAPI> api = std::make_shared<FakeVoiceAPI>();
    std::shared_ptr<AskedPermission> permission = std::make_shared<AskedPermission>();
    std::vector<std::exception_ptr> acceptFailures; // taken in order; none left: accepted
    int accepts = 0;
    std::vector<std::pair<std::optional<std::string>, VoiceEndCode>> finished;
    std::shared_ptr<LiveVoiceModel> model;

    ModelTest() {
        // Granted by default, so that tests about other steps get past the microphone.
        permission->answer = true;
        model = LiveVoiceModel::make(
            api, [this] { return accept(this); }, permission, {},
            [this](LiveVoiceModel& m) {
                LiveVoiceDeps d = deps();
                // A weak reference, because the model holds the client and the client holds this
                // callback; a strong one would keep both alive for ever. Events after the model
                // has gone are dropped.
                d.dispatch = [weak = m.weak_from_this()](const VoiceEvent& e) {
                    if (auto self = weak.lock())
                        self->dispatch(e);
                };
                return d;
            });
        // Records the conversation handed over and the ending code of each finished session.
        model->setOnFinished([this](std::optional<std::string> id, VoiceEndCode code) {
            finished.emplace_back(std::move(id), code);
        });
    }
    static rt::Task<void> accept(ModelTest* self) {
        ++self->accepts;
        if (!self->acceptFailures.empty()) {
            // The exception is copied out before erase() destroys its place in the list, then
            // thrown from inside the coroutine as a failed request would be.
            auto failure = self->acceptFailures.front();
            self->acceptFailures.erase(self->acceptFailures.begin());
            std::rethrow_exception(failure);
        }
        co_return;
    }
    // Sets the answer and refreshes, so the model holds this check when the call returns.
    void checked(VoiceCheck check) {
        api->answer = VoiceCheckResult::On{check};
        world.run(model->refresh());
    }
    void talk(std::optional<std::string> id = std::nullopt) { world.run(model->talk(std::move(id))); }
};

TEST_F(ModelTest, RefreshFollowsTheCheck) {
    // Before the first check has answered, voice is not offered.
    EXPECT_FALSE(model->available());
    checked({});
    EXPECT_TRUE(model->available());
    api->answer = VoiceCheckResult::Unknown{};
    world.run(model->refresh());
    EXPECT_TRUE(model->available()) << "unknown keeps the last check";
    api->answer = VoiceCheckResult::Off{};
    world.run(model->refresh());
    EXPECT_FALSE(model->available());
}

TEST_F(ModelTest, TalkDoesNothingWithoutACheckOrDuringASession) {
    // A marker: talk() without a check must return before it clears anything, so the text
    // survives.
    model->noticeError = std::string("kept");
    talk();
    EXPECT_EQ(model->noticeError.peek(), "kept");
    EXPECT_TRUE(sockets.empty());
    checked({});
    talk("c0");
    EXPECT_EQ(model->state.peek().phase, VoicePhase::connecting);
    EXPECT_EQ(model->phase(), VoicePhase::connecting);
    // Set by hand as another marker. A second talk() during a session must neither open a socket
    // nor clear the problem.
    model->problem = VoiceEnding{VoiceEndCode::lost, std::nullopt};
    talk();
    EXPECT_EQ(sockets.size(), 1u);
    EXPECT_TRUE(model->problem.peek()) << "untouched while a session runs";
}

TEST_F(ModelTest, TheGatesComeInOrder) {
    // With both notices due, the first one wins: it shows as a problem and the ordinary notice is
    // not opened.
    VoiceCheck both;
    both.firstNotice = true;
    both.notice = true;
    checked(both);
    talk();
    EXPECT_EQ(model->problem.peek(), (VoiceEnding{VoiceEndCode::firstNotice, std::nullopt}));
    EXPECT_FALSE(model->notice.peek());

    VoiceCheck used;
    // A used-up allowance comes before the notice too, so nobody is asked to accept something they
    // cannot use yet.
    used.allowance.reached = true;
    used.notice = true;
    checked(used);
    talk();
    EXPECT_EQ(model->problem.peek()->code, VoiceEndCode::allowanceUsed);
    // The check gave no renewal time, so the words fall back to the form without a date.
    EXPECT_EQ(LiveVoiceModel::words(*model->problem.peek(), model->resetsAt()).headline,
              "You\u2019ve used this month\u2019s help, so voice is off until it renews.");
    EXPECT_TRUE(sockets.empty());
}

TEST_F(ModelTest, TheNoticeIsAcceptedBeforeTalking) {
    VoiceCheck notice;
    notice.notice = true;
    checked(notice);
    talk("c0");
    EXPECT_TRUE(model->notice.peek());
    EXPECT_TRUE(sockets.empty());

    // Three failures, three kinds of wording: offline has its own sentence, a server error shows
    // the server's message, and anything else gets the general one.
    acceptFailures = {std::make_exception_ptr(APIError(APIError::offline{})),
                      std::make_exception_ptr(APIError(
                          APIError::server{400, {}, "Not for this plan.", std::nullopt, std::nullopt})),
                      std::make_exception_ptr(std::runtime_error("x"))};
    const std::vector<std::string> said{"You\u2019re offline. Connect, then try again.", "Not for this plan.",
                                        "That didn\u2019t go through. Try again."};
    // After each failure the notice is still up and no longer busy, so the person can try again.
    for (const std::string& words : said) {
        world.run(model->turnOn("c0"));
        EXPECT_EQ(model->noticeError.peek(), words);
        EXPECT_FALSE(model->noticeBusy.peek());
        EXPECT_TRUE(model->notice.peek());
    }
    world.run(model->turnOn("c0"));
    // Three failures and one success. The success goes straight on to connect with the
    // conversation passed to turnOn().
    EXPECT_EQ(accepts, 4);
    EXPECT_FALSE(model->notice.peek());
    EXPECT_FALSE(model->noticeError.peek());
    // The model clears the flag in the check it already holds. Without that, the next talk() would
    // show the same notice again until a fresh check arrived.
    EXPECT_FALSE(model->check.peek()->notice);
    EXPECT_EQ(connected, std::vector<std::optional<std::string>>{"c0"});

    api->answer = VoiceCheckResult::Unknown{}; // the check after the session keeps what is known
    model->end();
    world.runUntilIdle();
    talk();
    EXPECT_FALSE(model->notice.peek()) << "accepted for this check";
    EXPECT_EQ(sockets.size(), 2u);
}

// An ended session shows sign-in, and a cancelled acceptance shows nothing: the notice stays, not busy.
TEST_F(ModelTest, ASignedOutOrCancelledAcceptanceShowsNoError) {
    VoiceCheck notice;
    notice.notice = true;
    checked(notice);
    talk("c0");
    // Signed out is swallowed by turnOn(), while a cancellation must travel on to the caller. Both
    // have to reset the busy flag on the way out.
    acceptFailures = {std::make_exception_ptr(APIError(APIError::signedOut{})),
                      std::make_exception_ptr(rt::Cancelled{})};
    world.run(model->turnOn("c0"));
    EXPECT_FALSE(model->noticeError.peek());
    EXPECT_THROW(world.run(model->turnOn("c0")), rt::Cancelled);
    EXPECT_FALSE(model->noticeError.peek());
    EXPECT_FALSE(model->noticeBusy.peek());
    EXPECT_TRUE(model->notice.peek());
    EXPECT_TRUE(sockets.empty());
}

TEST_F(ModelTest, NotNowPutsTheNoticeAway) {
    model->notice = true;
    model->noticeError = std::string("x");
    model->notNow();
    EXPECT_FALSE(model->notice.peek());
    EXPECT_FALSE(model->noticeError.peek());
}

TEST_F(ModelTest, TheMicrophoneIsAskedForOnce) {
    checked({});
    // Not asked yet, and the person will refuse. The first talk() prompts and reports micBlocked;
    // the second finds the stored refusal and reports it without a prompt.
    permission->answer = std::nullopt;
    permission->grants = false;
    EXPECT_FALSE(model->permissionAsked());
    talk();
    EXPECT_EQ(permission->requests, 1);
    EXPECT_EQ(model->problem.peek(), (VoiceEnding{VoiceEndCode::micBlocked, std::nullopt}));
    const Problem words = LiveVoiceModel::words(*model->problem.peek(), std::nullopt);
    EXPECT_EQ(words.detail, "Allow it in Settings \u203a Sound, or type instead.");
    EXPECT_EQ(words.tone, Problem::Tone::attention);
    talk();
    EXPECT_EQ(permission->requests, 1) << "answered: no second prompt";
    EXPECT_TRUE(model->permissionAsked());
    EXPECT_TRUE(sockets.empty());
}

TEST_F(ModelTest, ASessionEndedByThePersonLeavesNoProblem) {
    checked({});
    talk("c0");
    ready("c1");
    EXPECT_TRUE(model->live());
    EXPECT_EQ(LiveVoiceModel::status(model->state.peek()), "Listening\u2026");
    // Taken during the session, so the one extra check below belongs to its end.
    const int before = api->checks;
    model->end();
    // The bye is sent and the state cleared inside end() itself; the world has not run yet.
    EXPECT_EQ(socket().texts, std::vector<std::string>{R"({"type":"bye"})"});
    EXPECT_FALSE(model->client());
    EXPECT_EQ(model->state.peek(), VoiceState{});
    EXPECT_FALSE(model->problem.peek());
    world.runUntilIdle();
    EXPECT_EQ(api->checks, before + 1) << "checked again after every session";
    ASSERT_EQ(finished.size(), 1u);
    // Ready named c1, but no reply came, so no conversation is handed over.
    EXPECT_EQ(finished[0], std::make_pair(std::optional<std::string>{}, VoiceEndCode::bye)) << "no reply yet";
    // With no session left, these calls must do nothing, and above all not report a second finish.
    model->end();
    model->hush();
    model->mute(true);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(ModelTest, TheServersEndBecomesTheProblemAndHandsTheConversationOver) {
    checked({});
    talk();
    ready("c1");
    // A reply makes the conversation worth handing over: c7 replaces the c1 from ready and is what
    // the finish callback gets.
    text(R"({"type":"reply","conversationId":"c7"})");
    text(R"({"type":"end","code":"replaced"})");
    EXPECT_EQ(model->state.peek().phase, VoicePhase::off);
    ASSERT_TRUE(model->problem.peek());
    EXPECT_EQ(LiveVoiceModel::words(*model->problem.peek(), std::nullopt).headline,
              "Voice is on somewhere else, so it stopped here.");
    EXPECT_EQ(finished.at(0), std::make_pair(std::optional<std::string>("c7"), VoiceEndCode::replaced));
    model->dismissProblem();
    EXPECT_FALSE(model->problem.peek());
}

TEST_F(ModelTest, ARefusalForTheNoticeBringsItBack) {
    checked({});
    talk();
    // The check made after the session then changes nothing, so the notice flag below can come
    // from the refusal alone.
    api->answer = VoiceCheckResult::Unknown{};
    drop(VoiceRefusal{403, "notice"});
    EXPECT_TRUE(model->notice.peek());
    EXPECT_FALSE(model->problem.peek());
    // The refusal is written into the held check as well, so talk() goes on asking for the notice
    // until it is accepted.
    EXPECT_TRUE(model->check.peek()->notice);
}

TEST_F(ModelTest, CommandsAndProposalsReachTheSession) {
    checked({});
    talk();
    ready();
    text(R"({"type":"state","state":"speaking"})");
    model->hush();
    EXPECT_EQ(model->state.peek().cutBy, VoiceCutBy::button);
    model->mute(true);
    EXPECT_TRUE(audio->muted);
    // Muting changes the words for a listening phase, not for a speaking one, and hushing alone
    // does not leave the speaking phase.
    EXPECT_EQ(LiveVoiceModel::status(model->state.peek()), "Speaking");
    Proposal p;
    p.id = "p1";
    p.status = "pending";
    // The state is copied, given a pending card and assigned back, which plants a proposal without
    // playing a reply.
    VoiceState s = model->state.peek();
    s.cards = {AskCard{AskCard::proposal{p}}};
    model->state = s;
    p.status = "done";
    // The same proposal, now done, turns its card into a result in place.
    model->dispatchProposal(p);
    EXPECT_TRUE(model->state.peek().cards[0].is<AskCard::result>());
}

TEST_F(ModelTest, WhatIsLeftOfTheAllowance) {
    // Without a check there are no figures to show.
    EXPECT_EQ(model->left(), VoiceLeft{});
    VoiceCheck c;
    c.allowance.left = 10;
    c.allowance.usedShare = 50;
    c.minutesLeft = 30;
    c.allowance.resetsAt = 86400000;
    checked(c);
    EXPECT_EQ(model->left(), (VoiceLeft{10, 30}));
    EXPECT_EQ(model->meter(), "About 10 questions or 30 minutes of talking left this month.");
    // The reset time is in milliseconds since the epoch: 86400000 is 24 hours.
    EXPECT_EQ(model->resetsAt(), WallTime(std::chrono::hours(24)));
    VoiceState s;
    // The check saw 50 percent used and the session now says 75, so half of what was left remains:
    // 10 x 25 / 50 = 5 questions and 30 x 25 / 50 = 15 minutes.
    s.allowance = VoiceReplyAllowance{false, 75, std::nullopt, std::nullopt};
    model->state = s;
    EXPECT_EQ(model->left(), (VoiceLeft{5, 15}));
    // A count sent with the reply beats the estimate for questions; minutes are still scaled.
    s.allowance->left = 3;
    model->state = s;
    EXPECT_EQ(model->left(), (VoiceLeft{3, 15}));
    s.allowance->reached = true;
    model->state = s;
    EXPECT_EQ(model->left(), (VoiceLeft{10, 30})) << "reached: the check's figures as they are";
    // A share that is not a number must not spread into the figures; both come out as zero.
    c.allowance.usedShare = std::nan("");
    checked(c);
    model->state = VoiceState{};
    EXPECT_EQ(model->left(), (VoiceLeft{0, 0}));
}

TEST(LiveVoiceModelWords, StatusAndProblems) {
    VoiceState s;
    // Off and ended have no words, and an interrupted phase reads like listening because the
    // microphone is open again.
    const std::vector<std::pair<VoicePhase, std::string>> statuses{
        {VoicePhase::off, ""},
        {VoicePhase::connecting, "Connecting\u2026"},
        {VoicePhase::reconnecting, "Connection lost. Trying again\u2026"},
        {VoicePhase::listening, "Listening\u2026"},
        {VoicePhase::thinking, "Thinking\u2026"},
        {VoicePhase::speaking, "Speaking"},
        {VoicePhase::interrupted, "Listening\u2026"},
        {VoicePhase::ended, ""}};
    for (const auto& [phase, text] : statuses) {
        s.phase = phase;
        EXPECT_EQ(LiveVoiceModel::status(s), text);
    }
    s.muted = true;
    // Interrupted counts as listening here too, so being muted replaces its words.
    s.phase = VoicePhase::interrupted;
    EXPECT_EQ(LiveVoiceModel::status(s), "Microphone off");

    using Tone = Problem::Tone;
    struct Case {
        VoiceEnding ending;
        Problem problem;
    };
    // The server's own message becomes the headline for a time ending, but is ignored for bye and
    // failed. Bye and notice stay blank, since neither is shown as a problem.
    const std::vector<Case> cases{
        {{VoiceEndCode::bye, "x"}, {"", "", Tone::info}},
        {{VoiceEndCode::idle, std::nullopt},
         {"I stopped listening. Tap the microphone to talk again.", "", Tone::info}},
        {{VoiceEndCode::time, "Half an hour is the most."}, {"Half an hour is the most.", "", Tone::info}},
        {{VoiceEndCode::failed, "ignored"},
         {"Voice stopped because something went wrong.", "You can keep typing.", Tone::bad}},
        {{VoiceEndCode::lost, std::nullopt},
         {"The connection dropped, so voice stopped.", "You can keep typing.", Tone::attention}},
        {{VoiceEndCode::unavailable, std::nullopt},
         {"Voice isn\u2019t available right now.", "You can keep typing.", Tone::info}},
        {{VoiceEndCode::notice, std::nullopt}, {"", "", Tone::info}},
        {{VoiceEndCode::firstNotice, std::nullopt},
         {"Read the short note first, then you can talk.", "", Tone::info}},
        {{VoiceEndCode::micFailed, std::nullopt},
         {"The microphone couldn\u2019t be started.",
          "It may be in use by another app. Try again, or type instead.", Tone::bad}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveVoiceModel::words(c.ending, std::nullopt), c.problem);
    // With a renewal time the sentence names a day. Its exact text is not pinned, just the words
    // around it, and "renews" belongs to the form without a date.
    const std::string dated = LiveVoiceModel::words({VoiceEndCode::allowanceUsed, std::nullopt},
                                                    WallTime(std::chrono::hours(24 * 59)))
                                  .headline;
    EXPECT_TRUE(dated.starts_with("You\u2019ve used this month\u2019s help, so voice is off until "))
        << dated;
    EXPECT_TRUE(dated.ends_with(".")) << dated;
    EXPECT_EQ(dated.find("renews"), std::string::npos);
}

} // namespace
} // namespace tandro
