#include "device/calls/mic_watch.hpp"

#include "TandroVoice/speech/voice_session.hpp"

#include <chrono>

namespace tandro::device {

void MicWatch::buffer(float rms, WallTime at) {
    ++buffers;
    // NaN compares false, so it counts as silent.
    if (rms > silence) {
        lastSound = at;
    }
}

MicWatch::Verdict MicWatch::check(WallTime now) {
    if (rebuilt) {
        return Verdict::ok;
    }
    const double elapsed = std::chrono::duration<double>(now - openedAt).count();
    const bool rebuild =
        (buffers == 0 && elapsed >= noAudioAfter) || (buffers >= 1 && !lastSound && elapsed >= silentAfter);
    if (!rebuild) {
        return Verdict::ok;
    }
    rebuilt = true;
    openedAt = now;
    buffers = 0;
    lastSound.reset();
    return Verdict::rebuild;
}

std::string_view MicWatch::rawValue(Verdict verdict) {
    return verdict == Verdict::ok ? "ok" : "rebuild";
}

std::optional<MicWatch::Verdict> MicWatch::verdictFrom(std::string_view raw) {
    if (raw == "ok") {
        return Verdict::ok;
    }
    if (raw == "rebuild") {
        return Verdict::rebuild;
    }
    return std::nullopt;
}

bool speaksThroughMic(const voice::VoiceSession& session, bool handsFree) {
    return handsFree && session.active && session.followsUp;
}

} // namespace tandro::device
