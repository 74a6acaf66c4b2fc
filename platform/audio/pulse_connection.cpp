#include "platform/audio/pulse_connection.hpp"

#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

namespace tandro::platform {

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

std::uint32_t pidOf(const pa_proplist* props) {
    const char* text = props ? pa_proplist_gets(props, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    std::uint32_t pid = 0;
    if (text) {
        const std::size_t length = std::strlen(text);
        const auto [end, error] = std::from_chars(text, text + length, pid);
        if (error != std::errc{} || end != text + length) {
            pid = 0;
        }
    }
    return pid;
}

Connection::Connection(std::string name, std::optional<std::string> server, Events events)
    : name_(std::move(name)), server_(std::move(server)), events_(std::move(events)) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        return;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return;
    }
    Locked lock(loop_);
    connect();
}

Connection::~Connection() {
    if (!loop_) {
        return;
    }
    {
        Locked lock(loop_);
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
    return ready_ ? context_ : nullptr;
}

bool Connection::waitReady(double seconds) {
    if (!loop_) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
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
        scheduleRetry();
    }
}

void Connection::dropContext() {
    if (!context_) {
        return;
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    ready_ = false;
}

void Connection::scheduleRetry() {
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
        self->attempt_ = 0;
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

// Operations in flight for one read; cancelled when the read gives up, so that no callback can reach
// the read's frame afterwards.
struct Ops {
    std::vector<pa_operation*> list;
    ~Ops() {
        for (pa_operation* op : list) {
            pa_operation_cancel(op);
            pa_operation_unref(op);
        }
    }
    // Counts a refused operation as finished.
    void add(pa_operation* op, int& left) {
        if (op) {
            list.push_back(op);
        } else {
            --left;
        }
    }
};

struct ClientRead {
    pa_threaded_mainloop* loop = nullptr;
    int left = 3;
    std::map<std::uint32_t, bool> monitorSources;
    struct Stream {
        std::uint32_t pid;
        bool corked;
        std::uint32_t source;
    };
    std::vector<Stream> playback;
    std::vector<Stream> record;
    void finished() {
        --left;
        pa_threaded_mainloop_signal(loop, 0);
    }
};

struct ServerRead {
    pa_threaded_mainloop* loop = nullptr;
    int left = 1;
    std::string defaultSource;
    std::string defaultSink;
    pa_sample_spec spec{};
};

} // namespace

std::optional<Clients> Connection::clients() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    pa_context* context = readyContext();
    if (!context) {
        return std::nullopt;
    }
    ClientRead read;
    read.loop = loop_;
    Ops ops;
    ops.add(pa_context_get_source_info_list(
                context,
                [](pa_context*, const pa_source_info* info, int eol, void* raw) {
                    auto* r = static_cast<ClientRead*>(raw);
                    if (eol) {
                        r->finished();
                    } else if (info) {
                        r->monitorSources[info->index] = info->monitor_of_sink != PA_INVALID_INDEX;
                    }
                },
                &read),
            read.left);
    ops.add(pa_context_get_sink_input_info_list(
                context,
                [](pa_context*, const pa_sink_input_info* info, int eol, void* raw) {
                    auto* r = static_cast<ClientRead*>(raw);
                    if (eol) {
                        r->finished();
                    } else if (info) {
                        r->playback.push_back({pidOf(info->proplist), info->corked != 0, PA_INVALID_INDEX});
                    }
                },
                &read),
            read.left);
    ops.add(pa_context_get_source_output_info_list(
                context,
                [](pa_context*, const pa_source_output_info* info, int eol, void* raw) {
                    auto* r = static_cast<ClientRead*>(raw);
                    if (eol) {
                        r->finished();
                    } else if (info) {
                        r->record.push_back({pidOf(info->proplist), info->corked != 0, info->source});
                    }
                },
                &read),
            read.left);
    if (!waitLocked([&] { return read.left <= 0; })) {
        return std::nullopt;
    }
    Clients out;
    const auto seen = [&](std::uint32_t pid) -> AudioProcessActivity& {
        auto [it, added] = out.activity.try_emplace(pid);
        if (added) {
            out.pids.push_back(pid);
        }
        return it->second;
    };
    for (const ClientRead::Stream& s : read.playback) {
        if (s.pid > 0) {
            seen(s.pid).output = seen(s.pid).output || !s.corked;
        }
    }
    for (const ClientRead::Stream& s : read.record) {
        if (s.pid > 0) {
            const auto source = read.monitorSources.find(s.source);
            const bool monitor = source != read.monitorSources.end() && source->second;
            seen(s.pid).input = seen(s.pid).input || (!s.corked && !monitor);
        }
    }
    return out;
}

namespace {

std::optional<ServerRead> serverInfo(Connection& connection, pa_context* context) {
    ServerRead read;
    read.loop = connection.loop();
    Ops ops;
    ops.add(pa_context_get_server_info(
                context,
                [](pa_context*, const pa_server_info* info, void* raw) {
                    auto* r = static_cast<ServerRead*>(raw);
                    if (info) {
                        r->defaultSource = info->default_source_name ? info->default_source_name : "";
                        r->defaultSink = info->default_sink_name ? info->default_sink_name : "";
                        r->spec = info->sample_spec;
                    }
                    --r->left;
                    pa_threaded_mainloop_signal(r->loop, 0);
                },
                &read),
            read.left);
    if (!connection.waitLocked([&] { return read.left <= 0; })) {
        return std::nullopt;
    }
    return read;
}

} // namespace

