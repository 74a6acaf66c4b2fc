/*
 * Keeps the rules for one spoken conversation and detects speech from sound levels. VoiceSession
 * moves from userStarted through utteranceSent to replyFinished, which either resumes listening or
 * ends the session. VoiceActivity is independent of it and turns a stream of frame levels into
 * speech, silence and end verdicts.
 */
#include "TandroVoice/speech/voice_session.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tandro::voice {

namespace {
double secondsBetween(WallTime from, WallTime to) {
    return std::chrono::duration<double>(to - from).count();
}
} // namespace

void VoiceSession::userStarted(WallTime at, bool followUp) {
    active = true;
    trigger = Trigger::user;
    awaitingReply = false;
    lastActivity = at;
    followsUp = followUp;
}

// Ignored without an active session, so a late send cannot make an ended session await a reply.
void VoiceSession::utteranceSent(WallTime at) {
    if (active) {
        awaitingReply = true;
        lastActivity = at;
    }
}

bool VoiceSession::shouldResume(bool handsFree, WallTime now) const {
    // Compared in whole nanoseconds so that exactly 300 s still counts.
    return handsFree && active && followsUp && awaitingReply && lastActivity &&
           now - *lastActivity <= std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(300));
}

// Clearing awaitingReply means a second call without a new utterance ends the session.
bool VoiceSession::replyFinished(bool handsFree, WallTime now) {
    if (shouldResume(handsFree, now)) {
        awaitingReply = false;
        trigger = Trigger::resume;
        return true;
    }
    end();
    return false;
}

bool VoiceSession::mayListen(Trigger asked) const {
    return asked == Trigger::user || (active && trigger == Trigger::resume);
}

double VoiceSession::listenTimeout() const {
    return trigger == Trigger::resume ? resumeListenTimeout : userListenTimeout;
}

VoiceSession::ListenVerdict VoiceSession::check(WallTime listeningSince, bool heardSpeech,
                                                WallTime now) const {
    const double elapsed = secondsBetween(listeningSince, now);
    // Speech lifts the silence timeout but not the 180 s cap: a resumed listen gives up after 20
    // silent seconds, while one with speech is kept and then sent at 180 s.
    if (elapsed >= maxListen) {
        return heardSpeech ? ListenVerdict::send : ListenVerdict::giveUp;
    }
    if (heardSpeech) {
        return ListenVerdict::keep;
    }
    return elapsed >= listenTimeout() ? ListenVerdict::giveUp : ListenVerdict::keep;
}

void VoiceSession::stopFollowUp() {
    followsUp = false;
}

void VoiceSession::end() {
    active = false;
    trigger.reset();
    awaitingReply = false;
    followsUp = true;
}

VoiceActivity::Verdict VoiceActivity::push(double level, double dtMs) {
    // Clamping passes NaN through, which would spoil every sum below, so it is replaced first.
    const double dt = std::isnan(dtMs) ? 0 : std::clamp(dtMs, 0.0, 100.0);
    zeroMs_ = level <= 1e-6 ? zeroMs_ + dt : 0;
    // With the initial floor of 0.02, 2.6 times the floor is 0.052, so the minimum of 0.06
    // applies.
    const double threshold = std::max(2.6 * floor_, 0.06);
    if (level > threshold) {
        speechMs_ += dt;
        quietMs_ = 0;
        // With 20 ms frames, seven loud ones reach exactly 140 ms and the eighth counts as
        // speaking.
        if (speechMs_ > 140) {
            speaking_ = true;
            heard_ = true;
        }
        return Verdict::speech;
    }
    floor_ = 0.97 * floor_ + 0.03 * level;
    speechMs_ = std::max(speechMs_ - dt, 0.0);
    if (!speaking_) {
        return Verdict::silence;
    }
    quietMs_ += dt;
    if (quietMs_ >= silenceMs_) {
        speaking_ = false;
        return Verdict::end;
    }
    return Verdict::silence;
}

// The learned noise floor survives a reset.
void VoiceActivity::reset() {
    speaking_ = false;
    speechMs_ = 0;
    quietMs_ = 0;
    zeroMs_ = 0;
    heard_ = false;
}

} // namespace tandro::voice
