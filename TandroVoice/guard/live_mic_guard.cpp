/*
 * Moves each microphone block through three states: sent straight up while nothing plays, withheld
 * while playback or its tail lasts, and sent again once talk-over opens. push() drives these
 * changes, confirmed() has an effect only during talk-over, and standDown() ends a spell for
 * push() or for the caller. A withheld block can come out later, in send or lost of a later Step
 * or from standDown(), so a caller that accounts for blocks must take all three.
 */
#include "TandroVoice/guard/live_mic_guard.hpp"

#include <algorithm>

namespace tandro::voice {

float LiveMicGuard::threshold() const {
    return std::max(margin * coupling * echoLevel, floorRMS);
}

void LiveMicGuard::clearHistory() {
    recent_.clear();
    strong_.clear();
    preroll_.clear();
}

// The learned coupling, the echo level and the last playing time survive this, so a call made
// within the tail is followed by a new spell on the next push.
std::vector<Bytes> LiveMicGuard::standDown() {
    if (!guarding) {
        return {};
    }
    std::vector<Bytes> out(std::make_move_iterator(preroll_.begin()),
                           std::make_move_iterator(preroll_.end()));
    guarding = false;
    talkingOver = false;
    confirmedTalkOver = false;
    clearHistory();
    quiet_ = 0;
    return out;
}

void LiveMicGuard::confirmed() {
    if (talkingOver) {
        confirmedTalkOver = true;
    }
}

LiveMicGuard::Step LiveMicGuard::push(Bytes block, float micRMS, float farRMS, bool playing,
                                      bool voiceProcessing, rt::Instant now) {
    if (playing) {
        lastPlayingAt_ = now;
    }
    // The level takes a higher far end at once but falls by no more than half per block: 0.2
    // followed by silence gives 0.1, then 0.05.
    if (farRMS <= echoLevel * echoDecay) {
        echoLevel *= echoDecay;
    } else {
        echoLevel = farRMS;
    }
    const float e = echoLevel;
    const bool active = playing || (lastPlayingAt_ && now - *lastPlayingAt_ < rt::secs(tail));
    if (!active) {
        Step step;
        step.lost = standDown();
        step.send.push_back(std::move(block));
        return step;
    }
    if (!guarding) {
        guarding = true;
        held = 0;
    }
    if (!voiceProcessing) {
        ++held;
        Step step;
        step.lost.push_back(std::move(block));
        return step;
    }
    const float t = std::max(margin * coupling * e, floorRMS);
    if (talkingOver) {
        if (micRMS >= t) {
            quiet_ = 0;
            Step step;
            step.send.push_back(std::move(block));
            step.loud = true;
            return step;
        }
        ++quiet_;
        // During playback seven quiet blocks in a row still go up and the eighth closes talk-over.
        // In the tail a confirmed talk-over stays open, while an unconfirmed one closes on its
        // first quiet block. The closing block falls through and is judged like other guarded
        // blocks.
        if ((playing && quiet_ < releaseBlocks) || (!playing && confirmedTalkOver)) {
            Step step;
            step.send.push_back(std::move(block));
            return step;
        }
        talkingOver = false;
        confirmedTalkOver = false;
        clearHistory();
    }
    const bool loud = micRMS >= t;
    // A loud block still in the window stops learning, so speech is not taken for echo. With
    // coupling 0.5, level 0.2 and a microphone at 0.02, the target is 0.1 and coupling moves to
    // 0.46, which counts from the next block.
    if (!loud && std::none_of(recent_.begin(), recent_.end(), [](bool b) { return b; }) && playing &&
        farRMS > 0.003f && e > 0) {
        const float target = std::min(micRMS / e, 1.0f);
        const float rate = target > coupling ? 0.3f : 0.1f;
        coupling = std::clamp(coupling + (target - coupling) * rate, minCoupling, maxCoupling);
    }
    recent_.push_back(loud);
    while (recent_.size() > window) {
        recent_.pop_front();
    }
    strong_.push_back(micRMS >= t + t);
    while (strong_.size() > 2) {
        strong_.pop_front();
    }
    preroll_.push_back(std::move(block));
    std::vector<Bytes> trimmed;
    while (preroll_.size() > prerollBlocks) {
        trimmed.push_back(std::move(preroll_.front()));
        preroll_.pop_front();
    }
    const auto loudCount = std::count(recent_.begin(), recent_.end(), true);
    if (loud && (loudCount >= openBlocks || (strong_.size() == 2 && strong_[0] && strong_[1]))) {
        talkingOver = true;
        quiet_ = 0;
        const auto first = std::find(recent_.begin(), recent_.end(), true);
        std::size_t p = preroll_.size() - 1;
        if (first != recent_.end()) {
            // Both queues end with the current block, so their positions are matched from the
            // back. With 8 blocks, 6 flags and the first loud flag at index 3, p is 5 and start is
            // 3: blocks 0 to 2 are lost, 3 to 7 are sent.
            p = preroll_.size() - recent_.size() + static_cast<std::size_t>(first - recent_.begin());
        }
        const std::size_t start = p > leadBlocks ? p - leadBlocks : 0;
        Step step;
        step.lost = std::move(trimmed);
        for (std::size_t i = 0; i < preroll_.size(); ++i) {
            (i < start ? step.lost : step.send).push_back(std::move(preroll_[i]));
        }
        // The pre-roll now holds only moved-from blocks, which a later standDown() would otherwise
        // hand out.
        clearHistory();
        step.loud = true;
        step.opened = true;
        return step;
    }
    ++held;
    Step step;
    step.lost = std::move(trimmed);
    step.loud = loud;
    return step;
}

} // namespace tandro::voice
