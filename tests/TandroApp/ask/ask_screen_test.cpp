/*
 * Mounts the chat screen, its turn rows and its consent step in a test host and checks what they
 * show and what they do to the model. The fixture builds an AskModel around scripted dictation,
 * speech and voice, wraps it in a view and supplies a clipboard. Tests either act on the host and
 * then read the model, the requests sent or the fakes' counters, or assign to the model's fields,
 * settle the host and read the screen. A view is built from the model and live voice held at that
 * moment, so both must be in place before it is made. Some rules are checked directly through
 * static functions of the views, with no screen.
 */
#include "TandroApp/ask/ask_view.hpp"
#include "TandroApp/ask/consent_view.hpp"
#include "TandroApp/ask/turn_view.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/voice/live_voice_model.hpp"
#include "TandroApp/voice/live_voice_view.hpp"
#include "platform/speech/fake_speech_output.hpp"
#include "tests/TandroApp/ask/ask_feature.hpp"
#include "tests/support/platform_word_values.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace tandro;
using namespace tandro::ask_test;
namespace by = tandro::ui::test::by;
using Gate = AskModel::Gate;

namespace {

// One fixed answer serves each upload in the intake tests, whatever file was sent. The id and name
// the model gets back therefore tell nothing about the upload, and those tests look at the
// requests instead.
const std::string attachmentAnswer =
    R"({"attachment":{"id":"a1","name":"x","kind":"image","mime":"image/png","bytes":1,"thumb":false}})";
// Offered as a dropped, pasted or clipboard picture; the drop test compares it byte for byte with
// the body of the upload, so a picture that was re-encoded on the way would fail.
const std::vector<std::uint8_t> pngBytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};

/// Dictation the test drives: it starts at once and counts its calls.
struct ScriptedDictation final : Dictating {
    rt::Task<bool> authorize() override { co_return true; }
    // Keeps the callback instead of listening, so a test speaks by calling heard("...") itself. A
    // second start replaces the callback of the first.
    void start(std::function<void(std::string)> h) override {
        ++starts;
        heard = std::move(h);
    }
    // Only counts: the callback stays in place and no last words are delivered, so the text a test
    // sees after a stop is what it passed to heard before.
    void stop() override { ++stops; }
    // Empty until start has run; calling it earlier throws std::bad_function_call, so a test must
    // begin dictation first.
    std::function<void(std::string)> heard;
    int starts = 0, stops = 0;
};

/// The voice service's check, answered as the test sets it, counted.
struct CheckedVoice final : VoiceAPI {
    // Voice is on unless a test changes this. The screen asks when it is mounted, so a different
    // answer has to be set before the mount.
    VoiceCheckResult answer = VoiceCheckResult::On{VoiceCheck{}};
    int checks = 0;
    rt::Task<VoiceCheckResult> check() override { return give(this); }
    // The coroutine is a static function that takes the object as a pointer, so the object must
    // outlive the task. The answer is read when the body runs, not when the object was made.
    static rt::Task<VoiceCheckResult> give(CheckedVoice* self) {
        ++self->checks;
        co_return self->answer;
    }
    // No socket is ever handed out, so these tests cover the voice button, notice and problem card
    // but never a running voice session.
    std::shared_ptr<VoiceSocket> connect(std::optional<std::string>, VoiceSocketEvents) override {
        return nullptr;
    }
};

// Permission is already granted, both for the immediate question and for the request, so the
// microphone never holds a voice test back.
struct MicAllowed final : MicPermission {
    std::optional<bool> allowed() const override { return true; }
    rt::Task<bool> request() override { co_return true; }
};

// Stands for a notice accepted at once: it finishes without waiting for anything and reports
// nothing back.
rt::Task<void> noticeAccepted() {
    co_return;
}

// Builds a finished turn without a reply unless told otherwise. The question comes from the id, so
// turn("t1") asks "Q t1", and tests that care about the question overwrite it.
AskTurn turn(std::string id, AskTurn::State state = AskTurn::State{AskTurn::State::done{}},
             std::string reply = "", std::vector<AskCard> cards = {}) {
    AskTurn t;
    t.id = std::move(id);
    t.question = "Q " + t.id;
    t.reply = std::move(reply);
    t.cards = std::move(cards);
    t.state = std::move(state);
    return t;
}

// The parsed proposal is dereferenced directly, so the id, status and preview must form JSON that
// Proposal::fromJSON accepts. The preview is itself a JSON object in text form, as in the card
// test that adds an editHref key.
AskCard proposalCard(const std::string& id, const std::string& status = "pending",
                     const std::string& preview = "{}") {
    return AskCard{AskCard::proposal{*Proposal::fromJSON(action(id, status, "booking.move", preview))}};
}

// Members are initialised in the order they are declared, and the model's initialiser calls a
// member function. Whatever that function reads at once must stand above the model; the dictation
// is only captured through this and looked up when the model asks for it.
struct ScreenTest : FeatureFixture {
    // Handed to each model that make() builds, so replacing the model within a test keeps the same
    // file worker.
    std::shared_ptr<app::OffMain> files = std::make_shared<app::OffMain>(app::OffMain::filesLabel);
    std::shared_ptr<ScriptedDictation> dictation = std::make_shared<ScriptedDictation>();
    std::shared_ptr<platform::FakeSpeechOutput> synth = std::make_shared<platform::FakeSpeechOutput>();
    /// The live voice of the model last made, if any (declared first: `make` sets it).
    std::shared_ptr<LiveVoiceModel> liveModel;
    // Runs make() without a voice while the fixture is still being constructed. That path does not
    // touch voiceAPI, which is declared further down and does not exist yet.
    std::shared_ptr<AskModel> model = make();
    std::vector<std::string> copied;
    std::optional<std::vector<std::uint8_t>> clipboard;
    int closes = 0;

    std::shared_ptr<CheckedVoice> voiceAPI = std::make_shared<CheckedVoice>();

    // Each call gives a new voice model over the same voiceAPI, so the count of checks adds up
    // across all voice models of one test.
    std::shared_ptr<LiveVoiceModel> liveVoice() {
        return LiveVoiceModel::make(
            voiceAPI, [] { return noticeAccepted(); }, std::make_shared<MicAllowed>());
    }

    // Records the voice even when it is null, so that a later view() cannot pick up the voice of
    // an earlier model. It returns the new model without storing it: the caller assigns it to the
    // fixture's model.
    std::shared_ptr<AskModel> make(std::shared_ptr<LiveVoiceModel> voice = nullptr) {
        liveModel = voice;
        auto m = std::make_shared<AskModel>(
            client, "org-1", std::make_shared<FixedConfirm>(true),
            [this] { return std::shared_ptr<Dictating>(dictation); }, voice, AskModel::Seams{.files = files});
        // Starting at ready skips the preparation a checking gate would run on mount, so most
        // tests see no status or consent requests. Tests of other gates assign one afterwards,
        // before mounting.
        m->gate = Gate{Gate::ready{}};
        return m;
    }

