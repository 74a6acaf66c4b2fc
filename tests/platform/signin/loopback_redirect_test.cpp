/*
 * Talks to a LoopbackRedirect over real sockets and compares the answer a browser would get with
 * the query the waiting code gets. The client side blocks the test thread, so the answer must come
 * without the test world being pumped. The result then reaches the spawned coroutine through the
 * main queue, which the test has to run. One well-formed request settles the wait, whether its
 * state is right or wrong, and later connections get nothing. The request line parser is also
 * tested by itself.
 */
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "platform/oauth/browser_authorization.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace tandro;
using namespace tandro::platform;

namespace {

/// Sends one request to 127.0.0.1:port and returns the answer; "" when nobody listens.
std::string ask(std::uint16_t port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "";
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Reads until the peer closes, so a server that kept the connection open would hang the test.
    // A close without an answer also gives "".
    std::string answer;
    char buf[1024];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        answer.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

// Both fields stay empty while the wait is pending; after it, one tells a returned query from a
// thrown error.
struct Outcome {
    std::optional<QueryList> items;
    std::optional<AuthorizationError::Kind> error;
};

// The coroutine keeps both pointers across its suspension, so the redirect and the outcome must
// outlive the task.
rt::Task<void> waitInto(LoopbackRedirect* redirect, rt::Instant deadline, Outcome* out) {
    try {
        auto waiting = redirect->wait(deadline);
        out->items = co_await std::move(waiting);
    } catch (const AuthorizationError& e) {
        out->error = e.kind();
    }
}

// Gives up quietly after ten seconds of real time, so the caller must still assert the condition.
void pumpUntil(rt::test::World& world, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        world.runUntilIdle();
        std::this_thread::yield();
    }
}

TEST(LoopbackRedirect, ListensOnTheLoopbackAddressOnly) {
    LoopbackRedirect redirect("s");
    EXPECT_NE(redirect.port(), 0);
    EXPECT_EQ(redirect.redirectURI(), "http://127.0.0.1:" + std::to_string(redirect.port()));
}

TEST(LoopbackRedirect, TheRightStateGetsTheClosingPageAndASecondRequestIsRefused) {
    rt::test::World world;
    LoopbackRedirect redirect("st-1");
    Outcome out;
    rt::spawn(rt::mainQueue(), waitInto(&redirect, rt::kNever, &out));
    // A connection that says nothing does not count as the request.
    EXPECT_NE(ask(redirect.port(), "\r\n\r\n").find("400"), std::string::npos);
    // %2F decodes to a slash and + to a space, so the code 4%2F0A+b is expected as "4/0A b".
    const std::string answer =
        ask(redirect.port(), "GET /?state=st-1&code=4%2F0A+b HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos);
    EXPECT_NE(answer.find("You can close this tab."), std::string::npos);
    pumpUntil(world, [&] { return out.items.has_value(); });
    ASSERT_TRUE(out.items);
    EXPECT_EQ(*out.items, (QueryList{{"state", "st-1"}, {"code", "4/0A b"}}));
    EXPECT_EQ(ask(redirect.port(), "GET /?state=st-1&code=again HTTP/1.1\r\n\r\n"), "");
}

TEST(LoopbackRedirect, AWrongStateIsTheOneRequestToo) {
    rt::test::World world;
    LoopbackRedirect redirect("st-1");
    Outcome out;
    rt::spawn(rt::mainQueue(), waitInto(&redirect, rt::kNever, &out));
    const std::string answer = ask(redirect.port(), "GET /?state=other&code=c HTTP/1.1\r\n\r\n");
    EXPECT_NE(answer.find("400"), std::string::npos);
    EXPECT_NE(answer.find("didn\u2019t come from tandro"), std::string::npos);
    pumpUntil(world, [&] { return out.items.has_value(); });
    ASSERT_TRUE(out.items); // the caller decides what a wrong state means
    EXPECT_EQ(ask(redirect.port(), "GET /?state=st-1&code=c HTTP/1.1\r\n\r\n"), "");
}

// The deadline is on the world's clock: 299 s leaves the wait pending, and one more second reaches
// 300 exactly and ends it.
TEST(LoopbackRedirect, CancelAndTimeoutAreCancelled) {
    rt::test::World world;
    LoopbackRedirect redirect("s");
    Outcome timedOut;
    rt::spawn(rt::mainQueue(), waitInto(&redirect, rt::after(rt::clock().now(), rt::secs(300)), &timedOut));
    world.advance(rt::secs(299));
    EXPECT_FALSE(timedOut.error);
    world.advance(rt::secs(1));
    EXPECT_EQ(timedOut.error, AuthorizationError::Kind::cancelled);

    // The same redirect takes a second wait after the first one timed out.
    Outcome cancelled;
    auto handle = rt::spawn(rt::mainQueue(), waitInto(&redirect, rt::kNever, &cancelled));
    // Lets the task get inside its try block first, so that waitInto can record the cancellation.
    world.runUntilIdle();
    handle.cancel();
    world.runUntilIdle();
    EXPECT_EQ(cancelled.error, AuthorizationError::Kind::cancelled);
}

TEST(RedirectRequest, TheRequestLineParser) {
    struct Case {
        const char* head;
        std::optional<RedirectRequest> parsed;
    };
    // In "x&=v&&y=" a name without = gets an empty value, an empty name is kept, and the empty
    // piece between the two & is dropped. A fragment is cut off. Broken escapes, an absolute URL,
    // a missing line end, a doubled space, a lower-case method and a control byte refuse the whole
    // request.
    const std::vector<Case> cases{
        {"GET /?a=1&b=%41+c HTTP/1.1\r\n", RedirectRequest{"GET", "/", {{"a", "1"}, {"b", "A c"}}}},
        {"GET /cb?x&=v&&y= HTTP/1.0\r\nHost: h\r\n\r\n",
         RedirectRequest{"GET", "/cb", {{"x", ""}, {"", "v"}, {"y", ""}}}},
        {"GET /p#frag HTTP/1.1\r\n", RedirectRequest{"GET", "/p", {}}},
        {"GET /?a=%4 HTTP/1.1\r\n", std::nullopt},
        {"GET /?a=%zz HTTP/1.1\r\n", std::nullopt},
        {"GET http://evil/ HTTP/1.1\r\n", std::nullopt},
        {"GET / HTTP/1.1", std::nullopt},
        {"GET  / HTTP/1.1\r\n", std::nullopt},
        {"get / HTTP/1.1\r\n", std::nullopt},
        {"GET / FTP/1\r\n", std::nullopt},
        {"GET /\x01 HTTP/1.1\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseRedirectRequest(c.head), c.parsed) << c.head;
}

} // namespace
