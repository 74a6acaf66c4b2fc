/*
 * Puts shell views into a test host and checks both what they show and what they change in the
 * session. A typical test builds a session through the fixture, mounts a view on it, then either
 * taps in the host and reads the session, or writes the session and reads the picture. Queued work
 * is run with world, and after a direct write to a mounted session the host is settled before the
 * picture is read. Each test gets its own fixture object, so nothing carries over between tests.
 */
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/shell/desktop_shell.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "TandroApp/shell/section_view.hpp"
#include "TandroApp/shell/shell_view.hpp"
#include "TandroApp/shell/space_rows.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"
#include "ui/core/first_picture.hpp"
#include "ui/test/host.hpp"

namespace tandro {
namespace {

using namespace session_test;
namespace by = ui::test::by;

// The answer for the signed-in person must be in meBody before the refresh, or the session would
// load another list of businesses. A second call in one test repeats all three steps, so views for
// the new list are mounted afterwards on a new host.
struct ShellViews : SessionFixture {
    void signedInWith(std::vector<std::string> orgs) {
        meBody = meAnswer(orgs);
        make();
        run(session->refresh());
    }
};

TEST_F(ShellViews, SpaceRowsShowRolesHintsAndTheCheckmark) {
    signedInWith({"b-1", "b-2", "b-3"});
    // Index 1 is b-2, the one row expected to read "Owner · Demo".
    session->businesses.mutate([](auto& list) { list[1].demo = true; });
    int picked = 0;
    auto workspace = std::make_shared<platform::FakeWorkspace>();
    workspace->setHandler("https", "browser.desktop");
    auto browser = std::make_shared<const Browser>(
        workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel));
    ui::test::Host host;
    // Set before mounting, so the rows have the browser from their first build.
    host.changeEnvironment([&](ui::Environment& env) { env.set(browserEnvironment, browser); });
    host.mount(SpaceRows{session, [&] { ++picked; }});
    EXPECT_TRUE(host.has(by::text("Businesses")));
    EXPECT_TRUE(host.find(by::text("Businesses")).hasTrait(ui::AccessibilityTrait::header));
    EXPECT_TRUE(host.has(by::text("Owner \u00B7 Demo")));
    // Hints follow row order: three businesses take 1 to 3 and Me takes the next number, 4. b-1 is
    // current, so its number is left out, yet the others do not move up.
    EXPECT_FALSE(host.has(by::text("Ctrl+1"))); // the current space shows the checkmark instead
    EXPECT_TRUE(host.has(by::symbol("checkmark")));
    EXPECT_TRUE(host.has(by::text("Ctrl+2")));
    EXPECT_TRUE(host.has(by::text("Ctrl+3")));
    EXPECT_TRUE(host.has(by::text("Ctrl+4"))); // Me
    EXPECT_TRUE(host.has(by::text("Your own email, calendar and calls. Only you see this.")));

