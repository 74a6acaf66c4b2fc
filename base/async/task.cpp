/*
 * Keeps a per-thread pointer to the running task and one process-wide root registry, and launches
 * root tasks. Coroutines set the pointer as they start and after each await; cancelled(),
 * stopToken() and currentExecutor() read it.
 */
#include "base/async/task.hpp"

#include <atomic>

namespace tandro::rt {
namespace detail {
namespace {
thread_local PromiseBase* current = nullptr;
std::atomic<RootRegistry*> registry_{nullptr};
} // namespace

void setCurrentTask(PromiseBase* promise) {
    current = promise;
}
PromiseBase* currentTask() {
    return current;
}
void* currentTaskRaw() {
    return current;
}
void resetCurrentTask(void* saved) {
    current = static_cast<PromiseBase*>(saved);
}

void installRootRegistry(RootRegistry* registry) {
    registry_.store(registry, std::memory_order_release);
}
RootRegistry* rootRegistry() {
    return registry_.load(std::memory_order_acquire);
}

void launchRoot(PromiseBase& p, std::coroutine_handle<> h, Executor& ex, std::stop_source stop,
                const std::stop_token* parent) {
    p.executor = &ex;
    p.stop = std::move(stop);
    if (parent) {
        // Needs p.stop set first. If the parent has already been stopped, the callback runs right
        // here and the task starts out cancelled.
        p.link.emplace(*parent, RequestStop{p.stop});
    }
    p.self = h;
    p.detached = true;
    p.registry = rootRegistry();
    if (p.registry) {
        p.registry->add(&p);
    }
    // Must come last: once posted, the task may run to its end on another thread and destroy the
    // frame that holds p.
    ex.post(ResumeJob{h});
}
} // namespace detail

bool cancelled() {
    auto* p = detail::currentTask();
    return p && p->stop.stop_requested();
}

void throwIfCancelled() {
    if (cancelled()) {
        throw Cancelled{};
    }
}

std::stop_token stopToken() {
    auto* p = detail::currentTask();
    return p ? p->stop.get_token() : std::stop_token{};
}

Executor* currentExecutor() {
    auto* p = detail::currentTask();
    return p ? p->executor : nullptr;
}

} // namespace tandro::rt
