#pragma once

#include "base/async/task.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>

namespace tandro::voice {

/// The turn-based voice mode's conversation bookkeeping: who started the listen, whether a reply is awaited,
/// and whether the microphone reopens by itself after a reply.
struct VoiceSession {
    enum class Trigger { user, resume };
    enum class ListenVerdict { keep, giveUp, send };

    static constexpr double userListenTimeout = 60;
    static constexpr double resumeListenTimeout = 20;
    static constexpr double maxListen = 180;
    static constexpr double resumeWindow = 300;

    bool active = false;
    std::optional<Trigger> trigger;
    bool awaitingReply = false;
    std::optional<WallTime> lastActivity;
    bool followsUp = true;

    void userStarted(WallTime at, bool followUp);
    void utteranceSent(WallTime at);
    /// True (and the session resumed) for a hands-free follow-up within 300 s of the last activity;
    /// otherwise the session ends.
    bool replyFinished(bool handsFree, WallTime now);
    bool shouldResume(bool handsFree, WallTime now) const;
    bool mayListen(Trigger trigger) const;
    double listenTimeout() const;
    ListenVerdict check(WallTime listeningSince, bool heardSpeech, WallTime now) const;
    void stopFollowUp();
    void end();

    bool operator==(const VoiceSession&) const = default;
};

/// An energy voice-activity detector: one level (linear, full scale 1) and duration per frame.
class VoiceActivity {
public:
    enum class Verdict { speech, silence, end };

    VoiceActivity(double silenceMs, double deadMs) : silenceMs_(silenceMs), deadMs_(deadMs) {}

    Verdict push(double level, double dtMs);
    /// The input has been all zeros for `deadMs`.
    bool dead() const { return zeroMs_ >= deadMs_; }
    void reset();

    bool heard() const { return heard_; }
    double silenceMs() const { return silenceMs_; }
    double deadMs() const { return deadMs_; }

private:
    double floor_ = 0.02;
    bool speaking_ = false;
    double speechMs_ = 0;
    double quietMs_ = 0;
    double zeroMs_ = 0;
    bool heard_ = false;
    double silenceMs_;
    double deadMs_;
};

/// A line for live voice: where to connect and with what.
struct LiveLine {
    std::string url;
    std::string token;
    bool operator==(const LiveLine&) const = default;
};

/// What supplies a live line.
class VoiceTransport {
public:
    virtual ~VoiceTransport() = default;
    virtual rt::Task<LiveLine> liveLine() = 0;
};

} // namespace tandro::voice