    // The view keeps the model pointer it is given here, so a test that replaces the model must
    // call this again. With withClose false the close action stays unset, and the header then
    // shows no Close button.
    AskView view(bool withClose = true) {
        AskView v{model, [](std::string path) { return "https://app.example.com" + path; }};
        if (withClose)
            v.close = [this] { ++closes; };
        v.speech = [this] { return std::shared_ptr<platform::SpeechOutput>(synth); };
        if (liveModel)
            v.voice = std::make_shared<LiveVoiceScreens>(liveModel);
        return v;
    }

    // The callbacks refer to the fixture, so the host must not outlive it. The clipboard is read
    // at each call, which lets a test fill it after the screen is already mounted.
    ui::test::HostOptions options() {
        ui::test::HostOptions o;
        o.environment.copyText = [this](const std::string& t) { copied.push_back(t); };
        o.environment.clipboardImage = [this] { return clipboard; };
        return o;
    }

    // Takes what follows "name=" up to the end of the URL, so it relies on the name being present
    // and being the last parameter. Percent escapes are kept: "Photo 1.heic" is expected as
    // "Photo%201.heic". The order is the order of sending.
    std::vector<std::string> uploadedNames() const {
        std::vector<std::string> out;
        for (const auto& r : sent("assistant/attachments"))
            out.push_back(r.url.substr(r.url.find("name=") + 5));
        return out;
    }
};

// ---- Frame and header ----

TEST_F(ScreenTest, TheGateDecidesTheContent) {
    model->gate = Gate{Gate::unavailable{"No business yet."}};
    ui::test::Host host(options());
    host.mount(view());
    EXPECT_EQ(host.find(by::testId("ask-message")).find(by::text("No business yet.")).text(),
              "No business yet.");
    EXPECT_TRUE(host.has(by::button("Try again")));
    EXPECT_TRUE(transport->requests().empty()) << "shown again while unavailable, it does not prepare";

    // The gate is changed behind the screen's back, so the host has to settle before the new
    // content can be found.
    model->gate = Gate{Gate::failed{Problem::didntGoThrough()}};
    host.settle();
    EXPECT_TRUE(host.has(by::testId("ask-failed")));
    EXPECT_TRUE(host.has(by::text("That didn\u2019t go through. Check your connection and try again.")));

    // A request that never finishes freezes the retry halfway; with a real answer the checking
    // state could already be over when the next line looks for it.
    transport->setHandler([](const HttpRequest&) { return Step::never(); });
    host.find(by::button("Try again")).tap();
    EXPECT_TRUE(host.has(by::testId("ask-checking")));
}

TEST_F(ScreenTest, ACheckingGatePreparesOnceAndTheReadyGateRefreshesTheVoiceCheck) {
    auto voice = liveVoice();
    // Built directly rather than with make(), which would set the gate to ready and leave nothing
    // to prepare. The empty DictationMaker means this model has no dictation.
    model = std::make_shared<AskModel>(client, "org-1", std::make_shared<FixedConfirm>(true),
                                       AskModel::DictationMaker{}, voice);
    // make() was not used, so the voice has to be recorded by hand; without it view() would attach
    // no voice screens and no voice check would run.
    liveModel = voice;
    // Consent is already accepted and the status is ready, which together take the gate from
    // checking to ready. Any other request, such as the one for past chats, gets an empty
    // conversation list.
    transport->setHandler([](const HttpRequest& r) {
        if (r.url.ends_with("assistant/consent"))
            return Step::json(
                200,
                R"({"consent":{"version":"v1","accepted":true},"disclosure":{"title":"T","lead":"L","providers":[],"points":[],"revoke":"R"}})");
        if (r.url.ends_with("assistant/status"))
            return Step::json(
                200,
                R"({"ready":true,"allowance":{"reached":false,"resetsAt":"2026-03-05T10:00:00Z"},"suggestions":["One?"]})");
        return Step::json(200, R"({"conversations":[]})");
    });
    ui::test::Host host(options());
    host.mount(view());
    host.settle();
    EXPECT_TRUE(model->gate.peek().is<Gate::ready>());
    EXPECT_EQ(sent("assistant/status").size(), 1u);
    EXPECT_EQ(voiceAPI->checks, 1);
    EXPECT_TRUE(voice->available());

    // Shown again while ready: no preparation, the voice check again.
    host.mount(ui::Empty());
    // Mounting something empty in between makes the screen go away, so this mount counts as a new
    // appearance. The counts tell the two paths apart: status requests stay at 1 while voice
    // checks go from 1 to 2.
    host.mount(view());
    EXPECT_EQ(sent("assistant/status").size(), 1u);
    EXPECT_EQ(voiceAPI->checks, 2);
    EXPECT_TRUE(host.has(by::text("One?")));
}

TEST_F(ScreenTest, HeaderControls) {
    ui::test::Host host(options());
    // No turns, no recent chats and no close action: the starting point in which the past chats
    // menu and Close are absent and New chat is present but disabled.
    host.mount(view(false));
    EXPECT_FALSE(host.has(by::label("Past chats")));
    EXPECT_FALSE(host.has(by::label("Close")));
    EXPECT_FALSE(host.find(by::label("New chat")).enabled());
    EXPECT_TRUE(host.find(by::label("Speak answers: off")).has(by::symbol("speaker.slash")));

    // The menu keeps the order of the list, and a chat without a title is shown as "Untitled chat"
    // rather than as an empty item.
    model->recent = std::vector<AskModel::Recent>{{"c1", std::nullopt, "2026-01-01T00:00:00Z"},
                                                  {"c2", "Invoices", "2026-01-02T00:00:00Z"}};
    model->turns = std::vector<AskTurn>{turn("t1")};
    host.settle();
    const auto items = host.find(by::label("Past chats")).menuItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "Untitled chat");
    EXPECT_EQ(items[1].title, "Invoices");
    EXPECT_TRUE(host.find(by::label("New chat")).enabled());
    // The shortcut does what the New chat button does and also puts the cursor in the composer, so
    // the user can type straight away.
    host.press(ui::Key("n"), ui::KeyModifiers::command | ui::KeyModifiers::shift);
    EXPECT_TRUE(model->turns.peek().empty());
    EXPECT_TRUE(host.find(by::testId("composer-field")).focused());

    host.find(by::label("Speak answers: off")).tap();
    EXPECT_TRUE(model->speakAnswers.peek());
    host.find(by::label("Speak answers: on")).tap();
    // Exactly 1 also shows that turning speech on, one step earlier, did not stop the synthesiser.
    EXPECT_EQ(synth->stops, 1) << "turning it off silences the answer";
}

