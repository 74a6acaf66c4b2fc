#include "core/live/live_approval_auth.hpp"

#include "base/async/executor.hpp"

namespace tandro {

namespace {

rt::Task<bool> ask(platform::OwnerChecking& owner, std::string reason) {
    try {
        co_return co_await owner.evaluate(std::move(reason));
    } catch (...) {
        co_return false;
    }
}

} // namespace

rt::Task<bool> LiveApprovalAuth::confirmOwner(std::string reason) {
    bool possible = false;
    try {
        possible = co_await owner_.canEvaluate();
    } catch (...) {
        possible = false;
    }
    if (!possible) {
        co_return false;
    }
    // The count goes up and down on the pool; the question itself is asked from the main queue.
    rt::Task<bool> prompt =
        prompts_.during(ask(owner_, std::move(reason)).on(rt::mainQueue())).on(rt::pool());
    co_return co_await std::move(prompt);
}

} // namespace tandro
