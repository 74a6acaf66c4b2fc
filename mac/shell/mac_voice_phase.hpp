#pragma once

#include <array>
#include <optional>
#include <string_view>

// The decision tables of the turn-based voice surface (press to talk, the answer, done): the orb's tap, a
// window's voice button, a summoned window hiding, and what ending the turn stops.
namespace tandro::mac {

enum class MacVoicePhase { idle, preparing, listening, thinking, speaking };

namespace mac_voice_phase {
const std::array<MacVoicePhase, 5>& allCases();
std::string_view rawValue(MacVoicePhase phase);
/// Exact, lower-case raw values only.
std::optional<MacVoicePhase> from(std::string_view raw);
} // namespace mac_voice_phase

namespace MacVoiceTap {
enum class Action { listen, send, stopSpeaking, end, none };
std::string_view rawValue(Action action);
std::optional<Action> actionFrom(std::string_view raw);

/// A tap on the orb; `live` while a live conversation runs.
Action orb(MacVoicePhase phase, bool live);
struct WindowButton {
    Action action = Action::none;
    bool closesWindow = false;
    bool operator==(const WindowButton&) const = default;
};
WindowButton windowButton(MacVoicePhase phase);
} // namespace MacVoiceTap

namespace SummonVoiceClose {
enum class Action { none, cancel, noFollowUp };
std::string_view rawValue(Action action);
std::optional<Action> actionFrom(std::string_view raw);

/// A summoned window hides; `ownsVoice` when it started the voice turn.
Action onHide(bool ownsVoice, MacVoicePhase phase, bool live);
bool barListening(bool ownsVoice, MacVoicePhase phase);
} // namespace SummonVoiceClose

/// What ending a voice turn stops.
struct MacVoiceEnd {
    bool cancelListen = false;
    bool haltSpeech = false;
    bool muteReply = false;
    MacVoicePhase phaseAfter = MacVoicePhase::idle;

    /// `replyPending` while a reply has been asked for and has not finished.
    static MacVoiceEnd plan(MacVoicePhase phase, bool replyPending);
    bool operator==(const MacVoiceEnd&) const = default;
};

} // namespace tandro::mac
