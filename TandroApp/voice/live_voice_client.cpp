/*
 * Runs one voice conversation between an audio device and a socket, and reports it as VoiceEvents
 * to the injected dispatch. start opens the audio, then the socket, then a ticker that enforces
 * the time limits; microphone bytes go up once the server's ready frame has arrived. Socket
 * callbacks carry a generation number, so those of a replaced or closed socket are dropped. A
 * session ends at once through finish, or through wrapUp, which lets queued speech play out after
 * the server's end frame; both set ended_ first, and it is not cleared again.
 */
#include "TandroApp/voice/live_voice_client.hpp"

#include "base/async/clock.hpp"
#include "base/async/executor.hpp"
#include "base/async/sleep.hpp"
#include "base/json/writer.hpp"

namespace tandro {

namespace {

// The limit itself counts as reached: with 200 seconds, a gap of 199 is not enough and a gap of
// 200 is.
bool reachedLimit(WallTime now, WallTime since, double seconds) {
    return now - since >= rt::secs(seconds);
}

} // namespace

void LiveVoiceDeps::mainDeliver(std::function<void()> job) {
    rt::mainQueue().post([job = std::move(job)] { job(); });
}

WallTime LiveVoiceDeps::wallNow() {
    return rt::clock().wall();
}

rt::Task<void> LiveVoiceDeps::monotonicSleep(double seconds) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    (void)slept; // cut short by cancellation: not reported
}

LiveVoiceClient::LiveVoiceClient(LiveVoiceDeps d)
    : d_(std::move(d)), startedAt_(d_.now()), lastHeard_(startedAt_) {}

LiveVoiceClient::~LiveVoiceClient() {
    ticker_.cancel();
}

std::string LiveVoiceClient::quote(const std::string& name) {
    try {
        json::Writer writer(json::EncodeOptions{.sortedKeys = false, .escapeSlashes = true});
        writer.string(name);
        return writer.take();
    } catch (const std::exception&) {
        // A name the writer throws on becomes an empty JSON string, so the mark text around it
        // stays valid JSON.
        return "\"\"";
    }
}

std::string LiveVoiceClient::markText(const std::string& name) {
    return R"({"type":"mark","name":)" + quote(name) + "}";
}

void LiveVoiceClient::dispatch(const VoiceEvent& event) {
    if (d_.dispatch)
        d_.dispatch(event);
}

void LiveVoiceClient::sendBye() {
    if (socket_)
        socket_->send(std::string(byeText));
}

void LiveVoiceClient::start(std::optional<std::string> conversationId) {
    // A handler called from dispatch may drop the last outside reference; keep holds the object
    // until the method returns.
    auto keep = shared_from_this();
    conversationId_ = conversationId;
    const WallTime t = d_.now();
    startedAt_ = t;
    lastHeard_ = t;
    dispatch(VoiceEvent{VoiceEvent::start{t, conversationId}});
    // The start handler may already have ended the session, in which case no microphone or socket
    // is opened.
    if (ended_)
        return;

    // The client owns the audio object, which may keep these callbacks, so a strong pointer here
    // would form a cycle.
    const std::weak_ptr<LiveVoiceClient> weak = weak_from_this();
    // Microphone blocks may arrive on another thread, so they are handed over through deliver. The
    // marks and stopped callbacks call the client directly and so must come on the main thread.
    LiveVoiceDeps::OnFrame onFrame = [weak, deliver = d_.deliver](Bytes data) {
        deliver([weak, data = std::move(data)]() mutable {
            if (auto self = weak.lock())
                self->micFrame(std::move(data));
        });
    };
    LiveVoiceDeps::OnMarks onMarks = [weak](std::vector<std::string> names) {
        if (auto self = weak.lock())
            self->marks(names);
    };
    LiveVoiceDeps::OnStopped onStopped = [weak](std::optional<LiveVoiceAudioError> error) {
        if (auto self = weak.lock())
            self->audioStopped(error);
    };
    try {
        audio_ = d_.startAudio(std::move(onFrame), std::move(onMarks), std::move(onStopped));
    } catch (const LiveVoiceAudioFailure& failure) {
        // There is no audio or socket yet; finish copes with both being empty and still reports
        // ended and calls onClosed.
        finish(failure.error == LiveVoiceAudioError::blocked ? VoiceEndCode::micBlocked
                                                             : VoiceEndCode::micFailed);
        return;
    } catch (const std::exception&) {
        finish(VoiceEndCode::micFailed);
        return;
    }
    if (ended_)
        return;
    connect();
    // connect ends the session when it gets no socket, so ended_ is read again before a ticker is
    // started.
    if (d_.tickEvery && !ended_)
        ticker_ = rt::spawn(rt::mainQueue(), tickLoop(weak, *d_.tickEvery, d_.sleep));
}

