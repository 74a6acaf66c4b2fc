/*
 * Mounts the voice mode, notice and problem views in a test host, checks the texts, labels,
 * colours and buttons they draw, and then checks how the sound settings command is picked. The
 * voice mode tests run a LiveVoiceModel over the fixture's fake socket and audio device: server
 * frames go in as JSON text, the model takes the resulting events, and the host settles before the
 * tree is read. Taps and key presses go the other way and show up as texts on the fake socket or
 * flags on the fake audio. Most of them begin with live(), which brings the session to listening
 * before the first draw.
 */
#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/voice/live_voice_model.hpp"
#include "TandroApp/voice/live_voice_view.hpp"
#include "TandroApp/voice/sound_settings.hpp"
#include "api/client/fake_http_transport.hpp"
#include "tests/TandroApp/ask/ask_feature.hpp"
#include "tests/TandroApp/voice/voice_feature.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

namespace by = ui::test::by;

// Neither answer carries a session: the check is Unknown and connect gives a null socket. The
// sessions here get their socket from the deps that the model's last argument builds.
struct NoAPI final : VoiceAPI {
    rt::Task<VoiceCheckResult> check() override { return unknown(); }
    // Being static, the coroutine holds no pointer to the object, so its task does not depend on
    // the NoAPI staying alive.
    static rt::Task<VoiceCheckResult> unknown() { co_return VoiceCheckResult::Unknown{}; }
    std::shared_ptr<VoiceSocket> connect(std::optional<std::string>, VoiceSocketEvents) override {
        return nullptr;
    }
};

rt::Task<void> accepted() {
    co_return;
}

// The parse result is dereferenced without a test, so the action JSON has to decode into a
// proposal.
Proposal pending(std::string id) {
    return *Proposal::fromJSON(ask_test::action(std::move(id)));
}

// The order of the members matters: permission goes into voice, and voice goes into ask, so each
// must be built before the next. The host comes last and is therefore destroyed first, while the
// models its view draws still exist.
struct ViewTest : voice_test::ClientFixture {
    std::shared_ptr<voice_test::FixedPermission> permission =
        std::make_shared<voice_test::FixedPermission>(true);
    std::shared_ptr<LiveVoiceModel> voice = LiveVoiceModel::make(
        std::make_shared<NoAPI>(), [] { return accepted(); }, permission, {},
        [this](LiveVoiceModel& m) {
            // The deps are the fixture's own, except that dispatch goes to the model instead of
            // being recorded. The fixture's events list therefore stays empty in these tests.
            LiveVoiceDeps d = deps();
            // The weak pointer keeps these deps from owning the model; an event that comes after
            // the model is gone is dropped. It is valid only once a shared_ptr owns the model, so
            // this must not run inside the model's constructor.
            d.dispatch = [weak = m.weak_from_this()](const VoiceEvent& e) {
                if (auto self = weak.lock())
                    self->dispatch(e);
            };
            return d;
        });
    std::shared_ptr<AskModel> ask = std::make_shared<AskModel>(
        client, "org-1", std::make_shared<FixedConfirm>(true), AskModel::DictationMaker{}, voice);
    std::unique_ptr<ui::test::Host> host;

    /// A running session in the listening phase, drawn.
    void live() {
        // Set by hand, since the check of NoAPI answers Unknown.
        voice->check = VoiceCheck{};
        world.run(voice->talk(std::nullopt));
        // Opens the socket and sends the ready frame, which takes the phase from connecting to
        // listening before anything is mounted.
        ready();
        host = std::make_unique<ui::test::Host>();
        host->mount(VoiceModeView{voice, ask});
    }
    // The frame is first worked through on the virtual clock, then the host settles, so that the
    // next lookup sees the tree drawn from the new state.
    void server(const std::string& frame) {
        text(frame);
        host->settle();
    }
};

