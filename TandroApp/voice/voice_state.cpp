/*
 * Folds the events of a voice conversation into successive VoiceState values and words the talking
 * time that is left. VoiceState::reduce copies the current state, changes the copy for one event
 * and returns it, so the old state stays intact. Server frames arrive wrapped in an event and go
 * on to apply, but only while the state is live. Caption lines are matched by speaker and id, and
 * cards by the id of their proposal, so updates replace what is held instead of piling up.
 * VoiceMeter stands apart and works on plain numbers.
 */
#include "TandroApp/voice/voice_state.hpp"

#include "base/text/trim.hpp"

#include <cmath>

namespace tandro {

namespace {

bool blank(const std::string& text) {
    return text::trimSpacesAndTabs(text).empty();
}

/// The proposal of a proposal, result or plan card.
const Proposal* decided(const AskCard& card) {
    // The pointer refers into the card, so it must not be used after the card's value is assigned.
    // Other kinds of card give null and never match by id.
    if (const auto* p = std::get_if<AskCard::proposal>(&card.value))
        return &p->value;
    if (const auto* r = std::get_if<AskCard::result>(&card.value))
        return &r->value;
    if (const auto* l = std::get_if<AskCard::plan>(&card.value))
        return &l->value;
    return nullptr;
}

std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

// Interrupted and reconnecting count as live, so frames are still applied in those phases.
bool VoiceState::live() const {
    return phase != VoicePhase::off && phase != VoicePhase::ended;
}

std::vector<Proposal> VoiceState::pendingCards() const {
    std::vector<Proposal> out;
    for (const AskCard& card : cards)
        if (const auto* p = std::get_if<AskCard::proposal>(&card.value); p && p->value.status == "pending")
            out.push_back(p->value);
    return out;
}

// Searches from the back, where "last" means the line that first appeared latest: upsert replaces
// a line in place, so a late update to an older caption does not make it the last.
std::optional<VoiceLine> VoiceState::lastLine(VoiceWho who) const {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->who == who)
            return *line;
    return std::nullopt;
}

std::vector<VoiceLine> VoiceState::upsert(std::vector<VoiceLine> lines, VoiceLine line) {
    // Speaker and id together are the key. "Hel" and then "Hello" from the same speaker and id
    // become one line, while the same id from the other speaker is a separate line.
    auto found = std::find_if(lines.begin(), lines.end(),
                              [&](const VoiceLine& l) { return l.who == line.who && l.id == line.id; });
    // A final caption with no words removes its earlier partial text, or adds nothing if there was
    // none. One that was cut off is kept even when blank.
    if (line.final && blank(line.text) && !line.cut) {
        if (found != lines.end())
            lines.erase(found);
        return lines;
    }
    if (found != lines.end())
        *found = std::move(line);
    else
        lines.push_back(std::move(line));
    return lines;
}

std::vector<VoiceLine> VoiceState::closeLive(std::vector<VoiceLine> lines) {
    std::vector<VoiceLine> kept;
    for (VoiceLine& line : lines) {
        // Partial lines without words are dropped; the rest become final, since no further caption
        // can complete them once the phase is ended.
        if (!line.final && blank(line.text))
            continue;
        line.final = true;
        kept.push_back(std::move(line));
    }
    return kept;
}

void VoiceState::apply(const VoiceFrame& f) {
    std::visit(
        [&](const auto& frame) {
            using F = std::decay_t<decltype(frame)>;
            if constexpr (std::is_same_v<F, VoiceFrame::caption>) {
                lines = upsert(std::move(lines),
                               VoiceLine{frame.id, frame.who, frame.text, frame.final, frame.cut});
            } else if constexpr (std::is_same_v<F, VoiceFrame::state>) {
                if (frame.phase != VoicePhase::listening) {
                    phase = frame.phase;
                    // Thinking or speaking starts a new turn, so the mark of what cut the last one
                    // goes.
                    cutBy.reset();
                } else if (phase != VoicePhase::interrupted) {
                    // After an interruption a "listening" frame changes nothing: clear, listening,
                    // thinking gives interrupted, interrupted, thinking.
                    phase = VoicePhase::listening;
                }
            } else if constexpr (std::is_same_v<F, VoiceFrame::ready>) {
                // A ready frame that comes in any other phase must not pull the conversation back
                // to listening.
                if (phase == VoicePhase::connecting || phase == VoicePhase::reconnecting)
                    phase = VoicePhase::listening;
                if (frame.conversationId)
                    conversationId = frame.conversationId;
            } else if constexpr (std::is_same_v<F, VoiceFrame::reply>) {
                conversationId = frame.conversationId;
                // A reply replaces the whole card list, whereas a card frame below updates or adds
                // a single card.
                cards = frame.cards;
                if (frame.allowance)
                    allowance = frame.allowance;
                replied = true;
            } else if constexpr (std::is_same_v<F, VoiceFrame::card>) {
                const Proposal* incoming = decided(frame.value);
                if (incoming) {
                    // A card about a proposal already held takes that card's place, even if its
                    // kind differs, such as a result over a proposal. Cards without a proposal are
                    // always appended.
                    auto same = std::find_if(cards.begin(), cards.end(), [&](const AskCard& c) {
                        const Proposal* held = decided(c);
                        return held && held->id == incoming->id;
                    });
                    if (same != cards.end()) {
                        *same = frame.value;
                        return;
                    }
                }
                cards.push_back(frame.value);
            } else if constexpr (std::is_same_v<F, VoiceFrame::end>) {
                // The frame carries no time, so endedAt stays unset here until the `ended` event
                // supplies it.
                phase = VoicePhase::ended;
                end = VoiceEnding{frame.code, frame.message};
                lines = closeLive(std::move(lines));
            } else if constexpr (std::is_same_v<F, VoiceFrame::clear>) {
                phase = VoicePhase::interrupted;
                // A cut already put down to the button by the `stop` event keeps that cause;
                // otherwise the person's talking is taken as the cause.
                if (!cutBy)
                    cutBy = VoiceCutBy::talk;
            }
            // A mark concerns only the audio.
        },
        f.value);
}

VoiceState VoiceState::reduce(const VoiceEvent& e) const {
    VoiceState next = *this;
    std::visit(
        [&](const auto& event) {
            using E = std::decay_t<decltype(event)>;
            if constexpr (std::is_same_v<E, VoiceEvent::start>) {
                // A new start wipes everything from the previous conversation, including mute,
                // cards and allowance.
                next = VoiceState{};
                next.phase = VoicePhase::connecting;
                next.conversationId = event.conversationId;
                next.startedAt = event.at;
            } else if constexpr (std::is_same_v<E, VoiceEvent::frame>) {
                // Frames that arrive after the end are ignored, so they cannot revive the
                // conversation or change its ending.
                if (next.live())
                    next.apply(event.value);
            } else if constexpr (std::is_same_v<E, VoiceEvent::mute>) {
                next.muted = event.on;
            } else if constexpr (std::is_same_v<E, VoiceEvent::proposal>) {
                const Proposal& p = event.value;
                // Updates each card that holds this proposal and adds none, so an unknown id has
                // no effect.
                for (AskCard& card : next.cards) {
                    const Proposal* held = decided(card);
                    if (!held || held->id != p.id)
                        continue;
                    // A plan stays a plan and a result stays a result. A proposal card becomes a
                    // result as soon as its status is no longer "pending".
                    if (card.is<AskCard::plan>())
                        card.value = AskCard::plan{p};
                    else if (card.is<AskCard::result>() || p.status != "pending")
                        card.value = AskCard::result{p};
                    else
                        card.value = AskCard::proposal{p};
                }
            } else if constexpr (std::is_same_v<E, VoiceEvent::ended>) {
                // When an end frame came first, its code and message stand and only the missing
                // time is filled in. A repeated event changes nothing.
                if (next.phase == VoicePhase::ended) {
                    if (!next.endedAt)
                        next.endedAt = event.at;
                } else {
                    next.phase = VoicePhase::ended;
                    next.endedAt = event.at;
                    next.end = VoiceEnding{event.code, event.message};
                    next.lines = closeLive(std::move(next.lines));
                }
            } else if constexpr (std::is_same_v<E, VoiceEvent::stop>) {
                // Only notes the cause; the phase moves to interrupted when the clear frame
                // arrives.
                if (next.phase == VoicePhase::speaking)
                    next.cutBy = VoiceCutBy::button;
            } else if constexpr (std::is_same_v<E, VoiceEvent::lost>) {
                if (next.live())
                    next.phase = VoicePhase::reconnecting;
            } else if constexpr (std::is_same_v<E, VoiceEvent::reset>) {
                next = VoiceState{};
            }
        },
        e.value);
    return next;
}

std::int64_t VoiceMeter::about(double value) {
    const double floored = std::floor(value);
    if (std::isnan(floored) || floored <= 0)
        return 0;
    const auto whole =
        floored >= 9.2e18 ? std::int64_t{9200000000000000000} : static_cast<std::int64_t>(floored);
    // Up to 20 the number is exact, above that it is cut down to a multiple of five: 20.9 gives
    // 20, 23.7 gives 20 and 47 gives 45.
    return whole <= 20 ? whole : whole / 5 * 5;
}

std::optional<std::string> VoiceMeter::words(const VoiceLeft& left) {
    if (!left.minutes || *left.minutes < 0)
        return std::nullopt;
    const std::int64_t minutes = *left.minutes;
    // Zero minutes wins over any count of questions.
    if (minutes == 0)
        return "No talking left this month.";
    const std::string time = plural(minutes, "minute", "minutes");
    // With 1 question and 45 minutes this reads "About 1 question or 45 minutes of talking left
    // this month."
    if (left.questions)
        return "About " + plural(*left.questions, "question", "questions") + " or " + time +
               " of talking left this month.";
    return "About " + time + " of talking left this month.";
}

} // namespace tandro
