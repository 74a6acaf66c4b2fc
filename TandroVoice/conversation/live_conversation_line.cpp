// The connect loop and line recovery, server messages, turn signposts and the hearing watch of the
// conversation controller.
#include "TandroVoice/basics/live_log.hpp"
#include "TandroVoice/conversation/live_conversation_controller.hpp"
#include "base/async/sleep.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"

#include <array>

namespace tandro::voice {
namespace {

using P = LiveConversationPhase;
using E = LiveConversationEvent;
using Failure = LiveVoiceSession::Failure;

rt::Instant now() {
    return rt::clock().now();
}

// Strips ASCII whitespace at both ends: "  hi " has its first letter at 2 and its last at 3,
// giving substr(2, 2), "hi". Text of nothing but blanks becomes empty, which heardUser() treats as
// nothing heard.
std::string trimmed(std::string_view text) {
    constexpr std::string_view blank = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blank);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

// Connect loop

rt::Task<void> LiveConversationController::connectLoop(std::shared_ptr<LiveConversationController> self,
                                                       std::int64_t gen, bool resume, rt::Instant droppedAt,
                                                       bool first) {
    // The number of the current try, starting at 1. It stays the same when a refused resume is
    // repeated as a fresh session.
    std::int64_t attempt = 1;
    bool resuming = resume;
    bool fresh = false;
    while (true) {
        if (self->generation_ != gen) {
            co_return;
        }
        // Read anew on every pass, since the session may have been dropped meanwhile. The local
        // pointer then keeps this one alive across the awaits below.
        const auto line = self->session.peek();
        if (!line || line->ended) {
            co_return;
        }
        // Counted from the drop and not from the last try, so time spent in slow connects also
        // uses up what LiveReconnect allows.
        const double elapsed = rt::toSecs(now() - droppedAt);
        // The very first try of a new conversation goes out at once. A recovery asks for a wait
        // even before its try 1 and reports every try as Retry; the later tries of a first opening
        // wait as well, but without that event, so the phase does not turn to retrying.
        if (!(first && attempt == 1)) {
            const auto wait = LiveReconnect::wait(static_cast<int>(attempt), elapsed);
            if (!wait) {
                self->giveUp();
                co_return;
            }
            if (!first) {
                self->apply(E::Retry{attempt});
            }
            if (*wait > 0) {
                auto waiting = waitOrNow(self, *wait);
                co_await std::move(waiting);
                // The wait can end through its timer, through tryNow() or through finish(). In the
                // last case the generation has moved on and no connect may follow.
                if (self->generation_ != gen || line->ended) {
                    co_return;
                }
            }
        }
        std::exception_ptr failure;
        try {
            auto connecting = line->connect(resuming && line->resumeToken.has_value());
            co_await std::move(connecting);
        } catch (...) {
            // C++ allows no co_await inside a catch handler, and the next pass may have to wait,
            // so the exception is kept and sorted out after the handler. The generation is checked
            // first: an outdated loop reports neither success nor failure.
            failure = std::current_exception();
        }
        if (self->generation_ != gen) {
            co_return;
        }
        if (!failure) {
            std::string how;
            if (resuming) {
                how = ", resumed";
            } else if (fresh) {
                how = ", a fresh session";
            }
            liveNote(std::string("[conversation] line ") + (first ? "open" : "back") + " (try " +
                     std::to_string(attempt) + how + ")");
            // A server without the conversation protocol can carry a first opening, which goes on
            // below with the flag set so that dropped() won't try to reconnect. Met during a
            // recovery, it cannot continue the conversation, so that ends here with the unsent
            // sentence handed to GaveUp.
            if (line->lastReadyHadConversation) {
                self->serverIsLegacy = false;
            } else {
                self->serverIsLegacy = true;
                liveNote("[conversation] the server answered without the conversation protocol (protocol 1): "
                         "no reconnects");
                if (!first) {
                    const auto unsent = self->unsent_.unsent();
                    self->dropSession();
                    self->endIntervals();
                    self->apply(E::GaveUp{unsent});
                    co_return;
                }
            }
            self->apply(E::Ready{});
            if (line->limits) {
                self->limits = *line->limits;
            }
            line->sendDevice(self->deps_.route ? self->deps_.route() : std::nullopt, std::nullopt);
            // Only a fresh session that replaced a refused one gets the last sentence again; a
            // resumed line skips this. It is said after Ready has been applied.
            if (fresh) {
                if (const auto again = self->unsent_.takeForResend()) {
                    liveNote("[conversation] resending " + KitBrand::current().owner +
                             "'s last sentence on the fresh session");
                    line->say(*again);
                }
            }
            co_return;
        }
        std::optional<int> refused;
        try {
            // Rethrown to tell the cases apart: a rejection carries an HTTP status and sets
            // refused, while other failures are logged and leave it empty, which leads on to the
            // next try.
            std::rethrow_exception(failure);
        } catch (const Failure& f) {
            if (const auto* rejected = std::get_if<Failure::Rejected>(&f.kind)) {
                refused = rejected->status;
            } else {
                liveError("[conversation] connect try " + std::to_string(attempt) + " failed:", f);
            }
        } catch (...) {
            liveError("[conversation] connect try " + std::to_string(attempt) + " failed:", failure);
        }
        // Tested before the other refusals, because neither a fresh session nor another try helps
        // without a sign-in.
        if (refused == 401) {
            liveError("[conversation] this device isn't signed in");
            self->dropSession();
            self->apply(E::Failed{LiveErrorKind::signIn});
            co_return;
        }
        // The session to resume is refused, so the loop goes round once more without a token. The
        // try number is not raised: a try 2 refused with 404 runs again as try 2. With resuming
        // now false this branch cannot be taken twice.
        if (refused && resuming) {
            liveNote("[conversation] the session is gone (" + std::to_string(*refused) +
                     "); opening a fresh one");
            resuming = false;
            fresh = true;
            continue;
        }
        if (refused) {
            liveError("[conversation] connect try " + std::to_string(attempt) + " refused (" +
                      std::to_string(*refused) + ")");
        }
        // The last allowed try has failed. Were the limit 5, a failed try 5 would end here and a
        // sixth would not be made.
        if (attempt >= LiveReconnect::attempts) {
            self->giveUp();
            co_return;
        }
        ++attempt;
    }
}

// The unsent text travels in the event, so whoever shows the failure can still offer the sentence.
// Without a session there is nothing to give up and no event is applied.
void LiveConversationController::giveUp() {
    if (!session.peek()) {
        return;
    }
    liveError("[conversation] gave up after " + std::to_string(LiveReconnect::attempts) + " tries");
    const auto text = unsent_.unsent();
    dropSession();
    endIntervals();
    apply(E::GaveUp{text});
}

// Suspends until either the timer or fireReconnectNow() resolves the shot. Each wait takes a new
// id: if wait 1 is cut short and wait 2 begins, timer 1 later finds id 2 stored and leaves it
// alone.
rt::Task<void> LiveConversationController::waitOrNow(std::shared_ptr<LiveConversationController> self,
                                                     double seconds) {
    const Wakeup wakeup{++self->lastWakeup_, rt::OneShot<void>()};
    self->reconnectNow_ = wakeup;
    // The timer receives the controller as a weak pointer, so a long sleep does not by itself keep
    // the controller alive.
    rt::spawn(rt::mainQueue(), waitTimer(self, self->deps_.wait, seconds, wakeup.id));
    self.reset();
    co_await wakeup.shot.wait();
}

rt::Task<void> LiveConversationController::waitTimer(std::weak_ptr<LiveConversationController> weak,
                                                     std::function<rt::Task<void>(double)> wait,
                                                     double seconds, std::uint64_t id) {
    if (wait) {
        auto waiting = wait(seconds);
        co_await std::move(waiting);
    } else {
        const bool slept = co_await rt::sleepFor(rt::secs(seconds));
        (void)slept;
    }
    auto self = weak.lock();
    // Only this wait's own wake-up: a later wait (after tryNow ended this one) keeps its full time.
    if (!self || !self->reconnectNow_ || self->reconnectNow_->id != id) {
        co_return;
    }
    // The shot is copied out and the stored wake-up cleared before resolving, so code resumed by
    // it finds no wait pending.
    const auto shot = self->reconnectNow_->shot;
    self->reconnectNow_.reset();
    shot.resolve();
}

rt::Task<void> LiveConversationController::recoverTask(std::shared_ptr<LiveConversationController> self,
                                                       std::int64_t gen) {
    auto loop = connectLoop(self, gen, true, now(), false);
    co_await std::move(loop);
}

// The session's reports

void LiveConversationController::dropped(const std::string&) {
    if (!state.peek().phase.isOpen()) {
        return;
    }
    // This server cannot resume, so the drop is final. Both events are applied in turn, Dropped
    // and then GaveUp with the unsent text, so the reducer passes through the same steps as after
    // a failed recovery.
    if (serverIsLegacy.peek()) {
        liveError(
            "[conversation] the line dropped and this server can't resume it (protocol 1): not reconnecting");
        const auto text = unsent_.unsent();
        ++generation_;
        dropSession();
        endIntervals();
        apply(E::Dropped{});
        apply(E::GaveUp{text});
        return;
    }
    apply(E::Dropped{});
    // Retires a connect loop that may still be running for the old line, so that the recovery is
    // the one loop working on this session.
    ++generation_;
    rt::spawn(rt::mainQueue(), recoverTask(shared_from_this(), generation_));
}

// The order decides when several words occur: "Paused: spend limit" is paused, not budget, because
// that word is tested earlier. A reason with none of the words, the empty one included, counts as
// a server error.
LiveErrorKind LiveConversationController::closeKind(std::string_view reason) {
    const std::string lower = text::lowercased(reason);
    const auto has = [&lower](std::string_view word) { return lower.find(word) != std::string::npos; };
    if (has("signed in")) {
        return LiveErrorKind::signIn;
    }
    if (has("paused")) {
        return LiveErrorKind::paused;
    }
    if (has("limit") || has("spend") || has("cap")) {
        return LiveErrorKind::budget;
    }
    return LiveErrorKind::server;
}

void LiveConversationController::closed(const std::string& reason) {
    // finish() closes the session itself, so a report of that close can arrive after the end and
    // must not turn it into a failure.
    if (state.peek().phase.is<P::Ended>()) {
        return;
    }
    // A close that follows the server's end message is a normal ending and keeps its info; without
    // one the line stopped unexpectedly and the reason text has to supply the error kind.
    if (const auto current = session.peek(); current && current->endInfo) {
        const LiveEndInfo info = *current->endInfo;
        finish(info);
        return;
    }
    const LiveErrorKind kind = closeKind(reason);
    liveError("[conversation] the line stopped:", reason);
    session = nullptr;
    ++generation_;
    endIntervals();
    apply(E::Failed{kind});
}

void LiveConversationController::audioFailedMidway(const LiveVoiceSession::AudioFailure& failure) {
    liveError("[conversation] the mic stopped mid-conversation:", failure);
    ++generation_;
    dropSession();
    endIntervals();
    // The permission is asked again at this moment, which separates access withdrawn during the
    // conversation from a device that failed.
    apply(E::AudioFailed{micDenied()});
}

// Every verdict goes to the server together with the current route, but only silence changes the
// phase; recovery comes back separately through onMicRecovered.
void LiveConversationController::micVerdict(const MicCheck::Verdict& verdict) {
    if (const auto current = session.peek()) {
        current->sendDevice(deps_.route ? deps_.route() : std::nullopt, verdict);
    }
    if (std::holds_alternative<MicCheck::Silent>(verdict)) {
        apply(E::MicSilent{});
    }
}

// Server messages

void LiveConversationController::message(const LiveServerMessage& m, const LiveMessageDetail& detail) {
    using M = LiveServerMessage;
    if (m.is<M::Ready>()) {
        if (const auto current = session.peek(); current && current->limits) {
            limits = *current->limits;
        }
    } else if (const auto* s = std::get_if<M::State>(&m.value)) {
        // Counts entries into thinking, so it has to look at the phase before the event below
        // changes it. Two thinking messages in a row add one turn, provided the first moved the
        // phase.
        if (s->state == LiveServerState::thinking && !state.peek().phase.is<P::Thinking>()) {
            turns = turns.peek() + 1;
        }
        apply(E::Server{s->state, detail.ms, detail.turn, now()});
        signpostTurn(s->state, detail.turn);
        // A server that thinks or speaks has received the sentence, so it no longer counts as
        // unsent should the line drop.
        if (s->state == LiveServerState::thinking || s->state == LiveServerState::speaking) {
            unsent_.reached();
        }
    } else if (const auto* user = std::get_if<M::User>(&m.value)) {
        heardUser(*user, detail);
    } else if (const auto* line = std::get_if<M::Assistant>(&m.value)) {
        assistant = line->text;
        assistantRemark = line->remark;
        assistantRemarkReason = line->remark ? line->reason : std::nullopt;
        unsent_.reached();
    } else if (m.is<M::Timing>()) {
        unsent_.reached();
    } else if (const auto* ended = std::get_if<M::Ended>(&m.value)) {
        finish(ended->info);
    } else if (const auto* report = std::get_if<M::Spend>(&m.value)) {
        spend = LiveSpend{report->usedUsd, report->capUsd};
    } else if (const auto* unknown = std::get_if<M::Unknown>(&m.value)) {
        if (unknown->type == "turn") {
            unsent_.reached();
        }
    }
    // Told last, after the controller has taken the message in, so a listener reads fields that
    // already reflect it.
    if (const auto& told = onMessage.peek()) {
        told(m);
    }
}

void LiveConversationController::heardUser(const LiveServerMessage::User& user,
                                           const LiveMessageDetail& detail) {
    const std::string t = trimmed(user.text);
    const auto& phase = state.peek().phase;
    // Both answers are taken before the events below can move the phase, since the unsent
    // bookkeeping needs the situation in which the words were spoken.
    const bool turnRunning = phase.is<P::Thinking>();
    const bool assistantSpeaking = phase.is<P::Speaking>() || phase.is<P::Yielding>();
    unsent_.heard(t, user.final, turnRunning, assistantSpeaking);
    // Only a final aside is put away; an unfinished one goes on below and shows as the current
    // line. An empty final aside is not stored but still clears that line.
    if (detail.aside && user.final) {
        if (!t.empty()) {
            asides.mutate([&t](std::vector<std::string>& kept) {
                kept.push_back(t);
                // Keeps the newest three: a, b, c followed by d leaves b, c, d.
                if (kept.size() > 3) {
                    kept.erase(kept.begin(), kept.end() - 3);
                }
            });
        }
        you = "";
        youFinal = false;
        youQuiet = false;
        unsent_.reached();
        apply(E::Unheard{});
        return;
    }
    if (t.empty()) {
        you = "";
        youFinal = false;
        apply(E::Unheard{});
        return;
    }
    you = t;
    youFinal = user.final;
    youQuiet = detail.quiet;
    // Each further piece of transcript moves the deadline of watchLoop(), so long speech is not
    // cut off while text keeps coming.
    lastHeardAt_ = now();
    apply(E::Heard{detail.quiet});
}

// Turn signposts and the hearing watch

void LiveConversationController::signpostTurn(LiveServerState server,
                                              const std::optional<std::string>& turn) {
    // A new turn id closes the interval of the turn before and opens its own; the same id again
    // changes nothing, and a message without an id leaves the running interval open.
    if (turn && !(turnInterval_ && turnInterval_->turn == *turn)) {
        if (turnInterval_) {
            signposter_->endInterval("turn", turnInterval_->state, turnInterval_->turn);
        }
        const auto id = signposter_->makeSignpostId();
        turnInterval_ = TurnInterval{*turn, signposter_->beginInterval("turn", id, *turn)};
    }
    if ((server == LiveServerState::listening || server == LiveServerState::quiet) && turnInterval_) {
        signposter_->endInterval("turn", turnInterval_->state, turnInterval_->turn);
        turnInterval_.reset();
    }
}

// Cancelling the old watch first leaves one watch at a time, even when hearing is left and entered
// again within one sleep.
void LiveConversationController::watchHearing() {
    watchTask_.cancel();
    watchTask_ = rt::spawn(rt::mainQueue(), watchLoop(weak_from_this()));
}

rt::Task<void> LiveConversationController::watchLoop(std::weak_ptr<LiveConversationController> weak) {
    while (!rt::cancelled()) {
        const bool slept = co_await rt::sleepFor(rt::secs(0.5));
        (void)slept;
        // Locked only between sleeps, so the watch does not hold the controller while it waits and
        // ends by itself once that is gone or hearing is over.
        auto self = weak.lock();
        if (!self || !self->state.peek().phase.is<P::Hearing>()) {
            co_return;
        }
        // Checked every half second, so the silence ends slightly late: if the last words came at
        // 10.0 s, a check at 13.0 s is not yet over the limit and the one at 13.5 s applies
        // Unheard.
        if (now() > self->lastHeardAt_ + hearingTimeout) {
            self->apply(E::Unheard{});
            co_return;
        }
    }
}

// Event names

std::string LiveConversationController::eventName(const LiveConversationEvent& event) {
    const auto& v = event.value;
    if (const auto* e = std::get_if<E::Start>(&v)) {
        return "start " + std::string(rawValue(e->trigger));
    }
    if (const auto* e = std::get_if<E::Server>(&v)) {
        return "server " + std::string(rawValue(e->state));
    }
    if (const auto* e = std::get_if<E::Heard>(&v)) {
        return e->quiet ? "heard (quiet)" : "heard";
    }
    if (const auto* e = std::get_if<E::Dip>(&v)) {
        return e->on ? "dip" : "dip lifted";
    }
    if (const auto* e = std::get_if<E::Pause>(&v)) {
        return "pause " + std::string(rawValue(e->reason));
    }
    if (const auto* e = std::get_if<E::Mute>(&v)) {
        return e->on ? "mute" : "unmute";
    }
    if (const auto* e = std::get_if<E::Retry>(&v)) {
        return "retry " + std::to_string(e->attempt);
    }
    if (std::holds_alternative<E::GaveUp>(v)) {
        return "gave up";
    }
    if (const auto* e = std::get_if<E::AudioFailed>(&v)) {
        return e->denied ? "mic not allowed" : "mic didn't start";
    }
    if (const auto* e = std::get_if<E::Failed>(&v)) {
        return "failed " + std::string(rawValue(e->kind));
    }
    if (const auto* e = std::get_if<E::Ended>(&v)) {
        return "ended " + std::string(rawValue(e->info.reason));
    }
    // Names for events without details, picked by their position in the variant, so this order
    // must follow the declaration there. The static_assert pins only the first entry: index 11
    // gives "cancel", 12 gives "ready". An alternative added past index 19 without a name makes
    // at() throw std::out_of_range.
    static constexpr std::array<std::string_view, 9> plain = {
        "cancel",  "ready",      "unheard",   "resume",   "talked while muted",
        "dropped", "mic silent", "mic heard", "dismissed"};
    constexpr std::size_t firstPlain = 11;
    static_assert(std::is_same_v<std::variant_alternative_t<firstPlain, E::Variant>, E::Cancel>);
    return std::string(plain.at(v.index() - firstPlain));
}

} // namespace tandro::voice
