/*
 * Runs the voice conversation as a state machine: `handle` takes one event, updates the phase,
 * session and notice, and returns the effects for the caller to carry out in order. Nothing here
 * touches audio itself. A listen goes from preparing to listening to thinking, then through the
 * reply, after which `afterReply` either opens the next listen or ends the session. Because
 * microphone results arrive later, their events carry a listen id, and a stale id is ignored. The
 * flow also works while not `open`, as with hold and release; audio is then released when the
 * exchange ends.
 */
#include "TandroVoice/speech/voice_flow.hpp"

#include "base/text/trim.hpp"

namespace tandro::voice {

using Phase = VoiceFlow::Phase;

void VoiceFlow::setProblem(std::optional<std::string> text) {
    notice = text ? std::optional(Notice::problem(std::move(*text))) : std::nullopt;
}

void VoiceFlow::setHint(std::optional<std::string> text) {
    notice = text ? std::optional(Notice::hint(std::move(*text))) : std::nullopt;
}

void VoiceFlow::startUser(WallTime now) {
    session.userStarted(now, true);
}

// Takes a new id first, so events still arriving from an earlier listen no longer match. The phase
// stays preparing until `MicOpened` returns with this id.
void VoiceFlow::openListen(Effects& out, std::string carry) {
    ++listenId;
    phase = Phase::preparing;
    out.push_back(Effect::openMic(listenId, std::move(carry)));
}

// Abandons a listen. The effect carries the old id and the increment follows, so a late `Heard` or
// `Pause` for that listen is ignored. Callers set the next phase themselves.
void VoiceFlow::closeListen(Effects& out) {
    out.push_back(Effect::closeMic(listenId, false));
    ++listenId;
}

// Ends a listen whose words are wanted. The id is kept, unlike in `closeListen`, because the
// coming `Heard` must still match it.
void VoiceFlow::finishListen(Effects& out) {
    phase = Phase::thinking;
    sentAtFinish_ = sent;
    out.push_back(Effect::closeMic(listenId, true));
}

// While open, audio is kept for the next listen; otherwise nothing further is expected to use it.
void VoiceFlow::releaseWhenClosed(Effects& out) const {
    if (!open) {
        out.push_back(Effect::releaseAudio());
    }
}

// Stops whatever a hold begun while closed left running, then resets the state so the opened
// conversation starts clean, with a zero sent count and no session.
void VoiceFlow::settleForOpen(Effects& out) {
    switch (phase) {
    case Phase::idle:
        break;
    case Phase::preparing:
    case Phase::listening:
        closeListen(out);
        break;
    case Phase::thinking:
        out.push_back(Effect::stopWaiting());
        break;
    case Phase::speaking:
        out.push_back(Effect::stopSpeaking());
        break;
    }
    phase = Phase::idle;
    open = true;
    muted = false;
    notice.reset();
    sent = 0;
    session.end();
}

void VoiceFlow::afterReply(Effects& out, WallTime now) {
    phase = Phase::idle;
    // A hint does not stop the conversation, but a problem does: it stays on show instead of being
    // cleared by a new listen. A reply that fails while being spoken relies on this, since its
    // notice is set before `replyDone` arrives.
    const bool noProblem = !notice || notice->kind == Notice::Kind::hint;
    // The session is asked last, so `replyFinished` is not called when a problem, a closed flow or
    // mute already rules out listening again.
    if (noProblem && open && !muted && session.replyFinished(handsFree, now)) {
        notice.reset();
        openListen(out);
        return;
    }
    session.end();
    releaseWhenClosed(out);
}

void VoiceFlow::heard(const Event::Heard& event, Effects& out, WallTime now) {
    const std::string said = text::trimWhitespaceAndNewlines(event.said);
    // An echo is never sent as an utterance. Listening resumes if the session still allows it;
    // when muted, the flow just goes idle and keeps its session.
    if (event.echo) {
        phase = Phase::idle;
        if (!open) {
            session.end();
            out.push_back(Effect::releaseAudio());
        } else if (!session.trigger) {
            session.end();
        } else if (muted) {
        } else if (*session.trigger == VoiceSession::Trigger::user) {
            // A listen the user began counts as begun afresh, so the echo does not use up its
            // time.
            startUser(now);
            notice.reset();
            openListen(out);
        } else if (session.active) {
            notice.reset();
            openListen(out);
        }
        return;
    }
    if (said.empty()) {
        phase = Phase::idle;
        session.end();
        notice = Notice::hint(notCaught);
        releaseWhenClosed(out);
        return;
    }
    // The phase stays thinking, now waiting for the reply. Raising `sent` makes a second `Heard`
    // for the same listen fail the check in `handle`.
    session.utteranceSent(now);
    ++sent;
    out.push_back(Effect::send(said));
}

void VoiceFlow::inputChanged(const Event::InputChanged& event, Effects& out) {
    const std::int64_t old = listenId;
    const auto trigger = session.trigger;
    phase = Phase::idle;
    out.push_back(Effect::closeMic(old, false));
    if (muted) {
        return;
    }
    // A resumed listen whose session is no longer active is not reopened on the new input.
    if (trigger == VoiceSession::Trigger::resume && !session.active) {
        releaseWhenClosed(out);
        return;
    }
    // Moves to the next id by hand, as close and open happen together here. `carry` goes to the
    // new listen so what it holds is not lost with the old one.
    listenId = old + 1;
    phase = Phase::preparing;
    out.push_back(Effect::openMic(listenId, event.carry));
}

void VoiceFlow::plain(Event::Plain event, Effects& out, WallTime now) {
    using P = Event::Plain;
    switch (event) {
    case P::open:
        if (!open) {
            settleForOpen(out);
            startUser(now);
            openListen(out);
            notice.reset();
        }
        break;
    // Opens without a microphone or a user session; from then on `Live` events can set the phase
    // directly.
    case P::openLive:
        if (!open) {
            settleForOpen(out);
        }
        break;
    case P::close:
        if (open) {
            open = false;
            session.end();
            notice.reset();
            // Sent in every phase, even with no listen running: the new id also shuts out a result
            // still due from a finished listen. Audio is released last, after the microphone,
            // speech and waiting are stopped.
            closeListen(out);
            phase = Phase::idle;
            out.push_back(Effect::stopSpeaking());
            out.push_back(Effect::stopWaiting());
            out.push_back(Effect::releaseAudio());
        }
        break;
    case P::tapOrb:
    case P::primary:
        // One button, by phase: idle starts a listen and unmutes, listening sends what was said,
        // and thinking or speaking interrupts. A tap while preparing does nothing.
        if (phase == Phase::idle) {
            notice.reset();
            muted = false;
            startUser(now);
            openListen(out);
        } else if (phase == Phase::listening) {
            finishListen(out);
        } else if (phase == Phase::thinking || phase == Phase::speaking) {
            const bool fromThinking = phase == Phase::thinking;
            if (fromThinking) {
                out.push_back(Effect::stopTurn());
                out.push_back(Effect::stopWaiting());
            } else {
                out.push_back(Effect::stopSpeaking());
            }
            // `primary` treats the interrupted reply as finished, so the session decides whether
            // to listen again. `tapOrb` starts a fresh user listen at once unless muted.
            if (event == P::primary) {
                afterReply(out, now);
            } else {
                phase = Phase::idle;
                if (!muted) {
                    startUser(now);
                    openListen(out);
                    notice.reset();
                }
            }
        }
        break;
    case P::release:
        if (phase == Phase::listening) {
            // Released before the microphone opened, so there is nothing to recognise and the
            // listen is dropped, not finished.
            finishListen(out);
        } else if (phase == Phase::preparing) {
            closeListen(out);
            phase = Phase::idle;
            session.end();
            releaseWhenClosed(out);
        }
        break;
    case P::toggleMute:
        if (muted) {
            muted = false;
            // While a reply is in progress just the flag changes, and `afterReply` reads it later.
            if (open && phase == Phase::idle) {
                notice.reset();
                startUser(now);
                openListen(out);
            }
        } else {
            // Muting cancels a listen but lets a reply in progress continue.
            muted = true;
            if (phase == Phase::preparing || phase == Phase::listening) {
                closeListen(out);
                phase = Phase::idle;
            }
        }
        break;
    case P::hold:
        // Ignored during a listen, so a repeated hold does not restart it. Unlike a tap on the
        // orb, it stops waiting for the turn without stopping the turn itself.
        if (phase == Phase::idle || phase == Phase::thinking || phase == Phase::speaking) {
            if (phase == Phase::thinking) {
                out.push_back(Effect::stopWaiting());
            } else if (phase == Phase::speaking) {
                out.push_back(Effect::stopSpeaking());
            }
            phase = Phase::idle;
            notice.reset();
            if (!muted) {
                startUser(now);
                openListen(out);
            }
        }
        break;
    case P::speaking:
        if (phase == Phase::idle || phase == Phase::thinking || phase == Phase::speaking) {
            phase = Phase::speaking;
        }
        break;
    case P::spokeAllSoFar:
        // Speech has caught up with the text, but the reply may go on; `replyDone` is what ends
        // it.
        if (phase == Phase::speaking) {
            phase = Phase::thinking;
        }
        break;
    case P::replyDone:
        if (phase == Phase::thinking || phase == Phase::speaking) {
            afterReply(out, now);
        }
        break;
    }
}

std::vector<VoiceFlow::Effect> VoiceFlow::handle(const Event& event, WallTime now) {
    Effects out;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Event::MicOpened>) {
                // Example: listen 4 is closed, making the id 5, and its `MicOpened` then arrives
                // with 4 and is dropped.
                if (e.id == listenId && phase == Phase::preparing) {
                    phase = Phase::listening;
                }
            } else if constexpr (std::is_same_v<E, Event::MicFailed>) {
                if (e.id == listenId && (phase == Phase::preparing || phase == Phase::listening)) {
                    closeListen(out);
                    phase = Phase::idle;
                    session.end();
                    notice = Notice::problem(e.message);
                    releaseWhenClosed(out);
                }
            } else if constexpr (std::is_same_v<E, Event::Quiet>) {
                if (e.id == listenId && phase == Phase::listening) {
                    closeListen(out);
                    phase = Phase::idle;
                    session.end();
                    // The hint is shown just in an open conversation; otherwise any old notice is
                    // cleared.
                    notice = open ? std::optional(Notice::hint(tapToTalk)) : std::nullopt;
                    releaseWhenClosed(out);
                }
            } else if constexpr (std::is_same_v<E, Event::Pause>) {
                if (e.id == listenId && phase == Phase::listening) {
                    finishListen(out);
                }
            } else if constexpr (std::is_same_v<E, Event::Heard>) {
                // Accepts one result per finished listen. If `sent` was 2 at the finish, the first
                // `Heard` raises it to 3, and a repeat finds 3 against 2 and is dropped.
                if (e.id == listenId && phase == Phase::thinking && sent == sentAtFinish_) {
                    heard(e, out, now);
                }
            } else if constexpr (std::is_same_v<E, Event::InputChanged>) {
                if (phase == Phase::preparing || phase == Phase::listening) {
                    inputChanged(e, out);
                }
            } else if constexpr (std::is_same_v<E, Event::ReplyFailed>) {
                if (phase == Phase::thinking) {
                    notice = Notice::problem(e.message);
                    phase = Phase::idle;
                    session.end();
                    releaseWhenClosed(out);
                } else if (phase == Phase::speaking) {
                    notice = Notice::problem(e.message);
                }
            } else if constexpr (std::is_same_v<E, Event::Interrupted>) {
                if (phase == Phase::preparing || phase == Phase::listening) {
                    closeListen(out);
                    phase = Phase::idle;
                    session.end();
                    if (open) {
                        notice = Notice::problem(e.message);
                    }
                    releaseWhenClosed(out);
                } else if (phase == Phase::speaking) {
                    phase = Phase::idle;
                    session.end();
                    if (open) {
                        notice = Notice::problem(e.message);
                    }
                    out.push_back(Effect::stopSpeaking());
                    // While thinking, no audio is in use, so the branch below keeps the phase and
                    // the reply can still arrive.
                    releaseWhenClosed(out);
                } else if (phase == Phase::thinking) {
                    session.end();
                } else {
                    session.end();
                    releaseWhenClosed(out);
                }
            } else if constexpr (std::is_same_v<E, Event::Live>) {
                // Sets the phase directly, with no effects and no check of the current phase.
                phase = e.phase;
            } else {
                plain(e, out, now);
            }
        },
        event.value);
    return out;
}

} // namespace tandro::voice
