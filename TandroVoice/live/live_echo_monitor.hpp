#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tandro::voice {

/// Measures, while the assistant is audible, how much of its voice the echo canceller removes (ERLE, dB),
/// and judges whether the line may run full duplex.
struct LiveEchoMonitor {
    enum class Verdict { unknown, good, leaking };

    static constexpr std::size_t judgeBlocks = 12;
    static constexpr float goodDb = 20;
    static constexpr float leakDb = 14;

    Verdict verdict = Verdict::unknown;
    int switches = 0;
    std::vector<float> window;
    std::optional<float> erleDb;

    /// A remembered `leaking` starts as `unknown`: a leaking route is measured again.
    explicit LiveEchoMonitor(Verdict remembered = Verdict::unknown)
        : verdict(remembered == Verdict::leaking ? Verdict::unknown : remembered) {}
    bool operator==(const LiveEchoMonitor&) const = default;

    void push(float mic, float far);
    void serverSaysLeaking();
    bool fullDuplex() const { return verdict == Verdict::good; }
};

std::string_view rawValue(LiveEchoMonitor::Verdict verdict);
std::optional<LiveEchoMonitor::Verdict> verdictFrom(std::string_view text);

/// The levels of the person's recent speech and the current noise floor, in dB.
struct LiveLevelStats {
    static constexpr std::size_t keep = 600;

    std::vector<float> speech;
    std::optional<float> noiseDb;

    bool operator==(const LiveLevelStats&) const = default;

    void push(float rms, bool speech, float noise);
    std::optional<float> percentile(double p) const;
    std::optional<float> p50() const { return percentile(0.5); }
    std::optional<float> p90() const { return percentile(0.9); }
};

/// A slowly moving make-up gain for quiet microphones, applied to each outgoing block of 16-bit PCM.
struct LiveGainStage {
    static constexpr float targetDb = -26;
    static constexpr float quietDb = -30;
    static constexpr float maxDb = 9;
    static constexpr std::size_t minBlocks = 20;
    static constexpr float headroomDb = -3;

    float gainDb = 0;

    bool operator==(const LiveGainStage&) const = default;

    float linear() const;
    /// Moves the gain a fifth of the way towards what the levels call for.
    void update(const LiveLevelStats& levels);
    /// The block with the gain applied; at unity gain the input itself.
    std::vector<std::uint8_t> apply(std::vector<std::uint8_t> pcm) const;
};

} // namespace tandro::voice
