#pragma once

#include "base/async/serial_queue.hpp"
#include "base/async/time.hpp"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tandro {

/// Watches the main thread from a thread of its own: a ping is queued on the main thread every beat; an
/// unanswered ping is reported as a hang after `hang` seconds and as stuck after `stuck` seconds (each once
/// per ping), and the answer after a reported hang as a recovery with the length of the silence. Times come
/// from the runtime's monotonic clock.
class HangWatch : public std::enable_shared_from_this<HangWatch> {
public:
    struct Limits {
        double beat = 0.5;
        double hang = 2.0;
        double stuck = 8.0;
        bool operator==(const Limits&) const = default;
    };
    struct Event {
        enum class Kind { hang, stuck, recovered };
        Kind kind = Kind::hang;
        double seconds = 0;
        bool operator==(const Event&) const = default;
    };
    /// Queues a block on the watched thread.
    using Post = std::function<void(std::function<void()>)>;

    /// Nothing runs yet. `onEvent` runs on the serial queue "tandro.hangwatch.events".
    static std::shared_ptr<HangWatch> make(Limits limits, Post main, std::function<void(Event)> onEvent);

    /// Starts the thread "tandro.hangwatch" (once); it ends when the watch stops or goes.
    void start();
    /// Marks the watch running without a thread of its own (the thread's part, for driving `tick` by hand);
    /// false when it already ran.
    bool begin();
    /// The thread ends at once.
    void stop();
    /// One beat of the watch; false once stopped.
    bool tick();
    /// The watched thread's answer to the outstanding ping.
    void pong();
    /// True while no ping is outstanding or the outstanding one is younger than the hang limit.
    [[nodiscard]] bool mainIsResponding() const;
    [[nodiscard]] const Limits& limits() const { return limits_; }

    /// Whether a debugger traces this process ("TracerPid" in /proc/self/status is not 0).
    static bool debuggerAttached();
    /// The rule behind it, over the text of a status file.
    static bool tracedIn(std::string_view status);

    ~HangWatch();
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

private:
    HangWatch(Limits limits, Post main, std::function<void(Event)> onEvent);
    void deliver(Event event);

    const Limits limits_;
    Post main_;
    std::function<void(Event)> onEvent_;
    rt::SerialQueue events_{"tandro.hangwatch.events"};
    mutable std::mutex lock_;
    std::optional<rt::Instant> pingSentAt_;
    bool running_ = false;
    bool reportedHang_ = false;
    bool reportedStuck_ = false;
    // The thread's sleep between beats, which stopping cuts short; shared, as the thread may outlive the
    // watch by a few instructions.
    struct Pause {
        std::mutex lock;
        std::condition_variable woken;
        bool stopped = false;
    };
    std::shared_ptr<Pause> pause_ = std::make_shared<Pause>();
    std::thread thread_;
};

} // namespace tandro
