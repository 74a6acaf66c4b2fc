#pragma once

#include "api/client/http_message.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace tandro {

/// libcurl's multi interface on one I/O thread. Transfers are started and aborted from any thread; their
/// callbacks run on the I/O thread, in order: `head` once, then `data` for every piece of the body as it
/// arrives, then `done` exactly once (0 on success, else a URLError code). Nothing is called after `done`.
/// While a request body goes out, `sent` is called whenever more of it has been sent. A transfer sends its
/// request at most once: where libcurl would send it again because a reused connection died, the transfer
/// ends with networkConnectionLost instead, and a request that is neither a GET nor carries an idempotency
/// key gets a new connection of its own. Repeating is the caller's decision.
class CurlEngine {
public:
    struct Handlers {
        std::function<void(HttpResponseHead)> head;
        std::function<void(std::string_view)> data;
        std::function<void(int code)> done;
        std::function<void()> sent{};
    };

    CurlEngine();
    ~CurlEngine();
    CurlEngine(const CurlEngine&) = delete;
    CurlEngine& operator=(const CurlEngine&) = delete;

    /// Queues a transfer; returns its id. A request that cannot be sent safely ends at once with badURL.
    std::uint64_t start(HttpRequest request, Handlers handlers);
    /// Ends a running transfer with the given code (cancelled by default); nothing happens if it has ended.
    void abort(std::uint64_t id, int code = -999);

    /// The code a libcurl result stands for.
    static int urlErrorCode(int curlCode);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tandro
