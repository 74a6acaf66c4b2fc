/*
 * Stands in for the system prompt with answers a test scripts, either at once or held back.
 * Test-side setters and the two coroutines meet in fields guarded by one mutex. A held evaluate()
 * parks a one-shot in a queue, and answerNext() resolves them oldest first, so hold(true) must
 * come before the evaluate() it is to stop.
 */
#pragma once

#include "base/async/one_shot.hpp"
#include "platform/owner_check/owner_check.hpp"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {

/// An owner check for tests. canEvaluate() answers `available`. evaluate() records the reason and answers
/// `answer` at once, or, when held, waits until the test answers it with answerNext().
class FakeOwnerCheck final : public OwnerChecking {
public:
    explicit FakeOwnerCheck(bool available = true, bool answer = true)
        : available_(available), answer_(answer) {}

    rt::Task<bool> canEvaluate() override {
        {
            std::lock_guard lock(mutex_);
            ++canEvaluateCalls_;
        }
        // Read after the block above has released mutex_: available() locks it again, and a
        // std::mutex can't be locked twice by one thread.
        co_return available();
    }

    rt::Task<bool> evaluate(std::string reason) override {
        std::optional<rt::OneShot<bool>> wait;
        bool answer = false;
        {
            std::lock_guard lock(mutex_);
            reasons_.push_back(reason);
            // Tested and queued under one lock, so once the reason is visible, answerNext() finds
            // the waiter too. `available_` plays no part here.
            if (held_) {
                wait.emplace();
                waiting_.push_back(*wait);
            } else {
                answer = answer_;
            }
        }
        if (wait) {
            // Awaited with mutex_ free, as answerNext() needs it to reach the queue.
            co_return co_await wait->wait();
        }
        co_return answer;
    }

    void setAvailable(bool available) {
        std::lock_guard lock(mutex_);
        available_ = available;
    }
    void setAnswer(bool answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    /// While held, evaluate() waits for answerNext().
    void hold(bool held) {
        // Affects later evaluate() calls only; after hold(false), those already queued still need
        // answerNext().
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    /// Answers the oldest waiting evaluate(); false when none waits.
    bool answerNext(bool answer) {
        std::optional<rt::OneShot<bool>> next;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                return false;
            }
            next = waiting_.front();
            waiting_.pop_front();
        }
        // Resolves the queued copy, which wakes the evaluate() waiting on its own.
        return next->resolve(answer);
    }

    bool available() const {
        std::lock_guard lock(mutex_);
        return available_;
    }
    std::size_t canEvaluateCalls() const {
        std::lock_guard lock(mutex_);
        return canEvaluateCalls_;
    }
    std::vector<std::string> reasons() const {
        std::lock_guard lock(mutex_);
        return reasons_;
    }

private:
    mutable std::mutex mutex_;
    bool available_;
    bool answer_;
    bool held_ = false;
    std::size_t canEvaluateCalls_ = 0;
    std::vector<std::string> reasons_;
    std::deque<rt::OneShot<bool>> waiting_;
};

} // namespace tandro::platform
