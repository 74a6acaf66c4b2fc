#pragma once

// The sound-server connection shared by the audio-client source, the default input and the process tap.
// Internal to platform/audio.

#include "platform/audio/audio_process_source.hpp"
#include "platform/audio/default_input.hpp"

#include <pulse/pulseaudio.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform::pulse {

// Holds the threaded main loop's lock for a scope.
class Locked {
public:
    explicit Locked(pa_threaded_mainloop* loop);
    ~Locked();
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// The audio clients with streams, as one read of the server found them.
struct Clients {
    // Pids in the order of their first stream (playback streams first).
    std::vector<std::uint32_t> pids;
    std::map<std::uint32_t, AudioProcessActivity> activity;
    bool operator==(const Clients&) const = default;
};

// A playback stream and the pid of the program it belongs to (0 when the server does not say).
struct SinkInput {
    std::uint32_t index = 0;
    std::uint32_t pid = 0;
    std::uint32_t sink = PA_INVALID_INDEX;
};

struct Sink {
    std::string name;
    std::string monitorSource;
    pa_sample_spec format{};
};

// One connection on a threaded loop of its own, made in the background and made again after it was lost:
// 1, 2, 4 ... 30 s later, never at once. The event handlers run on the loop thread, with its lock held:
// they may only hand work on.
class Connection {
public:
    struct Events {
        pa_subscription_mask_t mask = PA_SUBSCRIPTION_MASK_NULL;
        // A subscribed server event.
        std::function<void(pa_subscription_event_type_t type, std::uint32_t index)> onEvent;
        // Connected (again).
        std::function<void()> onReady;
        // The connection failed or ended; another attempt follows.
        std::function<void()> onLost;
    };

    Connection(std::string name, std::optional<std::string> server, Events events);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pa_threaded_mainloop* loop() const { return loop_; }
    // Under the lock: the context while connected, else null.
    pa_context* readyContext() const;
    // Waits (for real, not under the lock) until connected or the limit passes.
    bool waitReady(double seconds);
    // Under the lock: waits for the loop's signal until done() or the connection is lost; false when lost.
    bool waitLocked(const std::function<bool()>& done);

    // Reads; none when not connected or the connection was lost meanwhile. Not on the loop thread.
    std::optional<Clients> clients();
    std::optional<DefaultInputInfo> defaultInput();
    std::optional<Sink> defaultSink();
    std::optional<std::vector<SinkInput>> sinkInputs();
    // The server's default sample format.
    std::optional<pa_sample_spec> serverSpec();
    // Each sink's monitor source, by sink index.
    std::optional<std::map<std::uint32_t, std::uint32_t>> sinkMonitors();

private:
    static void onState(pa_context* context, void* self);
    static void onSubscription(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                               void* self);
    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
    // Under the lock.
    void connect();
    void scheduleRetry();
    void dropContext();
    template <class Info, class Out, class Issue>
    std::optional<Out> gather(Issue issue, void (*fill)(Out&, const Info&));

    std::string name_;
    std::optional<std::string> server_;
    Events events_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* retry_ = nullptr;
    int attempt_ = 0;
    bool ready_ = false;
    bool closing_ = false;
};

// The pid a stream's properties name, 0 when none.
std::uint32_t pidOf(const pa_proplist* props);

} // namespace tandro::platform::pulse
