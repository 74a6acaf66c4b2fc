#pragma once

#include "base/async/serial_queue.hpp"

namespace tandro {

/// Writes the files of the settings stores opened with it behind their changes, on a thread of its own, so
/// that a change on the main queue never waits on the disk. Changes that come while a store's write is
/// queued join that write. Made once by the composition root and flushed at exit.
class SettingsWriter {
public:
    SettingsWriter() : queue_("tandro.settings") {}

    /// Queues a write; it runs after the ones queued before it.
    void send(rt::Job write) { queue_.send(std::move(write)); }

    /// Waits (blocking, at most `limit`) until the writes queued so far have ended; false at the limit.
    bool flush(rt::Duration limit) {
        return queue_.syncFor(limit, [] {});
    }

private:
    rt::SerialQueue queue_;
};

} // namespace tandro
