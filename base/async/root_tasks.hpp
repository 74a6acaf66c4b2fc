#pragma once

#include "base/async/task.hpp"

#include <cstddef>
#include <mutex>
#include <set>

namespace tandro::rt {

/// The owner of every task a program starts (spawned, or started by a view or a model) while it is in
/// place: at quit the program cancels them all and runs its main queue until they have ended, so that no
/// task outlives the objects it uses (the platform's queues and their threads among them). One at a time,
/// made on the main thread before the first task starts; a task that ends after it has gone is let go.
class RootTasks final : detail::RootRegistry {
public:
    RootTasks();
    ~RootTasks() override;
    RootTasks(const RootTasks&) = delete;
    RootTasks& operator=(const RootTasks&) = delete;

    /// Asks every task still running to stop; each ends as its wait wakes (on its own executor).
    void cancelAll();
    /// How many have not ended yet.
    [[nodiscard]] std::size_t running() const;

private:
    void add(detail::PromiseBase* root) override;
    void remove(detail::PromiseBase* root) override;

    mutable std::mutex mutex_;
    std::set<detail::PromiseBase*> roots_;
};

} // namespace tandro::rt