// The number g is compared inside the delivered job, not when the socket fires, because the
// connection may be replaced between the two. With g at 1, a text still waiting when closeSocket
// raises generation_ to 2 is dropped.
VoiceSocketEvents LiveVoiceClient::events(std::int64_t g) {
    const std::weak_ptr<LiveVoiceClient> weak = weak_from_this();
    const auto deliver = d_.deliver;
    VoiceSocketEvents events;
    events.open = [weak, g, deliver] {
        deliver([weak, g] {
            if (auto self = weak.lock(); self && self->generation_ == g)
                self->opened_ = true;
        });
    };
    events.text = [weak, g, deliver](std::string text) {
        deliver([weak, g, text = std::move(text)] {
            auto self = weak.lock();
            if (!self || self->generation_ != g || self->ended_)
                return;
            if (auto frame = VoiceFrame::parse(text))
                self->frame(*frame);
        });
    };
    events.binary = [weak, g, deliver](Bytes data) {
        deliver([weak, g, data = std::move(data)]() mutable {
            auto self = weak.lock();
            if (self && self->generation_ == g && !self->ended_ && self->audio_)
                self->audio_->play(std::move(data));
        });
    };
    events.closed = [weak, g, deliver](std::optional<VoiceRefusal> refusal) {
        // closedTask checks the generation and ended_ itself, and takes a strong pointer so that
        // the client outlives its waits.
        deliver([weak, g, refusal] {
            if (auto self = weak.lock())
                rt::spawn(rt::mainQueue(), closedTask(self, g, refusal));
        });
    };
    return events;
}

void LiveVoiceClient::connect() {
    opened_ = false;
    ready_ = false;
    // Starts the connect limit that tick checks. The ready frame clears it; an open socket alone
    // does not.
    connectingSince_ = d_.now();
    // Raised before events is called, so the new callbacks carry the new number and those of the
    // earlier connection stop matching.
    ++generation_;
    socket_ = d_.connect(conversationId_, events(generation_));
    if (!socket_)
        finish(VoiceEndCode::unavailable);
}

void LiveVoiceClient::micFrame(Bytes data) {
    // Blocks that cannot go now are dropped, not kept for later. With the default limit, 96000
    // unsent bytes still let a block through and 96001 do not.
    if (ended_ || !ready_ || !socket_ || socket_->queued() > d_.limits.maxQueuedBytes)
        return;
    socket_->send(std::move(data));
}

// ended_ is not checked here: while wrapUp drains the last speech the socket is still open, and
// marks played in that time are still acknowledged.
void LiveVoiceClient::marks(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (socket_)
            socket_->send(markText(name));
}

void LiveVoiceClient::audioStopped(std::optional<LiveVoiceAudioError> error) {
    auto keep = shared_from_this();
    if (!error) {
        // finish sets ended_ before it stops the audio, so a stop reported back from there sends
        // no second bye.
        if (!ended_) {
            sendBye();
            finish(VoiceEndCode::bye);
        }
        return;
    }
    finish(*error == LiveVoiceAudioError::blocked ? VoiceEndCode::micBlocked : VoiceEndCode::micFailed);
}

