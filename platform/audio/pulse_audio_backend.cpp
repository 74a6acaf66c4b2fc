/*
 * Plays and captures voice audio through PulseAudio on one threaded main loop, whose lock guards
 * the streams, the device names and the play state. Construction connects with a time limit;
 * prepare or start then opens both streams corked, and start uncorks them and sets a repeating
 * timer. Captured audio goes from the read callback through the optional voice processor to a
 * serial queue that calls the handler. Scheduled audio waits in a playback line until the player
 * is on and the server has room, and the timer posts completions once their audio has played. A
 * moved or failed stream, or a new default device, closes both streams and tells the caller, who
 * must start again.
 */
#include "base/async/blocking.hpp"
#include "base/async/clock.hpp"
#include "base/async/serial_queue.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/audio/playback_line.hpp"
#include "platform/audio/pulse_connection.hpp"
#include "platform/exception/platform_exception.hpp"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/audio/pulse_library.hpp" // last: it redirects PulseAudio's functions above

namespace tandro::platform {
namespace {

// Each tick tops up the server and looks for finished chunks, so a completion is posted up to
// about 20 ms after its audio has passed.
constexpr pa_usec_t tickMicros = 20000;
// Three ticks long, so one late tick does not by itself empty the server's buffer.
constexpr double playbackTargetSeconds = 0.06;

[[noreturn]] void raise(const char* what, pa_context* context) {
    throw PlatformException("PulseAudio",
                            std::string(what) + ": " +
                                (context ? pa_strerror(pa_context_errno(context)) : "no context"));
}

using pulse::Locked;

// Public methods that touch the streams take the loop's lock themselves, so they must be called
// from outside the loop's thread. The static callbacks run with that lock already held by the
// loop, which is why they call the private methods directly and never the locking ones.
class PulseAudioBackend final : public AudioBackend {
public:
    // A throw from a constructor skips the destructor, so each failure path below frees what
    // exists by then, the context before its loop.
    explicit PulseAudioBackend(PulseAudioOptions options)
        : options_(std::move(options)), delivery_("pulse-audio") {
        rt::assertBlockingAllowed("PulseAudio connect");
        if (std::string why; !pulseLibrary().available(&why)) {
            throw PlatformException("PulseAudio", "the sound server's library is missing: " + why);
        }
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) {
            throw PlatformException("PulseAudio", "no main loop");
        }
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, options_.applicationName.c_str());
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "phone");
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_),
                                                options_.applicationName.c_str(), props);
        pa_proplist_free(props);
        if (!context_) {
            pa_threaded_mainloop_free(loop_);
            throw PlatformException("PulseAudio", "no context");
        }
        // The loop's thread does not run yet, so the context can be set up without the lock. With
        // the callbacks in place before the start, no change of state can be missed.
        pa_context_set_state_callback(context_, &PulseAudioBackend::onContextState, this);
        pa_context_set_subscribe_callback(context_, &PulseAudioBackend::onServerEvent, this);
        if (pa_threaded_mainloop_start(loop_) < 0) {
            pa_context_unref(context_);
            pa_threaded_mainloop_free(loop_);
            throw PlatformException("PulseAudio", "the main loop didn't start");
        }
        pa_threaded_mainloop_lock(loop_);
        std::optional<std::string> failure;
        // A null server name means PulseAudio's own default choice. Without autospawn, a server
        // that is not running is a failure here instead of being launched.
        if (pa_context_connect(context_, options_.server ? options_.server->c_str() : nullptr,
                               PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            failure = pa_strerror(pa_context_errno(context_));
        }
        // A server that takes the connection but never answers must not hold the caller for ever.
        ConnectLimit late{loop_};
        // pa_threaded_mainloop_wait has no time limit of its own, so an event on the same loop
        // sets the flag and signals. With connectSeconds at 5 it fires 5 * 1e6 = 5000000
        // microseconds from now.
        pa_time_event* limit =
            failure ? nullptr
                    : pa_context_rttime_new(
                          context_, pa_rtclock_now() + static_cast<pa_usec_t>(options_.connectSeconds * 1e6),
                          &PulseAudioBackend::onConnectLimit, &late);
        // The wait gives up the lock while it sleeps and wakes on any signal, so the state is read
        // afresh each round. Readiness is tested before the limit: a server that answers just as
        // the time runs out still counts as connected.
        while (!failure) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) {
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                failure = pa_strerror(pa_context_errno(context_));
                break;
            }
            if (late.passed) {
                failure = "no answer within " + std::to_string(options_.connectSeconds) + " s";
                break;
            }
            pa_threaded_mainloop_wait(loop_);
        }
        // Freed while the lock is still held, so the event cannot fire into `late` after this
        // frame has gone.
        if (limit) {
            pa_threaded_mainloop_get_api(loop_)->time_free(limit);
        }
        if (!failure) {
            // Changes to the server's defaults are reported through this subscription and reach
            // onServerEvent. The operation's result is not waited for.
            if (pa_operation* op =
                    pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr)) {
                pa_operation_unref(op);
            }
            readDefaults();
        }
        // Stopping the loop waits for its thread, which needs the lock to finish, so the lock has
        // to go first.
        pa_threaded_mainloop_unlock(loop_);
        if (failure) {
            pa_threaded_mainloop_stop(loop_);
            pa_context_unref(context_);
            pa_threaded_mainloop_free(loop_);
            throw PlatformException("PulseAudio", "no server: " + *failure);
        }
    }

    // The callbacks are removed before the disconnect, because disconnecting changes the context's
    // state and would call back into an object that is going away. The inner block ends the lock
    // before the loop is stopped; after that no loop thread is left, and the context can be
    // released without it.
    ~PulseAudioBackend() override {
        {
            Locked lock(loop_);
            closeStreams();
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
        }
        pa_threaded_mainloop_stop(loop_);
        pa_context_unref(context_);
        pa_threaded_mainloop_free(loop_);
    }

    AudioFormat inputFormat() override {
        Locked lock(loop_);
        // With voice processing on, onRead passes on the processor's output, which is mono at the
        // processor's rate, so that is the format to report. Otherwise it is the source's format
        // as last read, or as openStreams asked for it.
        if (processed_) {
            return {SampleFormat::float32, VoiceProcessor::rate, 1, true};
        }
        return deviceFormat_;
    }

    void setVoiceProcessing(bool on) override {
        if (!on) {
            Locked lock(loop_);
            processed_.reset();
            return;
        }
        {
            Locked lock(loop_);
            if (processed_) {
                return;
            }
        }
        // Built without the lock, so that a slow construction does not hold up the loop's audio
        // callbacks. A missing factory and a factory that returns null end in the same exception,
        // with processed_ unchanged.
        std::unique_ptr<VoiceProcessor> processor =
            options_.makeProcessor ? options_.makeProcessor() : nullptr;
        if (!processor) {
            throw PlatformException("VoiceProcessingUnavailable", "voice processing cannot be had");
        }
        auto processed = std::make_unique<VoiceProcessedInput>(std::move(processor), options_.playbackRate);
        processed->setDelayMs(80);
        Locked lock(loop_);
        processed_ = std::move(processed);
    }

    bool voiceProcessing() const override {
        Locked lock(loop_);
        return processed_ != nullptr;
    }

    std::optional<bool> gainControl() const override {
        Locked lock(loop_);
        // No value means that there is no processor to ask, which is not the same as false.
        if (!processed_) {
            return std::nullopt;
        }
        return processed_->gainControl();
    }

    // Each posted buffer holds its own reference to the handler, so one already queued still goes
    // to the handler it was posted with after a replacement. The frame count is at least 1 (0
    // becomes 1) and takes effect when the streams are next opened.
    void setCaptureHandler(CaptureHandler handler, std::uint32_t frames) override {
        std::lock_guard lock(handlerMutex_);
        capture_ = handler ? std::make_shared<CaptureHandler>(std::move(handler)) : nullptr;
        frames_ = std::max<std::uint32_t>(1, frames);
    }

    // Opens the streams corked and returns without waiting for them; start does the waiting. If
    // either stream exists already, nothing happens.
    void prepare() override {
        Locked lock(loop_);
        if (record_ || playback_) {
            return;
        }
        readDefaults();
        openStreams();
    }

    void start() override {
        Locked lock(loop_);
        if (running_) {
            return;
        }
        if (!record_ || !playback_) {
            readDefaults();
            openStreams();
        }
        // Both streams must be ready before either is uncorked. If one fails, waitReady closes
        // both and throws.
        waitReady(record_);
        waitReady(playback_);
        for (pa_stream* s : {record_, playback_}) {
            if (pa_operation* op = pa_stream_cork(s, 0, nullptr, nullptr)) {
                pa_operation_unref(op);
            }
        }
        // Set only now: while it is false, onStreamState leaves a failing stream to waitReady,
        // which throws, instead of reporting a device change for a start that never succeeded.
        running_ = true;
        // The names this run began with. onServerEvent compares against them, so server events
        // that leave the defaults alone do not disturb the streams.
        startedSink_ = defaultSink_;
        startedSource_ = defaultSource_;
        timer_ =
            pa_context_rttime_new(context_, pa_rtclock_now() + tickMicros, &PulseAudioBackend::onTick, this);
    }

    void stop() override {
        Locked lock(loop_);
        closeStreams();
    }

    void reset() override {
        Locked lock(loop_);
        // Drops streams that were prepared but not started; a running backend is left as it is.
        if (!running_) {
            closeStreams();
        }
    }

    bool running() const override {
        Locked lock(loop_);
        return running_;
    }

    void setConfigurationChangeHandler(std::function<void()> handler) override {
        std::lock_guard lock(handlerMutex_);
        configChanged_ = std::move(handler);
    }

    double playbackRate() const override { return options_.playbackRate; }

    // May come before start: write then does nothing, and the first tick after start sends the
    // audio. closeStreams clears playing_, so after a stop or a device change the player has to be
    // started again.
    void startPlayer() override {
        Locked lock(loop_);
        playing_ = true;
        write();
    }

    void stopPlayer() override {
        Locked lock(loop_);
        playing_ = false;
        line_.discard();
        // The flush throws away what the server has buffered, so the sound ends now and not after
        // the buffer has run out. It is asked for only on a ready stream.
        if (playback_ && pa_stream_get_state(playback_) == PA_STREAM_READY) {
            if (pa_operation* op = pa_stream_flush(playback_, nullptr, nullptr)) {
                pa_operation_unref(op);
            }
        }
    }

    bool playerPlaying() const override {
        Locked lock(loop_);
        return playing_;
    }

    void setPlayerVolume(float volume) override {
        Locked lock(loop_);
        // Applied in write, so audio already handed to the server keeps the old volume.
        volume_ = volume;
    }

    void schedule(std::vector<float> samples, std::function<void()> played) override {
        Locked lock(loop_);
        line_.schedule(std::move(samples), std::move(played));
        write();
    }

