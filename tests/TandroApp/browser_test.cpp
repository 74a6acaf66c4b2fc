/*
 * Checks which links Browser takes and how it opens them, against a fake workspace that records
 * the calls made to it. Opening has two halves: open() hands a job to the executor given at
 * construction, and the job, once run, looks up the default handler and then opens the link with
 * it or with the plain opener. The fixture's executor is a deque that the tests drain by hand,
 * which lets them look at the workspace between the halves.
 */
#include "TandroApp/kit/browser.hpp"
#include "platform/workspace/fake_workspace.hpp"

#include <gtest/gtest.h>

#include <deque>

using namespace tandro;
using platform::FakeWorkspace;
using Call = FakeWorkspace::Call;

TEST(Browser, AcceptsOnlyHttpsAndLocalWebServers) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // Plain http passes here only when the host is localhost itself, in either letter case and
    // with or without a port or user part. A trailing dot, a longer name, the numeric address and
    // a percent-encoded letter all count as other hosts.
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
    // Declared before the browser, since members are initialised in declaration order and the
    // browser's initialiser uses this pointer.
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>("tandro.desktop");
    std::deque<std::function<void()>> queue;
    Browser browser{workspace, [this](std::function<void()> job) { queue.push_back(std::move(job)); }};

    // Each job is moved out and popped before it runs, so a job that queues another one leaves the
    // deque consistent, and the loop runs the new one too.
    void drain() {
        while (!queue.empty()) {
            auto job = std::move(queue.front());
            queue.pop_front();
            job();
        }
    }
};

} // namespace

TEST_F(BrowserTest, RefusedLinksAreDroppedWithoutTouchingTheWorkspace) {
    browser.open("http://example.com/");
    browser.open("mailto:someone@example.com");
    browser.open("file://localhost/etc/passwd");
    EXPECT_TRUE(queue.empty());
    drain();
    EXPECT_TRUE(workspace->calls().empty());
}

TEST_F(BrowserTest, OpensWithTheDefaultBrowserLaterOnTheQueue) {
    workspace->setHandler("https", "firefox-esr.desktop");
    browser.open("https://example.org/a");
    EXPECT_TRUE(workspace->calls().empty()); // nothing on the calling thread
    ASSERT_EQ(queue.size(), 1u);
    drain();
    // The lookup carries the fixed probe address; the link itself first appears in the call that
    // opens it.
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
    // The fake's record spans both links. The http link is looked up through the same probe as the
    // https one.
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
    // Lookups are filtered out, so the comparison is about the order of the opened links alone.
    std::vector<std::string> opened;
    for (const auto& call : workspace->calls()) {
        if (call.kind == Call::Kind::openWith)
            opened.push_back(call.url);
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://a.example/", "https://b.example/", "https://c.example/"}));
}
