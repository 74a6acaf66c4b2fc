/*
 * Runs a live voice session over one replaceable WebSocket line. Line callbacks hop to the main
 * queue and reach received or receiveFailed, which ignore a line that is no longer task_.
 * connectTask and startTask wait on ready_ until handle sees the ready message, the answer timer
 * fires or the session fails; connectTask then sends the state and audio gathered meanwhile. With
 * options_.conversation set, a lost line is detached and the session lives on for another connect;
 * without it the session shuts down. Once shutdown has set ended, send drops what it is given.
 */
#include "TandroVoice/live/live_voice_session.hpp"

#include "TandroVoice/audio/live_audio_io.hpp"
#include "TandroVoice/basics/live_log.hpp"
#include "base/async/sleep.hpp"
#include "core/kit_brand.hpp"

#include <boost/url.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tandro::voice {

using platform::WebSocketMessage;

namespace {

constexpr rt::Duration freshAnswer = std::chrono::seconds(8);
constexpr rt::Duration standbyAnswer = std::chrono::milliseconds(1500);
constexpr rt::Duration metricsEvery = std::chrono::seconds(30);

std::string describe(const std::optional<platform::WebSocketError>& error,
                     const std::optional<std::pair<std::uint16_t, std::string>>& frame) {
    using Code = platform::WebSocketError::Code;
    // An error takes precedence over the close frame. Without an error, a frame with code 1001
    // reads "The line was closed (code 1001)."
    if (!error) {
        return frame ? "The line was closed (code " + std::to_string(frame->first) + ")."
                     : "The line was closed.";
    }
    std::string text;
    switch (error->code) {
    case Code::cancelled:
        text = "The line was cancelled.";
        break;
    case Code::badRequest:
        text = "The line's address or headers were not usable.";
        break;
    case Code::cannotConnect:
        text = "Could not connect to the server.";
        break;
    case Code::tls:
        text = "A secure connection to the server could not be made.";
        break;
    case Code::timedOut:
        text = "The line timed out.";
        break;
    case Code::refused:
        text = "The server refused the line.";
        break;
    case Code::protocol:
        text = "The server broke the protocol.";
        break;
    case Code::messageTooBig:
        text = "A message was too big.";
        break;
    case Code::connectionLost:
        text = "The network connection was lost.";
        break;
    }
    return text;
}

std::string withResume(const std::string& url, const std::string& token) {
    auto parsed = boost::urls::parse_uri_reference(url);
    // An address that does not parse is returned as it is, so the connect goes ahead without the
    // resume token.
    if (!parsed) {
        return url;
    }
    boost::urls::url u(*parsed);
    // Appending through params() percent-encodes the token where needed and keeps the query
    // parameters already present.
    u.params().append({"resume", token});
    return std::string(u.buffer());
}

} // namespace

// MicCheck

std::optional<MicCheck::Verdict> MicCheck::push(float rms) {
    // The verdict comes once, with the block that completes the count; later blocks get none until
    // startAudio installs a new MicCheck.
    if (seen >= blocks) {
        return std::nullopt;
    }
    seen += 1;
    // A NaN level leaves the peak alone, yet its block still counts as seen.
    if (!std::isnan(rms) && rms > peak) {
        peak = rms;
    }
    if (seen < blocks) {
        return std::nullopt;
    }
    // Silent means a peak of exactly 0; the faintest level above it gives Heard with that peak.
    if (peak == 0) {
        return Silent{};
    }
    return Heard{peak};
}

// Errors

LiveVoiceSession::Failure::Failure(Kind kind) : Error(describe(kind)), kind(std::move(kind)) {}

std::string LiveVoiceSession::Failure::describe(const Kind& kind) {
    if (const auto* closed = std::get_if<Closed>(&kind)) {
        return "The live line closed: " + closed->reason;
    }
    if (const auto* rejected = std::get_if<Rejected>(&kind)) {
        if (rejected->status == 401) {
            return "This device isn't signed in.";
        }
        return "The live line refused the connection (" + std::to_string(rejected->status) + ").";
    }
    return "The live line didn't answer.";
}

namespace {
std::string audioFailureText(const std::exception_ptr& underlying) {
    try {
        // An exception_ptr can be looked into only by rethrowing it. A null pointer, or something
        // not derived from std::exception, ends in the general text below.
        if (underlying) {
            std::rethrow_exception(underlying);
        }
    } catch (const std::exception& e) {
        return std::string("The microphone didn't start: ") + e.what();
    } catch (...) {
    }
    return "The microphone didn't start: an unknown error";
}
} // namespace

LiveVoiceSession::AudioFailure::AudioFailure(std::exception_ptr underlying)
    : Error(audioFailureText(underlying)), underlying(std::move(underlying)) {}

// Construction

std::shared_ptr<LiveVoiceSession>
LiveVoiceSession::make(Options options, std::shared_ptr<LiveAudioPort> audio,
                       std::shared_ptr<LivePreroll> preroll,
                       std::shared_ptr<platform::WebSocketConnector> connector) {
    // The session must be owned by a shared_ptr, since connect and start call shared_from_this and
    // the callbacks rely on weak_from_this.
    return std::make_shared<LiveVoiceSession>(std::move(options), std::move(audio), std::move(preroll),
                                              std::move(connector));
}

LiveVoiceSession::LiveVoiceSession(Options options, std::shared_ptr<LiveAudioPort> audio,
                                   std::shared_ptr<LivePreroll> preroll,
                                   std::shared_ptr<platform::WebSocketConnector> connector)
    : echo(options.foundation.echoMemory
               ? options.foundation.echoMemory->verdict(options.foundation.route, rt::clock().wall())
               : LiveEchoMonitor::Verdict::unknown),
      liveness(rt::clock().now()), options_(std::move(options)), audio_(std::move(audio)),
      preroll_(std::move(preroll)), connector_(std::move(connector)) {
    // echo above reads the parameter options, so it has to be initialised before options_ moves
    // from it. The order of declaration in the class decides this, not the order of the
    // initialiser list.
    if (options_.foundation.triggerAt) {
        micHot.emplace(*options_.foundation.triggerAt);
    }
}