std::optional<DefaultInputInfo> Connection::defaultInput() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    pa_context* context = readyContext();
    if (!context) {
        return std::nullopt;
    }
    std::optional<ServerRead> server = serverInfo(*this, context);
    if (!server) {
        return std::nullopt;
    }
    if (server->defaultSource.empty()) {
        return DefaultInputInfo{};
    }
    struct Read {
        pa_threaded_mainloop* loop = nullptr;
        int left = 1;
        DefaultInputInfo info;
    } read;
    read.loop = loop_;
    Ops ops;
    ops.add(pa_context_get_source_info_by_name(
                context, server->defaultSource.c_str(),
                [](pa_context*, const pa_source_info* info, int eol, void* raw) {
                    auto* r = static_cast<Read*>(raw);
                    if (eol) {
                        --r->left;
                        pa_threaded_mainloop_signal(r->loop, 0);
                    } else if (info) {
                        const char* bus = pa_proplist_gets(info->proplist, PA_PROP_DEVICE_BUS);
                        r->info = {info->index + 1, bus && isBluetoothBus(bus)};
                    }
                },
                &read),
            read.left);
    if (!waitLocked([&] { return read.left <= 0; })) {
        return std::nullopt;
    }
    return read.info;
}

std::optional<Sink> Connection::defaultSink() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    pa_context* context = readyContext();
    if (!context) {
        return std::nullopt;
    }
    std::optional<ServerRead> server = serverInfo(*this, context);
    if (!server || server->defaultSink.empty()) {
        return std::nullopt;
    }
    struct Read {
        pa_threaded_mainloop* loop = nullptr;
        int left = 1;
        std::optional<Sink> sink;
    } read;
    read.loop = loop_;
    Ops ops;
    ops.add(pa_context_get_sink_info_by_name(
                context, server->defaultSink.c_str(),
                [](pa_context*, const pa_sink_info* info, int eol, void* raw) {
                    auto* r = static_cast<Read*>(raw);
                    if (eol) {
                        --r->left;
                        pa_threaded_mainloop_signal(r->loop, 0);
                    } else if (info) {
                        r->sink = Sink{info->name ? info->name : "",
                                       info->monitor_source_name ? info->monitor_source_name : "",
                                       info->sample_spec};
                    }
                },
                &read),
            read.left);
    if (!waitLocked([&] { return read.left <= 0; })) {
        return std::nullopt;
    }
    return read.sink;
}

std::optional<std::vector<SinkInput>> Connection::sinkInputs() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    pa_context* context = readyContext();
    if (!context) {
        return std::nullopt;
    }
    struct Read {
        pa_threaded_mainloop* loop = nullptr;
        int left = 1;
        std::vector<SinkInput> inputs;
    } read;
    read.loop = loop_;
    Ops ops;
    ops.add(pa_context_get_sink_input_info_list(
                context,
                [](pa_context*, const pa_sink_input_info* info, int eol, void* raw) {
                    auto* r = static_cast<Read*>(raw);
                    if (eol) {
                        --r->left;
                        pa_threaded_mainloop_signal(r->loop, 0);
                    } else if (info) {
                        r->inputs.push_back({info->index, pidOf(info->proplist), info->sink});
                    }
                },
                &read),
            read.left);
    if (!waitLocked([&] { return read.left <= 0; })) {
        return std::nullopt;
    }
    return read.inputs;
}

std::optional<pa_sample_spec> Connection::serverSpec() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    pa_context* context = readyContext();
    if (!context) {
        return std::nullopt;
    }
    std::optional<ServerRead> server = serverInfo(*this, context);
    if (!server) {
        return std::nullopt;
    }
    return server->spec;
}

std::optional<std::map<std::uint32_t, std::uint32_t>> Connection::sinkMonitors() {
    if (!loop_) {
        return std::nullopt;
    }
    Locked lock(loop_);
    pa_context* context = readyContext();
    if (!context) {
        return std::nullopt;
    }
    struct Read {
        pa_threaded_mainloop* loop = nullptr;
        int left = 1;
        std::map<std::uint32_t, std::uint32_t> monitors;
    } read;
    read.loop = loop_;
    Ops ops;
    ops.add(pa_context_get_sink_info_list(
                context,
                [](pa_context*, const pa_sink_info* info, int eol, void* raw) {
                    auto* r = static_cast<Read*>(raw);
                    if (eol) {
                        --r->left;
                        pa_threaded_mainloop_signal(r->loop, 0);
                    } else if (info) {
                        r->monitors[info->index] = info->monitor_source;
                    }
                },
                &read),
            read.left);
    if (!waitLocked([&] { return read.left <= 0; })) {
        return std::nullopt;
    }
    return read.monitors;
}

} // namespace pulse
} // namespace tandro::platform