TEST_F(ScreenTest, ClosingWithTheButtonAndGoingAwayStopDictationAndSpeech) {
    ui::test::Host host(options());
    host.mount(view());
    host.find(by::label("Close")).tap();
    EXPECT_EQ(closes, 1);
    // Tapping Close only calls the callback, which counts; the screen stays mounted, so the same
    // host can go on to test the microphone.
    host.find(by::testId("mic")).activate();
    EXPECT_TRUE(model->listening.peek());
    host.changeEnvironment([](ui::Environment& e) { e.scenePhase = ui::ScenePhase::background; });
    EXPECT_FALSE(model->listening.peek()) << "the background stops dictation";
    host.find(by::testId("mic")).activate();
    // Text is waiting while dictation runs when the screen is replaced. Leaving must stop
    // listening without sending that half-finished question, which the empty list of turns
    // confirms.
    model->text = "half";
    host.mount(ui::Text("gone"));
    EXPECT_FALSE(model->listening.peek());
    EXPECT_TRUE(model->turns.peek().empty()) << "nothing is sent";
    // At least 1, not an exact count, because going to the background and leaving the screen may
    // each silence the speech.
    EXPECT_GE(synth->stops, 1);
}

TEST_F(ScreenTest, AFinishedAnswerIsSpokenOnceWhileSpeakingIsOn) {
    model->setSpeakAnswers(true);
    model->turns =
        std::vector<AskTurn>{turn("t1", AskTurn::State{AskTurn::State::streaming{}}, "**Done** now")};
    ui::test::Host host(options());
    host.mount(view());
    EXPECT_TRUE(synth->spoken.empty()) << "not for the value first seen";
    // The same turn goes from streaming to done, and that change of state is what triggers speech.
    // The Markdown is removed first, so "**Done** now" is spoken as "Done now".
    model->turns = std::vector<AskTurn>{turn("t1", AskTurn::State{AskTurn::State::done{}}, "**Done** now")};
    host.settle();
    ASSERT_EQ(synth->spoken.size(), 1u);
    EXPECT_EQ(synth->spoken[0].first, "Done now");
    // The last turn is now a different one, but its state is done as before. Opening an old
    // conversation looks just like this and must not read its last answer aloud.
    model->turns = std::vector<AskTurn>{turn("t2", AskTurn::State{AskTurn::State::done{}}, "Other")};
    host.settle();
    EXPECT_EQ(synth->spoken.size(), 1u) << "a conversation whose last turn is also done says nothing";
    model->setSpeakAnswers(false);
    // Emptying the list first makes the state of the last turn change again, from none to done,
    // which the direct swap from t1 to t2 did not. The silence is thus tested with a real change.
    model->turns = std::vector<AskTurn>{};
    host.settle();
    model->turns = std::vector<AskTurn>{turn("t3", AskTurn::State{AskTurn::State::done{}}, "Quiet")};
    host.settle();
    EXPECT_EQ(synth->spoken.size(), 1u);
}

// ---- Transcript and empty state ----

TEST_F(ScreenTest, TheEmptyStateOffersSuggestionsAndRecentChats) {
    model->suggestions = std::vector<std::string>{"One?", "Two?", "Three?"};
    model->recent = std::vector<AskModel::Recent>{{"c1", std::nullopt, "x"}, {"c2", "Bikes", "y"}};
    ui::test::Host host(options());
    host.mount(view());
    auto empty = host.find(by::testId("ask-empty"));
    EXPECT_TRUE(empty.has(by::text("Try asking")));
    EXPECT_TRUE(empty.has(by::text("Recent")));
    // One symbol for each entry, so three suggestions and two recent chats can be counted without
    // relying on their titles.
    EXPECT_EQ(empty.count(by::symbol("sparkles")), 3u);
    EXPECT_EQ(empty.count(by::symbol("clock")), 2u);
    EXPECT_TRUE(empty.has(by::text("Untitled chat")));
    EXPECT_TRUE(empty.find(by::text("Recent")).hasTrait(ui::AccessibilityTrait::header));

    model->suggestions = std::vector<std::string>{};
    host.settle();
    EXPECT_FALSE(host.has(by::text("Try asking")));
    EXPECT_TRUE(host.has(by::text("Recent")));

    // Keeps the question sent by the tap in flight, so the list holds one unfinished turn when it
    // is checked.
    transport->setHandler([](const HttpRequest&) { return Step::never(); });
    model->suggestions = std::vector<std::string>{"One?"};
    // Text the user has begun to type must survive a tap on a suggestion: the suggestion is sent
    // as a question of its own and does not pass through the composer's field.
    model->text = "typed";
    host.settle();
    host.find(by::button("One?")).tap();
    ASSERT_EQ(model->turns.peek().size(), 1u);
    EXPECT_EQ(model->turns.peek()[0].question, "One?");
    EXPECT_EQ(model->text.peek(), "typed") << "typed text stays";
    EXPECT_FALSE(host.has(by::testId("ask-empty")));
}

TEST_F(ScreenTest, ScrollingFollowsTheLastTurn) {
    model->turns = std::vector<AskTurn>{turn("t1")};
    ui::test::Host host(options());
    host.mount(view());
    // The proxy records the scroll requests the screen makes, and the one fetched here goes on
    // showing later requests, so it need not be looked up again after each change.
    const auto proxy = host.find(by::testId("transcript")).props<ui::ScrollProps>().proxy;
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(proxy->lastRequest()) << "nothing scrolls when first shown";

    auto turns = model->turns.peek();
    turns.push_back(turn("t2", AskTurn::State{AskTurn::State::streaming{}}));
    model->turns = turns;
    host.settle();
    ASSERT_TRUE(proxy->lastRequest());
    EXPECT_EQ(proxy->lastRequest()->key, "t2");
    EXPECT_EQ(proxy->lastRequest()->anchor, ui::UnitPoint::bottom());
    // The serial goes up by one with each request, so comparing serials shows a repeated scroll
    // even when the key and anchor are the same as before.
    const auto serial = proxy->lastRequest()->serial;

    turns.back().reply = "Hel";
    model->turns = turns;
    // Each piece is settled separately so that it can be counted: "Hel" and "Hello" make two
    // requests, hence serial + 2.
    host.settle();
    turns.back().reply = "Hello";
    model->turns = turns;
    host.settle();
    EXPECT_EQ(proxy->lastRequest()->serial, serial + 2) << "every streamed piece keeps the row in view";

    model->turns = std::vector<AskTurn>{};
    host.settle();
    EXPECT_EQ(proxy->lastRequest()->serial, serial + 2) << "no turns scroll nowhere";
}