LiveVoiceSession::~LiveVoiceSession() {
    // The loops and timers hold the session weakly, so it can be destroyed while they sleep;
    // cancelling here ends them promptly.
    rampTask_.cancel();
    pingTask_.cancel();
    if (pathWatch) {
        pathWatch->cancel();
    }
    if (task_) {
        task_->cancel();
    }
}

bool LiveVoiceSession::fullDuplex() const {
    // Both conditions are needed: an echo verdict of unknown counts as not good, and the session
    // then works with the microphone guard.
    return audio_->voiceProcessing() && echo.verdict == LiveEchoMonitor::Verdict::good;
}

std::string LiveVoiceSession::aecWord() const {
    return fullDuplex() ? "vp" : "guard";
}

void LiveVoiceSession::send(const LiveClientMessage& message) {
    // Without a line the message is lost, not queued. State that must survive an outage is kept in
    // members and sent again by connectTask. lineUp is not tested here, because hello has to go
    // out before the line is ready.
    if (!task_ || ended) {
        return;
    }
    task_->send(WebSocketMessage::text(message.json()));
}

// The line

std::shared_ptr<LiveLine> LiveVoiceSession::openLine(const std::string& url) {
    // The line is created but not started; the caller arms the callbacks first and then calls
    // resume().
    return LiveLine::make(*connector_, LiveLine::request(url, options_.token));
}

void LiveVoiceSession::armReceive(const std::shared_ptr<LiveLine>& line) {
    // Both pointers are weak, so the callbacks stored in the line keep neither it nor the session
    // alive. The line travels with the event so that the handler can tell whether it is still the
    // current one.
    std::weak_ptr<LiveVoiceSession> weak = weak_from_this();
    std::weak_ptr<LiveLine> weakLine = line;
    line->listen({
        .received =
            [weak, weakLine](WebSocketMessage message) {
                rt::mainQueue().post([weak, weakLine, message = std::move(message)] {
                    auto self = weak.lock();
                    auto line = weakLine.lock();
                    if (self && line) {
                        self->received(line, message);
                    }
                });
            },
        .completed =
            [weak, weakLine](const std::optional<platform::WebSocketError>& error) {
                rt::mainQueue().post([weak, weakLine, error] {
                    auto self = weak.lock();
                    auto line = weakLine.lock();
                    if (self && line) {
                        self->receiveFailed(line, error);
                    }
                });
            },
    });
}

void LiveVoiceSession::received(const std::shared_ptr<LiveLine>& line, const WebSocketMessage& message) {
    // Events of a line already replaced may still be waiting in the main queue; comparing the
    // pointer discards them.
    if (task_ != line) {
        return;
    }
    // Binary messages carry voice and text messages carry JSON. A text that does not parse is
    // dropped before handle and so does not refresh liveness.
    if (message.kind == WebSocketMessage::Kind::binary) {
        voice(Bytes(message.data.begin(), message.data.end()));
        return;
    }
    auto parsed = LiveServerMessage::parse(message.data);
    if (!parsed) {
        return;
    }
    handle(*parsed, LiveMessageDetail::parse(message.data));
}

void LiveVoiceSession::receiveFailed(const std::shared_ptr<LiveLine>& line,
                                     const std::optional<platform::WebSocketError>& error) {
    if (task_ != line) {
        return;
    }
    // The server's own words are remembered in closeReason, which takes precedence over the
    // general description when the line is detached.
    const auto frame = line->closeFrame();
    if (frame && !frame->second.empty()) {
        closeReason = frame->second;
    }
    // 101 is the accepted upgrade: a line that closes after it was not refused.
    std::optional<int> status = line->responseStatus();
    if (status && *status == 101) {
        status.reset();
    }
    const std::string description = describe(error, frame);
    const std::string reason = status == 401 ? "This device isn't signed in." : description;
    // The rest depends on the phase. A plain session ends with its line, a waiting connect gets
    // the failure, an ending session closes, and a running conversation is detached.
    if (!options_.conversation) {
        fail(reason);
        return;
    }
    if (ready_) {
        // Cleared before the waiter is failed; connectTask accepts an empty task_ as a sign that
        // its own line broke, and may then fall back from a standby line to a fresh one.
        task_ = nullptr;
        endWait(std::make_exception_ptr(status ? Failure::rejected(*status) : Failure::closed(description)));
        return;
    }
    // Once the server has announced the end, a closed line is the expected finish and must not
    // look like an outage.
    if (endInfo || ended) {
        fail(reason);
        return;
    }
    detach(closeReason ? *closeReason : description);
}

void LiveVoiceSession::endWait(std::exception_ptr error) {
    if (!ready_) {
        return;
    }
    // ready_ is emptied before the waiter is failed, so a connect started in response can store
    // its own wait there.
    auto shot = std::move(*ready_);
    ready_.reset();
    shot.fail(std::move(error));
}

rt::Task<void> LiveVoiceSession::connect(bool resume) {
    // The coroutine receives a strong pointer, which keeps the session alive until the connect has
    // finished.
    return connectTask(shared_from_this(), resume);
}

rt::Task<void> LiveVoiceSession::answerTimer(std::weak_ptr<LiveVoiceSession> weak,
                                             std::shared_ptr<LiveLine> line, rt::Duration wait) {
    const bool slept = co_await rt::sleepFor(wait);
    if (!slept || rt::cancelled()) {
        co_return;
    }
    auto self = weak.lock();
    // The timer acts only if its line is still current and a wait is still pending. Otherwise a
    // late timer would fail the wait of a newer connect.
    if (!self || self->task_ != line || !self->ready_) {
        co_return;
    }
    self->endWait(std::make_exception_ptr(Failure::timeout()));
}

