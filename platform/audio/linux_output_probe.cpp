/*
 * Answers yes-or-no questions about the sound server with short-lived, blocking PulseAudio
 * connections. Each question builds a session on the stack, connects, sends its queries and turns
 * the loop on the calling thread until the callbacks have stored an answer. Failure at any stage,
 * a missing library and a timeout included, comes out as false.
 */
#include "platform/audio/output_probe.hpp"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/timeval.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/audio/pulse_library.hpp" // last: it redirects PulseAudio's functions above

namespace tandro::platform {

namespace {

// Covers a whole session, not each step: the timer is set once in the constructor, so connecting
// and all queries share the two seconds.
constexpr pa_usec_t kLimit = 2 * PA_USEC_PER_SEC;

// One connection to the sound server, driven by its own loop on the calling thread.
struct Session {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_time_event* limit = nullptr;
    bool timedOut = false;
    bool answered = false;
    std::optional<std::string> sink;
    bool running = false;

    Session() {
        // Without libpulse no loop: the same answer as a sound server that is not there.
        if (!pulseLibrary().available()) {
            return;
        }
        loop = pa_mainloop_new();
        if (!loop) {
            return;
        }
        context = pa_context_new(pa_mainloop_get_api(loop), "output probe");
        if (!context) {
            return;
        }
        limit = pa_context_rttime_new(
            context, pa_rtclock_now() + kLimit,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
                static_cast<Session*>(self)->timedOut = true;
            },
            this);
    }

    ~Session() {
        // Timer and context both depend on the loop's API, so the loop is freed last.
        if (limit) {
            pa_mainloop_get_api(loop)->time_free(limit);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) {
            pa_mainloop_free(loop);
        }
    }

    // Runs the loop until `done` holds, the limit passes or the connection fails.
    template <class F> bool runUntil(F done) {
        while (!done()) {
            // The iteration blocks until an event comes; the limit timer is such an event, so a
            // silent server cannot hold the caller for good. `done` is tested first, so an answer
            // that arrives in the same turn as the timeout still counts.
            if (timedOut || pa_mainloop_iterate(loop, 1, nullptr) < 0) {
                return false;
            }
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                return false;
            }
        }
        return true;
    }

    bool connect() {
        // Refuses to connect without the timer, as nothing else would end the wait. The flag keeps
        // the client library from launching a server.
        if (!context || !limit || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return false;
        }
        return runUntil([this] { return pa_context_get_state(context) == PA_CONTEXT_READY; });
    }

    // Waits for one introspection answer; false when none came.
    bool await(pa_operation* operation) {
        if (!operation) {
            return false;
        }
        // Clearing this after the request was made loses nothing, since callbacks run only while
        // `runUntil` turns the loop.
        answered = false;
        const bool ok = runUntil([this] { return answered; });
        // After a timeout the request may still be open; cancelling it keeps its callback from
        // running later with a pointer to the caller's locals.
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return ok;
    }
};

// Has no state of its own: each call works on its own session, so calls from several threads do
// not meet.
class LinuxOutputProbe final : public OutputProbe {
public:
    bool outputInUse() override {
        Session s;
        if (!s.loop || !s.connect()) {
            return false;
        }
        const bool gotServer = s.await(pa_context_get_server_info(
            s.context,
            [](pa_context*, const pa_server_info* info, void* self) {
                auto* session = static_cast<Session*>(self);
                // The name is copied, as `info` is valid only during the callback. A null or empty
                // name leaves `sink` unset, which ends in false.
                if (info && info->default_sink_name && *info->default_sink_name) {
                    session->sink = info->default_sink_name;
                }
                session->answered = true;
            },
            &s));
        if (!gotServer || !s.sink) {
            return false;
        }
        // The sink callback comes once per sink, then once more with eol set.
        const bool gotSink = s.await(pa_context_get_sink_info_by_name(
            s.context, s.sink->c_str(),
            [](pa_context*, const pa_sink_info* info, int eol, void* self) {
                auto* session = static_cast<Session*>(self);
                // Nonzero covers both the end of the list and an error (negative). An error also
                // ends the wait, but `running` stays false: a RUNNING sink followed by eol 1 gives
                // true, eol -1 alone gives false.
                if (eol != 0) {
                    session->answered = true;
                    return;
                }
                if (info && info->state == PA_SINK_RUNNING) {
                    session->running = true;
                }
            },
            &s));
        return gotSink && s.running;
    }
};

} // namespace

bool soundServerHasSource() {
    Session s;
    if (!s.loop || !s.connect()) {
        return false;
    }
    bool found = false;
    // The callbacks are plain C functions that cannot capture, so the one user pointer has to
    // carry both the session and the result.
    std::pair<Session*, bool*> context{&s, &found};
    // One callback per source, then one more with eol set; monitors of outputs do not count.
    const bool answered = s.await(pa_context_get_source_info_list(
        s.context,
        [](pa_context*, const pa_source_info* info, int eol, void* self) {
            auto* pair = static_cast<std::pair<Session*, bool*>*>(self);
            if (eol != 0) {
                pair->first->answered = true;
                return;
            }
            if (info && info->monitor_of_sink == PA_INVALID_INDEX) {
                *pair->second = true;
            }
        },
        &context));
    // A source seen before the connection failed or timed out does not count; the list must have
    // been ended by its eol call.
    return answered && found;
}

std::unique_ptr<OutputProbe> makeLinuxOutputProbe() {
    return std::make_unique<LinuxOutputProbe>();
}

} // namespace tandro::platform
