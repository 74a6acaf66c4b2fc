/*
 * Numbers microphone blocks and paces them onto the socket. A block is stamped, enqueued, handed
 * out by take and accounted for by written, which frees room for the next take.
 */
#include "TandroVoice/live/live_uplink.hpp"

#include <algorithm>

namespace tandro::voice {

LiveUplinkFrame LiveUplink::stamp(Bytes pcm, std::uint8_t flags, rt::Instant at) {
    // The sample position follows from the number: block 2 starts at sample 3200. It is 32-bit as
    // well, so it wraps too.
    LiveUplinkFrame frame{.seq = nextSeq,
                          .captureSample = static_cast<std::uint32_t>(nextSeq * std::uint32_t{1600}),
                          .flags = flags,
                          .pcm = std::move(pcm),
                          .at = at};
    nextSeq += 1; // wraps
    return frame;
}

void LiveUplink::skip(std::int64_t n) {
    if (n <= 0) {
        return;
    }
    nextSeq += static_cast<std::uint32_t>(n);
    skippedBlocks += n;
}

void LiveUplink::enqueue(std::vector<LiveUplinkFrame> frames) {
    for (auto& frame : frames) {
        waiting.push_back(std::move(frame));
    }
    if (waiting.size() > capacity) {
        const std::size_t extra = waiting.size() - capacity;
        // With 303 waiting, the 3 at the front are dropped and overflow grows by 3; their numbers
        // stay used.
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(extra));
        overflow += static_cast<std::int64_t>(extra);
    }
    maxWaiting = std::max(maxWaiting, static_cast<std::int64_t>(waiting.size()));
}

std::vector<LiveUplinkFrame> LiveUplink::take(bool lineUp) {
    std::vector<LiveUplinkFrame> out;
    if (!lineUp) {
        return out;
    }
    while (!waiting.empty()) {
        // A block of 3200 PCM bytes costs 3210, so 20 of them fill the budget of 64200 exactly.
        const std::int64_t size = cost(waiting.front());
        // A single frame larger than the whole budget still goes out, alone.
        if (inFlightBytes + size > maxInFlightBytes && !(inFlightBytes == 0 && out.empty())) {
            break;
        }
        inFlightBytes += size;
        sentBlocks += 1;
        out.push_back(std::move(waiting.front()));
        waiting.pop_front();
    }
    return out;
}

void LiveUplink::written(std::int64_t n) {
    // Clamped because lineDropped may have zeroed the count before a completion arrives.
    inFlightBytes = std::max<std::int64_t>(0, inFlightBytes - n);
}

} // namespace tandro::voice
