/*
 * Keeps a connection to the PulseAudio server on a loop thread of its own and answers questions
 * about its clients, devices and sample format. Construction starts the loop and the first
 * attempt; a failure or loss leads to a timed retry with growing delays, which start over once the
 * server is ready. The state callback keeps the ready flag that queries test before asking and
 * while waiting. A query holds the loop's lock, lets callbacks fill a struct on its stack, and
 * returns no value without a connection. The owner's event handlers run on the loop's thread, so
 * they must not call these queries, which lock that loop.
 */
#include "platform/audio/pulse_connection.hpp"

#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio/pulse_library.hpp" // last: it redirects PulseAudio's functions above

namespace tandro::platform {

// The delay doubles from the second attempt and then stays at its ceiling: attempts 1 to 5 wait 1,
// 2, 4, 8 and 16 s, and from the sixth on it is 30 s.
double reconnectDelaySeconds(int attempt) {
    if (attempt <= 1) {
        return 1;
    }
    if (attempt >= 6) {
        return 30;
    }
    return static_cast<double>(1 << (attempt - 1));
}

namespace pulse {

// The loop holds this lock itself while it runs callbacks, so callbacks must not create a Locked;
// it is for other threads.
Locked::Locked(pa_threaded_mainloop* loop) : loop_(loop) {
    pa_threaded_mainloop_lock(loop_);
}

Locked::~Locked() {
    pa_threaded_mainloop_unlock(loop_);
}

std::uint32_t pidOf(const pa_proplist* props) {
    const char* text = props ? pa_proplist_gets(props, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    std::uint32_t pid = 0;
    if (text) {
        const std::size_t length = std::strlen(text);
        // The whole text has to be a number: "1234" gives 1234, while "12a4", an empty text or a
        // number too large for 32 bits gives 0. clients() leaves out streams with pid 0, as their
        // process is not known.
        const auto [end, error] = std::from_chars(text, text + length, pid);
        if (error != std::errc{} || end != text + length) {
            pid = 0;
        }
    }
    return pid;
}

Connection::Connection(std::string name, std::optional<std::string> server, Events events)
    : name_(std::move(name)), server_(std::move(server)), events_(std::move(events)) {
    // Without libpulse there is no loop, as with a loop that does not start: the sound server is not there.
    if (!pulseLibrary().available()) {
        return;
    }
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        return;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return;
    }
    // The loop's thread is running by now, so the context may be touched only under the lock.
    Locked lock(loop_);
    connect();
}

Connection::~Connection() {
    if (!loop_) {
        return;
    }
    {
        Locked lock(loop_);
        // Set before anything is torn down, so that nothing schedules another retry. The lock ends
        // with this block because stopping the loop waits for its thread.
        closing_ = true;
        if (retry_) {
            pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
            retry_ = nullptr;
        }
        dropContext();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

pa_context* Connection::readyContext() const {
    // A context that has failed stays in context_ until the retry replaces it, so the pointer
    // alone does not show that it can be used.
    return ready_ ? context_ : nullptr;
}

bool Connection::waitReady(double seconds) {
    if (!loop_) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Takes the lock just long enough to read the flag and sleeps without it, so that the loop can
    // get on with connecting. The flag is read before the deadline is tested, so even a wait of 0
    // seconds gets one look.
    while (true) {
        {
            Locked lock(loop_);
            if (ready_) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Needs the lock, which the wait gives up while it sleeps. Any signal wakes it, so the condition
// is tested again each time; a lost connection signals too, through onState, and ends the wait
// with false. An answer that came before the loss still counts, as `done` is tested first.
bool Connection::waitLocked(const std::function<bool()>& done) {
    while (!done()) {
        if (!ready_) {
            return false;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    return true;
}

void Connection::connect() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, name_.c_str());
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), name_.c_str(), props);
    pa_proplist_free(props);
    if (!context_) {
        scheduleRetry();
        return;
    }
    pa_context_set_state_callback(context_, &Connection::onState, this);
    pa_context_set_subscribe_callback(context_, &Connection::onSubscription, this);
    if (pa_context_connect(context_, server_ ? server_->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) <
        0) {
        // A failed connect may be reported both by the state callback and by this return value;
        // the second call finds retry_ set and does nothing.
        scheduleRetry();
    }
}

void Connection::dropContext() {
    if (!context_) {
        return;
    }
    // The callbacks go first, so that our own disconnect is not taken for a lost connection, which
    // would call onLost and schedule a retry.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    ready_ = false;
}

void Connection::scheduleRetry() {
    // One retry at a time: a second call neither adds a timer nor lengthens the delay.
    if (retry_ || closing_) {
        return;
    }
    // Never again at once: a server that refuses every connection is asked at most every 30 s.
    const double delay = reconnectDelaySeconds(++attempt_);
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(delay * PA_USEC_PER_SEC));
    retry_ = pa_threaded_mainloop_get_api(loop_)->time_new(pa_threaded_mainloop_get_api(loop_), &when,
                                                           &Connection::onRetry, this);
}

void Connection::onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* raw) {
    auto* self = static_cast<Connection*>(raw);
    // The event is freed and retry_ cleared before connecting, because connect can fail at once
    // and scheduleRetry would otherwise see a retry still pending and never set the next.
    api->time_free(event);
    self->retry_ = nullptr;
    if (self->closing_) {
        return;
    }
    self->dropContext();
    self->connect();
}

void Connection::onState(pa_context* context, void* raw) {
    auto* self = static_cast<Connection*>(raw);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        self->ready_ = true;
        // The next loss is then followed by an attempt after 1 s again, however long the earlier
        // delays had grown.
        self->attempt_ = 0;
        // A subscription belongs to one context, so it is made anew each time a connection becomes
        // ready.
        if (self->events_.mask != PA_SUBSCRIPTION_MASK_NULL) {
            if (pa_operation* op = pa_context_subscribe(context, self->events_.mask, nullptr, nullptr)) {
                pa_operation_unref(op);
            }
        }
        if (self->events_.onReady) {
            self->events_.onReady();
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        const bool was = self->ready_;
        self->ready_ = false;
        if (!self->closing_) {
            // Reported only if the connection had been ready, so a server that refuses from the
            // start brings no onLost. The old context is not dropped here, inside its own
            // callback, but in onRetry.
            if (was && self->events_.onLost) {
                self->events_.onLost();
            }
            self->scheduleRetry();
        }
        break;
    }
    default:
        break;
    }
    // Comes after the flags have changed, so that a thread woken in waitLocked sees the new state.
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void Connection::onSubscription(pa_context*, pa_subscription_event_type_t type, std::uint32_t index,
                                void* raw) {
    auto* self = static_cast<Connection*>(raw);
    if (self->events_.onEvent) {
        self->events_.onEvent(type, index);
    }
}

namespace {

// One read of a list (or of one item) of the server, gathered by `fill` from each item the server sends.
template <class Info, class Out> struct Gather {
    pa_threaded_mainloop* loop = nullptr;
    bool done = false;
    Out out{};
    void (*fill)(Out&, const Info&) = nullptr;

    static void item(pa_context*, const Info* info, int eol, void* raw) {
        auto* g = static_cast<Gather*>(raw);
        // A nonzero eol means the end of the list or an error; both end the wait. After an error
        // the result is whatever had come by then, perhaps nothing.
        if (eol) {
            g->done = true;
            pa_threaded_mainloop_signal(g->loop, 0);
        } else if (info) {
            g->fill(g->out, *info);
        }
    }
};

struct ServerFacts {
    std::string defaultSource;
    std::string defaultSink;
    pa_sample_spec format{};
};

struct Stream {
    std::uint32_t pid;
    bool corked;
    std::uint32_t source;
};

} // namespace

// Under the lock, connected: issues the operation and waits for its end. None when the operation was
// refused or the connection went; a read that gives up cancels its operation, so that no callback can reach
// the read's frame afterwards.
template <class Info, class Out, class Issue>
std::optional<Out> Connection::gather(Issue issue, void (*fill)(Out&, const Info&)) {
    pa_context* context = readyContext();
    if (!context) {
        return std::nullopt;
    }
    Gather<Info, Out> g;
    g.loop = loop_;
    g.fill = fill;
    pa_operation* op = issue(context, &Gather<Info, Out>::item, &g);
    if (!op) {
        return std::nullopt;
    }
    const bool finished = waitLocked([&] { return g.done; });
    // For an operation that has finished, cancelling changes nothing; for one given up, it keeps a
    // late callback from writing into `g`.
    pa_operation_cancel(op);
    pa_operation_unref(op);
    if (!finished) {
        return std::nullopt;
    }
    return std::move(g.out);
}

namespace {

// The server's own facts: its callback has no end marker, so it is read on its own.
std::optional<ServerFacts> serverFacts(Connection& connection) {
    pa_context* context = connection.readyContext();
    if (!context) {
        return std::nullopt;
    }
    struct Read {
        pa_threaded_mainloop* loop = nullptr;
        bool done = false;
        ServerFacts facts;
    } read;
    read.loop = connection.loop();
    pa_operation* op = pa_context_get_server_info(
        context,
        [](pa_context*, const pa_server_info* info, void* raw) {
            auto* r = static_cast<Read*>(raw);
            // An error comes as a null info. It still ends the wait, and the names stay empty,
            // which the callers treat as having no default device.
            if (info) {
                r->facts.defaultSource = info->default_source_name ? info->default_source_name : "";
                r->facts.defaultSink = info->default_sink_name ? info->default_sink_name : "";
                r->facts.format = info->sample_spec;
            }
            r->done = true;
            pa_threaded_mainloop_signal(r->loop, 0);
        },
        &read);
    if (!op) {
        return std::nullopt;
    }
    const bool finished = connection.waitLocked([&] { return read.done; });
    pa_operation_cancel(op);
    pa_operation_unref(op);
    if (!finished) {
        return std::nullopt;
    }
    return read.facts;
}

} // namespace

std::optional<Clients> Connection::clients() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    // Maps each source's index to whether it is the monitor of a sink, that is, a copy of what is
    // being played and not a microphone.
    const auto sources = gather<pa_source_info, std::map<std::uint32_t, bool>>(
        [](pa_context* c, auto cb, void* d) { return pa_context_get_source_info_list(c, cb, d); },
        [](std::map<std::uint32_t, bool>& out, const pa_source_info& info) {
            out[info.index] = info.monitor_of_sink != PA_INVALID_INDEX;
        });
    const auto playback = gather<pa_sink_input_info, std::vector<Stream>>(
        [](pa_context* c, auto cb, void* d) { return pa_context_get_sink_input_info_list(c, cb, d); },
        [](std::vector<Stream>& out, const pa_sink_input_info& info) {
            out.push_back({pidOf(info.proplist), info.corked != 0, PA_INVALID_INDEX});
        });
    const auto record = gather<pa_source_output_info, std::vector<Stream>>(
        [](pa_context* c, auto cb, void* d) { return pa_context_get_source_output_info_list(c, cb, d); },
        [](std::vector<Stream>& out, const pa_source_output_info& info) {
            out.push_back({pidOf(info.proplist), info.corked != 0, info.source});
        });
    // The lock is given up during each wait, so the three lists are not one snapshot. If any of
    // them is missing there is no answer at all, rather than a partial one.
    if (!sources || !playback || !record) {
        return std::nullopt;
    }
    Clients out;
    // Gives each process one entry however many streams it has, and lists its pid when first seen,
    // playback streams before recording ones.
    const auto seen = [&](std::uint32_t pid) -> AudioProcessActivity& {
        auto [it, added] = out.activity.try_emplace(pid);
        if (added) {
            out.pids.push_back(pid);
        }
        return it->second;
    };
    for (const Stream& s : *playback) {
        if (s.pid > 0) {
            AudioProcessActivity& activity = seen(s.pid);
            // One stream that is not corked is enough: a process with a paused and a playing
            // stream counts as playing.
            activity.output = activity.output || !s.corked;
        }
    }
    for (const Stream& s : *record) {
        if (s.pid > 0) {
            const auto source = sources->find(s.source);
            // A source that is no longer in the list counts as a real input. Recording only from a
            // monitor still lists the process, but without marking input.
            const bool monitor = source != sources->end() && source->second;
            AudioProcessActivity& activity = seen(s.pid);
            activity.input = activity.input || (!s.corked && !monitor);
        }
    }
    return out;
}

std::optional<DefaultInputInfo> Connection::defaultInput() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    const std::optional<ServerFacts> server = serverFacts(*this);
    if (!server) {
        return std::nullopt;
    }
    // The server answered but names no default input, so a default-made result is returned; no
    // value is kept for a question that could not be asked or finished.
    if (server->defaultSource.empty()) {
        return DefaultInputInfo{};
    }
    const std::string name = server->defaultSource;
    return gather<pa_source_info, DefaultInputInfo>(
        [&name](pa_context* c, auto cb, void* d) {
            return pa_context_get_source_info_by_name(c, name.c_str(), cb, d);
        },
        [](DefaultInputInfo& out, const pa_source_info& info) {
            const char* bus = pa_proplist_gets(info.proplist, PA_PROP_DEVICE_BUS);
            // The index is shifted by one, so that source 0 comes out as 1.
            out = {info.index + 1, bus && isBluetoothBus(bus)};
        });
}

std::optional<Sink> Connection::defaultSink() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    const std::optional<ServerFacts> server = serverFacts(*this);
    if (!server || server->defaultSink.empty()) {
        return std::nullopt;
    }
    const std::string name = server->defaultSink;
    // The inner optional stays empty if the server sends no sink of that name, for instance
    // because it went away after the first read. That and a failed read both end as no value.
    const auto sink = gather<pa_sink_info, std::optional<Sink>>(
        [&name](pa_context* c, auto cb, void* d) {
            return pa_context_get_sink_info_by_name(c, name.c_str(), cb, d);
        },
        [](std::optional<Sink>& out, const pa_sink_info& info) {
            out = Sink{info.name ? info.name : "", info.monitor_source_name ? info.monitor_source_name : "",
                       info.sample_spec};
        });
    return sink ? *sink : std::nullopt;
}

std::optional<std::vector<SinkInput>> Connection::sinkInputs() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    return gather<pa_sink_input_info, std::vector<SinkInput>>(
        [](pa_context* c, auto cb, void* d) { return pa_context_get_sink_input_info_list(c, cb, d); },
        [](std::vector<SinkInput>& out, const pa_sink_input_info& info) {
            out.push_back({info.index, pidOf(info.proplist), info.sink});
        });
}

std::optional<pa_sample_spec> Connection::serverSpec() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    const std::optional<ServerFacts> server = serverFacts(*this);
    if (!server) {
        return std::nullopt;
    }
    return server->format;
}

std::optional<std::map<std::uint32_t, std::uint32_t>> Connection::sinkMonitors() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    return gather<pa_sink_info, std::map<std::uint32_t, std::uint32_t>>(
        [](pa_context* c, auto cb, void* d) { return pa_context_get_sink_info_list(c, cb, d); },
        [](std::map<std::uint32_t, std::uint32_t>& out, const pa_sink_info& info) {
            // Links a sink's index to the index of the source that carries what it plays.
            out[info.index] = info.monitor_source;
        });
}

} // namespace pulse
} // namespace tandro::platform
