#pragma once

#include "base/async/time.hpp"

#include <optional>

namespace tandro::voice {

/// Conversions between linear RMS levels (1.0 full scale) and decibels.
namespace LiveLevels {
/// 20 × log10(x) above 0.000001, otherwise −120.
float db(float x);
/// 10^(db / 20).
float rms(float db);
} // namespace LiveLevels

/// Tells the person's voice from the assistant's echo and room noise, one 100 ms block at a time, with a
/// threshold that follows the noise floor and how much of the far end comes back into the microphone.
struct LiveDuplexVAD {
    static constexpr float noiseMargin = 3.2f;
    static constexpr float echoMargin = 3.0f;
    static constexpr float floor = 0.0056f;
    static constexpr int onBlocks = 1;
    static constexpr int hangBlocks = 4;
    static constexpr float startResidual = 0.05f;
    static constexpr float minResidual = 0.003f;
    static constexpr float maxResidual = 1.0f;

    float noise = 0.003f;
    float residual = startResidual;
    bool speaking = false;
    std::optional<rt::Instant> lastSpeechAt;
    std::optional<rt::Instant> speechStartedAt;
    int run = 0;
    int quiet = 0;

    bool operator==(const LiveDuplexVAD&) const = default;

    /// The speech threshold for a block whose far-end level is `far`.
    float bar(float far) const;
    /// Feeds one block; whether the person counts as speaking after it.
    bool push(float mic, float far, rt::Instant at);
    /// `residual` from a measured echo return loss, kept within its bounds.
    void setResidual(float erleDb);
    /// The echo return loss `residual` stands for.
    float erleDb() const { return -LiveLevels::db(residual); }
};

/// How long it took from the person's trigger to the first microphone audio delivered. Set once.
struct LiveMicHotClock {
    rt::Instant triggerAt;
    std::optional<rt::Instant> hotAt;
    std::optional<double> micHotMs;

    explicit LiveMicHotClock(rt::Instant triggerAt) : triggerAt(triggerAt) {}
    bool operator==(const LiveMicHotClock&) const = default;

    /// Records the first delivery; later calls do nothing. A lead-in delivery at or before the trigger is 0.
    void delivered(rt::Instant at, bool leadIn);
};

} // namespace tandro::voice
