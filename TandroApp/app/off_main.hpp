#pragma once

#include "base/async/serial_queue.hpp"
#include "base/async/task.hpp"

#include <memory>
#include <string>
#include <string_view>

// The application layer's runner, a separate type from the core kit's (which throws at its limit and runs
// on a pool of lanes); its own namespace keeps the two names apart.
namespace tandro::app {

/// A named serial queue for blocking desktop calls of the application layer. Jobs run one at a time, in the
/// order they were sent; a job past its caller's limit still runs to its end and holds up the ones after it.
class OffMain {
public:
    /// The queue of workspace calls (opening links).
    static constexpr std::string_view workspaceLabel = "tandro.offmain.workspace";
    /// The queue of keychain calls (the stored session and device id).
    static constexpr std::string_view keychainLabel = "tandro.offmain.keychain";
    /// The queue of cache files and other file reads and writes.
    static constexpr std::string_view filesLabel = "tandro.offmain.files";
    /// The map's queue: its tiles' files and their decoding, apart from the file queue so that a slow disk
    /// or a hostile tile server never holds up Home's copy or the Me import.
    static constexpr std::string_view mapsLabel = "tandro.offmain.maps";
    /// The queue of product pictures: preparing them and reading picked files.
    static constexpr std::string_view photosLabel = "tandro.offmain.photos";

    explicit OffMain(std::string_view label)
        : queue_(std::make_shared<rt::SerialQueue>(std::string(label))) {}

    /// Queues the job and returns at once; cannot fail.
    void send(rt::Job job) { queue_->send(std::move(job)); }

    /// The work's value, or none when `seconds` pass first (for work without a value: true, or false at the
    /// limit). Never throws for the limit; the late result is dropped. Work must turn its own failures into
    /// its value.
    template <class F> auto run(double seconds, F work) {
        return queue_->run(rt::secs(seconds), std::move(work));
    }

    rt::SerialQueue& queue() { return *queue_; }
    /// The queue itself, for a lower layer that runs its own calls on it (the keychain).
    const std::shared_ptr<rt::SerialQueue>& shared() const { return queue_; }

private:
    std::shared_ptr<rt::SerialQueue> queue_;
};

/// The runners of the application layer, made once in the composition root.
struct OffMainRunners {
    std::shared_ptr<OffMain> keychain = std::make_shared<OffMain>(OffMain::keychainLabel);
    std::shared_ptr<OffMain> files = std::make_shared<OffMain>(OffMain::filesLabel);
    std::shared_ptr<OffMain> workspace = std::make_shared<OffMain>(OffMain::workspaceLabel);
    std::shared_ptr<OffMain> photos = std::make_shared<OffMain>(OffMain::photosLabel);
    std::shared_ptr<OffMain> maps = std::make_shared<OffMain>(OffMain::mapsLabel);
};

} // namespace tandro::app
