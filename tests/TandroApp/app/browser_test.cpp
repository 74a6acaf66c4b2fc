#include "TandroApp/app/browser.hpp"
#include "base/async/test_world.hpp"
#include "platform/workspace/fake_workspace.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tandro;
using platform::FakeWorkspace;
using Call = FakeWorkspace::Call;

TEST(Browser, AcceptsOnlyHttpsAndLocalWebServers) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/", true},
        {"https://app.korvanel.test/open?org=1&to=%2Forders", true},
        {"HTTPS://Example.com/", true},
        {"https://localhost/", true},
        {"http://localhost", true},
        {"http://localhost:8080/path?q=1", true},
        {"HTTP://LocalHost:3000/", true},
        {"http://user@localhost:8080/", true},
        {"http://example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://localhost./", false},
        {"http://127.0.0.1:8080/", false},
        {"http://%6Cocalhost/", false},
        {"file://localhost/etc/passwd", false},
        {"ftp://localhost/", false},
        {"ssh://localhost/", false},
        {"mailto:someone@example.com", false},
        {"javascript:alert(1)", false},
        {"localhost:8080", false},
        {"//localhost/", false},
        {"example.com", false},
        {"", false},
        {"https://exa mple.com/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Browser::accepts(c.url), c.accepted) << c.url;
}

namespace {

struct BrowserTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>("tandro.desktop");
    std::shared_ptr<app::OffMain> runner = std::make_shared<app::OffMain>(app::OffMain::workspaceLabel);
    Browser browser{workspace, runner};

    void drain() { world.runUntilIdle(); }
};

} // namespace

TEST_F(BrowserTest, RefusedLinksAreDroppedWithoutTouchingTheWorkspace) {
    browser.open("http://example.com/", "the page");
    browser.open("mailto:someone@example.com", "the page");
    browser.open("file://localhost/etc/passwd", "the page");
    drain();
    EXPECT_TRUE(workspace->calls().empty());
}

TEST_F(BrowserTest, OpensWithTheDefaultBrowserLaterOnTheQueue) {
    workspace->setHandler("https", "firefox-esr.desktop");
    browser.open("https://example.org/a", "the page");
    EXPECT_TRUE(workspace->calls().empty()); // returns before anything is looked up
    drain();
    const std::vector<Call> expected = {
        {Call::Kind::lookup, std::string(Browser::probe), {}, {}},
        {Call::Kind::openWith, "https://example.org/a", "firefox-esr.desktop", {}},
    };
    EXPECT_EQ(workspace->calls(), expected);
}

TEST_F(BrowserTest, FallsBackToThePlainOpener) {
    // No default browser known.
    browser.open("http://localhost:8080/", "the page");
    drain();
    // The default https handler is this program itself.
    workspace->setHandler("https", "tandro.desktop");
    workspace->setPlainOpenResult(false); // a failure is not reported
    browser.open("https://example.org/b", "the page");
    drain();
    const std::vector<Call> expected = {
        {Call::Kind::lookup, std::string(Browser::probe), {}, {}},
        {Call::Kind::plainOpen, "http://localhost:8080/", {}, {}},
        {Call::Kind::lookup, std::string(Browser::probe), {}, {}},
        {Call::Kind::plainOpen, "https://example.org/b", {}, {}},
    };
    EXPECT_EQ(workspace->calls(), expected);
}

// No handler took the link: the plain opener failed, or the default browser would not start and the opener
// failed after it. The hook hears of it on the main queue, with what the link was for; an opened link is not
// reported.
TEST(BrowserUnopened, ALinkNoHandlerOpenedIsToldOnTheMainQueue) {
    struct Case {
        const char* handler; // the https handler the desktop names, if any
        bool openerWorks;
        bool told;
    };
    const Case cases[] = {
        {nullptr, false, true},
        {nullptr, true, false},
        {"tandro.desktop", false, true},
        {"browser.desktop", false, false},
    };
    for (const auto& c : cases) {
        rt::test::World world;
        auto workspace = std::make_shared<FakeWorkspace>("tandro.desktop");
        if (c.handler)
            workspace->setHandler("https", c.handler);
        workspace->setPlainOpenResult(c.openerWorks);
        std::vector<std::string> told;
        bool onMain = true;
        Browser browser{workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel),
                        [&](const std::string& url, const std::string& purpose) {
                            onMain = onMain && rt::onMainQueue();
                            told.push_back(url + " " + purpose);
                        }};
        browser.open("https://example.org/new", "the page to add a business");
        browser.open("http://example.org/", "a refused link"); // refused links say nothing
        world.runUntilIdle();
        EXPECT_EQ(told, c.told
                            ? std::vector<std::string>{"https://example.org/new the page to add a business"}
                            : std::vector<std::string>{})
            << (c.handler ? c.handler : "no handler") << ", opener works: " << c.openerWorks;
        EXPECT_TRUE(onMain);
    }
}