// An answer that ends late, and a note that comes, move nothing: the transcript keeps its place after the
// scroll the question asked for; the next streamed piece follows again.
TEST_F(ScreenTest, ALateEndOrNoteKeepsThePlace) {
    model->turns = std::vector<AskTurn>{turn("t1")};
    ui::test::Host host(options());
    host.mount(view());
    const auto proxy = host.find(by::testId("transcript")).props<ui::ScrollProps>().proxy;
    ASSERT_TRUE(proxy);
    auto turns = model->turns.peek();
    turns.push_back(turn("t2", AskTurn::State{AskTurn::State::sending{}}));
    model->turns = turns;
    host.settle();
    ASSERT_TRUE(proxy->lastRequest());
    EXPECT_EQ(proxy->lastRequest()->key, "t2");
    EXPECT_FALSE(proxy->lastRequest()->keepsPlace);

    // Within this test the name hides the Step used elsewhere for transport answers; here it is
    // one change to the last turn and whether the scroll it causes must keep the place.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool keepsPlace;
    };
    // The steps build on each other through the shared turns, so their order matters: the question
    // fails, a retry streams, the answer ends. Each must cause exactly one request, which makes
    // three, and the note after the loop makes the fourth. Only the streamed piece may move the
    // transcript.
    const Step steps[] = {
        {"the offline answer",
         [&] { turns.back().state = AskTurn::State{AskTurn::State::failed{"offline"}}; }, true},
        {"a try again streams",
         [&] {
             turns.back().state = AskTurn::State{AskTurn::State::streaming{}};
             turns.back().reply = "Hel";
         },
         false},
        {"the answer ends", [&] { turns.back().state = AskTurn::State{AskTurn::State::done{}}; }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto serial = proxy->lastRequest()->serial;
        step.change();
        model->turns = turns;
        host.settle();
        EXPECT_EQ(proxy->lastRequest()->serial, serial + 1);
        EXPECT_EQ(proxy->lastRequest()->keepsPlace, step.keepsPlace);
    }
    const auto serial = proxy->lastRequest()->serial;
    model->note = Problem{"The microphone didn\u2019t start.", "", Problem::Tone::bad, std::nullopt, false};
    host.settle();
    EXPECT_EQ(proxy->lastRequest()->serial, serial + 1);
    EXPECT_TRUE(proxy->lastRequest()->keepsPlace) << "a note comes";
}

TEST_F(ScreenTest, AQuestionSentBeforeTheChatShowsIsScrolledTo) {
    // The last turn is still being sent when the screen first appears. Compare the test in which a
    // finished turn is shown first and nothing scrolls: the state of the last turn decides.
    model->turns = std::vector<AskTurn>{turn("t1"), turn("t2", AskTurn::State{AskTurn::State::sending{}})};
    ui::test::Host host(options());
    host.mount(view());
    const auto proxy = host.find(by::testId("transcript")).props<ui::ScrollProps>().proxy;
    ASSERT_TRUE(proxy && proxy->lastRequest());
    EXPECT_EQ(proxy->lastRequest()->key, "t2");
    EXPECT_EQ(proxy->lastRequest()->anchor, ui::UnitPoint::bottom());
}

