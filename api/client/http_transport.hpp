#pragma once

#include "api/client/http_message.hpp"
#include "base/async/task.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// An answer read as it arrives: the head first, then the body piece by piece. Dropping it ends the load.
class HttpBodyStream {
public:
    virtual ~HttpBodyStream() = default;

    [[nodiscard]] virtual const HttpResponseHead& head() const = 0;
    /// The next piece of the body, or none at its end. Throws URLError when the load fails (a cancelled
    /// task's load fails with URLError::cancelled).
    virtual rt::Task<std::optional<std::string>> next() = 0;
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

/// The transport of the application: libcurl on one I/O thread (curl_transport.hpp says how it behaves).
std::unique_ptr<HttpTransport> makeCurlTransport();

} // namespace tandro