rt::Task<void> LiveVoiceSession::connectTask(std::shared_ptr<LiveVoiceSession> self, bool resume) {
    if (self->ended) {
        throw Failure::closed("ended");
    }
    // An earlier connect still waiting is superseded: nothing else would ever resume it.
    self->endWait(std::make_exception_ptr(Failure::closed("ended")));
    // task_ is emptied before the cancel, so a failure reported by the old line no longer matches
    // and cannot detach the new one.
    if (self->task_) {
        auto old = std::exchange(self->task_, nullptr);
        old->cancel();
    }
    self->lineUp = false;
    std::string url = self->options_.url;
    // A resume without a token, as when the last ready message brought none, uses the plain
    // address.
    if (resume && self->resumeToken) {
        url = withResume(url, *self->resumeToken);
    }
    self->lastURL = url;
    std::shared_ptr<LiveLine> adopted;
    // A standby line can serve only a new conversation, not a resume. The hook is cleared below in
    // either case, so a fresh attempt after a silent standby line cannot adopt again.
    if (!resume && self->options_.foundation.adoptSocket) {
        adopted = self->options_.foundation.adoptSocket();
    }
    self->options_.foundation.adoptSocket = nullptr;
    std::shared_ptr<LiveLine> line = adopted ? adopted : self->openLine(url);
    self->usedStandby = adopted != nullptr;
    self->task_ = line;
    self->armReceive(line);
    // An adopted line is already open; resume() is for a line made here.
    if (!adopted) {
        line->resume();
    }
    // The silence count starts afresh, or time spent without a line would be held against the new
    // one.
    self->liveness = LiveLiveness(rt::clock().now());
    // Hello goes out before the line is ready, since the ready message is the answer being waited
    // for. An adopted line gets it too, because it was opened without this conversation's details.
    self->send(LiveClientMessage::Hello{.client = self->options_.client,
                                        .proactive = self->options_.proactive,
                                        .appVersion = self->options_.appVersion,
                                        .openedBy = self->options_.openedBy,
                                        .conversation = self->options_.conversation,
                                        .micGuard = !self->fullDuplex()});
    if (!resume && self->options_.otherAudio) {
        self->setOtherAudio(*self->options_.otherAudio);
    }
    // An adopted line has 1.5 s to answer and a new one 8 s, so a dead standby line costs little
    // before the fresh attempt.
    auto timer = rt::spawn(rt::mainQueue(), answerTimer(self, line, adopted ? standbyAnswer : freshAnswer));
    rt::OneShot<void> shot;
    // handle resolves this wait on the ready message; endWait fails it on a timeout, a broken
    // line, a newer connect or a shutdown.
    self->ready_ = shot;
    std::exception_ptr failure;
    try {
        co_await shot.wait();
    } catch (...) {
        // The exception is kept and dealt with below, because co_await is not allowed inside a
        // catch handler and the fallback has to await.
        failure = std::current_exception();
    }
    if (failure) {
        timer.cancel();
        // After a timeout task_ is still this line, and after a broken line it is empty; both
        // allow the fallback. A different line there means that a newer connect has taken over and
        // must be left alone.
        if (adopted && !self->ended && (self->task_ == line || !self->task_)) {
            liveError("[live] the standby line didn't answer; connecting fresh:", failure);
            line->cancel();
            self->task_ = nullptr;
            auto fresh = connectTask(self, false);
            co_await std::move(fresh);
            co_return;
        }
        // Clears up only its own line; the session is not shut down here, so after a failed
        // reconnect the caller can try again.
        if (self->task_ == line) {
            self->task_ = nullptr;
            line->cancel();
        }
        std::rethrow_exception(failure);
    }
    // The session can end or change lines between the resolving of the wait and this point, so
    // both are checked again before the line is declared up.
    if (self->ended || self->task_ != line) {
        timer.cancel();
        throw Failure::closed("ended");
    }
    // From here on commands go straight out. What follows brings the server up to date: mute and
    // pause first, then vision and frames, then push-to-talk around the first flush of audio.
    self->lineUp = true;
    self->send(LiveClientMessage::Mute{self->muted_});
    if (self->paused) {
        self->send(LiveClientMessage::Pause{true, self->pauseReason});
    } else if (self->pauseChangedOffLine) {
        // A pause lifted while the line was down leaves paused false, but the server may still
        // hold the earlier pause, so the change is sent explicitly.
        self->send(LiveClientMessage::Pause{false, std::nullopt});
    }
    self->pauseChangedOffLine = false;
    if (self->pendingVision) {
        const auto vision = *self->pendingVision;
        self->pendingVision.reset();
        self->send(LiveClientMessage::Vision{vision.camera, vision.screen});
    }
    // The frames are taken out of the member before sending, so they go out once.
    auto frames = std::exchange(self->pendingFrames, {});
    for (const auto& [header, jpeg] : frames) {
        const Bytes message = LiveWire::frameMessage(header, jpeg);
        if (self->task_) {
            self->task_->send(WebSocketMessage::binary(std::string(message.begin(), message.end())));
        }
    }
    // A press begun and released off line has pushingToTalk false and pttUpPending set; its down
    // still goes first, and the up follows the flush below.
    if (self->pushingToTalk || self->pttUpPending) {
        self->send(LiveClientMessage::Ptt{true, false});
    }
    if (!self->uplink.waiting.empty()) {
        // A block lasts 100 ms, so 12 waiting blocks are logged as 1200 ms. The dropped count is a
        // running total in the uplink, not the loss of this outage alone.
        const auto n = self->uplink.waiting.size();
        std::string note = std::string("[live] line ") + (resume ? "back" : "open") +
                           (self->usedStandby ? " (standby)" : "") + ": sending " + std::to_string(n) +
                           " buffered mic blocks (" + std::to_string(n * 100) + " ms)";
        if (self->uplink.overflow >= 1) {
            note += ", " + std::to_string(self->uplink.overflow) + " dropped past 30 s";
        }
        liveNote(note);
    }
    self->flushUplink();
    // Sent after the flush, so that the release does not overtake the first buffered blocks of the
    // press.
    if (self->pttUpPending) {
        const bool sendIt = *self->pttUpPending;
        self->pttUpPending.reset();
        self->send(LiveClientMessage::Ptt{false, sendIt});
    }
    self->sendSessionMetrics(false);
    self->startKeepAlive();
    // The watch is made after the first successful connect and kept across reconnects. Its
    // callback holds the session weakly because the session owns the watch.
    if (self->options_.foundation.watchNetwork && !self->pathWatch && self->makePathWatch) {
        std::weak_ptr<LiveVoiceSession> weak = self;
        self->pathWatch = self->makePathWatch([weak](LivePathPolicy::Path path) {
            if (auto session = weak.lock()) {
                session->pathChanged(std::move(path));
            }
        });
    }
    timer.cancel();
}