TEST(AskViewRules, FirstWaitingCardIsThePendingProposalProposedLast) {
    const auto done = turn("t", AskTurn::State{AskTurn::State::done{}});
    auto withCards = [&](std::vector<AskCard> cards) {
        auto t = done;
        t.cards = std::move(cards);
        return t;
    };
    // A result card can hold a proposal that is still pending, and it counts as waiting too, so
    // the last row expects "r".
    const AskCard resultPending{AskCard::result{*Proposal::fromJSON(action("r", "pending"))}};
    struct Row {
        std::vector<AskTurn> turns;
        std::optional<std::string> expected;
    };
    // The latest pending card wins, across turns and within one turn: a and b both pending give
    // "b". Cards already decided are passed over, so a pending followed by b done gives "a", and
    // nothing pending gives no value.
    const std::vector<Row> rows = {
        {{}, std::nullopt},
        {{withCards({proposalCard("a", "done"), proposalCard("b", "denied")})}, std::nullopt},
        {{withCards({proposalCard("a")}), withCards({proposalCard("b")})}, "b"},
        {{withCards({proposalCard("a"), proposalCard("b")})}, "b"},
        {{withCards({proposalCard("a")}), withCards({proposalCard("b", "done")})}, "a"},
        {{withCards({resultPending})}, "r"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AskView::firstWaitingCard(row.turns), row.expected);
}

// ---- Composer ----

TEST_F(ScreenTest, SendAndStopFollowTheComposerAndTheAnswer) {
    ui::test::Host host(options());
    host.mount(view());
    auto field = host.find(by::testId("composer-field"));
    EXPECT_EQ(field.placeholder(), "Ask tandro anything\u2026 or drop a photo or file");
    EXPECT_FALSE(host.find(by::label("Send")).enabled());
    field.submit();
    EXPECT_TRUE(model->turns.peek().empty()) << "Return with nothing changes nothing";
    // Spaces alone do not count as a question, so Send stays disabled although the field is not
    // empty.
    field.setText("   ");
    EXPECT_FALSE(host.find(by::label("Send")).enabled());
    model->text = "";
    // A file is enough to send, even with no text. An upload still running blocks sending again,
    // although a finished file is already there.
    model->files = std::vector<AskModel::PendingFile>{{"a1", "menu.pdf"}};
    host.settle();
    EXPECT_TRUE(host.find(by::label("Send")).enabled());
    model->uploading = 1;
    host.settle();
    EXPECT_FALSE(host.find(by::label("Send")).enabled());
    EXPECT_TRUE(host.has(by::text("Adding\u2026")));
    model->uploading = 0;
    model->files = std::vector<AskModel::PendingFile>{};
    host.settle();
    EXPECT_FALSE(host.has(by::text("Adding\u2026")));

    // Without an answer the turn stays in flight, which is the state in which Send gives way to
    // Stop and the placeholder changes to a follow-up.
    transport->setHandler([](const HttpRequest&) { return Step::never(); });
    host.find(by::testId("composer-field")).setText("When is Priya due?");
    host.find(by::label("Send")).tap();
    ASSERT_EQ(model->turns.peek().size(), 1u);
    EXPECT_TRUE(host.has(by::label("Stop")));
    EXPECT_FALSE(host.has(by::label("Send")));
    EXPECT_EQ(host.find(by::testId("composer-field")).placeholder(),
              "Ask a follow-up\u2026 or drop a photo or file");
    // Stopping by key ends the turn as stopped, not failed, and Send returns at once.
    host.press(ui::Key("."));
    EXPECT_TRUE(model->turns.peek()[0].state.is<AskTurn::State::stopped>());
    EXPECT_TRUE(host.has(by::label("Send")));
}

TEST_F(ScreenTest, TheLiveButtonShowsOnlyWhenVoiceIsAvailableAndNoAnswerIsInFlight) {
    struct Row {
        bool voiceModel, available, inFlight, shown;
    };
    // The button needs all three conditions: a voice model, a service that says voice is on, and
    // no answer under way. The second row has a model but is refused by the service; the last has
    // everything but a turn still sending.
    const std::vector<Row> rows = {
        {false, false, false, false},
        {true, false, false, false},
        {true, true, false, true},
        {true, true, true, false},
    };
    for (const auto& row : rows) {
        // The screen's voice check gives the answer.
        voiceAPI->answer = row.available ? VoiceCheckResult{VoiceCheckResult::On{VoiceCheck{}}}
                                         : VoiceCheckResult{VoiceCheckResult::Off{}};
        auto voice = row.voiceModel ? liveVoice() : nullptr;
        // A new model for each row, so that neither the turns nor the voice state of one row
        // reaches the next. The answer above must be set first, because mounting runs the check.
        model = make(voice);
        if (row.inFlight)
            model->turns = std::vector<AskTurn>{turn("t1", AskTurn::State{AskTurn::State::sending{}})};
        ui::test::Host host(options());
        host.mount(view());
        EXPECT_EQ(host.has(by::label("Talk with tandro")), row.shown);
        if (row.shown) {
            EXPECT_EQ(host.find(by::label("Talk with tandro")).hint(), "tandro listens and answers out loud");
        }
    }
}

TEST_F(ScreenTest, TheVoiceProblemCardShowsAboveTheInputUntilDismissed) {
    auto voice = liveVoice();
    model = make(voice);
    voice->problem = VoiceEnding{VoiceEndCode::lost, std::nullopt};
    // The two parts are shown as one text joined by a space, which is what the expectation below
    // spells out.
    const Problem note{"Couldn\u2019t open it to edit.", "Try again in a moment.", Problem::Tone::bad};
    model->note = note;
    ui::test::Host host(options());
    host.mount(view());
    EXPECT_TRUE(host.find(by::testId("composer")).has(by::label("Dismiss")));
    EXPECT_TRUE(host.has(by::text("Couldn\u2019t open it to edit. Try again in a moment.")));
    // The voice problem and the model's note are held separately. Dismissing clears only the voice
    // problem, and the note that remains has no Dismiss control of its own.
    host.find(by::label("Dismiss")).tap();
    EXPECT_FALSE(voice->problem.peek());
    EXPECT_FALSE(host.has(by::label("Dismiss")));
    EXPECT_EQ(model->note.peek(), note) << "the model's note stays";
}

TEST_F(ScreenTest, TheVoiceNoticeTakesThePlaceOfTheConversation) {
    auto voice = liveVoice();
    model = make(voice);
    // While the notice is up the composer is not just covered but absent, so nothing can be typed
    // or sent until the notice goes.
    voice->notice = true;
    ui::test::Host host(options());
    host.mount(view());
    EXPECT_FALSE(host.has(by::testId("composer")));
    voice->notice = false;
    host.settle();
    EXPECT_TRUE(host.has(by::testId("composer")));
}

TEST_F(ScreenTest, APressLongerThanHalfASecondIsPushToTalk) {
    ui::test::Host host(options());
    host.mount(view());
    // Looked up afresh at each use, because the button's label and symbol change as dictation
    // starts and stops.
    auto mic = [&] { return host.find(by::testId("mic")); };
    EXPECT_EQ(mic().label(), "Talk to tandro");

    // A quick tap starts dictation and leaves it running.
    mic().pressBegin();
    // Dictation starts when the button goes down, not when it is released, so a user who holds to
    // talk loses no words. The release only decides whether to go on, stop or send.
    EXPECT_TRUE(model->listening.peek());
    host.advance(rt::secs(0.2));
    mic().pressEnd();
    EXPECT_TRUE(model->listening.peek());
    EXPECT_EQ(mic().label(), "Stop listening");
    EXPECT_EQ(mic().symbol(), "mic.fill");
    EXPECT_TRUE(host.has(by::testId("listening")));

    // The next quick tap stops it and keeps the text.
    dictation->heard("book a table");
    host.settle();
    // The pause separates the two taps. At the second release dictation is about 1.4 seconds old
    // while the press lasted 0.2, so it clearly began before this press and the tap means stop.
    host.advance(rt::secs(1));
    mic().pressBegin();
    host.advance(rt::secs(0.2));
    mic().pressEnd();
    EXPECT_FALSE(model->listening.peek());
    EXPECT_EQ(model->text.peek(), "book a table");
    EXPECT_TRUE(model->turns.peek().empty());

    // Exactly half a second does nothing.
    mic().pressBegin();
    host.advance(rt::secs(0.5));
    mic().pressEnd();
    EXPECT_TRUE(model->listening.peek());
    // Ends the dictation the last press left running, without sending, so that the held press
    // below begins from silence.
    model->stopListening(false);
    host.settle();

    // Held longer: released, it stops and sends.
    transport->setHandler([](const HttpRequest&) { return Step::never(); });
    // The field still holds "book a table" from the second tap; it is cleared so that the question
    // sent below consists of the new words alone.
    model->text = "";
    host.settle();
    mic().pressBegin();
    dictation->heard("when is Priya due");
    // 0.6 seconds is past the half-second limit, so the release both stops and sends. The words
    // were heard before the release, as the question is taken from them.
    host.advance(rt::secs(0.6));
    mic().pressEnd();
    EXPECT_FALSE(model->listening.peek());
    ASSERT_EQ(model->turns.peek().size(), 1u);
    EXPECT_EQ(model->turns.peek()[0].question, "when is Priya due");
}

TEST_F(ScreenTest, CommandDTogglesDictationWithoutSending) {
    ui::test::Host host(options());
    host.mount(view());
    host.press(ui::Key("d"));
    EXPECT_TRUE(model->listening.peek());
    dictation->heard("hello");
    host.settle();
    host.press(ui::Key("d"));
    EXPECT_FALSE(model->listening.peek());
    EXPECT_TRUE(model->turns.peek().empty());
    // Without a start time there is no dictation that could have begun before the press, so the
    // answer is false.
    EXPECT_EQ(AskView::startedBefore(0.2, std::nullopt, WallTime{}), false);
    const WallTime t0{};
    // Tells dictation already running from dictation this very press began, with a small margin.
    // For a press of 0.2 seconds, a start 0.25 seconds ago still belongs to the press, while 0.26
    // counts as earlier.
    EXPECT_FALSE(AskView::startedBefore(0.2, t0, t0 + rt::secs(0.25)));
    EXPECT_TRUE(AskView::startedBefore(0.2, t0, t0 + rt::secs(0.26)));
}

TEST_F(ScreenTest, AttachmentChipsRemoveOnlyTheirFile) {
    model->files = std::vector<AskModel::PendingFile>{{"a1", "menu.pdf"}, {"a2", "a very long name.png"}};
    ui::test::Host host(options());
    host.mount(view());
    host.find(by::label("Remove menu.pdf")).tap();
    EXPECT_EQ(model->files.peek(), (std::vector<AskModel::PendingFile>{{"a2", "a very long name.png"}}));
    // The long name reaches the text as a single run, not cut into pieces.
    EXPECT_EQ(host.find(by::text("a very long name.png")).props<ui::TextProps>().runs.size(), 1u);
}

// An answer and the names of the files to send are shown as they are, whatever platform's words they use.
TEST_F(ScreenTest, AnswersAndFileNamesAreShownAsWritten) {
    for (const std::string& value : tandro::test::platformWordValues()) {
        model->turns = std::vector<AskTurn>{turn("t1", AskTurn::State{AskTurn::State::done{}}, value)};
        model->files = std::vector<AskModel::PendingFile>{{"a1", value}};
        ui::test::Host host(options());
        host.mount(view());
        // Exactly two matches are expected, one for the reply in the transcript and one for the
        // file's chip. A value altered in either place would drop the count to one, and the dump
        // then shows what was drawn.
        const auto shown = host.findAll(by::text(value));
        EXPECT_EQ(shown.size(), 2u) << value << "\n" << host.dump();
        for (const auto& e : shown)
            EXPECT_EQ(e.label(), value);
        EXPECT_TRUE(host.has(by::label("Remove " + value))) << value;
    }
}

// ---- Attachment intake ----

TEST_F(ScreenTest, DropsAndPastesHandFilesAndPNGPicturesToTheModel) {
    transport->setHandler([](const HttpRequest&) { return Step::json(200, attachmentAnswer); });
    // The process id in the name keeps test processes that run at the same time from writing into,
    // or removing, each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("intake-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"one.pdf", "two.txt", "three.csv"})
        std::ofstream(dir / name) << "x";
    ui::test::Host host(options());
    host.mount(view());
    // Drops and pastes are handled by the element around the transcript, so the tests reach it as
    // the transcript's parent.
    auto screen = *host.find(by::testId("transcript")).parent();
    auto file = [&](const char* name) {
        return ui::DropItem{ui::DropItem::Kind::file, (dir / name).string()};
    };
    const auto png = std::make_shared<const std::vector<std::uint8_t>>(pngBytes);
    const auto jpeg =
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF});
    // Of the four items the plain text is left out, and the three files are uploaded in the order
    // they were dropped.
    EXPECT_TRUE(host.find(by::testId("transcript"))
                    .parent()
                    ->drop({file("one.pdf"), file("two.txt"), ui::DropItem{ui::DropItem::Kind::text, "hi"},
                            file("three.csv")}));
    EXPECT_EQ(uploadedNames(), (std::vector<std::string>{"one.pdf", "two.txt", "three.csv"}));
    host.find(by::testId("transcript"))
        .parent()
        ->pasteItems({ui::DropItem{ui::DropItem::Kind::image, "public.png", png},
                      ui::DropItem{ui::DropItem::Kind::image, "public.jpeg", jpeg}});
    // Three dropped files and one pasted picture make 4; the JPEG is left out. A pasted picture
    // has no file name, so it is sent as "Picture.png".
    const auto names = uploadedNames();
    ASSERT_EQ(names.size(), 4u) << "a picture that is not PNG does not go out as one";
    EXPECT_EQ(names[3], "Picture.png");
    const auto last = sent("assistant/attachments").back();
    EXPECT_EQ(last.header("Content-Type"), "image/png");
    ASSERT_TRUE(last.body);
    EXPECT_EQ(std::vector<std::uint8_t>(last.body->begin(), last.body->end()), pngBytes);
    // One drop can carry a file together with a picture of it. Sending both would upload the same
    // thing twice, so the count rises only from 4 to 5.
    screen.drop({file("one.pdf"), ui::DropItem{ui::DropItem::Kind::image, "public.png", png}});
    EXPECT_EQ(uploadedNames().size(), 5u) << "a file offered with its picture goes as the file";
    EXPECT_EQ(uploadedNames().back(), "one.pdf");
    std::filesystem::remove_all(dir);
}

