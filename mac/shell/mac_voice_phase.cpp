/*
 * Maps the voice phase to names and to decisions: what a tap does, what hiding does, and how a
 * conversation ends. The decision functions keep no state and only return a plan, which the caller
 * has to carry out.
 */
#include "mac/shell/mac_voice_phase.hpp"

#include "mac/raw_names.hpp"

namespace tandro::mac {

namespace {

// Each table is indexed by the enumerator's numeric value, so its order must follow the enum's.
// Inserting or moving an enumerator without its name would shift the names after it.
constexpr std::array<std::string_view, 5> kPhases{"idle", "preparing", "listening", "thinking", "speaking"};
constexpr std::array<std::string_view, 5> kTaps{"listen", "send", "stopSpeaking", "end", "none"};
constexpr std::array<std::string_view, 3> kCloses{"none", "cancel", "noFollowUp"};

} // namespace

namespace mac_voice_phase {
const std::array<MacVoicePhase, 5>& allCases() {
    static constexpr std::array<MacVoicePhase, 5> all{MacVoicePhase::idle, MacVoicePhase::preparing,
                                                      MacVoicePhase::listening, MacVoicePhase::thinking,
                                                      MacVoicePhase::speaking};
    return all;
}
// The index is not range-checked: the phase must be one of the five enumerators.
std::string_view rawValue(MacVoicePhase phase) {
    return kPhases[static_cast<std::size_t>(phase)];
}
std::optional<MacVoicePhase> from(std::string_view raw) {
    return fromRawName<MacVoicePhase>(kPhases, raw);
}
} // namespace mac_voice_phase

namespace MacVoiceTap {
std::string_view rawValue(Action action) {
    return kTaps[static_cast<std::size_t>(action)];
}
std::optional<Action> actionFrom(std::string_view raw) {
    return fromRawName<Action>(kTaps, raw);
}

// `live` silences the tap while idle, listening or thinking, but preparing can still be ended and
// speaking still be stopped.
Action orb(MacVoicePhase phase, bool live) {
    switch (phase) {
    case MacVoicePhase::idle:
        return live ? Action::none : Action::listen;
    case MacVoicePhase::preparing:
        return Action::end;
    case MacVoicePhase::listening:
        return live ? Action::none : Action::send;
    case MacVoicePhase::thinking:
        return live ? Action::none : Action::end;
    case MacVoicePhase::speaking:
        return Action::stopSpeaking;
    }
    // Reached only by a value outside the cases above.
    return Action::none;
}

WindowButton windowButton(MacVoicePhase phase) {
    if (phase == MacVoicePhase::idle) {
        return {Action::listen, false};
    }
    return {Action::end, true};
}
} // namespace MacVoiceTap

namespace SummonVoiceClose {
std::string_view rawValue(Action action) {
    return kCloses[static_cast<std::size_t>(action)];
}
std::optional<Action> actionFrom(std::string_view raw) {
    return fromRawName<Action>(kCloses, raw);
}

// Hiding acts only for the voice's owner and outside live mode. Before thinking starts the turn is
// cancelled; from thinking on, the answer is noFollowUp instead.
Action onHide(bool ownsVoice, MacVoicePhase phase, bool live) {
    if (!ownsVoice || live) {
        return Action::none;
    }
    switch (phase) {
    case MacVoicePhase::idle:
        return Action::none;
    case MacVoicePhase::preparing:
    case MacVoicePhase::listening:
        return Action::cancel;
    case MacVoicePhase::thinking:
    case MacVoicePhase::speaking:
        return Action::noFollowUp;
    }
    return Action::none;
}

// True for the same two phases that onHide answers with cancel, but without regard to live mode.
bool barListening(bool ownsVoice, MacVoicePhase phase) {
    return ownsVoice && (phase == MacVoicePhase::preparing || phase == MacVoicePhase::listening);
}
} // namespace SummonVoiceClose

// Every phase leads back to idle. The first flag is set only for preparing and listening, the
// second only for speaking. The third repeats `replyPending` until thinking begins and is then
// true regardless: thinking with `replyPending` false still yields {false, false, true, idle}.
MacVoiceEnd MacVoiceEnd::plan(MacVoicePhase phase, bool replyPending) {
    switch (phase) {
    case MacVoicePhase::idle:
        return {false, false, replyPending, MacVoicePhase::idle};
    case MacVoicePhase::preparing:
    case MacVoicePhase::listening:
        return {true, false, replyPending, MacVoicePhase::idle};
    case MacVoicePhase::thinking:
        return {false, false, true, MacVoicePhase::idle};
    case MacVoicePhase::speaking:
        return {false, true, true, MacVoicePhase::idle};
    }
    return {};
}

} // namespace tandro::mac
