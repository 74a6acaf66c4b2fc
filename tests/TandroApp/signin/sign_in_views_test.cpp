/*
 * Mounts the sign-in views in a test host over a real SignInModel and checks what they show, which
 * buttons can be pressed and where a press leads. A test either sets the model's properties
 * directly and settles the host, or works through the fields and buttons as a person would.
 * Replies come from the transport's handler; the default one sends email codes but refuses each
 * code it is asked to verify, and tests of the phone step and the approval sheet install their
 * own. Time is virtual, so countdowns can be compared to the second.
 */
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "TandroApp/signin/computer_approval.hpp"
#include "TandroApp/signin/sign_in_parts.hpp"
#include "TandroApp/signin/sign_in_view.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/token_storing.hpp"
#include "base/async/one_shot.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"
#include "tests/TandroApp/signin/sign_in_feature.hpp"
#include "ui/test/host.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::signin_test;
using FakeStep = FakeHttpTransport::Step;
using Step = SignInModel::Step;
using ui::Kind;
namespace by = ui::test::by;

namespace {

// Its presence is what counts: with a provider and the environment's switch on, the views offer a
// passkey.
class NoPasskeys final : public PasskeySignIn {
public:
    // This is a plain function and not a coroutine, so it throws at the call itself, before there
    // is a task to wait for.
    rt::Task<PasskeyVerifyBody::Credential> signIn(JSONObject) override { throw PasskeyError::cancelled(); }
    rt::Task<JSONObject> register_(JSONObject) override { co_return JSONObject{}; }
};

struct SignInViews : SignInFixture {
    std::shared_ptr<SignInModel> model;
    std::vector<std::string> opened;