TEST_F(ScreenTest, TheAddMenuPicksPhotosFilesAndThePastedPicture) {
    transport->setHandler([](const HttpRequest&) { return Step::json(200, attachmentAnswer); });
    const auto dir = std::filesystem::temp_directory_path() / ("photos-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The four names cover different cases: two known picture types, a file with no extension and
    // a document for the file picker.
    for (const char* name : {"a.heic", "b.png", "d", "e.pdf"})
        std::ofstream(dir / name) << "x";
    ui::test::Host host(options());
    host.mount(view());
    auto add = [&] { return host.find(by::testId("add-menu")); };
    std::vector<std::string> titles;
    for (const auto& item : add().menuItems())
        titles.push_back(item.title);
    // The clipboard is empty at this point, so the menu does not offer to paste a picture.
    EXPECT_EQ(titles, (std::vector<std::string>{"Photo library", "Choose a file"}));

    add().choose({"Photo library"});
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::photoPicker));
    // The second photo does not exist on disk and is skipped, but the others keep their place in
    // the selection: the uploads are numbered 1, 3 and 4, not 1, 2 and 3.
    host.pickPhotos({{"1", (dir / "a.heic").string()},
                     {"2", (dir / "missing.png").string()},
                     {"3", (dir / "b.png").string()},
                     {"4", (dir / "d").string()}});
    EXPECT_EQ(uploadedNames(),
              (std::vector<std::string>{"Photo%201.heic", "Photo%203.png", "Photo%204.jpg"}));
    // Index 2 is the third upload, the file without an extension, which goes out as a JPEG.
    EXPECT_EQ(sent("assistant/attachments")[2].header("Content-Type"), "image/jpeg");

    add().choose({"Choose a file"});
    host.pickFiles({(dir / "b.png").string(), (dir / "e.pdf").string()});
    // Three photos and two chosen files make 5.
    EXPECT_EQ(uploadedNames().size(), 5u);

    // Setting the clipboard now makes the paste entry available, since the menu asks for the
    // picture anew.
    clipboard = pngBytes;
    add().choose({"Paste the picture"});
    EXPECT_EQ(uploadedNames().back(), "Pasted%20picture.png");
    std::filesystem::remove_all(dir);
}

