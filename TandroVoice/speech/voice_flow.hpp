/*
 * Models the turn-based voice mode as plain data: reports go in through handle as an Event, and
 * the work to be done comes back as a list of Effect values. The struct holds no microphone,
 * speaker or clock of its own, so the caller supplies the time and performs the effects. Listen
 * ids link the two directions, since OpenMic and CloseMic carry an id and so do the reports about
 * that listen. The conversation rules live in the VoiceSession member, while phase, notice and the
 * flags are public state that can be read between calls.
 */
#pragma once

#include "TandroVoice/speech/voice_session.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro::voice {

/// The turn-based voice mode as a value: every report comes in as an Event with the time, and each returns
/// the effects the owner carries out, in order. Reports about a listen carry its id; stale ids are ignored.
struct VoiceFlow {
    // maySpeak refuses preparing and listening and allows the other three, so a new phase added
    // here counts as one that may speak unless that test is extended.
    enum class Phase { idle, preparing, listening, thinking, speaking };

    struct Notice {
        enum class Kind { problem, hint };
        Kind kind = Kind::problem;
        std::string text;
        // Kind is a scoped enum, so a factory can share its name with an enumerator without a
        // clash; Event and Effect rely on the same rule for their Plain values.
        static Notice problem(std::string text) { return {Kind::problem, std::move(text)}; }
        static Notice hint(std::string text) { return {Kind::hint, std::move(text)}; }
        bool operator==(const Notice&) const = default;
    };

    // A report with data has its own struct, and those without data share the Plain enum, so a new
    // simple report needs an enumerator and a factory but no new variant alternative.
    struct Event {
        struct MicOpened {
            std::int64_t id;
            bool operator==(const MicOpened&) const = default;
        };
        struct MicFailed {
            std::int64_t id;
            std::string message;
            bool operator==(const MicFailed&) const = default;
        };
        struct Quiet {
            std::int64_t id;
            bool operator==(const Quiet&) const = default;
        };
        struct Pause {
            std::int64_t id;
            bool operator==(const Pause&) const = default;
        };
        struct Heard {
            std::int64_t id;
            std::string said;
            bool echo;
            bool operator==(const Heard&) const = default;
        };
        // Unlike the microphone reports, this one carries no listen id, so it cannot be matched to
        // a particular listen.
        struct InputChanged {
            std::string carry;
            bool operator==(const InputChanged&) const = default;
        };
        struct ReplyFailed {
            std::string message;
            bool operator==(const ReplyFailed&) const = default;
        };
        struct Interrupted {
            std::string message;
            bool operator==(const Interrupted&) const = default;
        };
        struct Live {
            Phase phase;
            bool operator==(const Live&) const = default;
        };
        enum class Plain {
            open,
            openLive,
            close,
            tapOrb,
            primary,
            toggleMute,
            hold,
            release,
            speaking,
            spokeAllSoFar,
            replyDone
        };

        // MicOpened, Quiet and Pause hold the same single field, as do ReplyFailed and
        // Interrupted, so the alternative's type is the only thing that tells them apart. That is
        // why the factories below name the struct explicitly.
        std::variant<MicOpened, MicFailed, Quiet, Pause, Heard, InputChanged, ReplyFailed, Interrupted, Live,
                     Plain>
            value;

        static Event micOpened(std::int64_t id) { return {MicOpened{id}}; }
        static Event micFailed(std::int64_t id, std::string m) { return {MicFailed{id, std::move(m)}}; }
        static Event quiet(std::int64_t id) { return {Quiet{id}}; }
        static Event pause(std::int64_t id) { return {Pause{id}}; }
        static Event heard(std::int64_t id, std::string said, bool echo) {
            return {Heard{id, std::move(said), echo}};
        }
        static Event inputChanged(std::string carry) { return {InputChanged{std::move(carry)}}; }
        static Event replyFailed(std::string m) { return {ReplyFailed{std::move(m)}}; }
        static Event interrupted(std::string m) { return {Interrupted{std::move(m)}}; }
        static Event live(Phase phase) { return {Live{phase}}; }
        static Event open() { return {Plain::open}; }
        static Event openLive() { return {Plain::openLive}; }
        static Event close() { return {Plain::close}; }
        static Event tapOrb() { return {Plain::tapOrb}; }
        static Event primary() { return {Plain::primary}; }
        static Event toggleMute() { return {Plain::toggleMute}; }
        static Event hold() { return {Plain::hold}; }
        static Event release() { return {Plain::release}; }
        static Event speaking() { return {Plain::speaking}; }
        static Event spokeAllSoFar() { return {Plain::spokeAllSoFar}; }
        static Event replyDone() { return {Plain::replyDone}; }
        bool operator==(const Event&) const = default;
    };

