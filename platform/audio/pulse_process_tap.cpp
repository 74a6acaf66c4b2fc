/*
 * Records the playback of chosen programs and hands it out as one mixed stereo float stream.
 * start() connects, opens a record stream for each chosen playback stream and arms a timer; after
 * that the work happens on the loop thread. onRead() appends what arrives to the stream's pending
 * samples, onMix() sums these once per cycle for onCycle, and subscription events add streams that
 * appear and mark those that end. The loop's lock guards the streams, the sink monitors, the timer
 * and running_.
 */
#include "platform/audio/process_tap.hpp"
#include "platform/audio/pulse_connection.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/audio/pulse_library.hpp" // last: it redirects PulseAudio's functions above

namespace tandro::platform {
namespace {

using pulse::Locked;

class PulseTap final : public ProcessTap {
public:
    PulseTap(PulseTapOptions options, ProcessTapRequest request)
        : options_(std::move(options)), request_(std::move(request)),
          chosen_(request_.processes.begin(), request_.processes.end()) {}

    ~PulseTap() override { stop(); }

    // Throws TapError; on failure everything made is undone by the caller's stop().
    void start() {
        pulse::Connection::Events events;
        events.mask = PA_SUBSCRIPTION_MASK_SINK_INPUT;
        events.onEvent = [this](pa_subscription_event_type_t type, std::uint32_t index) {
            onEvent(type, index);
        };
        connection_ = std::make_unique<pulse::Connection>(request_.name, options_.server, std::move(events));
        if (!connection_->waitReady(options_.connectSeconds)) {
            throw TapError(TapError::Kind::noTap, 0, "no sound server");
        }
        const std::optional<pa_sample_spec> server = connection_->serverSpec();
        if (!server) {
            throw TapError(TapError::Kind::noTap, 0, "no sound server");
        }
        // The server converts to this format, so streams of differing rates and channel counts can
        // be added sample by sample. Only the rate is taken from the server's default.
        spec_ = {PA_SAMPLE_FLOAT32LE, server->rate, 2};
        if (!pa_sample_spec_valid(&spec_)) {
            throw TapError(TapError::Kind::badFormat, 0, "unusable sample format");
        }
        format_ = {SampleFormat::float32, static_cast<double>(spec_.rate), 2, true};
        // Called on the thread of start(), before the first cycle. The checks below may still
        // throw after it.
        if (request_.onFormat) {
            request_.onFormat(format_);
        }
        if (!connection_->defaultSink()) {
            throw TapError(TapError::Kind::noOutput, 0, "no default output");
        }
        const std::optional<std::vector<pulse::SinkInput>> inputs = connection_->sinkInputs();
        const std::optional<std::map<std::uint32_t, std::uint32_t>> monitors = connection_->sinkMonitors();
        if (!inputs || !monitors) {
            throw TapError(TapError::Kind::noTap, 0, "the sound server went away");
        }
        // From here the loop must stand still: join() changes streams_, and a read callback could
        // otherwise run before its stream is entered there. When join() throws, the lock is
        // released on the way out, before stop() takes it.
        Locked lock(connection_->loop());
        monitors_ = *monitors;
        for (const pulse::SinkInput& input : *inputs) {
            if (chosen(input.pid)) {
                join(input, true);
            }
        }
        pa_context* context = connection_->readyContext();
        if (!context) {
            throw TapError(TapError::Kind::noTap, 0, "the sound server went away");
        }
        mixer_ = pa_context_rttime_new(context, pa_rtclock_now() + cycleMicros(), &PulseTap::onMix, this);
        // Set last, under the lock, so callbacks that test it find the monitors, streams and timer
        // in place.
        running_ = true;
    }

    AudioFormat format() const override { return format_; }

    void stop() override {
        // The destructor calls this again after an explicit stop(); the null connection makes that
        // a no-op.
        if (!connection_) {
            return;
        }
        {
            // Under the lock nothing of the loop runs: once the streams are gone no cycle can start.
            Locked lock(connection_->loop());
            running_ = false;
            if (mixer_) {
                pa_threaded_mainloop_get_api(connection_->loop())->time_free(mixer_);
                mixer_ = nullptr;
            }
            for (auto& [index, stream] : streams_) {
                // The library may keep its own reference to a stream after the unref, so the
                // callbacks, which carry this object's address, are cleared first.
                pa_stream_set_read_callback(stream.stream, nullptr, nullptr);
                pa_stream_set_state_callback(stream.stream, nullptr, nullptr);
                pa_stream_disconnect(stream.stream);
                pa_stream_unref(stream.stream);
            }
            streams_.clear();
        }
        // Outside the block above, because the lock must be released while the loop still exists
        // and before its thread is ended.
        connection_.reset();
    }

private:
    struct Stream {
        pa_stream* stream = nullptr;
        std::vector<float> pending;
        bool dead = false;
    };