TEST_F(ViewTest, ListeningInvitesThePersonToTalk) {
    live();
    EXPECT_TRUE(host->has(by::text("Listening\u2026")));
    EXPECT_TRUE(host->has(by::text("Go ahead, I\u2019m listening.")));
    EXPECT_TRUE(host->find(by::testId("voice-status")).hasTrait(ui::AccessibilityTrait::updatesFrequently));
    EXPECT_TRUE(host->has(by::label("tandro \u00b7 voice")));
    auto orb = host->find(by::testId("voice-orb"));
    // With nothing to stop, the orb is only decoration: disabled and hidden from accessibility.
    // While the assistant speaks, the same element becomes a stop button with a label.
    EXPECT_FALSE(orb.enabled());
    EXPECT_TRUE(orb.accessibilityHidden());
    EXPECT_FALSE(host->has(by::testId("voice-stop")));
    EXPECT_TRUE(host->find(by::testId("voice-mute")).enabled());
    EXPECT_TRUE(host->has(by::text("Only the words are kept, not the recording.")));
    // The default check yields no allowance words, so the meter is left out altogether.
    EXPECT_FALSE(host->has(by::testId("voice-meter")));

    server(R"({"type":"caption","who":"you","id":"1","text":"Book"})");
    EXPECT_FALSE(host->has(by::text("Go ahead, I\u2019m listening."))) << "gone with the first line";
    // A line of the person is muted until it is final. The next caption has the same id, so it
    // rewrites this line in place and turns it to ink.
    EXPECT_EQ(host->find(by::text("Book")).color(), "muted");
    server(R"({"type":"caption","who":"you","id":"1","text":"Book Priya","final":true})");
    EXPECT_EQ(host->find(by::text("Book Priya")).color(), "ink");
    EXPECT_EQ(host->find(by::label("You: Book Priya")).kind(), ui::Kind::VStack);

    EXPECT_TRUE(host->press(ui::Key::escape(), ui::KeyModifiers::none));
    // The comparison covers the whole list, so it also proves that nothing was sent before the
    // bye.
    EXPECT_EQ(socket().texts, std::vector<std::string>{R"({"type":"bye"})"});
    EXPECT_FALSE(voice->live());
}

TEST_F(ViewTest, SpeakingOffersTheStopButtonAndTheOrb) {
    live();
    server(R"({"type":"state","state":"speaking"})");
    // Two captions with different ids make two lines in the state, of which the view draws the
    // later one.
    server(R"({"type":"caption","who":"tandro","id":"a","text":"First"})");
    server(R"({"type":"caption","who":"tandro","id":"b","text":"Then this"})");
    EXPECT_TRUE(host->has(by::text("Speaking")));
    EXPECT_TRUE(host->has(by::text("Just start talking to cut in.")));
    EXPECT_FALSE(host->has(by::text("First"))) << "only the last line of each speaker";
    // This caption is not final, yet it is already ink, unlike an unfinished line of the person.
    EXPECT_EQ(host->find(by::text("Then this")).color(), "ink") << "the assistant is always ink";
    auto orb = host->find(by::testId("voice-orb"));
    EXPECT_TRUE(orb.enabled());
    EXPECT_EQ(orb.label(), "Stop tandro talking");
    EXPECT_TRUE(host->press(ui::Key("."), ui::KeyModifiers::command));
    EXPECT_EQ(socket().texts, std::vector<std::string>{R"({"type":"stop"})"});
    // The key press only sent a stop text. The view changes when the server answers with clear,
    // and because the stop was noted first, it reads "Stopped" and does not say that the person
    // started talking.
    server(R"({"type":"clear"})");
    EXPECT_TRUE(host->has(by::text("Stopped")));
    EXPECT_FALSE(host->has(by::testId("voice-stop")));
    server(R"({"type":"caption","who":"tandro","id":"b","text":"Then this","final":true,"cut":true})");
    EXPECT_TRUE(host->has(by::text("Then this \u2026")));
    server(R"({"type":"caption","who":"tandro","id":"b","text":"Then\u2026","final":true,"cut":true})");
    EXPECT_TRUE(host->has(by::text("Then\u2026")));
}

