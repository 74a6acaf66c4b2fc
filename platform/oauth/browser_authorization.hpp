#pragma once

#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "base/error.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Signing in with an outside provider in the person's own browser, as RFC 8252 has native apps do it: the
// provider redirects the browser to a listener on this computer's loopback address, which takes exactly one
// request and hands its query to the app.

namespace tandro::platform {

using QueryList = std::vector<std::pair<std::string, std::string>>;

/// Why an authorization in the browser gave no redirect.
class AuthorizationError : public Error {
public:
    enum class Kind { cancelled, failed };
    AuthorizationError(Kind kind, std::string text) : Error(std::move(text)), kind_(kind) {}
    [[nodiscard]] Kind kind() const { return kind_; }

private:
    Kind kind_;
};

/// One request as the loopback listener read it: the method, the target's path and its query items with
/// their percent-encoding (and "+" as a blank) undone, in order.
struct RedirectRequest {
    std::string method;
    std::string path;
    QueryList query;
    bool operator==(const RedirectRequest&) const = default;
};

/// Reads the head of an HTTP/1.x request up to its request line's end. Nothing for anything else: no
/// complete request line, a method or version that is not plain text, a target that is not a path with an
/// optional query, or a query that does not decode.
std::optional<RedirectRequest> parseRedirectRequest(std::string_view head);

/// Runs one authorization in the browser.
class BrowserAuthorization {
public:
    virtual ~BrowserAuthorization() = default;
    /// Listens for the redirect, opens the page `pageFor(redirectURI)` in the browser, and returns the query
    /// of the one request that reaches the redirect address. The page the browser lands on says whether
    /// `state` matched. Throws AuthorizationError: `cancelled` when the calling task is cancelled or
    /// `timeout` passes first, `failed` when it cannot listen or the browser does not open.
    virtual rt::Task<QueryList> authorize(std::function<std::string(const std::string& redirectURI)> pageFor,
                                          std::string state, rt::Duration timeout) = 0;
};

/// The loopback listener of one authorization: 127.0.0.1 only, on a port the system chooses; it answers
/// the first request with a short page, then closes, so a second request is refused. Its thread stops when
/// it goes away.
class LoopbackRedirect {
public:
    /// Listens at once; throws AuthorizationError (failed) when it cannot.
    explicit LoopbackRedirect(std::string state);
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    [[nodiscard]] std::uint16_t port() const;
    /// "http://127.0.0.1:<port>"
    [[nodiscard]] std::string redirectURI() const;
    /// The query of the one request. Throws AuthorizationError: `cancelled` when the task is cancelled or
    /// the deadline passes (on the runtime's clock).
    rt::Task<QueryList> wait(rt::Instant deadline);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

/// Over a loopback listener and the given way of opening a page in the default browser (true when it was
/// handed over).
std::unique_ptr<BrowserAuthorization>
makeLinuxBrowserAuthorization(std::function<bool(const std::string&)> openBrowser);

} // namespace tandro::platform