TEST(AskViewRules, PhotoNamesComeFromTheirType) {
    // The number is the photo's position and the extension is kept as written, capitals included;
    // the original file name is not used.
    EXPECT_EQ(AskView::photoUpload(1, "/p/IMG.HEIC").name, "Photo 1.HEIC");
    EXPECT_EQ(AskView::photoUpload(2, "/p/b.png"), (AskView::PhotoUpload{"Photo 2.png", "image/png"}));
    EXPECT_EQ(AskView::photoUpload(3, "/p/c"), (AskView::PhotoUpload{"Photo 3.jpg", "image/jpeg"}));
    // An extension that is not a picture type is treated like a missing one: both fall back to jpg
    // and image/jpeg.
    EXPECT_EQ(AskView::photoUpload(4, "/p/c.txt"), (AskView::PhotoUpload{"Photo 4.jpg", "image/jpeg"}));
}

// ---- Consent ----

AskModel::Consent consent(bool trains, std::string where) {
    AskModel::Consent c;
    c.consent = {"v2", false};
    c.disclosure.title = "Before you start";
    c.disclosure.lead = "tandro uses these providers.";
    c.disclosure.providers = {
        {"Model Co", "Writes answers", {"Your question", "Recent bookings"}, std::move(where), trains},
        {"Search Co", "Finds pages", {}, "EU", true}};
    c.disclosure.points = {"You can turn it off"};
    c.disclosure.revoke = "Turn it off in Settings.";
    return c;
}

TEST_F(ScreenTest, ConsentShowsTheDisclosureAndAgreesOnce) {
    model->gate = Gate{Gate::needsConsent{consent(false, "US")}};
    // Holds the agreement unanswered, so the gate can be seen at checking and the single request
    // counted.
    transport->setHandler([](const HttpRequest&) { return Step::never(); });
    ui::test::Host host(options());
    host.mount(view());
    auto step = host.find(by::testId("consent"));
    EXPECT_TRUE(step.has(by::text("\u2022 Your question")));
    EXPECT_TRUE(step.has(by::text("Where: US \u00B7 Doesn\u2019t train AI on it")));
    // The second provider trains on the data, so its line ends after the place, with no remark
    // about training.
    EXPECT_TRUE(step.has(by::text("Where: EU")));
    EXPECT_EQ(step.count(by::symbol("checkmark")), 1u);
    // Declining only closes the screen. The gate stays at needsConsent, so the question is asked
    // again the next time.
    host.find(by::button("Not now")).tap();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(model->gate.peek().is<Gate::needsConsent>());
    host.find(by::button("I agree")).tap();
    EXPECT_TRUE(model->gate.peek().is<Gate::checking>());
    EXPECT_EQ(sent("assistant/consent").size(), 1u);
}

TEST(ConsentViewRules, WithoutNotNowOnlyIAgreeShows) {
    ui::test::Host host;
    int agreed = 0;
    // Leaving out the third argument removes the "Not now" button, so agreeing is the only choice
    // offered.
    host.mount(ConsentView{consent(true, ""), [&agreed] { ++agreed; }, std::nullopt});
    EXPECT_FALSE(host.has(by::button("Not now")));
    EXPECT_TRUE(host.has(by::text("Where: ")));
    host.find(by::button("I agree")).tap();
    EXPECT_EQ(agreed, 1);
}

// ---- Turn view ----

TEST_F(ScreenTest, ATurnShowsWhatItsStateAllows) {
    struct Row {
        AskTurn::State state;
        std::string reply;
        bool thinking, actions, failure;
    };
    using S = AskTurn::State;
    // The action row needs both a finished state and a reply, so done with an empty reply has
    // none. A stopped answer keeps its text but gets no actions, and a failed one shows its
    // partial reply together with the failure.
    const std::vector<Row> rows = {
        {S{S::sending{}}, "", true, false, false},    {S{S::streaming{}}, "Hi", false, false, false},
        {S{S::done{}}, "Hi", false, true, false},     {S{S::done{}}, "", false, false, false},
        {S{S::stopped{}}, "Hi", false, false, false}, {S{S::failed{"Boom."}}, "Part", false, false, true},
    };
    for (const auto& row : rows) {
        // The row is mounted by itself, without the screen around it, so only the turn's state and
        // reply can make the difference.
        auto t = turn("t1", row.state, row.reply);
        ui::test::Host host(options());
        host.mount(TurnView{model, t, std::nullopt, [](std::string p) { return p; }});
        EXPECT_EQ(host.has(by::text("Thinking\u2026")), row.thinking);
        EXPECT_EQ(host.has(by::testId("turn-actions")), row.actions);
        EXPECT_EQ(host.has(by::text("Boom.")), row.failure);
        EXPECT_EQ(host.has(by::testId("reply")), !row.reply.empty());
    }
}

// The last answer keeps the room of a failure's note and its "Try again" from the question on, hidden and
// unread, so that an answer ending late comes in it; an earlier one keeps none.
TEST_F(ScreenTest, TheLastAnswerKeepsTheRoomOfAFailuresNote) {
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last ? "the last" : "an earlier one");
        ui::test::Host host(options());
        host.mount(TurnView{model, turn("t1", AskTurn::State{AskTurn::State::sending{}}), std::nullopt,
                            [](std::string p) { return p; }, last});
        // The longest failure text is laid out invisibly to hold the space, so a real failure
        // appearing later does not push the content. Only the last turn can still end late, so an
        // earlier one reserves nothing.
        EXPECT_EQ(host.has(by::text(AskModel::longestFailure())), last);
        if (!last)
            continue;
        const auto room = host.find(by::text(AskModel::longestFailure()));
        EXPECT_FALSE(room.visible());
        EXPECT_TRUE(room.accessibilityHidden());
        EXPECT_TRUE(host.find(by::text("Thinking\u2026")).visible());
    }
}