rt::Task<void> LiveVoiceSession::start() {
    return startTask(shared_from_this());
}

rt::Task<void> LiveVoiceSession::startTask(std::shared_ptr<LiveVoiceSession> self) {
    if (self->options_.conversation) {
        // Audio starts before the line is dialled, so what is said during the connect is buffered
        // and sent once the line is ready.
        self->startAudioEarly();
        std::exception_ptr failure;
        try {
            auto connecting = connectTask(self, false);
            co_await std::move(connecting);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A first connect that fails ends the whole session, unlike a later connect(), which
            // just throws.
            self->shutdown();
            std::rethrow_exception(failure);
        }
        co_return;
    }
    if (self->ended) {
        throw Failure::closed("ended");
    }
    auto line = self->openLine(self->options_.url);
    self->task_ = line;
    self->armReceive(line);
    line->resume();
    self->send(LiveClientMessage::Hello{.client = self->options_.client,
                                        .proactive = self->options_.proactive,
                                        .appVersion = self->options_.appVersion,
                                        .openedBy = self->options_.openedBy,
                                        .conversation = std::nullopt,
                                        .micGuard = true});
    if (self->options_.otherAudio) {
        self->setOtherAudio(*self->options_.otherAudio);
    }
    // In a plain session audio waits for the ready message; a server that does not answer within 8
    // s ends the session before the microphone has opened.
    auto timer = rt::spawn(rt::mainQueue(), answerTimer(self, line, freshAnswer));
    rt::OneShot<void> shot;
    self->endWait(std::make_exception_ptr(Failure::closed("ended")));
    self->ready_ = shot;
    std::exception_ptr failure;
    try {
        co_await shot.wait();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // When shutdown itself failed the wait, this is its second run, so its steps must bear
        // repeating.
        self->shutdown();
        timer.cancel();
        std::rethrow_exception(failure);
    }
    try {
        self->startAudio();
    } catch (...) {
        timer.cancel();
        throw;
    }
    self->pingTask_ = rt::spawn(rt::mainQueue(), plainPingLoop(self));
    timer.cancel();
}

rt::Task<void> LiveVoiceSession::plainPingLoop(std::weak_ptr<LiveVoiceSession> weak) {
    while (true) {
        const bool slept = co_await rt::sleepFor(rt::secs(20));
        (void)slept; // cut short: the ping below still goes (nothing goes after a shutdown)
        // The session is locked only for the ping and released before the next sleep. If it is
        // gone, the loop ends through the cancellation in its destructor.
        if (auto self = weak.lock()) {
            self->send(LiveClientMessage::Ping{});
        }
        if (rt::cancelled()) {
            co_return;
        }
    }
}

// Audio start

void LiveVoiceSession::startAudio() {
    ownMicStarted = false;
    awaitingSound = false;
    std::weak_ptr<LiveVoiceSession> weak = weak_from_this();
    // The audio callbacks post to the main queue, as the line's do, so session state is touched
    // there alone. They are set before start() so that the first block already has a receiver.
    audio_->setOnMic([weak](const LiveMicBlock& block) {
        rt::mainQueue().post([weak, block] {
            if (auto self = weak.lock()) {
                self->mic(block);
            }
        });
    });
    audio_->setOnPlayed([weak](std::int64_t id) {
        rt::mainQueue().post([weak, id] {
            if (auto self = weak.lock()) {
                self->played(id);
            }
        });
    });
    audio_->setOnConfigurationChange([weak] {
        rt::mainQueue().post([weak] {
            if (auto self = weak.lock()) {
                self->restartAudio();
            }
        });
    });
    // A new check with each start lets a restarted microphone earn its own verdict.
    micCheck = MicCheck{};
    // May throw; nothing below then runs, and the callers decide whether to retry, wrap the error
    // or end.
    audio_->start();
    // Playback begins at 0.3 of full volume, lowered further by setVolume if a dip is on. The old
    // ramp loop is cancelled first so that two loops do not set the volume together.
    ramp = 0.3f;
    setVolume();
    rampTask_.cancel();
    rampTask_ = rt::spawn(rt::mainQueue(), rampLoop(weak));
}

void LiveVoiceSession::startAudioEarly() {
    std::weak_ptr<LiveVoiceSession> weak = weak_from_this();
    // The preroll gives up the blocks it holds and gets a sink for later ones. Both kinds are
    // posted to the main queue and take the same path through prerollBlock.
    if (preroll_) {
        auto taken = preroll_->handOver([weak](const Bytes& pcm) {
            rt::mainQueue().post([weak, pcm] {
                if (auto self = weak.lock()) {
                    self->prerollBlock(pcm);
                }
            });
        });
        if (taken) {
            for (auto& pcm : *taken) {
                rt::mainQueue().post([weak, pcm = std::move(pcm)] {
                    if (auto self = weak.lock()) {
                        self->prerollBlock(pcm);
                    }
                });
            }
        }
    }
    try {
        startAudio();
        return;
    } catch (const std::exception& error) {
        // A second try makes sense only if the preroll still holds the microphone; otherwise the
        // failure goes to the caller.
        if (!preroll_ || !preroll_->isOpen()) {
            throw;
        }
        liveError("[live] the mic didn't start beside the wake ear; the ear steps aside first:", error);
    }
    // The preroll lets go before the second attempt, and stop() clears whatever the first one had
    // begun. A failure this time is not caught.
    preroll_->stepAside(LivePreroll::Handover::sequential);
    audio_->stop();
    startAudio();
}

void LiveVoiceSession::prerollBlock(Bytes pcm) {
    // Blocks dropped here are not stamped and use no number, so the server sees no gap for them.
    if (ended || paused || muted_) {
        return;
    }
    if (micHot) {
        micHot->delivered(micHot->triggerAt, true);
    }
    // The time given is that of arrival here, not of recording; the leadIn flag tells these blocks
    // from live ones.
    uplink.enqueue({uplink.stamp(std::move(pcm), LiveUplinkFrame::leadIn, rt::clock().now())});
    flushUplink();
}