    pa_usec_t cycleMicros() const { return static_cast<pa_usec_t>(options_.cycleSeconds * PA_USEC_PER_SEC); }

    bool chosen(std::uint32_t pid) const {
        // With no programs chosen, everything is taken but what excluded() names, and a stream of
        // unknown pid (0) is taken without asking. With {41} chosen, only 41 is taken and
        // excluded() is not consulted.
        if (chosen_.empty()) {
            return pid == 0 || !request_.excluded || !request_.excluded(pid);
        }
        return chosen_.contains(pid);
    }

    // Under the lock. At start a failure throws; a stream joining later that fails is left out.
    void join(const pulse::SinkInput& input, bool throwing) {
        // An event may name a stream that start() has already joined; a second join would
        // overwrite the entry and lose its record stream.
        if (streams_.contains(input.index)) {
            return;
        }
        pa_context* context = connection_->readyContext();
        const auto monitor = monitors_.find(input.sink);
        pa_stream* stream =
            context ? pa_stream_new(context, request_.name.c_str(), &spec_, nullptr) : nullptr;
        if (!stream) {
            if (throwing) {
                throw TapError(TapError::Kind::noDevice, 0, "no record stream");
            }
            return;
        }
        // Must come before the connect call. It limits the recording to this one playback stream
        // instead of everything the sink plays.
        pa_stream_set_monitor_stream(stream, input.index);
        pa_stream_set_read_callback(stream, &PulseTap::onRead, this);
        const std::string device =
            monitor == monitors_.end() ? std::string() : std::to_string(monitor->second);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        // At 48000 Hz a cycle of 0.01 s is 480 frames of 8 bytes, so fragments of 3840 bytes are
        // asked for; maxlength is left to the server.
        attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(cycleMicros(), &spec_));
        if (pa_stream_connect_record(stream, device.empty() ? nullptr : device.c_str(), &attr,
                                     PA_STREAM_ADJUST_LATENCY) < 0) {
            const int status = pa_context_errno(context);
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_unref(stream);
            if (throwing) {
                throw TapError(TapError::Kind::notConnected, status, pa_strerror(status));
            }
            return;
        }
        streams_[input.index].stream = stream;
    }

    // A playback stream appeared or went (loop thread, under the lock).
    void onEvent(pa_subscription_event_type_t type, std::uint32_t index) {
        if (!running_) {
            return;
        }
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            if (auto it = streams_.find(index); it != streams_.end()) {
                // Not closed here: what was already read is still pending and goes into the next
                // cycle first.
                it->second.dead = true;
            }
            return;
        }
        if (kind != PA_SUBSCRIPTION_EVENT_NEW) {
            return;
        }
        pa_context* context = connection_->readyContext();
        if (!context) {
            return;
        }
        // The sink's monitor may be new too: the stream's sink is asked first, then the stream joins.
        if (pa_operation* op = pa_context_get_sink_input_info(context, index, &PulseTap::onNewInput, this)) {
            pa_operation_unref(op);
        }
    }

    static void onNewInput(pa_context* context, const pa_sink_input_info* info, int eol, void* raw) {
        auto* self = static_cast<PulseTap*>(raw);
        if (eol || !info || !self->running_ || !self->chosen(pulse::pidOf(info->proplist))) {
            return;
        }
        const pulse::SinkInput input{info->index, pulse::pidOf(info->proplist), info->sink};
        if (self->monitors_.contains(input.sink)) {
            self->join(input, false);
            return;
        }
        struct Join {
            PulseTap* tap;
            pulse::SinkInput input;
        };
        if (pa_operation* op = pa_context_get_sink_info_by_index(
                context, input.sink,
                [](pa_context*, const pa_sink_info* sink, int end, void* data) {
                    auto* join = static_cast<Join*>(data);
                    // The closing call, after the sink or on an error, frees the request; join
                    // must not be used after it.
                    if (end) {
                        delete join;
                        return;
                    }
                    if (sink && join->tap->running_) {
                        join->tap->monitors_[sink->index] = sink->monitor_source;
                        join->tap->join(join->input, false);
                    }
                },
                new Join{self, input})) {
            pa_operation_unref(op);
        }
    }