    void SetUp() override {
        SignInFixture::SetUp();
        session = signedOut(/*passkeys=*/true);
        // Made without any source, so neither passkeys nor Google nor Apple are on offer even
        // though the session's switch allows passkeys. A test that wants them replaces `model`
        // before it calls `mount`.
        model = SignInModel::make(session);
        host = std::make_unique<ui::test::Host>();
        host->changeEnvironment([this](ui::Environment& env) {
            // Links are collected instead of opened, so a test can compare the addresses and
            // nothing leaves the process.
            env.openURL = [this](const std::string& u) { opened.push_back(u); };
        });
        transport->setHandler([](const HttpRequest& request) {
            const std::string p = session_test::path(request);
            // The wait of 42 seconds is what the code step later counts down from as 0:42.
            if (p == "auth/code")
                return FakeStep::json(200, R"({"sent":true,"expiresInSeconds":600,"resendAfterSeconds":42})");
            if (p == "auth/code/verify")
                return FakeStep::json(400, refusal("code_invalid"));
            return FakeStep::json(404, refusal("not_found"));
        });
    }
    void mount() { host->mount(SignInView{model}); }
    rt::WallTime in(double seconds) { return world.wall() + rt::secs(seconds); }
};

// Checks each step against all seven ids, so it catches a view that stays behind after a step
// change as well as one that fails to appear.
TEST_F(SignInViews, EachStepShowsItsOwnViewAndOnlyTheStartHasTheFooter) {
    model->computerName = "Ada's desk";
    mount();
    const std::pair<Step, const char*> steps[] = {{Step::start, "start-step"},
                                                  {Step::email, "email-step"},
                                                  {Step::code, "code-step"},
                                                  {Step::appleLinkFirst, "apple-link-first-step"},
                                                  {Step::hiddenEmail, "hidden-email-step"},
                                                  {Step::iphone, "iphone-step"},
                                                  {Step::startNew, "start-new-step"}};
    for (const auto& [step, id] : steps) {
        // Sets the step directly, which skips what the model's own moves would clear or send; only
        // the choice of view is under test.
        model->step = step;
        host->settle();
        for (const auto& [other, otherId] : steps)
            EXPECT_EQ(host->has(by::testId(otherId)), other == step) << id << " / " << otherId;
        EXPECT_EQ(host->has(by::text("New to tandro?")), step == Step::start) << id;
    }
    // The loop ends on the start-new step, which has a "Start free" button of its own, so the test
    // returns to the start to press the footer's.
    model->step = Step::start;
    host->settle();
    host->find(by::button("Start free")).tap();
    EXPECT_EQ(model->step.peek(), Step::startNew);
}

TEST_F(SignInViews, TheStartStepWithoutProvidersOrPasskeys) {
    mount();
    EXPECT_TRUE(host->has(by::button("Continue with email")));
    EXPECT_TRUE(host->has(by::button("Sign in with your phone")));
    EXPECT_FALSE(host->has(by::text("Continue with Google")));
    EXPECT_FALSE(host->has(by::text("Continue with Apple")));
    EXPECT_FALSE(host->has(by::text("Use a passkey")));
    // The sentence about the emailed code belongs to the form without a passkey; once a passkey is
    // offered the line is just "No password to remember."
    EXPECT_TRUE(host->has(by::text("No password to remember. We email you a code.")));
    // The header trait sits on the element around the text, so the test asks the parent.
    EXPECT_TRUE(host->find(by::text("Sign in to tandro")).parent()->hasTrait(ui::AccessibilityTrait::header));
    host->find(by::button("Continue with email")).tap();
    EXPECT_EQ(model->step.peek(), Step::email);
}

TEST_F(SignInViews, TheStartStepWithEveryWayAndItsWaitingForms) {
    model = SignInModel::make(session, std::make_shared<NoPasskeys>());
    // Puts the model on the start step with Google and Apple offered, without asking the service
    // for its providers.
    model->showDemo("none");
    mount();
    EXPECT_TRUE(host->has(by::text("Continue with Google")));
    EXPECT_TRUE(host->has(by::testId("google-mark")));
    EXPECT_TRUE(host->has(by::text("Continue with Apple")));
    EXPECT_TRUE(host->has(by::text("Use a passkey")));
    EXPECT_TRUE(host->has(by::text("No password to remember.")));
    // Each flag rewords its own control, and Google's button is disabled while it waits. Apple's
    // stays enabled, so one way in progress doesn't lock the other.
    model->waitingForGoogle = true;
    model->waitingForPasskey = true;
    host->settle();
    EXPECT_TRUE(host->has(by::text("Waiting for Google\u2026")));
    EXPECT_FALSE(host->find(by::kind(Kind::Button).withLabel("Waiting for Google\u2026")).enabled());
    EXPECT_TRUE(host->find(by::kind(Kind::Button).withLabel("Continue with Apple")).enabled());
    EXPECT_TRUE(host->has(by::text("Waiting for your passkey\u2026")));
    EXPECT_FALSE(host->has(by::text("Use a passkey")));
    model->waitingForPasskey = false;
    // The last field marks the problem as offline. The notice then brings its own "Try again"
    // button, and the passkey link is not reworded to "Try your passkey again".
    model->problem = Problem{"You\u2019re offline.", "Connect to the internet, then try again.",
                             Problem::Tone::attention, std::nullopt, true};
    host->settle();
    EXPECT_TRUE(host->has(by::button("Try again")));
    EXPECT_FALSE(host->has(by::text("Try your passkey again")));
    EXPECT_TRUE(host->has(by::text("No password to remember.")));
}

TEST_F(SignInViews, TheEmailStepFocusesAnEmptyFieldAndCountsDownABlock) {
    model->step = Step::email;
    mount();
    EXPECT_TRUE(host->find(by::testId("email")).focused());
    // 61 seconds show as 1:01 and one second later as 1:00. After 60 more the block is over and
    // the button goes back to its usual words.
    model->blockedUntil = in(61);
    host->settle();
    EXPECT_FALSE(host->find(by::kind(Kind::Button).withLabel("Try again in 1:01")).enabled());
    host->advance(rt::secs(1));
    EXPECT_TRUE(host->has(by::button("Try again in 1:00")));
    host->advance(rt::secs(60));
    // The button's words depend on the notice's tone: one that asks for attention leaves them
    // alone, a bad one turns them into "Try again".
    model->problem = Problem{"Heads up", "", Problem::Tone::attention};
    host->settle();
    EXPECT_TRUE(host->has(by::button("Email me a 6-digit code")));
    model->problem = Problem::didntGoThrough();
    host->settle();
    EXPECT_TRUE(host->has(by::button("Try again")));

    // Submitting from the keyboard takes the same check as the button, so a wrong address gives
    // the message and a marked field.
    host->find(by::testId("email")).type("nope");
    host->find(by::testId("email")).submit();
    EXPECT_TRUE(host->has(by::text("Enter the email you signed up with, like name@example.com.")));
    const auto* border = host->find(by::testId("email")).modifier<ui::mod::Border>();
    // Stops the test when the field has no border, since the next lines read through the pointer.
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(std::get<ui::Color>(border->paint).token, "badText");
    EXPECT_EQ(border->width, 2);
    // `setText` replaces what is there, while `type` adds to it and would leave "nope" in front of
    // the address.
    host->find(by::testId("email")).setText("ada@example.com");
    host->find(by::button("Try again")).tap(); // the bad notice still words the button
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->step.peek(), Step::code);
    // One request in all, so the earlier submit of "nope" sent nothing.
    EXPECT_EQ(count("auth/code"), 1u);
}

