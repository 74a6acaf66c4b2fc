#pragma once

#include "base/async/task.hpp"
#include "core/notification_center.hpp"

#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace tandro {

/// Counts the system's biometric prompts in progress, so that the privacy cover stays off while one has the
/// focus. Build one in the composition root.
class BiometricPrompt {
public:
    explicit BiometricPrompt(NotificationCenter& center) : center_(center) {}

    /// The brand's name followed by "BiometricPromptEnded", posted at the end of every `during`.
    static const std::string& endedNotification();

    /// True while some `during` has started and not finished.
    bool isUp() const {
        std::lock_guard lock(mutex_);
        return count_ > 0;
    }

    /// Runs the body counting as a prompt in progress; gives its value or rethrows its error. Either way the
    /// count goes down and the ended notification is posted (also when other prompts are still up).
    template <class T> rt::Task<T> during(rt::Task<T> body) {
        begin();
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(body);
                value.emplace(true);
            } else {
                T result = co_await std::move(body);
                value.emplace(std::move(result));
            }
        } catch (...) {
            error = std::current_exception();
        }
        end();
        if (error) {
            std::rethrow_exception(error);
        }
        if constexpr (!std::is_void_v<T>) {
            co_return std::move(*value);
        }
    }

private:
    void begin() {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    void end();

    NotificationCenter& center_;
    mutable std::mutex mutex_;
    long count_ = 0;
};

} // namespace tandro
