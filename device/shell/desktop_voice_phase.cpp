#include "device/shell/desktop_voice_phase.hpp"

#include "device/raw_names.hpp"

namespace tandro::device {

namespace {

constexpr std::array<std::string_view, 5> kPhases{"idle", "preparing", "listening", "thinking", "speaking"};
constexpr std::array<std::string_view, 5> kTaps{"listen", "send", "stopSpeaking", "end", "none"};
constexpr std::array<std::string_view, 3> kCloses{"none", "cancel", "noFollowUp"};

} // namespace

namespace desktop_voice_phase {
const std::array<DesktopVoicePhase, 5>& allCases() {
    static constexpr std::array<DesktopVoicePhase, 5> all{
        DesktopVoicePhase::idle, DesktopVoicePhase::preparing, DesktopVoicePhase::listening,
        DesktopVoicePhase::thinking, DesktopVoicePhase::speaking};
    return all;
}
std::string_view rawValue(DesktopVoicePhase phase) {
    return kPhases[static_cast<std::size_t>(phase)];
}
std::optional<DesktopVoicePhase> from(std::string_view raw) {
    return fromRawName<DesktopVoicePhase>(kPhases, raw);
}
} // namespace desktop_voice_phase

namespace DesktopVoiceTap {
std::string_view rawValue(Action action) {
    return kTaps[static_cast<std::size_t>(action)];
}
std::optional<Action> actionFrom(std::string_view raw) {
    return fromRawName<Action>(kTaps, raw);
}

Action orb(DesktopVoicePhase phase, bool live) {
    switch (phase) {
    case DesktopVoicePhase::idle:
        return live ? Action::none : Action::listen;
    case DesktopVoicePhase::preparing:
        return Action::end;
    case DesktopVoicePhase::listening:
        return live ? Action::none : Action::send;
    case DesktopVoicePhase::thinking:
        return live ? Action::none : Action::end;
    case DesktopVoicePhase::speaking:
        return Action::stopSpeaking;
    }
    return Action::none;
}

WindowButton windowButton(DesktopVoicePhase phase) {
    if (phase == DesktopVoicePhase::idle) {
        return {Action::listen, false};
    }
    return {Action::end, true};
}
} // namespace DesktopVoiceTap

namespace SummonVoiceClose {
std::string_view rawValue(Action action) {
    return kCloses[static_cast<std::size_t>(action)];
}
std::optional<Action> actionFrom(std::string_view raw) {
    return fromRawName<Action>(kCloses, raw);
}

Action onHide(bool ownsVoice, DesktopVoicePhase phase, bool live) {
    if (!ownsVoice || live) {
        return Action::none;
    }
    switch (phase) {
    case DesktopVoicePhase::idle:
        return Action::none;
    case DesktopVoicePhase::preparing:
    case DesktopVoicePhase::listening:
        return Action::cancel;
    case DesktopVoicePhase::thinking:
    case DesktopVoicePhase::speaking:
        return Action::noFollowUp;
    }
    return Action::none;
}

bool barListening(bool ownsVoice, DesktopVoicePhase phase) {
    return ownsVoice && (phase == DesktopVoicePhase::preparing || phase == DesktopVoicePhase::listening);
}
} // namespace SummonVoiceClose

DesktopVoiceEnd DesktopVoiceEnd::plan(DesktopVoicePhase phase, bool replyPending) {
    switch (phase) {
    case DesktopVoicePhase::idle:
        return {false, false, replyPending, DesktopVoicePhase::idle};
    case DesktopVoicePhase::preparing:
    case DesktopVoicePhase::listening:
        return {true, false, replyPending, DesktopVoicePhase::idle};
    case DesktopVoicePhase::thinking:
        return {false, false, true, DesktopVoicePhase::idle};
    case DesktopVoicePhase::speaking:
        return {false, true, true, DesktopVoicePhase::idle};
    }
    return {};
}

} // namespace tandro::device
