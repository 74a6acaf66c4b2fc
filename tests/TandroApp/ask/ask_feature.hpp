#pragma once

#include "TandroApp/ask/ask_model.hpp"
#include "base/async/one_shot.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <string>
#include <vector>

// Shared by the Ask and approvals tests (on the feature fixture): action records and stream frames as the
// service writes them, and a confirmation the test answers.
namespace tandro::ask_test {

using namespace feature_test;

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

} // namespace tandro::ask_test
