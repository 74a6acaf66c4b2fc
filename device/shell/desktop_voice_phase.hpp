#pragma once

#include <array>
#include <optional>
#include <string_view>

// The decision tables of the turn-based voice surface (press to talk, the answer, done): the orb's tap, a
// window's voice button, a summoned window hiding, and what ending the turn stops.
namespace tandro::device {

enum class DesktopVoicePhase { idle, preparing, listening, thinking, speaking };

namespace desktop_voice_phase {
const std::array<DesktopVoicePhase, 5>& allCases();
std::string_view rawValue(DesktopVoicePhase phase);
/// Exact, lower-case raw values only.
std::optional<DesktopVoicePhase> from(std::string_view raw);
} // namespace desktop_voice_phase

namespace DesktopVoiceTap {
enum class Action { listen, send, stopSpeaking, end, none };
std::string_view rawValue(Action action);
std::optional<Action> actionFrom(std::string_view raw);

/// A tap on the orb; `live` while a live conversation runs.
Action orb(DesktopVoicePhase phase, bool live);
struct WindowButton {
    Action action = Action::none;
    bool closesWindow = false;
    bool operator==(const WindowButton&) const = default;
};
WindowButton windowButton(DesktopVoicePhase phase);
} // namespace DesktopVoiceTap

namespace SummonVoiceClose {
enum class Action { none, cancel, noFollowUp };
std::string_view rawValue(Action action);
std::optional<Action> actionFrom(std::string_view raw);

/// A summoned window hides; `ownsVoice` when it started the voice turn.
Action onHide(bool ownsVoice, DesktopVoicePhase phase, bool live);
bool barListening(bool ownsVoice, DesktopVoicePhase phase);
} // namespace SummonVoiceClose

/// What ending a voice turn stops.
struct DesktopVoiceEnd {
    bool cancelListen = false;
    bool haltSpeech = false;
    bool muteReply = false;
    DesktopVoicePhase phaseAfter = DesktopVoicePhase::idle;

    /// `replyPending` while a reply has been asked for and has not finished.
    static DesktopVoiceEnd plan(DesktopVoicePhase phase, bool replyPending);
    bool operator==(const DesktopVoiceEnd&) const = default;
};

} // namespace tandro::device