TEST_F(BrowserTest, LinksOpenInCallOrder) {
    workspace->setHandler("https", "browser.desktop");
    for (const char* url : {"https://a.example/", "https://b.example/", "https://c.example/"})
        browser.open(url, "the page");
    drain();
    std::vector<std::string> opened;
    for (const auto& call : workspace->calls()) {
        if (call.kind == Call::Kind::openWith)
            opened.push_back(call.url);
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://a.example/", "https://b.example/", "https://c.example/"}));
}

TEST(BrowserOnItsQueue, WorkspaceCallsRunOffTheCallingThread) {
    auto workspace = std::make_shared<FakeWorkspace>("tandro.desktop");
    workspace->setHandler("https", "browser.desktop");
    auto runner = std::make_shared<app::OffMain>(app::OffMain::workspaceLabel);
    EXPECT_EQ(runner->queue().label(), "tandro.offmain.workspace");
    Browser browser{workspace, runner};
    browser.open("https://a.example/", "the page");
    browser.open("https://b.example/", "the page");
    ASSERT_TRUE(runner->queue().syncFor(rt::secs(60), [] {})); // the queue is serial: earlier jobs are done
    const auto calls = workspace->calls();
    ASSERT_EQ(calls.size(), 4u);
    for (const auto& call : calls)
        EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(calls[1].url, "https://a.example/");
    EXPECT_EQ(calls[3].url, "https://b.example/");
}

namespace {

// A desktop whose mail program takes its time to start: each start waits until the test lets it go.
struct SlowMail final : platform::Workspace {
    std::atomic<bool> free = false;
    std::atomic<int> starts = 0;
    std::optional<std::string> applicationToOpen(std::string_view) override { return std::nullopt; }
    std::string ownApplication() const override { return "tandro.desktop"; }
    bool open(std::string_view, std::string_view) override { return true; }
    bool open(std::string_view) override { return true; }
    bool startHandler(std::string_view) override {
        ++starts;
        rt::clock().park(&free, rt::kNever);
        return true;
    }
    void letGo() {
        free = true;
        rt::clock().unpark();
    }
};

rt::Task<void> pressOpenMail(const Browser* browser, std::vector<std::optional<bool>>* answers) {
    auto opening = browser->openMail();
    answers->push_back(co_await std::move(opening));
}

} // namespace

// Presses while the mail program is starting start no second one: each answers at once that it has no
// news, and the launch under way counts until it ends, past its limit too.
TEST(BrowserMail, OneLaunchAtATime) {
    rt::test::World world(rt::test::World::Threads::real);
    auto workspace = std::make_shared<SlowMail>();
    auto runner = std::make_shared<app::OffMain>(app::OffMain::workspaceLabel);
    {
        Browser browser{workspace, runner};
        std::vector<std::optional<bool>> answers;
        auto first = rt::spawn(rt::mainQueue(), pressOpenMail(&browser, &answers));
        world.runUntilIdle();
        world.waitUntilParked(1);
        EXPECT_EQ(workspace->starts, 1);
        for (int i = 0; i < 3; ++i)
            world.run(pressOpenMail(&browser, &answers));
        EXPECT_EQ(answers, (std::vector<std::optional<bool>>{std::nullopt, std::nullopt, std::nullopt}));
        world.advance(rt::secs(Browser::mailLimit));
        world.runUntilIdle();
        ASSERT_EQ(answers.size(), 4u) << "the first press is answered at its limit";
        world.run(pressOpenMail(&browser, &answers));
        EXPECT_EQ(workspace->starts, 1) << "the launch past its limit still runs";
        workspace->letGo();
        world.settle();
        world.runUntilIdle();
        EXPECT_EQ(workspace->starts, 1);

        // Once it has ended, the next press launches again.
        world.run(pressOpenMail(&browser, &answers));
        EXPECT_EQ(answers.back(), std::optional<bool>(true));
        EXPECT_EQ(workspace->starts, 2);
    }
    runner.reset();
}

// The queue is held up by other work until after the limit: the launch is given up, and the mail program
// does not come up later when the queue frees.
TEST(BrowserMail, ALaunchGivenUpIsNotStartedLate) {
    rt::test::World world(rt::test::World::Threads::real);
    auto workspace = std::make_shared<SlowMail>();
    auto runner = std::make_shared<app::OffMain>(app::OffMain::workspaceLabel);
    {
        auto held = std::make_shared<std::atomic<bool>>(false);
        runner->send([held] { rt::clock().park(held.get(), rt::kNever); });
        Browser browser{workspace, runner};
        std::vector<std::optional<bool>> answers;
        world.run(pressOpenMail(&browser, &answers));
        EXPECT_EQ(answers, (std::vector<std::optional<bool>>{std::nullopt})) << "given up at the limit";
        *held = true;
        rt::clock().unpark();
        workspace->letGo();
        world.settle();
        world.runUntilIdle();
        EXPECT_EQ(workspace->starts, 0) << "not started once the queue frees";

        world.run(pressOpenMail(&browser, &answers));
        EXPECT_EQ(answers.back(), std::optional<bool>(true)) << "a later press launches";
        EXPECT_EQ(workspace->starts, 1);
    }
    runner.reset();
}

namespace {

// A plain opener that fails only after a while: each waits until the test lets it go, then finds no handler.
struct LateRefusal final : platform::Workspace {
    std::atomic<bool> free = false;
    std::atomic<int> opens = 0;
    std::optional<std::string> applicationToOpen(std::string_view) override { return std::nullopt; }
    std::string ownApplication() const override { return "tandro.desktop"; }
    bool open(std::string_view, std::string_view) override { return false; }
    bool open(std::string_view) override { return false; }
    void open(std::string_view, std::function<void(bool opened)> ended) override {
        ++opens;
        rt::clock().park(&free, rt::kNever);
        ended(false);
    }
    bool startHandler(std::string_view) override { return false; }
    void letGo() {
        free = true;
        rt::clock().unpark();
    }
};

} // namespace

// The program quits while a link's opener is still deciding, or once its failure is posted and before the
// main queue runs it: it is told to no one (nor posted, in the first case); without the quit it is told.
TEST(BrowserOnItsQueue, NoOneIsToldOfALinkOnceTheProgramQuits) {
    enum class Quit { never, whileDeciding, beforeTheMainQueueRuns };
    for (const Quit quit : {Quit::never, Quit::whileDeciding, Quit::beforeTheMainQueueRuns}) {
        rt::test::World world(rt::test::World::Threads::real);
        auto workspace = std::make_shared<LateRefusal>();
        auto runner = std::make_shared<app::OffMain>(app::OffMain::workspaceLabel);
        std::vector<std::string> told;
        {
            Browser browser{workspace, runner,
                            [&](const std::string& url, const std::string&) { told.push_back(url); }};
            browser.open("https://example.org/late", "the page");
            world.runUntilIdle();
            world.waitUntilParked(1);
            ASSERT_EQ(workspace->opens, 1);
            if (quit == Quit::whileDeciding)
                browser.quit();
            workspace->letGo();
            world.settle();
            EXPECT_EQ(world.mainWaiting(), quit == Quit::whileDeciding ? 0u : 1u) << int(quit);
            if (quit == Quit::beforeTheMainQueueRuns)
                browser.quit();
            world.runUntilIdle();
        }
        runner.reset();
        EXPECT_EQ(told, quit == Quit::never ? std::vector<std::string>{"https://example.org/late"}
                                            : std::vector<std::string>{})
            << int(quit);
    }
}