    // Built like Event: structs for effects with data, one enum for the rest. Equality is
    // defaulted throughout, so a whole list of effects can be compared at once.
    struct Effect {
        struct OpenMic {
            std::int64_t id;
            std::string carry;
            bool operator==(const OpenMic&) const = default;
        };
        struct CloseMic {
            std::int64_t id;
            bool finish;
            bool operator==(const CloseMic&) const = default;
        };
        struct Send {
            std::string text;
            bool operator==(const Send&) const = default;
        };
        enum class Plain { stopSpeaking, stopWaiting, stopTurn, releaseAudio };

        std::variant<OpenMic, CloseMic, Send, Plain> value;

        // The carry text defaults to empty, so a listen that continues no earlier text can be
        // opened with the id alone.
        static Effect openMic(std::int64_t id, std::string carry = {}) {
            return {OpenMic{id, std::move(carry)}};
        }
        static Effect closeMic(std::int64_t id, bool finish) { return {CloseMic{id, finish}}; }
        static Effect send(std::string text) { return {Send{std::move(text)}}; }
        static Effect stopSpeaking() { return {Plain::stopSpeaking}; }
        static Effect stopWaiting() { return {Plain::stopWaiting}; }
        static Effect stopTurn() { return {Plain::stopTurn}; }
        static Effect releaseAudio() { return {Plain::releaseAudio}; }
        bool operator==(const Effect&) const = default;
    };

    static constexpr const char* tapToTalk = "Tap the orb when you want to talk.";
    static constexpr const char* notCaught = "Didn't catch that. Try again.";

    Phase phase = Phase::idle;
    bool open = false;
    bool muted = false;
    bool handsFree = false;
    // There is one slot, so a problem and a hint cannot both be present; nullopt means there is no
    // notice.
    std::optional<Notice> notice;
    VoiceSession session;
    std::int64_t listenId = 0;
    std::int64_t sent = 0;

    // In the initializer the outer handsFree is the member and the inner one the parameter. The
    // constructor is explicit so that a bool does not turn into a flow by itself.
    explicit VoiceFlow(bool handsFree) : handsFree(handsFree) {}

    // The session's timestamps are compared with the time given here, so successive calls need
    // times from the same clock.
    std::vector<Effect> handle(const Event& event, WallTime now);
    /// Not while the microphone is being opened or is open.
    bool maySpeak() const { return phase != Phase::preparing && phase != Phase::listening; }
    void setProblem(std::optional<std::string> text);
    void setHint(std::optional<std::string> text);
    // Only sets the flag and returns no effects, so this call by itself asks for no microphone
    // change. The toggleMute event goes through handle, which can return effects.
    void setMuted(bool value) { muted = value; }

    // Compares every member, including the private sentAtFinish_, so two flows that look alike
    // from outside can still be unequal.
    bool operator==(const VoiceFlow&) const = default;

private:
    using Effects = std::vector<Effect>;
    // Takes no effect list, so it can change state but cannot ask the owner for anything. The
    // helpers below that take out write into the caller's list, and the order in which they are
    // called therefore decides the order of the effects.
    void startUser(WallTime now);
    void openListen(Effects& out, std::string carry = {});
    void closeListen(Effects& out);
    void finishListen(Effects& out);
    // Being const, it can add effects but cannot change the phase or any other state.
    void releaseWhenClosed(Effects& out) const;
    void settleForOpen(Effects& out);
    void afterReply(Effects& out, WallTime now);
    void heard(const Event::Heard& event, Effects& out, WallTime now);
    void inputChanged(const Event::InputChanged& event, Effects& out);
    void plain(Event::Plain event, Effects& out, WallTime now);

    std::int64_t sentAtFinish_ = 0;
};

} // namespace tandro::voice
