#pragma once

#include "TandroVoice/basics/live_wire.hpp"

#include <cstdint>
#include <deque>
#include <vector>

namespace tandro::voice {

/// The session's send queue of stamped microphone blocks: numbers the blocks, keeps at most 300 waiting
/// (the oldest go first), and at most 64200 bytes in flight on the socket.
struct LiveUplink {
    static constexpr std::size_t capacity = 300;
    static constexpr std::int64_t maxInFlightBytes = 64200;

    std::uint32_t nextSeq = 0;
    std::deque<LiveUplinkFrame> waiting;
    std::int64_t inFlightBytes = 0;
    std::int64_t overflow = 0;
    std::int64_t maxWaiting = 0;
    std::int64_t sentBlocks = 0;
    std::int64_t skippedBlocks = 0;

    bool operator==(const LiveUplink&) const = default;

    /// What a frame counts for, sent stamped or plain: its PCM plus the 10-byte stamp.
    static std::int64_t cost(const LiveUplinkFrame& frame) {
        return static_cast<std::int64_t>(frame.pcm.size()) + 10;
    }

    /// The next frame of the stream (not queued).
    LiveUplinkFrame stamp(Bytes pcm, std::uint8_t flags, rt::Instant at);
    /// Numbers `n` blocks that are not sent, so the receiver sees a gap.
    void skip(std::int64_t n);
    void enqueue(std::vector<LiveUplinkFrame> frames);
    /// The frames that may go out now, oldest first, within the in-flight budget.
    std::vector<LiveUplinkFrame> take(bool lineUp);
    /// A send of `n` bytes completed.
    void written(std::int64_t n);
    void lineDropped() { inFlightBytes = 0; }
    void clearWaiting() { waiting.clear(); }
};

} // namespace tandro::voice
