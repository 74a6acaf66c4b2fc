#pragma once

#include "base/async/serial_queue.hpp"
#include "base/async/task.hpp"
#include "core/error.hpp"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tandro {

/// Runs blocking system calls (a permission query, a child process) off the caller's thread with a time
/// limit. The work runs on a fixed set of worker threads, so a call that never returns holds one thread and
/// never makes the runner grow; the next calls go to the least busy one. Build one in the composition root;
/// it must outlive the calls it runs.
class OffMain {
public:
    /// The limit passed before the work answered.
    class TimedOut : public Error {
    public:
        TimedOut(std::string label, double seconds);
        /// "<label> didn't answer within 5.0 s" is a text for logs, not for people.
        std::optional<std::string> errorDescription() const override { return std::nullopt; }

        std::string label;
        double seconds;
    };

    static constexpr std::size_t kThreads = 4;

    explicit OffMain(std::size_t threads = kThreads);
    ~OffMain();
    OffMain(const OffMain&) = delete;
    OffMain& operator=(const OffMain&) = delete;

    /// The work's value or its error, or TimedOut(label, timeout) as soon as the limit passes. After a
    /// time-out the work runs on to its end and its result is dropped; when the work ends first, its timer is
    /// dropped too. The caller's cancellation does not cut the wait short.
    template <class F> rt::Task<std::invoke_result_t<F&>> run(std::string label, double timeout, F work) {
        return runOn<std::invoke_result_t<F&>, F>(this, std::move(label), timeout, std::move(work));
    }

    /// Whether a blocking call may run here: false on the main thread, after a fault entry in the log naming
    /// the caller.
    static bool allowed(std::string_view caller);

private:
    struct Lane {
        std::unique_ptr<rt::SerialQueue> queue;
        std::shared_ptr<std::atomic<int>> busy;
    };
    /// The least busy lane, counted busy until the returned count is lowered.
    Lane& pick();

    template <class R, class F>
    static rt::Task<R> runOn(OffMain* self, std::string label, double timeout, F work) {
        Lane& lane = self->pick();
        auto busy = lane.busy;
        auto counted = [busy, work = std::move(work)]() mutable -> R {
            struct Release {
                std::atomic<int>& busy;
                ~Release() { --busy; }
            } release{*busy};
            return work();
        };
        auto within = co_await lane.queue->run(rt::secs(timeout), std::move(counted));
        if (!within) {
            throw TimedOut(std::move(label), timeout);
        }
        if constexpr (!std::is_void_v<R>) {
            co_return std::move(*within);
        }
    }

    std::vector<Lane> lanes_;
};

} // namespace tandro