    host.find(by::text("name of b-3")).tap();
    EXPECT_EQ(session->space.peek(), Space::business("b-3"));
    EXPECT_EQ(picked, 1);
    host.find(by::text("name of b-3")).tap(); // already current: still picks
    EXPECT_EQ(picked, 2);
    // This row also runs the callback, so picked reaches 3 although the current space stays b-3.
    host.find(by::text("Add a business")).tap();
    world.runUntilIdle();
    const auto calls = workspace->calls();
    // Stops the test here when the size differs, because calls[1] below would otherwise read past
    // the end. The address is expected in the second recorded call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].url, "https://api.example.com");
    EXPECT_EQ(picked, 3);
}

TEST_F(ShellViews, WithoutBusinessesOnlyPersonalAndNineBusinessesCapTheHints) {
    // Written before the session is made, so that it starts from this stored choice.
    defaults->setString("tandro.space", "me");
    signedInWith({});
    ui::test::Host host;
    // An empty callback is enough here, since no row is tapped.
    host.mount(SpaceRows{session, {}});
    EXPECT_FALSE(host.has(by::text("Businesses")));
    EXPECT_TRUE(host.has(by::text("Personal")));
    EXPECT_TRUE(host.has(by::symbol("checkmark"))); // Me is current

    signedInWith({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    // Makes the first business current, which leaves Ctrl+2 to Ctrl+8 for b to h.
    session->switchTo(Space::business("a"));
    world.runUntilIdle();
    ui::test::Host nine;
    nine.mount(SpaceRows{session, {}});
    EXPECT_TRUE(nine.has(by::text("Ctrl+8")));
    // With nine businesses the ninth row, i, would also reach Ctrl+9. A count of 1 shows that the
    // key belongs to one row; two rows sharing it would give 2.
    EXPECT_EQ(nine.count(by::text("Ctrl+9")), 1u); // Me only; the ninth business has none
}

TEST_F(ShellViews, HomesNeedsAReplyJumpLandsOnTheInboxOnThatView) {
    signedInWith({"b-1"});
    // Called before the view exists, so the view has to pick up the chosen filter from session
    // state when it mounts.
    session->showInboxNeedingReply();
    ui::test::Host host;
    host.mount(SectionView{session});
    EXPECT_EQ(session->section.peek(), AppSection::inbox);
    EXPECT_EQ(host.find(by::testId("view-menu")).label(), "View: Needs a reply");
}

TEST_F(ShellViews, TheSwitcherNamesTheSpaceAndTheInboxBadgeFallsBackToTheDay) {
    signedInWith({"b-1"});
    ui::test::Host host;
    host.mount(DesktopShell{session});
    EXPECT_TRUE(host.has(by::label("name of b-1. Switch business or go to Me")));
    EXPECT_TRUE(host.has(by::text("Business \u00B7 Owner")));
    EXPECT_FALSE(host.has(by::testId("badge-inbox")));

    // The inbox has no counts of its own yet, so the badge takes the 3 messages from the day's
    // overview.
    TodayOverviewResponse today{};
    today.needs.messages = TodayOverviewResponse::Needs::Messages{3, std::nullopt};
    session->home->today = today;
    host.settle();
    EXPECT_EQ(host.find(by::testId("badge-inbox")).text(), "3");
    // The day's 3 is still set, so a badge of 5 shows that the inbox's own count replaces it and
    // is not added to it, which would give 8.
    InboxListResponse::Counts counts{};
    counts.reply = 5;
    session->inboxModel()->counts = counts;
    host.settle();
    EXPECT_EQ(host.find(by::testId("badge-inbox")).text(), "5");

    host.find(by::testId("ask")).tap();
    EXPECT_TRUE(session->askOpen.peek());
    session->approvalsOpen = true;
    host.settle();
    EXPECT_TRUE(host.sheet().has(by::text("Needs your OK")));
    EXPECT_TRUE(host.sheet().has(by::label("Refresh")));
    // Closing the sheet must write back to the session; otherwise approvalsOpen would stay true.
    host.sheet().find(by::label("Close")).tap();
    EXPECT_FALSE(session->approvalsOpen.peek());

    session->switchTo(Space::me());
    world.runUntilIdle();
    host.settle();
    EXPECT_TRUE(host.has(by::text("Only you see this")));
    EXPECT_TRUE(host.has(by::label("Me. Switch business or go to Me")));
}

// A coroutine copies its parameters into its frame, here the pointer and not the counter, so the
// counter must outlive the task.
rt::Task<std::string> readName(int* reads) {
    ++*reads;
    co_return "Ada\u2019s desk";
}

// The computer's name is a system-bus call: a signed-in start makes none, each sign-in screen or sheet shown
// reads it.
TEST_F(ShellViews, OnlyASignInScreenReadsTheComputersName) {
    signedInWith({"b-1"});
    int reads = 0;
    SignInPlatform platform;
    platform.computerName = [&reads] { return readName(&reads); };
    // Queued work runs first, so its results are in the state that the host then settles. The
    // explicit return type matters: plain auto would return a Host by value.
    const auto settled = [&](ui::test::Host& host) -> ui::test::Host& {
        world.runUntilIdle();
        host.settle();
        return host;
    };
    ui::test::Host host;
    host.mount(RootView{session, {}, platform});
    EXPECT_TRUE(settled(host).has(by::testId("ask")));
    EXPECT_EQ(reads, 0);

    // Brings up the sign-in sheet over the signed-in view, which accounts for the first read.
    session->sessionEnded = true;
    settled(host);
    EXPECT_EQ(reads, 1);

    // A session made without a stored token starts at the sign-in screen. The first host is still
    // mounted, so exactly 2 also shows that its sheet did not read the name again.
    make(std::make_shared<MemoryTokenStore>(std::nullopt, "dev-1"));
    ui::test::Host signedOut;
    signedOut.mount(RootView{session, {}, platform});
    EXPECT_TRUE(settled(signedOut).has(by::testId("start-step")));
    EXPECT_EQ(reads, 2);
}

// Held back for the window's first picture: the frame and the sidebar without the section, which comes as
// soon as the window has drawn.
TEST_F(ShellViews, TheFirstPictureIsTheSidebarAndTheSectionFillsInOnceDrawn) {
    signedInWith({"b-1"});
    session->section = AppSection::customers;
    ui::test::Host host;
    // Must be false before mounting, or the section could already be part of the first build.
    host.changeEnvironment([](ui::Environment& env) { env.set(ui::windowDrawn, false); });
    host.mount(DesktopShell{session});
    EXPECT_TRUE(host.has(by::label("name of b-1. Switch business or go to Me")));
    EXPECT_TRUE(host.has(by::text("Customers")));
    EXPECT_TRUE(host.has(by::testId("ask")));
    EXPECT_FALSE(host.has(by::testId("customers-screen")));

    host.changeEnvironment([](ui::Environment& env) { env.set(ui::windowDrawn, true); });
    host.settle();
    EXPECT_TRUE(host.has(by::testId("customers-screen")));
}

TEST_F(ShellViews, TheSectionListSelectsAndTheRouterShowsTheSection) {
    signedInWith({"b-1", "b-2"});
    ui::test::Host host;
    host.mount(DesktopShell{session});
    host.find(by::text("Customers")).tap();
    host.settle();
    EXPECT_EQ(session->section.peek(), AppSection::customers);
    EXPECT_TRUE(host.has(by::testId("customers-screen")));
    session->section = AppSection::sell;
    host.settle();
    EXPECT_FALSE(host.has(by::testId("section-sell")));

    // A new section list without the selected one falls back to Home.
    session->section = AppSection::products;
    // Only products is refused; other paths answer 200 with an empty object. Loading the sections
    // then drops the selected one, which forces the fallback to Home.
    transport->setHandler([](const HttpRequest& r) {
        return path(r) == "products" ? FakeHttpTransport::Step::json(403, "{}")
                                     : FakeHttpTransport::Step::json(200, "{}");
    });
    run(session->loadSections());
    host.settle();
    EXPECT_EQ(session->section.peek(), AppSection::home);
    EXPECT_TRUE(host.has(by::testId("home")));
}

// The worked slice end to end: the account menu of the view asks the model, which calls the service.
TEST_F(ShellViews, TheAccountMenuSignsOutThroughTheService) {
    signedInWith({"b-1"});
    ui::test::Host host;
    host.mount(DesktopShell{session});
    auto menu = host.find(by::label("Your account: Ada Lovelace. Sign out"));
    menu.choose({"Sign out on all devices"});
    world.runUntilIdle();
    // Read after the queue is empty, so the last request is the sign-out. The menu entry for all
    // devices shows up as scope=everywhere, and the stored token must be gone too.
    const auto last = transport->requests().back();
    EXPECT_EQ(last.method, "DELETE");
    EXPECT_NE(last.url.find("/auth/session?scope=everywhere"), std::string::npos) << last.url;
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedOut);
    EXPECT_FALSE(tokens->load());
}

// The window shows the original platform's words in this desktop's: the Ask button's key is "Ctrl+K" and
// says "Control K", and the account menu signs out "on this computer".
TEST_F(ShellViews, TheShellSpeaksOfThisComputerAndItsKeys) {
    signedInWith({"b-1"});
    ui::test::Host host;
    host.mount(DesktopShell{session});
    const auto ask = host.find(by::testId("ask"));
    EXPECT_TRUE(ask.has(by::text("Ctrl+K")));
    EXPECT_EQ(ask.label(), "Ask tandro, Control K");
    host.find(by::label("Your account: Ada Lovelace. Sign out")).choose({"Sign out on this computer"});
    world.runUntilIdle();
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedOut);
}

TEST_F(ShellViews, OpeningAnInvoiceFromACustomerGoesToSalesInvoices) {
    signedInWith({"b-1"});
    session->section = AppSection::customers;
    // Works on the session alone with no view mounted. Section, tab and selected invoice must all
    // be set, or the person would land on sales without the invoice.
    SectionView::openInvoice(session, "i-9");
    world.runUntilIdle();
    EXPECT_EQ(session->section.peek(), AppSection::sales);
    EXPECT_EQ(session->salesModel()->tab.peek(), SalesModel::Tab::invoices);
    EXPECT_EQ(session->salesModel()->selectedInvoiceId.peek(), "i-9");
}

TEST_F(ShellViews, TheShellRefreshesWhenShownAndWhenTheWindowBecomesActive) {
    // Uses make() and not signedInWith, whose own refresh would spoil the count: the single
    // request below comes from mounting the view.
    make();
    ui::test::Host host;
    host.mount(ShellView{session});
    EXPECT_EQ(count("me"), 1u);
    // The window has to leave the active phase first, so that the next step is a real change to
    // active. Going inactive must not refresh, hence still 1.
    host.changeEnvironment([](ui::Environment& env) { env.scenePhase = ui::ScenePhase::inactive; });
    host.settle();
    EXPECT_EQ(count("me"), 1u);
    host.changeEnvironment([](ui::Environment& env) { env.scenePhase = ui::ScenePhase::active; });
    host.settle();
    world.runUntilIdle();
    EXPECT_EQ(count("me"), 2u);
}

TEST_F(ShellViews, TheRootViewFollowsThePhaseAndHoldsTheSignInAgainSheet) {
    signedInWith({"b-1"});
    ui::test::Host host;
    host.mount(RootView{session});
    EXPECT_TRUE(host.has(by::testId("space-switcher")));

    // The phase does not move to signed out yet: the sheet opens over the shell, and sessionEnded
    // stays true until the person answers.
    session->serverEndedSession();
    host.settle();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("Sign in again")));
    EXPECT_TRUE(sheet.has(by::text("Email me a code"))); // passkeys are off in this build
    EXPECT_TRUE(sheet.has(by::text("Not Ada? Sign in as someone else")));
    EXPECT_FALSE(host.dismiss()); // the person must answer it
    EXPECT_TRUE(session->sessionEnded.peek());

    // Choosing another person ends the session fully: the phase becomes signed out, sessionEnded
    // is cleared and the sign-in screen replaces the shell.
    host.sheet().find(by::text("Not Ada? Sign in as someone else")).tap();
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedOut);
    EXPECT_FALSE(session->sessionEnded.peek());
    EXPECT_TRUE(host.has(by::testId("sign-in")));

    // A link to approve another computer while signed out shows nothing.
    RootView::handleURL(session, "https://tandro.app/approve/mac/" + std::string(65, 'x'), {});
    EXPECT_EQ(session->approvingComputer.peek(), std::nullopt);
    std::vector<std::string> pages;
    RootView::handleURL(session, "file:///etc/passwd", [&](const std::string& p) { pages.push_back(p); });
    RootView::handleURL(session, "https://tandro.app/settings",
                        [&](const std::string& p) { pages.push_back(p); });
    // Comparing the whole list shows two things at once: the file address never reached the
    // callback, and the web page reached it once and unchanged.
    EXPECT_EQ(pages, std::vector<std::string>{"https://tandro.app/settings"});
}

} // namespace
} // namespace tandro
