#include "TandroVoice/live/live_echo_monitor.hpp"

#include "TandroVoice/live/live_duplex_vad.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tandro::voice {

std::string_view rawValue(LiveEchoMonitor::Verdict verdict) {
    switch (verdict) {
    case LiveEchoMonitor::Verdict::unknown:
        return "unknown";
    case LiveEchoMonitor::Verdict::good:
        return "good";
    case LiveEchoMonitor::Verdict::leaking:
        return "leaking";
    }
    return "unknown";
}

std::optional<LiveEchoMonitor::Verdict> verdictFrom(std::string_view text) {
    for (auto v : {LiveEchoMonitor::Verdict::unknown, LiveEchoMonitor::Verdict::good,
                   LiveEchoMonitor::Verdict::leaking}) {
        if (rawValue(v) == text) {
            return v;
        }
    }
    return std::nullopt;
}

void LiveEchoMonitor::push(float mic, float far) {
    if (far <= 0.01f) {
        return;
    }
    window.push_back(LiveLevels::db(far) - LiveLevels::db(std::max(mic, 0.00001f)));
    if (window.size() < judgeBlocks) {
        return;
    }
    std::sort(window.begin(), window.end());
    const float judged = window[static_cast<std::size_t>((judgeBlocks - 1) * 0.6)];
    erleDb = judged;
    window.clear();
    switch (verdict) {
    case Verdict::unknown:
        if (judged >= goodDb) {
            verdict = Verdict::good;
        } else {
            verdict = Verdict::leaking;
            switches += 1;
        }
        break;
    case Verdict::good:
        if (judged < leakDb) {
            verdict = Verdict::leaking;
            switches += 1;
        }
        break;
    case Verdict::leaking:
        break;
    }
}

void LiveEchoMonitor::serverSaysLeaking() {
    if (verdict != Verdict::leaking) {
        switches += 1;
        verdict = Verdict::leaking;
    }
}

void LiveLevelStats::push(float rms, bool isSpeech, float noise) {
    noiseDb = LiveLevels::db(noise);
    if (isSpeech) {
        speech.push_back(LiveLevels::db(rms));
        if (speech.size() > keep) {
            speech.erase(speech.begin(), speech.end() - static_cast<std::ptrdiff_t>(keep));
        }
    }
}

std::optional<float> LiveLevelStats::percentile(double p) const {
    if (speech.empty()) {
        return std::nullopt;
    }
    std::vector<float> sorted = speech;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double at = std::floor(p * static_cast<double>(n - 1));
    const std::size_t index = at <= 0 ? 0 : std::min(n - 1, static_cast<std::size_t>(at));
    return sorted[index];
}

float LiveGainStage::linear() const {
    return LiveLevels::rms(gainDb);
}

void LiveGainStage::update(const LiveLevelStats& levels) {
    const auto p50 = levels.p50();
    const auto p90 = levels.p90();
    if (levels.speech.size() < minBlocks || !p50 || !p90) {
        return;
    }
    float wanted = 0;
    if (*p50 < quietDb) {
        const float c = std::min(headroomDb - *p90, targetDb - *p50);
        if (c >= 0) {
            wanted = std::min(c, maxDb);
        }
    }
    gainDb += (wanted - gainDb) * 0.2f;
    if (std::fabs(gainDb) < 0.05f) {
        gainDb = 0;
    }
}

std::vector<std::uint8_t> LiveGainStage::apply(std::vector<std::uint8_t> pcm) const {
    const float g = linear();
    if (std::fabs(g - 1.0f) <= 0.001f) {
        return pcm;
    }
    std::vector<std::uint8_t> out(pcm.size(), 0);
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm[i] | (pcm[i + 1] << 8)));
        const float scaled = std::round(static_cast<float>(sample) * g);
        const auto clamped = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(clamped) & 0xFF);
        out[i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(clamped) >> 8);
    }
    return out;
}

} // namespace tandro::voice