    static void onRead(pa_stream* stream, std::size_t, void* raw) {
        auto* self = static_cast<PulseTap*>(raw);
        Stream* entry = nullptr;
        for (auto& [index, s] : self->streams_) {
            if (s.stream == stream) {
                entry = &s;
            }
        }
        const void* data = nullptr;
        std::size_t bytes = 0;
        // A null pointer with bytes > 0 is a hole and has to be dropped like data; bytes == 0
        // means an empty buffer, which must not be dropped, so the loop ends there.
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 &&
               bytes > 0) {
            if (entry) {
                const std::size_t count = bytes / sizeof(float);
                const std::size_t at = entry->pending.size();
                entry->pending.resize(at + count, 0.0f);
                // A hole (no data) reads as silence.
                if (data) {
                    std::memcpy(entry->pending.data() + at, data, count * sizeof(float));
                }
            }
            pa_stream_drop(stream);
        }
    }

    // Mixes what every stream delivered into one cycle.
    static void onMix(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* raw) {
        auto* self = static_cast<PulseTap*>(raw);
        if (!self->running_) {
            return;
        }
        // The longest stream sets the length: with 960 and 480 samples pending, 960 go out, the
        // last 480 from the first stream alone. An odd count is cut to whole stereo frames; the
        // rest stays pending.
        std::size_t samples = 0;
        for (auto& [index, s] : self->streams_) {
            samples = std::max(samples, s.pending.size());
        }
        samples -= samples % 2;
        if (samples > 0) {
            std::vector<float> mixed(samples, 0.0f);
            for (auto& [index, s] : self->streams_) {
                const std::size_t n = std::min(samples, s.pending.size());
                for (std::size_t i = 0; i < n; ++i) {
                    // Sums are not clamped: 0.8 and 0.7 give 1.5.
                    mixed[i] += s.pending[i];
                }
                s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(n));
            }
            if (self->request_.onCycle) {
                // Runs on the loop thread with its lock held, so a slow handler holds up the reads
                // as well. The bytes are gone after the call.
                self->request_.onCycle(std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(mixed.data()), mixed.size() * sizeof(float)));
            }
        }
        for (auto it = self->streams_.begin(); it != self->streams_.end();) {
            if (it->second.dead && it->second.pending.empty()) {
                pa_stream_set_read_callback(it->second.stream, nullptr, nullptr);
                pa_stream_disconnect(it->second.stream);
                pa_stream_unref(it->second.stream);
                it = self->streams_.erase(it);
            } else {
                ++it;
            }
        }
        if (pa_context* context = self->connection_->readyContext()) {
            // The timer fires once per arming. It counts from now, not from the previous due time,
            // so cycles drift by the time spent here.
            pa_context_rttime_restart(context, event, pa_rtclock_now() + self->cycleMicros());
        } else {
            // The server went away: the streams are gone with it.
            api->time_free(event);
            // Keeps stop() from freeing the event a second time.
            self->mixer_ = nullptr;
        }
    }

    PulseTapOptions options_;
    ProcessTapRequest request_;
    std::set<std::uint32_t> chosen_;
    std::unique_ptr<pulse::Connection> connection_;
    pa_sample_spec spec_{};
    AudioFormat format_;
    std::map<std::uint32_t, std::uint32_t> monitors_;
    // Keyed by the index of the playback stream, not of the record stream.
    std::map<std::uint32_t, Stream> streams_;
    pa_time_event* mixer_ = nullptr;
    bool running_ = false;
};

class PulseTapService final : public ProcessTapService {
public:
    explicit PulseTapService(PulseTapOptions options) : options_(std::move(options)) {}
    std::unique_ptr<ProcessTap> start(ProcessTapRequest request) override {
        auto tap = std::make_unique<PulseTap>(options_, std::move(request));
        // When this throws, tap is destroyed and its destructor undoes what start() had made.
        tap->start();
        return tap;
    }

private:
    PulseTapOptions options_;
};

} // namespace

std::shared_ptr<ProcessTapService> makePulseTapService(PulseTapOptions options) {
    return std::make_shared<PulseTapService>(std::move(options));
}

} // namespace tandro::platform