void LiveVoiceSession::startKeepAlive() {
    // The loop outlives a dropped line and idles while lineUp is false, so a reconnect finds it
    // running and must not start a second.
    if (pingTask_) {
        return;
    }
    pingTask_ = rt::spawn(rt::mainQueue(), keepAliveLoop(weak_from_this()));
}

// Commands

void LiveVoiceSession::setMuted(bool muted) {
    if (muted == muted_) {
        return;
    }
    // The state is stored even when there is no line; connectTask sends it after every ready
    // message.
    muted_ = muted;
    send(LiveClientMessage::Mute{muted});
}

void LiveVoiceSession::clearPlayback() {
    queue.items.clear();
    unplayed.clear();
}

void LiveVoiceSession::resetDip() {
    // Clears the dip state but does not touch the output volume; a caller that goes on playing has
    // to set that itself, as detach does.
    duck.reset();
    duckedAt.reset();
    micGuard = LiveMicGuard{};
}

void LiveVoiceSession::setVolume() {
    // The dip multiplies the ramp instead of replacing it, so a dip during the opening ramp is
    // lower still.
    audio_->setVolume(duck.ducked ? ramp * LiveDuck::gain : ramp);
}

void LiveVoiceSession::pause(LivePauseReason reason) {
    if (ended || paused) {
        return;
    }
    paused = true;
    pauseReason = reason;
    // Remembered so that connectTask can tell the server about a pause that changed while the line
    // was not up.
    if (!lineUp) {
        pauseChangedOffLine = true;
    }
    send(LiveClientMessage::Pause{true, reason});
    // What was still to be played is discarded, so resumeFromPause starts with silence.
    clearPlayback();
    audio_->flush();
    audio_->stop();
    resetDip();
    micLevel = 0;
    liveNote("[live] paused (" + std::string(rawValue(reason)) + "): mic closed");
}

void LiveVoiceSession::resumeFromPause() {
    if (ended || !paused) {
        return;
    }
    try {
        // Audio comes first: if it fails, the session stays paused and the server is not told
        // otherwise.
        startAudio();
    } catch (...) {
        throw AudioFailure(std::current_exception());
    }
    paused = false;
    pauseReason.reset();
    if (!lineUp) {
        pauseChangedOffLine = true;
    }
    send(LiveClientMessage::Pause{false, std::nullopt});
    liveNote("[live] resumed: mic open again");
}

void LiveVoiceSession::restartAudio() {
    if (paused || ended) {
        return;
    }
    // Copied before the flush and restart, so whatever they do to unplayed cannot change what is
    // played again.
    const auto kept = unplayed;
    audio_->flush();
    audio_->stop();
    try {
        startAudio();
    } catch (const std::exception& error) {
        liveError("[live] audio restart failed:", error);
        // With a handler set, the session stays alive and the handler decides; without one the
        // session ends.
        if (onAudioFailed) {
            onAudioFailed(AudioFailure(std::current_exception()));
        } else {
            fail("The microphone stopped.");
        }
        return;
    }
    // Played under the same ids, so the reports of finished playback still match their items.
    for (const auto& [id, pcm] : kept) {
        audio_->play(pcm, id);
    }
}

void LiveVoiceSession::pushToTalk(bool down, bool sendIt) {
    if (ended) {
        return;
    }
    const std::string later = lineUp ? "" : " (sent when the line is up)";
    if (down) {
        // Repeated downs, and ups without a down, are ignored; the server sees changes only.
        if (pushingToTalk) {
            return;
        }
        pushingToTalk = true;
        // A new press cancels a release still waiting for the line. Down, up, down during one
        // outage therefore reaches the server as a single press still held.
        pttUpPending.reset();
        liveNote("[live] push-to-talk down" + later);
        if (lineUp) {
            send(LiveClientMessage::Ptt{true, false});
        }
        return;
    }
    if (!pushingToTalk) {
        return;
    }
    pushingToTalk = false;
    liveNote(std::string("[live] push-to-talk up (") + (sendIt ? "send" : "cancel") + ")" + later);
    if (lineUp) {
        send(LiveClientMessage::Ptt{false, sendIt});
    } else {
        pttUpPending = sendIt;
    }
}

void LiveVoiceSession::listen() {
    // Unlike push-to-talk, a request made while the line is down is dropped and not remembered.
    if (lineUp) {
        send(LiveClientMessage::Listen{});
    }
}

void LiveVoiceSession::setVision(bool camera, bool screen) {
    // One pending value is enough: a later call replaces it, and connectTask sends the latest
    // state.
    if (options_.conversation && !lineUp) {
        pendingVision = Vision{camera, screen};
        return;
    }
    send(LiveClientMessage::Vision{camera, screen});
}

void LiveVoiceSession::sendFrame(const LiveFrameHeader& header, Bytes jpeg) {
    if (ended || jpeg.size() > LiveWire::frameMaxBytes) {
        return;
    }
    if (options_.conversation && !lineUp) {
        pendingFrames.emplace_back(header, std::move(jpeg));
        // Keeps the newest three: a fourth frame pushes out the first.
        if (pendingFrames.size() > 3) {
            pendingFrames.erase(pendingFrames.begin(), pendingFrames.end() - 3);
        }
        return;
    }
    if (task_) {
        const Bytes message = LiveWire::frameMessage(header, jpeg);
        task_->send(WebSocketMessage::binary(std::string(message.begin(), message.end())));
    }
}

void LiveVoiceSession::interrupt() {
    // Local playback is silenced first, without waiting for the server to react.
    clearPlayback();
    audio_->flush();
    send(LiveClientMessage::Interrupt{});
}

void LiveVoiceSession::say(const std::string& text) {
    // Text is trimmed at both ends, so "  hi " is sent as "hi", and blank text is not sent.
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) {
        return;
    }
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    send(LiveClientMessage::Say{text.substr(first, last - first + 1)});
}

