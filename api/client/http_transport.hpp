#pragma once

#include "api/client/http_message.hpp"
#include "api/client/sse_parser.hpp"
#include "base/async/task.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// An answer read as it arrives: the head first, then the body piece by piece. Dropping it ends the load.
class HttpBodyStream {
public:
    virtual ~HttpBodyStream() = default;

    [[nodiscard]] virtual const HttpResponseHead& head() const = 0;
    /// The next piece of the body, or none at its end. Throws URLError when the load fails (a cancelled
    /// task's load fails with URLError::cancelled).
    virtual rt::Task<std::optional<std::string>> next() = 0;
    /// The body as an event stream: the frames completed since the last call, none once the body has
    /// ended and its last frames were given; throws as next() does. A body is read either this way or
    /// with next(), not both. This one cuts next()'s pieces on the caller's queue; a transport may parse
    /// them as they arrive instead.
    virtual rt::Task<std::optional<std::vector<SSEFrame>>> nextEvents();

private:
    SSELineReader events_;
    bool eventsEnded_ = false;
};

/// Sends requests. Loads fail with URLError (below HTTP); any status is an answer. The request's timeout is
/// the longest silence allowed while waiting for data.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    /// One load, the whole body read into memory.
    virtual rt::Task<HttpResponse> load(HttpRequest request) = 0;
    /// One load, answered as soon as the head is in.
    virtual rt::Task<std::unique_ptr<HttpBodyStream>> stream(HttpRequest request) = 0;
};

/// One load whose body is read as it arrives and given up once it passes `most` bytes (or its Content-Length
/// says it would): the answer, or none when the load failed or the body was larger. A cancelled task ends
/// with rt::Cancelled.
rt::Task<std::optional<HttpResponse>> loadAtMost(std::shared_ptr<HttpTransport> transport,
                                                 HttpRequest request, std::size_t most);

/// The transport of the application: libcurl on one I/O thread (curl_transport.hpp says how it behaves).
std::unique_ptr<HttpTransport> makeCurlTransport();

} // namespace tandro
