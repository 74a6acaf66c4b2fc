/*
 * Runs a spoken conversation from its start request to its end. start() clears the previous one
 * and spawns openTask, which awaits the connection options, builds and wires a session, replays
 * the queued commands and hands over to connectLoop. Commands are checked against the current
 * phase, passed to the session and, where the phase has to follow, turned into events for apply(),
 * which stores the reducer's answer and tells onChange. Raising the generation retires coroutines
 * still waiting on an earlier opening, because they compare their own copy after an await.
 * Session, queue and phase are shared main-thread state without locks.
 */
#include "TandroVoice/conversation/live_conversation_controller.hpp"

#include "TandroVoice/basics/live_log.hpp"
#include "base/async/sleep.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>

namespace tandro::voice {
namespace {

using P = LiveConversationPhase;
using E = LiveConversationEvent;

rt::Instant now() {
    return rt::clock().now();
}

std::string phaseText(const LiveConversationState& s) {
    return s.phase.name() + (s.muted ? "+muted" : "");
}

} // namespace

// Shared ownership is a precondition for the rest: start() and dropped() call shared_from_this(),
// which throws std::bad_weak_ptr on an object that no shared_ptr owns.
std::shared_ptr<LiveConversationController>
LiveConversationController::make(Dependencies dependencies,
                                 std::shared_ptr<platform::WebSocketConnector> connector,
                                 platform::TracerFactory tracers) {
    return std::make_shared<LiveConversationController>(std::move(dependencies), std::move(connector),
                                                        tracers);
}

LiveConversationController::LiveConversationController(
    Dependencies dependencies, std::shared_ptr<platform::WebSocketConnector> connector,
    const platform::TracerFactory& tracers)
    : deps_(std::move(dependencies)), connector_(std::move(connector)),
      signposter_(tracers(KitBrand::current().id, "voice")) {}

// openTask reads the foundation after connect has answered, so a replacement made during that wait
// still counts for the opening in progress. It must hold a callable, since openTask calls it
// unchecked and an empty std::function throws; prewarm may be empty.
void LiveConversationController::setFoundation(std::function<LiveFoundationOptions(const Start&)> foundation,
                                               std::function<void(LiveTrigger)> prewarm) {
    deps_.foundation = std::move(foundation);
    deps_.prewarm = std::move(prewarm);
}

// Measures to endedAt once that is set, otherwise to the present, so the value grows while the
// conversation runs and then stands still. 90 seconds give 1.5.
double LiveConversationController::minutes() const {
    const auto& from = startedAt();
    if (!from) {
        return 0;
    }
    const rt::Instant to = endedAt() ? *endedAt() : now();
    return rt::toSecs(to - *from) / 60.0;
}

// Without a permission callback the answer is false, and so it is for a permission that is not yet
// decided: only an explicit denial stops a start before it opens a line.
bool LiveConversationController::micDenied() const {
    return deps_.micPermission && deps_.micPermission() == LiveMicPermission::denied;
}

void LiveConversationController::stepPrerollAside() {
    if (preroll_) {
        preroll_->stepAside(LivePreroll::Handover::ended);
    }
}

// The local shared_ptr keeps the session alive through end(), even if something called from there
// clears the property.
void LiveConversationController::dropSession() {
    if (auto current = session.peek()) {
        current->end();
    }
    session = nullptr;
}

// The one way the state changes.
void LiveConversationController::apply(const LiveConversationEvent& event) {
    const LiveConversationState old = state.peek();
    LiveConversationState next = LiveConversation::next(old, event);
    // An event without effect stops here, so it causes no log line, no queue clearing and no
    // onChange call.
    if (next == old) {
        return;
    }
    state = next;
    // Commands queued for a session that will no longer come must not leak into the next
    // conversation, so leaving the open phases empties the queue and releases push-to-talk.
    if (!next.phase.isOpen()) {
        queued_.clear();
        pushingToTalk = false;
    }
    // Logs a change of phase or mute; other changes of the state pass silently. The id prints as
    // "-" when there is no session or it has no id yet, as in giveUp(), which drops the session
    // before applying its event.
    if (!(next.phase == old.phase) || next.muted != old.muted) {
        const auto current = session.peek();
        const std::string id = current && current->sessionId ? *current->sessionId : "-";
        liveNote("[conversation] " + id + " \u00b7 turn " + next.turn.value_or("-") + ": " + phaseText(old) +
                 " \u2192 " + phaseText(next) + " (" + eventName(event) + ")");
    }
    // The time is renewed before the watch starts. With the stamp of an earlier sentence, the
    // watch's first check could already find the three seconds used up and end the hearing at
    // once.
    if (next.phase.is<P::Hearing>() && !old.phase.is<P::Hearing>()) {
        lastHeardAt_ = now();
        watchHearing();
    }
    if (const auto& changed = onChange.peek()) {
        changed(next, event);
    }
}

// Starting, opening and ending

void LiveConversationController::start(Start request, std::shared_ptr<LivePreroll> preroll) {
    // The running conversation wins over a second trigger. Only the preroll that came with the
    // ignored request steps aside; the running one's session and fields stay as they are.
    if (state.peek().phase.isOpen()) {
        liveNote("[conversation] " + std::string(rawValue(request.trigger)) + " ignored: one is already " +
                 state.peek().phase.name());
        if (preroll) {
            preroll->stepAside(LivePreroll::Handover::ended);
        }
        return;
    }
    // Retires the coroutines and session of the previous conversation before the fields are reset,
    // so nothing late from it writes into the new one.
    teardown();
    lastStart = request;
    preroll_ = preroll;
    you = "";
    youFinal = false;
    youQuiet = false;
    assistant = "";
    assistantRemark = false;
    assistantRemarkReason = std::nullopt;
    asides = std::vector<std::string>{};
    spend = std::nullopt;
    turns = 0;
    unsent_.reset();
    endedAt = std::nullopt;
    startedAt = now();
    // Applied after the resets, so an onChange listener sees empty transcripts, zero turns and the
    // new startedAt. It also comes before the permission check, so a denial reaches the reducer as
    // an event of a started conversation.
    apply(E::Start{request.trigger});
    conversationInterval_ =
        signposter_->beginInterval("conversation", platform::Tracer::exclusiveId, rawValue(request.trigger));
    if (micDenied()) {
        stepPrerollAside();
        apply(E::AudioFailed{true});
        return;
    }
    // The task gets the number as it stands now; cancel(), finish() or another teardown() raises
    // it again and thereby tells the task to stop.
    ++generation_;
    rt::spawn(rt::mainQueue(), openTask(shared_from_this(), request, preroll, generation_));
}

void LiveConversationController::teardown() {
    ++generation_;
    serverIsLegacy = false;
    queued_.clear();
    pushingToTalk = false;
    watchTask_.cancel();
    if (session.peek()) {
        dropSession();
    }
    endIntervals();
}

rt::Task<void> LiveConversationController::openTask(std::shared_ptr<LiveConversationController> self,
                                                    Start request, std::shared_ptr<LivePreroll> preroll,
                                                    std::int64_t gen) {
    std::optional<LiveVoiceSession::Options> options;
    std::exception_ptr failure;
    try {
        // Commands can arrive while this wait lasts. The state is open but there is no session, so
        // pushToTalk, setVision and sendFrame put theirs into queued_.
        auto connecting = self->deps_.connect();
        options = co_await std::move(connecting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self->generation_ == gen) {
            liveError("[conversation] no line to open:", failure);
            if (preroll) {
                preroll->stepAside(LivePreroll::Handover::ended);
            }
            self->apply(E::Failed{LiveErrorKind::signIn});
        }
        co_return;
    }
    // The conversation was cancelled, ended or replaced during the wait. The options are discarded
    // before a session or audio device is made from them.
    if (self->generation_ != gen) {
        if (preroll) {
            preroll->stepAside(LivePreroll::Handover::ended);
        }
        co_return;
    }
    options->conversation = LiveHelloConversation{request.trigger, request.onScreen};
    options->foundation = self->deps_.foundation(request);
    // A trigger time set by the foundation takes precedence; the request's own time fills the gap.
    if (!options->foundation.triggerAt) {
        options->foundation.triggerAt = request.at;
    }
    options->openedBy = request.trigger == LiveTrigger::wake ? "wake" : "tap";
    options->otherAudio = request.otherAudio;

    auto audio = self->deps_.makeAudio();
    auto created = LiveVoiceSession::make(std::move(*options), std::move(audio), preroll, self->connector_);
    // The callbacks are in place before the session is given a command, its audio or a line, so no
    // report from those steps is missed.
    self->wire(created);
    self->session = created;
    // The exchange leaves queued_ empty before the first command runs, so each is replayed once,
    // in the order it was given. From here on commands find the session and go to it directly.
    for (auto& command : std::exchange(self->queued_, {})) {
        if (const auto* ptt = std::get_if<Queued::Ptt>(&command.value)) {
            created->pushToTalk(ptt->down, ptt->send);
        } else if (const auto* vision = std::get_if<Queued::Vision>(&command.value)) {
            created->setVision(vision->camera, vision->screen);
        } else if (auto* frame = std::get_if<Queued::Frame>(&command.value)) {
            created->sendFrame(frame->header, std::move(frame->jpeg));
        }
    }
    // A pause given before the session existed lives only in the state, under the connecting
    // phase. It is passed on here in place of starting the audio, so the microphone stays shut
    // until resume().
    const auto& beneath = self->state.peek().underneath;
    if (beneath && beneath->is<P::Paused>()) {
        created->pause(beneath->as<P::Paused>().reason);
    } else {
        std::exception_ptr audioFailure;
        try {
            // The microphone starts before the line is connected, so speech during connecting can
            // be picked up. If it fails, the session is dropped and no connection is tried.
            created->startAudioEarly();
        } catch (...) {
            audioFailure = std::current_exception();
        }
        if (audioFailure) {
            liveError("[conversation] the mic didn't start:", audioFailure);
            self->dropSession();
            self->apply(E::AudioFailed{self->micDenied()});
            co_return;
        }
    }
    auto loop = connectLoop(self, gen, false, now(), true);
    co_await std::move(loop);
}

void LiveConversationController::prewarm(LiveTrigger trigger) {
    if (!state.peek().phase.isOpen() && deps_.prewarm) {
        deps_.prewarm(trigger);
    }
}

// While connecting this is a cancel, which applies Cancel and does not call onEnded. From any
// other open phase it is a full end with reason client. The info is built first, while endedAt is
// still unset, so minutes() counts up to now.
void LiveConversationController::end() {
    const auto& phase = state.peek().phase;
    if (phase.is<P::Connecting>()) {
        cancel();
        return;
    }
    if (!phase.isOpen()) {
        return;
    }
    const LiveEndInfo info{LiveEndReason::client, minutes(), turns.peek()};
    // The session's bounded end: what is queued on the line (metrics and "end" last) is written before the
    // line closes, within its limit; a plain close would fail the writes still waiting behind a slow one.
    if (const auto current = session.peek()) {
        current->end();
    }
    finish(info);
}

void LiveConversationController::cancel() {
    if (!state.peek().phase.is<P::Connecting>()) {
        return;
    }
    // Raised first, so that an openTask still awaiting its options or a connect loop awaiting the
    // line finds itself outdated when it resumes.
    ++generation_;
    dropSession();
    stepPrerollAside();
    apply(E::Cancel{});
    endIntervals();
}

// Shared by end() and by the server's own ending. The generation rises before the reconnect wait
// is fired, so the woken loop leaves without another try; endedAt is set before Ended is applied,
// so listeners already read the final minutes. onEnded comes last, when session and intervals are
// gone.
void LiveConversationController::finish(const LiveEndInfo& info) {
    ++generation_;
    queued_.clear();
    pushingToTalk = false;
    endedAt = now();
    fireReconnectNow();
    stepPrerollAside();
    apply(E::Ended{info});
    if (const auto current = session.peek()) {
        current->close();
        session = nullptr;
    }
    endIntervals();
    if (const auto& ended = onEnded.peek()) {
        ended(info);
    }
}

// May be called repeatedly: each interval is ended only if one is held and is then forgotten.
void LiveConversationController::endIntervals() {
    if (turnInterval_) {
        signposter_->endInterval("turn", turnInterval_->state, turnInterval_->turn);
    }
    turnInterval_.reset();
    if (conversationInterval_) {
        signposter_->endInterval("conversation", *conversationInterval_, "");
        conversationInterval_.reset();
    }
}

// Commands

void LiveConversationController::setMuted(bool on) {
    if (!state.peek().phase.isOpen() || on == state.peek().muted) {
        return;
    }
    if (const auto current = session.peek()) {
        current->setMuted(on);
    }
    liveNote(on ? "[conversation] muted" : "[conversation] unmuted");
    apply(E::Mute{on});
}

void LiveConversationController::pause(LivePauseReason reason) {
    const auto& phase = state.peek().phase;
    const bool allowed = phase.is<P::Connecting>() || phase.is<P::Reconnecting>() || phase.onLine() ||
                         phase.isProblem<LiveProblem::CantHear>();
    if (!allowed) {
        return;
    }
    if (const auto current = session.peek()) {
        current->pause(reason);
    }
    // The limit is in milliseconds: a pauseEndMs of 60000 puts endsAt 60 seconds from now.
    const rt::Instant endsAt = now() + rt::secs(limits.peek().pauseEndMs / 1000.0);
    apply(E::Pause{reason, endsAt});
}

void LiveConversationController::resume() {
    const auto& s = state.peek();
    const auto current = session.peek();
    // Without a session there is no microphone to reopen. Lifting the pause from the state is
    // enough, since openTask looks there to choose between pausing and starting audio.
    if (!current) {
        if (s.underneath && s.underneath->is<P::Paused>()) {
            apply(E::Resume{});
        }
        return;
    }
    if (!s.phase.is<P::Paused>() && !current->paused) {
        return;
    }
    std::exception_ptr failure;
    try {
        current->resumeFromPause();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        apply(E::Resume{});
        return;
    }
    liveError("[conversation] the mic didn't open again after the pause:", failure);
    dropSession();
    apply(E::AudioFailed{micDenied()});
}

void LiveConversationController::fireReconnectNow() {
    if (reconnectNow_) {
        const auto shot = reconnectNow_->shot;
        shot.resolve();
    }
    reconnectNow_.reset();
}

// What a retry means depends on the phase: reconnecting cuts the current wait short, an unheard
// microphone restarts the audio, and a final phase starts over with the last request. A denied
// permission is left alone, as trying again cannot change it.
void LiveConversationController::tryNow() {
    const auto& phase = state.peek().phase;
    if (phase.is<P::Reconnecting>()) {
        fireReconnectNow();
        return;
    }
    if (phase.isProblem<LiveProblem::Denied>()) {
        return;
    }
    if (phase.isProblem<LiveProblem::CantHear>()) {
        if (const auto current = session.peek()) {
            current->restartAudio();
        }
        return;
    }
    if (phase.isFinal() && lastStart.peek()) {
        const Start again = *lastStart.peek();
        start(again, nullptr);
    }
}

void LiveConversationController::pushToTalk(bool down, bool send) {
    // A repeated press or release is dropped, so the session sees strict changes between down and
    // up.
    if (!state.peek().phase.isOpen() || pushingToTalk.peek() == down) {
        return;
    }
    pushingToTalk = down;
    if (const auto current = session.peek()) {
        current->pushToTalk(down, send);
    } else {
        queued_.emplace_back(Queued::Ptt{down, send});
    }
}

// Applies no event itself; the session is asked to listen, and only from the listening or quiet
// phase.
void LiveConversationController::summon() {
    const auto& phase = state.peek().phase;
    if (!phase.is<P::Listening>() && !phase.is<P::Quiet>()) {
        return;
    }
    liveNote("[conversation] summoned while " + phase.name() + ": the follow-up window opens again");
    if (const auto current = session.peek()) {
        current->listen();
    }
}

void LiveConversationController::setVision(bool camera, bool screen) {
    if (!state.peek().phase.isOpen()) {
        return;
    }
    if (const auto current = session.peek()) {
        current->setVision(camera, screen);
    } else {
        queued_.emplace_back(Queued::Vision{camera, screen});
    }
}

void LiveConversationController::sendFrame(const LiveFrameHeader& header, Bytes jpeg) {
    if (!state.peek().phase.isOpen()) {
        return;
    }
    if (const auto current = session.peek()) {
        current->sendFrame(header, std::move(jpeg));
        return;
    }
    queued_.emplace_back(Queued::Frame{header, std::move(jpeg)});
    // Only the newest pictures are worth keeping while the options are awaited, however long that takes.
    const auto isFrame = [](const Queued& q) { return std::holds_alternative<Queued::Frame>(q.value); };
    // The check runs after each insertion, so at most one frame is over: with three kept, a fourth
    // removes the oldest. Push-to-talk and vision commands in between are not counted and keep
    // their places.
    if (static_cast<std::size_t>(std::count_if(queued_.begin(), queued_.end(), isFrame)) > queuedFramesKept) {
        queued_.erase(std::find_if(queued_.begin(), queued_.end(), isFrame));
    }
}

void LiveConversationController::interrupt() {
    const auto& phase = state.peek().phase;
    if (!phase.is<P::Thinking>() && !phase.is<P::Speaking>() && !phase.is<P::Yielding>()) {
        return;
    }
    if (const auto current = session.peek()) {
        current->interrupt();
    }
}

std::optional<std::string> LiveConversationController::takeUnsentForMessage() {
    return unsent_.takeForMessage();
}

void LiveConversationController::dismiss() {
    if (state.peek().phase.isFinal()) {
        apply(E::Dismissed{});
    }
}

// The controller owns the session and the session holds these callbacks, so a strong capture would
// form a cycle and neither would be freed. Each callback locks for the length of its call and does
// nothing once the controller is gone.
void LiveConversationController::wire(const std::shared_ptr<LiveVoiceSession>& created) {
    std::weak_ptr<LiveConversationController> weak = weak_from_this();
    created->onDetailedMessage = [weak](const LiveServerMessage& m, const LiveMessageDetail& d) {
        if (auto self = weak.lock()) {
            self->message(m, d);
        }
    };
    created->onClosed = [weak](const std::string& reason) {
        if (auto self = weak.lock()) {
            self->closed(reason);
        }
    };
    created->onDropped = [weak](const std::string& reason) {
        if (auto self = weak.lock()) {
            self->dropped(reason);
        }
    };
    created->onAudioFailed = [weak](const LiveVoiceSession::AudioFailure& failure) {
        if (auto self = weak.lock()) {
            self->audioFailedMidway(failure);
        }
    };
    created->onMicVerdict = [weak](const MicCheck::Verdict& verdict) {
        if (auto self = weak.lock()) {
            self->micVerdict(verdict);
        }
    };
    created->onMicRecovered = [weak] {
        if (auto self = weak.lock()) {
            self->apply(E::MicHeard{});
        }
    };
    created->onMutedSpeech = [weak] {
        if (auto self = weak.lock()) {
            self->apply(E::MutedSpeech{});
        }
    };
    created->onDip = [weak](bool on) {
        if (auto self = weak.lock()) {
            self->apply(E::Dip{on});
        }
    };
}

} // namespace tandro::voice
