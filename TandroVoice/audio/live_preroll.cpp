/*
 * Holds microphone blocks until a sink takes them, then passes new ones straight on, until
 * stepAside() closes it for good. Capture buffers are converted to PCM16 and go through the same
 * push as ready-made blocks. The mutex guards the state, while the sink, the log and the observer
 * are used after it is released.
 */
#include "TandroVoice/audio/live_preroll.hpp"

#include "TandroVoice/basics/live_log.hpp"
#include "base/async/clock.hpp"
#include "base/async/executor.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>

namespace tandro::voice {

std::string_view LivePreroll::rawValue(Handover handover) {
    switch (handover) {
    case Handover::overlap:
        return "overlap";
    case Handover::sequential:
        return "sequential";
    case Handover::ended:
        return "ended";
    }
    // Reached only by a value outside the enumeration.
    return "ended";
}

bool LivePreroll::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::size_t LivePreroll::blockCount() const {
    std::lock_guard lock(mutex_);
    return blocksTotal_;
}

std::optional<LivePreroll::Handover> LivePreroll::handover() const {
    std::lock_guard lock(mutex_);
    return stepAsideCalled_;
}

// Stays empty until a handover by overlap or sequence; a preroll that merely ended has no gap.
std::optional<double> LivePreroll::spliceGapMs() const {
    std::lock_guard lock(mutex_);
    return gapMs_;
}

std::size_t LivePreroll::deafened() const {
    std::lock_guard lock(mutex_);
    return deafBlocks_;
}

std::vector<Bytes> LivePreroll::pending() const {
    std::lock_guard lock(mutex_);
    return {pending_.begin(), pending_.end()};
}

// Blocks already kept stay in pending_; only handOver() gives them out.
void LivePreroll::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

std::optional<std::vector<Bytes>> LivePreroll::handOver(Sink sink) {
    std::lock_guard lock(mutex_);
    if (!open_) {
        // No value means the preroll has ended; an empty list means it is open but holds nothing.
        return std::nullopt;
    }
    std::vector<Bytes> taken(std::make_move_iterator(pending_.begin()),
                             std::make_move_iterator(pending_.end()));
    pending_.clear();
    sink_ = std::move(sink);
    return taken;
}

void LivePreroll::push(const platform::AudioBuffer& buffer) {
    std::vector<Bytes> blocks;
    {
        // The converter carries samples between buffers, so it runs under the lock. The lock must
        // be released before the blocks are pushed below, because that push takes the same mutex,
        // which is not recursive.
        std::lock_guard lock(mutex_);
        if (!open_) {
            return;
        }
        for (const auto& block : converter_.blocks(buffer)) {
            blocks.push_back(LiveWire::pcm16(block));
        }
    }
    for (auto& block : blocks) {
        push(std::move(block));
    }
}

void LivePreroll::push(Bytes pcm) {
    Sink sink;
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return;
        }
        // A block of nothing but zero bytes counts as deaf and leaves the block count and the time
        // of the last block alone, so the splice gap runs from the last block with a signal. The
        // test for empty is needed because all_of is true for an empty range.
        if (!pcm.empty() && std::all_of(pcm.begin(), pcm.end(), [](std::uint8_t b) { return b == 0; })) {
            ++deafBlocks_;
            return;
        }
        // Counts blocks given to the sink and those later pushed out by the limit too, so it can
        // exceed what pending() returns.
        ++blocksTotal_;
        lastBlockAt_ = rt::clock().now();
        if (!sink_) {
            pending_.push_back(std::move(pcm));
            while (pending_.size() > maxBlocks) {
                pending_.pop_front();
            }
            return;
        }
        sink = sink_;
    }
    // Called on a copy and without the lock, so the sink may call back into this object or be
    // replaced meanwhile.
    sink(pcm);
}

void LivePreroll::stepAside(Handover reason) {
    std::size_t blocks;
    std::int64_t gap = 0;
    {
        std::lock_guard lock(mutex_);
        // Only the first call takes effect; its reason is the one that handover() reports.
        if (!open_) {
            return;
        }
        open_ = false;
        sink_ = nullptr;
        pending_.clear();
        stepAsideCalled_ = reason;
        if (reason != Handover::ended) {
            // Zero when no block ever came. A last block 0.25 s ago gives 250 ms; the log shows
            // whole milliseconds.
            gapMs_ = lastBlockAt_ ? rt::toSecs(rt::clock().now() - *lastBlockAt_) * 1000.0 : 0.0;
            gap = static_cast<std::int64_t>(*gapMs_);
        }
        blocks = blocksTotal_;
    }
    const std::string name = KitBrand::current().name;
    const std::string n = std::to_string(blocks);
    switch (reason) {
    case Handover::overlap:
        liveNote("[live] wake ear handed over (overlap, " + n + " blocks of preroll, last one " +
                 std::to_string(gap) + " ms before " + name + "'s own mic)");
        break;
    case Handover::sequential:
        liveNote("[live] wake ear stepped aside before " + name + "'s own mic started (" + n +
                 " blocks of preroll)");
        break;
    case Handover::ended:
        liveNote("[live] preroll closed: the conversation ended (" + n + " blocks)");
        break;
    }
    if (onStepAside) {
        // The task holds its own copy of the observer, so it does not need this object to be alive
        // when it runs.
        rt::mainQueue().post([observer = onStepAside, reason] { observer(reason); });
    }
}

} // namespace tandro::voice