void LiveVoiceSession::sendDevice(std::optional<std::string> route, std::optional<MicCheck::Verdict> check) {
    std::optional<std::string> word;
    // No check leaves the word out entirely, which differs from "silent", the result of a finished
    // check.
    if (check) {
        word = std::holds_alternative<MicCheck::Heard>(*check) ? "heard" : "silent";
    }
    send(LiveClientMessage::Device{std::move(route), aecWord(), std::move(word)});
}

void LiveVoiceSession::setOtherAudio(bool on) {
    // lastOtherAudio starts out different from both values if empty, so a first call goes through;
    // later calls need a change.
    if (lastOtherAudio == on) {
        return;
    }
    lastOtherAudio = on;
    send(LiveClientMessage::AudioEnv{on});
}

void LiveVoiceSession::setProactive(bool on) {
    send(LiveClientMessage::Proactive{on});
}

void LiveVoiceSession::tapApproval(const std::string& id, VoiceApprovalTapAction action,
                                   std::optional<ApprovalEdits> edits) {
    std::optional<LiveClientMessage::Edits> wire;
    if (edits) {
        wire = LiveClientMessage::Edits{edits->subject, edits->body};
    }
    send(LiveClientMessage::ApprovalTap{id, std::string(rawValue(action)), std::move(wire)});
}

void LiveVoiceSession::answerBatch(bool approveAll) {
    send(LiveClientMessage::ApprovalBatch{approveAll ? "approve-all" : "one-at-a-time"});
}

void LiveVoiceSession::sendEnd() {
    if (ended) {
        return;
    }
    // The last metrics must precede the end message. The session itself keeps running here until
    // the server or end() finishes it.
    sendSessionMetrics(true);
    send(LiveClientMessage::End{});
}

void LiveVoiceSession::end() {
    if (ended) {
        return;
    }
    // Sent while task_ is still set; after the exchange below send would drop it.
    sendSessionMetrics(true);
    // Cancelling the line fails what is still queued on it, so the line is taken out of the shutdown and
    // closed once "end" (and all before it) has been written, or after endFlushLimit at most.
    if (auto line = std::exchange(task_, nullptr)) {
        // The write's completion and the time limit both call close; the shared flag lets
        // whichever comes first cancel the line, and the other does nothing.
        auto closed = std::make_shared<std::atomic<bool>>(false);
        auto close = [closed](const std::shared_ptr<LiveLine>& open) {
            if (open && !closed->exchange(true)) {
                open->cancel();
            }
        };
        // The write's completion waits in the line's own queue, so it holds the line weakly; the timer
        // holds it until the limit.
        line->send(WebSocketMessage::text(LiveClientMessage(LiveClientMessage::End{}).json()),
                   [close, weak = std::weak_ptr<LiveLine>(line)](bool) { close(weak.lock()); });
        rt::mainQueue().at(rt::after(rt::clock().now(), endFlushLimit), [close, line] { close(line); });
    }
    shutdown();
}

void LiveVoiceSession::close() {
    // Cuts the line at once, with no end message and no last metrics. As with end(), onClosed is
    // not called.
    if (!ended) {
        shutdown();
    }
}

void LiveVoiceSession::flushUplink() {
    if (!task_) {
        return;
    }
    // Blocks carry their stamp only if the server announced support for it. Drop markers need the
    // stamp as well, since the mark is one of its flags.
    const bool stamped = serverCapabilities.contains("stamped-audio");
    const bool markers = stamped && serverCapabilities.contains("drop-markers");
    // A plain session does not set lineUp when it starts, so for it having a line is enough.
    auto frames = uplink.take(options_.conversation ? lineUp : true);
    std::weak_ptr<LiveVoiceSession> weak = weak_from_this();
    for (const auto& frame : frames) {
        const std::int64_t cost = LiveUplink::cost(frame);
        if ((frame.flags & LiveUplinkFrame::dropped) && !markers) {
            // take has already charged this block to the budget; as it is not sent, no completion
            // would ever give the bytes back.
            uplink.written(cost);
            continue;
        }
        const Bytes message = frame.message(stamped);
        std::weak_ptr<LiveLine> line = task_;
        task_->send(WebSocketMessage::binary(std::string(message.begin(), message.end())),
                    [weak, line, cost](bool) {
                        rt::mainQueue().post([weak, line, cost] {
                            auto self = weak.lock();
                            auto sent = line.lock();
                            // A finished write returns its bytes and lets more blocks out, which
                            // keeps the queue draining. A completion from another line is ignored:
                            // detach zeroed the count, so subtracting again would overfill the new
                            // line. A failed write frees its bytes too.
                            if (self && sent && self->task_ == sent) {
                                self->uplink.written(cost);
                                self->flushUplink();
                            }
                        });
                    });
    }
}

void LiveVoiceSession::sendSessionMetrics(bool force) {
    if (!lineUp || !serverCapabilities.contains("metrics")) {
        return;
    }
    const auto now = rt::clock().wall();
    // Called every second by the keep-alive loop, so the 30 s limit sets the pace; force passes
    // over the limit but not over the tests above.
    if (!force && lastMetricsAt && now - *lastMetricsAt < metricsEvery) {
        return;
    }
    lastMetricsAt = now;
    send(LiveClientMessage::SessionMetrics{sessionMetrics()});
}

void LiveVoiceSession::pathChanged(LivePathPolicy::Path path) {
    const auto action = pathPolicy.update(path);
    if (action == LivePathPolicy::Action::offline) {
        liveNote("[live] the network went away; the mic keeps buffering");
        return;
    }
    // While a connect is under way the change is ignored, and that connect succeeds or fails by
    // itself.
    if (action != LivePathPolicy::Action::resumeNow || !options_.conversation || !lineUp || ended) {
        return;
    }
    std::string names;
    for (const auto& name : path.interfaces) {
        names += (names.empty() ? "" : ",") + name;
    }
    liveNote("[live] the network changed (" + names + "); resuming on the new path now");
    // The old line is given up at once instead of waiting for it to fall silent. Starting the new
    // connect is left to the onDropped handler.
    dropLine("the network changed");
}

