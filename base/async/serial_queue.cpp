/*
 * Backs a SerialQueue with the override's executor for its label or, failing that, a
 * ThreadExecutor of one thread.
 */
#include "base/async/serial_queue.hpp"

#include "base/async/thread_executor.hpp"

namespace tandro::rt {

std::shared_ptr<Executor> detail::makeSerialExecutor(const std::string& label) {
    if (auto* o = executorOverride()) {
        if (auto strand = o->serial(label)) {
            return strand;
        }
    }
    return std::make_shared<ThreadExecutor>(label, 1);
}

// label_ is declared before impl_, so it is set when read here.
SerialQueue::SerialQueue(std::string label)
    : label_(std::move(label)), impl_(detail::makeSerialExecutor(label_)) {}

SerialQueue::~SerialQueue() = default;

} // namespace tandro::rt
