/*
 * Tracks the root tasks that have not ended: launchRoot adds each one, and its promise's
 * destructor removes it. The mutex guards the set, as tasks may end on other threads.
 */
#include "base/async/root_tasks.hpp"

#include <stdexcept>
#include <vector>

namespace tandro::rt {

RootTasks::RootTasks() {
    if (detail::rootRegistry() != nullptr) {
        throw std::logic_error("the program's tasks have an owner already");
    }
    detail::installRootRegistry(this);
}

RootTasks::~RootTasks() {
    detail::installRootRegistry(nullptr);
    std::lock_guard lock(mutex_);
    for (auto* root : roots_) {
        // Otherwise a promise destroyed later would call remove() on an object that has gone.
        root->registry = nullptr;
    }
}

void RootTasks::cancelAll() {
    // Asked outside the lock: what a stop wakes may end a task at once.
    std::vector<std::stop_source> stops;
    {
        std::lock_guard lock(mutex_);
        for (auto* root : roots_) {
            // The copy shares the task's stop state, so it stays usable even if the task ends
            // before the request.
            stops.push_back(root->stop);
        }
    }
    for (auto& stop : stops) {
        stop.request_stop();
    }
}

std::size_t RootTasks::running() const {
    std::lock_guard lock(mutex_);
    return roots_.size();
}

void RootTasks::add(detail::PromiseBase* root) {
    std::lock_guard lock(mutex_);
    roots_.insert(root);
}

void RootTasks::remove(detail::PromiseBase* root) {
    std::lock_guard lock(mutex_);
    roots_.erase(root);
}

} // namespace tandro::rt