void LiveVoiceClient::frame(const VoiceFrame& f) {
    auto keep = shared_from_this();
    std::visit(
        [&](const auto& frame) {
            using F = std::decay_t<decltype(frame)>;
            if constexpr (std::is_same_v<F, VoiceFrame::caption> || std::is_same_v<F, VoiceFrame::state>) {
                // Captions, states, ready and reply put off the idle limit; mark, clear and binary
                // audio do not.
                lastHeard_ = d_.now();
            } else if constexpr (std::is_same_v<F, VoiceFrame::mark>) {
                if (audio_)
                    audio_->mark(frame.name);
            } else if constexpr (std::is_same_v<F, VoiceFrame::ready>) {
                ready_ = true;
                // retried_ stays set, so a later loss still ends the session instead of connecting
                // a third time.
                reconnecting_ = false;
                connectingSince_.reset();
                lastHeard_ = d_.now();
                if (frame.conversationId)
                    conversationId_ = frame.conversationId;
            } else if constexpr (std::is_same_v<F, VoiceFrame::reply>) {
                conversationId_ = frame.conversationId;
                lastHeard_ = d_.now();
                // The first reply that says so fixes the time. With the default 20 seconds,
                // replies at second 100 and second 110 still put the limit at 120.
                if (frame.allowance && frame.allowance->reached && !reachedAt_)
                    reachedAt_ = d_.now();
            } else if constexpr (std::is_same_v<F, VoiceFrame::clear>) {
                if (audio_)
                    audio_->cut();
            }
        },
        f.value);
    // Sent after the fields are updated, so a handler that asks for conversationId() sees the new
    // value.
    dispatch(VoiceEvent{VoiceEvent::frame{f}});
    if (const auto* end = std::get_if<VoiceFrame::end>(&f.value)) {
        // wrapUp sends no ended event of its own, so the server's code and message are reported
        // here.
        dispatch(VoiceEvent{VoiceEvent::ended{d_.now(), end->code, end->message}});
        wrapUp();
    }
}

void LiveVoiceClient::end() {
    if (ended_)
        return;
    auto keep = shared_from_this();
    // The bye has to go before finish, which closes the socket.
    sendBye();
    finish(VoiceEndCode::bye);
}

void LiveVoiceClient::stop() {
    if (ended_)
        return;
    auto keep = shared_from_this();
    // Cut here without waiting for a clear frame from the server, so the speech stops even when
    // the network is slow.
    if (audio_)
        audio_->cut();
    dispatch(VoiceEvent{VoiceEvent::stop{}});
    if (socket_)
        socket_->send(std::string(stopText));
}

// Nothing is sent to the server: the audio object swaps the sound for silence, and dispatch
// reports the change.
void LiveVoiceClient::mute(bool on) {
    if (ended_)
        return;
    auto keep = shared_from_this();
    if (audio_)
        audio_->setMuted(on);
    dispatch(VoiceEvent{VoiceEvent::mute{on}});
}

void LiveVoiceClient::finish(VoiceEndCode code, std::optional<std::string> message) {
    if (ended_)
        return;
    auto keep = shared_from_this();
    // Set before anything below can call back: an audio stop or a handler that reaches end or
    // finish again returns early, so nothing is reported twice from here.
    ended_ = true;
    ticker_.cancel();
    if (auto audio = std::move(audio_)) {
        audio_.reset();
        audio->stop();
    }
    closeSocket();
    dispatch(VoiceEvent{VoiceEvent::ended{d_.now(), code, std::move(message)}});
    d_.onClosed();
}

void LiveVoiceClient::wrapUp() {
    if (ended_)
        return;
    ended_ = true;
    ticker_.cancel();
    std::shared_ptr<LiveVoiceAudio> audio = std::move(audio_);
    audio_.reset();
    // Muted and not stopped, because the last speech still has to play.
    if (audio)
        audio->setMuted(true);
    rt::spawn(rt::mainQueue(), wrapUpTask(shared_from_this(), std::move(audio)));
}

rt::Task<void> LiveVoiceClient::wrapUpTask(std::shared_ptr<LiveVoiceClient> self,
                                           std::shared_ptr<LiveVoiceAudio> audio) {
    if (audio) {
        auto draining = audio->drain(self->d_.limits.drain);
        co_await std::move(draining);
        audio->stop();
    }
    // If the server closed the socket during the drain, closedTask has already emptied socket_ and
    // left the rest to this task, so onClosed still comes from here, after the audio has stopped.
    self->closeSocket();
    self->d_.onClosed();
}

void LiveVoiceClient::closeSocket() {
    std::shared_ptr<VoiceSocket> socket = std::move(socket_);
    socket_.reset();
    // Raised before close, so a closed callback set off by it is out of date and starts no retry.
    ++generation_;
    if (socket)
        socket->close();
}

// Works from a weak pointer so that the loop does not keep the client alive; the strong pointer
// taken for one tick is let go before the next sleep.
rt::Task<void> LiveVoiceClient::tickLoop(std::weak_ptr<LiveVoiceClient> weak, double every,
                                         std::function<rt::Task<void>(double)> sleep) {
    while (true) {
        auto pause = sleep(every);
        co_await std::move(pause);
        if (rt::cancelled())
            co_return;
        auto self = weak.lock();
        if (!self || self->ended_)
            co_return;
        self->tick();
        self.reset();
        // The tick may have ended the session and so cancelled this very task.
        if (rt::cancelled())
            co_return;
    }
}

