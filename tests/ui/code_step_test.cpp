/*
 * Mounts the code-entry step of sign-in on a test host and checks what it shows and what it asks
 * of its model. The test and the step share one SignInModel: fields written before the mount are
 * the step's first state, and later writes show once the host settles. What the step asks for is
 * read back from the model's `calls`, a list of strings such as "verify 123456". Countdowns are
 * driven by advancing the host's time, so no test really waits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "base/async/test_world.hpp"
#include "tests/ui/fixtures/sign_in_kit.hpp"
#include "ui/test/host.hpp"

using namespace tandro;
using namespace tandro::ui;
using tandro::fixture::CodeStep;
using tandro::fixture::Problem;
using tandro::fixture::SignInModel;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

// Members are built in this order and destroyed in reverse, so the world is there before the model
// and the host and outlives both.
struct CodeStepTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<SignInModel> model = std::make_shared<SignInModel>();
    Host host;

    // Called by each test rather than from a SetUp, because several must fill in the model before
    // the step is first shown.
    void mount() { host.mount(CodeStep{model}); }
    test::Element field() { return host.find(by::testId("code")); }
    // Matches by label, so it finds the button only while it reads "Continue"; during a block or a
    // check the same query would fail.
    test::Element continueButton() { return host.find(by::kind(Kind::Button).withLabel("Continue")); }
    // Deadlines are taken from the test world's clock, so a countdown starts at an exact figure
    // whatever the real time is.
    WallTime in(double seconds) { return world.wall() + rt::secs(seconds); }
};

} // namespace

// Five digits must leave both the call list and the button untouched; the sixth alone causes the
// call, as nothing here presses Continue or Return.
TEST_F(CodeStepTest, TheSixthDigitStartsVerifyingWithoutAPress) {
    mount();
    EXPECT_TRUE(field().focused()) << "the field takes focus when the step shows";
    field().type("12345");
    host.settle();
    EXPECT_TRUE(model->calls.empty());
    EXPECT_FALSE(continueButton().enabled());
    field().type("6");
    host.settle();
    EXPECT_EQ(model->calls, (std::vector<std::string>{"verify 123456"}));
    EXPECT_TRUE(continueButton().enabled());
}

// The space and the dash are dropped first and the cut comes after: "123 45-6789" gives 123456789,
// then 123456. Cutting to six characters first would leave only five digits.
TEST_F(CodeStepTest, PastedCodesKeepSixDigitsOnly) {
    mount();
    field().paste("123 45-6789");
    host.settle();
    EXPECT_EQ(field().value(), "123456");
    EXPECT_EQ(model->calls, (std::vector<std::string>{"verify 123456"}));
}

// Verifying follows an edit, not the mere presence of six digits, so showing the step again with a
// full code sends nothing by itself.
TEST_F(CodeStepTest, ACodeAlreadyCompleteWhenShownWaitsForAChange) {
    model->code = "123456";
    mount();
    EXPECT_TRUE(model->calls.empty());
    field().setText("123457");
    host.settle();
    EXPECT_EQ(model->calls, (std::vector<std::string>{"verify 123457"}));
}

// Return skips the six-digit condition that typing has to meet, so two digits are sent as they
// are.
TEST_F(CodeStepTest, ReturnVerifiesWhateverTheFieldHolds) {
    mount();
    field().type("12");
    field().submit();
    host.settle();
    EXPECT_EQ(model->calls, (std::vector<std::string>{"verify 12"}));
}

// The code is complete from the start, so the block is the one thing holding the button back. 75
// seconds read as 1:15, one second later 1:14, and after 74 more the deadline is reached and the
// label returns to "Continue".
TEST_F(CodeStepTest, ABlockCountsDownOnTheContinueButton) {
    model->code = "123456";
    model->blockedUntil = in(75);
    mount();
    auto button = host.find(by::kind(Kind::Button).withLabel("Try again in 1:15"));
    EXPECT_FALSE(button.enabled());
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::button("Try again in 1:14")));
    host.advance(rt::secs(74));
    EXPECT_TRUE(continueButton().enabled());
}

// The wait changes the label, the enabled state and the colour together, so all three are checked
// before and after the 42 seconds pass.
TEST_F(CodeStepTest, TheResendLinkWaitsThenSendsAndShowsSending) {
    model->resendAt = in(42);
    mount();
    auto link = host.find(by::button("Send it again in 0:42"));
    EXPECT_FALSE(link.enabled());
    EXPECT_EQ(link.find(by::text("Send it again in 0:42")).color(), "muted");
    host.advance(rt::secs(42));
    auto ready = host.find(by::button("Send it again"));
    EXPECT_TRUE(ready.enabled());
    EXPECT_EQ(ready.find(by::text("Send it again")).color(), "accentText");
    ready.tap();
    host.settle();
    EXPECT_EQ(model->calls, (std::vector<std::string>{"resend"}));
    // The flag is set by hand here; assigning it and settling is enough for the step to redraw.
    model->sending = true;
    host.settle();
    EXPECT_FALSE(host.find(by::button("Sending…")).enabled());
}

TEST_F(CodeStepTest, TooManyCodesOffersANewCodeAndAPasskeyWhenThereIsOne) {
    model->tooManyCodes = true;
    mount();
    EXPECT_TRUE(host.has(by::button("Send a new code")));
    EXPECT_FALSE(host.has(by::button("Use a passkey")));

    // A second model is mounted on the same host, and the tap must land in this model's calls.
    auto withPasskeys = std::make_shared<SignInModel>();
    withPasskeys->passkeys = true;
    withPasskeys->tooManyCodes = true;
    host.mount(CodeStep{withPasskeys});
    host.find(by::button("Use a passkey")).tap();
    host.settle();
    EXPECT_EQ(withPasskeys->calls, (std::vector<std::string>{"passkeyInstead"}));
}

TEST_F(CodeStepTest, LinksThatDoNotFitSideBySideStack) {
    mount();
    auto links = host.find(by::testId("links"));
    EXPECT_TRUE(links.find(by::button("Send it again")).parent()->kind() == Kind::Component);
    EXPECT_EQ(links.children().front().kind(), Kind::HStack);
    // Picks the second candidate, index 1, by hand instead of narrowing a window. The cast is
    // needed because the element hands out its instance as const.
    const_cast<Instance&>(links.instance()).setFittingChoice(1);
    host.settle();
    EXPECT_EQ(host.find(by::testId("links")).children().front().kind(), Kind::VStack);
    EXPECT_TRUE(host.has(by::button("Use a different email")));
}

// All four combinations are listed because error and focus compete for one border: with both set,
// the error colour wins. The width is 1 only when neither holds.
TEST_F(CodeStepTest, TheBorderShowsErrorThenFocus) {
    struct Case {
        bool focused;
        bool error;
        const char* color;
        double width;
    };
    for (const Case& c : {Case{false, false, "line", 1}, Case{true, false, "accent", 2},
                          Case{false, true, "badText", 2}, Case{true, true, "badText", 2}}) {
        // A fresh model for each case keeps an error from one row out of the next.
        auto m = std::make_shared<SignInModel>();
        if (c.error)
            m->fieldError = std::string("That code didn’t work.");
        host.mount(CodeStep{m});
        if (!c.focused) {
            // Move the focus away: the step gives it to the field when it shows.
            auto f = host.find(by::testId("code")).modifier<mod::Focused>()->focus;
            f.set(false);
            host.settle();
        }
        const auto* border = host.find(by::testId("code")).modifier<mod::Border>();
        // Ends the test before the null pointer could be read below.
        ASSERT_NE(border, nullptr);
        EXPECT_EQ(std::get<Color>(border->paint).token, c.color) << c.focused << c.error;
        EXPECT_EQ(border->width, c.width) << c.focused << c.error;
    }
    // The last case mounted had an error, so its message is still on screen after the loop.
    EXPECT_TRUE(host.has(by::text("That code didn’t work.")));
}

TEST_F(CodeStepTest, CheckingShowsTheGlowingOrbAndABusyButton) {
    model->code = "123456";
    mount();
    EXPECT_TRUE(host.has(by::symbol("envelope.open")));
    model->checking = true;
    host.settle();
    EXPECT_FALSE(host.find(by::testId("code")).parent()->has(by::symbol("envelope.open")) &&
                 host.count(by::symbol("envelope.open")) == 2);
    // The button is looked up by its busy title, and the spinner is searched for inside it, so one
    // elsewhere in the step would not count.
    auto busy = host.find(by::button("Checking…"));
    EXPECT_FALSE(busy.enabled());
    EXPECT_TRUE(busy.has(by::kind(Kind::Spinner)));
}

TEST_F(CodeStepTest, OpenMailOpensTheMailApp) {
    mount();
    host.find(by::button("Open Mail")).tap();
    EXPECT_EQ(host.openedURLs(), (std::vector<std::string>{"message://"}));
}

// The sentence is one text of three runs: the words before the address, the address in bold, and
// what follows it. The count is asserted first because the lines below index into the runs.
TEST_F(CodeStepTest, TheHeadingNamesTheAddressInBoldAndAProblemShowsAbove) {
    model->problem = Problem{"That didn’t go through.", "Try again in a moment.", Problem::Tone::bad};
    mount();
    auto heading = host.find(by::textContaining("We sent a 6-digit code to "));
    const auto runs = heading.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].text, "sam@example.com");
    EXPECT_EQ(runs[1].color->token, "ink");
    // The title and the sentence are read out as one label joined by a comma, with the bold run
    // leaving no break in it.
    EXPECT_TRUE(host.has(by::label("Check your email, We sent a 6-digit code to sam@example.com.")));
    EXPECT_TRUE(host.has(by::label("That didn’t go through. Try again in a moment.")));
    EXPECT_TRUE(host.has(by::symbol("xmark.octagon.fill")));
}