// The field takes the keyboard when it is empty; one that already holds an address is left
// unfocused.
TEST_F(SignInViews, AnEmailStepWithAnAddressLeavesTheFieldAlone) {
    model->email = std::string("ada@example.com");
    model->step = Step::email;
    mount();
    EXPECT_FALSE(host->find(by::testId("email")).focused());
    host->find(by::button("Other ways to sign in")).tap();
    EXPECT_EQ(model->step.peek(), Step::start);
}

TEST_F(SignInViews, TheCodeStepVerifiesAtTheSixthDigitAndCountsDownTheResend) {
    model->email = std::string("ada@example.com");
    // Sends the code before mounting, so the view opens on the code step with a resend wait
    // already running.
    world.run(model->sendCode());
    mount();
    EXPECT_TRUE(host->has(by::text("Check your email")));
    EXPECT_TRUE(host->find(by::testId("code")).focused());
    EXPECT_TRUE(host->has(by::button("Send it again in 0:42")));
    EXPECT_FALSE(host->find(by::kind(Kind::Button).withLabel("Send it again in 0:42")).enabled());
    // Five digits neither send a request nor enable "Continue".
    host->find(by::testId("code")).type("12345");
    EXPECT_EQ(count("auth/code/verify"), 0u);
    EXPECT_FALSE(host->find(by::kind(Kind::Button).withLabel("Continue")).enabled());
    // The sixth digit starts the check without a press on "Continue". The default handler refuses
    // the code, which brings up the message below.
    host->find(by::testId("code")).type("6");
    EXPECT_EQ(count("auth/code/verify"), 1u);
    EXPECT_TRUE(host->has(by::text("That code doesn\u2019t match. Check the newest email from tandro.")));
    // Moves the clock by the whole wait, after which the button loses its countdown and its plain
    // label can be found.
    host->advance(rt::secs(42));
    EXPECT_TRUE(host->has(by::button("Send it again")));
    host->find(by::button("Use a different email")).tap();
    EXPECT_EQ(model->step.peek(), Step::email);
}

// Presses the same button twice, first with no program for mail links and then with one. The note
// must appear after the first press and go away after the second, or it would contradict the
// program that has just opened.
TEST_F(SignInViews, OpenMailStartsTheMailProgramOrSaysThereIsNone) {
    auto workspace = std::make_shared<platform::FakeWorkspace>("tandro.desktop");
    // The view reaches the workspace through the browser in its environment, so this has to be in
    // place before the view is mounted.
    host->changeEnvironment([&](ui::Environment& env) {
        env.set(browserEnvironment,
                std::make_shared<const Browser>(
                    workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel)));
    });
    model->step = Step::code;
    mount();
    const char* none = "No mail program is set up on this computer.";
    host->find(by::button("Open Mail")).tap();
    host->settle();
    EXPECT_TRUE(host->has(by::text(none)));

    workspace->setHandler("mailto", "thunderbird.desktop");
    host->find(by::button("Open Mail")).tap();
    host->settle();
    EXPECT_FALSE(host->has(by::text(none)));
    using Call = platform::FakeWorkspace::Call;
    // Both presses ask the workspace to start the handler, the failed one included: the view
    // learns that there is no program from the attempt and not from a check beforehand.
    EXPECT_EQ(workspace->calls(), (std::vector<Call>{{Call::Kind::startHandler, "mailto", {}, {}},
                                                     {Call::Kind::startHandler, "mailto", {}, {}}}));
    EXPECT_TRUE(opened.empty()) << "no link is opened for it";
}

