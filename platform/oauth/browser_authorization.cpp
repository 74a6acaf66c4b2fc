/*
 * Receives a provider's redirect on a one-time loopback HTTP listener and hands its decoded query
 * to a waiting coroutine. `authorize` starts the listener first, because its port is part of the
 * address the sign-in page needs, then opens the browser and waits. A background thread takes
 * connections one at a time, reads and parses the request head, answers with a page and resolves
 * `shot`, on which the coroutine waits. Destroying the listener sets `stopping` and joins that
 * thread, whose polls last at most 100 ms so that it notices the flag soon.
 */
#include "platform/oauth/browser_authorization.hpp"

#include "base/async/clock.hpp"
#include "base/async/one_shot.hpp"
#include "base/text/hex.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace tandro::platform {

namespace {

using text::hexValue;

// Undoes form encoding byte by byte: "%2F" gives 2 * 16 + 15 = 47, a slash. One bad escape makes
// the whole text fail.
std::optional<std::string> formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: in "a%4" the sign is at 1, and 1 + 2 reaches
            // the size of 3, so it fails.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts 1 to 16 characters: capitals alone for a method, also digits, dots and slashes for what
// follows "HTTP/". "GET" and "1.1" pass, "get" does not.
bool isToken(std::string_view s, bool upperOnly) {
    if (s.empty() || s.size() > 16)
        return false;
    for (const char c : s)
        if (!((c >= 'A' && c <= 'Z') || (!upperOnly && ((c >= '0' && c <= '9') || c == '.' || c == '/'))))
            return false;
    return true;
}

const char* const donePage = "<!doctype html><meta charset=\"utf-8\"><title>tandro</title>"
                             "<p style=\"font:16px sans-serif;margin:3em;text-align:center\">You\u2019re "
                             "signed in to tandro. You can close "
                             "this tab.</p>";
const char* const wrongPage = "<!doctype html><meta charset=\"utf-8\"><title>tandro</title>"
                              "<p style=\"font:16px sans-serif;margin:3em;text-align:center\">This sign-in "
                              "didn\u2019t come from tandro. You "
                              "can close this tab.</p>";

// The length is counted in bytes, as Content-Length requires; the pages' curly apostrophe takes
// more than one byte in UTF-8.
std::string answer(int status, const std::string& page) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Bad Request") +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
           "Content-Length: " +
           std::to_string(page.size()) + "\r\n\r\n" + page;
}

// `send` may take only part of the data, hence the loop. MSG_NOSIGNAL turns a browser that has
// hung up into an error return, where SIGPIPE would by default end the program. The rest of the
// page is then dropped and the sign-in goes on.
void writeAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

std::optional<RedirectRequest> parseRedirectRequest(std::string_view head) {
    const auto end = head.find("\r\n");
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = head.substr(0, end);
    const auto first = line.find(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto second = line.find(' ', first + 1);
    // The line must hold exactly two blanks, so a target with a raw blank in it is refused.
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view method = line.substr(0, first);
    std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (!isToken(method, true) || version.substr(0, 5) != "HTTP/" || !isToken(version.substr(5), false))
        return std::nullopt;
    if (target.empty() || target.front() != '/')
        return std::nullopt;
    for (const char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return std::nullopt;
    if (const auto hash = target.find('#'); hash != std::string_view::npos)
        target = target.substr(0, hash);
    RedirectRequest request;
    request.method = std::string(method);
    // Without a "?" `mark` is npos, and substr(0, npos) takes the whole target as the path.
    const auto mark = target.find('?');
    const auto path = formDecode(target.substr(0, mark));
    if (!path)
        return std::nullopt;
    request.path = *path;
    if (mark == std::string_view::npos)
        return request;
    // Items are split before they are decoded, so an encoded "%26" or "%3D" stays part of its name
    // or value. "a=1&&b=x=y&c" gives a with "1", b with "x=y" (only the first "=" separates) and c
    // with an empty value; the empty item is skipped.
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty())
            continue;
        const auto eq = item.find('=');
        auto name = formDecode(item.substr(0, eq));
        auto value =
            eq == std::string_view::npos ? std::optional<std::string>("") : formDecode(item.substr(eq + 1));
        if (!name || !value)
            return std::nullopt;
        request.query.emplace_back(std::move(*name), std::move(*value));
    }
    return request;
}

// What the object shares with its thread. `state` and `port` are set before the thread starts and
// stay as they are; `listener` is the thread's own until it is joined; `stopping` is atomic
// because the destructor sets it while the thread reads it.
struct LoopbackRedirect::Impl {
    std::string state;
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    rt::OneShot<QueryList> shot;
    std::thread thread;