TEST_F(ViewTest, TalkingOverTheAssistantSaysSo) {
    live();
    server(R"({"type":"state","state":"speaking"})");
    // No stop came before this clear, so the cut is put down to the person talking.
    server(R"({"type":"clear"})");
    EXPECT_TRUE(host->has(by::text("Stopped: you started talking")));
}

TEST_F(ViewTest, MuteToggles) {
    live();
    host->find(by::testId("voice-mute")).tap();
    EXPECT_TRUE(audio->muted);
    EXPECT_TRUE(host->has(by::text("Microphone off")));
    // The invitation to talk goes away while nobody could be heard, and the button's label now
    // names the way back.
    EXPECT_FALSE(host->has(by::text("Go ahead, I\u2019m listening.")));
    EXPECT_EQ(host->find(by::testId("voice-mute")).label(), "Turn the microphone back on");
    host->find(by::testId("voice-mute")).tap();
    EXPECT_FALSE(audio->muted);
    EXPECT_EQ(host->find(by::testId("voice-mute")).label(), "Mute");
}

TEST_F(ViewTest, ConnectingHoldsTheMute) {
    voice->check = VoiceCheck{};
    // Neither open nor ready follows, so the phase stays at connecting. That is why the test
    // mounts its own host instead of calling live(). Ending must work even now, although muting
    // does not.
    world.run(voice->talk(std::nullopt));
    ui::test::Host h;
    h.mount(VoiceModeView{voice, ask});
    EXPECT_TRUE(h.has(by::text("Connecting\u2026")));
    EXPECT_FALSE(h.find(by::testId("voice-mute")).enabled());
    EXPECT_TRUE(h.find(by::testId("voice-end")).enabled());
}

TEST_F(ViewTest, PendingProposalsWaitForAYes) {
    live();
    EXPECT_FALSE(host->has(by::text("Say yes, or tap.")));
    const std::string cards = R"({"type":"reply","conversationId":"c1","reply":{"cards":[)"
                              R"({"type":"proposal","proposal":)" +
                              ask_test::action("p1") + R"(},{"type":"proposal","proposal":)" +
                              ask_test::action("p2") + R"(},{"type":"proposal","proposal":)" +
                              ask_test::action("p3") + "}]}}";
    server(cards);
    auto approves = host->findAll(by::testId("approve"));
    ASSERT_EQ(approves.size(), 3u);
    // Of three approve buttons only the last has shortcuts, so a key press stands for one card and
    // not for several.
    EXPECT_TRUE(approves[0].shortcuts().empty());
    EXPECT_TRUE(approves[1].shortcuts().empty());
    EXPECT_FALSE(approves[2].shortcuts().empty());
    EXPECT_TRUE(host->has(by::text("Say yes, or tap.")));
    // The deciding set holds the ids whose answer is under way: p2 is disabled, while p1 stays
    // enabled.
    ask->deciding = std::set<std::string>{"p2"};
    host->settle();
    approves = host->findAll(by::testId("approve"));
    EXPECT_TRUE(approves[0].enabled());
    EXPECT_FALSE(approves[1].enabled());
    // A decision fed back by the Ask model takes the card off the screen.
    Proposal done = pending("p1");
    // With the status done, the card of p1 becomes a result and has no approve button, which
    // leaves p2 and p3.
    done.status = "done";
    voice->dispatchProposal(done);
    host->settle();
    EXPECT_EQ(host->count(by::testId("approve")), 2u);
}

TEST_F(ViewTest, TheAllowanceLineShowsOnlyWithWords) {
    VoiceCheck c;
    c.minutesLeft = 12;
    live();
    // Has to come after live(), which puts a default check in place and would wipe out the 12
    // minutes.
    voice->check = c;
    host->settle();
    EXPECT_EQ(host->find(by::testId("voice-meter")).text(), "About 12 minutes of talking left this month.");
}