// With the code step blocked for now, a person who has a passkey gets another way in on the same
// screen.
TEST_F(SignInViews, TooManyCodesOffersAPasskeyWhenThereIsOne) {
    model = SignInModel::make(session, std::make_shared<NoPasskeys>());
    model->showDemo("too-many");
    mount();
    EXPECT_TRUE(host->has(by::text("Too many wrong codes. Wait a minute, then send yourself a new one.")));
    // The demo state leaves 41 seconds and the clock isn't moved, so the label reads 0:41.
    EXPECT_TRUE(host->has(by::button("Send a new code in 0:41")));
    EXPECT_TRUE(host->has(by::button("Use a passkey")));
    EXPECT_EQ(host->find(by::testId("code")).value(), model->code.peek());
}

TEST_F(SignInViews, TheAppleStepsWordTheirAddress) {
    model->showDemo("apple-link-first");
    mount();
    EXPECT_TRUE(host->has(by::text("Use an email code this time")));
    EXPECT_TRUE(host->has(by::text("Type the 6-digit code we email to maya@juniperbakery.example.")));
    // The demo model doesn't stop this press: it sends a real request over the fake transport and
    // moves on to the code step.
    host->find(by::button("Email me a code")).tap();
    EXPECT_EQ(count("auth/code"), 1u);
    EXPECT_EQ(model->step.peek(), Step::code);

    model->showDemo("hidden-email");
    host->settle();
    EXPECT_TRUE(host->has(by::text("You chose Hide My Email")));
    EXPECT_TRUE(host->has(by::testId("private-address")));
    host->find(by::button("Continue")).tap(); // no held session: back to the start
    EXPECT_EQ(model->step.peek(), Step::start);
    EXPECT_EQ(model->appleAddress.peek(), std::nullopt);

    // The address was cleared just above and the step is set by hand, so the view has none to
    // name. It falls back to "email you" here, and below it leaves out the private address.
    model->step = Step::appleLinkFirst;
    host->settle();
    EXPECT_TRUE(host->has(by::text("Type the 6-digit code we email you.")));
    model->step = Step::hiddenEmail;
    host->settle();
    EXPECT_FALSE(host->has(by::testId("private-address")));
}

