#pragma once

#include "api/client/http_transport.hpp"

#include <memory>

namespace tandro {

class CurlEngine;

/// The transport of the application: libcurl on one I/O thread. Completions resume the awaiting task on its
/// own executor; a cancelled task's load is aborted. The request timeout is watched on the runtime's clock.
/// No redirects are followed, only http and https are spoken, no cookies are kept, and header values with
/// CR, LF or NUL are refused.
class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;

    rt::Task<HttpResponse> load(HttpRequest request) override;
    rt::Task<std::unique_ptr<HttpBodyStream>> stream(HttpRequest request) override;

    struct Watchdog;

private:
    std::shared_ptr<CurlEngine> engine_;
    std::shared_ptr<Watchdog> watchdog_;
};

} // namespace tandro