private:
    // Under the loop's lock: the default devices and the source's format.
    void readDefaults() {
        struct Query {
            PulseAudioBackend* self;
            bool done = false;
        } query{this};
        pa_operation* op = pa_context_get_server_info(
            context_,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* q = static_cast<Query*>(data);
                if (info) {
                    // A missing name is stored as an empty string, which is passed on as null when
                    // a stream is connected and so leaves the choice of device to the server.
                    q->self->defaultSink_ = info->default_sink_name ? info->default_sink_name : "";
                    q->self->defaultSource_ = info->default_source_name ? info->default_source_name : "";
                }
                q->done = true;
                pa_threaded_mainloop_signal(q->self->loop_, 0);
            },
            &query);
        // The query lives on this stack, so the method must not return while the callback can
        // still come. wait sees to that: it ends when the callback has run or the operation is no
        // longer running.
        wait(op, query.done);
        Query source{this};
        op = pa_context_get_source_info_by_name(
            context_, defaultSource_.empty() ? nullptr : defaultSource_.c_str(),
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                auto* q = static_cast<Query*>(data);
                // The source comes with eol 0, and a further call with a nonzero eol marks the end
                // or an error; only that one ends the wait. If no source comes, deviceFormat_
                // keeps its earlier value. Channels are capped, so a 10-channel source is recorded
                // as 8.
                if (info && eol == 0) {
                    q->self->deviceFormat_ = {SampleFormat::float32,
                                              static_cast<double>(info->sample_spec.rate),
                                              std::min<std::uint32_t>(info->sample_spec.channels, 8), true};
                }
                if (eol != 0) {
                    q->done = true;
                    pa_threaded_mainloop_signal(q->self->loop_, 0);
                }
            },
            &source);
        wait(op, source.done);
    }

    // Other callbacks signal the same loop, so both conditions are tested again after each wake.
    // The operation's state matters because a lost connection cancels it without calling back, and
    // `done` alone would then never turn true. `done` is a reference so that the callback's write
    // is seen here.
    void wait(pa_operation* op, const bool& done) {
        if (!op) {
            return;
        }
        while (!done && pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
            pa_threaded_mainloop_wait(loop_);
        }
        pa_operation_unref(op);
    }

    // Needs the lock held; onStreamState signals on each change of state. On failure both streams
    // are closed before the throw, so a later prepare or start opens new ones.
    void waitReady(pa_stream* s) {
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(s);
            if (state == PA_STREAM_READY) {
                return;
            }
            if (!PA_STREAM_IS_GOOD(state)) {
                closeStreams();
                raise("the stream didn't open", context_);
            }
            pa_threaded_mainloop_wait(loop_);
        }
    }

    pa_stream* newStream(const char* name, const pa_sample_spec& format) {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "phone");
        pa_stream* s = pa_stream_new_with_proplist(context_, name, &format, nullptr, props);
        pa_proplist_free(props);
        if (!s) {
            raise("no stream", context_);
        }
        pa_stream_set_state_callback(s, &PulseAudioBackend::onStreamState, this);
        pa_stream_set_moved_callback(s, &PulseAudioBackend::onMoved, this);
        return s;
    }

    void openStreams() {
        const std::uint32_t channels = std::max<std::uint32_t>(1, deviceFormat_.channels);
        pa_sample_spec in{PA_SAMPLE_FLOAT32LE,
                          static_cast<std::uint32_t>(deviceFormat_.rate > 0 ? deviceFormat_.rate : 48000),
                          static_cast<std::uint8_t>(channels)};
        // Stores the format asked for, to which the server converts the source. onRead cuts its
        // data by these values and divides by the channel count, which is why that is at least 1
        // here.
        deviceFormat_ = {SampleFormat::float32, static_cast<double>(in.rate), channels, true};
        pa_sample_spec out{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(options_.playbackRate), 1};
        // Corked streams carry no audio until start. The two timing flags keep the latency and
        // indexes that advance reads up to date and smooth them between the server's updates.
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                           PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING);
        record_ = newStream("voice capture", in);
        pa_stream_set_read_callback(record_, &PulseAudioBackend::onRead, this);
        std::uint32_t frames;
        {
            std::lock_guard lock(handlerMutex_);
            frames = frames_;
        }
        // For a record stream the last field sets the size of each delivery in bytes: 1024 frames
        // of stereo floats are 1024 * 2 * 4 = 8192. The value -1 leaves a field to the server.
        pa_buffer_attr recordAttr{static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                  static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                  static_cast<std::uint32_t>(frames * channels * sizeof(float))};
        if (pa_stream_connect_record(record_, defaultSource_.empty() ? nullptr : defaultSource_.c_str(),
                                     &recordAttr, flags) < 0) {
            closeStreams();
            raise("capture didn't connect", context_);
        }
        playback_ = newStream("voice playback", out);
        pa_stream_set_write_callback(
            playback_,
            [](pa_stream*, std::size_t, void* self) { static_cast<PulseAudioBackend*>(self)->write(); },
            this);
        // In bytes, with one 4-byte float per mono frame: at 48000 Hz, 0.06 s is 2880 frames or
        // 11520 bytes.
        const auto target = static_cast<std::uint32_t>(playbackTargetSeconds * options_.playbackRate) * 4;
        // A start threshold of one frame: a short last chunk must not wait for more audio to be heard.
        pa_buffer_attr playAttr{static_cast<std::uint32_t>(-1), target, 4, static_cast<std::uint32_t>(-1),
                                static_cast<std::uint32_t>(-1)};
        if (pa_stream_connect_playback(playback_, defaultSink_.empty() ? nullptr : defaultSink_.c_str(),
                                       &playAttr, flags, nullptr, nullptr) < 0) {
            closeStreams();
            raise("playback didn't connect", context_);
        }
    }

    // Under the loop's lock. Called from a stream's own callback, the stream is let go on the loop's next
    // turn instead of from inside that callback.
    void closeStreams(bool deferRelease = false) {
        running_ = false;
        playing_ = false;
        line_.discard();
        // Audio already taken goes away with the stream, so it counts as played, and the next
        // stream's position goes on from there.
        playedFrames_ = line_.taken();
        if (timer_) {
            pa_threaded_mainloop_get_api(loop_)->time_free(timer_);
            timer_ = nullptr;
        }
        for (pa_stream** s : {&record_, &playback_}) {
            if (*s) {
                // Without callbacks, the disconnect below cannot come back as a failed stream and
                // start another close.
                pa_stream_set_state_callback(*s, nullptr, nullptr);
                pa_stream_set_moved_callback(*s, nullptr, nullptr);
                pa_stream_set_read_callback(*s, nullptr, nullptr);
                pa_stream_set_write_callback(*s, nullptr, nullptr);
                pa_stream_disconnect(*s);
                // From here on write and advance see no stream, even if its last reference is
                // released later.
                doomed_.push_back(*s);
                *s = nullptr;
            }
        }
        if (!deferRelease) {
            releaseDoomed();
        } else if (!doomed_.empty()) {
            pa_mainloop_api_once(
                pa_threaded_mainloop_get_api(loop_),
                [](pa_mainloop_api*, void* data) { static_cast<PulseAudioBackend*>(data)->releaseDoomed(); },
                this);
        }
    }

    void releaseDoomed() {
        for (pa_stream* s : doomed_) {
            pa_stream_unref(s);
        }
        doomed_.clear();
    }

    // Under the loop's lock: hands the server what it can take.
    void write() {
        // Called from the tick, from the server's request for data and from the public methods, so
        // it tests for itself whether audio may flow.
        if (!playback_ || !playing_ || !running_ || pa_stream_get_state(playback_) != PA_STREAM_READY) {
            return;
        }
        // Playback is mono, so one float is one frame: 11520 writable bytes are room for 2880
        // frames.
        const std::size_t room = pa_stream_writable_size(playback_) / sizeof(float);
        if (room == 0 || line_.queuedFrames() == 0) {
            return;
        }
        std::vector<float> out = line_.take(room);
        for (float& x : out) {
            x *= volume_;
        }
        // Comes after the volume, so the processor gets the signal at the level at which it is
        // played.
        if (processed_) {
            processed_->render(out);
        }
        // With no free callback given, PulseAudio copies the data, so `out` may go at the end of
        // this method.
        pa_stream_write(playback_, out.data(), out.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    }

    // Under the loop's lock: completions whose audio the play position has passed.
    void advance() {
        if (!playback_) {
            return;
        }
        pa_usec_t latency = 0;
        int negative = 0;
        std::uint64_t buffered = 0;
        // The latency is turned into frames that have been written but not yet heard: 100000
        // microseconds at 48000 Hz are 4800 frames.
        if (pa_stream_get_latency(playback_, &latency, &negative) == 0 && !negative) {
            buffered = static_cast<std::uint64_t>(static_cast<double>(latency) * options_.playbackRate / 1e6);
        }
        // Once the server has read all that was written, the latency it reports stays at the sink's own,
        // which it never takes off while other streams play on the same sink: from then on that part runs
        // down with the clock.
        const pa_timing_info* timing = pa_stream_get_timing_info(playback_);
        // The read index reaching the write index means that the server has nothing of ours left
        // to fetch. Indexes marked corrupt prove nothing, so they count as not drained.
        const bool drained = timing && !timing->read_index_corrupt && !timing->write_index_corrupt &&
                             timing->read_index >= timing->write_index;
        if (!drained) {
            drainedAt_.reset();
        } else {
            const pa_usec_t now = pa_rtclock_now();
            if (!drainedAt_)
                drainedAt_ = std::pair{now, latency};
            // If the latency was 40000 microseconds when the stream was first seen drained, then
            // 15000 later 25000 are left, which at 48000 Hz is 1200 frames. Once the time is up,
            // the rest stays at 0 instead of wrapping round.
            const pa_usec_t gone = now - drainedAt_->first;
            const pa_usec_t left = drainedAt_->second > gone ? drainedAt_->second - gone : 0;
            buffered = static_cast<std::uint64_t>(static_cast<double>(left) * options_.playbackRate / 1e6);
        }
        const std::uint64_t taken = line_.taken();
        // With 48000 frames taken and 4800 still buffered, the position is 43200. The test keeps
        // the unsigned subtraction from wrapping when the latency covers more than was taken.
        const std::uint64_t position = taken > buffered ? taken - buffered : 0;
        // The latency is an estimate and can rise between ticks; the maximum keeps the play
        // position from moving back.
        playedFrames_ = std::max(playedFrames_, position);
        auto done = line_.due(playedFrames_);
        for (auto& played : done) {
            delivery_.post(std::move(played));
        }
    }

    // Called from the streams' own callbacks: the streams go from the loop's next turn, not from inside them.
    void deviceChanged() {
        // One change of device can move both streams and raise a server event as well. The first
        // report clears running_ through closeStreams, so the others stop here and the handler is
        // told once.
        if (!running_) {
            return;
        }
        closeStreams(true);
        delivery_.post([this] {
            std::function<void()> handler;
            {
                // The handler is looked up when the task runs, so the latest one is called. It is
                // copied out and called without the mutex, so it may itself set a new handler.
                std::lock_guard lock(handlerMutex_);
                handler = configChanged_;
            }
            if (handler) {
                handler();
            }
        });
    }

    // The constructor waits under the loop's lock for this signal; the limit lives on its stack till then.
    struct ConnectLimit {
        pa_threaded_mainloop* loop;
        bool passed = false;
    };
    static void onConnectLimit(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
        auto* limit = static_cast<ConnectLimit*>(data);
        limit->passed = true;
        pa_threaded_mainloop_signal(limit->loop, 0);
    }

    static void onContextState(pa_context*, void* self) {
        pa_threaded_mainloop_signal(static_cast<PulseAudioBackend*>(self)->loop_, 0);
    }

    static void onStreamState(pa_stream* s, void* data) {
        auto* self = static_cast<PulseAudioBackend*>(data);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s)) && self->running_) {
            self->deviceChanged();
        }
        pa_threaded_mainloop_signal(self->loop_, 0);
    }

    static void onMoved(pa_stream*, void* self) { static_cast<PulseAudioBackend*>(self)->deviceChanged(); }

    // Runs on the loop's own thread, which must not wait for the loop, so readDefaults cannot be
    // used here; the reply is handled in a callback instead.
    static void onServerEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* data) {
        auto* self = static_cast<PulseAudioBackend*>(data);
        if (!self->running_) {
            return;
        }
        // The default devices may have changed: look again once the event is handled.
        pa_operation* op = pa_context_get_server_info(
            self->context_,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* self = static_cast<PulseAudioBackend*>(data);
                // The streams may have been closed between the question and this reply, so
                // running_ is tested again.
                if (!info || !self->running_) {
                    return;
                }
                const std::string sink = info->default_sink_name ? info->default_sink_name : "";
                const std::string source = info->default_source_name ? info->default_source_name : "";
                if (sink != self->startedSink_ || source != self->startedSource_) {
                    self->defaultSink_ = sink;
                    self->defaultSource_ = source;
                    self->deviceChanged();
                }
            },
            self);
        if (op) {
            // Gives up only this reference; the operation goes on and its callback still comes.
            pa_operation_unref(op);
        }
    }

    static void onTick(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* data) {
        auto* self = static_cast<PulseAudioBackend*>(data);
        self->write();
        self->advance();
        (void)api;
        // Time events fire once, so each tick sets the next. The event must still exist here:
        // neither write nor advance may close the streams, since closeStreams frees it.
        pa_context_rttime_restart(self->context_, event, pa_rtclock_now() + tickMicros);
    }

    static void onRead(pa_stream* s, std::size_t, void* data) {
        auto* self = static_cast<PulseAudioBackend*>(data);
        const rt::Instant at = rt::clock().now();
        const void* bytes = nullptr;
        std::size_t size = 0;
        while (pa_stream_readable_size(s) > 0) {
            // A size of 0 means that nothing is there to read, and then there is nothing to drop.
            if (pa_stream_peek(s, &bytes, &size) < 0 || size == 0) {
                return;
            }
            const std::uint32_t channels = self->deviceFormat_.channels;
            // Cut to whole frames: 4100 bytes in stereo are 1025 floats, of which 1024 are kept. A
            // null pointer with a size marks a gap in the recording; the samples then stay zero,
            // so silence of the same length keeps the timing.
            std::vector<float> samples(size / sizeof(float) / channels * channels, 0.0f);
            if (bytes && !samples.empty()) {
                std::memcpy(samples.data(), bytes, samples.size() * sizeof(float));
            }
            // Dropping gives the server's memory back, so the copy has to come first.
            pa_stream_drop(s);
            AudioBuffer buffer = AudioBuffer::fromFloats(samples, self->deviceFormat_.rate, channels);
            if (self->processed_) {
                buffer = self->processed_->capture(buffer);
            }
            // The processor can return a buffer without frames; the handler is not called for
            // those.
            if (buffer.frames == 0) {
                continue;
            }
            std::shared_ptr<CaptureHandler> handler;
            {
                std::lock_guard lock(self->handlerMutex_);
                handler = self->capture_;
            }
            if (handler) {
                self->delivery_.post([handler, buffer = std::move(buffer), at] { (*handler)(buffer, at); });
            }
        }
    }

    PulseAudioOptions options_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* record_ = nullptr;
    pa_stream* playback_ = nullptr;
    pa_time_event* timer_ = nullptr;
    std::string defaultSink_;
    std::string defaultSource_;
    std::string startedSink_;
    std::string startedSource_;
    AudioFormat deviceFormat_{SampleFormat::float32, 48000, 1, true};
    std::unique_ptr<VoiceProcessedInput> processed_;
    bool running_ = false;
    bool playing_ = false;
    float volume_ = 1;
    PlaybackLine line_;
    std::uint64_t playedFrames_ = 0;
    // When the server was first seen to have read all that was written, and the latency it reported then.
    std::optional<std::pair<pa_usec_t, pa_usec_t>> drainedAt_;
    // Streams already disconnected whose last reference is still held, until releaseDoomed runs.
    std::vector<pa_stream*> doomed_;

    // Guards the two handlers and frames_. It may be taken while the loop's lock is held, so code
    // that holds it must not ask for the loop's lock.
    std::mutex handlerMutex_;
    std::shared_ptr<CaptureHandler> capture_;
    std::uint32_t frames_ = 1024;
    // Read by tasks on delivery_, which is declared after it and so is destroyed before it.
    std::function<void()> configChanged_;

    // Handlers run here, never on the main loop's thread, so they may call back in.
    rt::SerialQueue delivery_;
};

} // namespace

// Blocks until the server answers or the connect limit passes, and throws PlatformException if no
// connection comes about.
std::unique_ptr<AudioBackend> makePulseAudioBackend(PulseAudioOptions options) {
    return std::make_unique<PulseAudioBackend>(std::move(options));
}

} // namespace tandro::platform
