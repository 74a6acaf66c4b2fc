#include "TandroApp/app/browser.hpp"
#include "base/async/test_world.hpp"
#include "platform/workspace/fake_workspace.hpp"

#include <gtest/gtest.h>

#include <thread>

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
    browser.open("http://example.com/");
    browser.open("mailto:someone@example.com");
    browser.open("file://localhost/etc/passwd");
    drain();
    EXPECT_TRUE(workspace->calls().empty());
}

TEST_F(BrowserTest, OpensWithTheDefaultBrowserLaterOnTheQueue) {
    workspace->setHandler("https", "firefox-esr.desktop");
    browser.open("https://example.org/a");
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
    browser.open("http://localhost:8080/");
    drain();
    // The default https handler is this program itself.
    workspace->setHandler("https", "tandro.desktop");
    workspace->setPlainOpenResult(false); // a failure is not reported
    browser.open("https://example.org/b");
    drain();
    const std::vector<Call> expected = {
        {Call::Kind::lookup, std::string(Browser::probe), {}, {}},
        {Call::Kind::plainOpen, "http://localhost:8080/", {}, {}},
        {Call::Kind::lookup, std::string(Browser::probe), {}, {}},
        {Call::Kind::plainOpen, "https://example.org/b", {}, {}},
    };
    EXPECT_EQ(workspace->calls(), expected);
}

TEST_F(BrowserTest, LinksOpenInCallOrder) {
    workspace->setHandler("https", "browser.desktop");
    for (const char* url : {"https://a.example/", "https://b.example/", "https://c.example/"})
        browser.open(url);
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
    browser.open("https://a.example/");
    browser.open("https://b.example/");
    ASSERT_TRUE(runner->queue().syncFor(rt::secs(60), [] {})); // the queue is serial: earlier jobs are done
    const auto calls = workspace->calls();
    ASSERT_EQ(calls.size(), 4u);
    for (const auto& call : calls)
        EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(calls[1].url, "https://a.example/");
    EXPECT_EQ(calls[3].url, "https://b.example/");
}
