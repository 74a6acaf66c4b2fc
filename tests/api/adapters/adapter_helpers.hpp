#pragma once

#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/test_world.hpp"
#include "tests/api/client/client_test_helpers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A real client (libcurl) for the adapters' tests, pointed at a server on 127.0.0.1.
namespace tandro::adapter_test {

inline std::shared_ptr<APIClient> makeClient(const std::string& server,
                                             std::shared_ptr<TokenStoring> tokens) {
    return std::make_shared<APIClient>(
        APIClient::Configuration(server, "KorvanelApp/1.0 (Linux 6.1; PC)"), std::move(tokens),
        makeCurlTransport(), [](double) { return client_test::noPause(); }, [](double) { return 0.0; },
        [] {
            return std::vector<std::string>{"fr-FR", "en-GB"};
        });
}

inline std::shared_ptr<MemoryTokenStore> signedIn() {
    return std::make_shared<MemoryTokenStore>(client_test::session, "dev-1");
}

/// Runs the test world until `done`, also waiting (for real, bounded) for work from other threads.
inline bool pump(rt::test::World& world, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        world.runUntilIdle();
        std::this_thread::yield();
    }
    return true;
}

} // namespace tandro::adapter_test