TEST_F(SignInViews, ThePhoneStepShowsTheCodeAndOffersANewOneWhenItRunsOut) {
    int starts = 0;
    // Replaced before mounting, because showing the phone step is enough to ask for a link.
    transport->setHandler([&](const HttpRequest& request) {
        const std::string p = session_test::path(request);
        if (p == "auth/device-link") {
            ++starts;
            // `expiresAt` holds text that is no time, and the code is shown all the same. It is
            // the poll's "expired" status that ends it here, not the date.
            return FakeStep::json(
                201,
                R"({"code":"c","url":"https://tandro.app/approve/mac/c","pollToken":"p","expiresAt":"bad","pollSeconds":2})");
        }
        // Whatever else is asked, the polls among it, is told that the code has expired.
        return FakeStep::json(200, R"({"status":"expired"})");
    });
    model->computerName = "Ada's desk";
    model->step = Step::iphone;
    mount();
    EXPECT_TRUE(host->has(by::testId("qr")));
    EXPECT_TRUE(host->has(by::label("QR code to sign in with your phone")));
    EXPECT_TRUE(host->has(by::text("Ada's desk")));
    EXPECT_TRUE(host->has(by::text("3. Check the computer\u2019s name and press Approve.")));
    // The reply asks for a poll every 2 seconds, so this reaches the first one.
    host->advance(rt::secs(2));
    EXPECT_TRUE(host->has(by::text("That code ran out. Codes work for five minutes.")));
    host->find(by::button("Show a new code")).tap();
    // The first start came with the mount and the second with the press, so a code that ran out is
    // not renewed by itself.
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(host->has(by::testId("qr")));
    // Leaving the phone step has to take its problem along, or the start step would show it.
    model->problem = Problem::didntGoThrough();
    host->find(by::button("Other ways to sign in")).tap();
    EXPECT_EQ(model->step.peek(), Step::start);
    EXPECT_EQ(model->problem.peek(), std::nullopt);
}

// A token store that waits for the person before a request goes out, as a keyring asking to be unlocked
// does, until the test answers for them.
struct PromptedTokens final : TokenStoring {
    // A test raises and lowers this by hand. It is separate from `answered`, so what the view says
    // and what holds the request back can be moved one at a time.
    rt::Prop<bool> waiting{false};
    rt::OneShot<> answered;
    // Nothing is ever stored, so a session over this store starts signed out.
    std::optional<StoredSession> load() override { return std::nullopt; }
    void save(const StoredSession&) override {}
    void clear() override {}
    std::string deviceId() override { return "dev-1"; }
    // Holds back whoever waits for the store until the test resolves `answered`.
    rt::Task<void> preload() override { co_await answered.wait(); }
    // Hands out the address of a member, so the store must outlive whoever watches it.
    const rt::Prop<bool>* waitingForPerson() const override { return &waiting; }
};

TEST_F(SignInViews, AKeyringWaitingForThePersonIsSaidAndTheStepGoesOnOnceItIsAnswered) {
    auto prompted = std::make_shared<PromptedTokens>();
    // The fixture's session and model were built over the old store, so the client, the session
    // and the model are all made again in this order, each from the one before.
    client = feature_test::clientOf("https://api.example.com", prompted, transport);
    session = signedOut();
    model = SignInModel::make(session);
    // The status stays "waiting" and the expiry lies far ahead, so nothing but the keyring decides
    // what the step shows.
    transport->setHandler([](const HttpRequest& request) {
        if (session_test::path(request) == "auth/device-link")
            return FakeStep::json(
                201,
                R"({"code":"c","url":"https://tandro.app/approve/mac/c","pollToken":"p","pollSeconds":2,)"
                R"("expiresAt":"2099-01-01T00:00:00Z"})");
        return FakeStep::json(200, R"({"status":"waiting"})");
    });
    model->step = Step::iphone;
    mount();
    const auto line =
        by::text("Waiting for your keyring. Unlock it, or cancel its window to go on without it.");
    // The store is already holding the request back at this point, yet nothing is said: the line
    // follows the store's `waiting` and not the delay itself.
    EXPECT_FALSE(host->has(line));
    prompted->waiting = true;
    host->settle();
    EXPECT_TRUE(host->has(line));
    EXPECT_FALSE(host->has(by::testId("qr")));
    // Both parts are needed: lowering the flag takes the line away, and resolving lets the request
    // go out, which brings the QR code.
    prompted->waiting = false;
    prompted->answered.resolve();
    host->settle();
    EXPECT_FALSE(host->has(line));
    EXPECT_TRUE(host->has(by::testId("qr")));
}

// The words travel in the fragment of the address, percent-encoded as UTF-8: the space becomes
// %20, the ampersand %26, and the accented letter its two bytes %C3%A9.
TEST_F(SignInViews, StartingANewBusinessOpensTheStartPageWithTheWords) {
    model->step = Step::startNew;
    mount();
    EXPECT_TRUE(host->find(by::testId("business-words")).focused()) << "the keyboard starts in the field";
    host->find(by::testId("business-words")).type("Bakery & caf\u00E9");
    host->find(by::button("Start free")).tap();
    // A second press opens the page again, so someone who closed the browser can go back to it.
    host->find(by::button("Start free")).tap();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tandro.app/start#p=Bakery%20%26%20caf%C3%A9",
                                                "https://tandro.app/start#p=Bakery%20%26%20caf%C3%A9"}));
    EXPECT_TRUE(host->has(
        by::text("You\u2019ll finish on tandro.app. Then come back and sign in with the same email.")));
    host->find(by::button("I already have an account")).tap();
    EXPECT_EQ(model->step.peek(), Step::start);
}

