#pragma once

#include "base/async/task.hpp"

#include <memory>

namespace tandro::app {

/// Runs a model's own task while holding the model, so that a task started later (spawned, not awaited)
/// never finds its model gone.
template <class M> rt::Task<void> keepingAlive(std::shared_ptr<M> model, rt::Task<void> task) {
    co_await std::move(task);
    (void)model;
}

} // namespace tandro::app