void LiveVoiceSession::detach(const std::string& reason) {
    // The session is not ended: blocks in uplink.waiting stay for the next connect, while the
    // in-flight count is zeroed because completions of the old line no longer count.
    lineUp = false;
    task_ = nullptr;
    uplink.lineDropped();
    clearPlayback();
    audio_->flush();
    resetDip();
    // With the dip cleared, the volume returns to the plain ramp.
    audio_->setVolume(ramp);
    liveError("[live] line dropped mid-conversation; buffering the mic:", reason);
    if (onDropped) {
        onDropped(reason);
    }
}

void LiveVoiceSession::fail(const std::string& reason) {
    if (ended) {
        return;
    }
    // A waiting connect gets the failure as an exception and handles the cleanup or fallback
    // itself, so onClosed is not called as well.
    if (ready_) {
        endWait(std::make_exception_ptr(Failure::closed(reason)));
        return;
    }
    shutdown();
    if (onClosed) {
        onClosed(reason);
    }
}

void LiveVoiceSession::shutdown() {
    // Set first, so anything called during the teardown already sees an ended session.
    ended = true;
    lineUp = false;
    uplink.clearWaiting();
    pendingFrames.clear();
    pendingVision.reset();
    pushingToTalk = false;
    pttUpPending.reset();
    if (preroll_) {
        preroll_->stepAside(LivePreroll::Handover::ended);
    }
    rampTask_.cancel();
    pingTask_.cancel();
    if (pathWatch) {
        pathWatch->cancel();
        pathWatch.reset();
    }
    uplink.clearWaiting();
    // The microphone and configuration callbacks are removed before the audio stops, so stopping
    // cannot bring in new blocks or a restart.
    audio_->setOnMic(nullptr);
    audio_->setOnConfigurationChange(nullptr);
    clearPlayback();
    if (task_) {
        task_->cancel();
    }
    audio_->stop();
    task_ = nullptr;
    // A connect still waiting for its ready would otherwise never be resumed.
    endWait(std::make_exception_ptr(Failure::closed("ended")));
}

void LiveVoiceSession::dropLine(const std::string& reason) {
    // Nothing to drop in a plain session or after the server has announced the end; the line's own
    // close finishes those.
    if (!options_.conversation || !task_ || endInfo || ended) {
        return;
    }
    // Taken out of task_ before the cancel, so detach runs once, from here, and not again from
    // receiveFailed.
    auto line = std::exchange(task_, nullptr);
    line->cancel();
    detach(reason);
}

// Keep-alive, reports and metrics

rt::Task<void> LiveVoiceSession::keepAliveLoop(std::weak_ptr<LiveVoiceSession> weak) {
    while (!rt::cancelled()) {
        const bool slept = co_await rt::sleepFor(rt::secs(1));
        (void)slept; // a cut-short wait counts as waited; the checks below end the loop
        if (rt::cancelled()) {
            co_return;
        }
        // The strong pointer lives for one pass of the loop, so the session can be destroyed
        // during the sleep.
        auto self = weak.lock();
        if (!self) {
            co_return;
        }
        self->keepAliveTick(rt::clock().now());
    }
}

void LiveVoiceSession::keepAliveTick(rt::Instant now) {
    if (!lineUp || ended) {
        return;
    }
    switch (liveness.tick(now)) {
    case LiveLiveness::Action::dead:
        liveError("[live] nothing from the line for 15 s; taking it as dropped");
        dropLine("no answer from the line");
        break;
    case LiveLiveness::Action::ping:
        send(LiveClientMessage::Ping{});
        break;
    case LiveLiveness::Action::none:
        break;
    }
    // After a dead line this sends nothing, because dropLine has cleared lineUp.
    sendSessionMetrics(false);
}

namespace {
std::string wholeMs(std::optional<double> ms) {
    // Missing, infinite or huge values give "-"; converting a double beyond the 64-bit range would
    // be undefined. Otherwise the fraction is cut off: 812.9 gives "812".
    if (!ms || !std::isfinite(*ms) || std::abs(*ms) >= 9.2e18) {
        return "-";
    }
    return std::to_string(static_cast<std::int64_t>(std::trunc(*ms)));
}
} // namespace

void LiveVoiceSession::report(LiveTurnMetrics::Report r) {
    turnReports.push_back(r);
    // Keeps the latest turnReportsKept reports; the oldest leaves first.
    if (turnReports.size() > static_cast<std::size_t>(turnReportsKept)) {
        turnReports.erase(turnReports.begin());
    }
    if (r.barge) {
        liveNote("[live] barge-in " + std::string(rawValue(*r.barge)) + ": dip " + wholeMs(r.bargeDuckMs) +
                 ", stop " + wholeMs(r.bargeStopMs));
    }
    if (r.speechEndToAnswerMs) {
        std::string note = "[live] turn " + r.turn + ": " + KitBrand::current().Owner() +
                           " stopped → answer audible " + wholeMs(r.speechEndToAnswerMs) + " ms";
        if (r.speechEndToAckMs) {
            note += " (ack " + wholeMs(r.speechEndToAckMs) + " ms)";
        }
        liveNote(note);
    }
    if (serverCapabilities.contains("metrics")) {
        // r is moved away here, so the notes above must read it first.
        send(LiveClientMessage::TurnMetrics{std::move(r)});
    }
}

