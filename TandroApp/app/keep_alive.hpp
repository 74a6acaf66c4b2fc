#pragma once

#include "base/async/executor.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"

#include <memory>

namespace tandro::app {

/// Runs a model's own task while holding the model, so that a task started later (spawned, not awaited)
/// never finds its model gone. Every model's member coroutine relies on this: whoever starts one holds the
/// model until it ends.
template <class M> rt::Task<void> keepingAlive(std::shared_ptr<M> model, rt::Task<void> task) {
    co_await std::move(task);
    (void)model;
}

/// How a view starts a model's task from a button, a menu or a sheet: queued on the main queue, the model
/// held until the task ends. Not cancelled when the view goes (a view-lifetime task is the node's `.task`).
template <class M> void start(std::shared_ptr<M> model, rt::Task<void> task) {
    rt::spawn(rt::mainQueue(), keepingAlive(std::move(model), std::move(task)));
}

} // namespace tandro::app