TEST_F(ViewTest, TheNoticeTurnsVoiceOnOrNot) {
    int turnedOn = 0;
    // No answer yet means the system has still to ask, so the notice warns of that question.
    permission->answer = std::nullopt;
    voice->notice = true;
    ui::test::Host h;
    h.mount(VoiceNoticeView{voice, [&] { ++turnedOn; }});
    EXPECT_TRUE(h.find(by::text("Talking with tandro")).hasTrait(ui::AccessibilityTrait::header));
    for (std::string_view point : VoiceNoticeView::points)
        EXPECT_TRUE(h.has(by::text(std::string(point))));
    EXPECT_TRUE(h.has(by::text("Your computer will ask to use the microphone.")));
    h.find(by::button("Turn on voice")).tap();
    EXPECT_EQ(turnedOn, 1);
    voice->noticeError = std::string("You\u2019re offline. Connect, then try again.");
    // Error and busy are set directly to draw both at once. "Not now" must still work in this
    // state, and it clears the error along with the notice.
    voice->noticeBusy = true;
    h.settle();
    EXPECT_TRUE(h.has(by::text("You\u2019re offline. Connect, then try again.")));
    EXPECT_TRUE(h.has(by::text("Turning on\u2026")));
    h.find(by::button("Not now")).tap();
    EXPECT_FALSE(voice->notice.peek());
    EXPECT_FALSE(voice->noticeError.peek());

    // Once there is an answer, even a refusal, no question is to come and the warning is left out.
    permission->answer = false;
    ui::test::Host answered;
    answered.mount(VoiceNoticeView{voice, [] {}});
    EXPECT_FALSE(answered.has(by::text("Your computer will ask to use the microphone.")));
}

TEST_F(ViewTest, TheProblemCardOffersSettingsOnlyForABlockedMicrophone) {
    int opened = 0, dismissed = 0;
    {
        ui::test::Host h;
        h.mount(VoiceProblemView{
            {VoiceEndCode::micBlocked, std::nullopt}, std::nullopt, [&] { ++dismissed; }, [&] { ++opened; }});
        EXPECT_TRUE(h.has(by::textContaining("I can\u2019t hear you: the microphone is off for tandro.")));
        h.find(by::testId("voice-open-settings")).tap();
        h.find(by::label("Dismiss")).tap();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(dismissed, 1);
    }
    {
        ui::test::Host h;
        // An empty callback for opening settings hides the button even though the microphone is
        // blocked. The next block has the callback but another end code, so the button needs both.
        h.mount(VoiceProblemView{{VoiceEndCode::micBlocked, std::nullopt}, std::nullopt, [] {}, {}});
        EXPECT_FALSE(h.has(by::testId("voice-open-settings"))) << "no settings program found";
    }
    {
        ui::test::Host h;
        h.mount(VoiceProblemView{{VoiceEndCode::lost, std::nullopt}, std::nullopt, [] {}, [] {}});
        EXPECT_FALSE(h.has(by::testId("voice-open-settings")));
        EXPECT_TRUE(h.has(by::label("Dismiss")));
    }
}

TEST(SoundSettings, TheFirstInstalledSettingsProgram) {
    using Command = std::optional<std::vector<std::string>>;
    // The predicate tells which programs are installed. With none there is no command, not an
    // empty list.
    EXPECT_EQ(soundSettingsCommand([](const std::string&) { return false; }), Command{});
    // Two are installed and pavucontrol wins over kcmshell6. It is run without arguments, while
    // the other commands below name the sound page to open.
    EXPECT_EQ(
        soundSettingsCommand([](const std::string& p) { return p == "pavucontrol" || p == "kcmshell6"; }),
        Command(std::vector<std::string>{"pavucontrol"}));
    EXPECT_EQ(soundSettingsCommand([](const std::string&) { return true; }),
              Command(std::vector<std::string>{"gnome-control-center", "sound"}));
    EXPECT_EQ(soundSettingsCommand([](const std::string& p) { return p == "kcmshell5"; }),
              Command(std::vector<std::string>{"kcmshell5", "kcm_pulseaudio"}));
}

} // namespace
} // namespace tandro
