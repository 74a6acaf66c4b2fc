/*
 * Compares each block's microphone level with a bar built from the noise floor and the expected
 * echo. push() updates the speaking state first and adapts the noise or residual estimate only on
 * blocks that end up outside speech, which in turn moves the next bar. The level conversions and
 * the once-only microphone timing stand apart from that loop.
 */
#include "TandroVoice/live/live_duplex_vad.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::voice {

float LiveLevels::db(float x) {
    return x > 0.000001f ? 20.0f * std::log10(x) : -120.0f;
}

float LiveLevels::rms(float db) {
    return std::pow(10.0f, db / 20.0f);
}

float LiveDuplexVAD::bar(float far) const {
    return std::max({floor, noiseMargin * noise, echoMargin * residual * far});
}

bool LiveDuplexVAD::push(float mic, float far, rt::Instant at) {
    const float threshold = bar(far);
    if (mic >= threshold) {
        run += 1;
        quiet = 0;
        if (run >= onBlocks && !speaking) {
            speaking = true;
            speechStartedAt = at - std::chrono::milliseconds(100);
        }
        if (speaking) {
            lastSpeechAt = at;
            return true;
        }
        return false;
    }
    run = 0;
    quiet += 1;
    // Three quiet blocks after speech still count as speaking; the fourth ends it and is itself
    // used for adapting.
    if (speaking && quiet < hangBlocks) {
        return true;
    }
    if (speaking) {
        speaking = false;
    }
    // Only quiet blocks outside speech adapt, so speech never drags the threshold up.
    if (far > 0.002f) {
        const float ratio = std::min(mic / std::max(far, 0.000001f), 1.0f);
        // Rises faster than it falls: from 0.05, with far 0.1 and mic 0.01, the ratio is 0.1 and
        // the residual becomes 0.0625.
        residual += (ratio - residual) * (ratio > residual ? 0.25f : 0.05f);
        residual = std::clamp(residual, minResidual, maxResidual);
    } else {
        noise += (mic - noise) * (mic < noise ? 0.3f : 0.02f);
        noise = std::max(noise, 0.0005f);
    }
    return false;
}

void LiveDuplexVAD::setResidual(float erleDb) {
    residual = std::clamp(std::pow(10.0f, -erleDb / 20.0f), minResidual, maxResidual);
}

void LiveMicHotClock::delivered(rt::Instant at, bool leadIn) {
    if (micHotMs) {
        return;
    }
    hotAt = at;
    if (leadIn && at <= triggerAt) {
        micHotMs = 0.0;
        return;
    }
    // Negative or NaN times are stored as 0, which still sets micHotMs and so blocks later calls.
    const double ms = rt::toSecs(at - triggerAt) * 1000.0;
    micHotMs = (ms < 0 || std::isnan(ms)) ? 0.0 : ms;
}

} // namespace tandro::voice
