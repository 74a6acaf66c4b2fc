#pragma once

#include "TandroApp/ask/ask_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Shared by the Ask and approvals tests: a client over the scripted transport, routes by method and path,
// and action records as the service writes them.
namespace tandro::ask_test {

using Step = FakeHttpTransport::Step;

inline const StoredSession session{"tok-1",           "s1", "2030-01-01T00:00:00Z", "u1", "Ann",
                                   "ann@example.com", false};

inline rt::Task<void> noPause(double) {
    co_return;
}

/// A full action record; `extra` is spliced in as further members (e.g. R"("undoUntil":"...")").
inline std::string action(const std::string& id, const std::string& status = "pending",
                          const std::string& kind = "booking.move", const std::string& preview = "{}",
                          const std::string& extra = "") {
    return R"({"id":")" + id + R"(","kind":")" + kind + R"(","title":"Move Priya","preview":)" + preview +
           R"(,"status":")" + status + R"(","hash":"h-)" + id +
           R"(","tainted":false,"result":null,"resultRef":null,"createdAt":"2026-03-01T09:00:00Z","expiresAt":"2026-03-02T09:00:00Z","decidedAt":null)" +
           (extra.empty() ? "" : "," + extra) + "}";
}

/// One server-sent frame.
inline std::string frame(const std::string& event, const std::string& data) {
    return "event: " + event + "\ndata: " + data + "\n\n";
}

/// A confirmation that waits until the test answers, counting the questions.
class HeldConfirm final : public MoneyConfirming {
public:
    rt::Task<bool> confirm(std::string reason) override {
        reasons.push_back(reason);
        rt::OneShot<bool> answer;
        waiting.push_back(answer);
        co_return co_await answer.wait();
    }
    std::vector<std::string> reasons;
    std::vector<rt::OneShot<bool>> waiting;
};

struct Fixture : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(session, "dev-1"), transport, [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });

    /// The requests whose path ends with `suffix` (after "/api/m/v1/").
    std::vector<HttpRequest> sent(const std::string& suffix) const {
        std::vector<HttpRequest> out;
        for (auto& r : transport->requests()) {
            auto path = r.url.substr(0, r.url.find('?'));
            if (path.ends_with("/api/m/v1/" + suffix))
                out.push_back(r);
        }
        return out;
    }

    template <class T> T run(rt::Task<T> task) { return world.run(std::move(task)); }
};

} // namespace tandro::ask_test
