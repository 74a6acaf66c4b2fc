#pragma once

#include "base/async/serial_queue.hpp"

#include <string>
#include <string_view>

// The application layer's runner, a separate type from the core kit's (which has a time limit and a
// concurrent queue); its own namespace keeps the two names apart.
namespace tandro::app {

/// A named serial queue for blocking desktop calls of the application layer. Jobs run one at a time, in the
/// order they were sent.
class OffMain {
public:
    /// The queue of workspace calls (opening links).
    static constexpr std::string_view workspaceLabel = "tandro.offmain.workspace";

    explicit OffMain(std::string_view label) : queue_(std::string(label)) {}

    /// Queues the job and returns at once; cannot fail.
    void send(rt::Job job) { queue_.send(std::move(job)); }

    rt::SerialQueue& queue() { return queue_; }

private:
    rt::SerialQueue queue_;
};

} // namespace tandro::app