    /// The head of one request, read for at most a few seconds; empty when none came.
    std::string readHead(int fd) const {
        std::string head;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        char buf[2048];
        // The size is tested before each read, so the head can reach 8191 + 2048 = 10239 bytes at
        // most. On a time-out or a hang-up the part read so far is returned, and the parser
        // decides whether its request line is complete.
        while (!stopping && head.size() < 8192 && head.find("\r\n\r\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() > limit)
                break;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            head.append(buf, static_cast<std::size_t>(n));
        }
        return head;
    }

    void serve() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR)
                break;
            // Covers a quiet interval as well as an interrupted poll; both go back to look at
            // `stopping`.
            if (ready <= 0)
                continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            const auto request = parseRedirectRequest(readHead(fd));
            if (!request) {
                // A connection that said nothing usable does not count as the one request.
                writeAll(fd, answer(400, wrongPage));
                ::close(fd);
                continue;
            }
            // Only the first "state" item is compared. The result picks the page the person sees;
            // the query goes to the waiting task either way.
            bool matched = false;
            for (const auto& [name, value] : request->query)
                if (name == "state") {
                    matched = value == state;
                    break;
                }
            writeAll(fd, matched ? answer(200, donePage) : answer(400, wrongPage));
            ::close(fd);
            ::close(listener); // exactly one request: the next one finds nobody listening
            // Tells the destructor that the socket is closed already; closing the old number again
            // could hit a descriptor opened since.
            listener = -1;
            shot.resolve(request->query);
            return;
        }
    }
};

LoopbackRedirect::LoopbackRedirect(std::string state) : impl_(std::make_shared<Impl>()) {
    impl_->state = std::move(state);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw AuthorizationError(AuthorizationError::Kind::failed, "no socket for the redirect");
    // Port 0 lets the system pick a free port, which getsockname then writes back into `address`.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        throw AuthorizationError(AuthorizationError::Kind::failed, "the redirect could not listen");
    }
    // Filled in before the thread starts, so these fields need no lock. The thread gets a bare
    // pointer, valid because the destructor joins it before `impl_` is released.
    impl_->listener = fd;
    impl_->port = ntohs(address.sin_port);
    impl_->thread = std::thread([impl = impl_.get()] { impl->serve(); });
}

// The join has to come before the look at `listener`, which the thread may still be closing.
LoopbackRedirect::~LoopbackRedirect() {
    impl_->stopping = true;
    if (impl_->thread.joinable())
        impl_->thread.join();
    if (impl_->listener >= 0)
        ::close(impl_->listener);
}

std::uint16_t LoopbackRedirect::port() const {
    return impl_->port;
}

std::string LoopbackRedirect::redirectURI() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

rt::Task<QueryList> LoopbackRedirect::wait(rt::Instant deadline) {
    // Past this copy the coroutine no longer touches `impl_`. The timed wait only tells why it
    // woke; the items come from the second wait, reached only after the signal. Deadline and
    // cancellation share the kind `cancelled` and differ in their text.
    auto shot = impl_->shot;
    const auto woke = co_await shot.waitUntil(deadline, true);
    if (woke != rt::detail::Woke::signal)
        throw AuthorizationError(AuthorizationError::Kind::cancelled,
                                 woke == rt::detail::Woke::deadline ? "timed out" : "cancelled");
    auto items = co_await shot.wait();
    co_return items;
}

namespace {

class LinuxBrowserAuthorization final : public BrowserAuthorization {
public:
    explicit LinuxBrowserAuthorization(std::function<bool(const std::string&)> open)
        : open_(std::move(open)) {}

    rt::Task<QueryList> authorize(std::function<std::string(const std::string&)> pageFor, std::string state,
                                  rt::Duration timeout) override {
        // Held in the coroutine's frame, so the listener lasts until the items arrive or an
        // exception leaves the function, which also stops its thread.
        auto redirect = std::make_shared<LoopbackRedirect>(state);
        // Fixed before the browser opens, so the time spent opening it counts toward the timeout.
        const rt::Instant deadline = rt::after(rt::clock().now(), timeout);
        if (!open_ || !open_(pageFor(redirect->redirectURI())))
            throw AuthorizationError(AuthorizationError::Kind::failed, "the sign-in page didn't open");
        auto waiting = redirect->wait(deadline);
        auto items = co_await std::move(waiting);
        co_return items;
    }

private:
    std::function<bool(const std::string&)> open_;
};

} // namespace

std::unique_ptr<BrowserAuthorization>
makeLinuxBrowserAuthorization(std::function<bool(const std::string&)> openBrowser) {
    return std::make_unique<LinuxBrowserAuthorization>(std::move(openBrowser));
}

} // namespace tandro::platform
