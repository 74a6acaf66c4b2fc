#pragma once

#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/task.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro::bench {

inline rt::Task<void> noPause(double) {
    co_return;
}

/// A client signed in as Ann over `transport` that never waits between retries, draws no jitter and asks
/// for en-US.
inline std::shared_ptr<APIClient>
signedInClient(std::shared_ptr<HttpTransport> transport = std::make_shared<FakeHttpTransport>()) {
    return std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"tok", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false}, "dev"),
        std::move(transport), [](double s) { return noPause(s); }, [](double) { return 0.0; },
        [] { return std::vector<std::string>{"en-US"}; });
}

} // namespace tandro::bench
