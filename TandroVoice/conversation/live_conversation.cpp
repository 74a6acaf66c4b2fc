/*
 * Computes the next conversation state from the current one and an event, with no clock or other
 * outside input: times arrive inside the events. `next` dispatches on the event type and passes
 * the longer cases to helpers; an event that does not suit the current phase leaves the state as
 * it was. Two side fields remember phases. `resting` holds what to return to after Hearing, and
 * `underneath` holds the phase covered by a CantHear problem or a pause waiting for the line to
 * connect.
 */
#include "TandroVoice/conversation/live_conversation.hpp"

namespace tandro::voice::LiveConversation {
namespace {

using P = LiveConversationPhase;
using E = LiveConversationEvent;
using S = LiveConversationState;

S cleared() {
    return S{};
}

bool over(const P& phase) {
    return phase.isFinal();
}

bool cantHear(const P& phase) {
    return phase.isProblem<LiveProblem::CantHear>();
}

P plainListening() {
    return P::Listening{};
}

/// The phase a server state stands for, given the phase it would replace; none when it stands for none.
std::optional<P> mapped(LiveServerState server, std::optional<rt::Instant> until, const P& current) {
    switch (server) {
    case LiveServerState::connecting:
        return std::nullopt;
    case LiveServerState::listening:
        return P::Listening{until};
    case LiveServerState::thinking:
        return P::Thinking{};
    case LiveServerState::speaking:
        // A repeated speaking report must not undo a dip, so Yielding stays until the Dip event
        // ends it.
        return current.is<P::Yielding>() ? P(P::Yielding{}) : P(P::Speaking{});
    case LiveServerState::quiet:
        return P::Quiet{until};
    case LiveServerState::paused:
        if (current.is<P::Paused>()) {
            return P::Paused{current.as<P::Paused>().reason, until};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// A report without a turn keeps the last known one.
void takeTurn(S& s, const std::optional<std::string>& turn) {
    if (turn) {
        s.turn = turn;
    }
}

// Applies a server report according to what the phase allows. A time left is turned into an
// instant: 1500 ms gives `now` plus 1.5 s.
S server(S s, const E::Server& e) {
    std::optional<rt::Instant> until;
    if (e.ms) {
        until = e.now + rt::secs(*e.ms / 1000.0);
    }
    if (cantHear(s.phase)) {
        if (!s.underneath) {
            return s;
        }
        auto m = mapped(e.state, until, *s.underneath);
        if (!m) {
            return s;
        }
        // The problem stays in front while the phase beneath follows the server, so MicHeard
        // returns to the current phase and not to the one from before the silence.
        s.underneath = *m;
        takeTurn(s, e.turn);
        return s;
    }
    // While paused, a paused report renews the end time and keeps the reason; other reports cannot
    // end the pause.
    if (s.phase.is<P::Paused>()) {
        if (e.state == LiveServerState::paused) {
            s.phase = P::Paused{s.phase.as<P::Paused>().reason, until};
        }
        return s;
    }
    if (!s.phase.onLine()) {
        return s;
    }
    auto m = mapped(e.state, until, s.phase);
    if (!m) {
        return s;
    }
    if (s.phase.is<P::Hearing>() &&
        (e.state == LiveServerState::listening || e.state == LiveServerState::quiet)) {
        // The person is still being heard, so a listening or quiet report changes where Unheard
        // will lead and leaves Hearing in place. Thinking and speaking replace it at once.
        s.resting = *m;
    } else {
        s.phase = *m;
        s.resting.reset();
    }
    takeTurn(s, e.turn);
    return s;
}

S pause(S s, const E::Pause& e) {
    if (s.phase.is<P::Connecting>() || s.phase.is<P::Reconnecting>()) {
        // There is no line to pause yet, so the pause is kept until `ready` puts it in place.
        s.underneath = P::Paused{e.reason, e.endsAt};
    } else if (s.phase.is<P::Paused>()) {
        // A new pause without an end time keeps the earlier end but takes the new reason.
        s.phase = P::Paused{e.reason, e.endsAt ? e.endsAt : s.phase.as<P::Paused>().endsAt};
    } else if (s.phase.onLine() || cantHear(s.phase)) {
        s.phase = P::Paused{e.reason, e.endsAt};
        s.underneath.reset();
        s.resting.reset();
    }
    return s;
}

/// A problem that ends the conversation.
S toProblem(S s, LiveProblem problem) {
    // A phase that is already final keeps its first outcome, so a later failure cannot overwrite
    // it.
    if (s.phase.is<P::Idle>() || over(s.phase)) {
        return s;
    }
    s.phase = P::Problem{std::move(problem)};
    s.underneath.reset();
    s.resting.reset();
    s.muted = false;
    return s;
}

// Brings the line up. A pause stored while connecting takes effect now; otherwise the conversation
// starts out listening.
S ready(S s) {
    const bool pausedBeneath = s.underneath && s.underneath->is<P::Paused>();
    if (s.phase.is<P::Connecting>()) {
        if (pausedBeneath) {
            s.phase = *s.underneath;
            s.underneath.reset();
        } else {
            s.phase = plainListening();
        }
        s.resting.reset();
    } else if (s.phase.is<P::Reconnecting>()) {
        // The stored phase has to be copied out before `underneath` is reset.
        s.phase = pausedBeneath ? *s.underneath : plainListening();
        s.underneath.reset();
        s.resting.reset();
    } else if (cantHear(s.phase)) {
        // A connected line does not prove that the microphone works, so the problem stays and just
        // the phase beneath it is renewed.
        s.underneath = plainListening();
    }
    return s;
}

S dropped(S s) {
    if (!s.phase.onLine() && !s.phase.is<P::Paused>() && !cantHear(s.phase)) {
        return s;
    }
    if (s.phase.is<P::Paused>()) {
        // A pause outlives the lost line: it is saved here, before the phase is overwritten, and
        // `ready` restores it. Other phases come back as plain listening.
        s.underneath = s.phase;
    } else {
        s.underneath.reset();
    }
    s.phase = P::Reconnecting{1};
    s.resting.reset();
    return s;
}

// Covers an active phase with the CantHear problem and saves it for MicHeard. Hearing is not saved
// itself, since the microphone has gone silent; the phase it rested on is.
S micSilent(S s) {
    const auto& p = s.phase;
    if (p.is<P::Listening>() || p.is<P::Quiet>() || p.is<P::Thinking>() || p.is<P::Speaking>() ||
        p.is<P::Yielding>()) {
        s.underneath = s.phase;
    } else if (p.is<P::Hearing>()) {
        s.underneath = s.resting ? *s.resting : plainListening();
    } else {
        return s;
    }
    s.resting.reset();
    s.phase = P::Problem{LiveProblem::CantHear{}};
    return s;
}

} // namespace

LiveConversationState next(LiveConversationState s, const LiveConversationEvent& event) {
    const auto& v = event.value;
    if (const auto* e = std::get_if<E::Start>(&v)) {
        if (!s.phase.is<P::Idle>() && !over(s.phase)) {
            return s;
        }
        // Starting from a cleared state keeps mute, turn and saved phases of the previous
        // conversation out of the new one.
        S out = cleared();
        out.phase = P::Connecting{e->trigger};
        out.trigger = e->trigger;
        return out;
    }
    if (const auto* e = std::get_if<E::Server>(&v)) {
        return server(std::move(s), *e);
    }
    if (const auto* e = std::get_if<E::Heard>(&v)) {
        // Quiet gives way to Hearing when the event's `quiet` flag is off; Listening does so
        // either way.
        if (s.phase.is<P::Listening>() || (s.phase.is<P::Quiet>() && !e->quiet)) {
            s.resting = s.phase;
            s.phase = P::Hearing{};
        }
        return s;
    }
    if (const auto* e = std::get_if<E::Dip>(&v)) {
        if (e->on && s.phase.is<P::Speaking>()) {
            s.phase = P::Yielding{};
        } else if (!e->on && s.phase.is<P::Yielding>()) {
            s.phase = P::Speaking{};
        }
        return s;
    }
    if (const auto* e = std::get_if<E::Pause>(&v)) {
        return pause(std::move(s), *e);
    }
    if (const auto* e = std::get_if<E::Mute>(&v)) {
        // Repeating the current setting does nothing, so `mutedSpeech` is cleared just on a real
        // change and can be raised anew for the next mute.
        if (s.phase.isOpen() && e->on != s.muted) {
            s.muted = e->on;
            s.mutedSpeech = false;
        }
        return s;
    }
    if (const auto* e = std::get_if<E::Retry>(&v)) {
        if (s.phase.is<P::Reconnecting>()) {
            s.phase = P::Reconnecting{e->attempt};
        }
        return s;
    }
    if (const auto* e = std::get_if<E::GaveUp>(&v)) {
        // Giving up counts while a connection is being sought; a late event on a live line is
        // ignored.
        if (s.phase.is<P::Connecting>() || s.phase.is<P::Reconnecting>()) {
            s.phase = P::Offline{e->unsent};
            s.muted = false;
        }
        return s;
    }
    if (const auto* e = std::get_if<E::AudioFailed>(&v)) {
        return e->denied ? toProblem(std::move(s), LiveProblem::Denied{})
                         : toProblem(std::move(s), LiveProblem::MicBusy{});
    }
    if (const auto* e = std::get_if<E::Failed>(&v)) {
        return toProblem(std::move(s), LiveProblem::Error{e->kind});
    }
    if (const auto* e = std::get_if<E::Ended>(&v)) {
        // An end may also replace a Problem phase, but a second end keeps the first one's info.
        if (s.phase.is<P::Idle>() || s.phase.is<P::Ended>()) {
            return s;
        }
        s.phase = P::Ended{e->info};
        s.underneath.reset();
        s.resting.reset();
        s.muted = false;
        s.mutedSpeech = false;
        return s;
    }
    if (std::holds_alternative<E::Cancel>(v)) {
        // Cancelling applies to the first connection and not to a reconnect.
        return s.phase.is<P::Connecting>() ? cleared() : s;
    }
    if (std::holds_alternative<E::Ready>(v)) {
        return ready(std::move(s));
    }
    if (std::holds_alternative<E::Unheard>(v)) {
        if (s.phase.is<P::Hearing>()) {
            s.phase = s.resting ? *s.resting : plainListening();
            s.resting.reset();
        }
        return s;
    }
    if (std::holds_alternative<E::Resume>(v)) {
        if (s.phase.is<P::Paused>()) {
            s.phase = plainListening();
        } else if ((s.phase.is<P::Connecting>() || s.phase.is<P::Reconnecting>()) && s.underneath &&
                   s.underneath->is<P::Paused>()) {
            // Drops the waiting pause, so `ready` will go to listening instead.
            s.underneath.reset();
        }
        return s;
    }
    if (std::holds_alternative<E::MutedSpeech>(v)) {
        if (s.muted && !s.mutedSpeech) {
            s.mutedSpeech = true;
        }
        return s;
    }
    if (std::holds_alternative<E::Dropped>(v)) {
        return dropped(std::move(s));
    }
    if (std::holds_alternative<E::MicSilent>(v)) {
        return micSilent(std::move(s));
    }
    if (std::holds_alternative<E::MicHeard>(v)) {
        // Uncovers the phase that `server` has kept up to date meanwhile.
        if (cantHear(s.phase)) {
            s.phase = s.underneath ? *s.underneath : plainListening();
            s.underneath.reset();
        }
        return s;
    }
    if (std::holds_alternative<E::Dismissed>(v)) {
        return over(s.phase) ? cleared() : s;
    }
    return s;
}

} // namespace tandro::voice::LiveConversation
