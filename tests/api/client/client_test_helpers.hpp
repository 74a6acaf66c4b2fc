#pragma once

#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/client/event_stream.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

// Helpers shared by the client's test suites.
namespace tandro::client_test {

inline const StoredSession session{"tok-1",           "s1", "2030-01-01T00:00:00Z", "u1", "Ann",
                                   "ann@example.com", false};

/// The client's pause on the runtime clock (virtual in the test world).
inline rt::Task<void> virtualPause(double seconds) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    (void)slept;
}

inline rt::Task<void> noPause() {
    co_return;
}

/// Every element of a stream until its end; its error is rethrown.
template <class T> rt::Task<std::vector<T>> collect(std::shared_ptr<EventStream<T>> stream) {
    std::vector<T> out;
    while (true) {
        auto next = stream->events().next();
        std::optional<T> element = co_await std::move(next);
        if (!element) {
            break;
        }
        out.push_back(std::move(*element));
    }
    co_return out;
}

/// The first element of a stream, without ending it.
template <class T> rt::Task<std::optional<T>> first(std::shared_ptr<EventStream<T>> stream) {
    auto next = stream->events().next();
    std::optional<T> element = co_await std::move(next);
    co_return element;
}

/// Frames with ids from..to whose data is {"text":"n<id>"}.
inline std::string frames(int from, int to) {
    std::string body;
    for (int i = from; i <= to; ++i) {
        body += "id: " + std::to_string(i) + "\ndata: {\"text\":\"n" + std::to_string(i) + "\"}\n\n";
    }
    return body;
}

template <class T> rt::Task<T> joined(rt::TaskHandle<T> handle) {
    co_return co_await handle.join();
}

/// The exception a spawned task ended with (none when it succeeded).
template <class T> std::exception_ptr outcomeOf(rt::test::World& world, rt::TaskHandle<T> handle) {
    try {
        world.run(joined(handle));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// The APIError an exception holds; a test failure when it holds none.
inline APIError asAPIError(std::exception_ptr failure) {
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const APIError& error) {
        return error;
    } catch (...) {
    }
    ADD_FAILURE() << "no APIError";
    return APIError(APIError::unreadable{"none"});
}

/// A client over the scripted transport in the test world; pauses are recorded and taken on the virtual
/// clock, and the retry jitter is always `jitter`.
struct FakeServiceTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<MemoryTokenStore> tokens = std::make_shared<MemoryTokenStore>(session, "dev-1");
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::vector<double> pauses;
    double jitter = 0.125;
    APIClient client{APIClient::Configuration("https://api.example.com", "ua"),
                     tokens,
                     transport,
                     [this](double s) {
                         pauses.push_back(s);
                         return virtualPause(s);
                     },
                     [this](double) { return jitter; },
                     [] { return std::vector<std::string>{"en-US"}; }};

    /// The APIError a call ends with.
    template <class T> APIError apiFailure(rt::Task<T> task) {
        return asAPIError(outcomeOf(world, rt::spawn(world.main(), std::move(task))));
    }
};

} // namespace tandro::client_test