TEST_F(ScreenTest, TheActionRowCopiesAndReports) {
    auto t = turn("t1", AskTurn::State{AskTurn::State::done{}}, "**Raw** text");
    ui::test::Host host(options());
    host.mount(TurnView{model, t, std::nullopt, [](std::string p) { return p; }});
    EXPECT_FALSE(host.has(by::label("Report this answer"))) << "no reply id, no report";
    host.find(by::label("Copy")).tap();
    // Copying gives the Markdown as it was written, unlike speech, which removes the marks.
    EXPECT_EQ(copied, std::vector<std::string>{"**Raw** text"});

    // A report has to name the reply it is about, so the menu appears only once the turn has an id
    // for it.
    t.replyId = "r1";
    host.mount(TurnView{model, t, std::nullopt, [](std::string p) { return p; }});
    std::vector<std::string> reasons;
    for (const auto& item : host.find(by::label("Report this answer")).menuItems())
        reasons.push_back(item.title);
    EXPECT_EQ(reasons, (std::vector<std::string>{"It\u2019s wrong", "It\u2019s harmful",
                                                 "It\u2019s offensive", "Something else"}));
    t.reported = true;
    host.mount(TurnView{model, t, std::nullopt, [](std::string p) { return p; }});
    EXPECT_TRUE(host.has(by::text("Reported. Thank you.")));
}

TEST_F(ScreenTest, QuestionBlockAndChips) {
    auto t = turn("t1", AskTurn::State{AskTurn::State::done{}}, "Hi");
    // With no question text the block is still drawn for the sake of the attachment. Once the
    // attachments are gone as well, at the second mount, the whole block disappears.
    t.question = "";
    t.attachmentNames = {"menu.pdf"};
    t.chips = {"Read bookings", "Read messages"};
    ui::test::Host host(options());
    host.mount(TurnView{model, t, std::nullopt, [](std::string p) { return p; }});
    EXPECT_EQ(host.find(by::testId("question")).label(), "You asked: ");
    EXPECT_TRUE(host.has(by::text("menu.pdf")));
    EXPECT_EQ(host.find(by::testId("flow-chips")).count(by::symbol("checkmark.circle")), 2u);
    t.attachmentNames = {};
    t.chips = {};
    host.mount(TurnView{model, t, std::nullopt, [](std::string p) { return p; }});
    EXPECT_FALSE(host.has(by::testId("question")));
    EXPECT_FALSE(host.has(by::testId("flow-chips")));
}

TEST_F(ScreenTest, CardsOfEveryKind) {
    AskCard draft{AskCard::draft{{"email", "Reply to Priya", "Priya", "Your bike", "It is ready."}}};
    AskCard handoff{AskCard::handoff{{"web", "/sales", "Build a page", "ready", std::nullopt}}};
    // No address and no status: it shows as still being worked on, and its Open button leads to
    // "/home". The one above has both and shows as ready.
    AskCard working{AskCard::handoff{{"web", "", "Fix the site", std::nullopt, "Your site"}}};
    AskCard allowance{AskCard::allowance{"2026-03-05T10:00:00Z"}};
    AskCard other{AskCard::other{"chart"}};
    // The first proposal carries the editHref key, though its value is null, and the second has no
    // such key. The single edit button counted below shows that the presence of the key decides.
    auto t = turn("t1", AskTurn::State{AskTurn::State::done{}}, "Here.",
                  {proposalCard("p1", "pending", R"({"editHref":null})"), proposalCard("p2"), draft, handoff,
                   working, allowance, other});
    t.links = {"/sales/i/1", "/sales/i/2"};
    t.notices = {"Stopped"};
    // Marks the second proposal as being decided while it is also the waiting card passed to the
    // view, so the row is drawn with both at once.
    model->deciding = std::set<std::string>{"p2"};
    ui::test::Host host(options());
    host.mount(
        TurnView{model, t, std::string("p2"), [](std::string p) { return "https://app.example.com" + p; }});
    EXPECT_EQ(host.count(by::testId("edit")), 1u) << "only the proposal with editHref offers editing";
    EXPECT_TRUE(host.has(by::text("To Priya")));
    host.find(by::testId("copy-draft")).tap();
    EXPECT_EQ(copied, std::vector<std::string>{"It is ready."});
    EXPECT_TRUE(host.has(by::text("Ready to look at")));
    EXPECT_TRUE(host.has(by::text("tandro is working on it")));
    EXPECT_TRUE(host.has(by::text("Your site")));
    EXPECT_TRUE(host.has(by::text(AskModel::usedUp("2026-03-05T10:00:00Z"))));
    EXPECT_EQ(host.count(by::button("Open it in your browser")), 2u);
    // Opens the second link first, then the two handoffs in order, so the list of opened addresses
    // shows which button led where.
    host.findAll(by::button("Open it in your browser"))[1].tap();
    // The label must match in full, so these two buttons are the handoffs and not the "Open it in
    // your browser" links.
    host.findAll(by::button("Open"))[0].tap();
    host.findAll(by::button("Open"))[1].tap();
    EXPECT_EQ(host.openedURLs(),
              (std::vector<std::string>{"https://app.example.com/sales/i/2", "https://app.example.com/sales",
                                        "https://app.example.com/home"}));
    EXPECT_TRUE(host.has(by::text("Stopped")));
    EXPECT_EQ(TurnView::handoffPage("https://x.example/a", [](std::string p) { return p; }),
              "https://x.example/a");
}

TEST(TurnViewRules, MarkdownBecomesStyledRunsAndBadTextStaysPlain) {
    const auto runs = TurnView::markdown("**Bold** [link](https://x.example) `c`");
    // The runs are "Bold", a space, "link", a space and "c", so the styled ones are at 0, 2 and 4.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[2].link, "https://x.example");
    EXPECT_TRUE(runs[4].monospaced);
    // The byte 0xff never occurs in valid UTF-8. Text like this is returned whole as one plain run
    // with its asterisks, rather than being lost or half styled.
    const auto bad = TurnView::markdown("**x\xff**");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].text, "**x\xff**");
    EXPECT_FALSE(bad[0].bold);
}

// ---- The demo ----

TEST_F(ScreenTest, TheDemoTurnShowsItsProposalCard) {
    const auto proposal = Launch::demoProposal();
    // The proposal is dereferenced right after, so the test ends here if the demo supplies none.
    ASSERT_TRUE(proposal);
    model->turns = Launch::demoTurns(*proposal);
    ui::test::Host host(options());
    host.mount(view());
    EXPECT_TRUE(host.has(by::testId("approve")));
    // Shortcuts on the approve button show that the screen itself found the demo's card to be the
    // waiting one; no card id is passed in by the test.
    EXPECT_TRUE(host.find(by::testId("approve")).shortcuts().size() >= 1u)
        << "the waiting card takes the keys";
}

} // namespace