LiveSessionMetrics LiveVoiceSession::sessionMetrics() const {
    const auto& foundation = options_.foundation;
    auto widen = [](std::optional<float> v) -> std::optional<double> {
        return v ? std::optional<double>(*v) : std::nullopt;
    };
    LiveSessionMetrics m;
    m.micHotMs = micHot ? micHot->micHotMs : std::nullopt;
    if (options_.conversation) {
        m.trigger = std::string(rawValue(options_.conversation->trigger));
    }
    m.standby = usedStandby;
    m.prewarmed = foundation.prewarmed;
    m.coldLaunch = foundation.coldLaunch;
    m.route = foundation.route;
    m.inRate = foundation.inputRate;
    m.agc = foundation.agc;
    // Values measured by LiveAudioIO replace those given in the options; another port, or a value
    // it does not know, leaves the options' figure.
    if (const auto* io = dynamic_cast<const LiveAudioIO*>(audio_.get())) {
        if (auto rate = io->inputRate()) {
            m.inRate = rate;
        }
        if (auto agc = io->agc()) {
            m.agc = agc;
        }
    }
    m.vp = audio_->voiceProcessing();
    m.aec = aecWord();
    m.speechP50Db = widen(levels.percentile(0.5));
    m.speechP90Db = widen(levels.percentile(0.9));
    m.noiseDb = widen(levels.noiseDb);
    m.erleDb = widen(echo.erleDb);
    m.gainDb = gain.gainDb;
    m.spliceGapMs = preroll_ ? preroll_->spliceGapMs() : std::nullopt;
    m.overflowBlocks = uplink.overflow;
    // Blocks to milliseconds: at most 7 waiting gives 700.
    m.sendQueueMaxMs = static_cast<double>(uplink.maxWaiting * 100);
    m.aecSwitches = echo.switches;
    m.bt = foundation.bluetooth;
    return m;
}

// Server messages

namespace {
std::string timingMs(std::optional<double> ms) {
    // Same cutting as wholeMs, but a missing value reads "-1".
    if (!ms || !std::isfinite(*ms) || std::abs(*ms) >= 9.2e18) {
        return "-1";
    }
    return std::to_string(static_cast<std::int64_t>(std::trunc(*ms)));
}
} // namespace

void LiveVoiceSession::handle(const LiveServerMessage& message, const LiveMessageDetail& detail) {
    using M = LiveServerMessage;
    // Every parsed message counts as a sign of life, whatever its kind.
    liveness.heard(rt::clock().now());
    if (detail.turn) {
        currentTurn = detail.turn;
    }
    const auto wall = rt::clock().wall();
    if (const auto* ready = std::get_if<M::Ready>(&message.value)) {
        frameToken = ready->frameToken;
        sessionId = ready->session;
        // Replaced even by nothing, so a token from an earlier ready message is not used again.
        // The limits, in contrast, stay when none are sent.
        resumeToken = detail.resume;
        lastReadyHadConversation = detail.limits.has_value();
        serverCapabilities = std::set<std::string>(detail.capabilities.begin(), detail.capabilities.end());
        if (detail.limits) {
            limits = detail.limits;
        }
        liveNote(std::string("[live] ready") + (detail.resumed ? " (resumed)" : "") + ", session " +
                     ready->session + ", voice:",
                 ready->voice);
        // Resolved after the capabilities are stored, because the resumed connect needs them for
        // the audio format and the metrics.
        if (ready_) {
            auto shot = std::move(*ready_);
            ready_.reset();
            shot.resolve();
        }
    } else if (const auto* user = std::get_if<M::User>(&message.value)) {
        if (user->final) {
            endOfTurnAt = rt::clock().now();
            if (currentTurn) {
                // The turn is timed from the last speech heard, not from the arrival of this
                // message, so recognition and network time count in the answer delay.
                turnMetrics.turnEnded(currentTurn, vad.lastSpeechAt);
            }
        }
    } else if (const auto* assistant = std::get_if<M::Assistant>(&message.value)) {
        turnMetrics.utterance(assistant->id, detail.ack);
    } else if (const auto* mark = std::get_if<M::Mark>(&message.value)) {
        markFromServer(mark->mark);
    } else if (message.is<M::Clear>()) {
        stopForClear();
    } else if (const auto* timing = std::get_if<M::Timing>(&message.value)) {
        const auto& t = timing->timing;
        liveNote("[live] turn timing stop→eot " + timingMs(t.stopToEot) + " eot→text " +
                 timingMs(t.eotToText) + " text→audio " + timingMs(t.textToAudio) + " stop→first audio " +
                 timingMs(t.stopToFirstAudio) + " ms" + (t.ack.value_or(false) ? " (ack)" : ""));
    } else if (const auto* error = std::get_if<M::Error>(&message.value)) {
        liveError(std::string("[live] server") + (error->fatal ? " (fatal)" : "") + ":", error->message);
        if (error->fatal) {
            // During a connect this fails the wait instead of closing, and an adopted line then
            // gives way to a fresh one.
            fail(error->message);
        }
    } else if (const auto* approval = std::get_if<M::Approval>(&message.value)) {
        try {
            const auto decoded = json::decode<VoiceApprovalMessage>(json::Value(approval->message));
            approvals.apply(decoded, wall);
            liveNote("[live] approval " + decoded.id + " " + std::string(rawValue(decoded.phase)) + " (seq " +
                     std::to_string(decoded.seq) + ")");
        } catch (const std::exception&) {
        }
    } else if (const auto* line = std::get_if<M::ApprovalLine>(&message.value)) {
        approvals.applyLine(line->id, line->line);
    } else if (const auto* batch = std::get_if<M::ApprovalBatch>(&message.value)) {
        try {
            approvals.applyBatch(json::decode<VoiceApprovalBatchMessage>(json::Value(batch->message)), wall);
        } catch (const std::exception&) {
        }
    } else if (const auto* ended_ = std::get_if<M::Ended>(&message.value)) {
        // Only recorded: the session ends when the line closes, and until then dropLine leaves the
        // line alone.
        endInfo = ended_->info;
        liveNote("[live] the server ended the conversation (" + std::string(rawValue(ended_->info.reason)) +
                 ", " + std::to_string(ended_->info.turns) + " turns)");
    } else if (message.is<M::SttOpen>()) {
        liveNote("[live] speech to text open");
    } else if (message.is<M::AecGuard>()) {
        const auto before = echo.verdict;
        echo.serverSaysLeaking();
        // The server can report a leak repeatedly; only a changed verdict is acted on.
        if (echo.verdict != before) {
            echoVerdictChanged();
        }
    }
    // The callbacks come last and see the updated state. After a fatal error they may run on a
    // session already shut down.
    if (onMessage) {
        onMessage(message);
    }
    if (onDetailedMessage) {
        onDetailedMessage(message, detail);
    }
}

} // namespace tandro::voice