void LiveVoiceClient::tick() {
    if (ended_)
        return;
    auto keep = shared_from_this();
    const WallTime t = d_.now();
    const LiveVoiceLimits& limits = d_.limits;
    if (connectingSince_ && reachedLimit(t, *connectingSince_, limits.connect)) {
        if (socket_)
            socket_->close();
        // The close above may also be reported by the socket. Whichever closedTask runs first
        // raises the generation, and the other returns at once.
        rt::spawn(rt::mainQueue(), closedTask(keep, generation_, std::nullopt));
        return;
    }
    // The order picks the code when several limits have passed by the same tick: session, then
    // allowance, then idle.
    if (reachedLimit(t, startedAt_, limits.session)) {
        sendBye();
        finish(VoiceEndCode::time);
    } else if (reachedAt_ && reachedLimit(t, *reachedAt_, limits.allowance)) {
        sendBye();
        finish(VoiceEndCode::allowanceUsed);
    } else if (reachedLimit(t, lastHeard_, limits.idle)) {
        sendBye();
        finish(VoiceEndCode::idle);
    }
}

rt::Task<void> LiveVoiceClient::closed(std::int64_t generation, std::optional<VoiceRefusal> refusal) {
    return closedTask(shared_from_this(), generation, std::move(refusal));
}

rt::Task<void> LiveVoiceClient::closedTask(std::shared_ptr<LiveVoiceClient> self, std::int64_t g,
                                           std::optional<VoiceRefusal> refusal) {
    if (g != self->generation_ || !self->socket_)
        co_return;
    ++self->generation_;
    self->socket_.reset();
    self->connectingSince_.reset();
    if (self->ended_)
        co_return;

    // A connection that had reached ready is replaced once per session. Lost at minute 5, it
    // reconnects; lost again at minute 20, it ends as lost, even though the second connection had
    // worked.
    if (self->opened_ && self->ready_) {
        if (self->retried_) {
            self->finish(VoiceEndCode::lost);
            co_return;
        }
        self->retried_ = true;
        self->reconnecting_ = true;
        if (self->audio_)
            self->audio_->cut();
        self->dispatch(VoiceEvent{VoiceEvent::lost{}});
        auto pause = self->d_.sleep(self->d_.limits.reconnect);
        co_await std::move(pause);
        // The session may have ended during the pause, and a socket must not be opened for it
        // then.
        if (!self->ended_)
            self->connect();
        co_return;
    }
    // The replacement connection closed before its ready frame. That is a lost call, and neither
    // the refusal nor check is consulted.
    if (self->reconnecting_) {
        self->finish(VoiceEndCode::lost);
        co_return;
    }
    if (refusal && refusal->code) {
        const std::string& code = *refusal->code;
        self->finish(code == "first_notice"     ? VoiceEndCode::firstNotice
                     : code == "notice"         ? VoiceEndCode::notice
                     : code == "allowance_used" ? VoiceEndCode::allowanceUsed
                                                : VoiceEndCode::unavailable);
        co_return;
    }
    // The first connection closed before it was ready and no refusal code says why, so check is
    // asked. The session can end during that wait, hence the second look at ended_.
    auto asking = self->d_.check();
    const VoiceCheckResult answer = co_await std::move(asking);
    if (self->ended_)
        co_return;
    if (answer.is<VoiceCheckResult::Off>()) {
        self->finish(VoiceEndCode::unavailable);
    } else if (answer.is<VoiceCheckResult::Unknown>()) {
        self->finish(VoiceEndCode::lost);
    } else {
        const VoiceCheck& check = answer.as<VoiceCheckResult::On>().check;
        // Notices rank before the allowance. If the answer explains nothing, a refusal gives
        // unavailable and a plain drop gives lost.
        if (check.firstNotice)
            self->finish(VoiceEndCode::firstNotice);
        else if (check.notice)
            self->finish(VoiceEndCode::notice);
        else if (check.allowance.reached)
            self->finish(VoiceEndCode::allowanceUsed);
        else
            self->finish(refusal ? VoiceEndCode::unavailable : VoiceEndCode::lost);
    }
}

} // namespace tandro
