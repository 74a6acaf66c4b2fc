#pragma once

#include "TandroVoice/basics/live_wire.hpp"

#include <deque>
#include <optional>
#include <vector>

namespace tandro::voice {

/// Decides, block by block, which microphone blocks go up while the assistant's voice plays: held in a
/// short pre-roll, sent, or lost, with a learned echo coupling and talk-over detection. A plain value; the
/// caller passes each block's time, and the blocks themselves are opaque.
struct LiveMicGuard {
    static constexpr double tail = 0.4;
    static constexpr float floorRMS = 0.03f;
    static constexpr float margin = 4.0f;
    static constexpr float startCoupling = 0.5f;
    static constexpr float maxCoupling = 0.5f;
    static constexpr float minCoupling = 0.01f;
    static constexpr float echoDecay = 0.5f;
    static constexpr int openBlocks = 3;
    static constexpr std::size_t window = 6;
    static constexpr float strongMargin = 2.0f;
    static constexpr std::size_t leadBlocks = 2;
    static constexpr std::size_t prerollBlocks = 8;
    static constexpr std::int64_t releaseBlocks = 8;

    struct Step {
        std::vector<Bytes> send;
        bool loud = false;
        bool opened = false;
        std::vector<Bytes> lost;

        bool operator==(const Step&) const = default;
        std::size_t dropped() const { return lost.size(); }
    };

    float coupling = startCoupling;
    float echoLevel = 0;
    bool talkingOver = false;
    bool confirmedTalkOver = false;
    bool guarding = false;
    std::int64_t held = 0;

    Step push(Bytes block, float micRMS, float farRMS, bool playing, bool voiceProcessing, rt::Instant now);
    /// Ends a guarding spell: the held pre-roll, oldest first (empty when not guarding).
    std::vector<Bytes> standDown();
    /// The service confirmed the barge-in.
    void confirmed();
    float threshold() const;

private:
    std::optional<rt::Instant> lastPlayingAt_;
    std::deque<bool> recent_;
    std::deque<bool> strong_;
    std::deque<Bytes> preroll_;
    std::int64_t quiet_ = 0;

    void clearHistory();
};

} // namespace tandro::voice