TEST_F(SignInViews, TheApprovalSheetAsksThenShowsTheOutcome) {
    transport->setHandler([](const HttpRequest& request) {
        // The sheet reads the request with GET and answers it with another method, so the method
        // is enough to tell the two apart.
        if (request.method == "GET")
            return FakeStep::json(
                200,
                R"({"device":"Ada's laptop","place":null,"sameNetwork":true,"status":"waiting","expiresAt":"x"})");
        return FakeStep::json(200, R"({"status":"approved"})");
    });
    // The confirmation is fixed to yes, so "Approve" goes straight through to the service.
    auto approval = std::make_shared<ComputerApprovalModel>("c0de", session->client,
                                                            std::make_shared<FixedConfirm>(true));
    int closed = 0;
    host->mount(ComputerApprovalSheet{approval, [&] { ++closed; }});
    EXPECT_TRUE(host->has(by::text("Sign in on a computer?")));
    EXPECT_TRUE(host->has(by::text("Ada's laptop")));
    EXPECT_TRUE(host->has(by::text("Same internet connection as this phone")));
    host->find(by::button("Approve")).tap();
    EXPECT_TRUE(host->has(by::text("The computer is signing in now.")));
    host->find(by::button("Done")).tap();
    // One call after both presses: "Approve" shows the outcome and leaves the sheet open, and
    // "Done" closes it.
    EXPECT_EQ(closed, 1);
}

// The launch argument has to be followed by a state's name, and it takes effect when the session's
// environment is a development one. Each state is known by a text that its screen shows.
TEST_F(SignInViews, TheLaunchArgumentShowsEachDemoStateInDevelopmentBuilds) {
    const std::pair<const char*, const char*> states[] = {
        {"offline", "You\u2019re offline. Connect to the internet, then try again."},
        {"passkey-unknown", "That passkey isn\u2019t on a tandro account. Sign in with an email code, then "
                            "add your passkey again in "
                            "Settings \u203A Security."},
        {"code-expired", "Check your email"},
        {"too-many", "Too many wrong codes. Wait a minute, then send yourself a new one."},
        {"apple-link-first", "Use an email code this time"},
        {"hidden-email", "You chose Hide My Email"}};
    auto dev = signedOut(false, /*dev=*/true);
    // Lets work that is already queued finish before the first root view is mounted.
    world.runUntilIdle();
    for (const auto& [state, shown] : states) {
        // A new host for each state, so no text of the one before can satisfy the check.
        ui::test::Host root;
        root.mount(RootView{dev, {"tandro", "-TandroSignIn", state}});
        EXPECT_TRUE(root.has(by::text(shown))) << state;
    }
    // A release build ignores it.
    ui::test::Host release;
    // `session` comes from the set-up, where the development switch is off, so the same argument
    // leaves the start step in place.
    release.mount(RootView{session, {"tandro", "-TandroSignIn", "hidden-email"}});
    EXPECT_TRUE(release.has(by::testId("start-step")));
    EXPECT_FALSE(release.has(by::text("You chose Hide My Email")));
}

// Seconds are padded to two digits and minutes are not, and minutes don't turn into hours: 3600
// seconds read 60:00.
TEST(SignInParts, ClockAndTheGoogleMarksGeometry) {
    EXPECT_EQ(clock(0), "0:00");
    EXPECT_EQ(clock(65), "1:05");
    EXPECT_EQ(clock(600), "10:00");
    EXPECT_EQ(clock(3600), "60:00");
    // At a size of 18 the stroke is a fifth of it, 3.6, and the inset is half the stroke, 1.8. The
    // bar is two fifths wide, 7.2, and as high as the stroke.
    const auto g = GoogleMark::geometry(18);
    EXPECT_DOUBLE_EQ(g.stroke, 3.6);
    EXPECT_DOUBLE_EQ(g.inset, 1.8);
    EXPECT_DOUBLE_EQ(g.barWidth, 7.2);
    EXPECT_DOUBLE_EQ(g.barHeight, 3.6);
    EXPECT_DOUBLE_EQ(g.barOffset, 3.6);
}

TEST(SignInParts, AHeadingBoldsOnlyWhatItFinds) {
    ui::test::Host host;
    // The third text is the part to embolden. It doesn't occur in the sentence, so the sentence
    // must come out whole and unchanged.
    host.mount(Heading{"Check your email", "We sent a 6-digit code to a@b.co.", "zzz"});
    EXPECT_TRUE(host.has(by::text("We sent a 6-digit code to a@b.co.")));
}

} // namespace
